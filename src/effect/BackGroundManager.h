#pragma once

#include <memory>
#include <vector>

#include "object/Task.h"

class BackGroundObject;

// The game scene's background: the layers of movies drawn first in every frame, and the cross-fade from
// the music select movie to the play movie that leads the scene into play.
class BackGroundManager : public Task
{
  public:
    // One layer, showing the music select movie.
    BackGroundManager();

    using Task::update;
    // One step of the cross-fade; sets sceneState to 2 once it is over. Answers true.
    bool update(int& sceneState);
    // Draws the layers from the bottom (front of the list) up.
    void draw() override;

    // 0 waiting for the scene's intro, 1 about to fade, 2 fading and waiting, 3 done.
    int state = 0;
    // Frames to wait after the fade starts before the old layer is dropped.
    int duration = 0;
    // Frames waited so far.
    int counter = 0;
    std::vector<std::shared_ptr<BackGroundObject>> layers;

  private:
    void startCrossFade();
};
