// Pictures of both shops for a person to look at: each shop is opened over a prepared player
// and a headless script of tests/shop/scripts walks it, taking its screenshots into
// screens/ of the build folder, beside the pictures of the other screens.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "data/SoldierFile.h"
#include "engine/driver/Script.h"
#include "shop_screen_fixture.h"
#include "support/ScreenCheck.h"

namespace {

namespace fs = std::filesystem;

class ShopScreenshots : public ShopScreenTest {
protected:
    // Runs the script in the screenshot folder, so that its bare file names land there. Every
    // screen it shows is held to the screen check, except the screenshots named in `uncheck`.
    void runScript(const std::string& name, const std::set<std::string>& uncheck = {}) {
        std::ifstream in(std::string(VARDELUNE_SOURCE_DIR) + "/tests/shop/scripts/" + name);
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = engine::parseScript(text.str());
        ASSERT_TRUE(std::holds_alternative<std::vector<engine::ScriptCommand>>(parsed)) << name;
        const auto& commands = std::get<std::vector<engine::ScriptCommand>>(parsed);
        const fs::path folder = fs::path(VARDELUNE_BINARY_DIR) / "screens";
        fs::create_directories(folder);
        const fs::path before = fs::current_path();
        fs::current_path(folder);
        for (const engine::ScriptCommand& c : commands) {
            std::optional<screencheck::Pause> unchecked;
            if (c.verb == "screenshot" && uncheck.count(c.text))
                unchecked.emplace();
            auto result = engine::runScript(*driver_, {c});
            EXPECT_TRUE(std::holds_alternative<std::monostate>(result)) << name << ":" << c.line;
        }
        fs::current_path(before);
        // Every screenshot the script names was written.
        for (const auto& c : commands) {
            if (c.verb == "screenshot") {
                EXPECT_TRUE(fs::is_regular_file(folder / c.text)) << c.text;
            }
        }
    }
};

TEST_F(ShopScreenshots, TheUpgradeShopFromItsScript) {
    save(kUserFile, user(0, 10));
    PArray soldiers = newplayer::soldiers();
    const char* records[] = {"1_1/40/12/45/500/1/0/1", "7_1/70/10/70/7000/8/0/1",
                             "17_1/92/10/91/10000/9/0/1", "1_2/110/10/110/50000/1/0/1"};
    for (size_t i = 0; i < std::size(records); ++i)
        soldiers[i] = SoldierRecord::fromSoldierString(records[i]).toPValue();
    save(kSoldierFile, soldiers);
    open(nav::upgradeShop);
    engine::setRandomSource(engine::makeScriptedRandom({0, 50}));
    // The outcome stands over the inn for two seconds, covering some faces' stats on purpose.
    runScript("upgrade_shop.txt", {"upgrade_success.png", "upgrade_failed.png"});
    EXPECT_EQ(topClass(), classOf(nav::shopHub));
}

TEST_F(ShopScreenshots, TheItemShopFromItsScript) {
    save(kUserFile, user(40000, 0));
    PArray items = newplayer::items();
    items[2] = PValue("98");
    save(kItemFile, items);
    open(nav::itemShop);
    runScript("item_shop.txt");
    EXPECT_EQ(topClass(), classOf(nav::shopHub));
}

}  // namespace
