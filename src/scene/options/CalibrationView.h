#pragma once

#include "scene/options/OptionsSubScreen.h"

#include <string>

class KeyHints;

// A steady beat to set the audio offset by: each beat a click is heard and the circle flashes, the flash
// following the click's heard position, which holds the player's offset as the play's does. Left and Right
// move the offset until flash and click meet; Esc or decide goes back to the list.
class CalibrationView : public OptionsSubScreen
{
  public:
    // 120 beats a minute.
    static constexpr int kBeatMs = 500;
    // The flash fades out over this long after its beat.
    static constexpr int kFlashMs = 150;
    // The keys of the beat, "←→：5ms ずらす　Esc：戻る" naming them as bound.
    static std::string hint(const KeyHints& keys);

    // Starts the beat.
    CalibrationView();
    // Stops it and lets its sound go.
    ~CalibrationView() override;
    CalibrationView(const CalibrationView&) = delete;
    CalibrationView& operator=(const CalibrationView&) = delete;

    bool update(Settings& settings, Notice& notice) override;
    void draw(const Settings& settings, const Notice& notice) const override;

    // The flash's opacity (0..255) when the click track is heard at heardMs: full on a beat, fading to
    // nothing kFlashMs after.
    static int flashAlpha(long long heardMs);
    // Where the click track is heard, offset included, in milliseconds from the start of its beat (it
    // loops).
    long long heardMs() const;

  private:
    int softSound_ = -1;
    int sound_ = -1;
};
