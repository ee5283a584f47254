#pragma once

// Loads every registry the game draws and plays from (sounds, fonts, pictures, bullet sheets, boss and
// pattern definitions, the song library), always in this one order, so that each picture gets the same
// handle number in every run: the frame loop and the verification of a replay both start here.
void loadRegistries();
