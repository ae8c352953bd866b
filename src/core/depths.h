// Draw depths, back to front. A higher depth is drawn first; a lower one lands on top. Every kind
// that draws takes its depth from here, so the whole stacking order reads in one place. Nothing of a
// round lies between the backdrop and the board's frame: while the camera rests the two go on as one
// still picture, at the backdrop's depth.
#pragma once

namespace qm::depth {

constexpr int backdrop = 100;      // the board's sky or space picture behind everything
constexpr int screen = 20;         // a screen's own text and shapes (the game-over rows), under its stamps
constexpr int board_frame = 10;    // the frame: behind the tiles, which fall in front of its top row
constexpr int select_ring = 5;     // the ring of a selected tile: behind the tiles, over the frame
constexpr int tiles = 0;           // the letter tiles, bombs and gems
constexpr int portals = -5;        // the easter-egg portals: in front of the tiles they swallow
constexpr int picker = -10;        // the word picker: selection marks, the word, tick and cross
constexpr int lightning = -15;     // a lightning strike: over the tiles and marks, under the HUD
constexpr int hud = -20;           // the round's score, clock, level bar and time bar
constexpr int pause_button = -30;  // the pause button beside the HUD
constexpr int freeze_tint = -45;   // the freeze's cyan veil over the board and the HUD
constexpr int particles = -50;     // sparks, smoke and flares over the board
constexpr int score_text = -60;    // the floating "+points" texts
constexpr int bird = -80;          // the easter-egg bird, over the board and the HUD
constexpr int heart = -90;         // the easter-egg heart
constexpr int stamps = -100;       // falling stamps ("LEVEL UP", stars, messages, the grinning face)
constexpr int shop_panels = -400;  // the shop's item panels, which scroll under its bands
constexpr int shop_bands = -500;   // the shop's bands and page dots, under its tabs and buttons
constexpr int dimmer = -1500;      // the pause menu's dark veil
constexpr int widgets = -1600;     // buttons and help icons, over the veil
constexpr int flash = -1700;       // full-screen flashes: over the veil and buttons, under pop-ups
constexpr int popup = -1999;       // the pop-up dialog, over every entity of its screen
constexpr int ok_button = -2000;   // a pop-up's OK button, over its dialog
constexpr int blinded = -2000;     // the "Blinded!" stamp, in front of the black flash
constexpr int weather = -2500;     // easter-egg snow and rain, in front of everything of the scene
constexpr int loading = -900000;   // the loading screen covers the first scene
constexpr int wipe = -1000000;     // the wipe between scenes covers everything

}  // namespace qm::depth
