// Frame cost of a full bullet load: 4000 turned alpha sprites of 16 to 64 pixels and 6000 fading
// afterimages over a full-screen picture, drawn through the platform and, for comparison in the same
// run, by a plain loop of SDL calls on a renderer set up the same way. The software renderer
// (headless) always runs; the OpenGL renderer runs when a display is available (xvfb-run -a).
// One line per case: "draw_bench renderer=... case=... ms_per_frame=... cpu_ms_per_frame=...", and the
// ratios once both cases of a renderer ran. The CPU time is the whole process's (llvmpipe's threads
// included), steadier than the wall clock on a busy machine.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "platform/video/Graphics.h"

namespace
{

constexpr int kBullets = 4000;
constexpr int kAfterimages = 6000;
// Each cell number is read as three bits by bulletColour, so eight cells give every mix of the
// three colours once. A ninth would repeat the first.
constexpr int kCells = 8;
// The order matters: a position in this array is also the position in Load::sheetPaths, in
// Sprite::sheet and in the sheet lists of both drawing functions.
constexpr std::array<int, 4> kSpriteSizes{16, 32, 48, 64};
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 960;

// x and y are the sprite's centre on the screen, angle is in radians and alpha runs from 0 to 255.
// sheet indexes kSpriteSizes and cell counts from the left of that sheet.
struct Sprite {
    int sheet;
    int cell;
    float x;
    float y;
    float angle;
    int alpha;
};

// The picture files and the sprites of one frame, the same for every case.
struct Load {
    ~Load()
    {
        // The overload with an error code reports a failed removal without throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::filesystem::path folder;
    std::vector<std::string> sheetPaths;
    std::string backgroundPath;
    std::vector<Sprite> bullets;
    std::vector<Sprite> afterimages;
};

// Calls colour for every pixel and saves the result as a PNG. size is only handed through to
// colour. Returns false if the surface cannot be made or the file cannot be written.
bool writePicture(const std::string& path, int width, int height, Uint32 (*colour)(int, int, int), int size)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    // The pitch is in bytes and may include padding, so the row offset comes from pitch / 4 (four
    // bytes a pixel) and not from the width.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] = colour(x, y, size);
    const bool written = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return written;
}

// A sheet of eight round bullets of one size, soft-edged, each cell another colour.
Uint32 bulletColour(int x, int y, int size)
{
    const int cell = x / size;
    const float half = size * 0.5f;
    // Distance of the pixel's centre from the cell's centre, 1.0 at the rim. For size 16, pixel
    // (20, 8) lies in cell 1 at column 4: hypot(-3.5, 0.5) / 8 is about 0.44, which gives an alpha
    // of 205. From the rim outwards alpha is 0, so the corners stay clear.
    const float distance = std::hypot(x % size + 0.5f - half, y + 0.5f - half) / half;
    const auto alpha = static_cast<Uint32>(distance >= 1.0f ? 0 : 255 * (1.0f - distance * distance));
    // Bits 0, 1 and 2 of the cell raise red, green and blue from 0x40 to 0xC0: cell 0 is 0x404040
    // and cell 5 is 0xC040C0.
    const Uint32 rgb =
        0x404040u | (cell & 1 ? 0xC00000u : 0) | (cell & 2 ? 0xC000u : 0) | (cell & 4 ? 0xC0u : 0);
    return alpha << 24 | rgb;
}

// The unnamed last parameter is there only to fit the callback type of writePicture.
Uint32 backgroundColour(int x, int y, int)
{
    // Opaque, with red growing to the right and green downwards. The last column gives 1279 * 255
    // / 1280 = 254, so neither value spills into the next channel.
    return 0xFF000000u | static_cast<Uint32>(x * 255 / kScreenWidth) << 16 |
           static_cast<Uint32>(y * 255 / kScreenHeight) << 8 | 0x50u;
}

const Load& load()
{
    // Built by the first case that gets here and kept until the program ends. Both drawing
    // functions call load() before measure(), so writing the files is never timed.
    static const Load instance = [] {
        Load made;
        // The process id keeps two runs at the same time from sharing a folder, which the first to
        // finish would delete under the other.
        made.folder = std::filesystem::temp_directory_path() / ("draw_bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made.folder);
        for (int size : kSpriteSizes) {
            const std::string path = (made.folder / ("sheet" + std::to_string(size) + ".png")).string();
            writePicture(path, size * kCells, size, bulletColour, size);
            made.sheetPaths.push_back(path);
        }
        made.backgroundPath = (made.folder / "background.png").string();
        writePicture(made.backgroundPath, kScreenWidth, kScreenHeight, backgroundColour, 0);
        // A fixed seed, so repeated runs of one build draw the same sprites and their figures can
        // be compared.
        std::mt19937 random{2024};
        std::uniform_real_distribution<float> across(0.0f, kScreenWidth), down(0.0f, kScreenHeight),
            turn(0.0f, 6.2831855f);
        // The values in the braces are evaluated from left to right, so the order of the random
        // draws is fixed. Reordering the fields changes the whole picture.
        auto sprite = [&](int alpha) {
            return Sprite{static_cast<int>(random() % kSpriteSizes.size()),
                          static_cast<int>(random() % kCells),
                          across(random),
                          down(random),
                          turn(random),
                          alpha};
        };
        for (int i = 0; i < kBullets; ++i)
            made.bullets.push_back(sprite(255));
        // Alpha goes 10, 20, up to 100 and starts again at 10, so every afterimage is translucent.
        for (int i = 0; i < kAfterimages; ++i)
            made.afterimages.push_back(sprite(10 * (1 + i % 10)));
        return made;
    }();
    return instance;
}

// Averages over the timed frames. cpuMs can exceed wallMs when several threads work at once.
struct FrameCost {
    double wallMs;
    double cpuMs;
};

// Results by renderer and case.
std::map<std::string, std::map<std::string, FrameCost>>& results()
{
    static std::map<std::string, std::map<std::string, FrameCost>> table;
    return table;
}

// CPU time of every thread of the process.
double processCpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Called after every case. The first case of a renderer finds its partner missing and prints
// nothing; the second prints both and the ratios. A ratio above 1 means the platform costs more:
// 12 ms against 10 ms gives 1.200.
void printResults(const std::string& renderer)
{
    const auto& cases = results()[renderer];
    const auto platformCase = cases.find("platform");
    const auto plainCase = cases.find("plain_sdl");
    if (platformCase == cases.end() || plainCase == cases.end())
        return;
    for (const auto& [name, cost] : cases)
        std::printf("draw_bench renderer=%s case=%s sprites=%d ms_per_frame=%.2f cpu_ms_per_frame=%.2f\n",
                    renderer.c_str(), name.c_str(), kBullets + kAfterimages, cost.wallMs, cost.cpuMs);
    std::printf("draw_bench renderer=%s ratio_platform_to_plain=%.3f cpu_ratio_platform_to_plain=%.3f\n",
                renderer.c_str(), platformCase->second.wallMs / plainCase->second.wallMs,
                platformCase->second.cpuMs / plainCase->second.cpuMs);
}

// The OpenGL cases need a display; false (with the reason printed) without one.
bool canOpen(benchmark::State& state, bool headless)
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no display.
    if (headless || (display && *display))
        return true;
    static bool told = false;
    // exchange returns the old value, so the line is printed once although both OpenGL cases come
    // through here.
    if (!std::exchange(told, true))
        std::printf("draw_bench renderer=opengl skipped=no_display\n");
    // This only marks the run as skipped. The caller must still return before it reaches the
    // benchmark loop.
    state.SkipWithError("no display");
    return false;
}

// Times the frames the benchmark asks for, after a few to warm up.
template <class DrawFrame>
void measure(benchmark::State& state, const std::string& renderer, const std::string& name, int warmUpFrames,
             DrawFrame&& drawFrame)
{
    // Warm-up frames go through the same drawFrame and so advance its frame number too. Both cases
    // of a renderer need the same count to time the same angles.
    for (int i = 0; i < warmUpFrames; ++i)
        drawFrame();
    const auto start = SDL_GetPerformanceCounter();
    const double cpuStart = processCpuSeconds();
    int frames = 0;
    for (auto _ : state) {
        drawFrame();
        ++frames;
    }
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    // The division relies on at least one timed frame, which the fixed iteration counts below
    // provide. Ten frames in 0.25 s give 25 ms.
    const FrameCost cost{seconds * 1000.0 / frames, (processCpuSeconds() - cpuStart) * 1000.0 / frames};
    // Kept beyond this case so that printResults can set it beside the other one. The names must
    // be exactly those it looks up, "platform" and "plain_sdl".
    results()[renderer][name] = cost;
    state.counters["ms_per_frame"] = cost.wallMs;
    state.counters["cpu_ms_per_frame"] = cost.cpuMs;
    printResults(renderer);
}

// The game's way: effects first (alpha blending set and reset around each), then the bullets.
void drawThroughPlatform(benchmark::State& state, bool headless, int warmUpFrames)
{
    if (!canOpen(state, headless))
        return;
    // Frame times, not the display's refresh, are what is measured.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    platform::RunOptions options;
    options.headless = headless;
    platform::Configure(options);
    if (platform::Init() != 0) {
        state.SkipWithError("Init failed");
        return;
    }
    const Load& frame = load();
    std::vector<std::array<int, kCells>> sheets(kSpriteSizes.size());
    for (std::size_t s = 0; s < kSpriteSizes.size(); ++s)
        platform::LoadDivGraph(frame.sheetPaths[s], kCells, kCells, 1, kSpriteSizes[s], kSpriteSizes[s],
                               sheets[s].data());
    const int background = platform::LoadGraph(frame.backgroundPath);
    int frameNumber = 0;
    auto drawFrame = [&] {
        // A little more turn each frame, 0.01 radians, so no frame repeats the angles of the one
        // before. drawPlainSdl uses the same step.
        const float spin = 0.01f * static_cast<float>(frameNumber++);
        platform::ClearDrawScreen();
        platform::DrawGraph(0, 0, background, false);
        for (const Sprite& s : frame.afterimages) {
            const float half = static_cast<float>(kSpriteSizes[static_cast<std::size_t>(s.sheet)]) * 0.5f;
            // Together with the reset below this makes 12000 blend mode calls a frame, a cost the
            // plain loop does not have and the ratio therefore shows.
            platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, s.alpha);
            platform::DrawRotaGraph2F(s.x, s.y, half, half, 1.0, s.angle + spin, sheets[s.sheet][s.cell],
                                      true);
            platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
        }
        // The bullets set no blend mode and draw under the NOBLEND left by the last afterimage.
        // Their alpha of 255 is used only by the plain loop.
        for (const Sprite& s : frame.bullets)
            platform::DrawRotaGraphF(s.x, s.y, 1.0, s.angle + spin, sheets[s.sheet][s.cell], true);
        platform::ScreenFlip();
    };
    measure(state, headless ? "software" : "opengl", "platform", warmUpFrames, drawFrame);
    // Closed only after measure(), as the frames use the handles loaded above. The plain case then
    // starts SDL for itself.
    platform::End();
}

