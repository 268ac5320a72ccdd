// The desktop settings file: what it keeps, how a damaged file gives way to the defaults with
// one line, and that saving it replaces it whole or not at all.

#include "data/DesktopSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data_dir_fixture.h"
#include "fault_ops.h"

namespace {

namespace fs = std::filesystem;

// Counts newline characters, so a message without its final newline counts as 0, and a result of 1
// means one terminated line.
size_t lines(const std::string& s) {
    return size_t(std::count(s.begin(), s.end(), '\n'));
}

TEST(DesktopSettingsText, WhatIsWrittenReadsBackTheSame) {
    DesktopSettings placed;
    placed.windowWidth = 1200;
    placed.windowHeight = 500;
    // A negative coordinate checks that the minus sign survives being written and read back.
    placed.position = DesktopSettings::Position{-40, 3000};
    placed.fullscreen = true;
    placed.volume = 0;
    // The default settings have no position and the placed ones do, so the round trip covers both
    // forms of that line.
    for (const DesktopSettings& s : {DesktopSettings{}, placed}) {
        const DesktopSettingsRead read = parseDesktopSettings(formatDesktopSettings(s));
        EXPECT_EQ(read.problem, "");
        EXPECT_TRUE(read.settings == s) << formatDesktopSettings(s);
    }
    // The round trip would pass with any spelling the parser takes, so this pins the exact text
    // written for an unset position.
    EXPECT_NE(formatDesktopSettings({}).find("position = centred\n"), std::string::npos);
}

TEST(DesktopSettingsText, ReadsWhatAPersonMightWrite) {
    const DesktopSettingsRead read = parseDesktopSettings(
        "\r\n# comment\n  window=800 x 600  \r\nposition = centered\nfullscreen =on\n"
        "theme = dark\n"  // a newer version's key
        "volume = 35");   // no final newline
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.settings.windowWidth, 800);
    EXPECT_EQ(read.settings.windowHeight, 600);
    // The spelling "centered" is accepted too and leaves the optional position empty, just as
    // "centred" stands for an empty one.
    EXPECT_FALSE(read.settings.position);
    EXPECT_TRUE(read.settings.fullscreen);
    EXPECT_EQ(read.settings.volume, 35);
    EXPECT_TRUE(parseDesktopSettings("").settings == DesktopSettings{});
}

TEST(DesktopSettingsText, ADamagedFileAsAWholeGivesWayToTheDefaults) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"window = 1200x500\nvolume = 101\n", "line 2: volume needs 0 to 100"},
        {"volume = -1\n", "line 1: volume needs 0 to 100"},
        {"volume = 5 0\n", "line 1: volume needs 0 to 100"},
        {"window = 0x640\n", "line 1: window needs WxH"},
        {"window = 99999x640\n", "line 1: window needs WxH"},
        {"window = 960\n", "line 1: window needs WxH"},
        {"position = 10;20\n", "line 1: position needs X,Y or centred"},
        {"position = 10,99999999999\n", "line 1: position needs X,Y or centred"},
        {"fullscreen = yes\n", "line 1: fullscreen needs on or off"},
        {"volume = 50\nwindow 1200x500\n", "line 2: not KEY = VALUE"},
        {"= 3\n", "line 1: not KEY = VALUE"},
    };
    for (const auto& c : cases) {
        const DesktopSettingsRead read = parseDesktopSettings(c.text);
        EXPECT_EQ(read.problem, c.problem) << c.text;
        EXPECT_TRUE(read.settings == DesktopSettings{}) << c.text;
    }
    // The length is given because construction from a bare pointer would stop at the NUL: 18 bytes
    // up to and including the newline, plus three control bytes, make 21.
    EXPECT_EQ(parseDesktopSettings(std::string("window = 1200x500\n\0\x01\x02", 21)).problem,
              "not a text file");
}

