// The canvas view: the view of a document view that draws its picture and takes the pen, the
// mouse and the keys.  What the rest of the program calls of it so far: cancelling the tool
// action in progress.  The view's drawing, input and tools grow here.
#pragma once

namespace paint {

class CanvasView {
public:
    CanvasView() = default;
    virtual ~CanvasView() = default;
    CanvasView(const CanvasView&) = delete;
    CanvasView& operator=(const CanvasView&) = delete;

    // Cancels the current tool action of the view (a switch of tool by key does this before
    // the previous tool returns).
    void abort_tool() { finish_tool(); }

    // The view's display switches, each 0 or 1: mirrored horizontally, mirrored vertically,
    // antialiasing, the first and the second high-quality mode.
    unsigned char mirror_h = 0;
    unsigned char mirror_v = 0;
    unsigned char antialias = 0;
    unsigned char high_quality_a = 0;
    unsigned char high_quality_b = 0;

protected:
    // Ends the tool action in progress; nothing is in progress while the view has no tools.
    virtual void finish_tool() {}
};

} // namespace paint
