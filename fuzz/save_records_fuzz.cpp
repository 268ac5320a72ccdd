// Puts arbitrary bytes in the place of one save file (the other files hold a new player's, or
// are missing) and runs every reader of the player's files over the folder, the way the game
// does at start, in the menu, the shops and after a battle: the start-up repair and the save
// group recovery, the typed views of USER, SOLDIER, ITEM, OPTION, COMPLETE and BOSS, the
// quest files and the soldier shop's stock lists.
//
// Besides not crashing: a file that does not parse is kept byte for byte as NAME.corrupt; a
// view that changes some fields and saves keeps every other field as it was read; nothing
// outside the save folder is touched.
//
// Input: byte 0 picks the damaged file, byte 1 holds flags (bit 0: the other files are a new
// player's; bit 1: the bytes are a save group intent to seal), the rest is the file.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/BossFile.h"
#include "data/CompleteFile.h"
#include "data/FileOps.h"
#include "data/ItemFile.h"
#include "data/OptionFile.h"
#include "data/PListCodec.h"
#include "data/SaveFiles.h"
#include "data/SaveGroup.h"
#include "data/SoldierFile.h"
#include "data/UserCheck.h"
#include "data/UserFile.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "quest/QuestFiles.h"
#include "shop/ShopRules.h"
#include "support/FuzzSupport.h"

namespace {

// The folder's files stand on a scratch disk: flushing them buys nothing here.
class UnflushedOps : public FileOps {
public:
    int fsync(int) override { return 0; }
    int fsyncDir(const std::string&) override { return 0; }
};

const char* const kFiles[] = {
    kUserFile,         kSoldierFile,      kItemFile,           kOptionFile,       kCompleteFile,
    kBossFile,         kDailyFile,        kOnceFile,           kTutorialFile,     kAdsFile,
    "general_1.plist", "general_2.plist", "general_3.plist",   "general_4.plist", "general_5.plist",
    "general_6.plist", "hero.plist",      ".savegroup-intent",
};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];
constexpr size_t kIntentIndex = kFileCount - 1;

std::string saveFolder;
std::string sentinelPath;
const std::string kSentinel = "not a save file; nothing may touch it\n";

void writeNewPlayer() {
    SavePList(kUserFile, newplayer::user("Kim", "1_2_3_4"));
    SavePList(kSoldierFile, newplayer::soldiers());
    SavePList(kItemFile, newplayer::items());
    SavePList(kOptionFile, newplayer::options());
    SavePList(kCompleteFile, newplayer::complete());
    SavePList(kBossFile, newplayer::boss());
    SavePList(kTutorialFile, {"1"});
}

// An intent whose fingerprints the fuzzer could never guess: every line naming a temporary
// gets one (holding a small save), with its true size and fingerprint, and the whole is
// sealed, so that the recovery's reading of the lines is what gets explored.
std::string sealIntent(std::string_view text) {
    const std::string temp = writePListBytes({"Kim", "70"});
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        if (line.rfind("end\t", 0) == 0)
            continue;
        std::vector<std::string> fields;
        for (size_t b = 0;;) {
            const size_t tab = line.find('\t', b);
            fields.push_back(line.substr(b, tab == std::string::npos ? tab : tab - b));
            if (tab == std::string::npos)
                break;
            b = tab + 1;
        }
        if (fields.size() == 6 && !fields[0].empty() && fields[0][0] == '.' &&
            fields[0].find('/') == std::string::npos && fields[0].size() < 200) {
            fuzz::writeBytes(saveFolder + fields[0], temp);
            fields[4] = std::to_string(temp.size());
            fields[5] = saveFingerprint(temp);
            line = fields[0];
            for (size_t i = 1; i < fields.size(); ++i)
                line += "\t" + fields[i];
        }
        out += line + "\n";
    }
    return out + "end\t" + saveFingerprint(out) + "\n";
}

