// Seconds for the real program to verify a replay (--verify-replay: start-up, the song's decode, every play
// frame's update and the checks), for the demo song's replay that the CI verifies and for a replay of a
// five-minute song (made by the audio fixtures as in decode_bench). The replays are recorded first with
// tools/replay from the CI's input script. One line per figure:
//   replay_bench figure=demo_verify ...        goal: at most 2 s
//   replay_bench figure=five_minute_verify ... goal: at most 8 s
// Run from anywhere: build/bench/replay_bench finds build/game and build/tools/replay beside it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

#include "replay/Replay.h"
#include "support/AudioFixtures.h"

namespace
{

namespace fs = std::filesystem;

fs::path buildFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

int run(const fs::path& folder, const std::string& command)
{
    const std::string line = "cd '" + folder.string() + "' && " + command + " >last.out 2>&1";
    const int status = std::system(line.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0)
        std::system(("cat '" + (folder / "last.out").string() + "' >&2").c_str());
    return code;
}

double childProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The median wall time of three verifications (and their mean processor time in *cpu), or a negative time
// when one failed.
double verifySeconds(const fs::path& folder, const fs::path& replay, double* cpu)
{
    const double cpuBefore = childProcessorSeconds();
    const fs::path game = buildFolder() / "game" / "ferionda";
    std::vector<double> seconds;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (run(folder, "'" + game.string() + "' --verify-replay '" + replay.string() + "'") != 0)
            return -1.0;
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    *cpu = (childProcessorSeconds() - cpuBefore) / 3.0;
    std::sort(seconds.begin(), seconds.end());
    return seconds[1];
}

bool measure(const char* figure, const fs::path& folder, const fs::path& replay, double goal)
{
    const fs::path tool = buildFolder() / "tools" / "replay" / "replay_tool";
    const fs::path script = buildFolder() / "game" / "replay" / "demo.input";
    if (run(folder, "'" + tool.string() + "' record '" + script.string() + "' '" + replay.string() + "'") !=
        0) {
        std::printf("replay_bench figure=%s error=the replay was not recorded\n", figure);
        return false;
    }
    std::string error;
    const auto made = replay::readFile(replay.string(), &error);
    double cpu = 0.0;
    const double seconds = verifySeconds(folder, replay, &cpu);
    const std::size_t frames = made ? made->inputs.size() : 0;
    const double songSeconds = made && made->song.sampleRate
                                   ? static_cast<double>(made->song.sampleCount) / made->song.sampleRate
                                   : 0.0;
    std::printf("replay_bench figure=%s song_s=%.0f play_frames=%zu wall_s=%.2f cpu_s=%.2f ms_per_frame=%.3f "
                "goal_s=%.0f %s\n",
                figure, songSeconds, frames, seconds, cpu,
                frames ? seconds * 1000.0 / static_cast<double>(frames) : 0.0, goal,
                seconds >= 0.0 && seconds <= goal ? "met" : "MISSED");
    return seconds >= 0.0;
}

} // namespace

int main()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fixtures::TempFolder folder;
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    bool ok = measure("demo_verify", buildFolder() / "game", folder / "demo.fdr", 2.0);

    // A game folder of its own whose only song is five minutes long, with the game's dat/.
    const fs::path five = folder / "five";
    fs::create_directories(five / "PlayList");
    fs::create_directory_symlink(buildFolder() / "game" / "dat", five / "dat");
    fixtures::writeMp3(five / "PlayList" / "five-minutes.mp3", fixtures::chords(300), 192, 7);
    ok = measure("five_minute_verify", five, folder / "five.fdr", 8.0) && ok;
    return ok ? 0 : 1;
}
