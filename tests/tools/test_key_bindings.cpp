// The modifier-key bindings: the temporary tool and the alternate-action flag that the held
// keys give for the selected tool, its stroke mode and the active picture; the key events and
// the idle poll that keep the modifier flags.
#include "tests/tools/tool_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvtest::RecordingTools;
using qvtest::Scene;
using qvtest::IDLE_PICTURE;
using qvtest::NO_PICTURE;
using qvtest::PENDING_COMMAND;
using qvtest::RASTER_LAYER;
using qvtest::VECTOR_LAYER;
using qvtest::VECTOR_EDIT_LAYER;
using qvtest::NO_LAYER;

// The keys of the words, pressed on the keyboard and passed to the tool state as key events.
std::vector<int> keys_of(const std::string& words)
{
    // The words are searched as plain substrings, so their order in the string doesn't matter: the
    // result is always in the order of the tests below, and "alt space" gives VK_MENU, then
    // VK_SPACE.
    std::vector<int> keys;
    if (words.find("shift") != std::string::npos)
        keys.push_back(VK_SHIFT);
    if (words.find("ctrl") != std::string::npos)
        keys.push_back(VK_CONTROL);
    if (words.find("alt") != std::string::npos)
        keys.push_back(VK_MENU);
    if (words.find("space") != std::string::npos)
        keys.push_back(VK_SPACE);
    if (words.find("muhenkan") != std::string::npos)
        keys.push_back(VK_NONCONVERT);
    // The trailing underscore keeps the two conversion keys apart. "muhenkan" contains "henkan"
    // but not "henkan_", so it yields VK_NONCONVERT alone, and "muhenkan henkan_" yields both
    // keys.
    if (words.find("henkan_") != std::string::npos)
        keys.push_back(VK_CONVERT);
    return keys;
}

// One case: the state before the keys, the held keys, and the three results expected after the
// recomputation.
struct Row {
    const char* what;
    // Words for keys_of, separated by spaces; an empty string holds nothing, which leaves the
    // result to the fallback.
    const char* keys;
    int selected;
    // Matters together with the picture: ctrl on tool 2 in mode 4 gives 3 when the picture is
    // idle, but 0 while a command is pending.
    int brush_mode;
    qvtest::PictureState picture;
    qvtest::LayerKind layer;
    // Handed to the CleanKeyboard of the row. Shift alone on tool 2 in mode 1 with an idle picture
    // gives 3 with this on and 0 with it off.
    bool line_eraser;
    // The tool passed to update_temporary_tool for when no held key decides. With 6 here and no
    // key the temporary tool is 6, but with space held it is 1, so a matching key wins.
    int fallback;
    // 0 means that no temporary tool is in force.
    int temporary;
    // Equals temporary when that is not 0, otherwise selected. Keep the two columns in step when
    // adding a row: selected 12 with temporary 0 must expect 12.
    int effective;
    // True where alt changes what the selected tool does instead of replacing it, so temporary
    // stays 0 in those rows. Ctrl and alt together on the lasso give tool 37 and leave this false.
    bool alternate;
};

