#pragma once

#include "scene/Parameter.h"
#include "scene/SceneId.h"

// Receives a scene's request to change the scene stack.
class IOnSceneChangedListener
{
  public:
    virtual ~IOnSceneChangedListener() = default;
    // Clears the stack if stackClear, pops popCount scenes, then pushes the scene asked for; all before
    // returning, so the requesting scene may already be destroyed when the call comes back.
    virtual void onSceneChanged(SceneId scene, const Parameter& parameter, int popCount, bool stackClear) = 0;
    // The player chose to quit the game: the frame loop ends after this frame. Ignored by default.
    virtual void onQuitRequested() {}
};
