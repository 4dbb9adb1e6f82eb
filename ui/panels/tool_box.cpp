#include "ui/panels/tool_box.h"

#include "app/services/app_seam.h"
#include "tools/services/tool_seam.h"
#include "ui/panels/panel_resources.h"

#include <QFile>
#include <QIcon>
#include <QPixmap>

namespace {

constexpr int BUTTON_SIDE = 20;

struct c_tool_icon {
    int tool;
    const char* file;
};

// In the tool box's order.
const c_tool_icon k_tool_icons[] = {
    {2, "brush.png"},       {3, "erase.png"},      {5, "sel_brush.png"},  {6, "sel_erase.png"},
    {1, "hand.png"},        {10, "rotate.png"},    {9, "zoom.png"},       {11, "spuit.png"},
    {4, "move.png"},        {17, "gradation.png"}, {8, "bucket.png"},     {7, "magic_wand.png"},
    {13, "lasso.png"},      {33, "lasso_fill.png"}, {15, "rect_sel.png"},
};

} // namespace

namespace paint {

QString tool_icon_name(int tool)
{
    for (const c_tool_icon& icon : k_tool_icons)
        if (icon.tool == tool)
            return QString::fromLatin1(icon.file);
    return QString();
}

const std::vector<int>& tool_box_tools()
{
    static const std::vector<int> tools = [] {
        std::vector<int> v;
        for (const c_tool_icon& icon : k_tool_icons)
            v.push_back(icon.tool);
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
    if (!name.isEmpty() && QFile::exists(path))
        setIcon(QIcon(QPixmap(path)));
    setChecked(tool_ == get_effective_tool());
}

void CToolBoxButton::clicked_()
{
    app_set_tool(tool_);
}

void CToolBoxButton::on_tool_changed(int tool)
{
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
