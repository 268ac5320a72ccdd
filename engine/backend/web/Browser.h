#pragma once
// The page around the game: its address, the browser's back button, the page's dialogs, and
// what the page may watch (the first frame, frame times, the scene stack, a scene dump on
// request; the test in headless Chromium reads these).

#include <memory>
#include <optional>
#include <string>

namespace engine {

class DialogBackend;

namespace web {

// "https://example.org" of the page's address.
std::string pageOrigin();
// The browser's language, "ko-KR" or "en-US".
std::string browserLanguage();
// The value of `name` in the page's query ("?stage=1_1&lang=ko"), decoded; nullopt when the
// query does not name it.
std::optional<std::string> queryParameter(const std::string& name);

// Whether the page lets the game send to `url`: an http(s) address at the page's own origin,
// on the machine itself (loopback, for development), or at an origin that the page lists in
// <meta name="`metaName`" content="ORIGIN ORIGIN ...">. A link cannot send a player's data
// anywhere else.
bool pageAllows(const std::string& url, const std::string& metaName);

// From now on the browser's back button stays on the page and counts as a press of the back
// key: the page keeps one extra history entry and puts it back after each press.
void trapBackButton();
// Presses of the back button since the last call.
int takeBackPresses();
// Leaves the page for the one before it (the player said yes to quitting).
void leavePage();

// alert() and confirm().
std::unique_ptr<DialogBackend> makeBrowserDialogBackend();

// For the page and its test: Module.vardelune.firstFrameMs (milliseconds since the page began
// to load), .frames and .steps (counts), .frameMs (the game's work in each of the last frames:
// input, steps, drawing) and .intervalMs (the time between them), .stack (the layer class of
// each scene, bottom to top, joined by ','), .dump (the scene dump after .wantDump was set).
void markFirstFrame();
void publishFrame(double workMs, int steps);
void publishStack(const std::string& stack);
bool dumpRequested();
void publishDump(const std::string& json);

}  // namespace web
}  // namespace engine
