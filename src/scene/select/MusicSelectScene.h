#pragma once

#include "scene/AbstractScene.h"
#include "scene/select/Gear.h"
#include "scene/select/SelectPoint.h"
#include "scene/select/WheelKeys.h"
#include "scene/select/WheelList.h"
#include "scene/select/WheelSearch.h"

#include <deque>
#include <memory>
#include <random>
#include <string>

// Where the song wheel is between turns.
enum class WheelState {
    // At rest, taking Up, Down, decide and Esc, and the keys that find a song (see WheelKeys).
    waiting = 0,
    // Turning by one plate, or jumping to a song further off in one move.
    turning = 1,
    // The next update auditions the highlighted song.
    audition = 2,
};

// The song wheel: five plates on an arc, turned by Up and Down, each rest auditioning the highlighted song;
// decide starts play with it, unless it is known not to decode. Songs added, removed or renamed in the
// song folders show on the plates at once, the centred song staying centred while it exists. Esc (pad
// Back) goes back to the title. Beside the one-plate turn, the player finds a song by typing part of its
// name (the wheel narrowed to the songs found), by its initial letter, at either end, at random, and in
// another order; the order and the centred song are kept in the settings, and the wheel opens on that song.
class KeyHints;

class MusicSelectScene : public AbstractScene
{
  public:
    explicit MusicSelectScene(IOnSceneChangedListener* sceneListener);
    // A wheel closed with the window keeps its order and song as one left by Esc does.
    ~MusicSelectScene() override;

    // The way back with no song at all, "Escキーでタイトルに戻ります" naming the key as bound.
    static std::string backHint(const KeyHints& keys);

    void update() override;
    void draw() override;

    WheelState state = WheelState::audition;
    // The centred song's number.
    int cursor = 0;
    // The centred song's place on the wheel: its index in `list`.
    int place = 0;
    // The songs the wheel turns through, in the order in force, narrowed by the search.
    WheelList list;
    WheelSearch search;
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
    // Up or Down: a turn by one plate; true when one started.
    bool turnStep();
    // The keys that find a song (WheelKeys).
    void findStep(WheelAction action);
    // A frame of the open search line.
    void searchStep();
    // Turns the wheel to the song at `target` in one move, auditioning it after.
    void jumpTo(int target);
    // Centres the song at `target` at once, the plates laid around it; a different song is auditioned.
    void centre(int target);
    // Puts the plates on the songs around the centred place.
    void layPlates();
    // Keeps the order and the centred song in the settings (saving only what changed), when the wheel is
    // left or closed.
    void keepWheelSettings() const;
    void startTurn(Turn turn, int frames, double plateStep, double gearTurn);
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
    // The order in force and the analysis under way at the top, the keys that find a song at the bottom.
    void drawFindingAids() const;

    // For the random jump: not the play's generator, so plays and replays are untouched.
    std::mt19937 random_{std::random_device{}()};
    // How many songs the search line's text finds (0 for none), while the line is open.
    int found_ = 0;
    // The centred song changed while the search line was open: it is auditioned when the line closes.
    bool centredWhileSearching_ = false;
};
