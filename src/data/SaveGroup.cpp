#include "data/SaveGroup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "data/FileOps.h"
#include "data/PListCodec.h"
#include "data/SaveRecord.h"
#include "engine/core/Fnv1a.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveHook.h"

// The intent file is text, one line per file of the group after a first line naming the format,
// and a last line sealing everything before it:
//
//     vardelune save group 1
//     <temporary> TAB <kept old name or -> TAB <target> TAB <target existed: 1 or 0>
//         TAB <bytes> TAB <fingerprint>
//     ...
//     end TAB <fingerprint of every byte before this line>
//
// A file the group deletes has "-" for its temporary, its reserved second name, 1, 0 and the
// fingerprint of nothing.
//
// Names are bare file names of the save folder; a fingerprint is the 64-bit FNV-1a hash as 16
// lower-case hex digits. An intent that breaks any of this is damaged.

namespace {

constexpr char kIntentMagic[] = "vardelune save group 1";
constexpr char kIntentEnd[] = "end\t";
constexpr std::size_t kMaxIntentBytes = 64 * 1024;
constexpr std::size_t kSuffixLength = 6;
constexpr std::size_t kMaxNameLength = 200;

std::string writableDir() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

bool parseHex(const std::string& text, uint64_t& out) {
    if (text.size() != 16)
        return false;
    out = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        out = out * 16 + uint64_t(digit);
    }
    return true;
}

bool parseSize(const std::string& text, std::size_t& out) {
    if (text.empty() || text.size() > 8)
        return false;
    out = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + std::size_t(c - '0');
    }
    return out <= kMaxPListBytes;
}

