#pragma once
// SOLDIER.plist: nine inn slots, each a soldier record of eight strings.

#include <string>

#include "data/SaveFiles.h"

struct SoldierRecord {
    std::string heroId = "0";  // "T_G" (type, grade); "0" for an empty slot
    std::string statA = "0";
    std::string power = "0";
    std::string statB = "0";
    std::string price = "0";
    std::string level = "0";
    std::string extra = "0";
    std::string unlocked = "0";  // "1": the slot is open

    bool isEmpty() const { return heroId == "0"; }
    bool isUnlocked() const { return unlocked == "1"; }
    int heroType() const;   // T of "T_G", 0 for an empty slot
    int heroGrade() const;  // G of "T_G", 0 for an empty slot

    PValue toPValue() const;
    // Fields the value lacks are taken from `fallback`.
    static SoldierRecord fromPValue(const PValue& value, const SoldierRecord& fallback);
    // The eight fields joined by "/", as the shop stock lists and the battle pass them.
    std::string toSoldierString() const;
    // Missing fields read as "0".
    static SoldierRecord fromSoldierString(const std::string& text);
    bool operator==(const SoldierRecord&) const = default;
};

class SoldierFile {
public:
    static constexpr int kSlots = 9;
    static SoldierFile load();

    // Slot 0..8; a slot (or field) the file lacks reads as the new player's.
    SoldierRecord slot(int index) const;
    void setSlot(int index, const SoldierRecord& record);
    bool save() const { return SavePList(kSoldierFile, values_); }
    const PArray& values() const { return values_; }

    // The new player's record of a slot.
    static SoldierRecord newPlayerSlot(int index);

private:
    PArray values_;
};
