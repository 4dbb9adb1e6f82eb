// The six kinds of the text editor's items: text runs, line breaks, the end-of-file mark,
// tabs, embedded widgets and pictures.
//
//   kind      length  text       layout
//   text      n       its text   width of the text in the editor's font, 20 high
//   line      1       "\n"       0 wide, 20 high; ends the line
//   eof       0       ""         0 wide, 16 high; draws "[EOF]"
//   tab       1       "\t"       to the next multiple of 32 pixels, 20 high
//   widget    1       "?"        the widget's own size (the item stays 0 x 16)
//   picture   1       "?"        the picture's size
//
// Lines follow each other by the cursor's line height: 16 pixels unless a widget or a picture
// on the line is taller.
#pragma once

#include "scripting/qvedit/item.h"

#include <QPixmap>
#include <QPointer>
#include <QString>

class QWidget;

namespace qvedit {

class CTextItem : public CItem {
public:
    CTextItem(CEdit* owner, const QString& text) : CItem(owner), text_(text) {}

    int length() const override { return text_.size(); }
    void layout(LayoutCursor& cursor) override;
    void draw(CItemPainter& painter) override;
    void draw_caret(CItemPainter& painter, int offset, bool visible) override;
    paint::Pos2d pos_of(int offset) const override;
    // The largest offset whose caret position lies at or left of the point: the caret lands
    // before the character under the point.
    int index_at(const paint::Pos2d& point) const override;
    // Keeps the first `offset` characters and answers the rest as a new item, for
    // 0 < offset < length.
    CItem* split_at(int offset) override;
    QString describe() const override { return QStringLiteral("text_item ") + text_; }
    QString text() const override { return text_; }

    // Replaces the text; the next layout measures it again.
    void set_text(const QString& text);
    // The width of the first k characters in the editor's font.
    int width_of(int k) const;

private:
    QString text_;
};

class CLineItem : public CItem {
public:
    using CItem::CItem;

    int length() const override { return 1; }
    void layout(LayoutCursor& cursor) override;
    bool is_line_end() const override { return true; }
    QString describe() const override { return QStringLiteral("line_item"); }
    QString text() const override { return QStringLiteral("\n"); }
};

// Always the last item of the list.
class CEofItem : public CLineItem {
public:
    using CLineItem::CLineItem;

    int length() const override { return 0; }
    void layout(LayoutCursor& cursor) override;
    void draw(CItemPainter& painter) override;
    bool is_eof() const override { return true; }
    QString text() const override { return QString(); }
};

class CTabItem : public CItem {
public:
    using CItem::CItem;

    int length() const override { return 1; }
    void layout(LayoutCursor& cursor) override;
    // A selection bar over the whole tab when the selection holds it.
    void draw(CItemPainter& painter) override;
    QString describe() const override { return QStringLiteral("tab"); }
    QString text() const override { return QStringLiteral("\t"); }
};

// A native widget in the text.  The editor becomes the widget's Qt parent, so a widget whose
// item left the document stays a hidden child of the editor until the editor goes.
class CWidgetItem : public CItem {
public:
    CWidgetItem(CEdit* owner, QWidget* widget);
    // Deletes the widget only when nothing else is its Qt parent.
    ~CWidgetItem() override;

    int length() const override { return 1; }
    void layout(LayoutCursor& cursor) override;
    // Moves the widget to the item's place in view coordinates when either is in view.
    void reposition() override;
    void show() override;
    void hide() override;

    QWidget* widget() const { return widget_.data(); }

private:
    void place_widget();

    QPointer<QWidget> widget_;
};

class CPixmapItem : public CItem {
public:
    // Keeps a copy of the picture.
    CPixmapItem(CEdit* owner, const QPixmap& pixmap) : CItem(owner), pixmap_(pixmap) {}

    int length() const override { return 1; }
    void layout(LayoutCursor& cursor) override;
    void draw(CItemPainter& painter) override;

private:
    QPixmap pixmap_;
};

} // namespace qvedit
