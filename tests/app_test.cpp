#include "app/CommandLine.h"
#include "app/FramePacing.h"
#include "app/Looper.h"
#include "app/WindowScale.h"
#include "platform/frame/Frame.h"
#include "platform/system/Launcher.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/DrawRecord.h"
#include "scene/Parameter.h"
#include "scene/title/TitleScene.h"
#include "support/Environment.h"
#include "support/GameProcess.h"
#include "support/HeadlessSession.h"
#include "support/PngFixtures.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

using testsupport::runGame;

namespace
{

// --- Frame pacing ---

std::deque<int> framesEndingAt(int first, int count, int stepNumerator, int stepDenominator)
{
    // The product is taken before the division, so rounding does not add up from frame to frame:
    // with a step of 1984/119 the 120th time is exactly first + 1984. Each time is cut down to a
    // whole millisecond, as a millisecond clock would give it.
    std::deque<int> times;
    for (int i = 0; i < count; ++i)
        times.push_back(first + i * stepNumerator / stepDenominator);
    return times;
}

TEST(FramePacing, AimsAtTheOldestEndPlusNSixtiethsInSinglePrecision)
{
    struct Case {
        int remembered;
        int expectedWait;
    };
    // n x 16.666666 in single precision, truncated: 3 frames are 50 ms, 60 are 999, 120 are 1999.
    for (auto [remembered, expectedWait] : {Case{1, 16}, Case{3, 50}, Case{60, 999}, Case{120, 1999}}) {
        // Every remembered end equals the current time, so nothing of the wait has passed yet and
        // the result is the full n sixtieths.
        std::deque<int> times(static_cast<std::size_t>(remembered), 5000);
        EXPECT_EQ(framePacing::waitMilliseconds(times, 5000), expectedWait) << remembered;
    }
}

TEST(FramePacing, NeverWaitsWhenNothingIsRememberedOrTheFrameIsLate)
{
    EXPECT_EQ(framePacing::waitMilliseconds({}, 1234), 0);
    // One end at 1000 puts the next at 1016.67. At 1015 there is 1.67 ms left, cut to 1; at 1016
    // the remaining 0.67 is cut to 0; at 1100 the difference is negative and must still give 0.
    std::deque<int> times{1000};
    EXPECT_EQ(framePacing::waitMilliseconds(times, 1015), 1);
    EXPECT_EQ(framePacing::waitMilliseconds(times, 1016), 0);
    EXPECT_EQ(framePacing::waitMilliseconds(times, 1100), 0);
}

TEST(FramePacing, RemembersAtMost120FrameEnds)
{
    std::deque<int> times;
    for (int end = 1; end <= 125; ++end)
        framePacing::rememberFrameEnd(times, end);
    // 125 ends were added to a list that holds 120, so the five oldest, 1 to 5, have dropped off
    // the front and the newest stands at the back.
    ASSERT_EQ(times.size(), 120u);
    EXPECT_EQ(times.front(), 6);
    EXPECT_EQ(times.back(), 125);
}

std::string shown(float fps)
{
    // Gives the rate the same form as the text drawn on screen, so tests can compare what a player
    // would read and not a raw float. The width of 4 pads with a zero: 9.5 becomes "09.5fps".
    char text[32];
    std::snprintf(text, sizeof text, "%04.1ffps", static_cast<double>(fps));
    return text;
}

TEST(FramePacing, MeasuresTheRateRoundedToOneDecimal)
{
    struct Case {
        int spanMs; // newest minus oldest over 120 frame ends
        const char* expected;
    };
    // 1984 ms is a steady 60 fps on a millisecond clock; 1985 ms is 59.95 fps, which shows as 59.9.
    for (auto [span, expected] : {Case{1984, "60.0fps"}, Case{1983, "60.0fps"}, Case{1985, "59.9fps"},
                                  Case{2000, "59.5fps"}, Case{119 * 100, "10.0fps"}}) {
        // 120 ends enclose 119 gaps, so the rate is 119 * 1000 / span: 2000 ms gives 59.5 and
        // 11900 ms gives 10.0. The start at 700 shows that only the difference between the ends
        // counts.
        std::deque<int> times = framesEndingAt(700, 120, span, 119);
        EXPECT_EQ(shown(framePacing::measuredFps(times, 0.0f)), expected) << span;
    }
}

TEST(FramePacing, KeepsThePreviousRateUntilMeasurable)
{
    // 119 ends are one short of a measurement, so the 42 passed in comes back unchanged.
    EXPECT_EQ(framePacing::measuredFps(framesEndingAt(0, 119, 1000, 60), 42.0f), 42.0f);
    // Here there are enough ends, but all at the same moment: the span is zero, no rate can be
    // computed from it and the previous one stands.
    EXPECT_EQ(framePacing::measuredFps(std::deque<int>(120, 777), 42.0f), 42.0f);
}

// --- Parameter ---

TEST(Parameter, StoresNamedValuesByteWise)
{
    Parameter parameter;
    // A name that was not set reads as -1, so callers can tell it from a stored 0.
    EXPECT_EQ(parameter.get("Stage"), -1);
    parameter.set("Stage", 1);
    parameter.set("Stage", 0);
    parameter.set("MusicNum", 7);
    EXPECT_EQ(parameter.get("Stage"), 0);
    EXPECT_EQ(parameter.get("MusicNum"), 7);
    // Names are compared with their case: "stage" is not "Stage" and reads as unset.
    EXPECT_EQ(parameter.get("stage"), -1);
}

// --- Launcher dialog ---

using Dialog = platform::LauncherDialog;

// A point inside a control, in dialog units.
std::pair<int, int> inside(const Dialog::Rect& rect)
{
    // The centre keeps the point clear of the edges, so the click tests do not depend on whether a
    // border belongs to its control.
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

TEST(LauncherDialog, StartsOnTheLargestSizeAndConfirmsWithEnter)
{
    Dialog dialog;
    EXPECT_EQ(dialog.selected(), 0);
    // No scale is given while the dialog is open, even though a size is already selected; Enter is
    // what turns the selection into a result.
    EXPECT_FALSE(dialog.scale());
    dialog.press(Dialog::Key::enter);
    EXPECT_EQ(dialog.state(), Dialog::State::confirmed);
    EXPECT_EQ(dialog.scale(), 1.0);
}

TEST(LauncherDialog, OpensAtTheSizeChosenLastTime)
{
    for (int last : {0, 1, 2})
        EXPECT_EQ(Dialog(last).selected(), last);
    // Just outside the valid range of 0 to 2 on either side: an unknown remembered size falls back
    // to the first one.
    for (int unknown : {-1, 3})
        EXPECT_EQ(Dialog(unknown).selected(), 0) << unknown;
    Dialog dialog(2);
    dialog.press(Dialog::Key::enter);
    EXPECT_EQ(dialog.scale(), 0.5);
}

TEST(LauncherDialog, ArrowsMoveRoundTheThreeSizes)
{
    struct Case {
        std::vector<Dialog::Key> keys;
        double scale;
    };
    using K = Dialog::Key;
    // The sizes stand in the order 1.0, 0.8, 0.5, and both ends wrap. Right, left, left goes 0, 1,
    // 0, 2 and so ends on 0.5; three times down comes back to 1.0. Right acts as down and left as
    // up.
    for (const auto& [keys, scale] :
         {Case{{K::down}, 0.8}, Case{{K::down, K::down}, 0.5}, Case{{K::down, K::down, K::down}, 1.0},
          Case{{K::up}, 0.5}, Case{{K::right, K::left, K::left}, 0.5}, Case{{K::right}, 0.8}}) {
        Dialog dialog;
        for (auto key : keys)
            dialog.press(key);
        dialog.press(K::enter);
        EXPECT_EQ(dialog.scale(), scale);
    }
}

TEST(LauncherDialog, EscapeAndTheCloseBoxCancel)
{
    Dialog escaped;
    // Moving first shows that a changed selection is not handed out as a result when the dialog is
    // cancelled.
    escaped.press(Dialog::Key::down);
    escaped.press(Dialog::Key::escape);
    EXPECT_EQ(escaped.state(), Dialog::State::cancelled);
    EXPECT_FALSE(escaped.scale());
    // Nothing undoes the cancel.
    escaped.press(Dialog::Key::enter);
    EXPECT_FALSE(escaped.scale());

    Dialog closed;
    closed.close();
    EXPECT_EQ(closed.state(), Dialog::State::cancelled);
    EXPECT_FALSE(closed.scale());
}

TEST(LauncherDialog, ClicksChooseASizeAndStart)
{
    Dialog dialog;
    auto [x, y] = inside(Dialog::kOptionRects[2]);
    // A click on a size only selects it and leaves the dialog open. The later click on the start
    // control confirms, and the scale is that of option 2.
    dialog.mouseDown(x, y);
    dialog.mouseUp(x, y);
    EXPECT_EQ(dialog.selected(), 2);
    EXPECT_EQ(dialog.state(), Dialog::State::open);
    auto [bx, by] = inside(Dialog::kStartRect);
    dialog.mouseDown(bx, by);
    dialog.mouseUp(bx, by);
    EXPECT_EQ(dialog.scale(), 0.5);
}

TEST(LauncherDialog, AClickActsOnlyWhenPressAndReleaseMeetOnOneControl)
{
    Dialog dialog;
    auto [x1, y1] = inside(Dialog::kOptionRects[1]);
    auto [x2, y2] = inside(Dialog::kOptionRects[2]);
    auto [bx, by] = inside(Dialog::kStartRect);
    // Pressed on one size and released on another: neither is chosen, and the selection stays at
    // 0.
    dialog.mouseDown(x1, y1);
    dialog.mouseUp(x2, y2);
    EXPECT_EQ(dialog.selected(), 0);
    // Sliding off the start control before letting go drops the click. The release also ends the
    // press, so the second release, back over the control, has nothing to complete.
    dialog.mouseDown(bx, by);
    dialog.mouseUp(1, 1);
    EXPECT_EQ(dialog.state(), Dialog::State::open);
    dialog.mouseUp(bx, by);
    EXPECT_EQ(dialog.state(), Dialog::State::open);
    // Press and release meet here too, but on empty ground. Two misses must not count as the same
    // control.
    dialog.mouseDown(1, 1);
    dialog.mouseUp(1, 1);
    EXPECT_EQ(dialog.state(), Dialog::State::open);
    EXPECT_EQ(dialog.selected(), 0);
}

TEST(LauncherDialog, ControlsLieInsideTheDialogWithoutOverlapping)
{
    std::vector<Dialog::Rect> controls{Dialog::kPromptRect, Dialog::kStartRect};
    controls.insert(controls.end(), std::begin(Dialog::kOptionRects), std::end(Dialog::kOptionRects));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& a = controls[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= Dialog::kWidth &&
                    a.y + a.height <= Dialog::kHeight);
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const auto& b = controls[j];
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Touching edges are allowed: a control from 10 to 30 and one starting at 30 do not
            // overlap. Starting j at i + 1 checks each pair once.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
}

// --- Command line ---

std::optional<CommandLine> parse(std::vector<const char*> arguments, std::string* error)
{
    // The arguments go in without a program name in front, so the first element is already an
    // option. The pointers are borrowed, which means the strings behind them must outlive the
    // call.
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), error);
}

