/*
 * Converts a soldier record between its struct, a property-list array and "/"-joined text, and
 * reads and replaces the inn slots held in values_. Both parsers and toPValue take the field order
 * from fieldsOf, while toSoldierString spells the same order out by hand, so the two must change
 * together. Reading fills gaps from the new player's records. setSlot changes only memory; save()
 * writes it out.
 */
#include "data/SoldierFile.h"

#include <array>

#include "app/Util2.h"

namespace {

constexpr size_t kFields = 8;

// Position here is position in the saved array and in the text, so reordering the entries would
// load existing saves into the wrong fields. The pointers lead into r and must not outlive it.
std::array<std::string*, kFields> fieldsOf(SoldierRecord& r) {
    return {&r.heroId, &r.statA, &r.power, &r.statB, &r.price, &r.level, &r.extra, &r.unlocked};
}

int heroIdPart(const std::string& heroId, size_t part) {
    // Empty parts are kept so that positions hold: "3_2" gives 3 and 2, while "0" has no part 1
    // and gives grade 0.
    const std::vector<std::string> parts = Util2::split(heroId, "_", true);
    return part < parts.size() ? str2int(parts[part]) : 0;
}

}  // namespace

int SoldierRecord::heroType() const {
    return heroIdPart(heroId, 0);
}
int SoldierRecord::heroGrade() const {
    return heroIdPart(heroId, 1);
}

PValue SoldierRecord::toPValue() const {
    SoldierRecord copy = *this;
    std::vector<PValue> items;
    for (std::string* f : fieldsOf(copy))
        items.emplace_back(*f);
    return PValue::array(std::move(items));
}

SoldierRecord SoldierRecord::fromPValue(const PValue& value, const SoldierRecord& fallback) {
    SoldierRecord record = fallback;
    const std::vector<PValue>& items = value.items();
    const auto fields = fieldsOf(record);
    // Surplus items are ignored, and a nested array leaves the fallback's field in place.
    for (size_t i = 0; i < kFields && i < items.size(); ++i)
        if (!items[i].isArray())
            *fields[i] = items[i].asString();
    return record;
}

std::string SoldierRecord::toSoldierString() const {
    return format_string("%s/%s/%s/%s/%s/%s/%s/%s", heroId.c_str(), statA.c_str(), power.c_str(),
                         statB.c_str(), price.c_str(), level.c_str(), extra.c_str(),
                         unlocked.c_str());
}

SoldierRecord SoldierRecord::fromSoldierString(const std::string& text) {
    SoldierRecord record;
    const std::vector<std::string> parts = Util2::split(text, "/", true);
    const auto fields = fieldsOf(record);
    for (size_t i = 0; i < kFields && i < parts.size(); ++i)
        *fields[i] = parts[i];
    return record;
}

SoldierFile SoldierFile::load() {
    SoldierFile file;
    file.values_ = LoadPList(kSoldierFile);
    return file;
}

SoldierRecord SoldierFile::newPlayerSlot(int index) {
    if (index < 0 || index >= kSlots)
        return {};
    return SoldierRecord::fromPValue(newplayer::soldiers()[size_t(index)], SoldierRecord());
}

SoldierRecord SoldierFile::slot(int index) const {
    const SoldierRecord fallback = newPlayerSlot(index);
    if (index < 0 || size_t(index) >= values_.size() || !values_[size_t(index)].isArray())
        return fallback;
    return SoldierRecord::fromPValue(values_[size_t(index)], fallback);
}

void SoldierFile::setSlot(int index, const SoldierRecord& record) {
    if (index < 0 || index >= kSlots)
        return;
    // A short array is first padded with the new player's records: setting slot 5 when three slots
    // are stored appends 3, 4 and 5, then overwrites 5.
    while (values_.size() <= size_t(index))
        values_.push_back(newPlayerSlot(int(values_.size())).toPValue());
    values_[size_t(index)] = record.toPValue();
}
