#pragma once

#include "scene/IOnSceneChangedListener.h"

// Base of the scenes on the scene stack; only the scene on top runs.
class AbstractScene
{
  public:
    explicit AbstractScene(IOnSceneChangedListener* sceneListener);
    virtual ~AbstractScene() = default;

    virtual void update() = 0;
    virtual void draw() = 0;
    // Called instead of draw in a frame nobody will look at: sets what draw would have left in force for
    // later frames' drawing, without drawing anything. Nothing by default.
    virtual void keepDrawSettings() {}

  protected:
    // Where the scene sends its change requests (the Looper); not owned.
    IOnSceneChangedListener* listener;
};