// The same sprites as bare SDL calls on a renderer made as the platform makes it.
void drawPlainSdl(benchmark::State& state, bool headless, int warmUpFrames)
{
    if (!canOpen(state, headless))
        return;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The software renderer draws into a surface in memory, so the headless case needs no video
    // subsystem.
    SDL_Init(headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO);
    // SDL reads this when the renderer is created. It has to be asked for, because naming a render
    // driver, as the OpenGL branch does, turns batching off by default.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Surface* target = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        target = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
    } else {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                  kScreenHeight, SDL_WINDOW_SHOWN);
        renderer = SDL_CreateRenderer(window, -1, 0);
        SDL_RenderSetLogicalSize(renderer, kScreenWidth, kScreenHeight);
    }
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    const Load& frame = load();
    std::vector<SDL_Texture*> sheets;
    for (const std::string& path : frame.sheetPaths) {
        sheets.push_back(IMG_LoadTexture(renderer, path.c_str()));
        SDL_SetTextureBlendMode(sheets.back(), SDL_BLENDMODE_BLEND);
    }
    SDL_Texture* background = IMG_LoadTexture(renderer, frame.backgroundPath.c_str());
    SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
    int frameNumber = 0;
    auto drawSprite = [&](const Sprite& s, float spin) {
        const int size = kSpriteSizes[static_cast<std::size_t>(s.sheet)];
        const SDL_Rect source{s.cell * size, 0, size, size};
        const float half = static_cast<float>(size) * 0.5f;
        // SDL places a rectangle by its corner, so the centre is moved back by half the size: a 32
        // pixel sprite at (100, 50) gets its corner at (84, 34).
        const SDL_FRect destination{s.x - half, s.y - half, static_cast<float>(size),
                                    static_cast<float>(size)};
        SDL_Texture* texture = sheets[static_cast<std::size_t>(s.sheet)];
        // The alpha belongs to the texture, which all sprites of a sheet share, so it is set for
        // every sprite. Otherwise a bullet would keep the fading of the last afterimage.
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(s.alpha));
        // SDL wants degrees, hence the factor 180 / pi. The null centre turns the sprite about the
        // middle of its destination.
        SDL_RenderCopyExF(renderer, texture, &source, &destination, (s.angle + spin) * 57.29578f, nullptr,
                          SDL_FLIP_NONE);
    };
    auto drawFrame = [&] {
        const float spin = 0.01f * static_cast<float>(frameNumber++);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        for (const Sprite& s : frame.afterimages)
            drawSprite(s, spin);
        for (const Sprite& s : frame.bullets)
            drawSprite(s, spin);
        // Batched draws may be carried out only here, so presenting has to be part of the timed
        // frame.
        SDL_RenderPresent(renderer);
    };
    measure(state, headless ? "software" : "opengl", "plain_sdl", warmUpFrames, drawFrame);
    // Textures go before their renderer, which would free them itself, and the renderer goes
    // before the window or surface it draws to. Only one of those two exists in a given case.
    for (SDL_Texture* texture : sheets)
        SDL_DestroyTexture(texture);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    if (target)
        SDL_FreeSurface(target);
    SDL_Quit();
}

// Timed frames per case, the same for both cases of a renderer. With two warm-up frames the
// software cases end at a spin of 0.11, with five the OpenGL cases at 0.64.
constexpr int kSoftwareFrames = 10;
constexpr int kOpenGlFrames = 60;

} // namespace

// Each pair runs the platform first and the plain loop right after it.
BENCHMARK_CAPTURE(drawThroughPlatform, software, true, 2)
    ->Iterations(kSoftwareFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Having the same renderer name as the case before it, this one completes the pair and sets off
// the printed lines.
BENCHMARK_CAPTURE(drawPlainSdl, software, true, 2)
    ->Iterations(kSoftwareFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(drawThroughPlatform, opengl, false, 5)
    ->Iterations(kOpenGlFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(drawPlainSdl, opengl, false, 5)
    ->Iterations(kOpenGlFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Running a single case through the benchmark filter prints no draw_bench figures, since the
// ratios need both.
BENCHMARK_MAIN();
