/*
 * Two constant tables drive the choosers: one gives each modifier combination its settings key,
 * default tool and binding words, the other says which tools each combination offers. Building a
 * chooser fills its list from the second table and selects the stored or default tool. A value
 * that reaches value_selected goes into the tool state's binding first and into the settings after
 * it. The row number ties the parts together: it indexes the chooser table, the offered flags and
 * the arrays of labels and choosers, so the order must agree in all of them.
 */
#include "ui/panels/key1_ctrl.h"

#include "foundation/config.h"
#include "foundation/config_file.h"
#include "tools/tool_data.h"
#include "ui/panels/panel_text.h"

#include <QLabel>

namespace {

struct click_chooser_row {
    const char* label_ja;
    const char* label_en;
    // The settings key in "qv.cfg", the default tool and the binding's modifier words.
    const char* key;
    int default_tool;
    const char* words;
};

// Each default is a tool that the same row offers in the entry table, so a first start finds it in
// the list; row 2, for instance, starts on tool 10, "rotate".
const click_chooser_row k_click_choosers[4] = {
    {"ctrl", "ctrl", "ctrl_click1", 36, "ctrl"},
    {"alt", "alt", "alt_click1", 11, "alt"},
    {"alt+space", "alt+space", "alt_space_click1", 10, "alt space"},
    {"無変換", "muhenkan", "muhenkan_click1", 11, "muhenkan"},
};

struct click_entry {
    int tool;
    const char* japanese;
    const char* english;
    // Whether the chooser of each row (ctrl, alt, alt+space, muhenkan) offers it; the entries
    // are added in table order.
    bool offered[4];
};

// clang-format off
const click_entry k_click_entries[] = {
    {0,    "なし",                 "none",        {true,  true,  true,  true}},
    {36,   "ﾚｲﾔｰ選択",             "sel layer",   {true,  true,  true,  true}},
    {1100, "ﾚｲﾔｰ選択(フォルダ内)", "sel layer2",  {true,  true,  true,  true}},
    {3,    "消しゴム",             "erase",       {true,  false, false, false}},
    {40,   "消しゴム系",           "erase*",      {true,  false, false, false}},
    {4,    "移動",                 "move",        {true,  false, false, false}},
    {11,   "スポイト",             "spuit",       {false, true,  false, true}},
    {1,    "手のひら",             "hand",        {true,  true,  true,  true}},
    {10,   "回転",                 "rotate",      {false, true,  true,  true}},
    {18,   "回転2",                "rotate2",     {false, true,  true,  true}},
    {20,   "回転 傾き",            "rotate3",     {false, true,  true,  true}},
    {9,    "ズーム",               "zoom",        {true,  true,  true,  true}},
    {21,   "ズーム 傾き",          "zoom3",       {true,  true,  true,  true}},
    {22,   "拡縮回転",             "rotate zoom", {true,  true,  true,  true}},
    {26,   "マルチタッチ風",       "rotate4",     {false, true,  true,  true}},
};
// clang-format on

paint::c_config_file* main_settings()
{
    // Null without a configuration object; the chooser's constructor then takes the row's default
    // tool.
    return paint::g_config ? paint::g_config->main_file() : nullptr;
}

} // namespace

ModifierClickChooser::ModifierClickChooser(int row) : row_(row)
{
    for (const click_entry& e : k_click_entries)
        if (e.offered[row])
            add_item(panel_text(e.japanese, e.english), e.tool);
    set_model(&list_model);
    const click_chooser_row& r = k_click_choosers[row];
    // A stored value that is not a number counts as absent: one damaged line must not keep
    // the window from being built.
    paint::c_config_file* file = main_settings();
    select_value(file ? file->get_int_or(r.key, r.default_tool) : r.default_tool);
}

void ModifierClickChooser::value_selected(int value)
{
    const click_chooser_row& r = k_click_choosers[row_];
    // The binding is looked up again at each pick, so no pointer to it is kept. A missing tool
    // state or binding skips only this step; the value is still stored.
    if (paint::c_tool_data* tools = paint::get_tool_data())
        if (paint::c_key_data* binding = tools->find_key_binding_by_words(r.words, 0, 0))
            binding->target = value;
    config_set_int(main_settings(), r.key, value);
}

Key1Ctrl::Key1Ctrl()
{
    for (int i = 0; i < 4; ++i) {
        const click_chooser_row& r = k_click_choosers[i];
        labels[i] = new QLabel(panel_text(r.label_ja, r.label_en), this);
        // Each class passes its own row number to the base, so a case must create the class whose
        // number equals i; the default case is row 3.
        switch (i) {
        case 0:
            choosers[i] = new CtrlClick1;
            break;
        case 1:
            choosers[i] = new AltClick1;
            break;
        case 2:
            choosers[i] = new AltSpaceClick;
            break;
        default:
            choosers[i] = new MuhenkanClick1;
            break;
        }
        choosers[i]->setParent(this);
    }
    // The last row starts at 20 * 3 + 2 = 62 and ends at 82, which leaves two pixels below it.
    resize(width(), 84);
}

void Key1Ctrl::on_resize(int width, int height)
{
    for (int i = 0; i < 4; ++i) {
        const int y = 20 * i + 2;
        labels[i]->setGeometry(0, y, 55, 20);
        choosers[i]->setGeometry(55, y, width - 55, 20);
    }
    CWidget::on_resize(width, height);
}
