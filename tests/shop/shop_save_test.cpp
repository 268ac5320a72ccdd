// Money that never vanishes: a hire, a sale, an unlock and a refresh each save their files as
// one group. Killed at any step of the group, the next start shows all of the action or none
// of it; a call of the disk that fails leaves every file and the whole screen as they were and
// tells the player.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "data/SaveGroup.h"
#include "data/fault_ops.h"
#include "shop_fixture.h"

namespace {

const std::vector<std::string> kPage1 = {
    "1_1/40/10/44/500/1/0/0", "2_1/50/5/32/500/1/0/0", "1_1/36/10/40/500/1/0/0",
    "3_1/20/8/60/500/1/0/0",  "2_1/45/5/30/500/1/0/0",
};

// One kind of purchase: what leads up to it without saving anything, the touch that saves, and
// the files it changes.
struct Purchase {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> commit;
    std::vector<std::string> files;
};

class ShopSaveTest : public ShopTest {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vd_shop_save_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        restart(dir_);
    }
    void TearDown() override {
        setFileOps(nullptr);
        ShopTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A player with 5000 coins, a 1500-coin soldier in slot 5, page 1 stocked; the shop open
    // and the purchase led up to its last touch.
    void begin(const Purchase& p) {
        restart(dir_);
        for (const std::string& name : driver_->files())
            std::filesystem::remove(dir_ + name);
        writePlayer(5000);
        setInnRecord(5, "12_1/60/5/34/1500/3/0/1");
        writeList(ShopLayer::generalListName(1), kPage1);
        ASSERT_NE(openShop(), nullptr);
        p.prepare();
    }

    // What the player sees of the shop.
    std::vector<std::string> screen() {
        ShopLayer* s = shop();
        std::vector<std::string> out;
        if (!s)
            return {"no shop"};
        out.push_back("coins " + textOf(s->coinCounter()->getLabel()));
        for (int i = 1; i <= 9; ++i) {
            FaceSprite* f = s->innFace(i);
            out.push_back(format_string("inn %d %s %s %s %d", i, f->isIN() ? "in" : "out",
                                        f->returnData().c_str(), pictureOf(f->getPicture()).c_str(),
                                        f->getPicture() ? f->getPicture()->getOpacity() : -1));
        }
        for (int k = 1; k <= 5; ++k) {
            FaceSprite_Shop* icon = s->stockFace(k);
            out.push_back(
                icon ? format_string("stock %d %s %s %d", k, icon->isVisible() ? "shown" : "hidden",
                                     icon->returnData().c_str(), icon->getFace()->getOpacity())
                     : "stock none");
        }
        out.push_back("unlock " + pictureOf(s->getUnlockButton()) +
                      (s->getUnlockButton()->isVisible() ? " shown" : " hidden"));
        out.push_back(std::string("refresh ") +
                      (s->getRefreshButton()->isVisible() ? "shown" : "hidden"));
        out.push_back(std::string("box ") + (s->isBoxShown() ? "shown" : "hidden"));
        out.push_back(std::string("drag ") + (s->getDragSprite() ? "yes" : "no"));
        return out;
    }

    std::vector<Purchase> purchases() {
        return {
            {"hire",
             [this] { drag(inside(shop()->stockFace(2)), inside(shop()->innFace(4)), false); },
             [this] {
                 const engine::Vec2 p = inside(shop()->innFace(4));
                 driver_->up(p.x, p.y);
                 driver_->frames(1);
             },
             {kUserFile, kSoldierFile, "general_1.plist"}},
            {"sale",
             [this] { sellDrag(5); },
             [this] { tapNode(shop()->getOkButton()); },
             {kSoldierFile, kUserFile}},
            {"unlock",
             [] {},
             [this] { tapNode(shop()->getUnlockButton()); },
             {kSoldierFile, kUserFile}},
            {"refresh",
             [] {},
             [this] { tapNode(shop()->getRefreshButton()); },
             {"general_1.plist", kUserFile}},
        };
    }

    std::string dir_;
};

TEST_F(ShopSaveTest, EachPurchaseKilledAtAnyStepOfItsSaveIsThereWholeOrNotAtAllAtTheNextStart) {
    for (const Purchase& p : purchases()) {
        SCOPED_TRACE(p.name);
        begin(p);
        const auto before = snapshot();
        // The steps of the save and the files after it, from a child that is not killed.
        const std::string stepsFile = dir_ + "../" + std::string(p.name) + ".steps";
        ASSERT_TRUE(killedInChild(
            [&] {
                SteppedOps tracer;
                setFileOps(&tracer);
                p.commit();
                setFileOps(nullptr);
                std::ofstream(stepsFile) << tracer.steps.size();
            },
            true));
        const auto after = snapshot();
        size_t steps = 0;
        std::ifstream(stepsFile) >> steps;
        std::filesystem::remove(stepsFile);
        ASSERT_GE(steps, 10u);
        for (const std::string& file : p.files)
            EXPECT_NE(after.at(file), before.at(file)) << file;
        EXPECT_EQ(after.size(), before.size());
        restore(before);

        int old = 0, made = 0;
        for (size_t k = 1; k <= steps; ++k)
            for (const bool late : {false, true}) {
                const std::string label =
                    std::string(late ? "after" : "before") + " step " + std::to_string(k);
                ASSERT_TRUE(killedInChild([&] {
                    SteppedOps ops;
                    (late ? ops.killAfter : ops.killBefore) = k;
                    setFileOps(&ops);
                    p.commit();
                })) << label;
                testing::internal::CaptureStderr();
                CleanStaleSaveFiles();
                testing::internal::GetCapturedStderr();
                const auto now = snapshot();
                EXPECT_TRUE(now == before || now == after) << label;
                old += now == before;
                made += now == after;
                restore(before);
            }
        // Kills early in the group undo it; kills after its intent is in place finish it.
        EXPECT_GT(old, 0);
        EXPECT_GT(made, 0);
        std::printf("%s: %zu steps, %d kills left the old files, %d the new ones\n", p.name, steps,
                    old, made);
    }
}

TEST_F(ShopSaveTest, AKillBetweenTheFilesShowsAWholePurchaseInTheNextRunsShop) {
    for (const Purchase& p : purchases()) {
        SCOPED_TRACE(p.name);
        begin(p);
        // Killed just after the first target was renamed into place: the intent stands, the
        // next start completes the group.
        ASSERT_TRUE(killedInChild([&] {
            SteppedOps ops;
            ops.killWhen = [](const SteppedOps::Step& s) {
                static int renames = 0;
                return s.call == Call::Rename &&
                       s.what.find(kSaveGroupIntent) == std::string::npos && ++renames == 2;
            };
            setFileOps(&ops);
            p.commit();
        }));
        EXPECT_TRUE(driver_->hasFile(kSaveGroupIntent));
        restart(dir_);  // the title screen finishes the group before anything is read
        EXPECT_FALSE(driver_->hasFile(kSaveGroupIntent));
        ASSERT_NE(openShop(), nullptr);
        const int c = coins();
        EXPECT_EQ(shop()->coinCounter()->getCoin(), c);
        if (std::string(p.name) == "hire") {
            EXPECT_EQ(c, 4500);
            EXPECT_EQ(innRecord(4), "2_1/50/5/32/500/1/0/1");
            EXPECT_NE(list("general_1.plist")[1], kPage1[1]);
        } else if (std::string(p.name) == "sale") {
            EXPECT_EQ(c, 5375);
            EXPECT_EQ(innRecord(5), "0/0/0/0/0/0/0/1");
        } else if (std::string(p.name) == "unlock") {
            EXPECT_EQ(c, 3000);  // four slots were locked: 2000
            EXPECT_EQ(innRecord(6), "0/0/0/0/0/0/0/1");
            EXPECT_EQ(shop()->getLockedSlots(), 3);
        } else {
            EXPECT_EQ(c, 4995);
            EXPECT_NE(list("general_1.plist"), kPage1);
        }
    }
}

TEST_F(ShopSaveTest, AFailedWriteChangesNoFileAndNothingOnScreenAndTellsThePlayer) {
    const struct {
        const char* what;
        std::function<std::unique_ptr<FileOps>()> make;
    } faults[] = {
        {"the disk fills at the second file",
         [] {
             auto ops = std::make_unique<FaultyOps>();
             ops->failing = Call::Write;
             ops->nth = 2;
             ops->error = ENOSPC;
             return ops;
         }},
        {"a flush fails",
         [] {
             auto ops = std::make_unique<FaultyOps>();
             ops->failing = Call::Fsync;
             ops->nth = 1;
             ops->error = EIO;
             return ops;
         }},
        {"a rename fails between the files",
         [] {
             auto ops = std::make_unique<FaultyOps>();
             ops->failing = Call::Rename;
             ops->nth = 3;
             ops->error = EIO;
             return ops;
         }},
        {"the folder is read-only", [] { return std::make_unique<ReadOnlyOps>(); }},
    };
    for (const Purchase& p : purchases())
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(p.name) + ", " + f.what);
            begin(p);
            const auto files = snapshot();
            // The screen as it was before the purchase was led up to.
            restart(dir_);
            ASSERT_NE(openShop(), nullptr);
            const std::vector<std::string> seen = screen();
            p.prepare();
            engine::PlatformLog::clear();

            std::unique_ptr<FileOps> ops = f.make();
            setFileOps(ops.get());
            testing::internal::CaptureStderr();
            p.commit();
            testing::internal::GetCapturedStderr();
            setFileOps(nullptr);

            EXPECT_EQ(snapshot(), files);
            EXPECT_EQ(screen(), seen);
            const auto boxes = engine::PlatformLog::find("messageBox");
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].name, kShopNotSaved);
            EXPECT_EQ(effects("coinSound"), 0u);
            EXPECT_EQ(count("bridge", "sendFlurryEvent"), 0u);
            // The disk back, the same purchase goes through.
            p.prepare();
            p.commit();
            EXPECT_NE(snapshot(), files);
            EXPECT_EQ(engine::PlatformLog::find("messageBox").size(), 1u);
        }
}

}  // namespace
