// The player: steering, the body animation, the loss sequence with its invincibility, and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "actor/Player.h"
#include "object/CellList.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"
#include "resource/Pad.h"
#include "support/HeadlessSession.h"

namespace
{

// Keys held for a number of frames, e.g. {"LEFT UP", 3}.
using Held = std::vector<std::pair<std::string, int>>;

// A fresh player driven by a script of held keys, one update per frame. The first frame holds nothing,
// so the input counters start from released whatever ran before.
class PlayerRun
{
  public:
    explicit PlayerRun(const Held& held) : session(script(held)), player(std::make_shared<Player>())
    {
        session.beginFrame();
        testsupport::sampleInput();
    }

    // Samples the next frame's input and updates the player.
    void update()
    {
        session.beginFrame();
        testsupport::sampleInput();
        player->update(enemyGrid, Pad::getInstance().state());
    }

    // Declared ahead of the player, so it is set up before the player is built and torn down after
    // run.player lets go of it.
    testsupport::HeadlessSession session;
    // Nothing is put into this grid here, so the updates run against an empty one and a hit has to
    // be staged by hand.
    CellList enemyGrid;
    std::shared_ptr<Player> player;

  private:
    static std::string script(const Held& held)
    {
        std::string text;
        // Frame 1 is the constructor's empty frame, so the first held entry begins at frame 2.
        // {"LEFT", 25} followed by {"", 20} gives the line "2-26 LEFT"; the empty entry writes no
        // line and only moves the next start on to 47.
        int frame = 2;
        for (const auto& [keys, frames] : held) {
            if (!keys.empty())
                text += std::to_string(frame) + "-" + std::to_string(frame + frames - 1) + " " + keys + "\n";
            frame += frames;
        }
        return text;
    }
};

// Keys held for one update and the offset from the start position (640, 768) they must give, with
// y growing downwards.
struct MoveCase {
    const char* keys;
    float dx;
    float dy;
};

class PlayerMoveTest : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(PlayerMoveTest, MovesOneFrameFromTheStart)
{
    PlayerRun run({{GetParam().keys, 1}});
    run.update();
    EXPECT_NEAR(run.player->x, 640.0f + GetParam().dx, 1e-4f);
    EXPECT_NEAR(run.player->y, 768.0f + GetParam().dy, 1e-4f);
}

// A diagonal step keeps the straight step's length of 9, so each axis gets 9 / sqrt(2), about
// 6.36.
constexpr float kDiagonal = 9.0f / std::numbers::sqrt2_v<float>;

// Opposite keys cancel before the step is split: LEFT RIGHT UP moves the full 9 upwards, not 6.36.
// LSHIFT divides the step by three, straight or diagonal.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PlayerMoveTest,
    ::testing::Values(MoveCase{"", 0.0f, 0.0f}, MoveCase{"LEFT", -9.0f, 0.0f}, MoveCase{"RIGHT", 9.0f, 0.0f},
                      MoveCase{"UP", 0.0f, -9.0f}, MoveCase{"PAD_DOWN", 0.0f, 9.0f},
                      MoveCase{"LEFT RIGHT", 0.0f, 0.0f}, MoveCase{"UP DOWN", 0.0f, 0.0f},
                      MoveCase{"LEFT RIGHT UP", 0.0f, -9.0f}, MoveCase{"LEFT UP", -kDiagonal, -kDiagonal},
                      MoveCase{"RIGHT LSHIFT", 3.0f, 0.0f},
                      MoveCase{"RIGHT DOWN LSHIFT", kDiagonal / 3.0f, kDiagonal / 3.0f}));

TEST(Player, StaysInsideThePlayArea)
{
    // At about 6.36 per axis the 600 to the right edge take 95 updates and the 1200 back to the
    // left edge 189, so both holds last long enough to push against the borders.
    PlayerRun run({{"RIGHT DOWN", 120}, {"LEFT UP", 200}});
    for (int i = 0; i < 120; ++i)
        run.update();
    EXPECT_EQ(run.player->x, 1240.0f);
    EXPECT_EQ(run.player->y, 920.0f);
    for (int i = 0; i < 200; ++i)
        run.update();
    EXPECT_EQ(run.player->x, 40.0f);
    EXPECT_EQ(run.player->y, 40.0f);
}

