#pragma once

#include "app/AbstractScene.h"
#include "scene/Gear.h"
#include "scene/SelectPoint.h"

#include <deque>
#include <memory>

// The song wheel: five plates on an arc, turned by Up and Down, each rest auditioning the highlighted song;
// decide starts play with it.
class MusicSelectScene : public AbstractScene {
public:
    explicit MusicSelectScene(IOnSceneChangedListener* listener);

    void update() override;
    void draw() override;

    // 0 waiting for input, 1 turning, 2 audition the highlighted song on the next update.
    int state = 2;
    int cursor = 0;
    int scrollFrames = 0;
    int scrollCounter = 0;
    // The plates from the top of the arc to the bottom.
    std::deque<std::shared_ptr<SelectPoint>> selectPoints;
    std::shared_ptr<Gear> gear;

private:
    void inputStep();
    // direction 1 turns towards the top (Up), 0 towards the bottom (Down).
    void startTurn(int direction);
    void addPlate(int direction);
};
