// The song wheel driven headless with scripted keys: plates, turns, auditions, decide and drawing.
#include "analysis/BandColour.h"
#include "app/Looper.h"
#include "library/SongAnalysis.h"
#include "music/LoadedSong.h"
#include "music/NewMusic.h"
#include "object/Object.h"
#include "platform/audio/Sound.h"
#include "platform/input/Input.h"
#include "platform/movie/Movie.h"
#include "platform/system/System.h"
#include "platform/system/Utf8Path.h"
#include "platform/text/Text.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "records/Records.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "scene/IOnSceneChangedListener.h"
#include "scene/Parameter.h"
#include "scene/game/GameScene.h"
#include "scene/select/BandTimelineView.h"
#include "scene/select/MusicSelectScene.h"
#include "scene/select/WheelKeys.h"
#include "settings/PlayerSettings.h"
#include "settings/Settings.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/FolderChange.h"
#include "support/HeadlessSession.h"
#include "support/PngFixtures.h"
#include "support/SharedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A quarter of a second: an audition is over 15 frames after it starts, so a later one is seen starting.
constexpr std::int64_t kSongFrames = 11025;

// A library of short songs in the PlayList/ of a fresh folder the test runs in, read by the song library as
// the wheel reads it, so each test gets the songs it asks for whatever was scanned earlier in the process.
// Songs are named "Song 0" .. "Song n-1", and files in `broken` hold bytes that do not decode.
class SongLibrary
{
  public:
    explicit SongLibrary(int songs, const std::vector<std::string>& broken = {})
        : SongLibrary(numbered(songs), broken)
    {
    }
    // Songs of these names (".mp3" added), each its own tone.
    explicit SongLibrary(const std::vector<std::string>& names, const std::vector<std::string>& broken = {})
    {
        // The game's pictures, fonts and sounds stay reachable from the folder the test runs in.
        if (fs::exists("dat"))
            fixtures::shareFolder(fs::absolute("dat"), folder / "dat");
        fs::create_directory(folder / "PlayList");
        for (std::size_t i = 0; i < names.size(); ++i)
            add(names[i] + ".mp3", static_cast<int>(i));
        for (const std::string& name : broken)
            fixtures::writeBytes(folder / "PlayList" / platform::PathFromUtf8(name), "");
        here = std::make_unique<fixtures::WorkingDirectory>(folder.path());
        // Leaving the wheel keeps its order and song in the settings: in this test's own file, each wheel
        // starting from none kept.
        testsupport::setEnvironment("XDG_CONFIG_HOME", platform::Utf8FromPath(folder / "config"));
        Settings fresh = Settings::current();
        fresh.wheelOrder = 0;
        fresh.wheelSong.clear();
        PlayerSettings::putInForce(fresh);
        int unused = 0;
        NewMusic::getInstance().rescan(&unused);
    }
    ~SongLibrary() { testsupport::setEnvironment("XDG_CONFIG_HOME", savedConfig); }
    SongLibrary(const SongLibrary&) = delete;
    SongLibrary& operator=(const SongLibrary&) = delete;

    // Writes song file `name`, a tone whose pitch tells `voice` apart.
    void add(const std::string& name, int voice)
    {
        fixtures::writeMp3(folder / "PlayList" / platform::PathFromUtf8(name),
                           fixtures::tone(kSongFrames, 2, 44100, 440.0 * (voice + 1), 0.5), 64, 9);
    }
    fs::path playList() const { return folder / "PlayList"; }
    fs::path settingsFile() const { return folder / "config" / "ferionda" / "settings.ini"; }

  private:
    static std::vector<std::string> numbered(int songs)
    {
        std::vector<std::string> names;
        for (int i = 0; i < songs; ++i)
            names.push_back("Song " + std::to_string(i));
        return names;
    }

    std::optional<std::string> savedConfig = [] {
        const char* value = std::getenv("XDG_CONFIG_HOME");
        return value ? std::optional<std::string>(value) : std::nullopt;
    }();
    fixtures::TempFolder folder;
    std::unique_ptr<fixtures::WorkingDirectory> here;
};

// One platform session for the whole program, so that the pictures, movies and fonts the first test loads
// stay valid for the others; each test restarts the input on it with its own script.
auto* const program = testsupport::ProgramSession::install();

testsupport::HeadlessSession& sessionWith(const std::string& script)
{
    testsupport::HeadlessSession& session = program->running();
    EXPECT_TRUE(platform::RestartInputScript(script));
    // An audition left playing by an earlier test would hide the ones this test looks for.
    platform::StopMusic();
    return session;
}

// What the scene asked for, with the audition and movie state at the moment it asked.
struct Request {
    SceneId scene;
    int popCount;
    bool stackClear;
    int musicNum;
    int stage;
    int musicPlaying;
    int movieState;
};

class RecordingListener : public IOnSceneChangedListener
{
  public:
    void onSceneChanged(SceneId scene, const Parameter& parameter, int popCount, bool stackClear) override
    {
        requests.push_back({scene, popCount, stackClear, parameter.get("MusicNum"), parameter.get("Stage"),
                            platform::CheckMusic(),
                            platform::GetMovieStateToGraph(Image::getInstance().movie[1]->handle)});
    }
    std::vector<Request> requests;
};

// The scene as the frame loop runs it: built before the first frame, then each frame input, update, draw.
// Like the loop, it stops running the scene once the scene has pushed another on top.
class SelectRun
{
  public:
    SelectRun(int songs, const std::string& script, const std::vector<std::string>& broken = {})
        : library(songs, broken), session(sessionWith(script)),
          scene(std::make_unique<MusicSelectScene>(&listener))
    {
    }
    SelectRun(const std::vector<std::string>& names, const std::string& script,
              const std::vector<std::string>& broken = {})
        : library(names, broken), session(sessionWith(script)),
          scene(std::make_unique<MusicSelectScene>(&listener))
    {
    }

    // Runs frame number `frame` (counted from 1).
    void frame()
    {
        session.beginFrame();
        testsupport::sampleInput();
        ++frameNumber;
        if (!listener.requests.empty())
            return;
        scene->update();
        scene->draw();
    }
    void runTo(int lastFrame)
    {
        while (frameNumber < lastFrame)
            frame();
    }

    std::vector<std::string> plateNames() const
    {
        std::vector<std::string> names;
        for (const auto& plate : scene->selectPoints)
            names.push_back(NewMusic::getInstance().getMusicData(plate->songNumber)->name);
        return names;
    }

    std::vector<int> plateSongs() const
    {
        std::vector<int> songs;
        for (const auto& plate : scene->selectPoints)
            songs.push_back(plate->songNumber);
        return songs;
    }

    SongLibrary library;
    testsupport::HeadlessSession& session;
    RecordingListener listener;
    std::unique_ptr<MusicSelectScene> scene;
    int frameNumber = 0;
};

