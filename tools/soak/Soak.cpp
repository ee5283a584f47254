// soak [--frames N] [--seed S] [--plays P]
//   Run in the game folder (build/game). The real game, headless, driven by random input for N frames
//   (default 200000) or until P plays have finished: title, music select, a play of the first song, the
//   result, confirmed back to a new title, and again, play after play. No frame is drawn: the loop draws
//   only frames somebody looks at, and nobody looks here. After each play it prints the play's length and
//   outcome, the heap in use, the resident size, and the bodies still registered in that play's collision
//   grids once its scene is gone. Exits 1 when a play leaves a body in a grid or the heap keeps growing from
//   one play to the next, 2 when fewer than three plays (or than P) fit in the frames.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "app/Looper.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "platform/video/Graphics.h"
#include "play/Collision.h"
#include "play/Play.h"
#include "scene/game/GameScene.h"

namespace
{

// Heap growth from the second play's end to the last play's end, per play, above which the run fails. The
// first play fills the caches that last the whole run (rendered texts, transform tables); after it every
// play starts from the same state, so what remains is what a play leaks.
constexpr long long kGrowthPerPlayLimit = 16 * 1024;

struct PlayRecord {
    int frames = 0;
    int phase = -1;
    int lives = 0;
    long long heapBytes = 0;
    long long residentKilobytes = 0;
    int registeredBodies = 0;
};

// Random key holds in the headless script format: stretches of 1 to 40 frames, each holding a random set
// of keys; the shot (Z, also the confirm key) is held in most of them so that menus advance and results
// are confirmed.
std::string randomInput(int frames, std::uint32_t seed)
{
    constexpr std::string_view kKeys[] = {"LEFT", "RIGHT", "UP", "DOWN", "LSHIFT", "X", "C", "ENTER", "ESC"};
    constexpr double kChance[] = {0.3, 0.3, 0.3, 0.3, 0.2, 0.05, 0.05, 0.05, 0.02};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> stretch(1, 40);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::string script;
    for (int first = 1; first <= frames;) {
        const int last = std::min(frames, first + stretch(random) - 1);
        std::string keys = chance(random) < 0.6 ? " Z" : "";
        for (std::size_t k = 0; k < std::size(kKeys); ++k) {
            if (chance(random) < kChance[k])
                keys += " " + std::string(kKeys[k]);
        }
        if (!keys.empty())
            script += std::to_string(first) + "-" + std::to_string(last) + keys + "\n";
        first = last + 1;
    }
    return script;
}

int registeredIn(CellList& grid)
{
    int count = 0;
    for (int i = 0; i < CellList::kCellCount; ++i) {
        Cell& head = grid.head(i);
        for (Cell* node = head.next; node != &head; node = node->next)
            ++count;
    }
    return count;
}

long long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::atoll(line.c_str() + 6);
    }
    return -1;
}

// Bytes handed out by malloc and not yet freed, in every arena and in mapped blocks.
long long heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

bool parseArguments(int argc, char** argv, int* frames, std::uint32_t* seed, int* playLimit)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--frames")
            *frames = std::atoi(argv[i + 1]);
        else if (option == "--plays")
            *playLimit = std::atoi(argv[i + 1]);
        else if (option == "--seed")
            *seed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else
            return false;
    }
    return argc % 2 == 1 && *frames > 0 && *playLimit >= 0;
}

// Runs the frames (fewer when the run is stopped or playLimit plays have finished, *ran tells how many) and
// answers one record per finished play.
std::vector<PlayRecord> soak(int frames, int playLimit, int* ran)
{
    std::vector<PlayRecord> plays;
    Looper looper;
    // The running play's grids, kept past the end of its scene to see what is still registered in them.
    std::shared_ptr<Collision> grids;
    PlayRecord play;
    *ran = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        if (platform::ProcessMessage() != 0 || platform::ScreenFlip() != 0 ||
            platform::ClearDrawScreen() != 0)
            break;
        *ran = frame;
        looper.loop();
        auto* game = dynamic_cast<GameScene*>(looper.topScene());
        if (game && game->play->collision) {
            if (!grids) {
                grids = game->play->collision;
                play = PlayRecord{};
            }
            ++play.frames;
            play.phase = game->play->enemyManager->getBoss()->phase;
            play.lives = game->play->player->lives;
        } else if (grids && !game) {
            play.registeredBodies = registeredIn(grids->enemyGrid) + registeredIn(grids->shotGrid);
            grids.reset();
            play.heapBytes = heapBytes();
            play.residentKilobytes = residentKilobytes();
            plays.push_back(play);
            std::printf("play %zu at frame %d: %d frames, phase %d, %d lives left; heap %lld bytes, "
                        "resident %lld KiB, %d bodies left in the grids\n",
                        plays.size(), frame, play.frames, play.phase, play.lives, play.heapBytes,
                        play.residentKilobytes, play.registeredBodies);
            std::fflush(stdout);
            if (static_cast<int>(plays.size()) == playLimit)
                break;
        }
    }
    return plays;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 200000;
    std::uint32_t seed = 1;
    int playLimit = 0;
    if (!parseArguments(argc, argv, &frames, &seed, &playLimit)) {
        std::fputs("usage: soak [--frames N] [--seed S] [--plays P]   (run in the game folder)\n", stderr);
        return 2;
    }
    platform::RunOptions options;
    options.headless = true;
    options.seed = seed;
    options.inputScript = randomInput(frames, seed);
    platform::Configure(options);
    platform::SetGraphMode(1280, 960, 32, 60);
    if (platform::Init() != 0)
        return 2;
    platform::SetDrawScreen(platform::DX_SCREEN_BACK);
    int ran = 0;
    const std::vector<PlayRecord> plays = soak(frames, playLimit, &ran);
    platform::End();

    if (plays.size() < 3) {
        std::printf("only %zu plays in %d frames: nothing to compare\n", plays.size(), ran);
        return 2;
    }
    if (static_cast<int>(plays.size()) < playLimit) {
        std::printf("only %zu of %d plays in %d frames\n", plays.size(), playLimit, ran);
        return 2;
    }
    int leftInGrids = 0;
    for (const PlayRecord& play : plays)
        leftInGrids += play.registeredBodies;
    const long long growth =
        (plays.back().heapBytes - plays[1].heapBytes) / static_cast<long long>(plays.size() - 2);
    std::printf("%zu plays in %d frames; heap growth per play after the second: %lld bytes (limit %lld); "
                "bodies left in grids: %d\n",
                plays.size(), ran, growth, kGrowthPerPlayLimit, leftInGrids);
    return leftInGrids == 0 && growth <= kGrowthPerPlayLimit ? 0 : 1;
}