// A save file of this folder: no path, nothing hidden (temporaries and the intent start with a
// dot), nothing a line of the intent could not hold.
bool isSaveFileName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '.')
        return false;
    for (const unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool isSuffix(std::string_view text) {
    if (text.size() != kSuffixLength)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// The six characters mkstemp() put into the temporary of `target`, or empty.
std::string suffixOf(const std::string& temp, const std::string& target) {
    const std::string pattern = temporaryNamePattern(target);
    const std::string head = pattern.substr(0, pattern.size() - kSuffixLength);
    if (temp.size() != pattern.size() || temp.compare(0, head.size(), head) != 0)
        return {};
    const std::string suffix = temp.substr(head.size());
    return isSuffix(suffix) ? suffix : std::string();
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The six characters mkstemp() put into the reserved second name of `target`, or empty.
std::string keptSuffixOf(const std::string& kept, const std::string& target) {
    const std::string pattern = keptOldName(target, std::string(kSuffixLength, 'X'));
    const std::string head = pattern.substr(0, pattern.size() - kSuffixLength);
    if (kept.size() != pattern.size() || kept.compare(0, head.size(), head) != 0)
        return {};
    const std::string suffix = kept.substr(head.size());
    return isSuffix(suffix) ? suffix : std::string();
}

// One file of a group, as the intent records it (bare names).
struct Entry {
    bool removal = false;  // deleted by the group: no temporary, the old file goes to `kept`
    std::string temp;
    std::string kept;  // empty: the old file has no second name
    std::string target;
    bool existed = false;
    std::size_t size = 0;
    uint64_t print = 0;
};

std::string intentText(const std::vector<Entry>& entries) {
    std::string text = std::string(kIntentMagic) + "\n";
    for (const Entry& e : entries)
        text += (e.removal ? "-" : e.temp) + '\t' + (e.kept.empty() ? "-" : e.kept) + '\t' +
                e.target + '\t' + (e.existed ? "1" : "0") + '\t' + std::to_string(e.size) + '\t' +
                hex(e.print) + '\n';
    return text + kIntentEnd + saveFingerprint(text) + "\n";
}

std::vector<std::string> splitOn(std::string_view text, char delimiter) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t end = text.find(delimiter);
        parts.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

// Whether the temporary and the second name of an intent line `f` are those of `target`: a
// deleted file has no temporary ("-") and always a reserved second name.
bool namesItsOwnFiles(const std::vector<std::string>& f, const std::string& target) {
    if (f[0] == "-")
        return f[3] == "1" && !keptSuffixOf(f[1], target).empty();
    const std::string suffix = suffixOf(f[0], target);
    return !suffix.empty() && (f[1] == "-" || f[1] == keptOldName(target, suffix));
}

// The entries of a whole, sealed intent naming only save files of this folder; false with
// `why` set for anything else.
bool parseIntent(const std::string& text, std::vector<Entry>& entries, std::string& why) {
    entries.clear();
    const std::size_t endLine = text.rfind(kIntentEnd);
    if (text.empty() || text.back() != '\n' || endLine == std::string::npos ||
        (endLine > 0 && text[endLine - 1] != '\n')) {
        why = "it is cut short";
        return false;
    }
    uint64_t seal = 0;
    const std::string sealText = text.substr(endLine + std::strlen(kIntentEnd),
                                             text.size() - 1 - endLine - std::strlen(kIntentEnd));
    if (!parseHex(sealText, seal) ||
        seal != engine::fnv1a64(std::string_view(text).substr(0, endLine))) {
        why = "its seal does not match";
        return false;
    }
    std::vector<std::string> lines = splitOn(std::string_view(text).substr(0, endLine), '\n');
    lines.pop_back();  // after the last line break
    if (lines.empty() || lines.front() != kIntentMagic) {
        why = "it is not a save group of this game";
        return false;
    }
    if (lines.size() < 2 || lines.size() - 1 > SaveGroup::kMaxFiles) {
        why = "it names no files or too many";
        return false;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitOn(lines[i], '\t');
        Entry e;
        if (f.size() != 6 || !isSaveFileName(f[2]) || (f[3] != "0" && f[3] != "1") ||
            !parseSize(f[4], e.size) || !parseHex(f[5], e.print)) {
            why = "line " + std::to_string(i + 1) + " is not a file of the save folder";
            return false;
        }
        e.target = f[2];
        e.removal = f[0] == "-";
        if (!namesItsOwnFiles(f, e.target)) {
            why = "line " + std::to_string(i + 1) + " names a file that is not its own";
            return false;
        }
        for (const Entry& earlier : entries)
            if (earlier.target == e.target) {
                why = e.target + " is named twice";
                return false;
            }
        e.temp = e.removal ? std::string() : f[0];
        e.kept = f[1] == "-" ? std::string() : f[1];
        e.existed = f[3] == "1";
        entries.push_back(std::move(e));
    }
    return true;
}

// Whether the file at `path` holds exactly the new contents the entry names.
bool holdsNew(const std::string& path, const Entry& e, bool followLinks) {
    std::string bytes;
    return readRegularFile(path, kMaxPListBytes, bytes, followLinks) == ReadResult::Ok &&
           bytes.size() == e.size && engine::fnv1a64(bytes) == e.print;
}

bool isAbsent(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

std::string targetList(const std::vector<Entry>& entries) {
    std::string names;
    for (const Entry& e : entries)
        names += (names.empty() ? "" : ", ") + e.target;
    return names;
}

// Runs the platform's after-save hook when a group's commit returns, keeping errno.
struct AfterSaveOnExit {
    AfterSaveOnExit() = default;
    AfterSaveOnExit(const AfterSaveOnExit&) = delete;
    AfterSaveOnExit& operator=(const AfterSaveOnExit&) = delete;
    ~AfterSaveOnExit() {
        const int saved = errno;
        engine::afterSave();
        errno = saved;
    }
};

struct FolderState {
    std::string dir;
    bool looked = false;
    bool ready = true;
    bool toldStuck = false;
};

FolderState& folder() {
    static FolderState state;
    return state;
}

void markUnsettled(const std::string& dir) {
    FolderState& state = folder();
    state.dir = dir;
    state.looked = true;
    state.ready = false;
}

GroupRecovery stuck(const std::string& what) {
    FolderState& state = folder();
    if (!state.toldStuck)
        std::fprintf(stderr, "Vardelune: a group of saves cut short cannot be finished yet: %s\n",
                     what.c_str());
    state.toldStuck = true;
    return GroupRecovery::Stuck;
}

// The rename that applies one file of a group: its new contents over the target, or a deleted
// file to its second name.
int applyRename(const std::string& dir, const Entry& e) {
    return e.removal ? fileOps().rename(dir + e.target, dir + e.kept)
                     : fileOps().rename(dir + e.temp, dir + e.target);
}

// Undoes what the renames of a dropped group did to one file; false (with `what` set) when the
// folder refuses.
bool undoRename(const std::string& dir, const Entry& e, std::string& what) {
    FileOps& ops = fileOps();
    const std::string target = dir + e.target;
    if (e.removal) {
        // Deleted already: the old file waits under its second name.
        if (!isAbsent(target) || isAbsent(dir + e.kept) || ops.rename(dir + e.kept, target) == 0)
            return true;
        what = "cannot put back the old " + e.target + ": " + std::strerror(errno);
        return false;
    }
    if (!isAbsent(dir + e.temp) || !holdsNew(target, e, true))
        return true;  // not renamed yet, or not ours
    if (!e.kept.empty() && !isAbsent(dir + e.kept)) {
        if (ops.rename(dir + e.kept, target) == 0)
            return true;
        what = "cannot put back the old " + e.target + ": " + std::strerror(errno);
        return false;
    }
    if (!e.existed) {
        if (ops.unlink(target) == 0)
            return true;
        what = "cannot take back the new " + e.target + ": " + std::strerror(errno);
        return false;
    }
    std::fprintf(stderr, "Vardelune: the old %s cannot be put back; the new one stays\n",
                 e.target.c_str());
    return true;
}

// The intent is gone: a group that cannot be completed leaves the old files.
GroupRecovery discard(const std::string& dir, const std::vector<Entry>& entries,
                      const std::string& why) {
    FileOps& ops = fileOps();
    // Renames already made are undone from the old files' second names, the last first.
    for (std::size_t i = entries.size(); i-- > 0;) {
        std::string what;
        if (!undoRename(dir, entries[i], what))
            return stuck(what);
    }
    for (const Entry& e : entries) {
        if (!e.temp.empty())
            ops.unlink(dir + e.temp);
        if (!e.kept.empty())
            ops.unlink(dir + e.kept);
    }
    if (ops.unlink(dir + kSaveGroupIntent) != 0 && errno != ENOENT)
        return stuck(std::string("cannot remove its intent: ") + std::strerror(errno));
    flushFolderOf(dir + kSaveGroupIntent);
    std::fprintf(stderr,
                 "Vardelune: a group of saves cut short was dropped (%s); the old files stand\n",
                 why.c_str());
    return GroupRecovery::Discarded;
}

GroupRecovery recoverIn(const std::string& dir) {
    // A folder that is not one holds no group; saying so beats an error about its intent.
    if (const std::string fault = saveFolderFault(); !fault.empty()) {
        FolderState& state = folder();
        if (!state.toldStuck)
            std::fprintf(stderr, "Vardelune: %s\n", fault.c_str());
        state.toldStuck = true;
        return GroupRecovery::Stuck;
    }
    const std::string intentPath = dir + kSaveGroupIntent;
    if (isAbsent(intentPath))
        return GroupRecovery::Nothing;
    std::string text;
    std::vector<Entry> entries;
    std::string why;
    switch (readRegularFile(intentPath, kMaxIntentBytes, text, false)) {
        case ReadResult::Missing:
            return GroupRecovery::Nothing;
        case ReadResult::NotRegular:
            // Not ours to remove. A group cannot put its intent there, so every group fails.
            std::fprintf(stderr, "Vardelune: %s is not a file; it is left alone\n",
                         intentPath.c_str());
            return GroupRecovery::Nothing;
        case ReadResult::Failed:
            return stuck(std::string("cannot read its intent: ") + std::strerror(errno));
        case ReadResult::TooLarge:
            return discard(dir, {}, "its intent is too large");
        case ReadResult::Ok:
            break;
    }
    if (!parseIntent(text, entries, why))
        return discard(dir, {}, "its intent is damaged: " + why);

    // Each file is either still waiting as its temporary, or renamed already; anything else
    // (a temporary missing or changed) means the group cannot be completed.
    std::vector<bool> pending(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.removal)
            pending[i] = !isAbsent(dir + e.target);  // absent: deleted already
        else if (holdsNew(dir + e.temp, e, false))
            pending[i] = true;
        else if (!isAbsent(dir + e.temp) || !holdsNew(dir + e.target, e, true))
            return discard(dir, entries, "the new " + e.target + " is missing or changed");
    }
    FileOps& ops = fileOps();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (pending[i] && applyRename(dir, e) != 0)
            return stuck("cannot rename " + e.target + ": " + std::strerror(errno));
    }
    if (!flushFolderOf(intentPath))
        return stuck(std::string("cannot flush the folder: ") + std::strerror(errno));
    for (const Entry& e : entries)
        if (!e.kept.empty())
            ops.unlink(dir + e.kept);
    if (ops.unlink(intentPath) != 0 && errno != ENOENT)
        return stuck(std::string("cannot remove its intent: ") + std::strerror(errno));
    flushFolderOf(intentPath);
    std::fprintf(stderr, "Vardelune: finished a group of saves cut short: %s\n",
                 targetList(entries).c_str());
    return GroupRecovery::Completed;
}

bool refuseToSave(const std::string& name, const char* why, int error) {
    std::fprintf(stderr, "Vardelune: cannot save %s: %s\n", name.c_str(), why);
    errno = error;
    return false;
}

// The entry of one file of a group and its new bytes; false (errno set, the log saying why)
// for a file the group must not write.
bool planEntry(const std::string& dir, const std::string& name, const PArray& contents,
               bool removal, Entry& e, std::string& encoded) {
    e.target = name;
    e.removal = removal;
    if (!isSaveFileName(e.target))
        return refuseToSave(e.target, "not a save file name", EINVAL);
    if (!encodeSaveBytes(contents, encoded))
        return refuseToSave(e.target, "it would be larger than a save file may be", EFBIG);
    // What could not be read may still be whole: nothing of the group replaces it, and
    // nothing at all is saved while the player's own file cannot be read.
    if (refusesChange(e.target, e.removal ? "cannot delete" : "cannot save"))
        return false;
    if (!e.removal) {
        e.size = encoded.size();
        e.print = engine::fnv1a64(encoded);
    }
    struct stat info {};
    if (::lstat((dir + e.target).c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return refuseToSave(e.target, "a folder stands in its place", EISDIR);
        e.existed = true;
    } else if (errno != ENOENT) {
        return refuseToSave(e.target, std::strerror(errno), errno);
    }
    return true;
}

// Reserves the second name a deleted file moves to: an empty file under a unique name, which
// the rename replaces. False when the folder refuses.
bool reserveKeptName(const std::string& dir, Entry& e) {
    FileOps& ops = fileOps();
    std::string reserved = dir + keptOldName(e.target, std::string(kSuffixLength, 'X'));
    const int fd = ops.openTemp(reserved);
    if (fd < 0)
        return false;
    e.kept = baseName(reserved);  // taken back with the group if anything fails
    return ops.close(fd) == 0;
}

}  // namespace

void SaveGroup::add(const std::string& name, PArray contents) {
    for (File& f : files_)
        if (f.name == name) {
            f.contents = std::move(contents);
            f.removal = false;
            return;
        }
    files_.push_back({name, std::move(contents), false});
}

void SaveGroup::remove(const std::string& name) {
    for (File& f : files_)
        if (f.name == name) {
            f.contents.clear();
            f.removal = true;
            return;
        }
    files_.push_back({name, {}, true});
}

void SaveGroup::add(const SaveRecord& record) {
    add(record.fileName(), record.values());
}

bool SaveGroup::contains(const std::string& name) const {
    for (const File& f : files_)
        if (f.name == name)
            return true;
    return false;
}

bool SaveGroup::commit() {
    if (files_.empty())
        return true;
    if (files_.size() == 1 && !files_[0].removal)
        return SavePList(files_[0].name, files_[0].contents);

    const auto refuse = refuseToSave;
    if (files_.size() > kMaxFiles)
        return refuse(files_[0].name, "too many files in one group", E2BIG);

    // A group still to be finished goes first: what it renames decides what exists here.
    if (!saveFolderReady()) {
        const std::string fault = saveFolderFault();
        return refuse(files_[0].name,
                      fault.empty() ? "an earlier save is still unfinished" : fault.c_str(),
                      fault.empty() ? EBUSY : ENOTDIR);
    }

    // Everything that can be checked is checked before anything is written.
    const std::string dir = writableDir();
    std::vector<Entry> entries;
    std::vector<std::string> bytes;
    for (const File& file : files_) {
        Entry e;
        std::string encoded;
        if (!planEntry(dir, file.name, file.contents, file.removal, e, encoded))
            return false;
        if (e.removal && !e.existed)
            continue;  // nothing to delete
        entries.push_back(std::move(e));
        bytes.push_back(std::move(encoded));
    }
    if (entries.empty())
        return true;
    FileOps& ops = fileOps();
    const std::string intentPath = dir + kSaveGroupIntent;
    // From here on the folder may change; whatever the way out, it is whole again by then.
    const AfterSaveOnExit afterSave;
    // Removes what this group put into the folder before its renames; keeps errno.
    const auto takeBack = [&]() {
        const int saved = errno;
        for (const Entry& e : entries) {
            if (!e.temp.empty())
                ops.unlink(dir + e.temp);
            if (!e.kept.empty())
                ops.unlink(dir + e.kept);
        }
        errno = saved;
    };
    const auto fail = [&](const std::string& name) {
        const int saved = errno;
        std::fprintf(stderr, "Vardelune: cannot save %s: %s; no file of its group changed\n",
                     name.c_str(), std::strerror(saved));
        errno = saved;
        return false;
    };

    // 1. The new contents, flushed, beside their targets.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].removal)
            continue;
        std::string temp;
        if (!writeTemporary(dir + entries[i].target, bytes[i], temp)) {
            takeBack();
            return fail(entries[i].target);
        }
        entries[i].temp = baseName(temp);
    }
    // 2. A second name for each old file, to put it back if a rename fails. Without hard
    // links (or when this fails) the group can still only be completed, never undone.
    // A file the group deletes gets a name reserved for it instead: the renames move the old
    // file there, and without it the deletion could not be undone.
    for (Entry& e : entries)
        if (e.removal && !reserveKeptName(dir, e)) {
            takeBack();
            return fail(e.target);
        }
    for (Entry& e : entries) {
        if (!e.existed || e.removal)
            continue;
        const std::string kept = keptOldName(e.target, suffixOf(e.temp, e.target));
        ops.unlink(dir + kept);  // a leftover of an earlier run under the same name
        if (ops.link(dir + e.target, dir + kept) == 0)
            e.kept = kept;
    }
    // 3. The intent. Once it is on disk the group is made.
    std::string intentTemp;
    if (!writeTemporary(intentPath, intentText(entries), intentTemp)) {
        takeBack();
        return fail(entries[0].target);
    }
    if (ops.rename(intentTemp, intentPath) != 0) {
        const int saved = errno;
        ops.unlink(intentTemp);
        errno = saved;
        takeBack();
        return fail(entries[0].target);
    }
    if (!flushFolderOf(intentPath)) {
        // Not known to be on disk: take it back while nothing else has changed. If even that
        // fails, go on: the next start must find the group whole.
        const int saved = errno;
        if (ops.unlink(intentPath) == 0) {
            errno = saved;
            takeBack();
            return fail(entries[0].target);
        }
    }
    // 4. The renames; a deleted file moves to its reserved name.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (applyRename(dir, entries[i]) == 0)
            continue;
        const int saved = errno;
        // Every file renamed so far must have its way back, or none is put back: a group half
        // put back could never be completed.
        bool wayBack = true;
        for (std::size_t j = 0; j < i; ++j)
            wayBack = wayBack && (!entries[j].kept.empty() || !entries[j].existed);
        bool undone = wayBack;
        for (std::size_t j = i; wayBack && j-- > 0;) {
            const Entry& e = entries[j];
            const int rc = e.kept.empty() ? ops.unlink(dir + e.target)
                                          : ops.rename(dir + e.kept, dir + e.target);
            undone = undone && rc == 0;
        }
        if (undone && ops.unlink(intentPath) == 0) {
            errno = saved;
            takeBack();
            flushFolderOf(intentPath);
        } else {
            // The intent stays: the next look at the folder finishes or undoes the group.
            markUnsettled(dir);
        }
        errno = saved;
        return fail(entries[i].target);
    }
    // 5. Applied. Until the folder is flushed the intent stays, so that a power cut cannot
    // leave half of the renames behind.
    if (!flushFolderOf(intentPath) || ops.unlink(intentPath) != 0) {
        markUnsettled(dir);
        return true;
    }
    for (const Entry& e : entries)
        if (!e.kept.empty())
            ops.unlink(dir + e.kept);
    flushFolderOf(intentPath);
    return true;
}

