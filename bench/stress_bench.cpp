// The play at full load, frame by frame: a real game scene reached through the Looper on the headless
// platform, with the boss's pool kept full (2000 bullets carrying orders), the player firing, the effect pool
// saturated (6000 afterimages), the song analysed on every frame, the hit searches and the cut-in showing.
// Reports the scene's update, the drawing it submits and the software renderer's execution of it (at the
// flip) as median, p99 and max over the measured frames, wall clock and the thread's CPU time, then the
// play's state hash as a replay's checkpoint takes it (whole, and in the parts a recording spreads it in),
// the spectrum step beside FFTW's real transform of the same window, and the process's peak memory.
//   cd build/game && ../bench/stress_bench [--frames=N] [--five-minute-song] [--update-only]
// --five-minute-song plays a five-minute MP3 made for the run instead of the demo song in PlayList;
// --update-only leaves the drawing out as a headless run does with frames nobody looks at (no draw, no
// clearing), and reports the whole frame so (figure frame_no_draw) beside the update alone.
// One line per figure, each starting "stress_bench ".
#include <benchmark/benchmark.h>

#ifdef FERIONDA_FFTW
#include <fftw3.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "analysis/SoundWave.h"
#include "app/Looper.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/CutIn.h"
#include "effect/CutInObject.h"
#include "effect/Effect.h"
#include "effect/EffectManager.h"
#include "music/LoadedSong.h"
#include "music/MusicManager.h"
#include "music/NewMusic.h"
#include "object/ObjectOrder.h"
#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/math/PlayMath.h"
#include "platform/system/Runtime.h"
#include "play/Play.h"
#include "replay/Recorder.h"
#include "resource/ImageBullet.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"
#include "scene/Parameter.h"
#include "scene/game/GameScene.h"
#include "support/AudioFixtures.h"

namespace
{

int measuredFrames = 3000;
bool fiveMinuteSong = false;
// Skips the scenes' drawing, and the platform's clearing with it (the screen is still flipped, which
// advances the clock and the song): the frame as a headless run without screenshots runs it.
bool updateOnly = false;

// Frames the game may take from the push of the game scene to the boss's first attack frame.
constexpr int kMaxWarmUpFrames = 2000;
constexpr int kSpectrumCalls = 2000;
constexpr int kWindow = SoundWave::kBinCount;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Wall and CPU time of one piece of work.
struct Cost {
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

// The thread's CPU clock is read outside the wall-clock window: under Wine each reading is a round trip
// to the Wine server, which would otherwise count as the work's own time.
template <class Work> Cost timed(Work&& work)
{
    const double cpu = threadCpuSeconds();
    const double wall = wallSeconds();
    work();
    const double wallMs = (wallSeconds() - wall) * 1e3;
    return {wallMs, (threadCpuSeconds() - cpu) * 1e3};
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// Per-frame costs of one part of the frame.
struct Series {
    std::vector<double> wall;
    std::vector<double> cpu;

    void add(const Cost& cost)
    {
        wall.push_back(cost.wallMs);
        cpu.push_back(cost.cpuMs);
    }

    void print(const char* figure) const
    {
        std::printf("stress_bench figure=%s frames=%zu median_ms=%.3f p99_ms=%.3f max_ms=%.3f "
                    "cpu_median_ms=%.3f cpu_p99_ms=%.3f cpu_max_ms=%.3f\n",
                    figure, wall.size(), percentile(wall, 0.5), percentile(wall, 0.99), percentile(wall, 1.0),
                    percentile(cpu, 0.5), percentile(cpu, 0.99), percentile(cpu, 1.0));
    }
};

#ifdef _WIN32
long peakMemoryKb()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}
#else
long peakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// A game folder in a temporary place holding the game's dat folder and one five-minute song. The song is
// encoded in a child process so that the encoder's memory never counts towards this process's peak.
class FiveMinuteGame
{
  public:
    explicit FiveMinuteGame(const std::filesystem::path& gameFolder)
    {
        std::filesystem::create_directory(folder_ / "PlayList");
        std::filesystem::create_directory_symlink(std::filesystem::absolute(gameFolder / "dat"),
                                                  folder_ / "dat");
        const std::filesystem::path song = folder_ / "PlayList" / "Five Minutes.mp3";
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            fixtures::writeMp3(song, fixtures::chords(300), 192, 7);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ready_ = WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(song);
    }

    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    fixtures::TempFolder folder_;
    bool ready_ = false;
};
#endif

// Keeps the play at full load from outside the scene, between frames: the boss keeps its hit points and
// attacks, the player cannot be hurt (so no hit clears the danmaku), every free bullet of the boss's pool is
// fired again somewhere on the field with orders, and the cut-in keeps showing.
class FullLoad
{
  public:
    explicit FullLoad(GameScene& game) : game_(game) {}

