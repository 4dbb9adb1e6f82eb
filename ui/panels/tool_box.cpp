/*
 * Makes the tool buttons from the application's tool table and flows them in rows. The table gives
 * their order and icon names; a click asks the application for the tool, and the checked state
 * follows from its notification. Placing the buttons and measuring their height share one
 * function, so both use the same row breaks.
 */
#include "ui/panels/tool_box.h"

#include "platform/pixmap_file.h"
#include "seams/app/app_seam.h"
#include "seams/app/tool_table.h"
#include "seams/tools/tool_seam.h"
#include "ui/panels/panel_resources.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int BUTTON_SIDE = 20;

} // namespace

namespace paint {

QString tool_icon_name(int tool)
{
    const tool_row* row = find_tool_row(tool);
    return row && row->icon ? QString::fromLatin1(row->icon) : QString();
}

// Sorted once, on the first call, by each row's box number; rows with zero or less are left out.
const std::vector<int>& tool_box_tools()
{
    static const std::vector<int> tools = [] {
        std::vector<const tool_row*> rows;
        for (const tool_row& row : TOOL_ROWS)
            if (row.box > 0)
                rows.push_back(&row);
        std::sort(rows.begin(), rows.end(), [](const tool_row* a, const tool_row* b) { return a->box < b->box; });
        std::vector<int> v;
        for (const tool_row* row : rows)
            v.push_back(row->id);
        return v;
    }();
    return tools;
}

} // namespace paint

CToolBoxButton::CToolBoxButton(int tool) : tool_(tool)
{
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    // "tool_<id>": how the program's debug snapshot finds the buttons on the screen.
    setObjectName(QStringLiteral("tool_%1").arg(tool));
    connect(this, &QPushButton::clicked, this, &CToolBoxButton::clicked_);
    const QString name = paint::tool_icon_name(tool);
    const QString path = app_dir_path() + QStringLiteral("/icon/normal/") + name;
    // An empty name would leave the path pointing at the folder itself.
    if (!name.isEmpty())
        if (const QPixmap icon = platform::load_pixmap_file(path); !icon.isNull())
            setIcon(QIcon(icon));
    setChecked(tool_ == ::get_effective_tool());
}

void CToolBoxButton::clicked_()
{
    app_set_tool(tool_);
}

void CToolBoxButton::on_tool_changed(int tool)
{
    // Each button compares the announced tool with its own, so the old one clears and the new one
    // checks without a button group. setChecked does not emit clicked, so this selects no tool
    // again.
    setChecked(tool == tool_);
}

CToolBox::CToolBox()
{
    for (int tool : paint::tool_box_tools()) {
        auto* button = new CToolBoxButton(tool);
        button->setParent(this);
        buttons_.push_back(button);
    }
}

int CToolBox::flow(int width, bool place)
{
    int x = 0;
    int y = 0;
    int n = 0;
    for (CToolBoxButton* button : buttons_) {
        if (place)
            button->setGeometry(x, y, BUTTON_SIDE, BUTTON_SIDE);
        x += BUTTON_SIDE;
        // With width 100 the fourth button brings x to 80, and 80 + 20 reaches 100, so a row holds
        // four; fifteen buttons then take four rows, 80 pixels. The test on n skips a row's first
        // button, so even a very narrow panel gets two in a row.
        if (n > 0 && x + BUTTON_SIDE >= width) {
            n = 0;
            x = 0;
            y += BUTTON_SIDE;
        } else {
            ++n;
        }
    }
    // A row still open adds its height.
    return x > 0 ? y + BUTTON_SIDE : y;
}

void CToolBox::on_resize(int width, int height)
{
    flow(width, true);
}

int CToolBox::height_for_width(int width)
{
    return flow(width, false);
}
