/*
 * Translates Qt key codes to virtual-key codes by trying rules in a fixed order: contiguous ranges
 * computed by offset first, then two tables searched row by row. vk_from_key_event unpacks the
 * event and hands its key, modifiers and scan code to vk_from_qt_key, which holds the logic and
 * keeps no state. The order carries meaning: the keypad table goes before the general one because
 * keys such as plus stand in both with different codes. The key filter passes a nonzero result to
 * set_key_down, for press and release alike.
 */
#include "platform/key_event.h"

#include "platform/keyboard.h"

#include <QKeyEvent>

namespace {

// The X11 key code of the Japanese ro key.
constexpr unsigned RO_KEY_SCAN_CODE = 97;

// One table row. Several Qt keys may share a code, since Qt reports a shifted character as a key
// of its own: semicolon and plus both give VK_OEM_PLUS, so a press and its release meet at one
// code even if Shift changes in between.
struct key_code {
    int key;
    int vk;
};

// Keys whose code does not depend on the keypad flag.
constexpr key_code k_keys[] = {
    {Qt::Key_Backspace, VK_BACK},     {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},      {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},    {Qt::Key_Alt, VK_MENU},          {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},        {Qt::Key_CapsLock, VK_CAPITAL},  {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},        {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},            {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},              {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},     {Qt::Key_Insert, VK_INSERT},     {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Meta, VK_LWIN},          {Qt::Key_Super_L, VK_LWIN},      {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},    {Qt::Key_ScrollLock, VK_SCROLL},
    // The Japanese keys.
    {Qt::Key_Henkan, VK_CONVERT},     {Qt::Key_Muhenkan, VK_NONCONVERT},
    {Qt::Key_Kana_Lock, VK_KANA},     {Qt::Key_Katakana, VK_KANA},     {Qt::Key_Hiragana, VK_KANA},
    {Qt::Key_Hiragana_Katakana, VK_KANA}, {Qt::Key_Kana_Shift, VK_KANA},
    {Qt::Key_Eisu_toggle, VK_OEM_ATTN}, {Qt::Key_Eisu_Shift, VK_OEM_ATTN},
    {Qt::Key_Zenkaku_Hankaku, VK_OEM_AUTO}, {Qt::Key_Hankaku, VK_OEM_AUTO}, {Qt::Key_Zenkaku, VK_OEM_ENLW},
    // The OEM keys of the Japanese layout, unshifted and shifted.
    {Qt::Key_Minus, VK_OEM_MINUS},    {Qt::Key_Equal, VK_OEM_MINUS},
    {Qt::Key_AsciiCircum, VK_OEM_7},  {Qt::Key_AsciiTilde, VK_OEM_7},
    {Qt::Key_yen, VK_OEM_5},          {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_At, VK_OEM_3},           {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},  {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Semicolon, VK_OEM_PLUS}, {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Colon, VK_OEM_1},        {Qt::Key_Asterisk, VK_OEM_1},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Comma, VK_OEM_COMMA},    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Period, VK_OEM_PERIOD},  {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},        {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_Underscore, VK_OEM_102}, {Qt::Key_Backslash, VK_OEM_5},
    // Shifted digits of the Japanese layout.
    {Qt::Key_Exclam, '1'},            {Qt::Key_QuoteDbl, '2'},         {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},            {Qt::Key_Percent, '5'},          {Qt::Key_Ampersand, '6'},
    {Qt::Key_Apostrophe, '7'},        {Qt::Key_ParenLeft, '8'},        {Qt::Key_ParenRight, '9'},
};

// Keys of the keypad, where the keypad flag is set.
constexpr key_code k_keypad[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

} // namespace

int vk_from_qt_key(int key, unsigned modifiers, unsigned native_scan_code)
{
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    // Digits are settled here because neither table has rows for them: 5 gives 0x60 + 5 = 0x65 on
    // the keypad and '5' = 0x35 elsewhere.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    // Both ranges are contiguous, so F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    // A keypad key without a row here falls through to k_keys: Home with the keypad flag still
    // gives VK_HOME.
    if (keypad)
        for (const key_code& k : k_keypad)
            if (k.key == key)
                return k.vk;
    // Has to come before k_keys, whose backslash row gives VK_OEM_5 for the yen key. Underscore
    // has its own row there and needs no scan code.
    if (key == Qt::Key_Backslash && native_scan_code == RO_KEY_SCAN_CODE)
        return VK_OEM_102;
    for (const key_code& k : k_keys)
        if (k.key == key)
            return k.vk;
    return 0;
}

int vk_from_key_event(const QKeyEvent& event)
{
    return vk_from_qt_key(event.key(), static_cast<unsigned>(event.modifiers()), event.nativeScanCode());
}