// The body images of consecutive frames.
std::vector<int> repeat(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> frames;
    // {{15, 5}, {16, 1}} becomes 15 five times, then 16 once.
    for (const auto& [image, count] : runs)
        frames.insert(frames.end(), static_cast<std::size_t>(count), image);
    return frames;
}

// The name becomes part of the test's name, so it must be unique and hold only characters
// googletest accepts there. The length of bodyFrames sets how many updates run, which may be fewer
// than held covers.
struct AnimationCase {
    const char* name;
    Held held;
    std::vector<int> bodyFrames;
};

class PlayerAnimationTest : public ::testing::TestWithParam<AnimationCase>
{
};

TEST_P(PlayerAnimationTest, ShowsTheseBodyImages)
{
    PlayerRun run(GetParam().held);
    std::vector<int> shown;
    for (std::size_t i = 0; i < GetParam().bodyFrames.size(); ++i) {
        run.update();
        shown.push_back(run.player->bodyFrame);
    }
    EXPECT_EQ(shown, GetParam().bodyFrames);
}

// A sideways turn lasts 16 updates (5, 5 and 6) and an up or down turn 6. The first image of the
// loop that follows shows for 4 updates, later ones for 5. LEFT RIGHT still plays the left turn
// although the two keys cancel as movement.
INSTANTIATE_TEST_SUITE_P(
    Turns, PlayerAnimationTest,
    ::testing::Values(
        // Turn left, loop, let go: the turn plays back in reverse, then the still loop.
        AnimationCase{"LeftTurnAndReturn",
                      {{"LEFT", 25}, {"", 20}},
                      repeat({{15, 5}, {16, 5}, {17, 6}, {3, 4}, {4, 5}, {17, 5}, {16, 5}, {15, 6}, {0, 4}})},
        AnimationCase{
            "DownTapAndReturn", {{"DOWN", 8}, {"", 12}}, repeat({{21, 6}, {9, 2}, {21, 6}, {0, 4}, {1, 2}})},
        // Letting go while still turning: the turn finishes and reaches the loop before the way back.
        AnimationCase{"ReleaseDuringTheTurn",
                      {{"RIGHT", 3}, {"", 40}},
                      repeat({{18, 5}, {19, 5}, {20, 6}, {20, 5}, {19, 5}, {18, 6}, {0, 4}})},
        AnimationCase{"LeftWinsOverRight", {{"LEFT RIGHT", 6}}, repeat({{15, 5}, {16, 1}})},
        AnimationCase{"UpTurn", {{"UP", 8}}, repeat({{22, 6}, {12, 2}})}),
    [](const ::testing::TestParamInfo<AnimationCase>& info) { return std::string(info.param.name); });

// Puts the player into its hit state the way the collision handler does.
void hit(Player& player)
{
    // Lives and position are left alone: the next update sees frameCount 0 in this state and
    // carries out the loss.
    player.state = PlayerState::hit;
    player.frameCount = 0;
}

TEST(Player, LosesALifeWaitsBelowTheScreenRisesAndIsInvincibleFor179Frames)
{
    // Ten steps to the right bring x to 730, so finding it at 640 after the hit shows that the
    // loss resets it.
    PlayerRun run({{"RIGHT", 10}, {"", 300}});
    for (int i = 0; i < 10; ++i)
        run.update();
    hit(*run.player);
    const Player& player = *run.player;

    run.update();
    EXPECT_EQ(player.lives, 3);
    EXPECT_EQ(player.x, 640.0f);
    EXPECT_EQ(player.y, 1020.0f);
    EXPECT_EQ(player.invincibleCount, 2);
    const int bodyFrame = player.bodyFrame;
    for (int seen = 1; seen <= 30; ++seen) {
        run.update();
        ASSERT_EQ(player.y, 1020.0f) << "waiting below the screen, frameCount " << seen;
    }
    for (int seen = 31; seen <= 120; ++seen) {
        run.update();
        // The rise is 3 per update: 1017 when frameCount 31 is seen, 750 at 120.
        ASSERT_EQ(player.y, 1020.0f - 3.0f * static_cast<float>(seen - 30));
        ASSERT_EQ(player.state, PlayerState::hit) << "frameCount " << seen;
    }
    EXPECT_EQ(player.bodyFrame, bodyFrame) << "no animation while hit";
    run.update();
    EXPECT_EQ(player.state, PlayerState::inControl)
        << "control returns on the update that sees frameCount 121";
    EXPECT_EQ(player.y, 747.0f);

    // Counted from the loss update, invincibility ends on the 180th.
    for (int update = 123; update <= 179; ++update) {
        // The loss, 30 waiting updates, 90 rising ones and the one returning control make 122, so
        // the count goes on at 123.
        run.update();
        ASSERT_GT(player.invincibleCount, 0) << "update " << update;
    }
    run.update();
    EXPECT_EQ(player.invincibleCount, 0);
    EXPECT_EQ(player.lives, 3);
}

