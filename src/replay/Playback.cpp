/*
 * Feeds a recorded play back into a Play one input per frame, keeps the audible song near the
 * recorded position and ends with a verdict that serves as an exit code. findSong picks the song
 * from the library, and sameSamples compares its samples once it is loaded. The index of the next
 * input ties the rest together: frame advances it, endShownFrame looks one input behind it, and
 * report uses it to tell whether the whole recording was run.
 */
#include "replay/Playback.h"

#include <cstdio>
#include <cstdlib>

#include "music/MusicData.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/frame/MessageBox.h"
#include "platform/system/Files.h"
#include "platform/system/Runtime.h"
#include "platform/system/System.h"
#include "platform/video/Graphics.h"
#include "play/Play.h"
#include "replay/Recorder.h"

namespace replay
{

std::string describe(const SongIdentity& song)
{
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(song.sampleHash));
    return "\"" + song.name + "\" (" + std::to_string(song.fileSize) + " bytes, " +
           std::to_string(song.sampleRate) + " Hz, " + std::to_string(song.sampleCount) +
           " samples, sample hash " + hash + ")";
}

int findSong(const SongIdentity& song, std::string* error)
{
    const NewMusic& music = NewMusic::getInstance();
    for (int i = 0; i < music.songCount; ++i) {
        const auto data = music.getMusicData(i);
        if (data->name == song.name &&
            platform::FileRead_size(data->path()) == static_cast<std::int64_t>(song.fileSize))
            return i;
    }
    if (error) {
        std::string folders;
        for (const std::string& folder : music.folders())
            folders += (folders.empty() ? "" : ", ") + folder;
        *error = "the song " + describe(song) + " is not in the song library (" +
                 std::to_string(music.songCount) + " songs in " + folders + ")";
    }
    return -1;
}

bool sameSamples(const SongIdentity& song, int musicNum, std::string* error)
{
    // The sample figures come from the song loaded at the moment, not from musicNum, so the song
    // has to be loaded before this is called.
    const SongIdentity loaded = loadedSongIdentity(musicNum);
    if (loaded.sampleRate == song.sampleRate && loaded.sampleCount == song.sampleCount &&
        loaded.sampleHash == song.sampleHash)
        return true;
    if (error)
        *error = "the song \"" + song.name +
                 "\" in the library decodes to other samples: " + describe(loaded) + ", the replay's " +
                 describe(song);
    return false;
}

void restoreRandom(const Replay& replay)
{
    // The seed goes in first, since the recorded draws are counted from it.
    platform::SRand(replay.seed);
    platform::SkipRand(replay.randomDraws);
}

Playback::Playback(std::string fileName, Replay recording, int songNumber)
    : file(std::move(fileName)), replay(std::move(recording)), song(songNumber)
{
}

bool Playback::frame(Play& play)
{
    // Past the last input, or with none at all, the play is left untouched. With three inputs the
    // third call already answers true.
    if (next >= replay.inputs.size())
        return true;
    const bool ended = play.frame(replay.inputs[next++]);
    return ended || next == replay.inputs.size();
}

void Playback::endShownFrame(int sound)
{
    ++shown;
    // Before the first input is run, next - 1 would wrap around and index far outside the inputs.
    if (next == 0 || platform::CheckSoundMem(sound) != 1)
        return;
    const long long recordedPosition = replay.inputs[next - 1].songPosition;
    // The recording holds heard positions: what is heard is compared, and the mixer is moved so that the
    // recorded position is what will be heard (the same as the mixer's headless).
    const long long mixed = platform::GetCurrentPositionSoundMem(sound);
    // With songStep 735 the sound may stray by 2205 samples. If 12000 was recorded, 9000 is heard
    // and the mixer stands at 10000, the drift is -3000, so the mixer is set to 13000 and 12000
    // becomes what is heard.
    const long long heard = platform::GetHeardPositionSoundMem(sound);
    const long long drift = heard - recordedPosition;
    const long long allowed = static_cast<long long>(kSongDriftFrames) * replay.songStep;
    if (recordedPosition >= 0 && (drift > allowed || drift < -allowed))
        platform::SetCurrentPositionSoundMem(recordedPosition + (mixed - heard), sound);
}

int Playback::report(const Play& play)
{
    const std::uint64_t hash = play.stateHash();
    const bool whole = next == replay.inputs.size();
    // decode accepts a replay only when its last checkpoint stands after the last frame, which
    // makes this hash comparable with the state here.
    const std::uint64_t recordedHash = replay.checkpoints.empty() ? 0 : replay.checkpoints.back().hash;
    // A play that ended before its inputs ran out is a desync even if the hashes agree.
    code = whole && hash == recordedHash ? kMatch : kDesync;
    reported = true;
    char hashes[64];
    std::snprintf(hashes, sizeof hashes, "state hash %016llx, the recording's %016llx",
                  static_cast<unsigned long long>(hash), static_cast<unsigned long long>(recordedHash));
    std::printf("replay %s: %s: watched %zu of %zu frames in %zu shown frames, %s\n", file.c_str(),
                code == kMatch ? "OK" : "DESYNC", next, replay.inputs.size(), shown, hashes);
    std::fflush(stdout);
    return code;
}

void Playback::refuse(int exitCode, const std::string& reason)
{
    // This has to come first, since refuseToWatch does not return.
    if (refusalCleanup)
        refusalCleanup();
    refuseToWatch(exitCode, file, reason);
}

void refuseToWatch(int exitCode, const std::string& path, const std::string& reason)
{
    const std::string message = "cannot watch the replay " + path + ": " + reason;
    std::fprintf(stderr, "ferionda: %s\n", message.c_str());
    std::fflush(stderr);
    // Headless, the message box would only say it on standard error a second time.
    if (!platform::IsHeadless())
        platform::MessageBoxA(nullptr, message, "ferionda", platform::MB_OK);
    // std::exit does not unwind the stack: destructors of the callers' local objects do not run,
    // so work that must be done before the end belongs in the refusal cleanup.
    platform::End();
    std::exit(exitCode);
}

} // namespace replay
