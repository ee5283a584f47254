#pragma once

#include "scene/AbstractScene.h"
#include "ui/ChoiceMenu.h"

#include <memory>
#include <string>

class KeyHints;
class Parameter;
class BackGroundManager;
class Play;
namespace replay
{
class Playback;
class Recorder;
} // namespace replay

// Where the game scene is, from loading to leaving.
enum class GameSceneState {
    // Building the play's subsystems, one per frame, behind the loading display.
    loading = 0,
    // The background's cross-fade into the play movie.
    intro = 1,
    // Play frames run, or the pause menu stands over them.
    play = 2,
    // The result panel, until decide.
    result = 3,
    // The next update leaves the scene.
    leave = 4,
};

// One play: builds its subsystems one per frame behind a loading display, cross-fades the background into
// the play movie, runs play frames until the player is out of lives or the boss's last phase is won, shows
// the result and, on confirmation, returns to a new title. The play itself, with its frame order, is the
// Play; the scene samples each frame's input for it. Watching a replay, the inputs come from the replay
// instead, a "REPLAY" mark shows, the fast key runs several play frames per shown frame, nothing is
// recorded, and confirming the result ends the run. A play of the player's own pauses on Esc (pad Start) or
// when the window loses the focus: no play frame runs and the song stands at its sample until it resumes,
// and the pause menu offers to start the song again, to go back to the wheel or to the title.
class GameScene : public AbstractScene
{
  public:
    // watch: the replay to show; null for a play of the player's own.
    GameScene(IOnSceneChangedListener* sceneListener, const Parameter& parameter,
              std::shared_ptr<replay::Playback> watch = nullptr);
    ~GameScene() override;

    void update() override;
    void draw() override;
    // The plain blend mode that every drawn background layer leaves in force.
    void keepDrawSettings() override;
    // The result panel's keys besides decide, under its prompt: "Xキー：もう一度　Escキー：曲選択へ" naming
    // the keys as bound, then "　Vキー：動画に書き出す" in a build that can export videos.
    static std::string resultHint(const KeyHints& keys);

    GameSceneState state = GameSceneState::loading;
    int stage;
    int musicNum;
    int loadStep = 0;
    std::shared_ptr<BackGroundManager> backGroundManager;
    // The play's objects, built by the loading steps.
    std::unique_ptr<Play> play;
    // Records the play's inputs and hashes; saved as a replay when the play reaches the result panel.
    std::unique_ptr<replay::Recorder> recorder;
    // The replay being watched, or null.
    std::shared_ptr<replay::Playback> playback;
    // The pause menu over the frozen play; null while the play runs.
    std::unique_ptr<ChoiceMenu> pauseMenu;
    // The song was stopped by the pause: it goes on from the same sample just before the next play frame.
    bool songPaused = false;
    // The play's saved replay (UTF-8 path), which the export key exports; empty when none was saved.
    std::string savedReplayPath;
    // What the export key did, under the result panel's hint; empty until it is pressed.
    std::string exportNotice;

  private:
    void loadNextTask();
    // A song that does not decode (or of which too little decodes) is never played in silence: it is
    // marked on the wheel with the reason, and the wheel is shown again beneath this scene.
    void backToWheel(const std::string& reason);
    void runWatchedFrames();
    void saveReplay(bool finished);
    void pause();
    void updatePause();
    // The result panel's keys besides decide: X plays the song again, Esc goes back to the wheel, V exports
    // the play as a video.
    bool resultShortcut();
    // Lets the song go and asks for the scene change; a play left before its result keeps no replay.
    // Nothing may follow it: the change destroys this scene.
    void leaveFor(SceneId scene, int popCount, bool stackClear);
    void leave();
    void drawSongName(int y) const;
    void drawResultHint() const;
    void drawLoading();
};
