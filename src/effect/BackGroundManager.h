#pragma once

#include <memory>
#include <vector>

#include "object/Task.h"

class BackGroundObject;

// Where the cross-fade into the play movie is.
enum class BackGroundState {
    // Showing the music select movie until the scene is in its intro.
    waiting = 0,
    // The next update starts the cross-fade.
    starting = 1,
    // The play movie fading in over the old one, until the old one is dropped.
    fading = 2,
    // The play movie alone: the scene may play.
    done = 3,
};

// The game scene's background: the layers of movies drawn first in every frame, and the cross-fade from
// the music select movie to the play movie that leads the scene into play.
class BackGroundManager : public Task
{
  public:
    // One layer, showing the music select movie.
    BackGroundManager();

    using Task::update;
    // One step of the cross-fade, which waits for the scene's intro; answers true once it is over and the
    // scene may start its play.
    bool update(bool sceneInIntro);
    // Draws the layers from the bottom (front of the list) up.
    void draw() override;

    BackGroundState state = BackGroundState::waiting;
    // Frames to wait after the fade starts before the old layer is dropped.
    int duration = 0;
    // Frames waited so far.
    int counter = 0;
    std::vector<std::shared_ptr<BackGroundObject>> layers;

  private:
    void startCrossFade();
};
