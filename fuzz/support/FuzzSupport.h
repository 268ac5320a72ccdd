#pragma once
// Small helpers the fuzz targets share: a scratch folder of their own, and a reader that cuts
// the fuzzer's bytes into the pieces a target needs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh folder for this process (ends with '/'), removed when the process ends.
const std::string& scratchFolder();
// Removes everything inside `folder`, keeping the folder.
void emptyFolder(const std::string& folder);
// Writes `bytes` to `path` as they stand; false when that fails.
bool writeBytes(const std::string& path, std::string_view bytes);
// The whole file, or empty.
std::string readBytes(const std::string& path);

// Stops the run with a message on stderr: libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what, const std::string& detail = {});

// Reads the fuzzer's bytes front to back; past the end every read answers 0 or empty.
class Input {
public:
    Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
    uint8_t byte();
    // Up to `separator` (not included) or to the end.
    std::string_view until(char separator);
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

// True when `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

}  // namespace fuzz
