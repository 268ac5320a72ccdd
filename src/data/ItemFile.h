/*
 * Reads and changes the numbers of one save array through named int accessors, each passing its
 * field's index to the SaveRecord base; callers start from load().
 */
#pragma once
// ITEM.plist: the stocks of the three battle items and the cannons.

#include "data/SaveFiles.h"
#include "data/SaveRecord.h"

class ItemFile : public SaveRecord {
public:
    // The order must match the strings of newplayer::items(): its 5, 5, 5 are the three stocks and
    // its 0, 0 the two cannon fields.
    enum Field : size_t { kShoeCount, kLightCount, kIceCount, kCannonType, kCannonOwned };

    static ItemFile load() { return ItemFile(); }

    int shoeCount() const { return intField(kShoeCount); }
    void setShoeCount(int n) { setIntField(kShoeCount, n); }
    int lightCount() const { return intField(kLightCount); }
    void setLightCount(int n) { setIntField(kLightCount, n); }
    int iceCount() const { return intField(kIceCount); }
    void setIceCount(int n) { setIntField(kIceCount, n); }
    int cannonType() const { return intField(kCannonType); }
    void setCannonType(int type) { setIntField(kCannonType, type); }
    int cannonOwned() const { return intField(kCannonOwned); }
    void setCannonOwned(int type) { setIntField(kCannonOwned, type); }

private:
    ItemFile() : SaveRecord(kItemFile, newplayer::items()) {}
};