void expectPlatesAtRest(const MusicSelectScene& scene)
{
    ASSERT_EQ(scene.selectPoints.size(), 5u);
    const double resting[] = {0.625, 0.5625, 0.5, 0.4375, 0.375};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(scene.selectPoints[i]->angle, resting[i], 1e-12) << "plate " << i;
        EXPECT_FALSE(scene.selectPoints[i]->moving) << "plate " << i;
    }
}

TEST(MusicSelect, PlatesShowTheSongsAroundTheCursorBeforeAndAfterTurns)
{
    struct Case {
        int songs;
        const char* script;
        int cursor;
        std::vector<int> plates;
    };
    const Case cases[] = {
        {1, "", 0, {0, 0, 0, 0, 0}},
        {1, "2 UP", 0, {0, 0, 0, 0, 0}},
        {1, "2 DOWN", 0, {0, 0, 0, 0, 0}},
        {2, "", 0, {0, 1, 0, 1, 0}},
        {2, "2 UP", 1, {1, 0, 1, 0, 1}},
        {2, "2 DOWN", 1, {1, 0, 1, 0, 1}},
        {3, "", 0, {1, 2, 0, 1, 2}},
        {3, "2 UP", 1, {2, 0, 1, 2, 0}},
        {3, "2 DOWN", 2, {0, 1, 2, 0, 1}},
        {3, "2 UP\n15 UP", 2, {0, 1, 2, 0, 1}},
        {3, "2 DOWN\n15 DOWN", 1, {2, 0, 1, 2, 0}},
        {3, "2 DOWN\n15 UP", 0, {1, 2, 0, 1, 2}},
        // Both on one frame: only Down acts.
        {3, "2 UP DOWN", 2, {0, 1, 2, 0, 1}},
        // Held: one turn only, however long.
        {3, "2-40 UP", 1, {2, 0, 1, 2, 0}},
        {3, "2-40 DOWN", 2, {0, 1, 2, 0, 1}},
        // The joypad's directions turn the wheel too.
        {3, "2 PAD_UP", 1, {2, 0, 1, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.songs) + " songs, script \"" + c.script + "\"");
        SelectRun run(c.songs, c.script);
        run.runTo(40);
        EXPECT_EQ(run.scene->cursor, c.cursor);
        EXPECT_EQ(run.plateSongs(), c.plates);
        EXPECT_EQ(run.scene->state, WheelState::waiting);
        expectPlatesAtRest(*run.scene);
        for (const auto& plate : run.scene->selectPoints)
            EXPECT_TRUE(plate->hasSong);
        EXPECT_TRUE(run.listener.requests.empty());
    }
}

// One turn pressed on frame F = 20, with decide pressed during it, Up on F + 12 (still auditioning) and
// Down on F + 13 (the first frame input is read again).
TEST(MusicSelect, ATurnMovesPlatesThenGearThenAuditionsThenTakesInputAgain)
{
    constexpr int F = 20;
    SelectRun run(3, "20 UP\n25 Z\n32 UP\n33 DOWN");
    auto middle = run.scene->selectPoints[2];
    auto gear = run.scene->gear;

    run.frame();
    EXPECT_EQ(platform::CheckMusic(), 1) << "the first update auditions song 0";
    EXPECT_EQ(run.scene->state, WheelState::waiting);
    run.runTo(F - 1);
    EXPECT_EQ(platform::CheckMusic(), 0) << "the first audition has ended before the turn";
    EXPECT_EQ(run.scene->state, WheelState::waiting);
    EXPECT_EQ(run.scene->scrollFrames, 0);

    double previousGear = gear->drawAngle;
    for (int frame = F; frame <= F + 12; ++frame) {
        SCOPED_TRACE("frame F+" + std::to_string(frame - F));
        run.frame();
        int steps = std::min(frame - F + 1, 10);
        EXPECT_NEAR(middle->angle, 0.5 + 0.00625 * steps, 1e-12);
        EXPECT_EQ(middle->moving, frame <= F + 9);
        if (frame <= F + 1 || frame >= F + 11) {
            // The order's first run is its starting angle; after the turn the gear is set back.
            EXPECT_EQ(gear->drawAngle, 0.0);
        } else {
            EXPECT_GT(gear->drawAngle, previousGear) << "the gear's order runs";
        }
        if (frame == F) {
            EXPECT_EQ(gear->orders.size(), 1u);
        } else if (frame >= F + 11) {
            EXPECT_TRUE(gear->orders.empty());
        }
        if (frame == F + 10) {
            // Ten runs of the decelerating turn end 99 % of the way to the next slot.
            EXPECT_NEAR(gear->drawAngle, 0.0625 * 0.99, 1e-12);
        }
        previousGear = gear->drawAngle;
        const WheelState state = frame <= F + 10   ? WheelState::turning
                                 : frame == F + 11 ? WheelState::audition
                                                   : WheelState::waiting;
        EXPECT_EQ(run.scene->state, state);
        EXPECT_EQ(platform::CheckMusic(), frame == F + 12 ? 1 : 0) << "the audition waits for the rest";
    }
    EXPECT_EQ(run.scene->cursor, 1) << "neither decide nor Up acted before the scene was back at rest";
    EXPECT_EQ(run.scene->scrollFrames, 10);
    EXPECT_EQ(run.scene->scrollCounter, 0);

    run.frame();
    EXPECT_EQ(run.scene->state, WheelState::turning) << "Down on F+13 starts a turn";
    EXPECT_EQ(run.scene->cursor, 0);
    EXPECT_TRUE(run.listener.requests.empty());
}

TEST(MusicSelect, DecideStopsTheAuditionPausesTheMovieAndAsksForTheGameWithTheCursorSong)
{
    // The audition of song 1 starts on frame 14 and still plays when Z is pressed.
    SelectRun run(3, "2 UP\n20 Z\n21-30 Z");
    int movie = Image::getInstance().movie[1]->handle;
    run.runTo(19);
    ASSERT_EQ(platform::CheckMusic(), 1);
    ASSERT_EQ(platform::GetMovieStateToGraph(movie), 1);
    run.runTo(30);
    ASSERT_EQ(run.listener.requests.size(), 1u);
    const Request& request = run.listener.requests[0];
    EXPECT_EQ(request.scene, SceneId::game);
    EXPECT_EQ(request.musicNum, 1);
    EXPECT_EQ(request.stage, 0);
    EXPECT_EQ(request.popCount, 0);
    EXPECT_FALSE(request.stackClear);
    EXPECT_EQ(request.musicPlaying, 0);
    EXPECT_EQ(request.movieState, 0);
}

// The calls drawn without the order, the analysis line and the keys' hint, which the finding tests look at.
std::vector<platform::DrawCall> withoutFindingAids(std::vector<platform::DrawCall> calls)
{
    std::erase_if(calls, [](const platform::DrawCall& call) {
        return call.text.starts_with("並び順: ") || call.text.starts_with("解析中 ") ||
               call.text == wheelKeys::hint() || (call.operation == "DrawBox" && call.args[1] >= 900);
    });
    return calls;
}

