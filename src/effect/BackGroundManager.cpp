/*
 * Runs the background as a small state machine that moves at most one state per update and then
 * runs the orders of every layer. The list order carries the meaning: the front layer is the old
 * movie and is drawn first, and the new one is pushed behind it in the list so that it covers the
 * old one on screen.
 */
#include "effect/BackGroundManager.h"

#include "effect/BackGroundObject.h"
#include "object/ObjectOrder.h"
#include "platform/movie/Movie.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"

namespace
{

// The play movie and the music select movie of the Image registry.
constexpr int kPlayMovie = 0;
constexpr int kSelectMovie = 1;
// Frames of the new layer's fade-in.
constexpr int kFadeFrames = 120;
// Frames from the start of the fade until the old layer is dropped.
constexpr int kDropDelay = 180;

} // namespace

BackGroundManager::BackGroundManager()
{
    layers.push_back(std::make_shared<BackGroundObject>(Image::getInstance().movie[kSelectMovie]->handle));
}

bool BackGroundManager::update(bool sceneInIntro)
{
    bool over = false;
    switch (state) {
    case BackGroundState::waiting:
        if (sceneInIntro) {
            state = BackGroundState::starting;
        }
        break;
    case BackGroundState::starting:
        startCrossFade();
        break;
    case BackGroundState::fading:
        // The counter goes from 0 to 180 in 180 updates and the next one drops the old layer, well
        // after the 120 frame fade. The caller gets true one update later still, from the done
        // state.
        if (counter >= duration) {
            // The movie is paused while its handle can still be read from the layer, which the
            // next line removes.
            platform::PauseMovieToGraph(layers.front()->graphHandle);
            layers.erase(layers.begin());
            state = BackGroundState::done;
        } else {
            ++counter;
        }
        break;
    case BackGroundState::done:
        over = true;
        break;
    }
    // Runs after the state step, so a layer added by startCrossFade begins its fade in the same
    // update.
    for (const std::shared_ptr<BackGroundObject>& layer : layers) {
        layer->runOrders();
    }
    return over;
}

void BackGroundManager::startCrossFade()
{
    const std::shared_ptr<BackGroundObject> layer =
        std::make_shared<BackGroundObject>(Image::getInstance().movie[kPlayMovie]->handle);
    layers.push_back(layer);
    layer->blendMode = platform::DX_BLENDMODE_ALPHA;
    // Starts fully transparent, so the new movie cannot show at full strength before its fade has
    // run.
    layer->blendParam = 0;
    ObjectOrder& fadeIn = appendOrder(*layer);
    fadeIn.setJudgeNone();
    fadeIn.setOrderAppear(kFadeFrames, layer);

    platform::PlayMovieToGraph(layers.front()->graphHandle, platform::DX_PLAYTYPE_LOOP, false);
    platform::PlayMovieToGraph(layer->graphHandle, platform::DX_PLAYTYPE_LOOP, false);
    state = BackGroundState::fading;
    duration = kDropDelay;
    counter = 0;
}

void BackGroundManager::draw()
{
    for (const std::shared_ptr<BackGroundObject>& layer : layers) {
        platform::SetDrawBlendMode(layer->blendMode, layer->blendParam);
        platform::DrawGraph(0, 0, layer->graphHandle, false);
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    }
}
