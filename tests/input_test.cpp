#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using platform::InputScript;
using testsupport::HeadlessSession;

namespace
{

struct ScriptFault {
    const char* script;
    const char* expected;
};

class InputScriptFaults : public testing::TestWithParam<ScriptFault>
{
};

TEST_P(InputScriptFaults, NameTheLineAndTheReason)
{
    std::string error;
    EXPECT_FALSE(InputScript::parse(GetParam().script, &error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Malformed, InputScriptFaults,
                         testing::Values(ScriptFault{"0 Z", "line 1: bad frame range"},
                                         ScriptFault{"1 Z\n5-3 Z", "line 2: bad frame range"},
                                         ScriptFault{"a-b Z", "bad frame range"},
                                         ScriptFault{"4- Z", "bad frame range"},
                                         ScriptFault{"# held\n\n2 Z SPACE", "line 3: unknown key \"SPACE\""},
                                         ScriptFault{"2 z", "unknown key \"z\""},
                                         ScriptFault{"1 PAD_BIT16", "unknown key \"PAD_BIT16\""},
                                         ScriptFault{"1 PAD_BIT", "unknown key \"PAD_BIT\""}));

TEST(InputScript, HoldsTheUnionOfOverlappingLinesAndIgnoresComments)
{
    std::string error;
    auto script = InputScript::parse("# opening\n1-3 Z PAD_A # fire\n3-4 LEFT PAD_L\n\n", &error);
    ASSERT_TRUE(script) << error;
    std::array<char, 256> keys{};
    script->keysAt(3, keys.data());
    EXPECT_NE(keys[platform::KEY_INPUT_Z], 0);
    EXPECT_NE(keys[platform::KEY_INPUT_LEFT], 0);
    EXPECT_EQ(script->padAt(3), (1 << 5) | (1 << 11));
    script->keysAt(4, keys.data());
    EXPECT_EQ(keys[platform::KEY_INPUT_Z], 0);
    EXPECT_NE(keys[platform::KEY_INPUT_LEFT], 0);
    EXPECT_EQ(script->padAt(5), 0);
}

void sampleInput()
{
    Keyboard::getInstance().update();
    Pad::getInstance().update();
    Pad::getInstance().mergeKeyboard();
}

// The counters live as long as the process: one frame with nothing held sets them all back to 0.
void releaseEverything()
{
    HeadlessSession session;
    session.beginFrame();
    sampleInput();
}

// Runs frames 1..frames of a script from released counters and answers what read() gave in each.
template <typename Read> std::vector<int> countsOver(const std::string& script, int frames, Read read)
{
    releaseEverything();
    HeadlessSession session(script);
    EXPECT_TRUE(session.started());
    std::vector<int> counts;
    for (int frame = 1; frame <= frames; ++frame) {
        session.beginFrame();
        sampleInput();
        counts.push_back(read());
    }
    return counts;
}

int keyZ()
{
    return Keyboard::getInstance().get(platform::KEY_INPUT_Z);
}

int decide()
{
    return Pad::getInstance().get(PadButton::decide);
}

TEST(Keyboard, CountsHeldFramesAndRestartsAfterRelease)
{
    EXPECT_EQ(countsOver("1-3 Z\n5 Z", 6, keyZ), (std::vector<int>{1, 2, 3, 0, 1, 0}));
}

TEST(Keyboard, AnswersZeroForCodesOutsideTheTable)
{
    countsOver("1 Z", 1, keyZ);
    EXPECT_EQ(Keyboard::getInstance().get(-1), 0);
    EXPECT_EQ(Keyboard::getInstance().get(256), 0);
}

TEST(Pad, ReadsNothingWithoutAJoypadOrScript)
{
    HeadlessSession session;
    session.beginFrame();
    EXPECT_EQ(platform::GetJoypadInputState(platform::DX_INPUT_PAD1), 0);
}

TEST(Pad, AnswersOnlyForTheFirstJoypad)
{
    HeadlessSession session("1 PAD_A");
    session.beginFrame();
    EXPECT_EQ(platform::GetJoypadInputState(platform::DX_INPUT_PAD1), 1 << 5);
    EXPECT_EQ(platform::GetJoypadInputState(2), 0);
}

struct MergeCase {
    const char* name;
    const char* script;
    PadButton button;
    std::vector<int> expected;
};

class PadMerge : public testing::TestWithParam<MergeCase>
{
};

TEST_P(PadMerge, CountsAsTheKeyboardAndJoypadTogether)
{
    PadButton button = GetParam().button;
    auto counts = countsOver(GetParam().script, static_cast<int>(GetParam().expected.size()),
                             [button] { return Pad::getInstance().get(button); });
    EXPECT_EQ(counts, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PadMerge,
    testing::Values(
        // A key alone drives its button exactly like the key, released back to 0.
        MergeCase{"KeyAlone", "1-3 LEFT", PadButton::left, {1, 2, 3, 0}},
        // A second key on the held button is not a new press.
        MergeCase{"SecondKeyNoNewPress", "1-5 Z\n3-6 ENTER", PadButton::decide, {1, 2, 3, 4, 5, 4}},
        // Joypad held from frame 1 and Z from frame 3: the key's smaller count does not lower it.
        MergeCase{"JoypadThenKey", "1-5 PAD_A\n3-5 Z", PadButton::decide, {1, 2, 3, 4, 5, 0}},
        // The key held longer than the joypad keeps counting when the joypad lets go.
        MergeCase{"KeyOutlastsJoypad", "1-4 Z\n2-3 PAD_A", PadButton::decide, {1, 2, 3, 4, 0}},
        MergeCase{"JoypadAlone", "1-2 PAD_B", PadButton::x, {1, 2, 0}},
        MergeCase{"SlowFromLeftShoulder", "1-2 PAD_L", PadButton::slow, {1, 2, 0}},
        MergeCase{"SlowNotFromRightShoulder", "1-2 PAD_R", PadButton::slow, {0, 0, 0}},
        MergeCase{"SlowFromLeftShift", "1-2 LSHIFT", PadButton::slow, {1, 2, 0}},
        MergeCase{"EscapeFollowsEsc", "2-3 ESC", PadButton::escape, {0, 1, 2, 0}},
        MergeCase{"EscapeFromBack", "1 PAD_BACK", PadButton::escape, {1, 0}},
        MergeCase{"CFromLeftCtrlThenC", "1-2 LCTRL\n2-4 C", PadButton::c, {1, 2, 2, 3, 0}},
        MergeCase{"DownFromDpad", "1-2 PAD_DOWN", PadButton::down, {1, 2, 0}},
        MergeCase{"LeftFromDpad", "1-2 PAD_LEFT", PadButton::left, {1, 2, 0}},
        MergeCase{"UpFromDpad", "1-3 PAD_UP", PadButton::up, {1, 2, 3, 0}},
        // No controller button sets bit 8, but the word's bit drives c all the same.
        MergeCase{"CFromJoypadBit8", "1-2 PAD_BIT8", PadButton::c, {1, 2, 0}},
        MergeCase{"UpFromArrow", "1 UP", PadButton::up, {1, 0}},
        MergeCase{"RightFromDpadAndArrow", "1-3 PAD_RIGHT\n2-3 RIGHT", PadButton::right, {1, 2, 3, 0}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

// The pause key is Esc or the pad's Start, read beside the logical buttons: Back, the escape button's, does
// not pause, and Start drives no logical button, so the play's recorded inputs never see it.
TEST(Pad, PausesOnEscOrStartAndStartDrivesNoLogicalButton)
{
    // Start pressed while Esc is held is no new press: the longer hold counts, as for the logical buttons.
    EXPECT_EQ(countsOver("1-2 ESC\n2-3 PAD_START\n5 PAD_BACK", 6, [] { return Pad::getInstance().pause(); }),
              (std::vector<int>{1, 2, 2, 0, 0, 0}));
    auto anyButton = [] {
        const PadState state = Pad::getInstance().state();
        int held = 0;
        for (int count : state.counts)
            held += count;
        return held;
    };
    EXPECT_EQ(countsOver("1-2 PAD_START", 2, anyButton), (std::vector<int>{0, 0}));
}

// Headless, FOCUS_LOST names the frames in which the window lost the focus.
TEST(InputScript, FocusLostHoldsInItsFramesOnly)
{
    testsupport::HeadlessSession session("2-3 FOCUS_LOST Z\n5 FOCUS_LOST");
    ASSERT_TRUE(session.started());
    std::vector<bool> lost;
    for (int frame = 1; frame <= 6; ++frame) {
        session.beginFrame();
        lost.push_back(platform::WindowFocusLost());
    }
    EXPECT_EQ(lost, (std::vector<bool>{false, true, true, false, true, false}));
}

TEST(Pad, DecideIgnoresAZPressWhileEnterIsHeld)
{
    EXPECT_EQ(countsOver("1-4 ENTER\n3 Z", 4, decide), (std::vector<int>{1, 2, 3, 4}));
}

} // namespace

namespace
{

// Text is typed only while text entry is on: a script's TEXT: words in their frames, in the script's order;
// Backspace stays a key.
TEST(InputScript, TextIsTypedInItsFramesWhileTextEntryIsOn)
{
    testsupport::HeadlessSession session("1 TEXT:ignored\n3 TEXT:/music/曲 TEXT:s BACKSPACE\n4 BACKSPACE");
    ASSERT_TRUE(session.started());
    std::vector<std::string> typed;
    for (int frame = 1; frame <= 5; ++frame) {
        session.beginFrame();
        if (frame == 2)
            platform::SetTextEntry(true);
        typed.emplace_back(platform::GetInputText());
    }
    platform::SetTextEntry(false);
    EXPECT_EQ(typed, (std::vector<std::string>{"", "", "/music/曲s", "", ""}));
    EXPECT_EQ(platform::GetInputText(), "");
    std::string error;
    const auto script = InputScript::parse("1 BACKSPACE DELETE", &error);
    ASSERT_TRUE(script) << error;
    std::array<char, 256> keys{};
    script->keysAt(1, keys.data());
    EXPECT_NE(keys[platform::KEY_INPUT_BACK], 0);
    EXPECT_NE(keys[platform::KEY_INPUT_DELETE], 0);
}

// The title's options key: c, or the joypad's X while no button is bound to it.
TEST(Pad, OptionsOpenOnCOrAnUnboundPadX)
{
    auto options = [] { return Pad::getInstance().options(); };
    Pad::getInstance().setBindings(InputBindings::defaults());
    EXPECT_EQ(countsOver("1-2 C\n4 PAD_X\n6 PAD_BIT8", 6, options), (std::vector<int>{1, 2, 0, 1, 0, 1}));
    InputBindings xDecides = InputBindings::defaults();
    xDecides.padBits[static_cast<std::size_t>(PadButton::decide)] = 6;
    Pad::getInstance().setBindings(xDecides);
    EXPECT_EQ(countsOver("1 PAD_X\n2 C", 2, options), (std::vector<int>{0, 1}));
    Pad::getInstance().setBindings(InputBindings::defaults());
}

} // namespace