// The calls drawn, without what the songs' facts add: every test song is a quarter of a second ("0:00"),
// its facts are on its plate from the first frame of a headless run, and the centred one's band timeline
// is drawn in boxes. PlatesShowTheLengthAndTheCentredSongShowsItsBandTimelineOnceKnown places them; the
// layout tests look at the rest.
std::vector<platform::DrawCall> withoutFacts(std::vector<platform::DrawCall> calls)
{
    std::erase_if(calls, [](const platform::DrawCall& call) {
        return call.text == "0:00" || call.operation == "DrawBox";
    });
    return withoutFindingAids(calls);
}

TEST(MusicSelect, AnEmptyLibraryShowsPlaceholdersIgnoresDecideAndAuditionsNothing)
{
    // Decide with Up on frame 2: decide does nothing and Up acts. Down on 15 (F+13) turns again.
    SelectRun run(0, "2 Z UP\n15 DOWN\n30 ENTER\n31 PAD_A");
    run.frame();
    for (const auto& plate : run.scene->selectPoints) {
        EXPECT_FALSE(plate->hasSong);
        EXPECT_EQ(plate->songNumber, 0);
    }
    run.frame();
    EXPECT_EQ(run.scene->state, WheelState::turning);
    run.runTo(14);
    EXPECT_EQ(run.scene->cursor, 0);
    run.frame();
    EXPECT_EQ(run.scene->cursor, -1);
    int playing = 0;
    while (run.frameNumber < 40) {
        run.frame();
        playing += platform::CheckMusic();
    }
    EXPECT_EQ(playing, 0);
    EXPECT_TRUE(run.listener.requests.empty());
    expectPlatesAtRest(*run.scene);
    for (const auto& plate : run.scene->selectPoints) {
        EXPECT_FALSE(plate->hasSong);
        EXPECT_EQ(plate->songNumber, 0);
    }

    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    run.scene->draw();
    std::vector<std::string> texts;
    std::vector<double> middleNumber;
    for (const auto& call : platform::RecordedDrawCalls()) {
        if (call.operation != "DrawFormatStringToHandle")
            continue;
        texts.push_back(call.text);
        if (texts.size() == 5)
            middleNumber = call.args;
    }
    platform::StopDrawRecording();
    std::vector<std::string> expected;
    for (int plate = 0; plate < 5; ++plate) {
        expected.push_back("No.Errer");
        expected.push_back("NoData");
    }
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(middleNumber, (std::vector<double>{120, 424}));

    // The notice of where songs go stands beside the placeholder plates, its box and its lines right of
    // every plate's text.
    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    run.scene->draw();
    const std::vector<platform::DrawCall> calls = platform::RecordedDrawCalls();
    platform::StopDrawRecording();
    // The plates' labels and names end where their text ends.
    double platesRight = 0.0;
    for (const auto& call : calls) {
        if (call.operation == "DrawFormatStringToHandle")
            platesRight = std::max(
                platesRight, call.args[0] + platform::GetDrawStringWidthToHandle(
                                                call.text, static_cast<int>(call.text.size()), call.handle));
    }
    EXPECT_GT(platesRight, 0.0);
    int noticeCalls = 0;
    for (const auto& call : calls) {
        const bool noticeBox = call.operation == "DrawBox";
        const bool noticeLine = call.operation == "DrawStringToHandle";
        // The order in force stands at the top right on its own, the notice aside.
        if ((!noticeBox && !noticeLine) || call.text.rfind("並び順", 0) == 0)
            continue;
        ++noticeCalls;
        EXPECT_GE(call.args[0], platesRight) << call.operation << " " << call.text;
    }
    EXPECT_EQ(noticeCalls, 1 + 1 + static_cast<int>(NewMusic::getInstance().folders().size()) + 1)
        << "the box, the first line, each folder and the way back";
}

struct Placement {
    float x;
    float y;
};

// The plate centre on the wheel, computed as the scene does.
Placement onWheel(double angle)
{
    double theta = angle * static_cast<double>(6.2831855f);
    return {static_cast<float>(std::cos(theta)) * 750.0f + 1030.0f,
            static_cast<float>(std::sin(theta)) * 750.0f + 480.0f};
}

