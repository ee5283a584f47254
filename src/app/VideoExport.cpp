#include "app/VideoExport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/ExportProgress.h"
#include "app/Looper.h"
#include "platform/audio/AudioMonitor.h"
#include "platform/frame/Frame.h"
#include "platform/system/Interruption.h"
#include "platform/system/Utf8Path.h"
#include "platform/video/DrawRecord.h"
#include "play/Registries.h"
#include "replay/Playback.h"
#include "settings/PlayerSettings.h"

namespace
{

// The result panel stays in the video this long after the play's last frame.
constexpr int kResultFrames = 5 * platform::VideoFile::kFrameRate;
// The loading screen and the boss's entrance before the first play frame, near enough for the progress.
constexpr int kLeadFrames = 420;

int refuse(int code, const std::string& what)
{
    std::fprintf(stderr, "ferionda: %s\n", what.c_str());
    return code;
}

std::uintmax_t fileSize(const std::string& path)
{
    std::error_code fault;
    const std::uintmax_t size = std::filesystem::file_size(platform::PathFromUtf8(path), fault);
    return fault ? 0 : size;
}

// The frames of the run: each presented picture read back with the sound mixed as it is shown, handed to
// the video file, until a few seconds into the result panel, the --frames limit or an interruption. False
// when writing failed.
bool writeFrames(const CommandLine& commandLine, const std::shared_ptr<replay::Playback>& playback,
                 platform::VideoFile& video, ExportProgress& progress, int* frames)
{
    const int limit = commandLine.run.frameLimit;
    std::vector<std::int16_t> sound;
    Looper looper(playback);
    int endFrame = -1;
    // As the game's own loop: the n-th flip presents the picture drawn by the loop before it (the first,
    // the empty screen) and mixes the sound heard with it.
    while (platform::ProcessMessage() == 0 && platform::ScreenFlip() == 0) {
        platform::ReadBackBuffer(video.nextPicture());
        const auto mixed = platform::LastMixedSamples();
        sound.resize(mixed.size());
        platform::ToPcm16(mixed, sound);
        if (!video.addFrame(sound))
            return false;
        progress.update(++*frames);
        if (endFrame < 0 && playback->playEnded()) {
            endFrame = *frames + kResultFrames;
            progress.expectFrames(limit > 0 ? std::min(limit, endFrame) : endFrame);
        }
        if (platform::Interrupted() || *frames == endFrame || platform::ClearDrawScreen() != 0 ||
            !looper.loop() || playback->hasLeft())
            break;
    }
    return true;
}

} // namespace

int exportVideo(const CommandLine& commandLine)
{
    const auto& exported = commandLine.exportVideo;
    if (!platform::VideoFilesAvailable())
        return refuse(kVideoNotWrittenExitCode,
                      "video export is not in this build (it was made without FFmpeg's libraries)");
    std::string error;
    auto recorded = replay::readFile(exported.replay, &error);
    if (!recorded)
        return refuse(replay::kInvalid,
                      "cannot export " + exported.replay + ": not a valid replay: " + error);

    platform::RunOptions run = commandLine.run;
    run.drawAll = true;
    platform::Configure(run);
    PlayerSettings::load();
    if (platform::Init() != 0) {
        platform::End();
        return refuse(kVideoNotWrittenExitCode, "the headless platform did not start");
    }
    platform::SetDrawScreen(platform::DX_SCREEN_BACK);
    loadRegistries();
    const int musicNum = replay::findSong(recorded->song, &error);
    if (musicNum < 0) {
        platform::End();
        return refuse(replay::kSongMissing, "cannot export " + exported.replay + ": " + error);
    }
    platform::VideoFile video;
    if (!video.open(exported.output, exported.format, &error)) {
        platform::End();
        return refuse(kVideoNotWrittenExitCode, "cannot write the video " + exported.output + ": " + error);
    }
    platform::CatchInterruption();
    const int limit = commandLine.run.frameLimit;
    const int lead = static_cast<int>(recorded->inputs.size()) + kResultFrames + kLeadFrames;
    ExportProgress progress(exported.output, limit > 0 ? limit : lead, platform::StandardErrorIsTerminal());
    auto playback = std::make_shared<replay::Playback>(exported.replay, std::move(*recorded), musicNum);
    // A song found to decode otherwise than recorded ends the process from inside the play.
    playback->setRefusalCleanup([&video] { video.abandon(); });
    int frames = 0;
    const bool written = writeFrames(commandLine, playback, video, progress, &frames);
    progress.interrupt();
    if (platform::Interrupted()) {
        video.abandon();
        platform::End();
        return refuse(kInterruptedExitCode, "interrupted: " + exported.output + " was not written");
    }
    const bool finished = video.finish(&error) && written;
    platform::End();
    if (!finished)
        return refuse(kVideoNotWrittenExitCode, "cannot write the video " + exported.output + ": " + error);
    progress.finish(frames, fileSize(exported.output));
    return playback->verdict();
}
