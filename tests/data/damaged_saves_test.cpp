// Damaged saves, as a table, through the real game: a returning player's folder with one file
// damaged (cut short at a byte, a bit flipped, a field removed, a number huge, negative or no
// number, a value of another kind, a record of the wrong shape). For every case the game
// starts from the splash, reaches the main menu (through the name entry when no player can
// be read) and a battle; every field that can still be read is still in its file at the end;
// a file that cannot be read is kept beside the others as NAME.corrupt, byte for byte.
//
// The default run takes a few cases of each kind of damage, spread over each file (about 20 a
// file, one test per file). The whole sweep is the fuzz tier's: every file cut short at every
// byte, a bit flipped at every byte of the files under 1,200 bytes, every field removed,
// every number field given each bad number, each value kind, each wrong shape:
//     VARDELUNE_DAMAGE_SWEEP=all build/dev/tests/test_data
//     --gtest_filter='EveryFile/DamagedSaves.*'
// (scripts/fuzz saves runs the files side by side). Each file's table of cases and outcomes
// goes to build/dev/damaged_saves/FILE.md (or the folder named by VARDELUNE_DAMAGE_REPORT).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "data/PList.h"
#include "data/PListCodec.h"
#include "data/SaveFiles.h"
#include "data/Title_Image.h"
#include "engine/core/Director.h"
#include "engine/driver/Driver.h"
#include "engine/platform/PlatformLog.h"
#include "engine/render/Sprite.h"
#include "menu/SoundManager.h"
#include "support/ScreenCheck.h"

namespace {

struct SaveFile {
    std::string name;
    PArray contents;
    // Indexes (of the file, or "record/field") that hold numbers.
    std::vector<std::pair<int, int>> numbers;  // {index, -1} or {record, field}
};

PValue rec(std::initializer_list<const char*> items) {
    std::vector<PValue> values;
    for (const char* i : items)
        values.emplace_back(i);
    return PValue::array(std::move(values));
}

// A player some way into the game: three maps opened, soldiers hired and upgraded, items
// bought, a boss paid, quests under way today (7 March 2016).
std::vector<SaveFile> playerFiles() {
    PArray soldiers = {rec({"1_1", "45", "12", "48", "500", "3", "0", "1"}),
                       rec({"2_2", "150", "5", "65", "50000", "9", "0", "1"}),
                       rec({"3_1", "22", "10", "64", "500", "1", "0", "1"}),
                       rec({"4_1", "55", "10", "55", "3000", "2", "0", "1"}),
                       rec({"0", "0", "0", "0", "0", "0", "0", "1"})};
    while (soldiers.size() < 9)
        soldiers.push_back(rec({"0", "0", "0", "0", "0", "0", "0", "0"}));
    PArray complete = {PValue::array(std::vector<PValue>(10, PValue("3"))),
                       PValue::array(std::vector<PValue>(10, PValue("2"))), rec({"3", "1", "2"})};
    PArray boss = newplayer::boss();
    boss[0] = boss[1] = PValue("0");  // maps 1 and 2 paid
    return {
        {kUserFile,
         {"Kim", "1200", "3_4", "417_9031_26_5550", "7", "0"},
         {{1, -1}, {2, -1}, {4, -1}, {5, -1}}},
        {kSoldierFile, soldiers, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {3, 0}, {3, 7}}},
        {kItemFile, {"4", "6", "2", "1", "2"}, {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}}},
        {kOptionFile, {"off", "on", "on", "touch"}, {}},
        {kCompleteFile, complete, {{0, 0}, {2, 1}}},
        {kBossFile, boss, {{0, -1}, {2, -1}, {14, -1}}},
        {kDailyFile,
         {"03072016", rec({"1", "0", "1"}), rec({"40", "0", "0"}), rec({"100", "0", "0"}),
          rec({"0", "0", "0"}), rec({"1200", "0", "0"})},
         {{0, -1}, {2, 0}, {3, 2}}},
        {kOnceFile,
         {rec({"1", "0", "1"}), rec({"0", "0", "0"}), rec({"0", "0", "0"}), rec({"0", "0", "0"}),
          rec({"0", "0", "0"})},
         {{0, 0}, {0, 2}}},
        {kTutorialFile, {"1"}, {}},
        {kAdsFile, {"1"}, {}},
        {"general_1.plist",
         {"1_1/40/10/44/500/1/0/0", "2_1/50/5/32/500/1/0/0", "3_1/20/8/60/500/1/0/0",
          "1_1/38/10/41/500/1/0/0", "2_1/47/5/33/500/1/0/0"},
         {}},
        {"hero.plist",
         {"0", "1_2/110/10/110/50000/1/0/0", "2_2/150/5/65/50000/1/0/0", "3_2/65/8/150/50000/1/0/0",
          "6_2/65/8/150/50000/1/0/0"},
         {}},
    };
}

