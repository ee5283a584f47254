#pragma once

#include "app/AbstractScene.h"

#include <memory>

class Parameter;
class Player;
class EnemyManager;
class BulletManager;
class MusicManager;
class Collision;
class EffectManager;
class CutIn;
class BackGroundManager;
class Board;
class Result;

// One play: builds its subsystems one per frame behind a loading display, cross-fades the background into
// the play movie, runs play frames in a fixed order until the player is out of lives or the boss's last
// phase is won, shows the result and, on confirmation, returns to a new title.
class GameScene : public AbstractScene
{
  public:
    GameScene(IOnSceneChangedListener* listener, const Parameter& parameter);
    ~GameScene() override;

    void update() override;
    void draw() override;

    // 0 loading, 1 intro, 2 play, 3 result, 4 leave.
    int state = 0;
    int stage;
    int musicNum;
    int loadStep = 0;
    std::shared_ptr<Player> player;
    std::shared_ptr<EnemyManager> enemyManager;
    std::shared_ptr<BulletManager> bulletManager;
    std::shared_ptr<MusicManager> musicManager;
    std::shared_ptr<Collision> collision;
    std::shared_ptr<EffectManager> effectManager;
    std::shared_ptr<CutIn> cutIn;
    std::shared_ptr<BackGroundManager> backGroundManager;
    std::shared_ptr<Board> board;
    std::shared_ptr<Result> result;

  private:
    void loadNextTask();
    void playFrame();
    void fire();
    void leave();
    void drawLoading();
};
