#pragma once
// The two quest marks the challenge ranking sets: daily record 4 when a score is submitted,
// one-time record 2 when the ranking puts the player at rank 50 or better. Each changes one
// field of one file and saves that file at once.

namespace quest {

// DAILY.plist record 4, field 0 = "1". A missing or damaged list is started afresh for today
// (as the main menu would), with the mark in it. False when the save failed.
bool markScoreSubmitted();
// ONCE.plist record 2, field 0 = "1". The other records are kept as they are; a file too short
// to hold record 2 is filled up with fresh records. False when the save failed.
bool markTopRank();

}  // namespace quest
