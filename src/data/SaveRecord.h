#pragma once
// A save file of plain strings, loaded whole. A field the file lacks (a short file, or an
// array where a string belongs) reads as the field's new-player value; writing a field past
// the end first fills the gap with new-player values, so the file never gets holes.

#include <string>

#include "data/PList.h"

class SaveRecord {
public:
    // Whether the file was there when it was loaded.
    bool existed() const { return existed_; }
    bool hasField(size_t index) const {
        return index < values_.size() && !values_[index].isArray();
    }
    const PArray& values() const { return values_; }
    const std::string& fileName() const { return file_; }
    // Writes the whole array back; false when the save failed (the old file stays).
    bool save() const { return SavePList(file_, values_); }

protected:
    SaveRecord(std::string file, PArray defaults);
    const std::string& field(size_t index) const;
    int intField(size_t index) const { return str2int(field(index)); }
    void setField(size_t index, std::string value);
    void setIntField(size_t index, int value) { setField(index, format_string("%d", value)); }

private:
    std::string file_;
    PArray defaults_;
    PArray values_;
    bool existed_ = false;
};