TEST(Player, ADirectionHeldAfterTheWaitTakesControlBackEarly)
{
    PlayerRun run({{"LEFT", 40}});
    run.update();
    hit(*run.player);
    // seen is the frameCount the update finds: 0 is the loss itself, 1 to 30 the wait, during
    // which the held LEFT has no effect.
    for (int seen = 0; seen <= 30; ++seen) {
        run.update();
        ASSERT_EQ(run.player->state, PlayerState::hit);
        ASSERT_EQ(run.player->x, 640.0f) << "input does not move a hit player";
    }
    // This update still makes one rise step, 1020 to 1017, and does not steer: x reaches 631, a
    // single step of 9, only on the next one.
    run.update();
    EXPECT_EQ(run.player->state, PlayerState::inControl);
    EXPECT_EQ(run.player->y, 1017.0f);
    run.update();
    EXPECT_EQ(run.player->y, 920.0f) << "the first update in control clamps to the play area";
    EXPECT_EQ(run.player->x, 631.0f);
}

TEST(Player, TheLastLifeGoesOnTheLossUpdate)
{
    PlayerRun run({{"", 2}});
    run.player->lives = 1;
    hit(*run.player);
    run.update();
    EXPECT_EQ(run.player->lives, 0);
    EXPECT_TRUE(run.player->justHit());
    // justHit holds for one update only, so a caller that asks after each update counts a loss
    // once.
    run.update();
    EXPECT_FALSE(run.player->justHit());
}

// The draw calls of one player draw.
std::vector<platform::DrawCall> drawnBy(Player& player)
{
    platform::StartDrawRecording();
    player.draw();
    platform::StopDrawRecording();
    // Copied out before the record is cleared, so the next call returns its own draw calls alone.
    std::vector<platform::DrawCall> calls = platform::RecordedDrawCalls();
    platform::ClearRecordedDrawCalls();
    return calls;
}

TEST(Player, DrawsABlinkingBodyWhileInvincibleAndATurningHitMark)
{
    PlayerRun run({{"", 1}, {"LSHIFT", 1}});
    run.update();
    Player& player = *run.player;
    const Image& images = Image::getInstance();
    // Past a full turn, so the mark's expected angle is 400 - 360 = 40 degrees.
    player.frameCount = 400;

    std::vector<platform::DrawCall> calls = drawnBy(player);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].handle, images.body[0]->handle);
    EXPECT_EQ(calls[0].args, (std::vector<double>{640, 768, 1.0, 0.0, 1, 0}));
    EXPECT_EQ(calls[1].handle, images.hitMark->handle);
    EXPECT_NEAR(calls[1].args[3], 40.0 * std::numbers::pi / 180.0, 1e-12) << "one degree per frame";
    EXPECT_EQ(calls[1].blendMode, platform::DX_BLENDMODE_ALPHA);
    EXPECT_EQ(calls[1].blendParam, 127);

    // The body blinks by the parity of frameCount while this count is above zero: hidden at 401,
    // drawn again at 402.
    player.invincibleCount = 5;
    player.frameCount = 401;
    calls = drawnBy(player);
    ASSERT_EQ(calls.size(), 1u) << "the body is hidden on odd frames";
    EXPECT_EQ(calls[0].handle, images.hitMark->handle);
    EXPECT_NEAR(calls[0].args[3], 41.0 * std::numbers::pi / 180.0, 1e-12);
    player.frameCount = 402;
    EXPECT_EQ(drawnBy(player).size(), 2u);

    // This update takes the LSHIFT frame of the script and moves frameCount on to 403, an odd
    // value, so the mark is again the only call.
    run.update();
    calls = drawnBy(player);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blendMode, platform::DX_BLENDMODE_NOBLEND) << "slow mode shows the mark opaque";
}

} // namespace
