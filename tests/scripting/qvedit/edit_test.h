// What the text editor's tests share: the Qt application, an editor shown at a known size,
// the item list as text, a painter that records what the items draw, and typing.
#pragma once

#include "scripting/qvedit/edit.h"
#include "scripting/qvedit/item.h"
#include "scripting/qvedit/items.h"
#include "tests/support/gui_app.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// describe() of every item, in order.
inline std::vector<std::string> item_list(const qvedit::CEdit& edit)
{
    std::vector<std::string> out;
    for (int i = 0; i < edit.items().size(); ++i)
        out.push_back(edit.items()[i]->describe().toStdString());
    return out;
}

// Every drawing call of the items as a line of text.
class recording_painter : public qvedit::CItemPainter {
public:
    recording_painter() : CItemPainter(nullptr, 0, 0) {}
    void fill_rect(int x, int y, int w, int h, const paint::Rgb& c) override
    {
        calls.push_back("bar " + xy(x, y) + " " + std::to_string(w) + "x" + std::to_string(h) + " "
                        + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
    }
    void draw_pixmap(int x, int y, const QPixmap& p) override
    {
        calls.push_back("pixmap " + xy(x, y) + " " + std::to_string(p.width()) + "x" + std::to_string(p.height()));
    }
    void draw_text(int x, int y, const QString& text) override
    {
        calls.push_back("text " + xy(x, y) + " '" + text.toStdString() + "'");
    }
    static std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    std::vector<std::string> calls;
};

// The Qt application before any widget of a fixture is made.
struct with_gui_app {
    with_gui_app() { gui_app(); }
};

// An editor shown at 300 x 200 (the offscreen platform gives it that size at once).
class EditFixture : public ::testing::Test, public with_gui_app {
protected:
    EditFixture()
    {
        edit = std::make_unique<qvedit::CEdit>();
        edit->resize(300, 200);
        edit->show();
    }
    void resize_to(int w, int h)
    {
        edit->resize(w, h);
        settle();
        ASSERT_EQ(edit->size(), QSize(w, h));
    }
    // The width of a text in the editor's font.
    int width(const QString& text) const { return edit->fontMetrics().horizontalAdvance(text); }
    void type(const QString& keys) { QTest::keyClicks(edit.get(), keys); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(edit.get(), k, mods); }

    std::unique_ptr<qvedit::CEdit> edit;
};

} // namespace qvtest
