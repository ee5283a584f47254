/*
 * Turns a Replay into bytes and back, and to and from a file. Writer and Reader hold the number
 * formats, and encode and decode go through the same order of header, frame stream, field names
 * and checkpoints. Frames are stored as departures from what a Predictor expects, and field hashes
 * as changes from the checkpoint before, so both sides must update that running state alike: a
 * change to the prediction is a change of format. decode bounds the counts it reads before it
 * makes room for what they announce.
 */
#include "replay/Replay.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Utf8Path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

namespace replay
{

namespace
{

// The mask is held in 16 bits, so the button count must not exceed 16.
constexpr int kMaskBits = kPadButtonCount;
// The high bit marks a run of frames that went as predicted. The seven bits below hold the run's
// length less one, which is why a run stops at 128.
constexpr std::uint8_t kRunTag = 0x80;
constexpr int kMaxRun = 128;
// These three combine in the tag of a single frame; decodeFrames refuses the remaining bits below
// kRunTag, and a new mask together with explicit counts.
constexpr std::uint8_t kNewMask = 1;
constexpr std::uint8_t kPositionOff = 2;
constexpr std::uint8_t kExplicitCounts = 4;
// A field name shares at most this many leading bytes with the name before.
constexpr std::size_t kMaxShared = 255;

class Writer
{
  public:
    std::vector<std::uint8_t> bytes;

