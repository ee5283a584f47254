#pragma once

// Loads every registry the game draws and plays from (sounds, fonts, pictures, bullet sheets, boss and
// pattern definitions, the song library) before the frame loop starts, so that no frame stalls on a first
// use. Any order would do: the play's state takes a picture by its kind, never by its handle number.
void loadRegistries();