GroupRecovery recoverSaveGroup() {
    const std::string dir = writableDir();
    const GroupRecovery result = recoverIn(dir);
    if (result == GroupRecovery::Completed || result == GroupRecovery::Discarded) {
        const int saved = errno;
        engine::afterSave();
        errno = saved;
    }
    FolderState& state = folder();
    state.dir = dir;
    state.looked = true;
    state.ready = result != GroupRecovery::Stuck;
    if (state.ready)
        state.toldStuck = false;
    return result;
}

bool saveFolderReady() {
    const FolderState& state = folder();
    if (state.looked && state.ready && state.dir == writableDir())
        return true;
    return recoverSaveGroup() != GroupRecovery::Stuck;
}

std::string saveFolderFault() {
    std::string dir = writableDir();
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // Up from the folder to the first thing that is there: a folder (the save folder, or one it
    // is still to be made in) is fine; anything else stands in the way.
    for (std::string at = dir; !at.empty();) {
        struct stat info {};
        if (::stat(at.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                return {};
            const std::string where = at == dir ? "" : " lies in " + at + ", which";
            return "the save folder " + dir + where +
                   " is a file, not a folder: nothing can be read from it or saved in it until "
                   "that file is moved away";
        }
        if (errno != ENOTDIR)
            return {};
        const size_t slash = at.rfind('/');
        at = slash == std::string::npos || slash == 0 ? std::string() : at.substr(0, slash);
    }
    return {};
}

std::string saveFingerprint(std::string_view bytes) {
    return hex(engine::fnv1a64(bytes));
}
