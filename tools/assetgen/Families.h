#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// The asset families. Picture families append their pictures (paths relative to the game folder);
// the others write their files under the game folder and answer false on failure.
namespace assetgen
{

void addBulletSheets(Pictures& pictures);
void addPlayerPictures(Pictures& pictures);
void addBossPictures(Pictures& pictures);
void addBoardPictures(Pictures& pictures);
void addTitlePicture(Pictures& pictures);

bool writeMovies(const std::string& gameDir);
bool writeSoundEffects(const std::string& gameDir);
bool writeDemoSong(const std::string& gameDir);
bool writeBoardFont(const std::string& gameDir);
// The font file with its name table rebuilt for the family "MID-CHILDA"; empty if it is no font.
std::vector<std::uint8_t> renameFont(const std::vector<std::uint8_t>& font);

// The player's character standing still, drawn into a 48 x 64 box at the origin.
void drawStandingPlayer(cairo_t* cr);
// The round bullet of radius r with its halo, centred at (cx, cy).
void drawRoundBullet(cairo_t* cr, double cx, double cy, double r, Rgb colour);
// Writes the application icon as hicolor/<size>x<size>/apps/<name>.png for the desktop's usual sizes
// and hicolor/scalable/apps/<name>.svg under folder.
bool writeIcons(const std::string& folder, const std::string& name);

// A frame of background movie 0 (play) or 1 (select) at a point of its loop (0..1).
Surface movieStill(int movie, double loop);

// One picture of the whole set at 1:1 on the game's dark ground, for review.
Surface makeContactSheet(const Pictures& pictures);

} // namespace assetgen
