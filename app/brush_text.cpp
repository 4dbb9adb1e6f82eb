/*
 * Turns the current brush into text and carries that text to and from the clipboard as CF_TEXT.
 * Copying serialises a copy of the brush through a settings map; pasting takes the text out first
 * and applies it after the clipboard is closed.
 */
#include "app/brush_text.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_records.h"
#include "foundation/config_file.h"
#include "foundation/gdi_helpers.h"
#include "platform/clipboard.h"

#include <cstring>

namespace paint {

std::string brush_params_text()
{
    c_config_file map(377);
    c_custom_brush copy;
    copy.assign_brush(current_brush());
    save_custom_brush(map, "b", copy);
    return map.to_param_string(false);
}

bool clipboard_has_text()
{
    return IsClipboardFormatAvailable(CF_TEXT) != FALSE;
}

void copy_brush_params_to_clipboard()
{
    const std::string text = brush_params_text();
    c_clipboard session;
    if (!session.open(nullptr))
        return;
    EmptyClipboard();
    // The extra byte, zeroed by GMEM_ZEROINIT, is the terminating NUL that CF_TEXT needs; the
    // memcpy leaves it untouched.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block)
        return;
    {
        const c_global_lock lock(block);
        if (lock.pointer)
            std::memcpy(lock.pointer, text.data(), text.size());
    }
    // On success the system owns the block, so it is freed here only when the call fails.
    if (!SetClipboardData(CF_TEXT, block))
        GlobalFree(block);
}

void paste_brush_params_from_clipboard()
{
    if (!clipboard_has_text())
        return;
    std::string text;
    {
        // This scope ends before the text is applied, so the clipboard is not held open meanwhile;
        // the lock goes before the session.
        c_clipboard session;
        if (!session.open(nullptr))
            return;
        const c_global_lock lock(GetClipboardData(CF_TEXT));
        if (!lock.pointer)
            return;
        // The block holds a NUL-terminated text; its size bounds the search.
        const char* chars = static_cast<const char*>(lock.pointer);
        text.assign(chars, strnlen(chars, GlobalSize(lock.handle)));
    }
    apply_brush_params_text(text);
}

} // namespace paint
