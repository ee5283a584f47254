#include "music/NewMusic.h"
#include "platform/input/Input.h"
#include "platform/system/Utf8Path.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "resource/Pad.h"
#include "scene/IOnSceneChangedListener.h"
#include "scene/options/BindingView.h"
#include "scene/options/CalibrationView.h"
#include "scene/options/FolderView.h"
#include "scene/options/OptionRows.h"
#include "scene/options/OptionsScene.h"
#include "settings/PlayerSettings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Installed during static initialisation, before the tests run. The pointer is kept because each
// simulated frame has to be begun on the running program.
auto* const program = testsupport::ProgramSession::install();

// Stands in for the scene switcher: it only notes what was asked, so the scene stays alive after
// asking to leave. runTo() stops as soon as there is a request.
class RecordingListener : public IOnSceneChangedListener
{
  public:
    struct Request {
        SceneId scene;
        int popCount;
        bool stackClear;
    };
    void onSceneChanged(SceneId scene, const Parameter&, int popCount, bool stackClear) override
    {
        requests.push_back({scene, popCount, stackClear});
    }
    std::vector<Request> requests;
};

// Each test starts from the defaults in force, with the settings file in a folder of its own.
class OptionsSceneTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Copied into a string at once, because the pointer from getenv may no longer hold after
        // the environment is changed below.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            savedConfigHome = old;
        testsupport::setEnvironment("XDG_CONFIG_HOME", platform::Utf8FromPath(config.path()));
        Settings::makeCurrent(Settings{});
        PlayerSettings::apply();
    }
    void TearDown() override
    {
        // The optional keeps "was not set" apart from "was set", so a variable that did not exist
        // is not left behind with a value.
        if (savedConfigHome)
            testsupport::setEnvironment("XDG_CONFIG_HOME", savedConfigHome->c_str());
        else
            testsupport::setEnvironment("XDG_CONFIG_HOME", std::nullopt);
        // Reset here as well as in SetUp, so that tests without this fixture do not inherit the
        // last test's settings.
        Settings::makeCurrent(Settings{});
        PlayerSettings::apply();
    }

    // Starts an options scene with this input script.
    void start(const std::string& script)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, and the scene
        // would then still be the earlier one, or null.
        ASSERT_TRUE(platform::RestartInputScript(script));
        // A request left from an earlier run would end the loop in runTo() before its first frame.
        listener.requests.clear();
        scene = std::make_unique<OptionsScene>(&listener);
        frame = 0;
    }
    // Runs the scene's frames up to the script's frame last, or until it asks for a scene; each frame is
    // drawn, and the calls of the last kept.
    void runTo(int last)
    {
        platform::StartDrawRecording();
        // The argument is a frame number counted from start(), not a number of frames to run. If
        // that frame is already reached nothing runs, and lastDrawn keeps its contents. The frame
        // that makes a request is still drawn before the loop ends.
        while (frame < last && listener.requests.empty()) {
            ++frame;
            program->running().beginFrame();
            // Input is sampled before the update, so a press scripted for a frame acts in that
            // same frame.
            testsupport::sampleInput();
            scene->update();
            // Cleared after update() and before draw(), so only this frame's drawing is kept.
            platform::ClearRecordedDrawCalls();
            scene->draw();
            lastDrawn = platform::RecordedDrawCalls();
        }
        platform::StopDrawRecording();
    }

    // Matches the whole text of one draw call, not a part of it, and only in the last frame run.
    bool drewText(const std::string& text) const
    {
        return std::any_of(lastDrawn.begin(), lastDrawn.end(),
                           [&](const platform::DrawCall& call) { return call.text == text; });
    }
    // Asked for afresh each time, so it follows the config folder that SetUp puts in the
    // environment.
    std::filesystem::path settingsFile() const { return SettingsFile::defaultPath(); }

    fixtures::TempFolder config;
    std::optional<std::string> savedConfigHome;
    // Declared before the scene, which holds a pointer to it, so it is destroyed after the scene.
    RecordingListener listener;
    std::unique_ptr<OptionsScene> scene;
    int frame = 0;
    std::vector<platform::DrawCall> lastDrawn;
};