// Many rows come in groups that differ in one input, so that a failure points at the condition
// that broke. For example, alt on tool 2 gives 1002 for VECTOR_LAYER, but 11 for
// VECTOR_EDIT_LAYER, for no layer and for no picture.
const Row rows[] = {
    {"ctrl: the eraser when no curve is pending", "ctrl", 2, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 3, 3, false},
    {"ctrl in curve mode with a pending curve keeps the brush", "ctrl", 2, 4, PENDING_COMMAND, RASTER_LAYER, false, 0, 0, 2, false},
    {"ctrl in curve mode, nothing pending: the eraser", "ctrl", 2, 4, IDLE_PICTURE, RASTER_LAYER, false, 0, 3, 3, false},
    {"ctrl in polyline mode with a pending polyline", "ctrl", 6, 3, PENDING_COMMAND, RASTER_LAYER, false, 0, 0, 6, false},
    {"ctrl with no picture keeps the brush", "ctrl", 2, 1, NO_PICTURE, RASTER_LAYER, false, 0, 0, 2, false},
    {"ctrl with the path keeps it", "ctrl", 12, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 0, 12, false},
    {"alt with the lasso deselects", "alt", 13, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 0, 13, true},
    {"alt with the shape does the opposite", "alt", 15, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 0, 15, true},
    {"alt with the magic wand keeps it", "alt", 7, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 0, 7, false},
    {"alt with the brush: the colour picker", "alt", 2, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 11, 11, false},
    {"alt on a new_vector_layer layer erases strokes", "alt", 2, 1, IDLE_PICTURE, VECTOR_LAYER, false, 0, 1002, 1002, false},
    {"alt on the menu's vector layer: the colour picker", "alt", 2, 1, IDLE_PICTURE, VECTOR_EDIT_LAYER, false, 0, 11, 11, false},
    {"alt with no current layer: the colour picker", "alt", 2, 1, IDLE_PICTURE, NO_LAYER, false, 0, 11, 11, false},
    {"alt with no picture: the colour picker", "alt", 2, 1, NO_PICTURE, VECTOR_LAYER, false, 0, 11, 11, false},
    {"alt with the brush in curve mode, curve pending", "alt", 2, 4, PENDING_COMMAND, RASTER_LAYER, false, 0, 0, 2, false},
    {"ctrl alt space: zoom out", "ctrl alt space", 2, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 39, 39, false},
    {"ctrl space: zoom box", "ctrl space", 4, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 38, 38, false},
    {"shift ctrl alt space: nothing", "shift ctrl alt space", 2, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 0, 2, false},
    {"shift ctrl space: nothing", "shift ctrl space", 2, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 0, 2, false},
    {"ctrl alt: brush size", "ctrl alt", 13, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 37, 37, false},
    {"alt space: rotate", "alt space", 2, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 10, 10, false},
    {"space: hand", "space", 11, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 1, 1, false},
    {"muhenkan: zoom box", "muhenkan", 2, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 38, 38, false},
    {"henkan alone: nothing", "henkan_", 2, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 0, 2, false},
    {"shift with the line eraser: the eraser", "shift", 2, 1, IDLE_PICTURE, RASTER_LAYER, true, 0, 3, 3, false},
    {"shift with the line eraser, lasso selected", "shift", 13, 1, IDLE_PICTURE, RASTER_LAYER, true, 0, 3, 3, false},
    {"shift with the line eraser, panel guides", "shift", 29, 1, IDLE_PICTURE, RASTER_LAYER, true, 0, 0, 29, false},
    {"shift with the line eraser, line mode", "shift", 2, 2, IDLE_PICTURE, RASTER_LAYER, true, 0, 0, 2, false},
    {"shift without the line eraser", "shift", 2, 1, IDLE_PICTURE, RASTER_LAYER, false, 0, 0, 2, false},
    {"shift with the line eraser, no picture: the shift row keeps the brush", "shift", 2, 1, NO_PICTURE, RASTER_LAYER, true, 0, 0, 2, false},
    {"shift ctrl alt space with the line eraser", "shift ctrl alt space", 2, 1, IDLE_PICTURE, RASTER_LAYER, true, 0, 3, 3, false},
    {"pen eraser end: selection eraser", "", 5, 1, IDLE_PICTURE, RASTER_LAYER, false, 6, 6, 6, false},
    {"pen eraser end: eraser", "", 2, 1, NO_PICTURE, RASTER_LAYER, false, 3, 3, 3, false},
    {"pen eraser end under space: hand", "space", 5, 1, IDLE_PICTURE, RASTER_LAYER, false, 6, 1, 1, false},
    {"no key", "", 2, 1, IDLE_PICTURE, RASTER_LAYER, true, 0, 0, 2, false},
};

TEST(KeyBindings, TemporaryToolAndAlternateFlagOfEveryCase)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The keyboard, scene and tools are built anew for each row, so a row can't depend on the
        // keys or the temporary tool of the one before.
        qvtest::CleanKeyboard keyboard(r.line_eraser);
        Scene scene(r.picture, r.layer);
        RecordingTools tools;
        tools.default_key_bindings();
        tools.set_selected_tool(r.selected);
        tools.set_brush_mode(r.brush_mode);
        for (int vk : keys_of(r.keys)) {
            // The key has to be down on the keyboard before its event is sent. For shift, ctrl,
            // alt and muhenkan the event alone sets no flag, and the row would run as if the key
            // were not held.
            platform::set_key_down(vk, true);
            tools.on_key_down(vk);
        }
        // The key events carry no fallback, so this last recomputation is what brings in the row's
        // value. It also covers the rows without keys, which send no event at all.
        tools.update_temporary_tool(r.fallback);
        EXPECT_EQ(tools.temporary_tool(), r.temporary);
        EXPECT_EQ(tools.effective_tool(), r.effective);
        EXPECT_EQ(tools.alternate_action(), r.alternate);
    }
}