TEST(MusicSelect, DrawsMovieGearPlatesCirclesAndLinesWithTheTextPlacedOnEachPlate)
{
    SelectRun run(3, "2 UP");
    auto& image = Image::getInstance();
    auto& font = Font::getInstance();
    auto& music = NewMusic::getInstance();

    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    run.scene->draw();
    const auto drawn = platform::RecordedDrawCalls();
    const auto calls = withoutFacts(drawn);
    platform::StopDrawRecording();

    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const auto& call) { return call.text == "0:00"; }),
              5)
        << "a length on each plate";
    ASSERT_EQ(calls.size(), 22u);
    EXPECT_EQ(calls[0].operation, "DrawGraph");
    EXPECT_EQ(calls[0].handle, image.movie[1]->handle);
    EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(calls[1].operation, "DrawRotaGraphF");
    EXPECT_EQ(calls[1].handle, image.gear[0]->handle);
    EXPECT_EQ(calls[1].args, (std::vector<double>{1280, 480, 1, 0, 1, 0}));

    const double angles[] = {0.625, 0.5625, 0.5, 0.4375, 0.375};
    const int songs[] = {1, 2, 0, 1, 2};
    for (int plate = 0; plate < 5; ++plate) {
        SCOPED_TRACE("plate " + std::to_string(plate));
        const auto& body = calls[2 + plate * 3];
        const auto& number = calls[3 + plate * 3];
        const auto& name = calls[4 + plate * 3];
        Placement at = onWheel(angles[plate]);
        EXPECT_EQ(body.operation, "DrawRotaGraphF");
        EXPECT_EQ(body.handle, image.message->handle);
        EXPECT_EQ(body.args, (std::vector<double>{at.x, at.y, 1, 0, 1, 0}));

        EXPECT_EQ(number.operation, "DrawFormatStringToHandle");
        EXPECT_EQ(number.text, "No." + std::to_string(songs[plate]));
        EXPECT_EQ(number.handle, font.sizeLadder[4]);
        EXPECT_EQ(number.args, (std::vector<double>{static_cast<double>(static_cast<int>(at.x) - 160),
                                                    static_cast<double>(static_cast<int>(at.y) - 55)}));

        const std::string& song = music.musicList[songs[plate]]->name;
        EXPECT_EQ(name.operation, "DrawFormatStringToHandle");
        EXPECT_EQ(name.text, song);
        int fit = font.getFitHandle(song, font.sizeLadder);
        EXPECT_EQ(fit, font.sizeLadder[6]) << "a short name takes the largest ladder font";
        EXPECT_EQ(name.handle, fit);
        int width = platform::GetDrawStringWidthToHandle(song, static_cast<int>(song.size()), fit);
        EXPECT_GT(width, 0);
        EXPECT_EQ(name.args, (std::vector<double>{
                                 static_cast<double>(static_cast<int>(at.x - static_cast<float>(width / 2))),
                                 static_cast<double>(static_cast<int>(at.y))}));
    }
    // The worked positions.
    EXPECT_NEAR(calls[5].args[0], 337.09, 0.005);
    EXPECT_NEAR(calls[5].args[1], 192.99, 0.005);
    EXPECT_NEAR(calls[11].args[0], 337.09, 0.005);
    EXPECT_NEAR(calls[11].args[1], 767.01, 0.005);
    EXPECT_EQ(calls[8].args[0], 280.0);
    EXPECT_LT(calls[8].args[1], 480.0);
    EXPECT_GT(calls[8].args[1], 479.99);
    EXPECT_EQ(calls[9].args, (std::vector<double>{120, 424}));
    EXPECT_EQ(calls[10].args[1], 479);

    for (int circle = 0; circle < 3; ++circle) {
        const auto& call = calls[17 + circle];
        EXPECT_EQ(call.operation, "DrawRotaGraph");
        EXPECT_EQ(call.handle, image.magicCircle[circle]->handle);
        EXPECT_EQ(call.args, (std::vector<double>{1280, 480, 1, 0, 1, 0}));
    }
    EXPECT_EQ(calls[20].operation, "DrawGraph");
    EXPECT_EQ(calls[20].handle, image.magicLine->handle);
    EXPECT_EQ(calls[20].args, (std::vector<double>{0, -118, 1}));
    EXPECT_EQ(calls[21].handle, image.magicLine->handle);
    EXPECT_EQ(calls[21].args, (std::vector<double>{0, 907, 1}));
    for (const auto& call : calls) {
        EXPECT_EQ(call.blendMode, platform::DX_BLENDMODE_NOBLEND) << call.operation;
        EXPECT_EQ(call.drawMode, platform::DX_DRAWMODE_NEAREST) << call.operation;
    }

    // Mid-turn the gear is drawn at its turned angle, and the plates between their slots.
    run.runTo(5);
    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    run.scene->draw();
    const auto turning = withoutFacts(platform::RecordedDrawCalls());
    platform::StopDrawRecording();
    ASSERT_EQ(turning.size(), 22u);
    EXPECT_GT(run.scene->gear->drawAngle, 0.0);
    EXPECT_EQ(turning[1].args[3], run.scene->gear->drawAngle * static_cast<double>(6.2831855f));
    // After Up the list's middle entry is the plate that rests below the middle, rising towards it.
    Placement middle = onWheel(0.4375 + 4 * 0.00625);
    EXPECT_EQ(turning[8].args[0], middle.x);
    EXPECT_EQ(turning[8].args[1], middle.y);
}

TEST(MusicSelect, PlateLabelsAreWhiteWithTheNumberAt24AndTheNameInTheLargestFit)
{
    for (int songs : {3, 0}) {
        SCOPED_TRACE(std::to_string(songs) + " songs");
        SelectRun run(songs, "");
        run.runTo(1);
        platform::StartDrawRecording();
        platform::ClearRecordedDrawCalls();
        run.scene->draw();
        std::vector<platform::DrawCall> labels;
        for (const auto& call : withoutFacts(platform::RecordedDrawCalls())) {
            if (!call.text.empty())
                labels.push_back(call);
        }
        platform::StopDrawRecording();
        // With no song, the notice of where songs go follows the plates.
        ASSERT_EQ(labels.size(), songs > 0 ? 10u : 14u);
        labels.resize(10);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(labels[i].text);
            EXPECT_EQ(labels[i].colour, platform::GetColor(255, 255, 255));
            // Number, then name, on each plate; short names fit the ladder's size 40.
            EXPECT_EQ(labels[i].fontSize, i % 2 == 0 ? 24 : 40);
        }
    }
}

// The whole flow through the frame loop: Z on the title opens the wheel; Z still held there chooses
// nothing; a fresh Z starts the game with the highlighted song.
TEST(MusicSelect, TheTitlesZDoesNotChooseASongButAFreshPressStartsTheGame)
{
    SongLibrary library(3);
    testsupport::HeadlessSession& session = sessionWith("3-10 Z\n12 DOWN\n30 Z");
    Looper looper;
    for (int frame = 1; frame <= 29; ++frame) {
        session.beginFrame();
        looper.loop();
    }
    ASSERT_EQ(looper.sceneCount(), 2u);
    auto* select = dynamic_cast<MusicSelectScene*>(looper.topScene());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->cursor, 2);
    session.beginFrame();
    looper.loop();
    ASSERT_EQ(looper.sceneCount(), 3u);
    auto* game = dynamic_cast<GameScene*>(looper.topScene());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->musicNum, 2);
    EXPECT_EQ(game->stage, 0);
}

// The drawing calls of one drawn frame of the scene.
std::vector<platform::DrawCall> allDrawnCalls(MusicSelectScene& scene)
{
    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    scene.draw();
    auto calls = platform::RecordedDrawCalls();
    platform::StopDrawRecording();
    return calls;
}

// The same without the finding aids.
std::vector<platform::DrawCall> drawnCalls(MusicSelectScene& scene)
{
    return withoutFindingAids(allDrawnCalls(scene));
}

const platform::DrawCall* callWithText(const std::vector<platform::DrawCall>& calls, const std::string& text)
{
    for (const auto& call : calls) {
        if (call.text == text)
            return &call;
    }
    return nullptr;
}