    void u8(std::uint8_t value) { bytes.push_back(value); }
    template <typename T> void fixed(T value)
    {
        // Lowest byte first, by shifts, so the bytes are the same on any machine. A negative
        // number is widened with its sign: an int32 of -1 writes four bytes of 0xff.
        auto bits = static_cast<std::uint64_t>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // Seven bits to a byte, lowest first, with the high bit set while more follow: 300 becomes
    // 0xac 0x02.
    void varint(std::uint64_t value)
    {
        while (value >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    void zigzag(std::int64_t value)
    {
        // Moves the sign to the lowest bit, so that small numbers of either sign take one byte: 0,
        // -1, 1, -2 become 0, 1, 2, 3.
        varint((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
    }
    void str(const std::string& text)
    {
        // Cut to the length Reader::str accepts, since a longer string would make the file
        // unreadable.
        const std::size_t size = std::min(text.size(), kMaxStringBytes);
        fixed<std::uint16_t>(static_cast<std::uint16_t>(size));
        bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
    }
    void raw(const std::vector<std::uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

// Reads from a byte range; the first failure is kept and every later read answers 0.
class Reader
{
  public:
    // Keeps pointers into the caller's bytes without copying them, so they must outlive the
    // reader.
    Reader(const std::uint8_t* bytes, std::size_t size) : at(bytes), end(bytes + size) {}

    std::string fault;
    bool ok() const { return fault.empty(); }
    std::size_t left() const { return static_cast<std::size_t>(end - at); }

    // Moves to the end so that nothing more is read, and answers false so that a caller can return
    // the call itself.
    bool fail(const std::string& reason)
    {
        if (fault.empty())
            fault = reason;
        at = end;
        return false;
    }
    // Asked before any byte is touched. After an earlier failure it answers false and leaves the
    // first reason standing.
    bool need(std::size_t size, const char* what)
    {
        if (!ok())
            return false;
        if (size > left())
            return fail(std::string("truncated: the file ends inside ") + what);
        return true;
    }
    template <typename T> T fixed(const char* what)
    {
        if (!need(sizeof(T), what))
            return T{};
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<std::uint64_t>(at[i]) << (8 * i);
        at += sizeof(T);
        return static_cast<T>(bits);
    }
    std::uint64_t varint(const char* what)
    {
        std::uint64_t value = 0;
        // A 64-bit number needs at most ten bytes, at shifts 0 to 63. A tenth byte that still
        // announces another is an error, so the loop cannot run on through bad data.
        for (int shift = 0; shift < 64; shift += 7) {
            if (!need(1, what))
                return 0;
            const std::uint8_t byte = *at++;
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0)
                return value;
        }
        fail(std::string("a number too long in ") + what);
        return 0;
    }
    std::int64_t zigzag(const char* what)
    {
        const std::uint64_t value = varint(what);
        // Undoes Writer::zigzag: 3 gives 1 ^ -1, which is -2.
        return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
    }
    std::string str(const char* what)
    {
        const auto size = fixed<std::uint16_t>(what);
        if (!ok())
            return {};
        // Checked before the bytes left, so an absurd length is reported as such and not as a
        // truncated file.
        if (size > kMaxStringBytes) {
            fail(std::string("impossible length ") + std::to_string(size) + " of " + what + " (at most " +
                 std::to_string(kMaxStringBytes) + ")");
            return {};
        }
        if (!need(size, what))
            return {};
        std::string text(reinterpret_cast<const char*>(at), size);
        at += size;
        return text;
    }
    // Answers a pointer into the reader's own bytes, or nullptr when too few are left.
    const std::uint8_t* take(std::size_t size, const char* what)
    {
        if (!need(size, what))
            return nullptr;
        const std::uint8_t* start = at;
        at += size;
        return start;
    }

  private:
    const std::uint8_t* at;
    const std::uint8_t* end;
};

std::uint16_t heldMask(const PadState& pad)
{
    // Keeps which buttons are held and drops for how long; countsFromMask rebuilds the lengths
    // from the frame before.
    std::uint16_t mask = 0;
    for (int button = 0; button < kMaskBits; ++button)
        if (pad.counts[static_cast<std::size_t>(button)] > 0)
            mask = static_cast<std::uint16_t>(mask | (1u << button));
    return mask;
}

// The counts the held mask gives after the counts of the frame before; nullopt when a held button's count
// cannot go on one frame more, which only a file can claim: no play holds a button long enough.
std::optional<PadState> countsFromMask(const PadState& before, std::uint16_t mask)
{
    PadState pad;
    for (int button = 0; button < kMaskBits; ++button) {
        const auto i = static_cast<std::size_t>(button);
        // A button not in the mask keeps the count a new PadState has, whatever it was before.
        if ((mask & (1u << button)) == 0)
            continue;
        // Tested before the addition, because overflow of a signed int is undefined.
        if (before.counts[i] == std::numeric_limits<int>::max())
            return std::nullopt;
        pad.counts[i] = before.counts[i] + 1;
    }
    return pad;
}

// A song position a replay can hold: -1 (no playable sound) up to far beyond any song.
bool possiblePosition(long long position)
{
    // The bound also keeps the prediction's sums small: position, advance and correction are each
    // about 2^40 at most, far inside 64 bits.
    return position >= -1 && position <= (1ll << 40);
}

// The frame stream's running prediction, shared by the writer and the reader.
struct Predictor {

    PadState pad;
    std::uint16_t mask = 0;
    long long position = 0;
    long long advance = 0;

    // Assumes the song moves on by the same step as last time: after 0 and 735 it expects 1470.
    // Steady playback therefore costs no position bytes.
    long long predictedPosition() const { return position + advance; }
    void take(const PlayInput& input)
    {
        // The advance needs the old position, so it is worked out before the position is replaced.
        advance = input.songPosition - position;
        position = input.songPosition;
        pad = input.pad;
        // Taken from the counts, so it comes out the same whether the file gave a mask, counts or
        // neither.
        mask = heldMask(input.pad);
    }
};

std::vector<std::uint8_t> encodeFrames(const Replay& replay)
{
    Writer out;
    Predictor predictor;
    int run = 0;
    // Writes the frames counted so far as runs of at most 128: 300 frames become 128, 128 and 44,
    // in the bytes 0xff 0xff 0xab.
    auto flushRun = [&] {
        while (run > 0) {
            const int n = std::min(run, kMaxRun);
            out.u8(static_cast<std::uint8_t>(kRunTag | (n - 1)));
            run -= n;
        }
    };
    for (const PlayInput& input : replay.inputs) {
        const std::uint16_t mask = heldMask(input.pad);
        const bool newMask = mask != predictor.mask;
        const std::optional<PadState> derived = countsFromMask(predictor.pad, mask);
        // A mask can express a count one higher than before or a released button. A count that
        // jumps from 1 to 3 cannot be derived, so all counts are written out.
        const bool explicitCounts = !derived || derived->counts != input.pad.counts;
        const long long off = input.songPosition - predictor.predictedPosition();
        // Such a frame writes nothing yet; it lengthens the run until a frame differs or the
        // inputs end.
        if (!newMask && !explicitCounts && off == 0) {
            ++run;
        } else {
            // The waiting run comes before this frame and must be in the stream before its tag.
            flushRun();
            std::uint8_t tag = 0;
            // With explicit counts the mask is left out, as the reader takes it from the counts.
            if (newMask && !explicitCounts)
                tag |= kNewMask;
            if (off != 0)
                tag |= kPositionOff;
            if (explicitCounts)
                tag |= kExplicitCounts;
            out.u8(tag);
            // Mask, position, counts: decodeFrames reads them in this order.
            if (tag & kNewMask)
                out.varint(mask);
            if (tag & kPositionOff)
                out.zigzag(off);
            if (tag & kExplicitCounts)
                for (int count : input.pad.counts)
                    out.varint(static_cast<std::uint32_t>(count));
        }
        // Frames in a run go through here too, because the reader also moves its predictor on for
        // each of them.
        predictor.take(input);
    }
    // Inputs that end in a run would otherwise lose those frames.
    flushRun();
    // bytes is a member, not a local variable, so without the move the whole stream would be
    // copied.
    return std::move(out.bytes);
}

bool decodeFrames(Reader& in, std::uint32_t frameCount, std::vector<PlayInput>& inputs)
{
    Predictor predictor;
    // A byte stands for at most 128 frames, so a stream of 10 bytes reserves room for no more than
    // 1280, whatever the header claims.
    inputs.reserve(std::min<std::size_t>(frameCount, in.left() * kMaxRun));
    while (inputs.size() < frameCount && in.ok()) {
        const auto tag = in.fixed<std::uint8_t>("the frame stream");
        if (!in.ok())
            break;
        if (tag & kRunTag) {
            // 0xab has the low bits 43, which makes 44 frames.
            const std::size_t n = (tag & 0x7fu) + 1u;
            // Tested for the whole run before any of it is added, so the inputs do not grow past
            // the header's count.
            if (inputs.size() + n > frameCount)
                return in.fail("the frame stream holds more frames than the header's " +
                               std::to_string(frameCount));
            for (std::size_t i = 0; i < n; ++i) {
                // Worked out anew for each frame of the run, since held buttons count up by one
                // every time.
                const std::optional<PadState> pad = countsFromMask(predictor.pad, predictor.mask);
                if (!pad)
                    return in.fail("frame " + std::to_string(inputs.size()) +
                                   " has an impossible button count");
                PlayInput input{*pad, predictor.predictedPosition()};
                // Checked as every position is, so that a run of a huge advance cannot overflow.
                if (!possiblePosition(input.songPosition))
                    return in.fail("frame " + std::to_string(inputs.size()) +
                                   " has an impossible song position");
                inputs.push_back(input);
                predictor.take(input);
            }
            continue;
        }
        if (tag & ~(kNewMask | kPositionOff | kExplicitCounts))
            return in.fail("frame " + std::to_string(inputs.size()) + " has an unknown tag " +
                           std::to_string(tag));
        if ((tag & kNewMask) && (tag & kExplicitCounts))
            return in.fail("frame " + std::to_string(inputs.size()) + " has both a mask and counts");
        PlayInput input;
        // Without a new mask the same buttons stay held.
        std::uint16_t mask = predictor.mask;
        if (tag & kNewMask) {
            const std::uint64_t value = in.varint("a frame's held mask");
            if (value >= (1u << kMaskBits))
                return in.fail("frame " + std::to_string(inputs.size()) + " has an impossible held mask");
            mask = static_cast<std::uint16_t>(value);
        }
        long long off = 0;
        if (tag & kPositionOff) {
            const std::int64_t value = in.zigzag("a frame's song position");
            // Bounds the correction before it is added, so the sum below cannot overflow; the sum
            // is then checked as a position of its own.
            if (value < -(1ll << 40) || value > (1ll << 40))
                return in.fail("frame " + std::to_string(inputs.size()) + " has an impossible song position");
            off = value;
        }
        input.songPosition = predictor.predictedPosition() + off;
        if (!possiblePosition(input.songPosition))
            return in.fail("frame " + std::to_string(inputs.size()) + " has an impossible song position");
        if (tag & kExplicitCounts) {
            for (int& count : input.pad.counts) {
                const std::uint64_t value = in.varint("a frame's button counts");
                // The largest value an int holds; anything above would not survive the cast.
                if (value > 0x7fffffffu)
                    return in.fail("frame " + std::to_string(inputs.size()) +
                                   " has an impossible button count");
                count = static_cast<int>(value);
            }
        } else {
            const std::optional<PadState> pad = countsFromMask(predictor.pad, mask);
            if (!pad)
                return in.fail("frame " + std::to_string(inputs.size()) + " has an impossible button count");
            input.pad = *pad;
        }
        // A failed read answers 0, so the frame may be built from made-up zeros and must not be
        // kept.
        if (!in.ok())
            break;
        inputs.push_back(input);
        predictor.take(input);
    }
    if (!in.ok())
        return false;
    return true;
}

} // namespace

std::vector<std::uint8_t> encode(const Replay& replay)
{
    Writer out;
    out.bytes.assign(std::begin(kMagic), std::end(kMagic));
    out.fixed<std::uint16_t>(kFormatVersion);
    // Bit 0 says whether the play was finished; decode refuses a file with any other bit set.
    out.fixed<std::uint16_t>(replay.finished ? 1 : 0);
    out.str(replay.gameVersion);
    out.fixed<std::uint32_t>(replay.seed);
    out.fixed<std::uint64_t>(replay.randomDraws);
    out.str(replay.song.name);
    out.fixed<std::uint64_t>(replay.song.fileSize);
    out.fixed<std::uint32_t>(replay.song.sampleRate);
    out.fixed<std::uint64_t>(replay.song.sampleCount);
    out.fixed<std::uint64_t>(replay.song.sampleHash);
    out.fixed<std::int32_t>(replay.stage);
    out.fixed<std::uint32_t>(replay.songStep);
    out.fixed<std::uint32_t>(static_cast<std::uint32_t>(replay.inputs.size()));
    // Encoded apart from the rest because its size in bytes is written ahead of it.
    const std::vector<std::uint8_t> frames = encodeFrames(replay);
    out.fixed<std::uint32_t>(static_cast<std::uint32_t>(frames.size()));
    out.raw(frames);
    // Fields past the limit are left out, and their hashes with them, since the checkpoint loops
    // below run to the same count.
    const std::size_t fieldCount = std::min(replay.fields.size(), kMaxFields);
    out.fixed<std::uint16_t>(static_cast<std::uint16_t>(fieldCount));
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const std::string& name = replay.fields[i];
        const std::string& previous = i > 0 ? replay.fields[i - 1] : name;
        // Counts the leading bytes shared with the name before: after "note.x", "note.y" is
        // written as 5 and "y". The first name has none before it and shares 0.
        std::size_t shared = 0;
        while (i > 0 && shared < kMaxShared && shared < name.size() && shared < previous.size() &&
               name[shared] == previous[shared])
            ++shared;
        out.u8(static_cast<std::uint8_t>(shared));
        out.str(name.substr(shared));
    }
    out.fixed<std::uint32_t>(static_cast<std::uint32_t>(replay.checkpoints.size()));
    // The changes are counted from all zeros, which is also where decode starts.
    std::vector<std::uint8_t> before(fieldCount, 0);
    // One bit per field, rounded up to whole bytes: 10 fields take 2.
    std::vector<std::uint8_t> changed((fieldCount + 7) / 8);
    for (const auto& checkpoint : replay.checkpoints) {
        out.fixed<std::uint32_t>(checkpoint.frame);
        out.fixed<std::uint64_t>(checkpoint.hash);
        std::fill(changed.begin(), changed.end(), 0);
        for (std::size_t i = 0; i < fieldCount; ++i) {
            // A checkpoint with fewer hashes than there are names counts the rest as 0, the mark
            // of an absent field.
            const std::uint8_t hash = i < checkpoint.fieldHashes.size() ? checkpoint.fieldHashes[i] : 0;
            if (hash != before[i])
                changed[i / 8] = static_cast<std::uint8_t>(changed[i / 8] | (1u << (i % 8)));
        }
        out.raw(changed);
        // A second pass, because the reader needs all the change bits before the hashes. From 5,
        // 0, 7 to 5, 3, 0 the bits are 0x06, followed by the bytes 3 and 0.
        for (std::size_t i = 0; i < fieldCount; ++i) {
            const std::uint8_t hash = i < checkpoint.fieldHashes.size() ? checkpoint.fieldHashes[i] : 0;
            if (hash != before[i])
                out.u8(hash);
            before[i] = hash;
        }
    }
    return std::move(out.bytes);
}

std::optional<Replay> decode(const std::uint8_t* bytes, std::size_t size, std::string* error)
{
    auto fail = [&](const std::string& reason) -> std::optional<Replay> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (size > kMaxFileBytes)
        return fail("impossible length: " + std::to_string(size) + " bytes, more than any replay");
    // The size is tested first, so that memcmp does not read past a short file.
    if (size < sizeof kMagic || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        // An empty file has no bytes to compare (and may come as a null pointer).
        return fail(size < sizeof kMagic && (size == 0 || std::memcmp(bytes, kMagic, size) == 0)
                        ? "truncated: the file ends inside the magic number"
                        : "wrong magic number: not a Ferionda replay");
    Reader in(bytes + sizeof kMagic, size - sizeof kMagic);
    Replay replay;
    const auto version = in.fixed<std::uint16_t>("the format version");
    // A failed read answers 0, so ok() is asked first; otherwise a truncated file would be
    // reported as format 0. The version is settled before the rest because the layout depends on
    // it.
    if (in.ok() && version != kFormatVersion)
        return fail("wrong version: format " + std::to_string(version) +
                    (version == 1 ? ", made by an older version of the game" : "") +
                    "; this game reads format " + std::to_string(kFormatVersion));
    const auto flags = in.fixed<std::uint16_t>("the flags");
    if (in.ok() && (flags & ~1u) != 0)
        return fail("unknown flags " + std::to_string(flags));
    replay.finished = (flags & 1) != 0;
    replay.gameVersion = in.str("the game version");
    replay.seed = in.fixed<std::uint32_t>("the random seed");
    replay.randomDraws = in.fixed<std::uint64_t>("the random draws");
    replay.song.name = in.str("the song name");
    replay.song.fileSize = in.fixed<std::uint64_t>("the song's file size");
    replay.song.sampleRate = in.fixed<std::uint32_t>("the song's sample rate");
    replay.song.sampleCount = in.fixed<std::uint64_t>("the song's sample count");
    replay.song.sampleHash = in.fixed<std::uint64_t>("the song's sample hash");
    replay.stage = in.fixed<std::int32_t>("the stage");
    replay.songStep = in.fixed<std::uint32_t>("the song step");
    const auto frameCount = in.fixed<std::uint32_t>("the frame count");
    const auto streamSize = in.fixed<std::uint32_t>("the frame stream's size");
    // One test covers all the reads above: after a failure they answer zeros or empty text, and
    // the fault names the first part that was cut short.
    if (!in.ok())
        return fail(in.fault);
    if (replay.randomDraws > kMaxRandomDraws)
        return fail("impossible random draws " + std::to_string(replay.randomDraws) +
                    " before the play (at most " + std::to_string(kMaxRandomDraws) + ")");
    if (replay.songStep > 1000000)
        return fail("impossible song step " + std::to_string(replay.songStep));
    if (frameCount > kMaxFrames)
        return fail("impossible length: " + std::to_string(frameCount) + " frames (at most " +
                    std::to_string(kMaxFrames) + ")");
    if (streamSize > in.left())
        return fail("impossible length: a frame stream of " + std::to_string(streamSize) +
                    " bytes in a file with " + std::to_string(in.left()) + " left (truncated?)");
    // Multiplied in 64 bits, since a 32-bit product could wrap and let a false frame count
    // through.
    if (static_cast<std::uint64_t>(streamSize) * kMaxRun < frameCount)
        return fail("impossible length: " + std::to_string(frameCount) + " frames in a frame stream of " +
                    std::to_string(streamSize) + " bytes");
    // A reader of its own, confined to the stream, so that broken frames cannot run on into the
    // field names. The size was checked above, so take has the bytes to give.
    Reader frames(in.take(streamSize, "the frame stream"), streamSize);
    if (!decodeFrames(frames, frameCount, replay.inputs))
        return fail(frames.fault);
    if (replay.inputs.size() != frameCount)
        return fail("truncated: the frame stream holds " + std::to_string(replay.inputs.size()) + " of " +
                    std::to_string(frameCount) + " frames");
    // Leftover bytes mean the stream and the frame count disagree, even though enough frames were
    // found.
    if (frames.left() != 0)
        return fail("the frame stream has " + std::to_string(frames.left()) + " bytes after its last frame");

    const auto fieldCount = in.fixed<std::uint16_t>("the field count");
    if (in.ok() && fieldCount > kMaxFields)
        return fail("impossible length: " + std::to_string(fieldCount) + " fields (at most " +
                    std::to_string(kMaxFields) + ")");
    for (int i = 0; i < fieldCount && in.ok(); ++i) {
        const auto shared = in.fixed<std::uint8_t>("a field name");
        const std::string rest = in.str("a field name");
        const std::size_t before = replay.fields.empty() ? 0 : replay.fields.back().size();
        // The first name has nothing before it and may share only 0 bytes. The rebuilt name is
        // held to the same limit as a plain string.
        if (in.ok() && (shared > before || shared + rest.size() > kMaxStringBytes))
            return fail("field " + std::to_string(i) + " shares more of its name than the name before has");
        replay.fields.push_back(replay.fields.empty() ? rest : replay.fields.back().substr(0, shared) + rest);
    }
    const auto checkpointCount = in.fixed<std::uint32_t>("the checkpoint count");
    if (!in.ok())
        return fail(in.fault);
    const std::size_t changedBytes = (fieldCount + 7u) / 8u;
    // The least a checkpoint takes: 4 bytes of frame, 8 of hash and the change bits. Changed
    // hashes come on top.
    const std::size_t checkpointBytes = 12 + changedBytes;
    // One checkpoint before the first frame, one after every kCheckpointInterval-th and one after the last
    // unless that is one of them: a file with fewer leaves frames unchecked.
    const std::uint32_t expectedCheckpoints =
        (frameCount + kCheckpointInterval - 1) / kCheckpointInterval + 1;
    // Were the interval 60, 150 frames would need 4 checkpoints, at 0, 60, 120 and 150, and 120
    // frames would need 3.
    if (checkpointCount > expectedCheckpoints)
        return fail("impossible length: " + std::to_string(checkpointCount) + " checkpoints for " +
                    std::to_string(frameCount) + " frames");
    if (checkpointCount < expectedCheckpoints)
        return fail(std::to_string(checkpointCount) + " checkpoints for " + std::to_string(frameCount) +
                    " frames, which have " + std::to_string(expectedCheckpoints) +
                    " (before the first frame, after every " + std::to_string(kCheckpointInterval) +
                    "th and after the last)");
    // Checked before the reserve below, so a false count cannot claim more memory than the file's
    // size bears out.
    if (static_cast<std::uint64_t>(checkpointCount) * checkpointBytes > in.left())
        return fail("truncated: " + std::to_string(checkpointCount) + " checkpoints need at least " +
                    std::to_string(checkpointCount * checkpointBytes) + " bytes, the file has " +
                    std::to_string(in.left()) + " left");
    replay.checkpoints.reserve(checkpointCount);
    // Carried from one checkpoint to the next; a field whose bit is not set keeps its last hash.
    std::vector<std::uint8_t> hashes(fieldCount, 0);
    for (std::uint32_t i = 0; i < checkpointCount && in.ok(); ++i) {
        Checkpoint checkpoint;
        checkpoint.frame = in.fixed<std::uint32_t>("a checkpoint");
        checkpoint.hash = in.fixed<std::uint64_t>("a checkpoint");
        const std::uint8_t* changed = in.take(changedBytes, "a checkpoint's changed fields");
        // The reader already holds the reason, which is reported after the loop.
        if (!changed)
            break;
        // Spare bits in the last byte must be 0: with 10 fields, changed[1] may use its two lowest
        // bits. When the fields fill whole bytes, or there are none, no spare bits exist and the
        // last byte is not looked at.
        if (fieldCount % 8 != 0 && (changed[changedBytes - 1] >> (fieldCount % 8)) != 0)
            return fail("checkpoint " + std::to_string(i) + " changes fields beyond the " +
                        std::to_string(fieldCount) + " named");
        for (std::size_t f = 0; f < fieldCount; ++f)
            if (changed[f / 8] & (1u << (f % 8)))
                hashes[f] = in.fixed<std::uint8_t>("a checkpoint's field hashes");
        // A copy of the full set, so each checkpoint can be compared without the ones before it.
        checkpoint.fieldHashes = hashes;
        // The last checkpoint falls on the frame count itself when that is no multiple of the
        // interval.
        const auto expectedFrame =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(i) * kCheckpointInterval, frameCount);
        if (checkpoint.frame != expectedFrame)
            return fail("checkpoint " + std::to_string(i) + " is at frame " +
                        std::to_string(checkpoint.frame) + " instead of " + std::to_string(expectedFrame));
        replay.checkpoints.push_back(std::move(checkpoint));
    }
    // A read that failed inside the loop ends here, and the checkpoints gathered so far are
    // dropped with the replay.
    if (!in.ok())
        return fail(in.fault);
    if (in.left() != 0)
        return fail(std::to_string(in.left()) + " bytes after the end of the replay");
    return replay;
}

bool writeFile(const std::string& path, const Replay& replay, std::string* error)
{
    // Encoded in full before the file is opened, so the disk is not touched until the bytes are
    // ready.
    const std::vector<std::uint8_t> bytes = encode(replay);
    platform::AtomicFile file;
    if (!file.open(path, error))
        return false;
    file.write(bytes.data(), bytes.size());
    // Whether the replay was written is decided by commit, which also gives the reason when it was
    // not.
    return file.commit(error);
}

std::optional<Replay> readFile(const std::string& path, std::string* error)
{
    std::error_code fault;
    const auto size = std::filesystem::file_size(platform::PathFromUtf8(path), fault);
    if (fault) {
        if (error)
            *error = "cannot read " + path + ": " + fault.message();
        return std::nullopt;
    }
    // decode has the same limit, but by then the whole file would already be in memory.
    if (size > kMaxFileBytes) {
        if (error)
            *error = "impossible length: " + std::to_string(size) + " bytes, more than any replay";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // read fails when fewer bytes arrive than the size promised, so a file that shrank in the
    // meantime is not decoded with zeros at its end.
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    return decode(bytes.data(), bytes.size(), error);
}

} // namespace replay