// Holding ctrl over the brush makes the eraser's brush current, releasing it the brush's
// again; a key that changes nothing selects no brush.
TEST(KeyBindings, TemporaryToolSelectsItsBrushOnlyWhenItChanges)
{
    qvtest::CleanKeyboard keyboard;
    Scene scene(IDLE_PICTURE, RASTER_LAYER);
    RecordingTools tools;
    tools.default_key_bindings();

    platform::set_key_down(VK_CONTROL, true);
    tools.on_key_down(VK_CONTROL);
    EXPECT_EQ(tools.effective_tool(), 3);
    // Ctrl is still held, so the temporary tool stays 3 and no second 3 may be added to the
    // recorded brushes.
    tools.on_key_down('A');
    platform::set_key_down(VK_CONTROL, false);
    tools.on_key_up(VK_CONTROL);
    EXPECT_EQ(tools.effective_tool(), 2);
    // The whole list is compared, so a repeated selection fails the test as surely as a missing
    // one.
    EXPECT_EQ(tools.brushes, (std::vector<int>{3, 2}));

    // The pen's eraser end over the selection brush: the selection eraser's brush.
    tools.set_selected_tool(5);
    tools.update_temporary_tool(6);
    // Looks at the last entry alone, so it doesn't matter whether selecting tool 5 recorded a
    // brush of its own.
    EXPECT_EQ(tools.brushes.back(), 6);
}

// The idle poll reads the keyboard and recomputes only when a modifier changed; key presses
// set shift, ctrl and alt only while the key is physically down.
TEST(KeyBindings, PollAndKeyEventsFollowThePhysicalKeys)
{
    qvtest::CleanKeyboard keyboard;
    RecordingTools tools;
    tools.default_key_bindings();
    tools.set_selected_tool(4);

    // With no key held, a recomputation by the poll would give 0, as it does after muhenkan is
    // released further down. The 6 can therefore survive only if the poll skips the recomputation.
    tools.update_temporary_tool(6); // the pen's eraser end, say
    tools.poll_modifier_keys();
    EXPECT_EQ(tools.temporary_tool(), 6); // nothing changed: not recomputed

    // No key event is sent here: the poll has to notice the change by itself.
    platform::set_key_down(VK_CONTROL, true);
    tools.poll_modifier_keys();
    EXPECT_EQ(paint::key_state.ctrl, 1);
    EXPECT_EQ(tools.temporary_tool(), 3);
    platform::set_key_down(VK_LSHIFT, true); // the left key drives the generic one
    tools.poll_modifier_keys();
    EXPECT_EQ(paint::key_state.shift, 1);
    EXPECT_EQ(tools.temporary_tool(), 0); // shift ctrl: no binding
    platform::set_key_down(VK_LSHIFT, false);
    platform::set_key_down(VK_CONTROL, false);
    // Two releases and a press are left for a single idle pass, which must clear the old flags and
    // set the new one before it picks the tool.
    platform::set_key_down(VK_NONCONVERT, true);
    paint::tool_data_idle(); // the idle pass's entry, through the published tool state
    EXPECT_EQ(paint::key_state.ctrl, 0);
    EXPECT_EQ(paint::key_state.muhenkan, 1);
    EXPECT_EQ(tools.temporary_tool(), 38);
    platform::set_key_down(VK_NONCONVERT, false);
    tools.poll_modifier_keys();
    EXPECT_EQ(tools.temporary_tool(), 0);

    // A press reported for shift while the keyboard says it is up sets nothing.
    tools.on_key_down(VK_SHIFT);
    EXPECT_EQ(paint::key_state.shift, 0);
    // Space and the conversion keys come from the key codes; henkan is not polled.
    tools.on_key_down(VK_SPACE);
    EXPECT_EQ(tools.temporary_tool(), 1);
    tools.on_key_up(VK_SPACE);
    tools.on_key_down(VK_CONVERT);
    EXPECT_EQ(paint::key_state.henkan, 1);
    // The keyboard reports VK_CONVERT as up, so a poll that read this key would clear the flag.
    tools.poll_modifier_keys();
    EXPECT_EQ(paint::key_state.henkan, 1);
    tools.on_key_up(VK_CONVERT);
    EXPECT_EQ(paint::key_state.henkan, 0);
    // The muhenkan flag is taken from the keyboard at every recomputation.
    tools.on_key_down(VK_NONCONVERT);
    EXPECT_EQ(paint::key_state.muhenkan, 0);
    EXPECT_EQ(tools.temporary_tool(), 0);
}

