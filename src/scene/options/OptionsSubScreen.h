#pragma once

#include "settings/Settings.h"
#include "ui/Notice.h"

// A screen opened from a row of the options list, drawn in the list's panel in its place. It edits the
// settings it is handed; the options scene puts them in force.
class OptionsSubScreen
{
  public:
    virtual ~OptionsSubScreen() = default;

    // Reads this frame's input into settings; false once the player goes back to the list.
    virtual bool update(Settings& settings, Notice& notice) = 0;
    virtual void draw(const Settings& settings, const Notice& notice) const = 0;
};