    void apply(int frame)
    {
        game_.play->enemyManager->getBoss()->hp = 2000;
        game_.play->player->invincibleCount = 1;
        refillBossPool();
        keepCutInShowing(frame);
    }

  private:
    void refillBossPool()
    {
        Shot& pool = *game_.play->bulletManager->bossShot;
        const int sheets = static_cast<int>(ImageBullet::getInstance().sheets.size());
        std::uniform_real_distribution<float> across(60.0f, 1220.0f), down(60.0f, 900.0f), speed(0.5f, 2.0f);
        std::uniform_real_distribution<double> turn(0.0, 1.0);
        for (const std::shared_ptr<Bullet>& bullet : pool.bullets) {
            if (bullet->alive)
                continue;
            Bullet* fired = pool.fire(turn(random_), across(random_), down(random_), speed(random_),
                                      static_cast<int>(random_() % static_cast<unsigned>(sheets)),
                                      static_cast<int>(random_() % 8), 0, -1);
            if (!fired)
                return;
            // Afterimages come from bullets on even frames: bullets refilled together are split over both
            // parities so that the effect pool stays full on every frame, not every other one.
            fired->frameCount -= static_cast<int>(random_() % 2);
            ObjectOrder& spin = appendOrder(*fired);
            spin.setJudgeNone();
            spin.setOrderRota();
            ObjectOrder& slow = appendOrder(*fired);
            slow.setJudgeAfterTime(60);
            slow.setOrderChangeSpeed(0.5f);
        }
    }

    // The cut-in's elements stay where its first showing in the intro left them; it is kept active with its
    // counter cycling through a showing, and its circle turning.
    void keepCutInShowing(int frame)
    {
        CutIn& cutIn = *game_.play->cutIn;
        if (!cutIn.active && cutIn.magicCircle->orders.empty()) {
            ObjectOrder& turn = appendOrder(*cutIn.magicCircle);
            turn.setJudgeNone();
            turn.setOrderRota();
        }
        cutIn.active = true;
        cutIn.duration = 80;
        cutIn.counter = frame % 81;
    }

    GameScene& game_;
    std::mt19937 random_{7};
};

// What a frame had on screen, summed over the measured frames.
struct LoadCount {
    long bossBullets = 0;
    long playerShots = 0;
    long effects = 0;
    int effectsMax = 0;
    int attackFrames = 0;
    int cutInFrames = 0;