struct Case {
    std::string file;
    std::string kind;
    std::string label;
    std::string bytes;  // the damaged file as it lies on the disk
};

bool sweepAll() {
    const char* v = std::getenv("VARDELUNE_DAMAGE_SWEEP");
    return v && std::string(v) == "all";
}

// Positions 0..size-1, or an even sample of `count` of them with both ends (count 0: all).
std::vector<size_t> positions(size_t size, size_t count) {
    std::vector<size_t> out;
    if (count == 0 || size <= count) {
        for (size_t i = 0; i < size; ++i)
            out.push_back(i);
        return out;
    }
    for (size_t k = 0; k < count; ++k)
        out.push_back(k * (size - 1) / (count - 1));
    return out;
}

// The file written with `value` (raw XML of one element) in place of element `index` (or
// field `field` of record `index`).
std::string withRawElement(const PArray& contents, int index, int field, const std::string& raw) {
    PArray marked = contents;
    const std::string mark = "@@DAMAGE@@";
    if (field < 0)
        marked[size_t(index)] = PValue(mark);
    else
        marked[size_t(index)].items()[size_t(field)] = PValue(mark);
    std::string bytes = writePListBytes(marked);
    const std::string written = "<string>" + mark + "</string>";
    bytes.replace(bytes.find(written), written.size(), raw);
    return bytes;
}

std::string where(int index, int field) {
    return field < 0 ? "field " + std::to_string(index)
                     : "record " + std::to_string(index) + " field " + std::to_string(field);
}

// Every damaged form of `f` (the sweep's), or an even sample of each kind of damage.
std::vector<Case> damagedCases(const SaveFile& f) {
    std::vector<Case> cases;
    const std::string good = writePListBytes(f.contents);
    // Cut short after byte k (k bytes kept).
    for (size_t k : positions(good.size(), 0))
        cases.push_back({f.name, "cut short", "at byte " + std::to_string(k), good.substr(0, k)});
    // One bit flipped at every byte of the small files (bit k mod 8 of byte k, so each bit
    // position is met all over the file).
    if (good.size() < 1200) {
        for (size_t k : positions(good.size(), 0)) {
            const int bit = int(k % 8);
            std::string bytes = good;
            bytes[k] = char(bytes[k] ^ (1 << bit));
            cases.push_back({f.name, "bit flipped",
                             "byte " + std::to_string(k) + " bit " + std::to_string(bit), bytes});
        }
    }
    // Fields removed: each element of the file, and a field of each record.
    for (size_t i = 0; i < f.contents.size(); ++i) {
        PArray fewer = f.contents;
        fewer.erase(fewer.begin() + long(i));
        cases.push_back({f.name, "field removed", where(int(i), -1), writePListBytes(fewer)});
        if (f.contents[i].isArray() && !f.contents[i].items().empty()) {
            for (size_t j = 0; j < f.contents[i].items().size(); ++j) {
                PArray shorter = f.contents;
                auto& items = shorter[i].items();
                items.erase(items.begin() + long(j));
                cases.push_back(
                    {f.name, "field removed", where(int(i), int(j)), writePListBytes(shorter)});
            }
        }
    }
    cases.push_back({f.name, "field removed", "all of them", writePListBytes({})});
    // Numbers out of range, and no numbers.
    const char* const numbers[] = {"99999999999", "2147483648", "-1",  "-2147483648",
                                   "abc",         "",           "1.5", " 12"};
    for (const auto& [index, field] : f.numbers)
        for (const char* value : numbers) {
            PArray changed = f.contents;
            (field < 0 ? changed[size_t(index)] : changed[size_t(index)].items()[size_t(field)]) =
                PValue(value);
            cases.push_back({f.name, "bad number", where(index, field) + " = \"" + value + "\"",
                             writePListBytes(changed)});
        }
    // Other kinds of value in place of the first string (and of a record's first field).
    const char* const kinds[] = {"<integer>-7</integer>",
                                 "<real>1e300</real>",
                                 "<true/>",
                                 "<dict><key>a</key><string>1</string></dict>",
                                 "<data>AAEC</data>",
                                 "<date>2016-03-07T00:00:00Z</date>",
                                 "<array><string>12</string></array>"};
    const int index = 0, field = f.contents[0].isArray() ? 0 : -1;
    for (const char* raw : kinds)
        cases.push_back({f.name, "other kind", where(index, field) + " " + raw,
                         withRawElement(f.contents, index, field, raw)});
    // Records of the wrong shape.
    PArray wrapped;
    for (const PValue& v : f.contents)
        wrapped.push_back(v.isArray() ? PValue(v.items().empty() ? "" : v.items()[0])
                                      : PValue::array({v}));
    cases.push_back(
        {f.name, "wrong shape", "strings and records swapped", writePListBytes(wrapped)});
    cases.push_back({f.name, "wrong shape", "the whole file one record",
                     writePListBytes({PValue::array(f.contents)})});
    PArray doubled = f.contents;
    doubled.insert(doubled.end(), f.contents.begin(), f.contents.end());
    cases.push_back({f.name, "wrong shape", "every field twice", writePListBytes(doubled)});
    cases.push_back({f.name, "wrong shape", "a dictionary at the root",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>coins</key>"
                     "<string>1200</string></dict></plist>"});
    cases.push_back({f.name, "wrong shape", "a string at the root",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>1200</string>"
                     "</plist>"});
    if (sweepAll())
        return cases;
    // The default run: a few of each kind, spread over the file (both ends included).
    const std::map<std::string, size_t> kept = {{"cut short", 5},     {"bit flipped", 5},
                                                {"field removed", 3}, {"bad number", 3},
                                                {"other kind", 2},    {"wrong shape", 3}};
    std::vector<Case> sampled;
    for (const auto& [kind, count] : kept) {
        std::vector<const Case*> of;
        for (const Case& c : cases)
            if (c.kind == kind)
                of.push_back(&c);
        for (size_t k : positions(of.size(), count))
            sampled.push_back(*of[k]);
    }
    return sampled;
}

