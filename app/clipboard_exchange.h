// Pixels through the clipboard.  A copy or cut keeps its own clip (the copied pixels at their
// picture positions, alpha included) and publishes the clip's visible box to other programs as a
// device-independent bitmap: 24 bits composited over white, or 32 bits with straight alpha for
// the copy with alpha.  A paste takes the own clip back while the main window that copied still
// owns the clipboard, and another program's bitmap otherwise, each into a new layer above the
// current one.
//
// Published bitmap: a 40-byte header (width and height of the box, rows bottom-up, one plane,
// 24 or 32 bits, BI_RGB) and the rows; 24-bit rows are padded to a multiple of 4 bytes.  The
// grayscale edition publishes its grey in all three colour channels and turns a pasted colour
// into grey as its other imports do ((77 R + 150 G + 29 B) >> 8).
//
// GUI thread only.  Failures to open the clipboard or to get memory give false or null without
// a message.
#pragma once

#include "platform/windef.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace paint {

class ClipObject;
class Command;
class Layer;
class Pic;

class c_clipboard_exchange {
public:
    // `owner` names the current main window, null without one: the clipboard is opened with it,
    // and the own clip is pasted only while that window owns the clipboard.
    explicit c_clipboard_exchange(std::function<HWND()> owner);
    ~c_clipboard_exchange();
    c_clipboard_exchange(const c_clipboard_exchange&) = delete;
    c_clipboard_exchange& operator=(const c_clipboard_exchange&) = delete;

    // The current layer inside the selection becomes the own clip and goes to the clipboard (24
    // bits; 32 for the copy with alpha); the cut erases it from the layer as one undo step.  The
    // previous clip is dropped first; without a selection the clipboard is only emptied.  Nothing
    // for a null picture.  A picture without a current layer throws "error".
    void copy_to_clipboard(Pic* picture);
    void copy_to_clipboard_alpha(Pic* picture);
    void cut_to_clipboard(Pic* picture);

    // The own clip's visible box onto the open clipboard; false without a clip, for a clip with
    // no visible pixel, or when the memory cannot be had.
    bool publish_clipboard();
    bool publish_clipboard_alpha();

    // A new layer above the current one holding the own clip (at its picture position, alpha
    // kept) or the clipboard's bitmap (at (0, 0), upright, clipped to the picture; a 32-bit
    // bitmap keeps its alpha only `with_alpha`); it becomes the current layer.  Null for a null
    // picture, an empty clipboard, a picture without a current layer, or a bitmap whose block
    // does not hold what its header describes (then no layer is added).
    Layer* paste_clipboard(Pic* picture, bool with_alpha);

    // The clipboard bitmap's width and height, (0, 0) without a readable one.
    std::pair<int, int> clipboard_dib_size();

    ClipObject* clip() const { return clip_.get(); }
    // Drops the own clip (the application's shut-down).
    void drop_clip();

private:
    void copy(Pic* picture, bool cut, bool alpha);
    bool publish(bool alpha);
    Layer* paste_bitmap(Pic* picture, bool with_alpha);

    std::function<HWND()> owner_;
    std::unique_ptr<ClipObject> clip_;
};

// The paste of a packed DIB of `size` bytes (header, masks, colour table, rows): compression
// BI_RGB or BI_BITFIELDS (its three masks skipped), 8 bits (each byte a grey; the colour table is
// not used), 24 or 32 bits, either row order.  Null, and no layer added, for another compression
// or a block that does not hold what the header describes; another depth adds an empty layer
// that does not become current.
Layer* paste_packed_dib(Pic* picture, const void* block, std::size_t size, bool with_alpha);

// Whether the clipboard offers a bitmap (no opening needed).
bool clipboard_has_dib();

// Adds the five clipboard commands (copy, copy with alpha, cut, paste, paste with alpha) to the
// registry; they run on the application's exchange.
void register_clipboard_commands(std::map<int, Command*>& registry);

} // namespace paint
