/*
 * Mirrors one in-memory folder into IndexedDB through three scripts that share the record
 * Module.vardelune.saves. loadSaveFolder() mounts the folder, starts an asynchronous read and
 * returns; the caller then polls saveFolderLoaded() until the state leaves 0. From then on each
 * save runs the hook, which writes a fresh snapshot, provided the state is 1.
 */
#include "engine/backend/web/WebSaves.h"

#include <emscripten.h>

#include "engine/platform/SaveHook.h"

// Module.vardelune.saves: {path, state (0 loading, 1 kept, -1 not kept), db, storing (snapshots
// on their way), stored (snapshots in IndexedDB)}.
// clang-format off
EM_JS(void, vd_saves_load, (const char* dir), {
    var page = Module.vardelune = Module.vardelune || {};
    var saves = page.saves = {path: UTF8ToString(dir), state: 0, db: null, storing: 0, stored: 0};
    var notKept = function (why) {
        console.warn("Vardelune: saves will not be kept in this browser (" + why + ")");
        saves.state = -1;
    };
    try {
        FS.mkdir(saves.path);
    } catch (e) {
        // already there
    }
    try {
        FS.mount(IDBFS, {}, saves.path);
    } catch (e) {
        notKept(e);
        return;
    }
    FS.syncfs(true, function (error) {
        if (error) {
            notKept(error);
            return;
        }
        // The state turns 1 only once the files are in place and the database is open, so no
        // snapshot of a half-filled folder can overwrite the stored saves.
        IDBFS.getDB(saves.path, function (dbError, db) {
            if (dbError) {
                notKept(dbError);
                return;
            }
            saves.db = db;
            saves.state = 1;
        });
    });
});

EM_JS(int, vd_saves_state, (), {
    var page = Module.vardelune;
    return page && page.saves ? page.saves.state : -1;
});

EM_JS(void, vd_saves_store, (), {
    var saves = Module.vardelune && Module.vardelune.saves;
    if (!saves || saves.state !== 1)
        return;
    // The snapshot: every entry below the folder with its bytes, read now.
    var entries = {};
    var walk = function (dir) {
        FS.readdir(dir).forEach(function (name) {
            if (name === "." || name === "..")
                return;
            var path = dir + "/" + name;
            var stat = FS.stat(path);
            if (FS.isDir(stat.mode)) {
                entries[path] = {timestamp: stat.mtime, mode: stat.mode};
                walk(path);
            } else if (FS.isFile(stat.mode)) {
                entries[path] = {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
            }
        });
    };
    var transaction;
    try {
        // The walk is synchronous, so no game code can write a file halfway through it.
        walk(saves.path);
        transaction = saves.db.transaction(["FILE_DATA"], "readwrite");
    } catch (e) {
        console.warn("Vardelune: the saves could not be stored: " + e);
        return;
    }
    var store = transaction.objectStore("FILE_DATA");
    Object.keys(entries).forEach(function (path) {
        store.put(entries[path], path);
    });
    var keys = store.getAllKeys();
    keys.onsuccess = function () {
        // Drops the stored copies of files deleted since. The puts were queued earlier in this
        // transaction, so their keys are listed too, and found in entries.
        keys.result.forEach(function (key) {
            // The added slash keeps neighbours out: for "/save", the key "/save/a" matches but
            // "/saves/a" does not.
            var inFolder = key === saves.path || String(key).indexOf(saves.path + "/") === 0;
            if (inFolder && !Object.prototype.hasOwnProperty.call(entries, key))
                store.delete(key);
        });
    };
    saves.storing++;
    transaction.oncomplete = function () {
        saves.storing--;
        saves.stored++;
    };
    transaction.onabort = function () {
        saves.storing--;
        console.warn("Vardelune: the saves could not be stored: " + transaction.error);
    };
});
// clang-format on

namespace engine::web {

void loadSaveFolder(const std::string& dir) {
    std::string path = dir;
    // "/save//" becomes "/save", since the walk adds its own slash and the paths serve as database
    // keys; a lone "/" stays.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    vd_saves_load(path.c_str());
    setAfterSaveHook([] { storeSaveFolder(); });
}

bool saveFolderLoaded() {
    return vd_saves_state() != 0;
}

bool saveFolderKept() {
    return vd_saves_state() == 1;
}

void storeSaveFolder() {
    vd_saves_store();
}

}  // namespace engine::web
