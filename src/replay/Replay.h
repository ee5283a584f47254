#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "play/PlayInput.h"

// A recorded play: what it started from (game version, random generator, song, stage), the input of every
// play frame and the play's state hash at checkpoints, so that a machine can play it again and check it.
//
// The file (all numbers little-endian, fixed widths unless "varint": LEB128, 7 bits a byte):
//   magic "FDRPLAY\x1a" (8 bytes), u16 format version (kFormatVersion), u16 flags (bit 0: finished: the play
//   reached the result panel), str game version, u32 random seed, u64 random draws since the seed,
//   str song name, u64 song file size, u32 sample rate, u64 sample count, u64 sample hash, i32 stage,
//   u32 song step (the predicted song advance per frame, in samples),
//   u32 frame count, u32 frame stream size in bytes, the frame stream,
//   u16 field count, the field names (each: u8 count of leading bytes shared with the name before, then
//   str: the rest),
//   u32 checkpoint count, each: u32 frame, u64 hash, the changed bits (one bit per field, lowest bit of the
//   first byte first, field count / 8 bytes rounded up: the field's hash differs from the checkpoint
//   before's, or from 0 for the first checkpoint), then u8 per changed field: its new hash. Unused bits
//   of the last byte are 0.
//   str: u16 length and the bytes.
// The frame stream: per frame a tag byte. 0x80 | n: n + 1 frames (1 to 128) with nothing new. Otherwise
// bit 0: a new held mask follows (varint, 9 bits); bit 1: the song position's difference from the
// prediction follows (zigzag varint); bit 2: explicit button counts follow (9 varints), for counts that
// the held mask does not explain; other bits must be 0. "Nothing new": the held mask of the frame before,
// counts of held buttons one more than before (0 for released ones), the song position as predicted:
// the one before moved on as far as it moved in the frame before (an audio device moves it in blocks,
// so a windowed play repeats the same advance for frames on end).
// Format 1 (a hash per group of fields instead of per field) is not read: its files name the game that
// made them as older.
namespace replay
{

constexpr std::uint16_t kFormatVersion = 2;
constexpr char kMagic[8] = {'F', 'D', 'R', 'P', 'L', 'A', 'Y', '\x1a'};
// The hash is taken before the first frame and after every kCheckpointInterval-th, and after the last.
constexpr int kCheckpointInterval = 60;
// Sane limits, far above any play: a file larger than kMaxFileBytes is not read.
constexpr std::uint32_t kMaxFrames = 60u * 60u * 60u * 3u; // three hours
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;
constexpr std::size_t kMaxStringBytes = 1024;
constexpr std::size_t kMaxFields = 4096;
// The most raw draws of the random generator one play frame makes: five bands firing five splash angles
// each, and a phase choosing its pattern, 26 in all, with room for the rare draw rejected and made again.
constexpr std::uint64_t kMaxDrawsPerFrame = 64;
// The draws a replay may say were made before its play: those of the plays before it in the same run, at
// kMaxDrawsPerFrame for every frame of a day without a pause. The generator is restored by stepping over
// them, so a larger claim would keep a verification busy for minutes or, at 2^40, hours.
constexpr std::uint64_t kMaxRandomDraws = kMaxDrawsPerFrame * 60u * 60u * 60u * 24u;

// The game version written into new replays: the release, and after it the revision of the play's
// arithmetic and state hash (a replay of another revision plays otherwise and says so when it desyncs).
// Revision 2: the game's own sine and cosine, as float(sin(double)), for the hit rules too, and pictures
// in the state hash by their kind instead of their handle number.
inline constexpr const char* kGameVersion = "ferionda 1.01trial r2";

// Which song a play was of: enough to find it in the song library and to know that it decodes the same.
struct SongIdentity {
    std::string name;
    std::uint64_t fileSize = 0;
    std::uint32_t sampleRate = 0;
    std::uint64_t sampleCount = 0;
    std::uint64_t sampleHash = 0;

    bool operator==(const SongIdentity&) const = default;
};

struct Checkpoint {
    // The number of frames run when the hash was taken (0: before the first frame).
    std::uint32_t frame = 0;
    std::uint64_t hash = 0;
    // The hash of each field of Replay::fields (PlayState::Keep::byName) folded to 8 bits; 0 for a field
    // the state did not have then. Only names the fields at a desync: the state hash finds it.
    std::vector<std::uint8_t> fieldHashes;

    bool operator==(const Checkpoint&) const = default;
};

struct Replay {
    std::string gameVersion = kGameVersion;
    bool finished = false;
    std::uint32_t seed = 1;
    std::uint64_t randomDraws = 0;
    SongIdentity song;
    std::int32_t stage = 0;
    std::uint32_t songStep = 735;
    std::vector<PlayInput> inputs;
    // The names of the play's state fields ("player.x", "boss.hp", "bossShot.x", ...), in order.
    std::vector<std::string> fields;
    std::vector<Checkpoint> checkpoints;
};

// The bytes of the file.
std::vector<std::uint8_t> encode(const Replay& replay);
// The replay in the bytes; nullopt with the reason in *error for anything that is not a valid replay.
std::optional<Replay> decode(const std::uint8_t* bytes, std::size_t size, std::string* error);

// Writes the file atomically: a temporary file in the same folder, then renamed over path. False with the
// reason in *error.
bool writeFile(const std::string& path, const Replay& replay, std::string* error);
// Reads and decodes the file; nullopt with the reason in *error.
std::optional<Replay> readFile(const std::string& path, std::string* error);

} // namespace replay
