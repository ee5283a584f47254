#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/system/PlayType.h"

// Sounds, the music channel, decoded songs and their spectrum. The mixer runs on the audio device
// (headless: advanced by exactly one frame of samples per ScreenFlip).
namespace platform
{

struct AudioBuffer;

constexpr int DX_SOUNDDATATYPE_MEMNOPRESS = 0;
constexpr int DX_SOUNDDATATYPE_MEMPRESS = 2;
constexpr int DX_SOUNDDATATYPE_FILE = 3;

// A file of any format AudioStream.h reads (MP3, FLAC, Ogg Vorbis, Opus, WAV) as a sound with bufferNum
// voices, so up to bufferNum plays of it overlap; a play while every voice is busy takes over the oldest
// play (faded out over a few milliseconds).
int LoadSoundMem(std::string_view path, int bufferNum = 3, int unionHandle = -1);
// playType: DX_PLAYTYPE_BACK (once) or DX_PLAYTYPE_LOOP; topPositionFlag: from the start (false: resume
// where the last play stopped, and leave a sound that is playing alone).
int PlaySoundMem(int sound, int playType, bool topPositionFlag = true);
// 1 playing, 0 not, -1 for a bad handle.
int CheckSoundMem(int sound);
int StopSoundMem(int sound);
// 0..255 on a perceptual curve.
int ChangeVolumeSoundMem(int volume, int sound);
// A linear gain multiplied into the sound's volume, to bring a song to an even loudness (see
// LoudnessGain.h); 1 (the default) plays it as it is. A change while it plays ramps over a few
// milliseconds. Only what is heard changes: positions and the spectrum of the soft sound stay as they are.
// -1 for a bad handle or a gain that is negative or not a number.
int SetLoudnessGainSoundMem(float gain, int sound);
int DeleteSoundMem(int sound);
// Marks a sound as music (the song of a play) or not: the player's music or effects volume applies to it.
int SetMusicFlagSoundMem(bool music, int sound);
// The player's volumes as linear gains (1 = as made, the default): music for the music channel and the
// sounds marked as music, effects for every other sound. Negative or not-a-number gains answer -1.
int SetPlayerVolumes(float music, float effects);

// The music channel: one song at a time, streamed and decoded as it plays.
int PlayMusic(std::string_view path, int playType);
// 1 playing, 0 not.
int CheckMusic();
int StopMusic();
// The music channel's loudness gain, as SetLoudnessGainSoundMem: for the song playing and every song
// started after, until changed. -1 for a gain that is negative or not a number.
int SetLoudnessGainMusic(float gain);
int SetCreateSoundDataType(int soundDataType);

// A whole song decoded into memory (16-bit stereo at the file's rate); -1 when it cannot be decoded.
int LoadSoftSound(std::string_view path);
// While the flag is set, LoadSoftSound answers a handle at once and decodes on a worker thread, so a long
// song loads while frames go on. Any other call on the handle waits for its decode to finish.
int SetUseASyncLoadFlag(bool flag);
// 1 while the handle's file is still being decoded, 0 once it is ready (or for a handle loaded at once),
// -1 when the decode failed (the handle is gone) or the handle names nothing. Headless, it waits for the
// decode and never answers 1, so that a headless run is the same frame for frame.
int CheckHandleASyncLoad(int handle);
// A soft sound holding these samples (16-bit, two interleaved channels) at this rate, for sounds the game
// makes itself; -1 for no samples, an odd count or a rate that is not positive.
int MakeSoftSoundFromSamples(std::span<const std::int16_t> stereoSamples, int samplesPerSec);
// A playable sound sharing the soft sound's samples (no second decode).
int LoadSoundMemFromSoftSound(int softSound, int bufferNum = 3);
int DeleteSoftSound(int softSound);
// Play position of a sound in samples of its source (for a sound made from a soft sound: the soft
// sound's sample index), as consumed by the mixer. -1 for a bad handle.
long long GetCurrentPositionSoundMem(int sound);
// Moves a playing sound to this sample position (clamped to its samples), fading across the jump; a
// sound that is not playing is left alone. -1 for a bad handle.
int SetCurrentPositionSoundMem(long long samplePosition, int sound);
// The play position being heard: GetCurrentPositionSoundMem less what is still queued in the audio
// device and the output limiter, plus the offset set by SetSoundOffsetMs (see HeardPosition.h); never
// below 0. Headless (no device) it is exactly GetCurrentPositionSoundMem, offset or not, so that a headless
// run is the same every time. -1 for a bad handle.
long long GetHeardPositionSoundMem(int sound);
// The player's sound offset in milliseconds, kept within kSoundOffsetMinMs .. kSoundOffsetMaxMs
// (kDefaultSoundOffsetMs until set).
int SetSoundOffsetMs(int milliseconds);
// Sample frames in a soft sound, and its rate; -1 for a bad handle.
long long GetSoftSoundSampleNum(int softSound);
int GetSoftSoundFormat(int softSound, int* channels, int* bitsPerSample, int* samplesPerSec);
// 64-bit FNV-1a of the soft sound's decoded samples (16-bit little-endian, interleaved), so that two
// decodes can be told apart; 0 for a bad handle.
unsigned long long GetSoftSoundSampleHash(int softSound);

// Amplitude spectrum of sampleNum samples from samplePosition. channel -1 averages both channels.
// Samples scaled to -1..1 go through a radix-2 FFT without a window; |X(k)| / (N/2) for k < N/2 is
// spread evenly over the bufferLength outputs (each amplitude fills bufferLength / (N/2) neighbours).
// N halves (down to 256) while the window does not fit before the end; below 256 the output is 0.
// A bad handle answers -1 and leaves the buffer untouched.
int GetFFTVibrationSoftSound(int softSound, int channel, long long samplePosition, int sampleNum,
                             float* buffer, int bufferLength);
// The same spectrum read from decoded samples held outside the handle registry (a song read on a worker
// thread, say); a bad argument answers -1 and leaves the buffer untouched.
int GetFFTVibrationOfSamples(const AudioBuffer& samples, int channel, long long samplePosition, int sampleNum,
                             float* buffer, int bufferLength);

} // namespace platform