// The rows in the order the list shows them.
enum Row {
    // The values serve both as indexes into optionRows() and as the number of Down presses from
    // the top: musicVolume is 2, two presses away. A row added to the list has to be added here at
    // the same place.
    windowSize,
    fullscreen,
    musicVolume,
    effectsVolume,
    audioOffset,
    loudness,
    keys,
    pad,
    reducedFlashing,
    frameRate,
    // Must stay last: the folder tests reach it with one Up from the first row, which wraps round
    // to the bottom.
    folders
};

// Adds script lines that press Down (or Up, for a negative count) count times from frame first, two
// frames apart, so every press is fresh; answers the frame after the last press.
int moves(std::string& script, int count, int first)
{
    // With count 2 and first 3 this adds "3 DOWN" and "5 DOWN" and returns 7, where the next press
    // can go. A count of 0 adds nothing and returns first.
    const char* key = count < 0 ? "UP" : "DOWN";
    for (int i = 0; i < std::abs(count); ++i)
        script += std::to_string(first + 2 * i) + " " + key + "\n";
    return first + 2 * std::abs(count);
}

TEST_F(OptionsSceneTest, ChangesAreInForceAtOnceAndEscSavesThemAndGoesBackToTheTitle)
{
    std::string script;
    // The cursor starts on row 0, so two presses at frames 3 and 5 reach the music volume and the
    // next free frame is 7.
    int at = moves(script, musicVolume, 3);
    script += std::to_string(at) + " LEFT\n" + std::to_string(at + 2) + " LEFT\n";
    at = moves(script, reducedFlashing - musicVolume, at + 4);
    script += std::to_string(at) + " Z\n";
    // The audio offset lies above the reduced flashing row, so the difference is -4 and moves()
    // presses Up four times.
    at = moves(script, audioOffset - reducedFlashing, at + 2);
    script += std::to_string(at) + " RIGHT\n";
    const int escAt = at + 4;
    start(script + std::to_string(escAt) + " ESC\n");
    // Stops one frame short of Esc, to see the changes in force while nothing is saved yet.
    runTo(escAt - 1);
    ASSERT_TRUE(listener.requests.empty());
    Settings expected;
    // Two steps of 5 down from the default of 100.
    expected.musicVolume = 90;
    expected.reducedFlashing = true;
    expected.audioOffsetMs = 5;
    EXPECT_EQ(Settings::current(), expected);
    EXPECT_EQ(scene->cursor(), audioOffset);
    EXPECT_TRUE(drewText("◀ +5 ms ▶"));
    EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "written when the screen is left, not per press";

    runTo(escAt + 5);
    ASSERT_EQ(listener.requests.size(), 1u);
    // No scene is named; taking one off the stack is the whole request.
    EXPECT_EQ(listener.requests[0].scene, SceneId::none);
    EXPECT_EQ(listener.requests[0].popCount, 1) << "the title beneath comes back";
    EXPECT_FALSE(listener.requests[0].stackClear);
    // Read back through a new store, so the values come from the file and not from memory.
    EXPECT_EQ(SettingsStore(settingsFile()).load(), expected);
    EXPECT_EQ(Settings::current(), expected);
}

TEST_F(OptionsSceneTest, LeavingUnchangedWritesNothingAndAFailedSaveIsToldOnceKeepingTheSettings)
{
    start("3 ESC");
    runTo(5);
    ASSERT_EQ(listener.requests.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));

    // A file where the settings folder should be: nothing can be saved there, even by root.
    fixtures::writeBytes(config / "ferionda", "not a folder");
    std::string changeAndLeave;
    int at = moves(changeAndLeave, musicVolume, 3);
    changeAndLeave += std::to_string(at) + " LEFT\n";
    start(changeAndLeave + std::to_string(at + 2) + " ESC\n" + std::to_string(at + 6) + " ESC\n");
    // With at being 7, Left comes at frame 7 and Esc at 9 and 13. Frame 12 lies after the failed
    // save and before the second Esc.
    runTo(at + 5);
    EXPECT_TRUE(listener.requests.empty()) << "stays to say so";
    EXPECT_EQ(scene->notice(), OptionsScene::kNotSaved);
    EXPECT_TRUE(drewText(std::string(OptionsScene::kNotSaved)));
    EXPECT_EQ(Settings::current().musicVolume, 95) << "in force all the same";
    // The next Esc leaves: the player has been told.
    runTo(at + 8);
    EXPECT_EQ(listener.requests.size(), 1u);
}

