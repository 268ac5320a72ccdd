#include "data/PList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "data/FileOps.h"
#include "data/PListCodec.h"
#include "data/SaveFiles.h"
#include "data/SaveGroup.h"
#include "data/SaveNotice.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveHook.h"

namespace {

std::string writableDir() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

std::string writablePath(const std::string& name) {
    return writableDir() + name;
}

// What this run learnt about the current save folder: the files found there but not readable
// (with why), and the files moved aside. A run that turns to another folder starts afresh.
struct FolderFindings {
    std::string dir;
    std::map<std::string, int> unreadable;
    std::set<std::string> setAside;
};

FolderFindings& findings() {
    static FolderFindings state;
    if (state.dir != writableDir()) {
        state = {};
        state.dir = writableDir();
    }
    return state;
}

// The first time a file is found unreadable it is logged and told; later looks stay quiet.
void noteUnreadable(const std::string& name, int error) {
    FolderFindings& found = findings();
    if (!found.unreadable.emplace(name, error).second)
        return;
    std::fprintf(stderr,
                 "Vardelune: %s cannot be read (%s); it is left as it is and nothing is saved "
                 "over it\n",
                 writablePath(name).c_str(), std::strerror(error));
    tellUnreadableSave(found.dir, name, error);
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Moves a writable file that does not parse aside as NAME.corrupt (replacing an older one), so
// that the next save cannot destroy what may still be recovered by hand.
void moveAside(const std::string& path, const char* what) {
    const std::string aside = path + ".corrupt";
    if (fileOps().rename(path, aside) == 0) {
        findings().setAside.insert(baseName(path));
        std::fprintf(stderr, "Vardelune: %s %s; moved it to %s\n", path.c_str(), what,
                     aside.c_str());
    } else {
        std::fprintf(stderr, "Vardelune: %s %s (cannot move it: %s)\n", path.c_str(), what,
                     std::strerror(errno));
    }
}

// Parses the file at `path`. Anything but a regular file (a folder, a named pipe) is read as
// nothing and left where it is; so is a file that cannot be read (a writable one is noted as
// unreadable, see saveAccess). A writable file that does not parse is moved aside.
PArray loadFile(const std::string& path, bool moveAsideWhenCorrupt, const PArray& def) {
    std::string bytes;
    // Anything longer is unparseable anyway: the parser refuses it.
    switch (readRegularFile(path, kMaxPListBytes, bytes)) {
        case ReadResult::Ok:
        case ReadResult::TooLarge:
            break;
        case ReadResult::Missing:
            return def;
        case ReadResult::NotRegular:
            std::fprintf(stderr, "Vardelune: %s is not a regular file; it is left alone\n",
                         path.c_str());
            return def;
        case ReadResult::Failed: {
            const int error = errno;
            // What cannot be read may still be whole: it is neither moved nor replaced.
            if (!moveAsideWhenCorrupt) {
                std::fprintf(stderr, "Vardelune: cannot read %s: %s\n", path.c_str(),
                             std::strerror(error));
                return {};
            }
            noteUnreadable(baseName(path), error);
            return def;
        }
    }
    bool ok = false;
    PArray result = parsePListBytes(bytes, &ok);
    if (ok)
        return result;
    if (!moveAsideWhenCorrupt) {
        std::fprintf(stderr, "Vardelune: %s is not a readable property list\n", path.c_str());
        return {};
    }
    moveAside(path, "is not a readable property list");
    return {};
}

// Whether anything at all stands under `name` in the writable directory.
bool entryExists(const std::string& name) {
    struct stat info {};
    return ::lstat(writablePath(name).c_str(), &info) == 0;
}

}  // namespace

// The player was told that nothing changes while USER.plist cannot be read: not even the files
// a player's run would add.
bool refusesChange(const std::string& name, const char* change) {
    int error = 0;
    if (saveAccess(name, &error) == SaveAccess::Unreadable) {
        std::fprintf(stderr,
                     "Vardelune: %s %s: it could not be read (%s), so it is kept as it is\n",
                     change, name.c_str(), std::strerror(error));
    } else if (name != kUserFile && saveAccess(kUserFile, &error) == SaveAccess::Unreadable) {
        std::fprintf(stderr,
                     "Vardelune: %s %s: %s could not be read (%s), so nothing is saved while "
                     "the game runs\n",
                     change, name.c_str(), kUserFile, std::strerror(error));
    } else {
        return false;
    }
    errno = error;
    return true;
}

SaveAccess saveAccess(const std::string& name, int* error, bool readWhole) {
    saveFolderReady();
    FolderFindings& found = findings();
    const auto answer = [&](SaveAccess access, int why) {
        if (access == SaveAccess::Unreadable)
            noteUnreadable(name, why);
        if (error)
            *error = access == SaveAccess::Unreadable ? found.unreadable[name] : 0;
        return access;
    };
    // A read that failed earlier in this run counts even if the file opens now: what it holds
    // was never seen, so nothing may replace it.
    if (found.unreadable.count(name))
        return answer(SaveAccess::Unreadable, 0);
    // Without blocking: a named pipe in a save file's place must not stop the game.
    const int fd = fileOps().openForReading(writablePath(name), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        // ENOTDIR: the save folder itself is not a folder, which the save group reports.
        if (why == ENOENT || why == ENOTDIR)
            return answer(SaveAccess::Missing, 0);
        return answer(SaveAccess::Unreadable, why);
    }
    struct stat info {};
    const int statted = ::fstat(fd, &info);
    const int why = errno;
    ::close(fd);
    if (statted != 0)
        return answer(SaveAccess::Unreadable, why);
    if (S_ISDIR(info.st_mode))
        return answer(SaveAccess::Unreadable, EISDIR);
    if (!S_ISREG(info.st_mode))
        return answer(SaveAccess::Missing, 0);
    std::string bytes;
    if (readWhole &&
        readRegularFile(writablePath(name), kMaxPListBytes, bytes) == ReadResult::Failed)
        return answer(SaveAccess::Unreadable, errno);
    return answer(SaveAccess::Readable, 0);
}

bool wasSetAside(const std::string& name) {
    return findings().setAside.count(name) > 0;
}

PArray LoadPList(const std::string& name, const PArray& def, bool writable) {
    if (writable) {
        // A group of saves cut short is finished (or undone) before anything reads a save.
        saveFolderReady();
        // A file that cannot be read is left as it is; the probe notes it for the saves.
        if (!entryExists(name) || saveAccess(name) == SaveAccess::Unreadable)
            return def;
        return loadFile(writablePath(name), true, def);
    }
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        std::fprintf(stderr, "Vardelune: %s is not among the game's files\n", name.c_str());
        return {};
    }
    return loadFile(path, false, {});
}

