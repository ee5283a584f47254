#pragma once

#include "scene/AbstractScene.h"
#include "scene/IOnSceneChangedListener.h"

#include <deque>
#include <memory>
#include <stack>

namespace replay
{
class Playback;
}

// Owns the scene stack and runs one frame of the game at a time, paced to 60 frames per second.
class Looper : public IOnSceneChangedListener
{
  public:
    // Loads every resource registry and pushes the title scene, or with a replay to watch, the play of its
    // song.
    explicit Looper(std::shared_ptr<replay::Playback> watch = nullptr);
    ~Looper() override;

    // One frame: input, the top scene's update and draw, the frame rate, pacing. True until a scene asked to
    // quit. A frame that
    // will not be shown (platform::FrameWillBeShown) skips the draw and the frame rate, nothing else.
    bool loop();

    void onSceneChanged(SceneId scene, const Parameter& parameter, int popCount, bool stackClear) override;
    void onQuitRequested() override { quitRequested = true; }

    // The running scene; null when the stack is empty.
    AbstractScene* topScene() const;
    std::size_t sceneCount() const { return sceneStack.size(); }
    // The frame rate shown; 0 until the first measurement.
    float shownFps() const { return fps; }

  private:
    std::stack<std::shared_ptr<AbstractScene>> sceneStack;
    // End times of the latest frames in milliseconds, oldest first.
    std::deque<int> frameTimes;
    float fps = 0.0f;
    int framesSinceMeasure = 0;
    bool quitRequested = false;
};