TEST_F(OptionsSceneTest, AReadOnlySettingsFileIsLeftAsItIsAndTheScreenSaysSo)
{
    std::filesystem::create_directories(settingsFile().parent_path());
    // Holds a comment and the old volume, so any rewrite with the new value of 95 would change
    // these bytes.
    fixtures::writeBytes(settingsFile(), "; mine\n[audio]\nmusic_volume = 100\n");
    using std::filesystem::perms;
    // By default permissions() replaces the whole mode, so no write bit is left. The folder itself
    // can still be written, so on POSIX a save that renamed a new file over this one would
    // succeed; the checks at the end would catch that.
    std::filesystem::permissions(settingsFile(), perms::owner_read | perms::group_read | perms::others_read);
    std::string changeAndLeave;
    int at = moves(changeAndLeave, musicVolume, 3);
    changeAndLeave += std::to_string(at) + " LEFT\n";
    start(changeAndLeave + std::to_string(at + 2) + " ESC\n" + std::to_string(at + 6) + " ESC\n");
    // Captures what is printed during the run so that it stays out of the test output. Each
    // capture must be ended by GetCapturedStderr() before another can begin.
    testing::internal::CaptureStderr();
    runTo(at + 5);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(listener.requests.empty()) << "stays to say so";
    EXPECT_EQ(scene->notice(), OptionsScene::kReadOnly);
    EXPECT_TRUE(drewText(std::string(OptionsScene::kReadOnly)));
    EXPECT_EQ(Settings::current().musicVolume, 95) << "in force all the same";
    // Past the second Esc at at + 6, which leaves the screen without another attempt to hold the
    // player there.
    runTo(at + 8);
    EXPECT_EQ(listener.requests.size(), 1u);
    std::ifstream file(settingsFile());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "; mine\n[audio]\nmusic_volume = 100\n");
    EXPECT_EQ(std::filesystem::status(settingsFile()).permissions() & perms::owner_write, perms::none);
}

const OptionRow& rowAt(Row row)
{
    // Relies on the enum following the order of optionRows(); there is no lookup by name.
    return optionRows()[static_cast<std::size_t>(row)];
}

TEST(OptionRows, EveryValueStepsInsideItsRange)
{
    struct Case {
        Row row;
        // The value after one step each way from the defaults, then after many steps each way.
        std::string down, up, lowest, highest;
    };
    const Case cases[] = {
        {windowSize, "1280×960", "1024×768", "1280×960", "640×480"},
        {musicVolume, "95", "100", "0", "100"},
        {effectsVolume, "95", "100", "0", "100"},
        {audioOffset, "-5 ms", "+5 ms", "-200 ms", "+200 ms"},
        // Past the loudest target, levelling is off.
        {loudness, "-17 LUFS", "-15 LUFS", "-40 LUFS", "オフ"},
        // On and off flip whichever way: an even count of steps is back where it started.
        {fullscreen, "オン", "オン", "オン", "オン"},
    };
    for (const Case& c : cases) {
        const OptionRow& row = rowAt(c.row);
        SCOPED_TRACE(std::string(row.label));
        ASSERT_NE(row.step, nullptr);
        for (const auto& [direction, once, many] :
             {std::tuple{-1, c.down, c.lowest}, std::tuple{1, c.up, c.highest}}) {
            Settings settings;
            row.step(settings, direction);
            EXPECT_EQ(row.value(settings), once);
            for (int i = 0; i < 100; ++i)
                row.step(settings, direction);
            EXPECT_EQ(row.value(settings), many);
        }
    }
    // Off steps back to the loudest target, and on from it stays off.
    Settings off;
    off.loudnessTargetLufs.reset();
    rowAt(loudness).step(off, 1);
    EXPECT_EQ(rowAt(loudness).value(off), "オフ");
    rowAt(loudness).step(off, -1);
    EXPECT_EQ(off.loudnessTargetLufs, Settings::kLoudestLoudnessLufs);
    EXPECT_EQ(rowAt(keys).screen, OptionScreen::keys);
    EXPECT_EQ(rowAt(pad).screen, OptionScreen::pad);
    EXPECT_EQ(rowAt(folders).screen, OptionScreen::folders);
    EXPECT_EQ(rowAt(audioOffset).screen, OptionScreen::calibration);
}