// Every field of `before` that the writer did not set is still there after the save.
void checkKept(const char* file, const PArray& before, const PArray& after,
               const std::vector<size_t>& written) {
    for (size_t i = 0; i < before.size(); ++i) {
        bool wasWritten = false;
        for (size_t w : written)
            wasWritten = wasWritten || w == i;
        if (wasWritten)
            continue;
        // Compared as written: text XML cannot carry is saved as U+FFFD.
        if (i >= after.size() || writePListBytes({after[i]}) != writePListBytes({before[i]}))
            fuzz::fail("a field that was not changed was lost",
                       std::string(file) + " field " + std::to_string(i));
    }
}

void exerciseUser() {
    UserFile user = UserFile::load();
    const PArray before = user.values();
    (void)user.playerName().size();
    (void)user.userId().size();
    (void)user.isRated();
    (void)user.isEmpty();
    const StageKey top = user.topStage();
    (void)top.toString();
    user.setCoins(shop::addCoins(user.coins(), 75));
    user.setGems(shop::addCoins(user.gems(), 1));
    const bool raised = user.raiseTopStage({3, 4});
    if (user.save()) {
        const UserFile again = UserFile::load();
        std::vector<size_t> written = {UserFile::kCoins, UserFile::kGems};
        if (raised)
            written.push_back(UserFile::kTopStage);
        checkKept(kUserFile, before, again.values(), written);
        // (A stage text that is no UTF-8 is saved with U+FFFD in it, and reads otherwise.)
        const StageKey now = again.topStage();
        const bool text = before.size() <= UserFile::kTopStage ||
                          fuzz::isUtf8(before[UserFile::kTopStage].asString());
        if (text && (now.map < top.map || (now.map == top.map && now.level < top.level)))
            fuzz::fail("the furthest stage went back");
    }
}

void exerciseSoldiers() {
    SoldierFile soldiers = SoldierFile::load();
    const PArray before = soldiers.values();
    std::vector<SoldierRecord> slots;
    for (int i = -1; i <= SoldierFile::kSlots; ++i) {
        const SoldierRecord r = soldiers.slot(i);
        (void)r.heroType();
        (void)r.heroGrade();
        (void)r.isUnlocked();
        const std::string text = r.toSoldierString();
        bool slashFree = true;
        for (const std::string* f :
             {&r.heroId, &r.statA, &r.power, &r.statB, &r.price, &r.level, &r.extra, &r.unlocked})
            slashFree = slashFree && f->find('/') == std::string::npos;
        if (slashFree && !(SoldierRecord::fromSoldierString(text) == r))
            fuzz::fail("a soldier record does not survive its own text", text);
        (void)shop::upgradeOffer(r.heroId, str2int(r.level));
        (void)shop::upgradedRecord(text);
        (void)shop::salePrice(str2int(r.price));
        slots.push_back(r);
    }
    soldiers.setSlot(4, soldiers.slot(0));
    if (soldiers.save())
        checkKept(kSoldierFile, before, SoldierFile::load().values(), {4});
}

void exerciseItemsAndOptions() {
    ItemFile items = ItemFile::load();
    const PArray before = items.values();
    (void)items.lightCount();
    (void)items.iceCount();
    (void)items.cannonType();
    (void)shop::canBuyItem(items.shoeCount(), 1000, shop::kShoePrice);
    (void)shop::canBuyCannon(items.cannonOwned(), 1000000);
    items.setShoeCount(items.shoeCount() == shop::kItemMax ? 0 : items.shoeCount() + 1);
    if (items.save())
        checkKept(kItemFile, before, ItemFile::load().values(), {ItemFile::kShoeCount});

    OptionFile options = OptionFile::load();
    const PArray optionsBefore = options.values();
    (void)options.sound();
    (void)options.vibration();
    (void)options.control().size();
    options.setMusic(!options.music());
    if (options.save())
        checkKept(kOptionFile, optionsBefore, OptionFile::load().values(), {OptionFile::kMusic});
}

