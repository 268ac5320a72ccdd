#pragma once
// A golden replay on disk: a folder of tests/battle/golden/ holding
//   args.txt      the program's flags for the run (the seed and the stage),
//   script.txt    the headless script the run plays (touches and frames),
//   expected.txt  the recorded samples, one line per sampled frame.
// The same folder reruns by hand:
//   build/dev/vardelune --headless $(cat args.txt) --script script.txt

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Fnv1a.h"

namespace golden {

using engine::fnv1a64;  // the same digest of a dump text on every standard library

inline std::string hex(uint64_t value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

inline std::filesystem::path root() {
    return std::filesystem::path(VARDELUNE_SOURCE_DIR) / "tests" / "battle" / "golden";
}

// The recorded runs, by folder name, in name order.
inline std::vector<std::string> runs() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root(), ec))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "args.txt"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words of args.txt.
inline std::vector<std::string> args(const std::string& run) {
    std::istringstream in(slurp(root() / run / "args.txt"));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The command that reproduces a run, for a person to paste.
inline std::string rerunCommand(const std::string& run) {
    std::string command = std::string(VARDELUNE_BINARY_DIR) + "/vardelune --headless";
    for (const std::string& word : args(run))
        command += " " + word;
    return command + " --script " + (root() / run / "script.txt").string();
}

}  // namespace golden