TEST(MusicSelect, SongsAddedRemovedOrRenamedShowAtOnceAndTheCentredSongStaysCentred)
{
    SelectRun run(3, "2 UP");
    run.runTo(20);
    ASSERT_EQ(run.scene->cursor, 1);
    ASSERT_EQ(run.plateNames(), (std::vector<std::string>{"Song 2", "Song 0", "Song 1", "Song 2", "Song 0"}));

    struct Step {
        std::string what;
        std::function<void()> change;
        int cursor;
        std::vector<std::string> plates;
        int auditioned;
    };
    const fs::path folder = run.library.playList();
    const std::vector<Step> steps{
        {"a song added before the centred one",
         [&] { run.library.add("A new.mp3", 7); },
         2,
         {"A new", "Song 0", "Song 1", "Song 2", "A new"},
         0},
        {"a song removed",
         [&] { fs::remove(folder / "Song 0.mp3"); },
         1,
         {"Song 2", "A new", "Song 1", "Song 2", "A new"},
         0},
        {"a song added in a new subfolder",
         [&] {
             fs::create_directory(folder / "more");
             fixtures::writeBytes(folder / "more" / "B.ogg", "");
         },
         2,
         {"A new", "B", "Song 1", "Song 2", "A new"},
         0},
        // The centred song goes: the one now in its place is centred and auditioned.
        {"the centred song renamed",
         [&] { fs::rename(folder / "Song 1.mp3", folder / "Zed.mp3"); },
         2,
         {"A new", "B", "Song 2", "Zed", "A new"},
         1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        platform::StopMusic();
        const std::vector<std::string> before = run.plateNames();
        step.change();
        testsupport::seenAfterFolderChange([&] {
            run.frame();
            return run.plateNames() != before;
        });
        EXPECT_EQ(run.scene->cursor, step.cursor);
        EXPECT_EQ(run.plateNames(), step.plates);
        EXPECT_EQ(platform::CheckMusic(), step.auditioned);
        EXPECT_EQ(run.scene->state, WheelState::waiting);
        expectPlatesAtRest(*run.scene);
    }
    // Nothing changes without a change: the next turn and rest are as ever.
    run.runTo(40);
    EXPECT_EQ(run.scene->cursor, 2);
    EXPECT_TRUE(run.listener.requests.empty());
}

TEST(MusicSelect, AnUnreadableSongIsMarkedSaysWhyAndCannotBeChosen)
{
    // "A broken" is centred first; its audition fails. Z then does nothing; after Up, Z chooses Song 0.
    SelectRun run(2, "20 Z\n30 UP\n50 Z", {"A broken.mp3"});
    auto& music = NewMusic::getInstance();
    run.runTo(1);
    ASSERT_EQ(music.getMusicData(0)->name, "A broken");
    EXPECT_TRUE(music.unreadable(0));
    EXPECT_EQ(music.facts(0)->unreadableReason, SongAnalysis::kUndecodable);

    const auto calls = drawnCalls(*run.scene);
    const platform::DrawCall* mark = callWithText(calls, "読めません");
    ASSERT_NE(mark, nullptr) << "the centred plate says it cannot be read";
    EXPECT_EQ(mark->fontSize, 24);
    const platform::DrawCall* reason = callWithText(calls, SongAnalysis::kUndecodable);
    ASSERT_NE(reason, nullptr) << "a line under the wheel says why";
    EXPECT_EQ(reason->args, (std::vector<double>{40, 870}));

    run.runTo(29);
    EXPECT_TRUE(run.listener.requests.empty()) << "deciding on it does nothing";
    EXPECT_EQ(platform::GetMovieStateToGraph(Image::getInstance().movie[1]->handle), 1);
    run.runTo(45);
    EXPECT_EQ(callWithText(drawnCalls(*run.scene), SongAnalysis::kUndecodable), nullptr)
        << "the line goes with the song";
    run.runTo(50);
    ASSERT_EQ(run.listener.requests.size(), 1u);
    EXPECT_EQ(run.listener.requests[0].musicNum, 1);
}

// A song not known to be unreadable is chosen (it auditioned well, then its file was overwritten with bytes
// that do not decode); when its decode fails during loading, the play does not start in silence: the wheel
// comes back, running, with the song marked, and a second decide on it does nothing.
TEST(MusicSelect, ASongThatDoesNotDecodeWhileLoadingReturnsToTheWheelMarked)
{
    SongLibrary library(1);
    testsupport::HeadlessSession& session = sessionWith("3 Z\n30 Z\n60 Z");
    auto& music = NewMusic::getInstance();
    Looper looper;
    const auto runTo = [&](int last) {
        for (int frame = 1; frame <= last; ++frame) {
            session.beginFrame();
            looper.loop();
        }
    };
    runTo(30);
    ASSERT_EQ(looper.sceneCount(), 3u) << "Z at frame 30 chose the song";
    ASSERT_FALSE(music.unreadable(0));
    // Broken after it was chosen, before its loading decodes it.
    fixtures::writeBytes(library.playList() / "Song 0.mp3", std::string(3000, 'x'));
    runTo(45 - 30);
    ASSERT_EQ(looper.sceneCount(), 2u) << "the play was left during its loading";
    auto* select = dynamic_cast<MusicSelectScene*>(looper.topScene());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->cursor, 0);
    EXPECT_TRUE(music.unreadable(0));
    EXPECT_EQ(platform::GetMovieStateToGraph(Image::getInstance().movie[1]->handle), 1)
        << "the wheel runs on";
    EXPECT_EQ(LoadedSong::getInstance().softSoundHandle, -1);
    runTo(70 - 45);
    EXPECT_EQ(looper.sceneCount(), 2u) << "Z on the marked song does nothing";
}

