#pragma once
// The plist store: every save file is an XML property list whose root is an array of strings
// and arrays of strings. Files live in the writable directory under their bare names; read-only
// game data (stage files) is found through the resource search list.

#include <string>
#include <vector>

// One element of a save file: a string, or an array of elements.
class PValue {
public:
    PValue() = default;
    PValue(std::string s) : text_(std::move(s)) {}
    PValue(const char* s) : text_(s) {}
    static PValue array(std::vector<PValue> items = {});

    bool isArray() const { return isArray_; }
    // The text of a string element; empty for an array.
    const std::string& asString() const { return text_; }
    // Decimal value of a string element (str2int); 0 for an array.
    int asInt() const;
    // The items of an array element; empty for a string.
    const std::vector<PValue>& items() const { return items_; }
    std::vector<PValue>& items() { return items_; }
    bool operator==(const PValue&) const = default;

private:
    std::string text_;
    std::vector<PValue> items_;
    bool isArray_ = false;
};

using PArray = std::vector<PValue>;

// writable = true: the file in the writable directory, or a copy of `def` when it does not
// exist. writable = false: the file found through the resource search list. A writable file
// that does not parse reads as an empty array and is moved aside as NAME.corrupt first. One
// that is there but cannot be read (see saveAccess) reads as `def` and stays as it is; a named
// pipe reads as `def` and is left alone.
PArray LoadPList(const std::string& name, const PArray& def = {}, bool writable = true);
// Replaces the file atomically; false (with the old file untouched) when the write fails, when
// the file would be one the loader refuses (larger than 1 MiB once written), or when the file
// there could not be read (errno then says why it could not).
bool SavePList(const std::string& name, const PArray& array);
// True when a regular file of that name can be opened for reading.
bool IsExistFile(const std::string& name);
bool hasFile(const std::string& name);
// Deletes the file; 0 on success, like the platform's remove(). A file that could not be read
// is not deleted either.
int FileRemove(const std::string& name);

// What stands under a save file's name in the writable directory. Missing: nothing, or a named
// pipe (which holds nothing to keep). Unreadable: something that is there but cannot be read:
// no permission, a folder in its place, an I/O error on an earlier read in this run. Nothing
// is ever written over, moved or deleted under an unreadable name (nor anything at all while
// USER.plist is one), and the first one found in a folder is told to the player
// (SaveNotice.h). `error` receives why (an errno value).
// readWhole: a readable file is also read to its end, which finds a disk that fails mid-file.
enum class SaveAccess { Missing, Readable, Unreadable };
SaveAccess saveAccess(const std::string& name, int* error = nullptr, bool readWhole = false);
// True (logged, errno set to why) when `name` may not be changed: its file could not be read,
// or the player's USER.plist could not be read, in which case nothing at all is saved.
// `change` names the change in the log ("cannot save", "cannot delete").
bool refusesChange(const std::string& name, const char* change);
// True when `name` was moved aside as NAME.corrupt in this run of the current folder.
bool wasSetAside(const std::string& name);
// Finishes or undoes a save group cut short (SaveGroup.h), then removes the temporary files
// left by saves that were cut short; called once at launch.
void CleanStaleSaveFiles();

// printf-style formatting into a string of any length.
std::string format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
// value = value * 10 + (c - '0') for each byte, in 32-bit two's-complement arithmetic.
int str2int(const std::string& text);
