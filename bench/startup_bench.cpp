// Start-up to the first title frame: opening the screen, then every registry the Looper builds (all
// pictures read and scanned, every sound, the font, the catalogues, the song list), the title scene and its
// first frame presented. Then the play's loading with the first song: how many frames the loading screen
// drew while the song decoded and the longest of them.
//   cd build/game && ../bench/startup_bench                  (headless)
//   cd build/game && xvfb-run -a ../bench/startup_bench --windowed
// Headless, the song's decode is waited for inside one loading frame (a headless run must be the same frame
// for frame); with a window it runs on a worker thread while the loading screen keeps drawing.
// One line per figure, each starting "startup_bench ".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "actor/BossDataList.h"
#include "app/Looper.h"
#include "danmaku/DanmakuDataList.h"
#include "music/LoadedSong.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "resource/ImageBullet.h"
#include "resource/Sound.h"
#include "scene/Parameter.h"
#include "scene/game/GameScene.h"

namespace
{

bool windowed = false;
constexpr int kMaxLoadingFrames = 100000;

// Wall and whole-process CPU time (worker threads included) since the mark.
class Stopwatch
{
  public:
    Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(std::clock()) {}

    double wallMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count();
    }
    double cpuMs() const { return static_cast<double>(std::clock() - cpu_) * 1000.0 / CLOCKS_PER_SEC; }

  private:
    std::chrono::steady_clock::time_point wall_;
    std::clock_t cpu_;
};

template <class Work> void step(const char* name, Work&& work)
{
    const Stopwatch watch;
    work();
    std::printf("startup_bench step=%s wall_ms=%.1f cpu_ms=%.1f\n", name, watch.wallMs(), watch.cpuMs());
}

// One pass of the frame loop as the game runs it: the previous picture presented, the screen cleared, one
// Looper frame (with its pacing).
bool frame(Looper& looper)
{
    return platform::ProcessMessage() == 0 && platform::ScreenFlip() == 0 &&
           platform::ClearDrawScreen() == 0 && looper.loop();
}

// The loading screen from the push of the game scene to the end of its loading steps.
void measureSongLoading(Looper& looper)
{
    Parameter parameter;
    parameter.set("MusicNum", 0);
    parameter.set("Stage", 0);
    looper.onSceneChanged(SceneId::game, parameter, 0, false);
    auto* game = dynamic_cast<GameScene*>(looper.topScene());
    if (!game)
        return;
    const Stopwatch loading;
    int frames = 0;
    int heldFrames = 0;
    double longestMs = 0.0;
    while (game->state == GameSceneState::loading && frames < kMaxLoadingFrames) {
        const bool held = game->loadStep == 3;
        const Stopwatch one;
        if (!frame(looper))
            break;
        longestMs = std::max(longestMs, one.wallMs());
        heldFrames += held ? 1 : 0;
        ++frames;
    }
    std::printf("startup_bench figure=song_loading song_frames=%lld loading_frames=%d frames_at_song_step=%d "
                "longest_frame_ms=%.1f wall_ms=%.1f cpu_ms=%.1f\n",
                platform::GetSoftSoundSampleNum(LoadedSong::getInstance().softSoundHandle), frames,
                heldFrames, longestMs, loading.wallMs(), loading.cpuMs());
}

void startUp(benchmark::State& state)
{
    for (auto _ : state) {
        platform::RunOptions options;
        options.headless = !windowed;
        options.windowScale = 1.0;
        platform::Configure(options);
        platform::SetWindowSizeExtendRate(1.0, -1.0);
        platform::SetGraphMode(1280, 960, 32, 60);
        const Stopwatch total;
        bool opened = false;
        step("open_screen", [&] { opened = platform::Init() == 0; });
        if (!opened) {
            state.SkipWithError("the screen does not open (a window needs a display: xvfb-run -a)");
            return;
        }
        platform::SetDrawScreen(platform::DX_SCREEN_BACK);
        const Stopwatch afterOpening;
        // The Looper builds these in this order; built here first, each is timed on its own.
        step("sounds", [] { Sound::getInstance(); });
        step("font", [] { Font::getInstance(); });
        step("pictures", [] { Image::getInstance(); });
        step("bullet_sheets", [] { ImageBullet::getInstance(); });
        step("boss_data", [] { BossDataList::getInstance(); });
        step("danmaku_catalogue", [] { DanmakuDataList::getInstance(); });
        step("song_list", [] { NewMusic::getInstance(); });
        {
            std::unique_ptr<Looper> looper;
            step("title_scene", [&] { looper = std::make_unique<Looper>(); });
            // The first pass draws the title; the flip after it presents it.
            step("first_title_frame", [&] {
                if (frame(*looper))
                    platform::ScreenFlip();
            });
            std::printf("startup_bench figure=time_to_title renderer=%s wall_ms=%.1f cpu_ms=%.1f "
                        "after_screen_opened_wall_ms=%.1f\n",
                        windowed ? "window" : "headless", total.wallMs(), total.cpuMs(),
                        afterOpening.wallMs());
            state.counters["time_to_title_ms"] = total.wallMs();
            measureSongLoading(*looper);
        }
        platform::End();
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--windowed") {
            windowed = true;
        } else {
            std::fprintf(stderr, "startup_bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    benchmark::RegisterBenchmark("startUp", startUp)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