    void count(const GameScene& game)
    {
        for (const auto& bullet : game.play->bulletManager->bossShot->bullets)
            bossBullets += bullet->alive ? 1 : 0;
        for (const auto& bullet : game.play->bulletManager->playerShot->bullets)
            playerShots += bullet->alive ? 1 : 0;
        int active = 0;
        for (const auto& effect : game.play->effectManager->effects)
            active += effect->state == EffectState::active ? 1 : 0;
        effects += active;
        effectsMax = std::max(effectsMax, active);
        attackFrames += game.play->enemyManager->getBoss()->isAttacking() ? 1 : 0;
        cutInFrames += game.play->cutIn->active ? 1 : 0;
    }
};

// The Looper's frame without its pacing: the previous picture is presented and the screen cleared, the
// input sampled, the top scene updated and drawn.
struct FrameCosts {
    Cost present;
    Cost update;
    Cost draw;
    // All of it: presenting and clearing, input, update and drawing.
    Cost frame;
};

FrameCosts runFrame(Looper& looper)
{
    FrameCosts costs;
    const double wallStart = wallSeconds();
    const double cpuStart = threadCpuSeconds();
    costs.present = timed([] {
        platform::ScreenFlip();
        platform::ClearDrawScreen();
    });
    Keyboard::getInstance().update();
    Pad::getInstance().update();
    Pad::getInstance().mergeKeyboard();
    AbstractScene* scene = looper.topScene();
    costs.update = timed([scene] { scene->update(); });
    scene = looper.topScene();
    if (!updateOnly)
        costs.draw = timed([scene] { scene->draw(); });
    costs.frame = {(wallSeconds() - wallStart) * 1e3, (threadCpuSeconds() - cpuStart) * 1e3};
    return costs;
}

#ifdef FERIONDA_FFTW
// The spectrum step of the play (the FFT at the play position and both passes) against FFTW's
// single-precision real transform of a window of the same size, in the same process, call for call in
// turn so that both meet the same load on a shared machine.
void measureSpectrum(SoundWave& wave)
{
    float* in = fftwf_alloc_real(kWindow);
    fftwf_complex* out = fftwf_alloc_complex(kWindow / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(kWindow, in, out, FFTW_MEASURE);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::vector<double> ours;
    std::vector<double> fftw;
    for (int i = 0; i < kSpectrumCalls; ++i) {
        ours.push_back(timed([&] { wave.update(); }).cpuMs * 1e3);
        for (int k = 0; k < kWindow; ++k)
            in[k] = sample(random);
        fftw.push_back(timed([&] { fftwf_execute(plan); }).cpuMs * 1e3);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);

    const double oursMedian = percentile(ours, 0.5);
    const double fftwMedian = percentile(fftw, 0.5);
    std::printf("stress_bench figure=spectrum_step calls=%d cpu_median_us=%.1f fftw_r2c_cpu_median_us=%.1f "
                "ratio_to_fftw=%.2f\n",
                kSpectrumCalls, oursMedian, fftwMedian, oursMedian / fftwMedian);
}
#else
// The spectrum step of the play alone, where the build has no FFTW to compare it with (Windows).
void measureSpectrum(SoundWave& wave)
{
    std::vector<double> ours;
    for (int i = 0; i < kSpectrumCalls; ++i)
        ours.push_back(timed([&] { wave.update(); }).cpuMs * 1e3);
    std::printf("stress_bench figure=spectrum_step calls=%d cpu_median_us=%.1f\n", kSpectrumCalls,
                percentile(ours, 0.5));
}
#endif

// The play's state at full load taken as a checkpoint, whole as a verification takes it (with each field's
// hash kept by name), as its hash alone, and in the parts a recording spreads it in: the copy on the
// checkpoint's frame and each share of the hashing on the frames after.
void measureCheckpoint(const Play& play)
{
    constexpr int kCalls = 200;
    replay::FieldTable fields;
    replay::SpreadCheckpoint spread;
    std::vector<double> checkpoint;
    std::vector<double> hash;
    std::vector<double> copy;
    std::vector<double> share;
    for (int i = 0; i < kCalls; ++i) {
        checkpoint.push_back(
            timed([&] { benchmark::DoNotOptimize(replay::takeCheckpoint(play, 0, fields)); }).cpuMs);
        hash.push_back(timed([&] { benchmark::DoNotOptimize(play.stateHash()); }).cpuMs);
        copy.push_back(timed([&] { spread.begin(play, 0); }).cpuMs);
        for (bool done = false; !done;)
            share.push_back(timed([&] { done = spread.step(); }).cpuMs);
        benchmark::DoNotOptimize(spread.take(fields));
    }
    std::printf("stress_bench figure=checkpoint calls=%d cpu_median_ms=%.3f cpu_max_ms=%.3f "
                "state_hash_cpu_median_ms=%.3f state_hash_cpu_max_ms=%.3f copy_cpu_median_ms=%.3f "
                "copy_cpu_max_ms=%.3f shares=%.1f share_cpu_median_ms=%.3f share_cpu_max_ms=%.3f\n",
                kCalls, percentile(checkpoint, 0.5), percentile(checkpoint, 1.0), percentile(hash, 0.5),
                percentile(hash, 1.0), percentile(copy, 0.5), percentile(copy, 1.0),
                static_cast<double>(share.size()) / kCalls, percentile(share, 0.5), percentile(share, 1.0));
}

// The sine and cosine of every boss bullet's heading and the angle from the boss to each, at full load:
// per call, by the game's own functions and by the C library's, over the same arguments (the best of
// five rounds), and what the difference comes to in a frame that moves and aims that many.
void measurePlayMath(const Play& play)
{
    std::vector<float> headings;
    std::vector<float> dx;
    std::vector<float> dy;
    const auto& boss = *play.enemyManager->getBoss();
    for (const auto& bullet : play.bulletManager->bossShot->bullets) {
        if (!bullet->alive)
            continue;
        headings.push_back(static_cast<float>(bullet->getAngle() * static_cast<double>(kTwoPi)));
        dx.push_back(bullet->getX() - boss.getX());
        dy.push_back(bullet->getY() - boss.getY());
    }
    if (headings.empty())
        return;
    auto perCallNs = [&](auto call) {
        double best = 1e30;
        for (int round = 0; round < 5; ++round) {
            float sink = 0.0f;
            const Cost cost = timed([&] {
                for (int repeat = 0; repeat < 20; ++repeat)
                    for (std::size_t i = 0; i < headings.size(); ++i)
                        sink += call(i);
            });
            benchmark::DoNotOptimize(sink);
            best = std::min(best, cost.cpuMs * 1e6 / (20.0 * static_cast<double>(headings.size())));
        }
        return best;
    };
    const double ours = perCallNs([&](std::size_t i) {
        const playmath::SinCos turn = playmath::sinCos(headings[i]);
        return turn.sin + turn.cos;
    });
    const double libc = perCallNs([&](std::size_t i) {
        const double theta = static_cast<double>(headings[i]);
        return static_cast<float>(std::sin(theta)) + static_cast<float>(std::cos(theta));
    });
    const double oursAim = perCallNs([&](std::size_t i) { return playmath::atan2(dy[i], dx[i]); });
    const double libcAim = perCallNs([&](std::size_t i) {
        return static_cast<float>(std::atan2(static_cast<double>(dy[i]), static_cast<double>(dx[i])));
    });
    std::printf("stress_bench figure=play_math bullets=%zu sincos_ns=%.1f libc_sincos_ns=%.1f atan2_ns=%.1f "
                "libc_atan2_ns=%.1f frame_difference_ms=%.4f\n",
                headings.size(), ours, libc, oursAim, libcAim,
                (ours - libc) * static_cast<double>(headings.size()) * 1e-6);
}

void fullLoadPlay(benchmark::State& state)
{
    const std::filesystem::path gameFolder = std::filesystem::current_path();
#ifndef _WIN32
    std::optional<FiveMinuteGame> longSong;
    if (fiveMinuteSong) {
        longSong.emplace(gameFolder);
        if (!longSong->ready()) {
            state.SkipWithError("cannot make the five-minute song");
            return;
        }
        std::filesystem::current_path(longSong->path());
    }
#endif

    platform::RunOptions options;
    options.headless = true;
    options.inputScript = "1-1000000 Z\n";
    // Every frame is cleared and drawn unless the drawing is left out.
    options.drawAll = !updateOnly;
    platform::Configure(options);
    if (platform::Init() != 0) {
        state.SkipWithError("the headless platform does not open");
        return;
    }
    {
        Looper looper;
        Parameter parameter;
        parameter.set("MusicNum", 0);
        parameter.set("Stage", 0);
        looper.onSceneChanged(SceneId::game, parameter, 0, false);
        auto* game = dynamic_cast<GameScene*>(looper.topScene());
        if (!game || NewMusic::getInstance().songCount == 0) {
            state.SkipWithError("no game scene or no song in PlayList");
            return;
        }

        Cost loadingFrameMax;
        int warmUp = 0;
        for (; warmUp < kMaxWarmUpFrames; ++warmUp) {
            if (game->state == GameSceneState::play && game->play->enemyManager->getBoss()->isAttacking())
                break;
            const bool loading = game->state == GameSceneState::loading;
            const FrameCosts costs = runFrame(looper);
            if (loading && costs.update.wallMs > loadingFrameMax.wallMs)
                loadingFrameMax = costs.update;
        }
        std::printf("stress_bench figure=loading_frame_max wall_ms=%.1f cpu_ms=%.1f song_frames=%lld "
                    "warm_up_frames=%d\n",
                    loadingFrameMax.wallMs, loadingFrameMax.cpuMs,
                    platform::GetSoftSoundSampleNum(LoadedSong::getInstance().softSoundHandle), warmUp);

        FullLoad load(*game);
        LoadCount onScreen;
        Series update, draw, present, whole;
        int frame = 0;
        for (auto _ : state) {
            load.apply(frame++);
            const FrameCosts costs = runFrame(looper);
            // A frame's picture is carried out by the software renderer at the next flip.
            if (frame > 1)
                present.add(costs.present);
            update.add(costs.update);
            draw.add(costs.draw);
            whole.add(costs.frame);
            state.SetIterationTime((costs.update.wallMs + costs.draw.wallMs) * 1e-3);
            if (looper.topScene() != game || game->state != GameSceneState::play) {
                state.SkipWithError("the play ended");
                return;
            }
            onScreen.count(*game);
        }
        const double frames = static_cast<double>(update.wall.size());
        std::printf("stress_bench figure=load frames=%zu boss_bullets_mean=%.0f player_shots_mean=%.1f "
                    "effects_mean=%.0f effects_max=%d attack_frames=%d cut_in_frames=%d\n",
                    update.wall.size(), onScreen.bossBullets / frames, onScreen.playerShots / frames,
                    onScreen.effects / frames, onScreen.effectsMax, onScreen.attackFrames,
                    onScreen.cutInFrames);
        update.print("update");
        if (updateOnly) {
            whole.print("frame_no_draw");
            present.print("present_no_draw");
        } else {
            draw.print("draw_submit");
            present.print("draw_render_software");
        }
        state.counters["update_cpu_median_ms"] = percentile(update.cpu, 0.5);
        state.counters["update_cpu_p99_ms"] = percentile(update.cpu, 0.99);

        measureCheckpoint(*game->play);
        measurePlayMath(*game->play);
        measureSpectrum(*game->play->musicManager->soundWave);
    }
    platform::End();
    std::printf("stress_bench figure=peak_memory vm_hwm_mb=%.1f song=%s\n", peakMemoryKb() / 1024.0,
                fiveMinuteSong ? "five_minutes" : "demo");
    std::filesystem::current_path(gameFolder);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--frames=", 0) == 0) {
            measuredFrames = std::max(1, std::atoi(argument.c_str() + 9));
        } else if (argument == "--five-minute-song") {
#ifdef _WIN32
            std::fprintf(stderr, "stress_bench: --five-minute-song is measured on Linux only\n");
            return 2;
#endif
            fiveMinuteSong = true;
        } else if (argument == "--update-only") {
            updateOnly = true;
        } else {
            std::fprintf(stderr, "stress_bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    benchmark::RegisterBenchmark("fullLoadPlay", fullLoadPlay)
        ->Iterations(measuredFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
