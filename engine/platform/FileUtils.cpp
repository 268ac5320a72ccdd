/*
 * Turns file names into full paths by trying the search directories in order and then the root,
 * keeping hits in a cache by name. Changing the root or the search list clears that cache and
 * raises the generation count. searchFor makes the same walk without touching any member, and
 * rememberFullPath lets its caller put the hit into the cache afterwards.
 */
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// stat follows symbolic links, so a link to a file passes while a directory does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// An empty dir leaves the name as it is, so with no root set a name is tried relative to the
// working directory.
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + '/' + name;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    root_ = dir;
    purgeCachedEntries();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_ = dirs;
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    if (front)
        searchPaths_.insert(searchPaths_.begin(), dir);
    else
        searchPaths_.push_back(dir);
    purgeCachedEntries();
}

// The reference returned has three possible owners: the static empty string, the cache, or, for an
// absolute name, the caller's own argument, which must then outlive the result. Cache entries stay
// in place when the map grows, so only a purge invalidates them.
const std::string& FileUtils::resolvedPath(const std::string& name) const {
    static const std::string none;
    if (name.empty())
        return none;
    if (isAbsolute(name))
        return isRegularFile(name) ? name : none;
    if (auto it = cache_.find(name); it != cache_.end())
        return it->second;
    fullPathForFilename(name);  // fills the cache on a hit
    auto it = cache_.find(name);
    return it == cache_.end() ? none : it->second;
}

std::string FileUtils::searchFor(const std::string& name, const std::string& root,
                                 const std::vector<std::string>& searchPaths) {
    if (name.empty())
        return {};
    if (isAbsolute(name))
        return isRegularFile(name) ? name : std::string();
    for (const std::string& dir : searchPaths) {
        // With root "/data" and name "a.png", the directory "img" gives "/data/img/a.png", while
        // the absolute "/mods" ignores the root and gives "/mods/a.png".
        const std::string base = isAbsolute(dir) ? dir : join(root, dir);
        std::string candidate = join(base, name);
        if (isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = join(root, name);
    return isRegularFile(candidate) ? candidate : std::string();
}

void FileUtils::rememberFullPath(const std::string& name, const std::string& fullPath) const {
    // Absolute names are left out because lookups answer them before reaching the cache. emplace
    // keeps an entry that is already there.
    if (!name.empty() && !fullPath.empty() && !isAbsolute(name))
        cache_.emplace(name, fullPath);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return {};
    if (isAbsolute(name))
        return isRegularFile(name) ? name : std::string();
    if (auto it = cache_.find(name); it != cache_.end())
        return it->second;
    std::string found = searchFor(name, root_, searchPaths_);
    // Misses are not cached: the game writes files (stock lists) that later lookups must see.
    if (!found.empty())
        cache_.emplace(name, found);
    return found;
}

bool FileUtils::isFileExist(const std::string& path) const {
    return isRegularFile(path);
}

void FileUtils::setWritablePath(const std::string& dir) {
    // The empty case becomes "./" first, so back() below has a character to read; "save" becomes
    // "save/".
    writable_ = dir.empty() ? std::string("./") : dir;
    if (writable_.back() != '/')
        writable_ += '/';
    std::error_code ec;
    std::filesystem::create_directories(writable_, ec);  // a failure shows when saving
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileUtils::removeFile(const std::string& path) const {
    return std::remove(path.c_str()) == 0;
}

void FileUtils::purgeCachedEntries() {
    cache_.clear();
    // Raised on every purge, so a path found by searchFor beforehand can be told from a current
    // one.
    ++generation_;
}

}  // namespace engine