TEST_F(OptionsSceneTest, HeldArrowsRepeatAndOnOffRowsFlipOncePerPress)
{
    std::string script;
    int at = moves(script, audioOffset, 3);
    // Held for 100 frames: a step at once, then one every four frames after the first third of a second.
    script += std::to_string(at) + "-" + std::to_string(at + 99) + " RIGHT\n";
    at = moves(script, reducedFlashing - audioOffset, at + 101);
    script += std::to_string(at) + "-" + std::to_string(at + 59) + " RIGHT\n";
    start(script);
    runTo(at + 62);
    // One step at once and (100 - 20) / 4 = 20 repeats make 21 steps, or 105 ms. That is well
    // under the limit of 200, so clamping cannot hide a wrong count.
    EXPECT_EQ(Settings::current().audioOffsetMs, 5 * (1 + (100 - 20) / 4));
    EXPECT_TRUE(Settings::current().reducedFlashing);
}

TEST_F(OptionsSceneTest, BindingAnInputAnotherButtonHasGivesThatButtonItsDefaultAndSaysSo)
{
    struct Bind {
        PadButton button;
        const char* input;
    };
    struct Case {
        const char* what;
        Row row;
        std::vector<Bind> binds;
        // The button that lost the input, with what it has afterwards, and what the screen says.
        PadButton loser;
        // Key codes for a key case, which may be several per button; for the pad case, the one pad
        // bit the button has.
        std::vector<int> loserInputs;
        std::string notice;
    };
    const Case cases[] = {
        {"keys",
         keys,
         {{PadButton::slow, "DELETE"}, {PadButton::x, "DELETE"}},
         PadButton::slow,
         {platform::KEY_INPUT_LSHIFT},
         "「低速移動」は初期設定に戻りました"},
        {"pad",
         pad,
         {{PadButton::decide, "PAD_X"}, {PadButton::x, "PAD_X"}},
         PadButton::decide,
         {5},
         "「決定」は初期設定に戻りました"},
        // Left's only default is the key taken: it gets what slow gave up, and the notice says what.
        {"swap",
         keys,
         {{PadButton::slow, "LEFT"}},
         PadButton::left,
         {platform::KEY_INPUT_LSHIFT},
         "「左」は Left Shift になりました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, since the bindings of the one before are still in
        // force.
        Settings::makeCurrent(Settings{});
        PlayerSettings::apply();
        std::string script;
        int at = moves(script, c.row, 3);
        script += std::to_string(at) + " Z\n";
        int cursor = 0;
        for (const Bind& bind : c.binds) {
            // A button's number is also its row on the binding screen, so the difference from the
            // last row gives the presses, upwards if negative. Starting four frames on leaves room
            // for the input two frames after the previous Z.
            at = moves(script, static_cast<int>(bind.button) - cursor, at + 4);
            script += std::to_string(at) + " Z\n" + std::to_string(at + 2) + " " + bind.input + "\n";
            cursor = static_cast<int>(bind.button);
        }
        start(script);
        // One frame after the last scripted input at at + 2, when the binding has been made and
        // the notice is up.
        runTo(at + 3);
        ASSERT_TRUE(scene->subScreenOpen());
        EXPECT_EQ(scene->notice(), c.notice);
        EXPECT_TRUE(drewText(c.notice));
        const InputBindings& bound = Settings::current().bindings;
        const auto winner = static_cast<std::size_t>(c.binds.back().button);
        const auto loser = static_cast<std::size_t>(c.loser);
        if (c.row == pad) {
            EXPECT_EQ(bound.padBits[winner], platform::PadBitNamed(c.binds.back().input));
            EXPECT_EQ(std::vector<int>{bound.padBits[loser]}, c.loserInputs);
        } else {
            // The new key replaces the button's earlier keys and is not added to them.
            EXPECT_EQ(bound.keys[winner].size(), 1u);
            EXPECT_EQ(bound.keys[loser], c.loserInputs);
        }
    }
    // The bindings are the game's at once: Left now drives slow movement, not left.
    ASSERT_TRUE(platform::RestartInputScript("1 LEFT"));
    // Only samples input, with no scene update, so the pad is read straight through the bindings
    // in force. These are the swap case's, which therefore has to stay last in the table.
    program->running().beginFrame();
    testsupport::sampleInput();
    EXPECT_EQ(Pad::getInstance().get(PadButton::left), 0);
    EXPECT_EQ(Pad::getInstance().get(PadButton::slow), 1);
}

TEST_F(OptionsSceneTest, TheDefaultsRowRestoresEveryKeyAndEscCancelsWaitingForAKey)
{
    Settings changed;
    // Starts from a binding other than the default, so that both keeping it and restoring it can
    // be told apart.
    changed.bindings = changed.bindings.rebound(PadButton::slow, platform::KEY_INPUT_DELETE, false, nullptr);
    PlayerSettings::putInForce(changed);
    std::string script;
    int at = moves(script, keys, 3);
    script += std::to_string(at) + " Z\n";
    // Waiting for a key on the first row, Esc stops waiting, binds nothing and stays on the screen.
    script += std::to_string(at + 2) + " Z\n" + std::to_string(at + 4) + " ESC\n";
    const int cancelledAt = at + 5;
    // The cursor is still on the first row after the cancel, so one Up wraps round to the defaults
    // row at the bottom.
    at = moves(script, -1, at + 6);
    script += std::to_string(at) + " Z\n";
    start(script);
    runTo(cancelledAt);
    EXPECT_TRUE(scene->subScreenOpen());
    // Comparing the whole settings shows that Esc was neither bound as a key nor changed anything
    // else.
    EXPECT_EQ(Settings::current(), changed);
    runTo(at + 2);
    EXPECT_TRUE(scene->subScreenOpen());
    EXPECT_EQ(Settings::current().bindings, InputBindings::defaults());
}

TEST_F(OptionsSceneTest, AFolderThatIsNotThereIsRefusedAndOneThatIsIsAddedThenRemoved)
{
    fixtures::TempFolder songs;
    // The wheel's library is read before: the new folder must reach it afterwards.
    int unused = 0;
    NewMusic::getInstance().catchUp(&unused);
    std::string script;
    int at = moves(script, -1, 3);
    script += std::to_string(at) + " Z\n";
    // With no folders listed yet, this second Z starts the typing of a path.
    script += std::to_string(at + 2) + " Z\n";
    script += std::to_string(at + 4) + " TEXT:" + (songs / "missing").string() + "\n";
    script += std::to_string(at + 6) + " ENTER\n";
    const int refusedAt = at + 7;
    // Backspace takes "/missing" back off, letter by letter; then Enter adds the folder; Esc twice leaves.
    for (int i = 0; i < 8; ++i)
        script += std::to_string(refusedAt + 1 + 2 * i) + " BACKSPACE\n";
    // The eight Backspaces fall on every second frame from refusedAt + 1 to refusedAt + 15, so
    // Enter comes two frames after the last.
    const int addAt = refusedAt + 17;
    script += std::to_string(addAt) + " ENTER\n";
    // The first Esc closes the folder screen and the second leaves the options, which is when the
    // file is written.
    script += std::to_string(addAt + 2) + " ESC\n" + std::to_string(addAt + 4) + " ESC\n";
    start(script);
    runTo(refusedAt);
    EXPECT_EQ(scene->notice(), FolderView::kNoSuchFolder);
    EXPECT_TRUE(drewText(std::string(FolderView::kNoSuchFolder)));
    // A refused path must not be stored, even though its text stays in the field to be corrected.
    EXPECT_TRUE(Settings::current().musicFolders.empty());

    runTo(addAt);
    ASSERT_EQ(Settings::current().musicFolders.size(), 1u);
    // Compared as paths, so a difference in separators alone does not matter.
    EXPECT_EQ(std::filesystem::path(Settings::current().musicFolders[0]), songs.path());

    runTo(addAt + 6);
    ASSERT_EQ(listener.requests.size(), 1u);
    EXPECT_EQ(SettingsStore(settingsFile()).load().musicFolders, Settings::current().musicFolders);
    // Catching up again must pick up the folder added since the first call.
    NewMusic::getInstance().catchUp(&unused);
    const auto& read = NewMusic::getInstance().folders();
    EXPECT_NE(std::find(read.begin(), read.end(), songs.path().string()), read.end());

    // Delete takes it off the list again.
    std::string opening;
    // The new scene works on the settings still in force, so the folder added above is listed and
    // is the row Delete acts on.
    at = moves(opening, -1, 3);
    start(opening + std::to_string(at) + " Z\n" + std::to_string(at + 2) + " DELETE\n");
    runTo(at + 3);
    EXPECT_TRUE(Settings::current().musicFolders.empty());
}

TEST(CalibrationView, TheFlashIsFullOnTheHeardBeatAndFadesOutOver150Ms)
{
    struct Case {
        long long heardMs;
        int alpha;
    };
    // The heard position holds the player's offset already, as the play's does.
    const Case cases[] = {{0, 255},   {75, 127},   {149, 1}, {150, 0},   {499, 0},
                          {500, 255}, {1020, 221}, {-20, 0}, {-500, 255}};
    // Beats are 500 ms apart and the alpha falls in a line from 255 to 0 over 150 ms, cut to a
    // whole number: 75 ms gives 127.5, so 127, and 1020 is 20 ms into its beat, so 255 × 130 / 150
    // = 221. Times before zero must wrap into the beat before: -20 counts as 480 ms and is dark,
    // where a plain remainder would stay negative.
    for (const Case& c : cases)
        EXPECT_EQ(CalibrationView::flashAlpha(c.heardMs), c.alpha) << c.heardMs;
}

TEST_F(OptionsSceneTest, CalibrationMovesTheOffsetByFiveAndClampsThenGoesBackToTheList)
{
    std::string script;
    int at = moves(script, audioOffset, 3);
    script += std::to_string(at) + " Z\n";
    script += std::to_string(at + 2) + " RIGHT\n" + std::to_string(at + 4) + " RIGHT\n";
    // Then held long enough for a hundred steps, and Esc.
    script += std::to_string(at + 6) + "-" + std::to_string(at + 450) + " LEFT\n";
    script += std::to_string(at + 452) + " ESC\n";
    start(script);
    // Between the second Right at at + 4 and the long hold from at + 6, so exactly two steps of 5
    // have been made.
    runTo(at + 5);
    EXPECT_TRUE(scene->subScreenOpen());
    EXPECT_EQ(Settings::current().audioOffsetMs, 10);
    EXPECT_TRUE(drewText("◀ +10 ms ▶"));

    runTo(at + 451);
    // From +10, 42 steps reach the limit, far fewer than the hold gives, so the value must stop at
    // -200.
    EXPECT_EQ(Settings::current().audioOffsetMs, -200);
    runTo(at + 453);
    EXPECT_FALSE(scene->subScreenOpen());
    // Esc here closes only the calibration screen; leaving the options takes another one from the
    // list.
    EXPECT_TRUE(listener.requests.empty());
}

TEST_F(OptionsSceneTest, TheCalibrationFlashComesOnceABeatAfterTheClick)
{
    std::string opening;
    int at = moves(opening, audioOffset, 3);
    start(opening + std::to_string(at) + " Z\n");
    runTo(at);
    ASSERT_TRUE(scene->subScreenOpen());
    // Three beats of 30 frames: the flash is drawn in the frames the heard click is under 150 ms old.
    std::vector<int> flashed;
    for (int beatFrame = 0; beatFrame < 90; ++beatFrame) {
        // One frame at a time, since lastDrawn keeps only the last frame of a call.
        runTo(frame + 1);
        // The flash is told from the rest of the screen by its additive blending on a
        // DrawRotaGraph call.
        if (std::any_of(lastDrawn.begin(), lastDrawn.end(), [](const platform::DrawCall& call) {
                return call.operation == "DrawRotaGraph" && call.blendMode == platform::DX_BLENDMODE_ADD;
            }))
            flashed.push_back(beatFrame);
    }
    // Keeps the first frame of each unbroken run: flashes in frames 0, 1, 2, 30 and 31 give the
    // starts 0 and 30.
    std::vector<int> starts;
    for (std::size_t i = 0; i < flashed.size(); ++i) {
        if (i == 0 || flashed[i - 1] != flashed[i] - 1)
            starts.push_back(flashed[i]);
    }
    ASSERT_GE(starts.size(), 3u);
    // Uses the second and third starts because the window may open in the middle of a flash, which
    // would make the first start too late.
    EXPECT_EQ(starts[2] - starts[1], 30);
    // A frame lasts about 16.7 ms, so 150 ms cover nine, or 27 over three beats. The tolerance of
    // one allows for a beat that does not fall exactly on a frame.
    EXPECT_NEAR(static_cast<double>(flashed.size()), 27.0, 1.0) << "nine frames a beat";
}

} // namespace
