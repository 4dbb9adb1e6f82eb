// Windows virtual-key codes of Qt key events.  The codes are the program's key currency
// (settings, key files, the key-state table of platform/keyboard.h).
#pragma once

class QKeyEvent;

// Codes besides those of platform/keyboard.h that the mapping gives.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_KANA = 0x15;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
// The OEM keys, named by the keys of the Japanese layout.
constexpr int VK_OEM_1 = 0xBA;       // : *
constexpr int VK_OEM_PLUS = 0xBB;    // ; +
constexpr int VK_OEM_COMMA = 0xBC;   // , <
constexpr int VK_OEM_MINUS = 0xBD;   // - =
constexpr int VK_OEM_PERIOD = 0xBE;  // . >
constexpr int VK_OEM_2 = 0xBF;       // / ?
constexpr int VK_OEM_3 = 0xC0;       // @ `
constexpr int VK_OEM_4 = 0xDB;       // [ {
constexpr int VK_OEM_5 = 0xDC;       // yen |
constexpr int VK_OEM_6 = 0xDD;       // ] }
constexpr int VK_OEM_7 = 0xDE;       // ^ ~
constexpr int VK_OEM_102 = 0xE2;     // \ _ (ro)
constexpr int VK_OEM_ATTN = 0xF0;    // eisu
constexpr int VK_OEM_AUTO = 0xF3;    // hankaku / zenkaku
constexpr int VK_OEM_ENLW = 0xF4;

// The virtual-key code of the event's key: letters, digits (also their shifted characters on
// the Japanese layout), function keys, keypad keys (by the keypad modifier), the navigation and
// editing keys, the modifiers, the OEM keys of the Japanese layout, henkan (VK_CONVERT),
// muhenkan (VK_NONCONVERT) and kana.  0 for a key without a code.
int vk_from_key_event(const QKeyEvent& event);
// The same for a Qt key code, its modifiers (only the keypad flag is read) and the native scan
// code (X11 key code 97 is the ro key, which shares its backslash with the yen key).
int vk_from_qt_key(int key, unsigned modifiers, unsigned native_scan_code);
