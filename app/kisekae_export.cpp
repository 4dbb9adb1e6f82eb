#include "app/kisekae_export.h"

#include "app/app_object.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "formats/image_files.h"
#include "foundation/files.h"
#include "foundation/interface_language.h"
#include "foundation/kisekae_tag.h"
#include "foundation/params.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "seams/app/show_message.h"
#include "ui/mainwindow/file_dialogs.h"

#include <climits>
#include <vector>

namespace paint {

c_kisekae_group::c_kisekae_group(std::string name_) : name(std::move(name_)) {}

c_kisekae_group::~c_kisekae_group()
{
    for (int i = 0; i < entries.size(); ++i)
        delete entries.at(i);
}

c_kisekae_data::c_kisekae_data() = default;

c_kisekae_data::~c_kisekae_data()
{
    for (int i = 0; i < groups.size(); ++i)
        delete groups.at(i);
}

c_kisekae_group* find_kisekae_group(c_kisekae_data* data, const std::string& tag, bool create)
{
    for (int i = 0; i < data->groups.size(); ++i)
        if (data->groups.at(i)->name == tag)
            return data->groups.at(i);
    if (!create)
        return nullptr;
    auto* group = new c_kisekae_group(tag);
    data->groups.push_back(group);
    return group;
}

void collect_kisekae_layers(c_kisekae_data* data)
{
    Pic* pic = data->picture;
    for (int i = pic->layer_count() - 1; i >= 0; --i) {
        Layer* layer = pic->layer_at(i);
        const std::string tag = kisekae_tag(layer->name);
        if (tag.empty())
            continue;
        c_kisekae_group* group = find_kisekae_group(data, tag, true);
        auto* entry = new c_kisekae_layer;
        entry->label = kisekae_label(layer->name);
        entry->group = group;
        entry->layer = layer;
        entry->index = group->entries.size();
        group->entries.push_back(entry);
    }
}

void load_kisekae_template(c_kisekae_data* data, const std::string& path)
{
    c_string_list lines;
    lines.load(path);
    bool in_footer = false;
    for (int i = 0; i < lines.size(); ++i) {
        const std::string line = lines.get(i);
        if (line == "@") {
            in_footer = true;
            continue;
        }
        (in_footer ? data->footer : data->header).add(line);
    }
}

std::string kisekae_page_name(const c_kisekae_data* data, const c_kisekae_choice& choice)
{
    std::string name = data->base;
    for (int i = 0; i < choice.size(); ++i)
        name += "_" + std::to_string(choice.at(i)->index);
    return name;
}

namespace {

std::string html_escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

void kisekae_page_lines(const c_kisekae_data* data, const c_kisekae_choice& choice, c_string_list& lines)
{
    const std::string page = kisekae_page_name(data, choice);
    std::vector<std::string> body;
    body.push_back("<img src=\"" + page + ".jpg\" align=\"left\">");
    body.push_back("<br><br>");
    for (int g = 0; g < data->groups.size(); ++g) {
        const c_kisekae_group* group = data->groups.at(g);
        body.push_back("<div>");
        for (int e = 0; e < group->entries.size(); ++e) {
            c_kisekae_layer* entry = group->entries.at(e);
            const std::string label = html_escaped(entry->label);
            if (choice.at(g) == entry) {
                body.push_back(label + "<br>");
                continue;
            }
            c_kisekae_choice other;
            for (int k = 0; k < choice.size(); ++k)
                other.push_back(k == g ? entry : choice.at(k));
            body.push_back("<a href=\"" + kisekae_page_name(data, other) + ".html\">" + label + "</a><br>");
        }
        body.push_back("</div><br>");
    }
    // The template's last header line runs into the first body line, the last body line into
    // the first footer line.
    lines.clear();
    for (int i = 0; i + 1 < data->header.size(); ++i)
        lines.add(data->header.get(i));
    if (data->header.size() > 0)
        body.front() = data->header.get(data->header.size() - 1) + body.front();
    if (data->footer.size() > 0)
        body.back() += data->footer.get(0);
    for (const std::string& line : body)
        lines.add(line);
    for (int i = 1; i < data->footer.size(); ++i)
        lines.add(data->footer.get(i));
}

long long kisekae_page_count(const c_kisekae_data* data)
{
    long long count = 1;
    for (int g = 0; g < data->groups.size(); ++g) {
        count *= data->groups.at(g)->entries.size();
        if (count > INT_MAX)
            return INT_MAX;
    }
    return count;
}

namespace {

// Writes the page and the image of one full choice; false when either could not be saved.
bool write_kisekae_page(c_kisekae_data* data, const c_kisekae_choice& choice)
{
    Pic* pic = data->picture;
    pic->invalidate_all_tiles(1);
    const std::string page = kisekae_page_name(data, choice);
    c_string_list lines;
    kisekae_page_lines(data, choice, lines);
    try {
        lines.save(data->folder + page + ".html");
    } catch (const char*) {
        return false;  // the old page, if any, is left whole
    }
    prm::dress_up_scale = 1.0;
    const int width = static_cast<int>(pic->width * prm::dress_up_scale);
    const int height = static_cast<int>(pic->height * prm::dress_up_scale);
    return save_picture_sized(data->folder + page + ".jpg", pic, width, height, 90);
}

// Writes the page and image of every full choice, the first group's variants outermost, each
// group showing the chosen variant alone; false at the first page or image that could not be
// saved.  The choices are counted out in a loop, not by a call for each group: a picture can
// hold as many groups as layers, more than the stack holds calls.
bool write_kisekae_pages(c_kisekae_data* data, c_kisekae_choice& choice)
{
    Pic* pic = data->picture;
    const int groups = data->groups.size();
    // The variant chosen in each group that `choice` holds.
    std::vector<int> chosen(static_cast<std::size_t>(groups), 0);
    for (;;) {
        const int level = choice.size();
        if (level < groups) {
            const c_kisekae_group* group = data->groups.at(level);
            const int e = chosen[static_cast<std::size_t>(level)];
            choice.push_back(group->entries.at(e));
            for (int f = 0; f < group->entries.size(); ++f)
                Paint::set_layer_visible(get_pic_handle(pic), group->entries.at(f)->layer, f == e);
            if (level + 1 < groups)
                chosen[static_cast<std::size_t>(level) + 1] = 0;
            continue;
        }
        if (!write_kisekae_page(data, choice))
            return false;
        // The next choice: the next variant of the innermost group that has one left.
        for (;;) {
            if (choice.size() == 0)
                return true;
            choice.pop_back();
            const std::size_t g = static_cast<std::size_t>(choice.size());
            if (++chosen[g] < data->groups.at(choice.size())->entries.size())
                break;
        }
    }
}

} // namespace

bool export_kisekae(Pic* picture)
{
    c_app0* app = get_app();
    if (!picture || !app || !app->file_dialog())
        return false;
    c_qv_save_dialog* dialog = app->file_dialog();
    if (!dialog->execute(picture->folder))
        return false;
    const std::string chosen = dialog->file_name();
    c_kisekae_data data;
    data.picture = picture;
    data.folder = directory_part(chosen);
    data.base = strip_extension(file_name_part(chosen));
    collect_kisekae_layers(&data);
    load_kisekae_template(&data, get_app_dir() + "\\config\\kisekae.html");

    // Every combination is a full-size picture: a count past what anyone means to write is
    // asked for before anything is written.
    const long long pages = kisekae_page_count(&data);
    if (pages > KISEKAE_PAGES_ASKED) {
        const std::string text = interface_is_japanese()
            ? "着せ替えページを " + std::to_string(pages) + " 枚（画像も同じ数）書き出します。よろしいですか？"
            : "This writes " + std::to_string(pages) + " dress-up pages and as many images. Continue?";
        if (show_message(text, MB_YESNO) != IDYES)
            return false;
    }
    c_kisekae_choice choice;
    if (!write_kisekae_pages(&data, choice)) {
        show_message("ファイルの保存に失敗しました", 0);
        return false;
    }
    return true;
}

} // namespace paint
