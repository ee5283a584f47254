/*
 * Holds the song in play and at most one decoded ahead. The caller polls prepare, which starts the
 * decode and, once that is done, the loudness measure; load for the same path then takes over
 * both, and for another path decodes on the spot. Either way the sound is built from the samples
 * and given its gain.
 */
#include "music/LoadedSong.h"

#include "settings/Settings.h"

#include <chrono>

#include "platform/audio/LoudnessGain.h"
#include "platform/audio/Sound.h"
#include "platform/system/Runtime.h"
#include "platform/video/Graphics.h"

void LoadedSong::load(const std::string& path, std::optional<platform::Loudness> known)
{
    std::optional<platform::Loudness> loudness = known;
    if (!preparedPath.empty() && preparedPath == path) {
        // Any call on the handle waits for a decode still running; a failed decode leaves no handle behind.
        softSoundHandle = platform::GetSoftSoundSampleNum(preparedSoftSound) >= 0 ? preparedSoftSound : -1;
        // Waits for a measure still running and leaves the future empty.
        if (preparedLoudness.valid() && !loudness)
            loudness = preparedLoudness.get();
        // The samples now belong to softSoundHandle; without this reset dropPrepared would delete
        // them.
        preparedSoftSound = -1;
        dropPrepared();
    } else {
        softSoundHandle = platform::LoadSoftSound(path);
    }
    if (!loudness) {
        if (const auto samples = platform::softSoundBuffer(softSoundHandle))
            loudness = platform::measureLoudness(*samples);
    }
    soundHandle = platform::LoadSoundMemFromSoftSound(softSoundHandle, 3);
    platform::SetMusicFlagSoundMem(true, soundHandle);
    if (loudness)
        platform::SetLoudnessGainSoundMem(platform::LoudnessGain(loudness->integratedLufs,
                                                                 loudness->samplePeak,
                                                                 Settings::current().loudnessTargetLufs),
                                          soundHandle);
}

bool LoadedSong::prepare(const std::string& path, bool loudnessKnown)
{
    if (preparedPath != path) {
        dropPrepared();
        // The flag applies to loads in general, so it is on for this one only.
        platform::SetUseASyncLoadFlag(true);
        preparedSoftSound = platform::LoadSoftSound(path);
        platform::SetUseASyncLoadFlag(false);
        preparedPath = path;
    }
    if (platform::CheckHandleASyncLoad(preparedSoftSound) == 1)
        return false;
    // Later polls find the future valid and start no second measure.
    if (!preparedLoudness.valid() && !loudnessKnown) {
        if (auto samples = platform::softSoundBuffer(preparedSoftSound))
            preparedLoudness = std::async(std::launch::async, [samples = std::move(samples)] {
                return platform::measureLoudness(*samples);
            });
    }
    // With no measure started the decode alone decides. Headless this is true even while the
    // measure runs, and load waits for it instead.
    return !preparedLoudness.valid() || platform::IsHeadless() ||
           preparedLoudness.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void LoadedSong::dropPrepared()
{
    if (preparedSoftSound != -1)
        platform::DeleteSoftSound(preparedSoftSound);
    preparedPath.clear();
    preparedSoftSound = -1;
    // A measure still running is waited for here (a few tenths of a second at most); this happens only
    // when the wheel's list changes under a song prepared and never played.
    preparedLoudness = {};
}

void LoadedSong::release()
{
    platform::StopSoundMem(soundHandle);
    platform::DeleteSoftSound(softSoundHandle);
    platform::DeleteGraph(soundHandle, false);
}
