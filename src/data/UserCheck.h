#pragma once
// The save-file part of the title screen's start-up check: files written by older versions of
// the game are brought up to date, and a missing ITEM.plist is created.

// Answers whether there is a player (USER.plist exists).
bool checkSaveFiles();
