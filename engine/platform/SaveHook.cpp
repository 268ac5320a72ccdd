/*
 * Holds one process-wide callback; afterSave runs it on the caller's thread before returning, and
 * does nothing when it is empty.
 */
#include "engine/platform/SaveHook.h"

#include <utility>

namespace engine {

namespace {

std::function<void()>& installedHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void setAfterSaveHook(std::function<void()> hook) {
    installedHook() = std::move(hook);
}

void afterSave() {
    if (const std::function<void()>& hook = installedHook())
        hook();
}

}  // namespace engine
