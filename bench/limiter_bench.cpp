// The master limiter on a loud play: a master scaled so that its file peaks at 1.07 (the demo song in the
// game folder's PlayList, decoded and scaled) is played headless through the real game, title to play,
// with the shot held down so the shot sound and the band drums sound over it, and the player kept from
// harm so the play lasts the whole song. The same play runs with the
// limiter off (the mix only clamped at full scale) and on, and reports per run the share of clipped output
// samples (at full scale) and the output peak in dBFS over the play frames; then the limiter's own cost
// per mixed second, timed on the loud master at the mixer's block size.
//   cd build/game && ../bench/limiter_bench [--frames=N]
// N defaults to the song's length plus the 214 frames before the play starts. Two more uses check a real
// run written with --write-audio:
//   ../bench/limiter_bench --make-loud-song FILE      writes the loud master (32-bit float WAV) to FILE
//   ../bench/limiter_bench --measure FILE.wav          clipped share and peak of a WAV file
// One line per figure, each starting "limiter_bench ".
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "actor/Player.h"
#include "app/Looper.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioMonitor.h"
#include "platform/audio/internal/OutputLimiter.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "play/Play.h"
#include "scene/game/GameScene.h"

namespace fs = std::filesystem;

namespace
{

constexpr double kMasterPeak = 1.07;
constexpr int kFirstPlayFrame = 215;
constexpr int kMixerRate = 48000;
constexpr int kMixerBlock = 1024;
// Z opens the music select, then starts the first song, then is held: the player fires all through the play.
constexpr const char* kScript = "5 Z\n20 Z\n22-1000000 Z\n";

// Clipped samples and the peak of a stretch of output.
struct Loudness {
    std::int64_t samples = 0;
    std::int64_t clipped = 0;
    double peak = 0.0;

    void add(float sample, float fullScale)
    {
        const double level = std::abs(sample);
        ++samples;
        clipped += level >= fullScale;
        peak = std::max(peak, level / fullScale);
    }
    void print(const char* figure, const char* run) const
    {
        std::printf("limiter_bench figure=%s run=%s samples=%lld clipped=%lld clipped_percent=%.3f "
                    "peak_dbfs=%.2f\n",
                    figure, run, static_cast<long long>(samples), static_cast<long long>(clipped),
                    samples > 0 ? 100.0 * static_cast<double>(clipped) / static_cast<double>(samples) : 0.0,
                    20.0 * std::log10(std::max(peak, 1e-12)));
    }
};

// The demo song as the game decodes it (16-bit stereo), as floats scaled so the loudest sample is 1.07.
std::vector<float> loudMaster(int* rate)
{
    for (const auto& entry : fs::directory_iterator("PlayList")) {
        if (entry.path().extension() != ".mp3")
            continue;
        const auto decoded = platform::decodeAudioFile(entry.path().string());
        if (!decoded)
            continue;
        int loudest = 1;
        for (std::int16_t sample : decoded->samples)
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        std::vector<float> samples(decoded->samples.size());
        const double scale = kMasterPeak / loudest;
        std::transform(decoded->samples.begin(), decoded->samples.end(), samples.begin(),
                       [scale](std::int16_t sample) { return static_cast<float>(sample * scale); });
        *rate = decoded->sampleRate;
        return samples;
    }
    return {};
}

void put(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A stereo IEEE float WAV file: the only kind of WAV that holds samples past full scale.
bool writeFloatWav(const fs::path& path, const std::vector<float>& samples, int rate)
{
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    out.write("RIFF", 4);
    put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 3, 2);
    put(out, 2, 2);
    put(out, static_cast<std::uint32_t>(rate), 4);
    put(out, static_cast<std::uint32_t>(rate) * 8, 4);
    put(out, 8, 2);
    put(out, 32, 2);
    out.write("data", 4);
    put(out, dataBytes, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
    return static_cast<bool>(out);
}

// A folder to play in: the game's dat/ and a PlayList/ with the loud master alone. The wheel lists .mp3
// names only, and the decoder knows a WAV file by its header whatever its name.
struct PlayFolder {
    explicit PlayFolder(const std::vector<float>& master, int rate)
    {
        char pattern[] = "/tmp/limiter-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        path = pattern;
        fs::create_directory_symlink(fs::absolute("dat"), path / "dat");
        fs::create_directory(path / "PlayList");
        ready = writeFloatWav(path / "PlayList" / "Loud Master.mp3", master, rate);
    }
    ~PlayFolder()
    {
        if (!path.empty())
            fs::remove_all(path);
    }
    fs::path path;
    bool ready = false;
};

// The play, title to end, through the game's own frame loop; its output over the play frames.
Loudness play(const fs::path& folder, int frames, bool limiter)
{
    fs::current_path(folder);
    // The replay of the play and anything else the game keeps stay in the play folder.
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    platform::RunOptions options;
    options.headless = true;
    options.inputScript = kScript;
    options.frameLimit = frames;
    platform::Configure(options);
    platform::SetOutputLimiterFlag(limiter);
    Loudness loudness;
    if (platform::Init() != 0)
        return loudness;
    {
        Looper looper;
        while (platform::ProcessMessage() == 0 && platform::ScreenFlip() == 0 &&
               platform::ClearDrawScreen() == 0) {
            if (platform::PresentedFrameCount() > kFirstPlayFrame)
                for (float sample : platform::LastMixedSamples())
                    loudness.add(sample, 1.0f);
            looper.loop();
            // The player cannot be hurt, so the play lasts the whole song.
            auto* game = dynamic_cast<GameScene*>(looper.topScene());
            if (game && game->play && game->play->player)
                game->play->player->invincibleCount = 1;
        }
    }
    platform::End();
    return loudness;
}

// Each play in a process of its own, as the game runs once per process.
void playInChild(const fs::path& folder, int frames, bool limiter)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        play(folder, frames, limiter).print("play", limiter ? "limiter" : "clamp_only");
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "limiter_bench: the play with the limiter %s failed\n", limiter ? "on" : "off");
}

