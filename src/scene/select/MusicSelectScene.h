#pragma once

#include "scene/AbstractScene.h"
#include "scene/select/Gear.h"
#include "scene/select/SelectPoint.h"

#include <deque>
#include <memory>
#include <string>

// Where the song wheel is between turns.
enum class WheelState {
    // At rest, taking Up, Down, decide and Esc.
    waiting = 0,
    // Turning by one plate.
    turning = 1,
    // The next update auditions the highlighted song.
    audition = 2,
};

// The song wheel: five plates on an arc, turned by Up and Down, each rest auditioning the highlighted song;
// decide starts play with it, unless it is known not to decode. Songs added, removed or renamed in the
// song folders show on the plates at once, the centred song staying centred while it exists. Esc (pad
// Back) goes back to the title.
class KeyHints;

class MusicSelectScene : public AbstractScene
{
  public:
    explicit MusicSelectScene(IOnSceneChangedListener* sceneListener);

    // The way back with no song at all, "Escキーでタイトルに戻ります" naming the key as bound.
    static std::string backHint(const KeyHints& keys);

    void update() override;
    void draw() override;

    WheelState state = WheelState::audition;
    int cursor = 0;
    int scrollFrames = 0;
    int scrollCounter = 0;
    // The plates from the top of the arc to the bottom.
    std::deque<std::shared_ptr<SelectPoint>> selectPoints;
    std::shared_ptr<Gear> gear;
    // True from deciding on a song until this scene runs again, which it does only when the play could
    // not start.
    bool decided = false;
    // Said on the run's first wheel until a song is chosen, when the records cannot be kept this run.
    std::string recordsNotice;

  private:
    // Which way a turn moves the plates: Up turns the wheel towards the top, Down towards the bottom.
    enum class Turn { towardsBottom, towardsTop };

    void inputStep();
    void startTurn(Turn turn);
    void addPlate(Turn turn);
    // Puts the plates back on the songs around the cursor after the song list changed; followed is the
    // centred song's number in the new list, or -1 when it is gone.
    void followLibrary(int followed);
    // The line under the wheel saying why the centred song cannot be read, or why it stops early, when
    // it is unreadable or damaged.
    void drawUnreadableReason() const;
    // The line saying the records are not kept this run, at the top of the screen.
    void drawRecordsNotice() const;
    // With no song at all: where to put songs, in place of the plates' empty names.
    void drawWhereSongsGo() const;
    // The centred song's band timeline while the wheel rests on it, when it is known.
    void drawBandTimeline() const;
};