TEST(MusicSelect, PlatesShowTheLengthAndTheCentredSongShowsItsBandTimelineOnceKnown)
{
    SelectRun run(3, "10 DOWN");
    run.runTo(1);
    auto& music = NewMusic::getInstance();
    // Facts as the song analysis leaves them: song 0 read (2:05, each band firing in its own rhythm, band 2
    // never), song 1 unreadable, song 2 not read yet.
    SongFacts known;
    known.readable = true;
    known.format = "MP3";
    known.sampleRate = 44100;
    known.frames = 44100LL * 125 + 44099;
    for (std::size_t j = 0; j < known.bandFirings.size(); ++j) {
        for (int step = 0; step < 128; ++step)
            known.bandFirings[j].push_back(j == 2 ? 0 : static_cast<std::uint16_t>((step * (j + 3)) % 9));
    }
    known.bandFirings[4][77] = 20;
    music.library().setFacts(music.getMusicData(0)->path(), known);
    SongFacts unreadable;
    unreadable.unreadableReason = "壊れています";
    music.library().setFacts(music.getMusicData(1)->path(), unreadable);

    const auto calls = drawnCalls(*run.scene);
    const platform::DrawCall* length = callWithText(calls, "2:05");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->fontSize, 24);
    // Song 0 rests at the centre: right-aligned in its plate's top band, inside the rim.
    const Placement at = onWheel(0.5);
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    EXPECT_EQ(length->args[1], y - 44);
    const int lengthWidth = platform::GetDrawStringWidthToHandle("2:05", 4, length->handle);
    EXPECT_EQ(length->args[0], x + 235 - lengthWidth);

    // The timeline: a bar for every step a band fired on, in the band's bullet colour, standing on the
    // band's row (the highest band on top); the busiest step (band 4, step 77) fills its row.
    std::array<unsigned int, band::kCount> colours{};
    for (int j = 0; j < band::kCount; ++j) {
        const band::Colour& c = band::kColours[static_cast<std::size_t>(j)];
        colours[static_cast<std::size_t>(j)] = platform::GetColor(static_cast<int>(std::lround(c.r * 255)),
                                                                  static_cast<int>(std::lround(c.g * 255)),
                                                                  static_cast<int>(std::lround(c.b * 255)));
    }
    std::array<std::vector<platform::DrawCall>, band::kCount> bars;
    double paneLeft = 1e9;
    double paneRight = -1e9;
    for (const auto& call : calls) {
        if (call.operation != "DrawBox")
            continue;
        paneLeft = std::min(paneLeft, call.args[0]);
        paneRight = std::max(paneRight, call.args[2]);
        const auto band = std::find(colours.begin(), colours.end(), static_cast<unsigned int>(call.args[4]));
        // Bars are drawn opaque; a row's faint floor is blended.
        if (band != colours.end() && call.blendMode == platform::DX_BLENDMODE_NOBLEND)
            bars[static_cast<std::size_t>(band - colours.begin())].push_back(call);
    }
    constexpr int kRow = BandTimelineView::kRowHeight;
    double previousFoot = 1e9;
    std::array<double, band::kCount> rowLefts{};
    for (std::size_t j = 0; j < bars.size(); ++j) {
        SCOPED_TRACE(j);
        const auto& counts = known.bandFirings[j];
        ASSERT_EQ(bars[j].size(), static_cast<std::size_t>(std::count_if(
                                      counts.begin(), counts.end(), [](std::uint16_t n) { return n > 0; })));
        if (bars[j].empty())
            continue;
        const double foot = bars[j].front().args[3];
        EXPECT_LT(foot, previousFoot) << "a higher band's row is above";
        previousFoot = foot;
        const auto firstStep =
            std::find_if(counts.begin(), counts.end(), [](std::uint16_t n) { return n > 0; });
        const double rowLeft =
            bars[j].front().args[0] - 3.0 * static_cast<double>(firstStep - counts.begin());
        rowLefts[j] = rowLeft;
        EXPECT_EQ(rowLeft, rowLefts[0]) << "the rows start alike";
        int bar = 0;
        for (int step = 0; step < 128; ++step) {
            const int count = counts[static_cast<std::size_t>(step)];
            if (count == 0)
                continue;
            const auto& call = bars[j][static_cast<std::size_t>(bar++)];
            EXPECT_EQ(call.args[0], rowLeft + 3 * step) << "step " << step;
            EXPECT_EQ(call.args[3], foot);
            // Against the busiest count (20): one pixel at least, the whole row at most.
            const int height = static_cast<int>(foot - call.args[1]);
            EXPECT_EQ(height, std::min(kRow, 1 + (count * (kRow - 1) + 19) / 20)) << "step " << step;
        }
    }
    const auto busiest = std::find_if(bars[4].begin(), bars[4].end(),
                                      [&](const auto& call) { return call.args[0] == rowLefts[4] + 3 * 77; });
    ASSERT_NE(busiest, bars[4].end());
    EXPECT_EQ(busiest->args[3] - busiest->args[1], kRow) << "the busiest step fills its row";
    // In the free space: right of the centred plate, left of the magic circle, moving nothing.
    float plateWidth = 0.0f;
    float plateHeight = 0.0f;
    float circleWidth = 0.0f;
    platform::GetGraphSizeF(Image::getInstance().message->handle, &plateWidth, &plateHeight);
    platform::GetGraphSizeF(Image::getInstance().magicCircle[0]->handle, &circleWidth, &plateHeight);
    EXPECT_GT(paneLeft, at.x + plateWidth / 2);
    EXPECT_LT(paneRight, 1280 - circleWidth / 2);
    // Song 1 is on two plates, each marked; the reason line is only for a centred song.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.text == "読めません"; }),
              2);
    EXPECT_EQ(callWithText(calls, "壊れています"), nullptr);

    if (const char* png = std::getenv("FERIONDA_WHEEL_PNG")) {
        run.frame();
        const auto pixels = platform::ReadBackBuffer();
        testsupport::writePng(png, 1280, 960,
                              [&](int x, int y) { return pixels[y * 1280 + x] | 0xFF000000u; });
    }

    // While the wheel turns no timeline; at rest, the centred song's own (song 2's, as its analysis found
    // it).
    const auto barCount = [&](const std::vector<platform::DrawCall>& drawn) {
        return std::count_if(drawn.begin(), drawn.end(), [&](const auto& call) {
            return call.operation == "DrawBox" && call.blendMode == platform::DX_BLENDMODE_NOBLEND &&
                   std::find(colours.begin(), colours.end(), static_cast<unsigned int>(call.args[4])) !=
                       colours.end();
        });
    };
    run.runTo(10);
    ASSERT_EQ(run.scene->state, WheelState::turning);
    EXPECT_EQ(barCount(drawnCalls(*run.scene)), 0);
    run.runTo(30);
    ASSERT_NE(run.scene->state, WheelState::turning);
    ASSERT_EQ(run.scene->cursor, 2);
    const SongFacts* analysed = music.facts(2);
    ASSERT_NE(analysed, nullptr);
    std::ptrdiff_t firedSteps = 0;
    for (const auto& counts : analysed->bandFirings)
        firedSteps += std::count_if(counts.begin(), counts.end(), [](std::uint16_t n) { return n > 0; });
    EXPECT_EQ(barCount(drawnCalls(*run.scene)), firedSteps);
}

// A run whose record store cannot be opened says so on its first wheel until a song is chosen, and on no
// wheel after.
TEST(MusicSelect, AStoreThatCannotBeOpenedIsToldOnTheRunsFirstWheelOnly)
{
    fixtures::TempFolder data;
    fixtures::writeBytes(data.path() / "ferionda", "a file where the data folder should be");
    struct DataHome {
        explicit DataHome(const fs::path& folder)
        {
            testsupport::setEnvironment("XDG_DATA_HOME", platform::Utf8FromPath(folder));
        }
        ~DataHome()
        {
            saved.empty() ? testsupport::setEnvironment("XDG_DATA_HOME", std::nullopt)
                          : testsupport::setEnvironment("XDG_DATA_HOME", saved.c_str());
        }
        std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    } home(data.path());
    const std::string line = "記録ファイルを開けないため、今回のプレイの記録は保存されません";
    {
        SelectRun run(2, "10 Z");
        run.runTo(1);
        const auto calls = drawnCalls(*run.scene);
        const platform::DrawCall* said = callWithText(calls, line);
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(said->args, (std::vector<double>{40, 60}));
        EXPECT_EQ(said->fontSize, 24);
        run.runTo(10);
        ASSERT_EQ(run.listener.requests.size(), 1u);
        EXPECT_EQ(callWithText(drawnCalls(*run.scene), line), nullptr) << "gone once a song is chosen";
    }
    SelectRun again(2, "");
    again.runTo(1);
    EXPECT_EQ(callWithText(drawnCalls(*again.scene), line), nullptr) << "said once a run";
}

