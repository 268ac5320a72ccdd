// The desktop program's flags, every one with its good and bad values.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Mode = CommandLine::Mode;

// Feeds argument strings to parseCommandLine and checks the mode, the fields and the exact error
// text that come back, then compares the flags named in the parser's source with the help text and
// the README. split cuts one readable string at whitespace, so no argument built by it can be
// empty or hold a space. parsedFlags collects the flag names with a regular expression, and the
// last case checks that set in both directions. The file reads depend on VARDELUNE_SOURCE_DIR
// pointing at the source tree.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

TEST(CommandLine, AcceptsEveryFlag) {
    // The second argument is the locale. Null stands for one that is not set, and the language
    // then falls back to en.
    const CommandLine none = parseCommandLine({}, nullptr);
    EXPECT_EQ(none.mode, Mode::Play);
    EXPECT_EQ(none.windowWidth, 960);
    EXPECT_EQ(none.windowHeight, 640);
    EXPECT_FALSE(none.fullscreen);
    EXPECT_FALSE(none.windowGiven);
    EXPECT_FALSE(none.stretch);
    EXPECT_EQ(none.language, "en");

    // The locale is English while --lang asks for ko, so this also shows that the flag wins. The
    // seed is 2^64 - 1, the largest value an unsigned 64-bit number holds, and 2016-02-29 is real
    // because 2016 is a leap year.
    const CommandLine all = parseCommandLine(
        split("--window 1280x720 --fullscreen --data-dir /d --assets /a --lang ko "
              "--analytics-log /l --seed 18446744073709551615 --date 2016-02-29 --stage 3_7 "
              "--demo --stretch"),
        "en_US.UTF-8");
    EXPECT_EQ(all.mode, Mode::Play) << all.error;
    EXPECT_EQ(all.windowWidth, 1280);
    EXPECT_EQ(all.windowHeight, 720);
    EXPECT_TRUE(all.windowGiven);
    EXPECT_TRUE(all.fullscreen);
    EXPECT_TRUE(all.stretch);
    EXPECT_EQ(all.dataDir, "/d");
    EXPECT_EQ(all.assets, "/a");
    EXPECT_EQ(all.language, "ko");
    EXPECT_EQ(all.analyticsLog, "/l");
    EXPECT_EQ(all.seed, 18446744073709551615ull);
    EXPECT_EQ(all.date, (engine::LocalDate{2016, 2, 29}));
    EXPECT_EQ(all.stage, "3_7");
    EXPECT_EQ(all.stageMap, 3);
    EXPECT_EQ(all.stageLevel, 7);
    EXPECT_TRUE(all.demo);

    // Stage 0_2 shows that map 0 is a valid map, so code that reads stageMap must not take 0 to
    // mean that no stage was given.
    const CommandLine headless =
        parseCommandLine(split("--headless --script run.txt --seed 5 --stage 0_2"), nullptr);
    EXPECT_EQ(headless.mode, Mode::Headless);
    EXPECT_EQ(headless.script, "run.txt");
    EXPECT_EQ(headless.seed, 5u);
    EXPECT_EQ(headless.stage, "0_2");
    EXPECT_EQ(headless.stageMap, 0);
    EXPECT_EQ(headless.stageLevel, 2);

    // A value may also be joined to its flag with an equals sign.
    EXPECT_EQ(parseCommandLine({"--window=800x600"}, nullptr).windowWidth, 800);
    EXPECT_EQ(parseCommandLine({"--help"}, nullptr).mode, Mode::Help);
    EXPECT_EQ(parseCommandLine({"--version"}, nullptr).mode, Mode::Version);
    // An unknown flag ahead of --help still ends in an error; asking for help does not hide the
    // mistake before it.
    EXPECT_EQ(parseCommandLine(split("--bogus --help"), nullptr).mode, Mode::Error);
}