// The game is started on Windows through one command line that its C runtime splits back into words.
TEST(GameProcess, AWindowsCommandLineSplitsBackIntoTheSameWords)
{
    struct Case {
        std::string word;
        std::string written;
    };
    // Only a word that is empty or holds white space or a quote is put in quotes; an empty one
    // would otherwise vanish from the line. Backslashes are plain characters except in front of a
    // quote, where they are doubled: the one ending "C:\Program Files\" would otherwise escape the
    // closing quote. In a\"b the backslash becomes two and the quote gets one of its own, three in
    // all.
    const std::vector<Case> cases{
        {"--seed", "--seed"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\songs\\a.mp3", "C:\\songs\\a.mp3"},
        {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"曲 名.mp3", "\"曲 名.mp3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(testsupport::windowsCommandLine({"ferionda.exe", c.word}), "ferionda.exe " + c.written);
    }
}

TEST(CommandLine, ReadsEveryOption)
{
    std::string scriptPath = testing::TempDir() + "ferionda_script.txt";
    std::ofstream(scriptPath, std::ios::binary) << "1-3 Z\n";
    std::string error;
    auto line =
        parse({"--headless", "--seed", "77", "--frames=300", "--input", scriptPath.c_str(), "--screenshot",
               "1,121", "--screenshot-dir", "/tmp/shots", "--size", "640x480", "--request-scene", "-5",
               "--draw-all", "--write-audio", "run.wav", "--record", "play.fdr"},
              &error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->run.headless);
    EXPECT_TRUE(line->run.drawAll);
    EXPECT_EQ(line->run.seed, 77u);
    EXPECT_EQ(line->run.frameLimit, 300);
    EXPECT_EQ(line->run.inputScript, "1-3 Z\n");
    EXPECT_EQ(line->run.screenshotFrames, (std::vector<int>{1, 121}));
    EXPECT_EQ(line->run.screenshotDir, "/tmp/shots");
    EXPECT_EQ(line->run.windowScale, 0.5);
    EXPECT_EQ(line->requestScene, -5);
    EXPECT_EQ(line->run.audioOutputPath, "run.wav");
    EXPECT_EQ(line->recordPath, "play.fdr");
    EXPECT_FALSE(line->help);
}

TEST(CommandLine, ChoosesTheWindowScale)
{
    struct Case {
        std::vector<const char*> arguments;
        double scale;
    };
    // 0.0 stands for no scale given, which keeps it apart from the three real ones. Sizes turn
    // into scales by their width: 1024 / 1280 is 0.8.
    for (const auto& [arguments, scale] :
         {Case{{}, 0.0}, Case{{"--scale", "1"}, 1.0}, Case{{"--scale=1.0"}, 1.0},
          Case{{"--scale", "0.8"}, 0.8}, Case{{"--scale", "0.5"}, 0.5}, Case{{"--size", "1024x768"}, 0.8},
          Case{{"--size=1280x960"}, 1.0}}) {
        std::string error;
        auto line = parse(arguments, &error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->run.windowScale, scale);
    }
}

// Only a play asks for the window size; a watched replay opens at the size the launcher chose last, and the
// command line's size wins over both.
TEST(WindowScale, OnlyAPlayOfTheGameAsksAndAWatchedReplayTakesTheSizeChosenLast)
{
    struct Case {
        std::vector<const char*> arguments;
        bool watching;
        int savedSize;
        std::optional<double> scale;
    };
    for (const auto& [arguments, watching, savedSize, scale] :
         {Case{{}, false, 1, std::nullopt}, Case{{}, false, -1, std::nullopt}, Case{{}, true, 1, 0.8},
          Case{{}, true, 2, 0.5}, Case{{}, true, -1, 1.0}, Case{{"--size", "640x480"}, true, 1, 0.5},
          Case{{"--scale", "0.8"}, false, 2, 0.8}, Case{{"--headless"}, false, 2, 1.0},
          Case{{"--headless"}, true, 2, 1.0}}) {
        std::string error;
        auto line = parse(arguments, &error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(windowScaleWithoutAsking(line->run, watching, savedSize), scale)
            << (arguments.empty() ? "" : arguments[0]) << " watching " << watching << " saved " << savedSize;
    }
}

TEST(CommandLine, RejectsBadOptionsWithAReason)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* reason;
    };
    // Each reason is matched as a part of the message, so the wording around it may change. The
    // cases cover values with trailing characters (0.8.0), numbers too large for the seed, an
    // empty item in a list (3,,4), a value given to a flag, and folders or missing paths where a
    // file is needed.
    for (const auto& [arguments, reason] :
         {Case{{"--scale", "0.7"}, "--scale must be 1, 0.8 or 0.5"},
          Case{{"--scale", "0.8.0"}, "--scale must"}, Case{{"--size", "800x600"}, "--size must be"},
          Case{{"--seed", "-1"}, "--seed must"}, Case{{"--seed", "99999999999"}, "--seed must"},
          Case{{"--frames", "ten"}, "--frames must"}, Case{{"--screenshot", "0"}, "--screenshot must"},
          Case{{"--screenshot", "3,,4"}, "--screenshot must"},
          Case{{"--input", "/nonexistent/script"}, "cannot read the input script"},
          Case{{"--input", "/tmp"}, "cannot read the input script \"/tmp\": it is a folder"},
          Case{{"--record", "/tmp"}, "--record needs a file, and \"/tmp\" is a folder"},
          Case{{"--record", "/tmp/"}, "--record needs a file, and \"/tmp/\" is a folder"},
          Case{{"--record", "/nonexistent/folder/play.fdr"},
               "the folder \"/nonexistent/folder\" does not exist"},
          Case{{"--frames"}, "--frames needs a value"}, Case{{"--headless=yes"}, "takes no value"},
          Case{{"--write-audio", "run.wav"}, "--write-audio needs --headless"},
          Case{{"--headless", "--write-audio="}, "--write-audio needs a file"},
          Case{{"--fullscreen"}, "unknown option \"--fullscreen\""}}) {
        std::string error;
        EXPECT_FALSE(parse(arguments, &error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

// Each option of the table is parsed, checked for its value and listed in --help by the same row: one that
// takes a value refuses to end the line without it, a long one that takes none refuses "=value", and --help
// shows the value's name beside the option.
TEST(CommandLine, EveryOptionOfTheTableKeepsItsValueRule)
{
    const std::string usage = usageText();
    std::set<std::string_view> names;
    for (const CommandLineOption& option : commandLineOptions()) {
        const std::string name(option.name);
        // insert() reports false in second when the name was already there, which catches a row
        // entered twice.
        EXPECT_TRUE(names.insert(option.name).second) << name << " twice in the table";
        std::string error;
        if (option.takesValue()) {
            // The option stands last, so there is no following word that could be taken for its
            // value. The message is compared whole, which shows that this option and not
            // --headless was refused.
            EXPECT_FALSE(parse({"--headless", name.c_str()}, &error));
            EXPECT_EQ(error, "option " + name + " needs a value");
        } else if (name.starts_with("--")) {
            const std::string given = name + "=1";
            EXPECT_FALSE(parse({given.c_str()}, &error));
            EXPECT_EQ(error, "option " + name + " takes no value");
        }
        // A help row starts on a new line with two spaces, then the name and, where it takes one,
        // the name of its value.
        const std::string head =
            "\n  " + name + (option.takesValue() ? " " + std::string(option.argument) : "");
        // Tests both directions at once: a row with help text must be listed, and one without must
        // be absent, which is how an option is kept out of --help while still being accepted.
        EXPECT_EQ(usage.find(head) != std::string::npos, !option.help.empty()) << name;
    }
}

TEST(CommandLine, RejectsAMalformedInputScript)
{
    std::string scriptPath = testing::TempDir() + "ferionda_bad_script.txt";
    std::ofstream(scriptPath) << "1 Z\n2 JUMP\n";
    std::string error;
    EXPECT_FALSE(parse({"--input", scriptPath.c_str()}, &error));
    // Script lines are counted from 1, and the good first line does not hide the bad second.
    EXPECT_NE(error.find("line 2: unknown key \"JUMP\""), std::string::npos) << error;
}

// --- Scene stack ---

class SceneStack : public testing::Test
{
  protected:
    // The fixture builds the session before a test's body and takes it down after it, so a Looper
    // made in the body lives entirely within the session.
    testsupport::HeadlessSession session;
};

TEST_F(SceneStack, StartsWithTheTitleAndPushesAndPops)
{
    Looper looper;
    ASSERT_EQ(looper.sceneCount(), 1u);
    AbstractScene* title = looper.topScene();
    EXPECT_NE(dynamic_cast<TitleScene*>(title), nullptr);

    // The third argument is the number of scenes to pop and the fourth clears the stack. With 0
    // and false the new title is put on top and the first one stays below, so its pointer can
    // still be compared after the pop.
    looper.onSceneChanged(SceneId::title, Parameter{}, 0, false);
    EXPECT_EQ(looper.sceneCount(), 2u);
    EXPECT_NE(looper.topScene(), title);
    // (none, 1, false) pops the top and pushes nothing: the scene below runs again.
    looper.onSceneChanged(SceneId::none, Parameter{}, 1, false);
    EXPECT_EQ(looper.sceneCount(), 1u);
    EXPECT_EQ(looper.topScene(), title);
}

TEST_F(SceneStack, PopsNoMoreThanTheStackHolds)
{
    Looper looper;
    looper.onSceneChanged(SceneId::title, Parameter{}, 0, false);
    // Five pops are asked of a stack of two: it stops at empty, and topScene() then gives null.
    looper.onSceneChanged(SceneId::none, Parameter{}, 5, false);
    EXPECT_EQ(looper.sceneCount(), 0u);
    EXPECT_EQ(looper.topScene(), nullptr);
    // An empty stack runs frames without a scene until one is pushed.
    session.beginFrame();
    EXPECT_TRUE(looper.loop());
    // A negative count pops nothing, and the scene none pushes nothing, so the empty stack stays
    // as it is.
    looper.onSceneChanged(SceneId::none, Parameter{}, -3, false);
    EXPECT_EQ(looper.sceneCount(), 0u);
}

TEST_F(SceneStack, ClearingThenPoppingLeavesOnlyTheNewScene)
{
    Looper looper;
    looper.onSceneChanged(SceneId::title, Parameter{}, 0, false);
    looper.onSceneChanged(SceneId::title, Parameter{}, 0, false);
    AbstractScene* top = looper.topScene();
    // Three scenes are on the stack. Two pops and a push alone would leave 3 - 2 + 1 = 2; a count
    // of 1 shows that the clear took the rest as well, and that popping an emptied stack does no
    // harm to the push.
    looper.onSceneChanged(SceneId::title, Parameter{}, 2, true);
    EXPECT_EQ(looper.sceneCount(), 1u);
    EXPECT_NE(looper.topScene(), top);
}

TEST_F(SceneStack, ShowsNoRateBeforeTheMeasurementAtFrame120)
{
    Looper looper;
    // A measurement needs 120 frame ends, so after 119 frames the shown rate is still its starting
    // 0.
    for (int frame = 1; frame <= 119; ++frame) {
        session.beginFrame();
        looper.loop();
    }
    EXPECT_EQ(looper.shownFps(), 0.0f);
    session.beginFrame();
    looper.loop();
    EXPECT_EQ(shown(looper.shownFps()), "60.0fps");
}

TEST_F(SceneStack, DrawsTheFirstRateInWhiteAtTheTopLeftInFrame121)
{
    Looper looper;
    platform::StartDrawRecording();
    std::vector<platform::DrawCall> calls;
    for (int frame = 1; frame <= 121; ++frame) {
        // The record is emptied before each frame, so calls holds the drawing of one frame only
        // and, after the loop, that of frame 121.
        platform::ClearRecordedDrawCalls();
        session.beginFrame();
        looper.loop();
        calls = platform::RecordedDrawCalls();
        // The rate is measured in frame 120 but is not drawn in it; the text first appears one
        // frame later.
        if (frame == 120) {
            for (const platform::DrawCall& call : calls)
                EXPECT_EQ(call.text.find("fps"), std::string::npos) << call.text;
        }
    }
    platform::StopDrawRecording();
    ASSERT_FALSE(calls.empty());
    // Drawn last, over the title, at size 16 in the edged type the title left in force.
    const platform::DrawCall& rate = calls.back();
    EXPECT_EQ(rate.operation, "DrawFormatString");
    EXPECT_EQ(rate.text, "60.0fps");
    EXPECT_EQ(rate.args, (std::vector<double>{0, 0}));
    EXPECT_EQ(rate.handle, -1);
    EXPECT_EQ(rate.colour, platform::GetColor(255, 255, 255));
    EXPECT_EQ(rate.fontSize, 16);
    EXPECT_EQ(rate.fontType, platform::DX_FONTTYPE_EDGE);
}

// Headless, no frame is looked at here: the title is neither drawn nor its frame cleared, yet it runs and the
// rate is measured. A scene that draws no text then shows the rate in the edged type the title would have
// left in force, as if the title had been drawn.
TEST_F(SceneStack, AFrameNobodyLooksAtIsNotDrawnButRunsAndKeepsTheDrawSettings)
{
    ASSERT_FALSE(platform::FrameWillBeShown());
    Looper looper;
    for (int frame = 1; frame <= 121; ++frame) {
        session.beginFrame();
        looper.loop();
    }
    const std::vector<unsigned int> pixels = platform::ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // The mask leaves out the alpha byte, so a black pixel counts as undrawn whatever its alpha.
    EXPECT_EQ(std::count_if(pixels.begin(), pixels.end(), [](unsigned int p) { return (p & 0xFFFFFF) != 0; }),
              0)
        << "nothing was drawn";
    EXPECT_EQ(shown(looper.shownFps()), "60.0fps");

    // Pushed with no pops, so the title stays underneath and only the scene on top changes before
    // the recorded frame.
    looper.onSceneChanged(SceneId::musicSelect, Parameter{}, 0, false);
    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    session.beginFrame();
    EXPECT_TRUE(platform::FrameWillBeShown()) << "the recorder looks at every frame";
    looper.loop();
    platform::StopDrawRecording();
    const std::vector<platform::DrawCall> calls = platform::RecordedDrawCalls();
    // More than one call is needed for the checks below to mean anything: with a single one,
    // front() and back() would be the same.
    ASSERT_GT(calls.size(), 1u);
    EXPECT_EQ(calls.front().operation, "DrawGraph") << "the wheel's movie";
    EXPECT_EQ(calls.back().text, "60.0fps");
    EXPECT_EQ(calls.back().fontSize, 16);
    EXPECT_EQ(calls.back().fontType, platform::DX_FONTTYPE_EDGE);
}

// --- The real program ---

TEST(Program, RunsHeadlessToTheFrameLimitAndEndsNormally)
{
    // The scene -1 is accepted and the run goes on to its limit, while 4 and -2 end it with code
    // 99 in the tests further down.
    auto run = runGame({"--headless", "--frames", "30", "--request-scene", "-1"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Pixels of the top-left corner, where the frame rate is drawn, that differ between two frames and are
// bright in the second.
int newBrightPixelsInTheCorner(const testsupport::PngPixels& before, const testsupport::PngPixels& after)
{
    // Both pictures are indexed with the width of the second, so they must have the same size and
    // be at least 80 by 20; the callers check the widths first. A pixel is bright when red, green
    // and blue are all above 200, so a strong yellow with no blue does not count.
    int count = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 80; ++x) {
            auto index = static_cast<std::size_t>(y * after.width + x);
            std::uint32_t pixel = after.pixels[index];
            bool bright = ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) > 200;
            if (bright && pixel != before.pixels[index])
                ++count;
        }
    }
    return count;
}

// A folder to run the game in, with a song in its play list so that the "no music" notice stays out of
// the corner; dat/ is found beside the executable.
struct RunFolder : testsupport::TempFolder {
    // The base has already made the temporary folder when this body runs, so path() can be used
    // here.
    RunFolder()
    {
        std::filesystem::create_directory(path("PlayList"));
        std::ofstream(path("PlayList/song.mp3")) << "not really a song";
    }
};

TEST(Program, ShowsTheFirstFrameRateInFrame121)
{
    RunFolder folder;
    // The limit of 122 lets frame 121 finish within the run. The folder is given twice: as the
    // place for the screenshots and as the one the game runs in, where it finds the play list.
    auto run = runGame(
        {"--headless", "--frames", "122", "--screenshot", "119,120,121", "--screenshot-dir", folder.path("")},
        folder.path(""));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto frame119 = testsupport::readPng(folder.path("frame_000119.png"));
    auto frame120 = testsupport::readPng(folder.path("frame_000120.png"));
    auto frame121 = testsupport::readPng(folder.path("frame_000121.png"));
    ASSERT_EQ(frame121.width, 1280);
    ASSERT_EQ(frame120.width, 1280);
    ASSERT_EQ(frame119.width, 1280);
    // Nothing bright may appear between 119 and 120, then more than 30 pixels in 121. This places
    // the first drawing of the rate exactly, without depending on the shape of the digits.
    EXPECT_EQ(newBrightPixelsInTheCorner(frame119, frame120), 0);
    EXPECT_GT(newBrightPixelsInTheCorner(frame120, frame121), 30);
}

// The player's settings are read by a headless run (here: the frame rate hidden, a bad volume told) and the
// file is left exactly as it was, with nothing written beside it.
TEST(Program, AHeadlessRunReadsTheSettingsAndWritesNone)
{
    RunFolder folder;
    const std::string config = folder.path("config");
    std::filesystem::create_directories(config + "/ferionda");
    const std::string settings = config + "/ferionda/settings.ini";
    const std::string text = "; kept\n[display]\nshow_frame_rate = false\n[audio]\nmusic_volume = loud\n";
    std::ofstream(settings, std::ios::binary) << text;
    const auto written = std::filesystem::last_write_time(settings);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    testsupport::setEnvironment("XDG_CONFIG_HOME", config.c_str());
    auto run = runGame(
        {"--headless", "--frames", "122", "--screenshot", "120,121", "--screenshot-dir", folder.path("")},
        folder.path(""));
    testsupport::setEnvironment("XDG_CONFIG_HOME", saved.c_str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("audio.music_volume = \"loud\""), std::string::npos) << run.output;
    const auto frame120 = testsupport::readPng(folder.path("frame_000120.png"));
    const auto frame121 = testsupport::readPng(folder.path("frame_000121.png"));
    ASSERT_EQ(frame121.width, 1280);
    EXPECT_EQ(newBrightPixelsInTheCorner(frame120, frame121), 0) << "the frame rate is hidden";
    std::ifstream file(settings, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), text);
    EXPECT_EQ(std::filesystem::last_write_time(settings), written);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(config + "/ferionda"))
        ++files;
    EXPECT_EQ(files, 1);
}

// Title, music select, loading, intro and play: each screenshot is the same picture whether every frame was
// drawn or only the screenshots. No title frame is among them, so the rate in frame 130 is drawn in the
// type the title frames nobody looked at left in force.
TEST(Program, AScreenshotIsTheSameWhetherEveryFrameIsDrawnOrOnlyTheScreenshots)
{
    testsupport::TempFolder folder;
    const std::string script = folder.path("script.txt");
    // A line names a frame or a range of frames and the keys held in it. Z held from 22 to 1000
    // reaches past the end of the run at 232, so it is not released before the last screenshot.
    std::ofstream(script) << "5 Z\n20 Z\n22-1000 Z\n216-222 LEFT\n223-230 UP LSHIFT\n";
    // The same frames as in the list below, once as numbers for reading the pictures and once as
    // the option's text; the two must be changed together.
    const std::vector<int> frames{12, 25, 130, 231};
    const std::string list = "12,25,130,231";
    auto onlyShots = runGame({"--headless", "--frames", "232", "--input", script, "--screenshot", list,
                              "--screenshot-dir", folder.path("shots")});
    ASSERT_EQ(onlyShots.exitCode, 0) << onlyShots.output;
    auto everyFrame = runGame({"--headless", "--frames", "232", "--input", script, "--screenshot", list,
                               "--screenshot-dir", folder.path("all"), "--draw-all"});
    ASSERT_EQ(everyFrame.exitCode, 0) << everyFrame.output;
    for (int frame : frames) {
        char name[32];
        // The program pads frame numbers to six digits: 12 is read from frame_000012.png.
        std::snprintf(name, sizeof name, "/frame_%06d.png", frame);
        const auto shot = testsupport::readPng(folder.path("shots") + name);
        const auto drawn = testsupport::readPng(folder.path("all") + name);
        ASSERT_EQ(shot.width, 1280) << frame;
        ASSERT_EQ(drawn.width, 1280) << frame;
        // Compared as a single truth value, so a failure names the frame instead of printing
        // pixels.
        EXPECT_TRUE(shot.pixels == drawn.pixels) << "frame " << frame;
    }
}

// Esc on the title asks whether to quit; No stays, Yes ends the program with code 0 long before its frame
// limit (none here: without the quit it would run until stopped).
TEST(Program, QuitsWithCode0WhenYesIsChosenOnTheTitle)
{
    testsupport::TempFolder folder;
    const std::string script = folder.path("script.txt");
    // Esc in frame 5 opens the question and Z in 7 accepts No, where the cursor starts. After the
    // second Esc, Up moves to Yes and Z in 14 confirms it. The gaps between the frames release
    // each key, so every line is a fresh press.
    std::ofstream(script) << "5 ESC\n7 Z\n10 ESC\n12 UP\n14 Z\n";
    // A frame count of 0 sets no limit, so the 30 passed last is what stops the run if the quit
    // does not work.
    auto run = runGame({"--headless", "--frames", "0", "--input", script}, {}, 30);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(Program, EndsWithCode99OnAnImpossibleSceneAfterShowingTheError)
{
    for (const char* scene : {"4", "-2"}) {
        // A new folder for each scene, so the picture left by the first run cannot stand in for
        // one the second failed to write.
        RunFolder folder;
        auto run = runGame({"--headless", "--frames", "30", "--request-scene", scene, "--screenshot", "1",
                            "--screenshot-dir", folder.path("")},
                           folder.path(""));
        EXPECT_EQ(run.exitCode, 99) << run.output;
        // The message frame was presented: the error text lights the top-left corner of a black screen.
        auto shown = testsupport::readPng(folder.path("frame_000001.png"));
        ASSERT_EQ(shown.width, 1280) << scene;
        // An opaque black picture of the same size as the reference: every bright pixel in the
        // corner then counts as new.
        testsupport::PngPixels black{shown.width, shown.height,
                                     std::vector<std::uint32_t>(shown.pixels.size(), 0xFF000000)};
        EXPECT_GT(newBrightPixelsInTheCorner(black, shown), 30) << scene;
    }
}

TEST(Program, MakesTheScreenshotFolderAndFailsWhenAScreenshotCannotBeWritten)
{
    RunFolder folder;
    // Neither shots nor nested exists beforehand, so the whole path has to be made and not just
    // its last folder.
    auto made = runGame(
        {"--headless", "--frames", "3", "--screenshot", "2", "--screenshot-dir", folder.path("shots/nested")},
        folder.path(""));
    EXPECT_EQ(made.exitCode, 0) << made.output;
    EXPECT_EQ(testsupport::readPng(folder.path("shots/nested/frame_000002.png")).width, 1280);

    // A file stands where the folder should be: nothing can be written there.
    std::ofstream(folder.path("blocked")) << "a file";
    auto blocked = runGame({"--headless", "--frames", "3", "--screenshot", "2", "--screenshot-dir",
                            folder.path("blocked/shots")},
                           folder.path(""));
    EXPECT_EQ(blocked.exitCode, 1) << blocked.output;
    EXPECT_NE(blocked.output.find("screenshot"), std::string::npos) << blocked.output;
}

TEST(Program, WritesTheSoundOfTheRunToAWavFileAndFailsWhenItCannot)
{
    RunFolder folder;
    auto written =
        runGame({"--headless", "--frames", "30", "--write-audio", folder.path("run.wav")}, folder.path(""));
    EXPECT_EQ(written.exitCode, 0) << written.output;
    // A 44-byte header, then 800 stereo 16-bit frames for every frame of the run.
    const auto bytes = std::filesystem::file_size(folder.path("run.wav"));
    // 800 frames of two 16-bit samples are 3200 bytes, so 30 frames need at least 96044 with the
    // header. The lower bound allows a longer run, while the remainder below still demands whole
    // frames.
    EXPECT_GE(bytes, 44u + 30u * 3200u);
    EXPECT_EQ((bytes - 44u) % 3200u, 0u);

    std::ofstream(folder.path("blocked")) << "a file";
    auto blocked = runGame({"--headless", "--frames", "3", "--write-audio", folder.path("blocked/run.wav")},
                           folder.path(""));
    EXPECT_EQ(blocked.exitCode, 1) << blocked.output;
    // Only the end of the path is looked for, since the temporary folder in front of it differs
    // from run to run.
    EXPECT_NE(blocked.output.find("blocked/run.wav"), std::string::npos) << blocked.output;
}

TEST(Program, ReportsAnImpossibleSceneWithItsMessageLocationAndLine)
{
    auto run = runGame({"--headless", "--frames", "30", "--request-scene", "4"});
    EXPECT_EQ(run.exitCode, 99) << run.output;
    // The three lines are matched as one block, including the function name and the number, so a
    // change to any of them in the program has to be made here too.
    EXPECT_NE(run.output.find(
                  "異常が発生しました。\nあるはずのないシーンが呼ばれました\nLooper::onSceneChanged(82)\n"),
              std::string::npos)
        << run.output;
}

// A launcher that cannot be shown is a start that failed, not a player who cancelled: the run says why and
// ends with the code of a failed start. Under Wine without an X display no window opens at all; a real
// Windows desktop always shows the launcher, which would wait for a choice.
TEST(Program, ALauncherThatCannotOpenEndsTheRunAsAFailedStart)
{
#ifdef _WIN32
    if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "a Windows desktop shows the launcher, which would wait for a choice";
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    testsupport::setEnvironment("DISPLAY", std::nullopt);
    const auto run = runGame({"--frames", "30"}, {}, 20);
    if (!saved.empty())
        testsupport::setEnvironment("DISPLAY", saved.c_str());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("ferionda: cannot open the launcher dialog: "), std::string::npos)
        << run.output;
#else
    GTEST_SKIP() << "without a display the run ends before the launcher; with one, the launcher opens";
#endif
}

// Without a display SDL still opens windows, where nobody sees them: the launcher would wait for ever for a
// choice. The run ends at once instead, saying why and what runs without one. The time limit only stops a
// hanging run from hanging the suite.
TEST(Program, WithoutADisplayOrHeadlessEndsAtOnceSayingSo)
{
#ifdef _WIN32
    GTEST_SKIP() << "a Windows session always has its desktop: no display variable says there is none";
#endif
    struct Unset {
        explicit Unset(const char* name) : name(name)
        {
            if (const char* value = std::getenv(name))
                saved = value;
            testsupport::setEnvironment(name, std::nullopt);
        }
        ~Unset()
        {
            if (!saved.empty())
                testsupport::setEnvironment(name, saved.c_str());
        }
        const char* name;
        std::string saved;
    };
    const Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    struct Case {
        // DISPLAY for the run; null leaves it unset.
        const char* display;
        std::vector<std::string> arguments;
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, {"--frames", "30"}, "DISPLAY and WAYLAND_DISPLAY are unset"},
        {nullptr, {"--scale", "1", "--frames", "30"}, "DISPLAY and WAYLAND_DISPLAY are unset"},
        // A display that nobody serves: SDL falls back on a driver that shows nothing.
        {":97", {"--frames", "30"}, "no display answers; SDL could only draw to its offscreen video driver"},
    };
    for (const Case& c : cases) {
        if (c.display)
            testsupport::setEnvironment("DISPLAY", c.display);
        const auto run = runGame(c.arguments, {}, 20);
        testsupport::setEnvironment("DISPLAY", std::nullopt);
        EXPECT_EQ(run.exitCode, 1) << c.arguments[0] << ": " << run.output;
        EXPECT_NE(run.output.find(std::string("ferionda: no display found (") + c.reason +
                                  "); --headless runs without one\n"),
                  std::string::npos)
            << run.output;
    }
}

TEST(Program, RefusesBadOptionsWithCode2AndExplainsHelp)
{
    // The first pair spells out its type because the element type of a braced list cannot be
    // deduced from braces alone; the other rows then convert to it.
    for (const auto& [arguments, reason] :
         {std::pair<std::vector<std::string>, const char*>{{"--size", "800x600"}, "--size must be"},
          {{"--headless", "--input", "/tmp"}, "it is a folder"},
          {{"--headless", "--record", "/tmp"}, "is a folder"}}) {
        auto bad = runGame(arguments);
        EXPECT_EQ(bad.exitCode, 2) << reason;
        EXPECT_NE(bad.output.find(reason), std::string::npos) << bad.output;
        // Two line ends mean exactly two lines of output, so the full help text must not be
        // printed after a bad option.
        EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 2)
            << "the reason and the hint: " << bad.output;
    }
    auto help = runGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--scale", "--size", "--headless", "--seed", "--frames", "--input",
                               "--screenshot", "--screenshot-dir", "--write-audio"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    // The option works, as the tests above use it, but is deliberately absent from the help.
    EXPECT_EQ(help.output.find("--request-scene"), std::string::npos);
}

} // namespace