TEST(MusicSelect, PlatesShowTheirSongsRecordInTheNumbersTab)
{
    SelectRun run(3, "");
    run.runTo(1);
    // Records as finished plays leave them (the session's own data folder): song 0 at Lv7, song 2 won after a
    // loss, song 1 never played. The plate knows a song by its name and file size.
    auto& music = NewMusic::getInstance();
    const auto played = [&](int song, const PlayMark& mark) {
        replay::SongIdentity identity;
        identity.name = music.getMusicData(song)->name;
        identity.fileSize = fs::file_size(music.getMusicData(song)->path());
        identity.sampleHash = 5;
        records::current().add(identity, mark, 1800000000, {});
    };
    played(0, PlayMark{7, false, false});
    played(2, PlayMark{10, false, true});

    const auto calls = drawnCalls(*run.scene);
    const platform::DrawCall* centre = callWithText(calls, "Lv7");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->fontSize, 16);
    const Placement at = onWheel(0.5);
    const int width = platform::GetDrawStringWidthToHandle("Lv7", 3, centre->handle);
    EXPECT_EQ(centre->args[0], static_cast<int>(at.x) - 40 - width);
    EXPECT_EQ(centre->args[1], static_cast<int>(at.y) - 48);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.text == "Lv10☆"; }), 2);
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.text.rfind("Lv", 0) == 0; }),
        3)
        << "song 1, on two plates, has no record";
}

// The names of the songs on the wheel's places, in order.
std::vector<std::string> wheelNames(const MusicSelectScene& scene)
{
    std::vector<std::string> names;
    for (int song : scene.list.songs())
        names.push_back(NewMusic::getInstance().getMusicData(song)->name);
    return names;
}

std::string centredName(const MusicSelectScene& scene)
{
    return NewMusic::getInstance().getMusicData(scene.cursor)->name;
}

TEST(MusicSelect, TypingNarrowsTheWheelLiveWhateverTheWidthCaseOrKanaAndEnterKeepsItEscClearsIt)
{
    const std::vector<std::string> names{"Apple", "Banana", "ｶﾞｯﾂ Song", "トーラス", "とらいあんぐる"};
    SelectRun run(names,
                  "2 SLASH\n4 TEXT:とーらす\n18 ENTER\n20 F3\n22 TEXT:zz\n24 ESC\n30 PAD_Y\n"
                  "32 TEXT:ＳＯＮＧ\n33 TEXT:　がっ\n35 BACKSPACE\n37 BACKSPACE\n39 BACKSPACE\n41 PAD_BACK\n"
                  "43 SLASH\n45 TEXT:ﾄ\n47 UP\n60 ENTER\n");
    run.runTo(3);
    ASSERT_TRUE(run.scene->search.isOpen());
    EXPECT_EQ(run.scene->list.size(), 5);
    run.runTo(4);
    EXPECT_EQ(wheelNames(*run.scene), std::vector<std::string>{"トーラス"});
    EXPECT_EQ(centredName(*run.scene), "トーラス");
    for (const auto& plate : run.scene->selectPoints)
        EXPECT_EQ(plate->songNumber, run.scene->cursor) << "one song fills every plate";
    EXPECT_NE(callWithText(allDrawnCalls(*run.scene), "1 / 5 曲"), nullptr) << "the count of songs found";

    // Enter keeps the search and auditions the song found (the first song's audition being over by then);
    // the top says what the wheel is narrowed to.
    run.runTo(17);
    EXPECT_EQ(platform::CheckMusic(), 0) << "no audition while typing";
    run.runTo(18);
    EXPECT_FALSE(run.scene->search.isOpen());
    EXPECT_EQ(platform::CheckMusic(), 1);
    EXPECT_EQ(run.scene->list.size(), 1);
    EXPECT_NE(callWithText(allDrawnCalls(*run.scene), "並び順: 曲名順　検索: とーらす (1曲)"), nullptr);
    EXPECT_TRUE(run.listener.requests.empty()) << "Enter in the line starts no play";

    // A text that finds nothing says so and leaves the wheel as it was; Esc undoes the search, and the
    // centred song stays, with no trip to the title.
    run.runTo(22);
    EXPECT_EQ(wheelNames(*run.scene), std::vector<std::string>{"トーラス"});
    EXPECT_NE(callWithText(allDrawnCalls(*run.scene), "該当する曲がありません"), nullptr);
    run.runTo(24);
    EXPECT_FALSE(run.scene->search.isOpen());
    EXPECT_EQ(run.scene->list.size(), 5);
    EXPECT_EQ(centredName(*run.scene), "トーラス");
    EXPECT_EQ(run.scene->list.songAt(run.scene->place), run.scene->cursor);
    run.runTo(29);
    EXPECT_TRUE(run.listener.requests.empty()) << "Esc in the line does not leave the wheel";

    // Full-width Latin finds ASCII, hiragana half-width katakana; every word must be found; erasing widens.
    run.runTo(32);
    EXPECT_EQ(wheelNames(*run.scene), std::vector<std::string>{"ｶﾞｯﾂ Song"});
    run.runTo(33);
    EXPECT_EQ(wheelNames(*run.scene), std::vector<std::string>{"ｶﾞｯﾂ Song"});
    run.runTo(39);
    EXPECT_EQ(run.scene->search.text(), "ＳＯＮＧ");
    run.runTo(41);
    EXPECT_FALSE(run.scene->search.isOpen()) << "the pad's Back clears the search";
    EXPECT_EQ(run.scene->list.size(), 5);

    // Up and Down still turn through the songs found while the line is open.
    run.runTo(45);
    EXPECT_EQ(wheelNames(*run.scene), (std::vector<std::string>{"とらいあんぐる", "トーラス"}));
    const int before = run.scene->cursor;
    run.runTo(47);
    EXPECT_EQ(run.scene->state, WheelState::turning);
    EXPECT_NE(run.scene->cursor, before);
    EXPECT_TRUE(run.scene->search.isOpen());
}

TEST(MusicSelect, ThePadTypesWithALetterPicker)
{
    SelectRun run(std::vector<std::string>{"Apple", "Banana", "Blueberry", "Cherry"},
                  "2 PAD_Y\n4 PAD_RIGHT\n6 PAD_RIGHT\n8 PAD_X\n10 PAD_LEFT\n12 PAD_X\n14 PAD_B\n16 PAD_A\n");
    run.runTo(8);
    EXPECT_EQ(run.scene->search.text(), "B");
    EXPECT_EQ(wheelNames(*run.scene), (std::vector<std::string>{"Banana", "Blueberry"}));
    run.runTo(12);
    EXPECT_EQ(run.scene->search.text(), "BA");
    EXPECT_EQ(wheelNames(*run.scene), std::vector<std::string>{"Banana"});
    run.runTo(14);
    EXPECT_EQ(run.scene->search.text(), "B");
    run.runTo(16);
    EXPECT_FALSE(run.scene->search.isOpen());
    EXPECT_EQ(run.scene->list.size(), 2);
    EXPECT_TRUE(run.listener.requests.empty()) << "the pad's decide in the line starts no play";
}