TEST(CommandLine, RejectsUnknownFlagsAndBadValues) {
    const struct {
        std::string args, error;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"play", "unknown option 'play'"},
        {"--window", "--window needs WxH"},
        {"--window 960", "--window needs WxH, got '960'"},
        {"--window 0x640", "--window needs WxH, got '0x640'"},
        {"--window 960x-1", "--window needs WxH, got '960x-1'"},
        {"--window 99999x640", "--window needs WxH, got '99999x640'"},
        {"--fullscreen=yes", "unknown option '--fullscreen=yes'"},
        {"--data-dir", "--data-dir needs a path"},
        {"--assets", "--assets needs a path"},
        {"--lang", "--lang needs a language code"},
        {"--seed -3", "--seed needs a whole number of at least 0, got '-3'"},
        {"--seed 1e3", "--seed needs a whole number of at least 0, got '1e3'"},
        {"--seed 99999999999999999999",
         "--seed needs a whole number of at least 0, got "
         "'99999999999999999999'"},
        {"--date 2015-02-29", "--date needs a real date as YYYY-MM-DD, got '2015-02-29'"},
        {"--date 2016-13-01", "--date needs a real date as YYYY-MM-DD, got '2016-13-01'"},
        {"--date 2016-4-1", "--date needs a real date as YYYY-MM-DD, got '2016-4-1'"},
        {"--date", "--date needs YYYY-MM-DD"},
        {"--stage 3-7", "--stage needs map and level as M_L, got '3-7'"},
        {"--stage 3_", "--stage needs map and level as M_L, got '3_'"},
        {"--stage _7", "--stage needs map and level as M_L, got '_7'"},
        {"--headless", "--headless needs --script FILE"},
        {"--script run.txt", "--script needs --headless"},
    };
    for (const auto& c : cases) {
        const CommandLine cl = parseCommandLine(split(c.args), nullptr);
        EXPECT_EQ(cl.mode, Mode::Error) << c.args;
        EXPECT_EQ(cl.error, c.error) << c.args;
    }
}

TEST(CommandLine, TakesTheLanguageFromTheLocale) {
    // The code is what stands before the first underscore, dot or at sign: ko_KR.UTF-8 gives ko
    // and de@euro gives de. C, POSIX, an empty string and null name no language and give en.
    const struct {
        const char* locale;
        std::string code;
    } cases[] = {
        {"ko_KR.UTF-8", "ko"}, {"en_US", "en"}, {"fr.UTF-8", "fr"}, {"de@euro", "de"},
        {"C", "en"},           {"POSIX", "en"}, {"", "en"},         {nullptr, "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCommandLine({}, c.locale).language, c.code)
            << (c.locale ? c.locale : "(unset)");
    // --lang is taken as written: kr stays kr and is not turned into the ko of the locale.
    EXPECT_EQ(parseCommandLine({"--lang", "kr"}, "ko_KR.UTF-8").language, "kr");
}

// Returns the whole file as one string. A file that cannot be opened gives an empty string and no
// error, so callers have to check that they found something.
std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(VARDELUNE_SOURCE_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every flag the parser compares against, read from its source, so a new flag cannot be
// forgotten in the help text or the README.
std::set<std::string> parsedFlags() {
    // Held in a named variable because the regex iterators point into this text for as long as the
    // loop runs.
    const std::string source = readSource("src/app/CommandLine.cpp");
    std::set<std::string> flags;
    // Switches are compared by name; flags with a value sit in a table as {"--name", ...}.
    const std::regex compared("(?:flag == |\\{)\"(--[a-z-]+)\"");
    // Group 1 is the name without its quotes, and a default-built iterator marks the end of the
    // matches. The set drops a flag that matches twice.
    for (auto it = std::sregex_iterator(source.begin(), source.end(), compared);
         it != std::sregex_iterator(); ++it)
        flags.insert((*it)[1]);
    return flags;
}

TEST(CommandLine, UsageAndTheReadmeNameEveryFlag) {
    const std::set<std::string> flags = parsedFlags();
    // Stops the case if the source could not be read or the pattern no longer matches; with an
    // empty set the loop over the flags would pass without checking anything.
    ASSERT_GE(flags.size(), 14u);
    EXPECT_TRUE(flags.count("--demo"));
    const std::string usage = usageText();
    // The README's table of the game's flags: the rows starting with "| `--" of its "## Flags"
    // section (the ranking service has a table of its own).
    std::string table;
    std::istringstream readme(readSource("README.md"));
    bool inFlags = false;
    for (std::string line; std::getline(readme, line);) {
        // Each second-level heading switches the state on or off. A line starting with ### does
        // not match, because its third character is not a space, so a subsection stays inside its
        // section.
        if (line.rfind("## ", 0) == 0)
            inFlags = line == "## Flags";
        else if (inFlags && line.rfind("| `--", 0) == 0)
            table += line + "\n";
    }
    // The space, or the character outside a-z and the hyphen, marks the end of the name. Without
    // it a longer flag such as --stage-x would count as a mention of --stage.
    for (const std::string& flag : flags) {
        EXPECT_NE(usage.find(flag + " "), std::string::npos) << flag << " missing from --help";
        EXPECT_TRUE(std::regex_search(table, std::regex(flag + "[^a-z-]")))
            << flag << " missing from the README";
    }
    // And the other way round: the README lists no flag the program does not take.
    const std::regex listed("(--[a-z-]+)");
    // An empty table would leave this loop nothing to check, but the loop above would then have
    // failed for each flag.
    for (auto it = std::sregex_iterator(table.begin(), table.end(), listed);
         it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(flags.count((*it)[1])) << (*it)[1] << " is in the README but not taken";
}

}  // namespace
