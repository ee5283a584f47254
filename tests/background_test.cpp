/*
 * Drives the background manager one update at a time and checks its change from the music select
 * movie to the play movie. The state goes from waiting through starting and fading to done: update
 * 2 puts the new layer on top, update 183 removes the old one and update 184 reports that play may
 * begin. Each test counts from a fresh manager, while the movies themselves belong to the shared
 * Image instance.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effect/BackGroundManager.h"
#include "effect/BackGroundObject.h"
#include "platform/movie/Movie.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"
#include "support/HeadlessSession.h"

namespace
{

// Initialised before main, so the program session is installed by the time GoogleTest builds the
// first fixture and its manager.
const auto* const program = testsupport::ProgramSession::install();

using platform::DrawCall;

class BackGroundTest : public ::testing::Test
{
  protected:
    static int playMovie() { return Image::getInstance().movie[0]->handle; }
    static int selectMovie() { return Image::getInstance().movie[1]->handle; }

    // Frame n of the game scene's intro state (counting from 1) runs update n.
    void runIntroFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Only the last answer survives, so a test that looks for the hand-over must stop on
            // that exact frame.
            fadeOver = manager.update(sceneInIntro);
        }
    }

    // Passed to every update; a test that wants the scene outside its intro clears it before the
    // first one.
    bool sceneInIntro = true;
    // The last update's answer: the scene may start its play.
    bool fadeOver = false;
    BackGroundManager manager;
};

TEST_F(BackGroundTest, StartsWithTheMusicSelectMovieAlone)
{
    EXPECT_EQ(manager.state, BackGroundState::waiting);
    ASSERT_EQ(manager.layers.size(), 1u);
    EXPECT_EQ(manager.layers[0]->graphHandle, selectMovie());
    EXPECT_EQ(manager.layers[0]->blendMode, platform::DX_BLENDMODE_NOBLEND);
    EXPECT_EQ(manager.layers[0]->blendParam, 255);
    EXPECT_TRUE(manager.layers[0]->orders.empty());
}

TEST_F(BackGroundTest, NewMovieFadesInByTwoPerFrameAndIsOpaqueFromItsHundredTwentiethFrame)
{
    runIntroFrames(1);
    EXPECT_EQ(manager.state, BackGroundState::starting);
    EXPECT_EQ(manager.layers.size(), 1u);

    std::vector<int> alphas;
    // Update f fills alphas[f - 2], which gives 124 values: 119 on the ramp and five that must be
    // opaque.
    for (int frame = 2; frame <= 125; ++frame) {
        runIntroFrames(1);
        ASSERT_EQ(manager.layers.size(), 2u);
        alphas.push_back(manager.layers[1]->blendParam);
    }
    EXPECT_EQ(manager.layers[1]->graphHandle, playMovie());
    EXPECT_EQ(manager.layers[1]->blendMode, platform::DX_BLENDMODE_ALPHA);
    // The ramp ends at 236 for k = 118; the next frame goes straight to 255 instead of 238.
    for (int k = 0; k < 119; ++k) {
        ASSERT_EQ(alphas[k], 2 * k) << "fade frame " << k + 1;
    }
    for (int k = 119; k < static_cast<int>(alphas.size()); ++k) {
        ASSERT_EQ(alphas[k], 255) << "fade frame " << k + 1;
    }
    EXPECT_TRUE(manager.layers[1]->orders.empty());
}

TEST_F(BackGroundTest, DropsTheOldLayerAtFrame183AndHandsOverPlayAtFrame184)
{
    runIntroFrames(2);
    EXPECT_EQ(manager.state, BackGroundState::fading);
    EXPECT_EQ(manager.duration, 180);
    EXPECT_EQ(manager.counter, 0);
    EXPECT_EQ(platform::GetMovieStateToGraph(selectMovie()), 1);
    EXPECT_EQ(platform::GetMovieStateToGraph(playMovie()), 1);

    // Fading began with the counter at 0, so 180 more updates bring it to the duration with both
    // layers still present; the removal takes one further update.
    runIntroFrames(180);
    EXPECT_EQ(manager.counter, 180);
    EXPECT_EQ(manager.layers.size(), 2u);

    runIntroFrames(1);
    ASSERT_EQ(manager.layers.size(), 1u);
    EXPECT_EQ(manager.state, BackGroundState::done);
    EXPECT_EQ(manager.layers[0]->graphHandle, playMovie());
    EXPECT_EQ(platform::GetMovieStateToGraph(selectMovie()), 0);
    EXPECT_EQ(platform::GetMovieStateToGraph(playMovie()), 1);
    EXPECT_FALSE(fadeOver);

    runIntroFrames(1);
    EXPECT_TRUE(fadeOver);
    // The play movie stays, opaque under alpha blending.
    EXPECT_EQ(manager.layers[0]->blendMode, platform::DX_BLENDMODE_ALPHA);
    EXPECT_EQ(manager.layers[0]->blendParam, 255);
}

TEST_F(BackGroundTest, NeverStartsWhileTheSceneIsNotInItsIntro)
{
    sceneInIntro = false;
    // Well beyond the 184 updates a complete change needs, so a late start would show.
    runIntroFrames(300);
    EXPECT_EQ(manager.state, BackGroundState::waiting);
    EXPECT_FALSE(fadeOver);
    EXPECT_EQ(manager.layers.size(), 1u);
}

TEST_F(BackGroundTest, DrawsLayersBottomUpAtTheOriginWithTheirBlending)
{
    // The new layer appears at update 2 with alpha 0, so update 12 leaves it at 10 * 2 = 20, the
    // value expected below.
    runIntroFrames(12);
    platform::StartDrawRecording();
    // Drops calls recorded earlier, so the count of two belongs to this draw alone.
    platform::ClearRecordedDrawCalls();
    manager.draw();
    platform::StopDrawRecording();
    const std::vector<DrawCall>& calls = platform::RecordedDrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "DrawGraph");
    EXPECT_EQ(calls[0].handle, selectMovie());
    EXPECT_EQ(calls[0].args[0], 0);
    EXPECT_EQ(calls[0].args[1], 0);
    EXPECT_EQ(calls[0].blendMode, platform::DX_BLENDMODE_NOBLEND);
    EXPECT_EQ(calls[1].handle, playMovie());
    EXPECT_EQ(calls[1].blendMode, platform::DX_BLENDMODE_ALPHA);
    EXPECT_EQ(calls[1].blendParam, 20);
}

} // namespace
