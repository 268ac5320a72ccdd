/*
 * Loads a save array once, then answers reads with defaults as fallback and keeps writes in memory
 * until save().
 */
#include "data/SaveRecord.h"

SaveRecord::SaveRecord(std::string file, PArray defaults)
    : file_(std::move(file)), defaults_(std::move(defaults)) {
    existed_ = hasFile(file_);
    values_ = LoadPList(file_);
}

const std::string& SaveRecord::field(size_t index) const {
    static const std::string kNone;
    if (hasField(index))
        return values_[index].asString();
    // Past both arrays, the static string keeps the returned reference valid.
    return index < defaults_.size() ? defaults_[index].asString() : kNone;
}

void SaveRecord::setField(size_t index, std::string value) {
    // With 2 values, index 4 appends fields 2, 3 and 4; the assignment below then replaces 4.
    while (values_.size() <= index) {
        const size_t gap = values_.size();
        values_.push_back(gap < defaults_.size() ? defaults_[gap] : PValue(""));
    }
    values_[index] = PValue(std::move(value));
}
