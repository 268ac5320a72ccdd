// Loading and saving whole save files: round trips, files written by other tools, files that
// cannot be parsed, and files that are not there.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "data/PListCodec.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "plist_fixture.h"

namespace {

// The trailing slash lets callers append a bare file name, both for corpus files and for the
// plistlib script.
const std::string kCorpus = std::string(VARDELUNE_SOURCE_DIR) + "/tests/data/corpus/";

// The array serves as both the input of a save and the expected result of the load; the label only
// names the case in failure messages.
struct RoundTripCase {
    const char* label;
    PArray array;
};

// Shared by the test of our own loader and the one that reads the same files with plistlib, so
// each case here must survive both readers. The text &#xAC00; has to come back as those eight
// characters, not as one Korean letter, which shows that the ampersand itself is escaped on
// writing.
std::vector<RoundTripCase> roundTripCases() {
    std::string longText(4000, 'z');
    return {
        {"empty", {}},
        {"plain numbers", {"1200", "35", "0", "30000"}},
        {"empty strings", {"", "x", ""}},
        {"markup characters", {"a&b", "<string>", "]]>", "\"q\" 's'", "&#xAC00;"}},
        {"korean and emoji", {"\xea\xb9\x80\xec\xb2\xa0\xec\x88\x98", "\xf0\x9f\x8e\xae"}},
        {"whitespace", {" lead", "trail ", "a\tb", "two\nlines", "  "}},
        {"nested", {stringArray({"1", "12", "300"}), PValue::array(), stringArray({""}), "tail"}},
        {"deeper", {PValue::array({stringArray({"a"}), PValue::array({stringArray({"b"})})})}},
        {"long", {longText}},
        {"realistic user", realisticUserFile()},
    };
}

// A JSON text of `array`, in the form python's json.dumps(..., ensure_ascii=False) writes.
std::string json(const PArray& array) {
    // Recurses into nested arrays and writes every other value as a quoted string, numbers
    // included: an array of 1200 and a nested a becomes ["1200", ["a"]]. The separator goes before
    // each element but the first, so an empty array gives [].
    std::string out = "[";
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i)
            out += ", ";
        const PValue& v = array[i];
        if (v.isArray()) {
            out += json(v.items());
            continue;
        }
        out += engine::jsonQuote(v.asString());
    }
    return out + "]";
}

// The shell returns a nonzero status both when python3 is absent and when the import fails, so one
// comparison covers both. All output is discarded to keep the test log readable.
bool havePython() {
    return std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0;
}

// What python's plistlib reads from `file`, as JSON.
std::string readWithPlistlib(const std::string& file) {
    // The single quotes keep a path with spaces together as one shell argument.
    const std::string command = "python3 " + kCorpus + "plistlib_to_json.py '" + file + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // This text cannot equal any result of json(), which starts with a bracket, so a failed start
    // shows up as a mismatch that names its cause.
    if (!pipe)
        return "<popen failed>";
    std::string out;
    char buffer[4096];
    // A read may fill only part of the buffer and adds no terminator, so exactly n bytes are
    // appended; a count of zero ends the loop.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    ::pclose(pipe);
    // The newline that ends the script's output would break the comparison with json(). Line
    // breaks inside strings are escaped in JSON, so only the ending is trimmed.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

}  // namespace

using PListStore = PListDirTest;