void exerciseCampaign() {
    CompleteFile complete = CompleteFile::load();
    const PArray before = complete.values();
    for (int map = 0; map <= CompleteFile::kMaps + 1; ++map) {
        (void)complete.clearedLevels(map);
        for (int level = 0; level <= CompleteFile::kLevels + 1; ++level)
            (void)complete.stars(map, level);
    }
    const int map = complete.mapCount() < 1 ? 1 : std::min(complete.mapCount(), 15);
    const int level = std::min(complete.clearedLevels(map) + 1, CompleteFile::kLevels);
    const int old = complete.stars(map, level);
    complete.recordWin(map, level, 2);
    if (complete.stars(map, level) < std::max(old, 2) && complete.clearedLevels(map) >= level)
        fuzz::fail("a win lowered the stars of its level");
    if (complete.save()) {
        const CompleteFile again = CompleteFile::load();
        // Every other map keeps its array.
        for (size_t i = 0; i < before.size(); ++i)
            if (int(i) != map - 1 &&
                writePListBytes({again.values()[i]}) != writePListBytes({before[i]}))
                fuzz::fail("a win changed another map's progress");
    }

    BossFile boss = BossFile::load();
    const PArray bossBefore = boss.values();
    for (int m = -1; m <= BossFile::kMaps + 1; ++m)
        (void)boss.reward(m);
    boss.takeReward(map);
    if (boss.reward(map) != 0)
        fuzz::fail("a paid boss reward can be paid again");
    if (boss.save())
        checkKept(kBossFile, bossBefore, BossFile::load().values(), {size_t(map - 1)});
}

void exerciseQuests() {
    (void)quest::checkQuestFiles();
    (void)quest::countSoldiers();
    (void)quest::campaignStarTotal();
    quest::addBattleToDailyQuests(7, 3, 40);
    (void)quest::checkQuestFiles();
}

void exerciseStock() {
    for (int page = 1; page <= shop::kGeneralPages; ++page) {
        const PArray list = LoadPList("general_" + std::to_string(page) + ".plist");
        for (const PValue& v : list)
            for (int p = 0; p <= shop::kGeneralPages + 1; ++p)
                if (shop::isGeneralStockRecord(p, v.asString()) &&
                    SoldierRecord::fromSoldierString(v.asString()).heroType() <= 0)
                    fuzz::fail("a stock record without a soldier was taken", v.asString());
    }
    for (const PValue& v : LoadPList("hero.plist"))
        if (shop::isHeroStockRecord(v.asString()))
            (void)shop::upgradeOffer(SoldierRecord::fromSoldierString(v.asString()).heroId, 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static UnflushedOps ops;
    setFileOps(&ops);
    saveFolder = fuzz::scratchFolder() + "save/";
    sentinelPath = fuzz::scratchFolder() + "USER.plist";
    engine::FileUtils::getInstance()->setWritablePath(saveFolder);
    engine::setFixedDate(engine::LocalDate{2016, 3, 7});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const size_t which = in.byte() % kFileCount;
    const uint8_t flags = in.byte();
    const std::string_view bytes = in.rest();
    engine::setRandomSource(engine::makeSeededRandom(1));

    // A save folder of its own per input: the group recovery runs once per folder.
    fuzz::emptyFolder(fuzz::scratchFolder());
    std::filesystem::create_directory(saveFolder);
    fuzz::writeBytes(sentinelPath, kSentinel);
    if (flags & 1)
        writeNewPlayer();
    const std::string name = kFiles[which];
    const std::string written =
        which == kIntentIndex && (flags & 2) ? sealIntent(bytes) : std::string(bytes);
    fuzz::writeBytes(saveFolder + name, written);

    // The launch: a save group cut short is finished or undone, then the start-up repair.
    CleanStaleSaveFiles();
    bool parsed = false;
    parsePListBytes(written, &parsed);
    (void)checkSaveFiles();

    exerciseUser();
    exerciseSoldiers();
    exerciseItemsAndOptions();
    exerciseCampaign();
    exerciseQuests();
    exerciseStock();

    // Unreadable: set aside whole by the first reader, never overwritten. (Only the
    // existence of TUTORAIL.plist counts, and ADs.plist is never read.)
    const bool read = which != kIntentIndex && name != kTutorialFile && name != kAdsFile;
    if (read && !parsed && fuzz::readBytes(saveFolder + name + ".corrupt") != written)
        fuzz::fail("an unreadable save was not kept aside", name);

    if (fuzz::readBytes(sentinelPath) != kSentinel)
        fuzz::fail("a file outside the save folder was changed");
    return 0;
}
