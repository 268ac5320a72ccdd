#pragma once
// File lookup: a bare name is searched in the ordered search directories (each relative to
// the resource root, or absolute), then in the resource root itself. The writable directory
// holds the player's files.

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }
    void setSearchPaths(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void addSearchPath(const std::string& dir, bool front = false);

    // Full path of the first match; empty when the name is found nowhere. A name with a
    // directory part ("fonts/x.otf") is looked up the same way; an absolute path is checked
    // as it is.
    std::string fullPathForFilename(const std::string& name) const;
    // The same without a copy: the cached full path, or an empty string when the name is
    // found nowhere (valid until the lookup order changes).
    const std::string& resolvedPath(const std::string& name) const;
    bool isFileExist(const std::string& path) const;  // path as given (full or relative to cwd)

    // Always ends with '/'.
    const std::string& getWritablePath() const { return writable_; }
    void setWritablePath(const std::string& dir);

    // Whole file contents; empty when it cannot be read.
    std::string getStringFromFile(const std::string& path) const;
    bool removeFile(const std::string& path) const;

    // Forgets the lookup cache (tests change the tree under it).
    void purgeCachedEntries();

    // The lookup without the cache, over a root and search list given: safe on any thread
    // (the texture cache's decoders look pictures up with it).
    static std::string searchFor(const std::string& name, const std::string& root,
                                 const std::vector<std::string>& searchPaths);
    // Counts the changes of the lookup order (and purges): a path found under an older count
    // may be stale.
    unsigned getLookupGeneration() const { return generation_; }
    // Takes a path found by searchFor under the current lookup order into the cache.
    void rememberFullPath(const std::string& name, const std::string& fullPath) const;

private:
    FileUtils() = default;
    std::string root_;
    std::vector<std::string> searchPaths_;
    std::string writable_ = "./";
    // name -> full path of hits; cleared whenever the lookup order changes.
    mutable std::unordered_map<std::string, std::string> cache_;
    unsigned generation_ = 0;
};

}  // namespace engine
