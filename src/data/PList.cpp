#include "data/PList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/FileOps.h"
#include "data/PListCodec.h"
#include "engine/platform/FileUtils.h"

namespace {

std::string writablePath(const std::string& name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

// Reads at most kMaxPListBytes + 1 bytes: anything longer is unparseable anyway.
bool readCapped(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char chunk[16384];
    while (bytes.size() <= kMaxPListBytes) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.append(chunk, got);
        if (got < sizeof chunk)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// Parses the file at `path`. A writable file that does not parse is moved aside as
// NAME.corrupt (replacing an older one) so that the next save cannot destroy what may still be
// recovered by hand.
PArray loadFile(const std::string& path, bool moveAsideWhenCorrupt) {
    std::string bytes;
    if (!readCapped(path, bytes)) {
        std::fprintf(stderr, "Vardelune: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return {};
    }
    bool ok = false;
    PArray result = parsePListBytes(bytes, &ok);
    if (ok)
        return result;
    if (!moveAsideWhenCorrupt) {
        std::fprintf(stderr, "Vardelune: %s is not a readable property list\n", path.c_str());
        return {};
    }
    const std::string aside = path + ".corrupt";
    if (fileOps().rename(path, aside) == 0)
        std::fprintf(stderr, "Vardelune: %s is not a readable property list; moved it to %s\n",
                     path.c_str(), aside.c_str());
    else
        std::fprintf(stderr, "Vardelune: %s is not a readable property list (cannot move it: %s)\n",
                     path.c_str(), std::strerror(errno));
    return {};
}

}  // namespace

PArray LoadPList(const std::string& name, const PArray& def, bool writable) {
    if (writable)
        return IsExistFile(name) ? loadFile(writablePath(name), true) : def;
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        std::fprintf(stderr, "Vardelune: %s is not among the game's files\n", name.c_str());
        return {};
    }
    return loadFile(path, false);
}

bool SavePList(const std::string& name, const PArray& array) {
    if (writeFileAtomically(writablePath(name), writePListBytes(array)))
        return true;
    std::fprintf(stderr, "Vardelune: cannot save %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
}

bool IsExistFile(const std::string& name) {
    const int fd = ::open(writablePath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool hasFile(const std::string& name) {
    return IsExistFile(name);
}

int FileRemove(const std::string& name) {
    return std::remove(writablePath(name).c_str());
}

void CleanStaleSaveFiles() {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    std::vector<std::string> names;
    if (!fileOps().readDir(dir, names))
        return;
    for (const std::string& name : names)
        if (isTemporarySaveName(name))
            fileOps().unlink(dir + name);
}
