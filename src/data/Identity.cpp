// The player identity reaches the shell from here only.
#include "data/Identity.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "bridge/Shell.h"
#include "data/UserFile.h"

char g_jbCSCODEBuffer[512];

namespace {

// The shell may ask for the code from two threads at once.
std::mutex& codeLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

std::string getUUID() {
    // A file too short to hold the field counts as no player.
    const UserFile user = UserFile::load();
    if (!user.hasField(UserFile::kUserId))
        return "guest";
    return user.userId();
}

void setFlurryUserID() {
    callShell({"setFlurryUserId", "(Ljava/lang/String;)V", {javaText(getUUID())}});
}

size_t getParam1(std::span<uint8_t> out) {
    const std::string code = getUUID();
    if (code.empty())
        return 0;
    const std::lock_guard<std::mutex> hold(codeLock());
    std::memset(g_jbCSCODEBuffer, 0, sizeof g_jbCSCODEBuffer);
    const size_t staged = std::min(code.size(), sizeof g_jbCSCODEBuffer - 1);
    std::memcpy(g_jbCSCODEBuffer, code.data(), staged);
    const size_t n = std::min(staged, out.size());
    std::copy_n(g_jbCSCODEBuffer, n, out.data());  // an empty `out` may have no data at all
    return n;
}
