#pragma once
// The page around the game: its address, the browser's back button, and what the page may
// watch (the first frame, frame times, the scene stack, a scene dump on
// request; the test in headless Chromium reads these).

#include <optional>
#include <string>

namespace engine::web {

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

// The phone's on-screen keyboard. While the game has a focused text field, a touch on the
// canvas focuses a hidden text box of the page: a browser brings its keyboard up only for a
// box focused inside a touch. What is typed there comes back through takeSoftText (a word
// being composed, as Korean syllables are, once it is complete); a real keyboard keeps going
// through SDL, which keeps its keys out of the box.
void setTextWanted(bool wanted);
// The text typed on the on-screen keyboard since the last call; `deletions` receives how many
// characters its Backspace took back.
std::string takeSoftText(int& deletions);

// For the page and its test: Module.vardelune.firstFrameMs (milliseconds since the page began
// to load), .frames and .steps (counts), .frameMs (the game's work in each of the last frames:
// input, steps, drawing) and .intervalMs (the time between them), .stack (the layer class of
// each scene, bottom to top, joined by ','), .volume (the master volume in percent), .dump
// (the scene dump after .wantDump was set).
void markFirstFrame();
void publishFrame(double workMs, int steps);
void publishStack(const std::string& stack);
void publishVolume(int percent);
bool dumpRequested();
void publishDump(const std::string& json);

}  // namespace engine::web
