#include "battle/StagePictures.h"

#include <algorithm>

#include "app/Util2.h"
#include "battle/ComboCoinSprite.h"
#include "data/SoldierFile.h"
#include "engine/render/BMFont.h"
#include "engine/render/TextureCache.h"

namespace battle {

namespace {

// Pictures every battle shows whatever its stage, in the order they are first shown: the field and
// its buttons, the inn, the head-up display when the battle starts, the combos in play.
constexpr const char* kField[] = {"cannon_fire-hd.png", "dino_position-hd.png", "dino_1-hd.png",
                                  "startBtn-hd.png",    "game_pauseBtn-hd.png", "coin_img-hd.png"};
constexpr const char* kFieldFonts[] = {"font003.fnt", "ComboFont.fnt"};
constexpr const char* kInn[] = {"inn-hd.png", "face_icon-hd.png", "shop_lockslot-hd.png"};
constexpr const char* kInnFonts[] = {"font4.fnt", "font1.fnt"};
constexpr const char* kHud[] = {
    "game_powerGauge_bg-hd.png", "game_powerGauge_mask-hd.png", "game_life-hd.png",
    "getCoinImg-hd.png",         "upgradeItem-hd.png",          "game_wave-hd.png",
    "game_magic_1-hd.png",       "game_magic_1_off-hd.png",     "game_magic_2-hd.png",
    "game_magic_2_off-hd.png",   "game_magic_3-hd.png",         "game_magic_3_off-hd.png",
};
constexpr const char* kHudFonts[] = {"font002.fnt"};
constexpr const char* kCombos[] = {
    "combo_bg-hd_7.png",   "combo_bg-hd_7_1.png", "combo_bg-hd_7_2.png",
    "combo_bg-hd_7_3.png", "combo_bg-hd_7_4.png", "combo_bg-hd_7_5.png",
    "combo_bg-hd_7_6.png", "combo_bg-hd_7_7.png", "combo_bg-hd_7_8.png",
};

template <size_t N>
void addAll(std::vector<std::string>& out, const char* const (&names)[N]) {
    out.insert(out.end(), std::begin(names), std::end(names));
}

// The pictures of bitmap fonts' pages, by the full paths their labels load them by.
template <size_t N>
void addFontPages(std::vector<std::string>& out, const char* const (&fonts)[N]) {
    for (const char* font : fonts)
        if (const auto bm = engine::BMFont::load(font))
            for (size_t page = 0; page < bm->data().pages.size(); ++page)
                out.push_back(bm->pagePath(int(page)));
}

// The sheet of an enemy type "A_B", named as the enemy names it: a large boss (property 11
// and up) shows the sheet of its property less ten.
std::string enemySheet(const std::string& type) {
    const std::vector<std::string> ab = Util2::split(type, "_", true);
    const int kind = ab.size() > 0 ? str2int(ab[0]) : 0;
    int property = ab.size() > 1 ? str2int(ab[1]) : 0;
    if (kind < 1 || kind > 4)
        return {};
    if ((kind == 2 || kind == 4) && property >= 11)
        property -= 10;
    else
        return "enemy_" + type + "-hd.png";
    return format_string("enemy_%d_%d-hd.png", kind, property);
}

}  // namespace

std::vector<std::string> stagePictures(const PArray& stageRecord, int cannonType) {
    std::vector<std::string> out;
    out.push_back(format_string("cannon_%d-hd.png", cannonType));
    out.push_back(format_string("cannon_ani_%d-hd.png", cannonType));
    addAll(out, kField);
    addFontPages(out, kFieldFonts);

    // Enemies: the preview's types first, then every wave's groups "type,copies,speed,hp".
    std::vector<std::string> waves;
    if (stageRecord.size() > 3) {
        for (const PValue& type : stageRecord[2].items())
            out.push_back(enemySheet(type.asString()));
        for (const PValue& wave : stageRecord[3].items()) {
            const auto& fields = wave.items();
            if (fields.size() < 2)
                continue;
            for (const std::string& group : Util2::split(fields[1].asString(), "/")) {
                const std::vector<std::string> f = Util2::split(group, ",");
                if (!f.empty())
                    waves.push_back(enemySheet(f.front()));
            }
        }
    }

    // The inn and its soldiers: face, picture and flight sheet.
    addAll(out, kInn);
    addFontPages(out, kInnFonts);
    const SoldierFile soldiers = SoldierFile::load();
    for (int i = 0; i < SoldierFile::kSlots; ++i) {
        const SoldierRecord record = soldiers.slot(i);
        if (record.isEmpty())
            continue;
        out.push_back("face_" + record.heroId + "-hd.png");
        out.push_back("man_" + record.heroId + "-hd.png");
        out.push_back(
            format_string("man_%d_%d_texture-hd.png", record.heroType(), record.heroGrade()));
    }

    addAll(out, kHud);
    addFontPages(out, kHudFonts);
    out.insert(out.end(), waves.begin(), waves.end());
    addAll(out, kCombos);
    for (int item = 0; item < 5; ++item)
        out.emplace_back(ComboCoinSprite::sheetOf(item));

    // Each name once, where it is first needed.
    std::vector<std::string> unique;
    for (std::string& name : out)
        if (!name.empty() && std::find(unique.begin(), unique.end(), name) == unique.end())
            unique.push_back(std::move(name));
    return unique;
}

void prefetchStagePictures(const PArray& stageFile, size_t record, int cannonType) {
    if (record < stageFile.size())
        engine::TextureCache::getInstance()->prefetch(
            stagePictures(stageFile[record].items(), cannonType));
}

}  // namespace battle
