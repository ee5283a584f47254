#pragma once

#include "app/IOnSceneChangedListener.h"

// Base of the scenes on the scene stack; only the scene on top runs.
class AbstractScene
{
  public:
    explicit AbstractScene(IOnSceneChangedListener* listener);
    virtual ~AbstractScene() = default;

    virtual void update() = 0;
    virtual void draw() = 0;

  protected:
    // Where the scene sends its change requests (the Looper); not owned.
    IOnSceneChangedListener* listener;
};
