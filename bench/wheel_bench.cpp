// The song wheel over 10 000 songs, made from one short generated song copied under many names in 100
// folders. One line per figure:
//   wheel_bench figure=open_warm ...      the song list and the wheel's order and search index built, every
//                                         song's facts in the cache; goal 0.5 s
//   wheel_bench figure=open_cold ...      the same with an empty cache (the analyses queued, not waited
//                                         for); goal 3 s
//   wheel_bench figure=analysis ...       the background analysis of all of them from the cold open, and the
//                                         longest frame of the wheel's library refresh meanwhile
//   wheel_bench figure=cache_size ...     the song cache's file once every song is in it; goal 20 MB
//   wheel_bench figure=frame_turning ...  the longest update of the wheel scene while turning, jumping,
//   wheel_bench figure=frame_jumping ...  typing a search and changing the order (headless, warm cache);
//   wheel_bench figure=frame_typing ...   goal 4 ms each
//   wheel_bench figure=frame_sorting ...
// Run from the game folder (it needs dat/): cd build/game && ../bench/wheel_bench [songs]. Each figure comes
// from a process of its own, as the library is read once per process.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "music/NewMusic.h"
#include "platform/input/Input.h"
#include "scene/IOnSceneChangedListener.h"
#include "scene/select/MusicSelectScene.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/HeadlessSession.h"
#include "support/SharedFiles.h"

namespace fs = std::filesystem;

namespace
{

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Runs `work` in a child process (a library of its own), waiting for it.
void inChild(const std::function<void()>& work)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// Names in a mix of scripts, so that folding and natural order see what a real library holds.
std::string songName(int i)
{
    static const char* const kWords[] = {"Track", "トーラス", "ｶﾞｯﾂ", "Ｓｏｎｇ", "とらいあんぐる", "Night"};
    return std::string(kWords[i % 6]) + " " + std::to_string(i);
}

void makeLibrary(const fs::path& playList, int songs)
{
    const fs::path one = playList.parent_path() / "one.mp3";
    fixtures::writeMp3(one, fixtures::tone(4410, 2, 44100, 440.0, 0.5), 64, 9);
    for (int i = 0; i < songs; ++i) {
        const fs::path folder = playList / ("Artist " + std::to_string(i % 100));
        fs::create_directories(folder);
        // Copies, not hard links: the library lists a file reached twice once.
        fs::copy_file(one, folder / platform::PathFromUtf8(songName(i) + ".mp3"));
    }
}

void openFigure(const char* figure, double goalMs, bool waitForAnalysis, const fs::path& cache)
{
    const auto start = Clock::now();
    auto& music = NewMusic::getInstance();
    WheelList list;
    list.rebuild(music);
    const double openMs = msSince(start);
    std::printf("wheel_bench figure=%s songs=%d wall_ms=%.0f goal_ms=%.0f %s\n", figure, music.songCount,
                openMs, goalMs, verdict(openMs <= goalMs));
    if (!waitForAnalysis)
        return;
    double longestMs = 0.0;
    std::size_t total = music.analysisProgress().total;
    int followed = 0;
    while (music.analysisProgress().total > 0) {
        const auto frame = Clock::now();
        music.refresh(&followed);
        longestMs = std::max(longestMs, msSince(frame));
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    std::printf("wheel_bench figure=analysis songs=%zu wall_s=%.1f longest_refresh_ms=%.2f goal_ms=4 %s\n",
                total, msSince(start) / 1000.0, longestMs, verdict(longestMs <= 4.0));
    std::error_code error;
    const double megabytes = static_cast<double>(fs::file_size(cache, error)) / 1e6;
    std::printf("wheel_bench figure=cache_size songs=%d mb=%.1f goal_mb=20 %s\n", music.songCount, megabytes,
                verdict(!error && megabytes <= 20.0));
}

class NoScenes : public IOnSceneChangedListener
{
  public:
    void onSceneChanged(SceneId, const Parameter&, int, bool) override {}
};

// The wheel scene headless over the warm library, its update timed frame by frame in each kind of frame.
void frameFigures()
{
    // Turns 1-200, jumps 201-400, a search typed 401-600, the orders 601-700.
    std::string script;
    for (int f = 1; f <= 200; f += 13)
        script += std::to_string(f) + (f % 2 ? " UP\n" : " DOWN\n");
    const char* jumps[] = {"PAGEDOWN", "PAGEUP", "END", "HOME", "R", "PAGEDOWN"};
    for (int f = 201, k = 0; f <= 400; f += 18, ++k)
        script += std::to_string(f) + " " + jumps[k % 6] + "\n";
    script += "401 SLASH\n";
    const char* typed[] = {"TEXT:と", "TEXT:ー",   "TEXT:ら",   "TEXT:す", "BACKSPACE", "TEXT:1",
                           "TEXT:2",  "BACKSPACE", "BACKSPACE", "TEXT:　", "TEXT:9"};
    for (int f = 405, k = 0; f <= 590; f += 4, ++k)
        script += std::to_string(f) + " " + typed[k % 11] + "\n";
    script += "596 ENTER\n";
    for (int f = 601; f <= 700; f += 10)
        script += std::to_string(f) + " TAB\n";
    testsupport::HeadlessSession session(script);
    NoScenes listener;
    MusicSelectScene scene(&listener);
    double longest[4] = {};
    std::string slowestOrder;
    for (int frame = 1; frame <= 700; ++frame) {
        session.beginFrame();
        testsupport::sampleInput();
        const auto start = Clock::now();
        scene.update();
        const double ms = msSince(start);
        scene.draw();
        const int kind = frame <= 200 ? 0 : frame <= 400 ? 1 : frame <= 600 ? 2 : 3;
        if (kind == 3 && ms > longest[kind])
            slowestOrder = wheelOrder::label(scene.list.order());
        longest[kind] = std::max(longest[kind], ms);
    }
    const char* kinds[] = {"frame_turning", "frame_jumping", "frame_typing", "frame_sorting"};
    for (int kind = 0; kind < 4; ++kind)
        std::printf("wheel_bench figure=%s songs=%d longest_update_ms=%.2f goal_ms=4 %s%s\n", kinds[kind],
                    NewMusic::getInstance().songCount, longest[kind], verdict(longest[kind] <= 4.0),
                    kind == 3 ? (" slowest=" + slowestOrder).c_str() : "");
}

} // namespace

int main(int argc, char** argv)
{
    const int songs = argc > 1 ? std::atoi(argv[1]) : 10000;
    const fs::path game = fs::current_path();
    fixtures::TempFolder folder;
    fs::create_directories(folder / "PlayList");
    makeLibrary(folder / "PlayList", songs);
    fixtures::shareFolder(game / "dat", folder / "dat");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        testsupport::setEnvironment(name, (folder.path() / name).string());
    fixtures::WorkingDirectory here(folder.path());
    const fs::path cache = folder.path() / "XDG_CACHE_HOME" / "ferionda" / "library.sqlite";
    inChild([&] { openFigure("open_cold", 3000.0, true, cache); });
    inChild([&] { openFigure("open_warm", 500.0, false, cache); });
    inChild(frameFigures);
    return 0;
}