// What became of one case.
struct Outcome {
    bool menu = false;
    bool battle = false;
    bool askedName = false;
    bool setAside = false;
    bool leftAlone = false;         // unreadable, but read by nothing in this run: still in place
    std::vector<std::string> lost;  // "FILE field": a readable field that is no longer there
};

std::string topOf(const engine::Driver& d) {
    const auto stack = d.stackClasses();
    return stack.empty() ? std::string() : stack.back();
}

// Leaves the splash and the title the way a player does (a name typed when the game asks
// for one; the back key on any other screen in between) until the main menu is on top.
bool reachMenu(engine::Driver& d, bool& askedName) {
    for (int step = 0; step < 400; ++step) {
        const std::string top = topOf(d);
        if (top == "MenuLayer")
            return true;
        if (top == "Title_Image") {
            auto* title = d.find<Title_Image>();
            if (title && title->touchToStart()->isVisible()) {
                d.tap(10, 10);
                d.frames(1);
            } else {
                d.frames(5);
            }
        } else if (top == "UserSelect") {
            askedName = true;
            d.type("Kim");
            d.tap(480, 280);
            d.frames(1);
        } else if (top == "TitleLayer") {
            d.frames(5);
        } else {
            d.back();
            d.frames(20);
        }
    }
    return false;
}

// Every element of `before` that is still to be read is in `after` at its place (compared as
// the writer writes it); `after` may hold more.
void compareKept(const std::string& file, const PArray& before, const PArray& after,
                 std::vector<std::string>& lost) {
    for (size_t i = 0; i < before.size(); ++i) {
        if (i < after.size() && before[i].isArray() && after[i].isArray()) {
            const auto& b = before[i].items();
            const auto& a = after[i].items();
            for (size_t j = 0; j < b.size(); ++j)
                if (j >= a.size() || writePListBytes({a[j]}) != writePListBytes({b[j]}))
                    lost.push_back(file + " " + where(int(i), int(j)));
        } else if (i >= after.size() ||
                   writePListBytes({after[i]}) != writePListBytes({before[i]})) {
            lost.push_back(file + " " + where(int(i), -1));
        }
    }
}

