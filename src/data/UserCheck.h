#pragma once
// The save-file part of the title screen's start-up check: files written by older versions of
// the game are brought up to date, and a missing ITEM.plist is created.

// Answers whether there is a player: USER.plist is a readable file that holds something. A
// pipe, an empty array or a file that does not parse (set aside) is no player, and the title
// goes to the name entry (which says so when even the new player cannot be saved). A save that
// is there but cannot be read (playerState() says Unreadable) is no player either, yet the
// title must not ask for a name over it; the player was told already.
bool checkSaveFiles();
