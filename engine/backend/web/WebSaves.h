#pragma once
// The save folder in a browser: a folder of the page's memory on IDBFS, filled from the
// browser's IndexedDB before the game starts and copied back after every save.
//
// The copy is a snapshot taken in the after-save hook (engine/platform/SaveHook.h), so it only
// ever holds a whole folder: every file as one save or one group of saves left it. It goes to
// IndexedDB in one transaction (all of it or nothing) in IDBFS's own layout, which the next
// visit's IDBFS reads. (IDBFS's own sync lists the files at once but reads them later, after
// the game may have saved again, and could store a mixture.)

#include <string>

namespace engine::web {

// Mounts IDBFS at `dir` ("/save") and starts reading the stored saves into it. Installs the
// after-save hook.
void loadSaveFolder(const std::string& dir);
// True once the stored saves are in place, or known to be out of reach (then the game plays
// without keeping anything, and the console says why).
bool saveFolderLoaded();
// True when saves reach the browser's storage.
bool saveFolderKept();
// Stores a snapshot of the folder now (the hook does this after every save).
void storeSaveFolder();

}  // namespace engine::web