TEST(MusicSelect, JumpsGoByInitialToEitherEndAndAtRandomInOneFifteenFrameMove)
{
    // Zebra does not decode: a random jump never lands on it.
    SelectRun run(std::vector<std::string>{"Apple", "Avocado", "Banana", "Blueberry", "Cherry"},
                  "2 PAGEDOWN\n10 PAGEDOWN\n20 PAGEDOWN\n40 PAGEDOWN\n60 PAGEDOWN\n80 PAGEUP\n100 PAGEUP\n"
                  "120 PAD_R\n140 PAD_L\n160 END\n180 PAD_LEFT\n200 PAD_RIGHT\n220 HOME\n",
                  {"Zebra.mp3"});
    const auto& music = NewMusic::getInstance();
    ASSERT_EQ(music.songCount, 6);
    run.runTo(2);
    EXPECT_EQ(centredName(*run.scene), "Banana");
    EXPECT_EQ(run.scene->scrollFrames, 15);
    EXPECT_EQ(run.plateSongs(), (std::vector<int>{0, 1, 2, 3, 4})) << "the plates show where it lands";
    // Turning from frame 2 to 17, landing on 18, auditioning on 19; the press on 10 is ignored.
    int turning = 0;
    while (run.frameNumber < 19) {
        run.frame();
        turning += run.scene->state == WheelState::turning ? 1 : 0;
    }
    EXPECT_EQ(turning, 15);
    EXPECT_EQ(centredName(*run.scene), "Banana");
    EXPECT_EQ(platform::CheckMusic(), 1) << "the song landed on is auditioned";
    expectPlatesAtRest(*run.scene);

    const std::vector<std::pair<int, std::string>> landings{
        {20, "Cherry"},  {40, "Zebra"},  {60, "Apple"},  {80, "Zebra"},  {100, "Cherry"}, {120, "Zebra"},
        {140, "Cherry"}, {160, "Zebra"}, {180, "Apple"}, {200, "Zebra"}, {220, "Apple"}};
    for (const auto& [frame, name] : landings) {
        run.runTo(frame);
        EXPECT_EQ(centredName(*run.scene), name) << "frame " << frame;
    }

    SelectRun randomRun(std::vector<std::string>{"Apple", "Banana", "Cherry"},
                        "2 R\n20 R\n40 PAD_X\n60 R\n80 R\n100 R\n120 R\n140 R\n", {"Zebra.mp3"});
    for (int frame = 2; frame <= 140; frame += frame == 2 ? 18 : 20) {
        const int before = randomRun.scene->cursor;
        randomRun.runTo(frame);
        EXPECT_NE(randomRun.scene->cursor, before) << "frame " << frame;
        EXPECT_NE(centredName(*randomRun.scene), "Zebra") << "frame " << frame;
    }
}

TEST(MusicSelect, LetterJumpsMoveTenSongsWhenAllShareOneInitial)
{
    SelectRun run(12, "2 PAGEDOWN\n20 PAGEDOWN\n40 PAGEUP\n");
    run.runTo(2);
    EXPECT_EQ(run.scene->cursor, 10);
    run.runTo(20);
    EXPECT_EQ(run.scene->cursor, 8) << "round the end of the ring";
    run.runTo(40);
    EXPECT_EQ(run.scene->cursor, 10);
}

// The window closed on the wheel (the scene ends without Esc or decide) keeps them as well.
TEST(MusicSelect, AWheelClosedWithTheWindowKeepsItsOrderAndSong)
{
    SelectRun run(std::vector<std::string>{"Apple", "Banana", "Cherry"}, "2 TAB\n4 DOWN\n");
    run.runTo(30);
    run.scene.reset();
    EXPECT_EQ(Settings::current().wheelOrder, 1);
    EXPECT_EQ(Settings::current().wheelSong, NewMusic::getInstance().getMusicData(2)->path());
    std::ifstream file(run.library.settingsFile());
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("order = length"), std::string::npos) << text;
}

TEST(MusicSelect, TabCyclesTheOrdersAndTheOrderAndCentredSongAreKeptForTheNextWheel)
{
    SelectRun run(std::vector<std::string>{"Apple", "Banana", "Cherry"}, "2 TAB\n4 TAB\n6 DOWN\n30 ESC\n");
    auto& music = NewMusic::getInstance();
    const auto played = [&](int song, const PlayMark& mark, int times) {
        replay::SongIdentity identity;
        identity.name = music.getMusicData(song)->name;
        identity.fileSize = fs::file_size(music.getMusicData(song)->path());
        for (int i = 0; i < times; ++i)
            records::current().add(identity, mark, 1800000000 + song, {});
    };
    played(1, PlayMark{9, false, false}, 1);
    played(2, PlayMark{3, false, false}, 4);
    run.runTo(1);
    EXPECT_NE(callWithText(allDrawnCalls(*run.scene), "並び順: 曲名順"), nullptr);
    run.runTo(2);
    EXPECT_NE(callWithText(allDrawnCalls(*run.scene), "並び順: 長さ順"), nullptr);
    run.runTo(4);
    EXPECT_NE(callWithText(allDrawnCalls(*run.scene), "並び順: 最高レベル順"), nullptr);
    EXPECT_EQ(wheelNames(*run.scene), (std::vector<std::string>{"Banana", "Cherry", "Apple"}));
    EXPECT_EQ(centredName(*run.scene), "Apple") << "the centred song stays centred";
    EXPECT_EQ(run.plateSongs(), (std::vector<int>{1, 2, 0, 1, 2}));
    run.runTo(6);
    EXPECT_EQ(centredName(*run.scene), "Cherry") << "Down turns to the place before, in the order shown";
    run.runTo(30);
    ASSERT_EQ(run.listener.requests.size(), 1u);
    EXPECT_EQ(Settings::current().wheelOrder, 2);
    EXPECT_EQ(Settings::current().wheelSong, music.getMusicData(2)->path());
    std::ifstream file(run.library.settingsFile());
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("[wheel]"), std::string::npos) << text;
    EXPECT_NE(text.find("order = best_level"), std::string::npos) << text;

    // The next wheel opens in that order on that song.
    MusicSelectScene again(&run.listener);
    EXPECT_EQ(again.list.order(), WheelOrder::bestLevel);
    EXPECT_EQ(again.cursor, 2);
    EXPECT_EQ(again.place, 1);

    // The other orders: by plays, by the last play, by the file's time (Apple's the newest, then Cherry's).
    auto& list = again.list;
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(music.getMusicData(0)->path(), now + std::chrono::hours(2));
    fs::last_write_time(music.getMusicData(2)->path(), now + std::chrono::hours(1));
    int unused = 0;
    music.rescan(&unused);
    list.rebuild(music);
    const std::vector<std::pair<WheelOrder, std::vector<int>>> orders{
        {WheelOrder::mostPlayed, {2, 1, 0}},
        {WheelOrder::lastPlayed, {2, 1, 0}},
        {WheelOrder::recentlyAdded, {0, 2, 1}},
        {WheelOrder::name, {0, 1, 2}},
    };
    for (const auto& [order, songs] : orders) {
        list.setOrder(order, music);
        EXPECT_EQ(list.songs(), songs) << wheelOrder::label(order);
    }
}

} // namespace
