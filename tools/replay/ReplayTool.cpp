// replay_tool script FILE
//   Writes the fixed input script of the CI's replay: Z on frame 5 (the title opens the music select) and
//   frame 20 (the demo song is chosen), then from the first play frame (215) stretches of 1 to 40 frames
//   holding pseudo-random directions, the shot (mostly), slow and X, from a fixed generator.
// replay_tool record SCRIPT OUT [FRAMES]
//   Run in the game folder (build/game): the real game headless under the script, its scenes updated
//   without drawing, the first play recorded to OUT (written when it reaches the result panel, or when
//   FRAMES loop frames (default 3215) have run). Exits 1 when no play was recorded.
// replay_tool mutate IN OUT FRAME
//   Copies the replay with the input of play frame FRAME (counted from 1) changed: the left and up
//   buttons toggled.
// replay_tool info FILE
//   Prints the replay's header: frames, checkpoints, fields, song, seed, and the file's size.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Looper.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "replay/Recorder.h"
#include "replay/Replay.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"

namespace
{

constexpr int kFirstPlayFrame = 215;
constexpr int kDefaultFrames = kFirstPlayFrame + 3000;

std::string inputScript(int frames)
{
    std::uint32_t state = 20261213u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::string script = "5 Z\n20 Z\n";
    const char* directions[] = {"LEFT", "RIGHT", "UP", "DOWN"};
    for (int first = kFirstPlayFrame; first <= frames;) {
        const int last = std::min(frames, first + static_cast<int>(next() % 40));
        std::string keys;
        for (const char* direction : directions)
            if (next() % 100 < 30)
                keys += std::string(" ") + direction;
        if (next() % 100 < 85)
            keys += " Z";
        if (next() % 100 < 20)
            keys += " LSHIFT";
        if (next() % 100 < 3)
            keys += " X";
        if (!keys.empty())
            script += std::to_string(first) + "-" + std::to_string(last) + keys + "\n";
        first = last + 1;
    }
    return script;
}

int record(const std::string& scriptPath, const std::string& out, int frames)
{
    // Outside a game folder the assets would be looked for beside this tool, where there are none.
    if (!std::filesystem::is_directory("dat") || !std::filesystem::is_directory("PlayList")) {
        std::fprintf(stderr, "replay_tool: run record in a game folder (with dat/ and PlayList/)\n");
        return 1;
    }
    std::ifstream file(scriptPath);
    std::stringstream script;
    script << file.rdbuf();
    if (!file) {
        std::fprintf(stderr, "replay_tool: cannot read %s\n", scriptPath.c_str());
        return 1;
    }
    platform::RunOptions options;
    options.headless = true;
    options.inputScript = script.str();
    platform::Configure(options);
    if (platform::Init() != 0)
        return 1;
    replay::setRecordPath(out);
    {
        Looper looper;
        for (int frame = 1; frame <= frames && replay::recordPathPending(); ++frame) {
            platform::ProcessMessage();
            platform::ScreenFlip();
            platform::ClearDrawScreen();
            // The loop's input sampling, then the top scene's update alone: drawing changes no play state.
            Keyboard::getInstance().update();
            Pad::getInstance().update();
            Pad::getInstance().mergeKeyboard();
            if (AbstractScene* scene = looper.topScene())
                scene->update();
        }
    } // a play still running is written as the scene goes
    platform::End();
    if (replay::recordPathPending()) {
        std::fprintf(stderr, "replay_tool: no play was recorded\n");
        return 1;
    }
    std::string error;
    auto made = replay::readFile(out, &error);
    if (!made) {
        std::fprintf(stderr, "replay_tool: %s\n", error.c_str());
        return 1;
    }
    std::printf("replay_tool: recorded %zu play frames of \"%s\" to %s\n", made->inputs.size(),
                made->song.name.c_str(), out.c_str());
    return 0;
}

int mutate(const std::string& in, const std::string& out, long frame)
{
    std::string error;
    auto replay = replay::readFile(in, &error);
    if (!replay) {
        std::fprintf(stderr, "replay_tool: %s\n", error.c_str());
        return 1;
    }
    if (frame < 1 || frame > static_cast<long>(replay->inputs.size())) {
        std::fprintf(stderr, "replay_tool: frame %ld is not in the replay's 1 to %zu\n", frame,
                     replay->inputs.size());
        return 1;
    }
    PadState& pad = replay->inputs[static_cast<std::size_t>(frame - 1)].pad;
    for (PadButton button : {PadButton::left, PadButton::up})
        pad.set(button, pad.get(button) > 0 ? 0 : 1);
    if (!replay::writeFile(out, *replay, &error)) {
        std::fprintf(stderr, "replay_tool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int info(const std::string& in)
{
    std::string error;
    auto replay = replay::readFile(in, &error);
    if (!replay) {
        std::fprintf(stderr, "replay_tool: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "%s: %s, %s, seed %u, %llu draws, song \"%s\" %llu bytes %u Hz %llu samples, stage %d, %zu frames, "
        "%zu checkpoints of %zu fields, %ju bytes\n",
        in.c_str(), replay->gameVersion.c_str(), replay->finished ? "finished" : "unfinished", replay->seed,
        static_cast<unsigned long long>(replay->randomDraws), replay->song.name.c_str(),
        static_cast<unsigned long long>(replay->song.fileSize), replay->song.sampleRate,
        static_cast<unsigned long long>(replay->song.sampleCount), replay->stage, replay->inputs.size(),
        replay->checkpoints.size(), replay->fields.size(),
        static_cast<std::uintmax_t>(std::filesystem::file_size(in)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "script" && argc == 3) {
        std::ofstream out(argv[2]);
        out << inputScript(kDefaultFrames);
        return out ? 0 : 1;
    }
    if (command == "record" && (argc == 4 || argc == 5))
        return record(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : kDefaultFrames);
    if (command == "mutate" && argc == 5)
        return mutate(argv[2], argv[3], std::atol(argv[4]));
    if (command == "info" && argc == 3)
        return info(argv[2]);
    std::fprintf(stderr,
                 "usage: replay_tool script FILE | record SCRIPT OUT [FRAMES] | mutate IN OUT FRAME | "
                 "info FILE\n");
    return 2;
}
