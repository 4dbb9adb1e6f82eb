// The dress-up export: a picture whose layers carry dress-up tags ("red@shirt", "blue@shirt",
// "long@hair") becomes one static HTML page and one full-size JPEG for every combination of
// one variant from each group, the pages linked to each other.
//
// A layer takes part when its name has a tag (foundation/kisekae_tag.h); its label is the text
// before the first '@'.  Groups are made in the order they are met from the top of the layer
// list.  The pages follow the template "config\kisekae.html" under the program folder: its
// lines before a line "@" go in front of the page's body, those after it behind it.
#pragma once

#include "foundation/ptrvector.h"
#include "foundation/string_list.h"

#include <string>

namespace paint {

class Layer;
class Pic;
class c_kisekae_group;

// One variant of a group.
struct c_kisekae_layer {
    std::string label;
    c_kisekae_group* group = nullptr;
    Layer* layer = nullptr;
    // Its position in its group, from 0.
    int index = 0;
};

class c_kisekae_group {
public:
    explicit c_kisekae_group(std::string name_);
    virtual ~c_kisekae_group();
    c_kisekae_group(const c_kisekae_group&) = delete;
    c_kisekae_group& operator=(const c_kisekae_group&) = delete;

    std::string name;
    ptrvector<c_kisekae_layer> entries;  // owned
};

// The export of one picture, alive while it runs.
class c_kisekae_data {
public:
    c_kisekae_data();
    virtual ~c_kisekae_data();
    c_kisekae_data(const c_kisekae_data&) = delete;
    c_kisekae_data& operator=(const c_kisekae_data&) = delete;

    c_string_list header;
    c_string_list footer;
    ptrvector<c_kisekae_group> groups;  // owned, in order of first appearance
    Pic* picture = nullptr;
    std::string folder;  // with its final backslash
    std::string base;
};

// A choice of one variant for each of the first groups, in group order (not owned).
using c_kisekae_choice = ptrvector<c_kisekae_layer>;

// The first group named exactly `tag`; when there is none, a new one appended when `create`
// is set, else null.
c_kisekae_group* find_kisekae_group(c_kisekae_data* data, const std::string& tag, bool create);
// The groups and their variants of the picture's layers, walked from the top down.
void collect_kisekae_layers(c_kisekae_data* data);
// Header and footer from the template file; a missing file leaves both empty.
void load_kisekae_template(c_kisekae_data* data, const std::string& path);
// The base, then "_" and the chosen index for each group.
std::string kisekae_page_name(const c_kisekae_data* data, const c_kisekae_choice& choice);
// The page of a full choice as lines: header, the image line, "<br><br>" and the groups'
// blocks, footer, the last header line joined to the first body line and the last body line
// to the first footer line.  Labels are written HTML-escaped.
void kisekae_page_lines(const c_kisekae_data* data, const c_kisekae_choice& choice, c_string_list& lines);
// Pages an export writes: the product of the group sizes, saturated at INT_MAX.
long long kisekae_page_count(const c_kisekae_data* data);

// Pages above this many are asked for first.
constexpr long long KISEKAE_PAGES_ASKED = 1000;

// Runs the whole export of the picture through the application's save dialog: false when
// nothing was written (cancelled, no picture, declined) or an image could not be saved
// ("ファイルの保存に失敗しました" is shown then; what was written so far stays).  A page that
// cannot be written throws.
bool export_kisekae(Pic* picture);

} // namespace paint