bool SavePList(const std::string& name, const PArray& array) {
    std::string bytes;
    if (!encodeSaveBytes(array, bytes)) {
        std::fprintf(stderr,
                     "Vardelune: cannot save %s: it would be larger than a save file may be; "
                     "the old file is kept\n",
                     name.c_str());
        return false;
    }
    if (!saveFolderReady()) {
        const std::string fault = saveFolderFault();
        std::fprintf(stderr, "Vardelune: cannot save %s: %s\n", name.c_str(),
                     fault.empty() ? "an earlier save is still unfinished" : fault.c_str());
        errno = fault.empty() ? EBUSY : ENOTDIR;
        return false;
    }
    if (refusesChange(name, "cannot save"))
        return false;
    if (writeFileAtomically(writablePath(name), bytes))
        return true;
    std::fprintf(stderr, "Vardelune: cannot save %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
}

bool IsExistFile(const std::string& name) {
    return saveAccess(name) == SaveAccess::Readable;
}

bool hasFile(const std::string& name) {
    return IsExistFile(name);
}

int FileRemove(const std::string& name) {
    // A group still to be finished could bring the file back.
    if (!saveFolderReady()) {
        errno = EBUSY;
        return -1;
    }
    if (refusesChange(name, "cannot delete"))
        return -1;
    const int result = std::remove(writablePath(name).c_str());
    const int saved = errno;
    engine::afterSave();
    errno = saved;
    return result;
}

void CleanStaleSaveFiles() {
    // A group whose intent was left behind still needs its temporaries.
    if (recoverSaveGroup() == GroupRecovery::Stuck)
        return;
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    std::vector<std::string> names;
    if (!fileOps().readDir(dir, names))
        return;
    for (const std::string& name : names)
        if (isTemporarySaveName(name))
            fileOps().unlink(dir + name);
}
