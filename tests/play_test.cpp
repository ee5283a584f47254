// The play as one unit, headless with the demo song of the game folder: the order of its frame as the
// song, the analysis and the danmaku see it, and that its state follows from its inputs alone and takes its
// pictures by what they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "analysis/Band.h"
#include "analysis/SoundWave.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/CutIn.h"
#include "effect/CutInMask.h"
#include "effect/Effect.h"
#include "effect/EffectManager.h"
#include "music/LoadedSong.h"
#include "music/MusicManager.h"
#include "music/NewMusic.h"
#include "platform/audio/AudioMonitor.h"
#include "platform/audio/Loudness.h"
#include "platform/audio/LoudnessGain.h"
#include "platform/audio/Sound.h"
#include "platform/video/Mask.h"
#include "play/Play.h"
#include "play/PlayState.h"
#include "resource/Image.h"
#include "resource/ImageBullet.h"
#include "support/HeadlessSession.h"
#include "support/PlayRun.h"

namespace
{

// Runs play frames until the boss attacks (true) or the limit passes (false).
bool runToAttack(testsupport::PlayRun& run, int limit = 1000)
{
    for (int frame = 0; frame < limit; ++frame) {
        run.frame();
        if (run.play->enemyManager->getBoss()->isAttacking())
            return true;
    }
    return false;
}

TEST(Play, TheSongStartsOnTheBossesFirstAttackFrameAndNotBefore)
{
    testsupport::PlayRun run("");
    const Boss& boss = *run.play->enemyManager->getBoss();
    const int song = LoadedSong::getInstance().soundHandle;
    ASSERT_NE(song, -1);
    int frames = 0;
    while (!boss.isAttacking() && frames < 1000) {
        EXPECT_EQ(run.play->musicManager->playCount, 0);
        EXPECT_EQ(platform::CheckSoundMem(song), 0) << "frame " << frames;
        run.frame();
        ++frames;
    }
    ASSERT_TRUE(boss.isAttacking());
    EXPECT_GT(frames, 1) << "the boss comes in and announces its phase first";
    EXPECT_EQ(run.play->musicManager->playCount, 1)
        << "started in the frame in which the boss began to attack";
    EXPECT_EQ(platform::CheckSoundMem(song), 1);
}

// The analysis runs on attack frames only: through the next phase's intro its arrays stand still, and the
// first attack frame after it carries on from them.
TEST(Play, NoAnalysisRunsInAPhaseIntroAndTheRiseCountsResumeAfterIt)
{
    testsupport::PlayRun run("");
    Boss& boss = *run.play->enemyManager->getBoss();
    const SoundWave& wave = *run.play->musicManager->soundWave;
    ASSERT_TRUE(runToAttack(run));
    for (int frame = 0; frame < 90; ++frame)
        run.frame();
    ASSERT_TRUE(boss.isAttacking());
    ASSERT_EQ(boss.phase, 0);

    const auto riseCount = wave.riseCount;
    const auto previous = wave.previous;
    const auto peakRise = wave.peakRise;
    const auto tracking = wave.tracking;
    boss.hp = 0;
    int introFrames = 0;
    for (run.frame(); !boss.isAttacking() && introFrames < 1000; run.frame()) {
        ++introFrames;
        ASSERT_EQ(wave.riseCount, riseCount) << "intro frame " << introFrames;
        ASSERT_EQ(wave.previous, previous) << "intro frame " << introFrames;
        ASSERT_EQ(wave.peakRise, peakRise) << "intro frame " << introFrames;
        ASSERT_EQ(wave.tracking, tracking) << "intro frame " << introFrames;
    }
    ASSERT_EQ(boss.phase, 1);
    ASSERT_TRUE(boss.isAttacking());
    EXPECT_GT(introFrames, 100);

    // Each bin compares this frame's spectrum with the one of the last attack frame before the intro.
    int carried = 0;
    for (int i = 0; i < SoundWave::kBinCount; ++i) {
        const int expected = wave.spectrum[i] > previous[i] ? riseCount[i] + 1 : 0;
        ASSERT_EQ(wave.riseCount[i], expected) << "bin " << i;
        carried += expected > 1 ? 1 : 0;
    }
    EXPECT_GT(carried, 0) << "some bins carry a run from before the intro";
}

// The first danmaku step of a play finds every band's threshold stale (no capture has finished before the
// first analysis) and closes the first window at step count 0: each band that did not fire is eased once.
// Counting the step before adapting would leave the window open.
TEST(Play, TheDanmakuStepAdaptsTheThresholdsBeforeItCountsTheStep)
{
    testsupport::PlayRun run("");
    const Shot& shot = *run.play->bulletManager->bossShot;
    ASSERT_TRUE(runToAttack(run));
    EXPECT_EQ(shot.count, 1);
    for (int j = 0; j < band::kCount; ++j)
        EXPECT_EQ(shot.threshold[j], -2) << "band " << j;
}

constexpr int kFrames = 360;

// The input values a play took in each frame and its state hash before the first frame and after each.
struct Recording {
    std::vector<PlayInput> inputs;
    std::vector<std::uint64_t> hashes;
};

// Plays kFrames frames from the platform's own input under this script.
Recording record(testsupport::PlayRun& run, const std::string& script)
{
    Recording recording;
    run.restart(script);
    recording.hashes.push_back(run.play->stateHash());
    for (int frame = 0; frame < kFrames; ++frame) {
        run.beginFrame();
        recording.inputs.push_back(PlayInput::sample());
        run.play->frame(recording.inputs.back());
        recording.hashes.push_back(run.play->stateHash());
    }
    return recording;
}

// Plays the input values while the platform holds other keys all along; keeps the state by name after
// frame number keptFrame (counted from 0).
std::vector<std::uint64_t> replay(testsupport::PlayRun& run, const std::vector<PlayInput>& inputs,
                                  PlayState& kept, int keptFrame)
{
    std::vector<std::uint64_t> hashes;
    run.restart("1-100000 RIGHT DOWN LSHIFT X");
    hashes.push_back(run.play->stateHash());
    for (std::size_t frame = 0; frame < inputs.size(); ++frame) {
        run.beginFrame();
        run.play->frame(inputs[frame]);
        hashes.push_back(run.play->stateHash());
        if (static_cast<int>(frame) == keptFrame)
            run.play->record(kept);
    }
    return hashes;
}

TEST(Play, TheSameInputsGiveTheSameStateAtEveryFrameAndAChangedInputFrameChangesIt)
{
    testsupport::PlayRun run("");
    const Recording recorded = record(run, "1-100000 Z\n40-80 LEFT\n120-200 UP LSHIFT\n250-300 RIGHT");
    EXPECT_NE(recorded.hashes.front(), recorded.hashes.back());
    EXPECT_GT(std::count_if(recorded.inputs.begin(), recorded.inputs.end(),
                            [](const PlayInput& input) { return input.songPosition > 0; }),
              100)
        << "the song plays through much of the run";

    constexpr int kChanged = 300;
    PlayState same(PlayState::Keep::eachField);
    const std::vector<std::uint64_t> replayed = replay(run, recorded.inputs, same, kChanged);
    ASSERT_EQ(replayed.size(), recorded.hashes.size());
    for (std::size_t frame = 0; frame < replayed.size(); ++frame)
        ASSERT_EQ(replayed[frame], recorded.hashes[frame]) << "after frame " << frame;

    // One frame with LEFT newly pressed where nothing but Z was held: the state parts there.
    std::vector<PlayInput> changed = recorded.inputs;
    ASSERT_EQ(changed[kChanged].pad.get(PadButton::left), 0);
    ASSERT_EQ(changed[kChanged].pad.get(PadButton::right), 0);
    changed[kChanged].pad.set(PadButton::left, 1);
    PlayState parted(PlayState::Keep::eachField);
    const std::vector<std::uint64_t> hashes = replay(run, changed, parted, kChanged);
    for (int frame = 0; frame <= kChanged; ++frame)
        ASSERT_EQ(hashes[static_cast<std::size_t>(frame)], recorded.hashes[static_cast<std::size_t>(frame)]);
    EXPECT_NE(hashes[kChanged + 1], recorded.hashes[kChanged + 1]);

    EXPECT_EQ(same.hash(), recorded.hashes[kChanged + 1]);
    EXPECT_EQ(parted.hash(), hashes[kChanged + 1]);
    const std::vector<std::string> differing = differingFields(same, parted);
    EXPECT_NE(std::find(differing.begin(), differing.end(), "player.x"), differing.end());
    EXPECT_EQ(std::find(differing.begin(), differing.end(), "player.y"), differing.end());
    EXPECT_EQ(std::find(differing.begin(), differing.end(), "boss.hp"), differing.end());
}

// The state takes a picture by its kind, where it comes from and its place there: another picture changes the
// field that holds it, another handle number for the same picture changes nothing. The effect stands on the
// bullet sheet image whose place among the sheets' images is the magic line's among Image's elements.
TEST(Play, APictureIsInTheStateByItsKindAndNotByItsHandleNumber)
{
    testsupport::PlayRun run("");
    // The boss's intro: its magic circle opens on frame 80 and the cut-in shows from frame 140.
    for (int frame = 0; frame < 150; ++frame)
        run.frame();
    Play& play = *run.play;
    CutIn& cutIn = *play.cutIn;
    ASSERT_TRUE(cutIn.active);
    const auto active = std::find_if(play.effectManager->effects.begin(), play.effectManager->effects.end(),
                                     [](const auto& effect) { return effect->state == EffectState::active; });
    ASSERT_NE(active, play.effectManager->effects.end());
    Effect& effect = **active;

    const Image& images = Image::getInstance();
    const auto elements = images.elements();
    const auto line = static_cast<std::size_t>(
        std::find(elements.begin(), elements.end(), &images.magicLine) - elements.begin());
    const auto& sheets = ImageBullet::getInstance().sheets;
    constexpr auto kImages = static_cast<std::size_t>(ImageBulletElementEx::kImageCount);
    const std::size_t sheet = line / kImages;
    const std::size_t image = line % kImages;
    effect.graphHandle = sheets[sheet]->handles[image];
    const int circle = cutIn.magicCircle->graphHandle;
    const int mask = cutIn.maskHandle;
    const int mask2 = platform::LoadMask("dat/image/Mask/Mask.png");
    ASSERT_NE(mask2, -1);
    ASSERT_EQ(cutIn.upperMask->graphHandle, mask);

    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> differing;
    };
    const Case cases[] = {
        {"another image of the effect's sheet",
         [&] { effect.graphHandle = sheets[sheet]->handles[(image + 1) % kImages]; },
         {"effects.graphHandle"}},
        {"the same image of another sheet",
         [&] { effect.graphHandle = sheets[sheet + 1]->handles[image]; },
         {"effects.graphHandle"}},
        {"Image's element of the same place",
         [&] { effect.graphHandle = images.magicLine->handle; },
         {"effects.graphHandle"}},
        {"no picture for the cut-in's circle",
         [&] { cutIn.magicCircle->graphHandle = -1; },
         {"cutIn.magicCircle.graphHandle"}},
        {"a mask element holding a picture",
         [&] { cutIn.upperMask->graphHandle = images.magicLine->handle; },
         {"cutIn.upperMask.graphHandle"}},
        {"a mask element without its mask",
         [&] { cutIn.upperMask->graphHandle = -1; },
         {"cutIn.upperMask.graphHandle"}},
        {"the mask loaded again, held by both mask elements",
         [&] { cutIn.maskHandle = cutIn.upperMask->graphHandle = cutIn.lowerMask->graphHandle = mask2; },
         {}},
    };
    for (const Case& c : cases) {
        PlayState before(PlayState::Keep::byName);
        play.record(before);
        ASSERT_TRUE(before.fold());
        c.change();
        PlayState after(PlayState::Keep::byName);
        play.record(after);
        ASSERT_TRUE(after.fold());
        EXPECT_EQ(differingFields(before, after), c.differing) << c.name;
        EXPECT_EQ(before.hash() == after.hash(), c.differing.empty()) << c.name;

        effect.graphHandle = sheets[sheet]->handles[image];
        cutIn.magicCircle->graphHandle = circle;
        cutIn.maskHandle = cutIn.upperMask->graphHandle = cutIn.lowerMask->graphHandle = mask;
    }
    platform::DeleteMask(mask2);
}

