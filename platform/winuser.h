// User-interface services without a window of their own: system colours and the message box.
// Both are replaceable (tests never show a modal box).
#pragma once

#include "platform/windef.h"

#include <functional>
#include <string>

// GetSysColor indexes.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNFACE = COLOR_3DFACE;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_BTNSHADOW = COLOR_3DSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_3DHIGHLIGHT = 20;
constexpr int COLOR_BTNHIGHLIGHT = COLOR_3DHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;

// Message box styles: buttons (low four bits) and icon.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The colour of a display element from a fixed table of the classic system colours (the same
// whatever the desktop theme, so the toolkit draws alike everywhere); 0 for an unknown index.
COLORREF GetSysColor(int index);

// Shows the text in a modal box and returns the button chosen: a QMessageBox while a
// QApplication exists, otherwise one line of debug output and the answer 0 (no box shown), which
// callers take as neither OK nor Yes.  The owner window is not used.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace platform {
// Replace the system colours (tests); an empty function restores the real ones.
void set_sys_color_source(std::function<COLORREF(int index)> source);

// Replace the message box (tests): (text, caption, type) -> answer.  An empty function
// restores the real box.
using message_box_handler = std::function<int(const std::string& text, const std::string& caption, UINT type)>;
void set_message_box_handler(message_box_handler handler);
} // namespace platform