Outcome play(const Case& c, const std::vector<SaveFile>& files) {
    Outcome out;
    engine::DriverOptions options;
    options.seed = 7;
    options.date = engine::LocalDate{2016, 3, 7};
    engine::Driver driver(options);
    GameApplication app(nav::title);
    EXPECT_TRUE(driver.launch(app));
    SoundManager::sharedAudioPlayer()->stopAudio();
    for (const SaveFile& f : files) {
        if (f.name != c.file) {
            EXPECT_TRUE(SavePList(f.name, f.contents)) << f.name;
        }
    }
    std::ofstream(driver.dataDir() + c.file, std::ios::binary) << c.bytes;

    out.menu = reachMenu(driver, out.askedName);
    if (out.menu) {
        engine::Director::getInstance()->pushScene(nav::battle(1, 1));
        driver.frames(400);
        out.battle = topOf(driver) == "GameLayer";
    }

    bool parsed = false;
    const PArray damaged = parsePListBytes(c.bytes, &parsed);
    for (const SaveFile& f : files) {
        bool ok = false;
        const PArray now = parsePListBytes(driver.readFile(f.name), &ok);
        if (f.name != c.file) {
            compareKept(f.name, f.contents, now, out.lost);
        } else if (parsed) {
            // Only the existence of TUTORAIL.plist counts; what it holds is never read. A
            // daily list of another day (its date damaged) is today's list made afresh.
            const bool today = !damaged.empty() && damaged[0] == PValue("03072016");
            if (c.file != kTutorialFile && c.file != kAdsFile && (c.file != kDailyFile || today))
                compareKept(f.name, damaged, now, out.lost);
        } else {
            // Set aside by the first reader, or never read in this run and still in place.
            out.setAside = driver.hasFile(f.name + ".corrupt") &&
                           driver.readFile(f.name + ".corrupt") == c.bytes;
            out.leftAlone =
                !out.setAside && driver.hasFile(f.name) && driver.readFile(f.name) == c.bytes;
            if (!out.setAside && !out.leftAlone)
                out.lost.push_back(f.name + " (neither kept aside nor left as it was)");
        }
    }
    return out;
}

struct Tally {
    int cases = 0, menu = 0, battle = 0, askedName = 0, setAside = 0, leftAlone = 0, lostFields = 0;
};

// The table of one file's cases: build/dev/damaged_saves/FILE.md (or under the folder named
// by VARDELUNE_DAMAGE_REPORT).
void writeReport(const std::string& file, const std::map<std::string, Tally>& table,
                 const std::vector<std::string>& failures) {
    const char* env = std::getenv("VARDELUNE_DAMAGE_REPORT");
    const std::string dir =
        env && *env ? env : std::string(VARDELUNE_BINARY_DIR) + "/damaged_saves";
    std::filesystem::create_directories(dir);
    std::ofstream out(dir + "/" + file + ".md");
    out << "| File | Damage | Cases | Menu | Battle | Name asked | Kept aside | Unread, in place "
           "| Fields lost |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& [kind, t] : table)
        out << "| " << file << " | " << kind << " | " << t.cases << " | " << t.menu << " | "
            << t.battle << " | " << t.askedName << " | " << t.setAside << " | " << t.leftAlone
            << " | " << t.lostFields << " |\n";
    for (const std::string& f : failures)
        out << "\n- " << f;
}

class DamagedSaves : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedSaves, EveryCaseReachesTheMenuAndABattleAndKeepsWhatCanBeRead) {
    const std::vector<SaveFile> files = playerFiles();
    const SaveFile* file = nullptr;
    for (const SaveFile& f : files)
        if (f.name == GetParam())
            file = &f;
    ASSERT_NE(file, nullptr);
    std::map<std::string, Tally> table;
    std::vector<std::string> failures;
    for (const Case& c : damagedCases(*file)) {
        SCOPED_TRACE(c.file + ", " + c.kind + ", " + c.label);
        Tally& t = table[c.kind];
        // The screens of each kind of damage are held to the screen check once; drawing and
        // reading every screen of every case would take most of the run.
        std::optional<screencheck::Pause> unchecked;
        if (t.cases > 0)
            unchecked.emplace();
        testing::internal::CaptureStderr();
        const Outcome o = play(c, files);
        testing::internal::GetCapturedStderr();
        ++t.cases;
        t.menu += o.menu;
        t.battle += o.battle;
        t.askedName += o.askedName;
        t.setAside += o.setAside;
        t.leftAlone += o.leftAlone;
        t.lostFields += int(o.lost.size());
        EXPECT_TRUE(o.menu);
        EXPECT_TRUE(o.battle);
        for (const std::string& l : o.lost)
            ADD_FAILURE() << "lost: " << l;
        if (!o.menu || !o.battle || !o.lost.empty())
            failures.push_back(c.kind + ", " + c.label +
                               (o.lost.empty() ? "" : ": lost " + o.lost.front()));
    }
    writeReport(file->name, table, failures);
}

std::vector<std::string> fileNames() {
    std::vector<std::string> names;
    for (const SaveFile& f : playerFiles())
        names.push_back(f.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedSaves, ::testing::ValuesIn(fileNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

}  // namespace
