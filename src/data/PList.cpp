#include "data/PList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/FileOps.h"
#include "data/PListCodec.h"
#include "data/SaveGroup.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveHook.h"

namespace {

std::string writablePath(const std::string& name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

// Moves an unreadable writable file aside as NAME.corrupt (replacing an older one), so that
// the next save cannot destroy what may still be recovered by hand.
void moveAside(const std::string& path, const char* what) {
    const std::string aside = path + ".corrupt";
    if (fileOps().rename(path, aside) == 0)
        std::fprintf(stderr, "Vardelune: %s %s; moved it to %s\n", path.c_str(), what,
                     aside.c_str());
    else
        std::fprintf(stderr, "Vardelune: %s %s (cannot move it: %s)\n", path.c_str(), what,
                     std::strerror(errno));
}

// Parses the file at `path`. Anything but a regular file (a folder, a named pipe) is read as
// nothing and left where it is; a writable file that cannot be read or parsed is moved aside.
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
            if (!moveAsideWhenCorrupt) {
                std::fprintf(stderr, "Vardelune: cannot read %s: %s\n", path.c_str(),
                             std::strerror(error));
                return {};
            }
            const std::string what = std::string("cannot be read (") + std::strerror(error) + ")";
            moveAside(path, what.c_str());
            return {};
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

PArray LoadPList(const std::string& name, const PArray& def, bool writable) {
    if (writable) {
        // A group of saves cut short is finished (or undone) before anything reads a save.
        saveFolderReady();
        // Something that is there but cannot be opened goes to the loader, which sets it aside.
        return entryExists(name) ? loadFile(writablePath(name), true, def) : def;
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
        std::fprintf(stderr, "Vardelune: cannot save %s: an earlier save is still unfinished\n",
                     name.c_str());
        errno = EBUSY;
        return false;
    }
    if (writeFileAtomically(writablePath(name), bytes))
        return true;
    std::fprintf(stderr, "Vardelune: cannot save %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
}

bool IsExistFile(const std::string& name) {
    saveFolderReady();
    // Without blocking: a named pipe in a save file's place must not stop the game.
    const int fd = ::open(writablePath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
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
