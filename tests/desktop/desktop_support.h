#pragma once
// Running a program from a desktop test: its exit code and everything it printed.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace desktop {

struct ProgramRun {
    int code = -1;
    std::string out;  // standard output and standard error together
};

// `s` as one word for the shell.
inline std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline ProgramRun run(const std::string& program, const std::vector<std::string>& args,
                      const std::string& environment = "") {
    std::string command = environment + (environment.empty() ? "" : " ") + quote(program);
    for (const auto& a : args)
        command += " " + quote(a);
    command += " 2>&1";
    ProgramRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A new empty folder for the running test, "/tmp/vd-<what>-<test name>-XXXXXX": unique to this
// process, since other checkouts of the repository may run the same tests at the same time.
inline std::filesystem::path freshFolder(const std::string& what) {
    std::string pattern =
        (std::filesystem::temp_directory_path() /
         ("vd-" + what + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
          "-XXXXXX"))
            .string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace desktop