// The song position is the analysis's only view of the song.
TEST(Play, TheAnalysisReadsTheSongWhereTheInputSaysItStands)
{
    testsupport::PlayRun run("");
    std::array<std::uint64_t, 2> hashes{};
    for (int pass = 0; pass < 2; ++pass) {
        run.restart("");
        ASSERT_TRUE(runToAttack(run));
        for (int frame = 0; frame < 20; ++frame) {
            run.beginFrame();
            PlayInput input = PlayInput::sample();
            input.songPosition += pass * 44100;
            run.play->frame(input);
        }
        hashes[static_cast<std::size_t>(pass)] = run.play->stateHash();
    }
    EXPECT_NE(hashes[0], hashes[1]);
}

// The song is played at an even loudness, and only what is heard changes: the analysis reads the
// unscaled samples, so every state hash is the same as at gain 1.
TEST(Play, TheLoudnessGainChangesWhatIsHeardAndNothingOfThePlay)
{
    const std::string script = "1-100000 Z\n40-80 LEFT";
    testsupport::PlayRun run(script);
    std::array<std::vector<std::uint64_t>, 2> hashes;
    std::array<double, 2> energy{};
    for (int pass = 0; pass < 2; ++pass) {
        run.restart(script);
        if (pass == 1) {
            ASSERT_EQ(platform::SetLoudnessGainSoundMem(1.0f, LoadedSong::getInstance().soundHandle), 0);
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            run.frame();
            hashes[static_cast<std::size_t>(pass)].push_back(run.play->stateHash());
            for (const float sample : platform::LastMixedSamples())
                energy[static_cast<std::size_t>(pass)] += static_cast<double>(sample) * sample;
        }
    }
    const auto samples = platform::softSoundBuffer(LoadedSong::getInstance().softSoundHandle);
    ASSERT_NE(samples, nullptr);
    const platform::Loudness loudness = platform::measureLoudness(*samples);
    ASSERT_NE(platform::LoudnessGain(loudness.integratedLufs, loudness.samplePeak), 1.0f)
        << "the demo song calls for a gain, or the test shows nothing";
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_NE(energy[0], energy[1]) << "the song was heard at its gain in the first pass";
}

} // namespace