TEST(KeyBindings, FindByWordsFindsWithoutCreating)
{
    RecordingTools tools;
    tools.default_key_bindings();
    // An assertion that stops the test, because the indexes up to 26 below would run past the end
    // of a shorter list.
    ASSERT_EQ(tools.key_bindings().size(), 27);
    // Held by reference, so that the binding added later can be read through it as all[27].
    const auto& all = tools.key_bindings();
    EXPECT_EQ(tools.find_key_binding_by_words("ctrl", 0, 0), all[14]);
    EXPECT_EQ(tools.find_key_binding_by_words("alt", 0, 0), all[17]);
    EXPECT_EQ(tools.find_key_binding_by_words("alt space", 0, 0), all[6]);
    EXPECT_EQ(tools.find_key_binding_by_words("muhenkan", 0, 0), all[26]);
    EXPECT_EQ(tools.find_key_binding_by_words("space alt ctrl", 0, 0), all[3]); // any order
    // The two numbers are part of what is looked up: the same word with 0, 0 finds entry 17, and
    // with 15, 8 entry 22.
    EXPECT_EQ(tools.find_key_binding_by_words("alt", 15, 8), all[22]);
    EXPECT_EQ(tools.find_key_binding_by_words("shift", 0, 0), nullptr);
    EXPECT_EQ(tools.find_key_binding_by_words("henkan_", 0, 0), nullptr); // not muhenkan's
    // Neither failed lookup may leave a new entry behind.
    EXPECT_EQ(tools.key_bindings().size(), 27);

    // The new binding goes to the end, so the indexes of the existing ones don't move.
    paint::c_key_data* b = tools.add_key_binding("muhenkan henkan_ shift", 5, 2);
    EXPECT_EQ(b, all[27]);
    EXPECT_TRUE(b->muhenkan && b->henkan && b->shift);
    EXPECT_FALSE(b->alt || b->ctrl || b->space || b->alternate || b->needs_pending_command);
    // A new binding starts without a target tool; the words and numbers passed in don't supply
    // one.
    EXPECT_EQ(b->target, 0);
}

// The match has to hold both ways: each word needs its key held, and a held key that isn't named
// spoils the match. Shift and ctrl held against "shift" therefore fail, and an empty string
// matches when nothing is held.
TEST(KeyBindings, ModifierWordsMatchExactly)
{
    struct Case {
        int alt, shift, ctrl, space, muhenkan, henkan, katakana;
        const char* words;
        bool match;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0, 0, "shift", true},
        {0, 1, 1, 0, 0, 0, 0, "shift", false},
        {1, 0, 1, 1, 0, 0, 0, "space ctrl alt", true},
        {0, 0, 0, 0, 1, 0, 0, "muhenkan", true},
        {0, 0, 0, 0, 1, 0, 0, "henkan_", false},
        {0, 0, 0, 0, 0, 1, 0, "henkan_", true},
        {0, 0, 0, 0, 0, 1, 0, "muhenkan", false},
        {0, 0, 0, 0, 1, 1, 0, "muhenkan henkan_", true},
        {0, 0, 0, 0, 0, 0, 1, "katakana", true},
        {0, 0, 0, 0, 0, 0, 0, "", true},
        {0, 0, 0, 0, 0, 0, 0, "alt", false},
    };
    for (const Case& c : cases) {
        // A local key state is filled and passed in, so these cases neither read nor change the
        // shared key_state. This is also where katakana is covered, as keys_of has no word for it.
        paint::c_key_state k;
        k.alt = c.alt;
        k.shift = c.shift;
        k.ctrl = c.ctrl;
        k.space = c.space;
        k.muhenkan = c.muhenkan;
        k.henkan = c.henkan;
        k.katakana = c.katakana;
        EXPECT_EQ(paint::modifier_words_match(k, c.words), c.match) << c.words;
    }
}

TEST(KeyBindings, ClearTemporaryToolWhenReleased)
{
    qvtest::CleanKeyboard keyboard;
    RecordingTools tools;
    tools.default_key_bindings();
    tools.set_selected_tool(7);
    platform::set_key_down(VK_MENU, true);
    tools.on_key_down(VK_MENU);
    // Alt has no effect on tool 7, so the fallback 3 becomes the temporary tool although a key is
    // down.
    tools.update_temporary_tool(3);
    ASSERT_EQ(tools.temporary_tool(), 3);
    tools.clear_temporary_tool_when_released(); // alt still held, but the magic wand
    EXPECT_EQ(tools.temporary_tool(), 0);

    tools.set_selected_tool(2);
    // Alt is still held from above, and for tool 2 it does have a binding, so the result is 11
    // even with a fallback of 0.
    tools.update_temporary_tool(0);
    ASSERT_EQ(tools.temporary_tool(), 11);
    // The held key still accounts for tool 11, so it stays. The 3 above was cleared because it
    // came from the fallback and no held key supported it.
    tools.clear_temporary_tool_when_released();
    EXPECT_EQ(tools.temporary_tool(), 11);
}

} // namespace
