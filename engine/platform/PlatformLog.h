#pragma once
// A record of every call the game makes to the platform (music, effects, the shell bridge,
// message boxes, HTTP, the text field), with the frame it happened on. The headless `log`
// command writes it as JSON lines; tests assert on it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlatformCall {
    uint64_t frame = 0;
    std::string
        kind;  // "music", "musicStop", "effect", "bridge", "messageBox", "http", "textField"
    std::string name;
    std::vector<std::string> args;
};

class PlatformLog {
public:
    static void record(std::string kind, std::string name, std::vector<std::string> args = {});
    // The same without building strings first: a call recorded after a clear() reuses the
    // storage of one that was cleared, so a frame that plays sounds allocates nothing.
    static void note(std::string_view kind, std::string_view name,
                     std::initializer_list<std::string_view> args = {});
    static const std::vector<PlatformCall>& calls();
    static void clear();
    // Calls of one kind (and name, when given), in order.
    static std::vector<PlatformCall> find(const std::string& kind, const std::string& name = "");
    static std::string toJsonLines();
    // On by default. The window build turns it off: nobody reads the log there, and a long
    // session would otherwise keep every sound it ever played.
    static void setRecording(bool on);
    static bool isRecording();
};

}  // namespace engine