TEST_F(PListStore, SavedArraysLoadBackUnchanged) {
    for (const auto& c : roundTripCases()) {
        // Every case reuses one name, so each save also has to replace the longer or shorter file
        // of the case before it.
        ASSERT_TRUE(SavePList("ROUND.plist", c.array)) << c.label;
        EXPECT_EQ(LoadPList("ROUND.plist"), c.array) << c.label;
        EXPECT_TRUE(
            readRaw("ROUND.plist").starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
            << c.label;
    }
    // After all those saves only the final file may remain, with no temporary file beside it.
    EXPECT_EQ(files(), std::vector<std::string>{"ROUND.plist"});
}

TEST_F(PListStore, OtherPlistReadersReadWhatWeWrite) {
    if (!havePython())
        GTEST_SKIP() << "python3 with plistlib is not installed";
    auto cases = roundTripCases();
    // An XML parser turns a raw carriage return, alone or before a line feed, into a line feed.
    // These strings therefore reach plistlib unchanged only if the writer emits the carriage
    // return as a character reference.
    cases.push_back({"carriage return", {"a\r\nb", "\r"}});
    for (const auto& c : cases) {
        ASSERT_TRUE(SavePList("OTHER.plist", c.array)) << c.label;
        EXPECT_EQ(readWithPlistlib(path("OTHER.plist")), json(c.array)) << c.label;
    }
}

TEST_F(PListStore, CharactersXmlCannotCarryAreWrittenAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // XML 1.0 forbids the control character 1, a lone C3 is a lead byte without its continuation,
    // and FF and FE never occur in UTF-8. Each bad byte becomes one replacement character, so the
    // third string yields two. A carriage return is allowed in XML and must survive.
    const PArray saved = {"a\x01z", "bad\xC3", "\xFF\xFE", "tilde~ ok", "\r kept"};
    const PArray expected = {"a" + fffd + "z", "bad" + fffd, fffd + fffd, "tilde~ ok", "\r kept"};
    ASSERT_TRUE(SavePList("CTRL.plist", saved));
    EXPECT_EQ(LoadPList("CTRL.plist"), expected);
    if (havePython()) {
        EXPECT_EQ(readWithPlistlib(path("CTRL.plist")), json(expected));
    }
}

TEST_F(PListStore, FilesWrittenByOtherToolsAreRead) {
    const PValue empty = PValue::array();
    const struct {
        const char* file;
        PArray expected;
    } cases[] = {
        {"apple_tabs_crlf.plist", {"1200", "35", "Kim", stringArray({"1", "on"})}},
        {"bom_lf.plist", {"on", "off"}},
        {"bom_crlf.plist", {"3_7"}},
        {"empty_strings_entities.plist",
         {"", "", "a&b", "\xea\xb0\x80\xea\xb0\x80", "<tag> \"q\" 's'",
          "\xea\xb9\x80\xec\xb2\xa0\xec\x88\x98"}},
        {"nested_deep.plist",
         {PValue::array({"1", PValue::array({"deep", empty})}), empty, empty, "end"}},
        // Integers, reals and booleans as decimal text; dict, data and date as empty strings,
        // so the elements after them keep their positions.
        {"foreign_kinds.plist", {"42", "-7", "1.5", "1", "0", "", "", "", "kept"}},
        {"one_line.plist", {"a", stringArray({"b"})}},
        {"plistlib_written.plist",
         {"100", "", "a&b<c>", "\xea\xb0\x80\xeb\x82\x98", stringArray({"x", "y"}), empty}},
    };
    for (const auto& c : cases) {
        // slurp returns an empty string for a file it cannot open, so the check below catches a
        // missing corpus file before it is mistaken for a parser error.
        const std::string bytes = slurp(kCorpus + c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        bool ok = false;
        EXPECT_EQ(parsePListBytes(bytes, &ok), c.expected) << c.file;
        EXPECT_TRUE(ok) << c.file;
        // The same bytes then go through the writable directory, so the whole load path is checked
        // as well as the parser alone.
        writeRaw(c.file, bytes);
        EXPECT_EQ(LoadPList(c.file), c.expected) << c.file;
    }
}

TEST_F(PListStore, MissingFileGivesTheDefaultAndCreatesNothing) {
    EXPECT_EQ(LoadPList("USER.plist"), PArray{});
    const PArray def = {"5", stringArray({"a"})};
    // The default is only returned, not saved: the checks below still find no file. It applies to
    // a missing file, while one that exists but does not parse reads as empty even when a default
    // is passed.
    EXPECT_EQ(LoadPList("USER.plist", def), def);
    EXPECT_FALSE(IsExistFile("USER.plist"));
    EXPECT_FALSE(hasFile("USER.plist"));
    EXPECT_TRUE(files().empty());
}

TEST_F(PListStore, ExistenceAndRemoval) {
    ASSERT_TRUE(SavePList("ITEM.plist", {"3"}));
    EXPECT_TRUE(IsExistFile("ITEM.plist"));
    EXPECT_TRUE(hasFile("ITEM.plist"));
    EXPECT_EQ(FileRemove("ITEM.plist"), 0);
    EXPECT_FALSE(hasFile("ITEM.plist"));
    // Removing a file that is already gone must report a nonzero result, not pass as a success.
    EXPECT_NE(FileRemove("ITEM.plist"), 0);
    EXPECT_TRUE(files().empty());
}

TEST_F(PListStore, ValuesConvertToIntegers) {
    // Asking a value for the wrong kind is no error: an array reads as 0 or as empty text, and a
    // string has no items.
    EXPECT_EQ(PValue("1200").asInt(), 1200);
    EXPECT_EQ(stringArray({"1"}).asInt(), 0);
    EXPECT_TRUE(PValue(stringArray({"1"})).asString().empty());
    EXPECT_TRUE(PValue("1").items().empty());
}

// A file that does not parse reads as empty, but is kept as NAME.corrupt for recovery.
TEST_F(PListStore, UnparseableFilesAreMovedAsideAndReadAsEmpty) {
    const std::string valid = writePListBytes({"1200", "35", stringArray({"1", "2"})});
    std::string withNul = valid;
    // The count-and-character form is needed because a string literal holding only a NUL would
    // insert nothing. The byte lands inside the first string, in a file that is otherwise well
    // formed.
    withNul.insert(valid.find("1200"), 1, '\0');
    std::string deep = "<plist version=\"1.0\">";
    // One array more than kMaxPListDepth, counting the root, with every tag closed, so depth is
    // the only reason to refuse it.
    for (int i = 0; i < kMaxPListDepth + 1; ++i)
        deep += "<array>";
    for (int i = 0; i < kMaxPListDepth + 1; ++i)
        deep += "</array>";
    deep += "</plist>";
    // The case cut inside the root array still holds every value complete and lacks only the
    // closing tag of the root. The oversized case passes the limit because its text alone is
    // kMaxPListBytes long, before any markup is added.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"zero length", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"cut inside the root array", valid.substr(0, valid.rfind("</array>"))},
        {"NUL byte", withNul},
        {"dict root", writePListBytes({}).replace(writePListBytes({}).find("<array/>"), 8,
                                                  "<dict><key>a</key><string>b</string></dict>")},
        {"string root", "<plist version=\"1.0\"><string>1200</string></plist>"},
        {"over 1 MiB", writePListBytes({std::string(kMaxPListBytes, 'x')})},
        {"not xml", "USER 1200 35\n"},
        {"binary plist", std::string("bplist00\xa1\x01\x51\x61\x08\x0a", 14)},
        {"only a byte-order mark", "\xEF\xBB\xBF"},
        {"nesting too deep", deep},
    };
    for (const auto& c : cases) {
        writeRaw("USER.plist", c.bytes);
        testing::internal::CaptureStderr();
        // The default passed here must not come back: the file exists, so the result is an empty
        // array.
        const PArray loaded = LoadPList("USER.plist", {"default"});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, PArray{}) << c.label;
        EXPECT_FALSE(hasFile("USER.plist")) << c.label;
        // Each round moves another file onto the same name, so this also checks that the newer
        // bytes replace those of the round before.
        EXPECT_EQ(readRaw("USER.plist.corrupt"), c.bytes) << c.label;
        EXPECT_NE(err.find(path("USER.plist.corrupt")), std::string::npos)
            << c.label << ": " << err;
        // One line per bad file, so a single fault does not flood the log.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.label << ": " << err;
    }
    // Once the root array is closed every value is there: a missing </plist> is forgiven.
    bool ok = false;
    // The cut falls just after the root array is closed, leaving the two numbers and the nested
    // array: three values.
    EXPECT_EQ(parsePListBytes(valid.substr(0, valid.find("</plist>")), &ok).size(), 3u);
    EXPECT_TRUE(ok);
    // The newest unreadable version is the one kept; the next save starts a fresh file.
    EXPECT_EQ(files(), (std::vector<std::string>{"USER.plist.corrupt"}));
    ASSERT_TRUE(SavePList("USER.plist", {"7"}));
    EXPECT_EQ(LoadPList("USER.plist"), PArray{"7"});
}

