#pragma once
// The player identity the shell reads: the bridge functions that need a save file live here,
// beside the save files, so the bridge itself knows none (it stays below every screen).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Staging of the customer-support code copied out by getParam1.
extern char g_jbCSCODEBuffer[512];

// USER.plist's userId, or "guest" while there is no player.
std::string getUUID();
// Tells the analytics service the player identity getUUID().
void setFlurryUserID();
// Native method the shell calls: copies the customer-support code getUUID() into the start of
// `out` (no terminating zero, at most out.size() bytes); answers the number of bytes written,
// 0 for an empty code.
size_t getParam1(std::span<uint8_t> out);