class DesktopSettingsFile : public DataDirTest {
protected:
    std::string path() const { return dir_ + kDesktopSettingsFile; }
    // Puts raw bytes in place without going through the save code. The temporary stream is
    // destroyed at the end of the statement, which flushes and closes it before a test loads the
    // file.
    void write(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
};

TEST_F(DesktopSettingsFile, AMissingFileReadsAsTheDefaultsWithoutAWord) {
    std::ostringstream err;
    EXPECT_TRUE(loadDesktopSettings(dir_, err) == DesktopSettings{});
    EXPECT_EQ(err.str(), "");
}

TEST_F(DesktopSettingsFile, SavedSettingsAreReadOnTheNextRun) {
    DesktopSettings s;
    s.windowWidth = 1200;
    s.windowHeight = 500;
    s.position = DesktopSettings::Position{30, 40};
    s.volume = 70;
    std::ostringstream err;
    // The same stream goes to the save and the load, so the empty check below covers both.
    ASSERT_TRUE(saveDesktopSettings(dir_, s, err)) << err.str();
    EXPECT_TRUE(loadDesktopSettings(dir_, err) == s);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(files(), std::vector<std::string>{kDesktopSettingsFile});  // no temporary left
}

TEST_F(DesktopSettingsFile, ADamagedOrUnreadableFileIsOneLineAndTheDefaults) {
    // The 100000 '#' characters would parse as one comment, so only the size can reject them. A
    // blocking open of a pipe with no writer would hang, so that case also needs the file type
    // noticed without such an open.
    const struct {
        const char* what;
        std::function<void(const std::string&)> damage;
        const char* says;
    } cases[] = {
        {"bad value", [this](const std::string&) { write("volume = loud\n"); },
         "line 1: volume needs 0 to 100"},
        {"binary", [this](const std::string&) { write(std::string("\x89PNG\0\0", 6)); },
         "not a text file"},
        {"too large", [this](const std::string&) { write(std::string(100000, '#')); },
         "larger than a settings file can be"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
        {"a pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        // The previous case may have left a file or a folder under this name, and mkfifo fails if
        // the name exists. Removing a missing path is harmless.
        fs::remove_all(path());
        c.damage(path());
        std::ostringstream err;
        EXPECT_TRUE(loadDesktopSettings(dir_, err) == DesktopSettings{}) << c.what;
        EXPECT_EQ(lines(err.str()), 1u) << c.what << ": " << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.what << ": " << err.str();
        EXPECT_NE(err.str().find("using the default desktop settings"), std::string::npos);
    }
}

TEST_F(DesktopSettingsFile, AFailedSaveKeepsTheOldFileWholeAndSaysSoOnce) {
    DesktopSettings old;
    old.volume = 40;
    std::ostringstream err;
    ASSERT_TRUE(saveDesktopSettings(dir_, old, err));
    const std::string before = formatDesktopSettings(old);
    // Each round uses a new FaultyOps, so its call counts start from zero.
    for (Call failing : {Call::OpenTemp, Call::Write, Call::Fsync, Call::Close, Call::Rename}) {
        FaultyOps ops;
        ops.failing = failing;
        // With failCount left at 1, just the first call of the chosen kind fails: count 1 is
        // refused and count 2 goes through. Unlink is never the failing kind, so removing the
        // temporary file can succeed.
        ops.nth = 1;
        ops.error = ENOSPC;
        FileOps* previous = setFileOps(&ops);
        DesktopSettings next;
        next.volume = 90;
        std::ostringstream failure;
        // An EXPECT, not an ASSERT, so that a failed check still reaches the restore below; ops is
        // local to the loop body and must not stay installed after it.
        EXPECT_FALSE(saveDesktopSettings(dir_, next, failure)) << callName(failing);
        setFileOps(previous);
        EXPECT_EQ(lines(failure.str()), 1u) << failure.str();
        // This is the system's text for ENOSPC, so the error of the failed call has to reach the
        // message and not be replaced by a later errno.
        EXPECT_NE(failure.str().find("No space left on device"), std::string::npos)
            << failure.str();
        std::ifstream in(path());
        std::stringstream now;
        now << in.rdbuf();
        // The volumes 40 and 90 give different text, so a replaced or partly written file would
        // show up here.
        EXPECT_EQ(now.str(), before) << callName(failing);
        EXPECT_EQ(files(), std::vector<std::string>{kDesktopSettingsFile}) << callName(failing);
    }
}

}  // namespace
