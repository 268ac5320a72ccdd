#pragma once
// Where the desktop program looks for its assets when --assets is not given. The program finds
// them relative to itself first, so a build tree and an install under any prefix both work
// without being told where they are.

#include <string>
#include <vector>

// The folders to try, in order, for a program at `exePath` (its real path, symbolic links
// resolved) built for the installed share folder `configuredShare` (e.g.
// "/usr/local/share/vardelune"):
//   1. "assets" beside the program (a build tree);
//   2. "../share/vardelune/assets" from the program's folder (an install: bin/ and share/ side
//      by side under one prefix);
//   3. "assets" in the configured share folder (a program copied away from its install).
// An empty `exePath` (it could not be found) leaves only the third.
std::vector<std::string> assetCandidates(const std::string& exePath,
                                         const std::string& configuredShare);

// The first candidate that is a folder, else the last one (where an install would have put
// them, for the message that says they are missing).
std::string findAssets(const std::vector<std::string>& candidates);
