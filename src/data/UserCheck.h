#pragma once
// The save-file part of the title screen's start-up check: files written by older versions of
// the game are brought up to date, and a missing ITEM.plist is created.

// Answers whether there is a player: USER.plist is a readable file that holds something. A
// folder, a pipe, an empty array or a file that cannot be read is no player, and the title
// goes to the name entry (which says so when even the new player cannot be saved).
bool checkSaveFiles();