// Microseconds of limiter work per second of mixed sound, at the mixer's rate and block size.
void timeLimiter(const std::vector<float>& master)
{
    const std::size_t frames = master.size() / 2;
    std::vector<float> block(kMixerBlock * 2);
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        platform::OutputLimiter limiter;
        limiter.configure(kMixerRate);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < frames; at += kMixerBlock) {
            const std::size_t count = std::min<std::size_t>(kMixerBlock, frames - at);
            std::copy_n(master.begin() + static_cast<std::ptrdiff_t>(at * 2), count * 2, block.begin());
            limiter.process(block.data(), static_cast<int>(count));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        if (block[0] == 12345.0f)
            std::puts("");
    }
    const double mixedSeconds = static_cast<double>(frames) / kMixerRate;
    std::printf("limiter_bench figure=limiter_cost mixed_s=%.1f us_per_mixed_s=%.1f core_percent=%.4f\n",
                mixedSeconds, best / mixedSeconds * 1e6, best / mixedSeconds * 100.0);
}

int measure(const std::string& path)
{
    const auto wav = platform::decodeAudioFile(path);
    if (!wav) {
        std::fprintf(stderr, "limiter_bench: cannot read %s\n", path.c_str());
        return 1;
    }
    Loudness loudness;
    for (std::int16_t sample : wav->samples)
        loudness.add(std::abs(static_cast<float>(sample)), 32767.0f);
    loudness.print("wav", fs::path(path).filename().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--measure" && i + 1 < argc)
            return measure(argv[++i]);
        if (argument == "--make-loud-song" && i + 1 < argc) {
            int rate = 0;
            const std::vector<float> master = loudMaster(&rate);
            return !master.empty() && writeFloatWav(argv[++i], master, rate) ? 0 : 1;
        }
        if (argument.starts_with("--frames="))
            frames = std::atoi(argv[i] + 9);
    }
    int rate = 0;
    const std::vector<float> master = loudMaster(&rate);
    if (master.empty()) {
        std::fprintf(stderr, "limiter_bench: no song in PlayList/ (run it in the game folder)\n");
        return 1;
    }
    if (frames <= 0)
        frames = kFirstPlayFrame + static_cast<int>(master.size() / 2 * 60 / static_cast<std::size_t>(rate));
    const PlayFolder folder(master, rate);
    if (!folder.ready) {
        std::fprintf(stderr, "limiter_bench: cannot write the loud master\n");
        return 1;
    }
    playInChild(folder.path, frames, false);
    playInChild(folder.path, frames, true);
    timeLimiter(master);
    return 0;
}
