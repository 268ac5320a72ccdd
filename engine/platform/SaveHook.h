#pragma once
// "The save folder has changed": the game says it after a save, a group of saves, a group cut
// short that was finished or dropped, and a removal, each time once the folder is whole again
// (never in the middle of a group). A platform that keeps the folder in memory (the browser)
// copies it into lasting storage from this hook; elsewhere no hook is installed.

#include <functional>

namespace engine {

// Replaces the hook; an empty function removes it.
void setAfterSaveHook(std::function<void()> hook);
// Runs the hook, if there is one.
void afterSave();

}  // namespace engine