TEST_F(PListStore, ReadOnlyFilesAreFoundThroughTheSearchList) {
    auto* files = engine::FileUtils::getInstance();
    // The search list belongs to a shared instance, so the old one is kept here and put back at
    // the end for the tests that follow.
    const auto oldPaths = files->getSearchPaths();
    const std::string readOnly = dir_ + "assets/";
    std::filesystem::create_directories(readOnly);
    std::ofstream(readOnly + "level1.plist") << writePListBytes({stringArray({"1", "2"}), "x"});
    std::ofstream(readOnly + "broken.plist") << "<plist><array>";
    files->setSearchPaths({readOnly});
    // Lookups made earlier may be cached, so the cache is cleared for the new search list to take
    // effect.
    files->purgeCachedEntries();

    // Passing false as the last argument makes the loader use the search list instead of the
    // writable directory.
    EXPECT_EQ(LoadPList("level1.plist", {}, false), (PArray{stringArray({"1", "2"}), "x"}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadPList("broken.plist", {}, false), PArray{});
    EXPECT_EQ(LoadPList("nowhere.plist", {}, false), PArray{});
    const std::string err = testing::internal::GetCapturedStderr();
    // A game file is never moved: it is not the player's to lose.
    EXPECT_TRUE(std::filesystem::exists(readOnly + "broken.plist"));
    EXPECT_FALSE(std::filesystem::exists(readOnly + "broken.plist.corrupt"));
    EXPECT_NE(err.find("broken.plist"), std::string::npos);
    EXPECT_NE(err.find("nowhere.plist"), std::string::npos);
    // The writable directory is not where read-only files are looked up.
    EXPECT_FALSE(hasFile("level1.plist"));

    // The checks above are all EXPECTs, which do not leave the function, so the old list is
    // restored even when one fails. Purging again drops cached paths into this test's directory.
    files->setSearchPaths(oldPaths);
    files->purgeCachedEntries();
}
