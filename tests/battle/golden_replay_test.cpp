// Golden replays: whole battles played by a fixed sequence of touches on a fixed seed, their
// state sampled every half second and compared with a recorded run. A change in any rule of
// the battle shows here as the first frame that differs.
//
// After an intended change of behaviour, record the runs again with
//   VARDELUNE_UPDATE_GOLDEN=1 build/dev/tests/test_battle --gtest_filter='GoldenReplay*'
// and review the difference of tests/battle/golden/ before committing it.

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "gamelayer_fixture.h"

namespace {

class GoldenReplay : public BattleTest, public ::testing::WithParamInterface<const char*> {
protected:
    // One line of the record: the frame, the battle's counters and a digest of the whole
    // scene dump (every node's picture, text, place, size, rotation, scale and opacity).
    std::string sample(int frame) {
        std::ostringstream line;
        line << frame << " state=" << P::battleState(b()) << " lives=" << P::lives(b())
             << " left=" << P::remainingEnemies(b()) << " enemies=" << P::enemies(b()).size()
             << " heroes=" << P::heroes(b()).size() << " scene=" << std::hex
             << std::hash<std::string>{}(driver_->dumpJson()) << std::dec << "\n";
        return line.str();
    }

    // Aims, charges and fires whenever a hero sits in the cannon, cycling through a fixed
    // list of finger heights and hold times, until the battle ends or time runs out.
    std::string play(const std::string& stage) {
        open(stage);
        playUntilSeated(3);
        const struct {
            float y;
            int hold;
        } shots[] = {{300, 40}, {420, 25}, {200, 55}, {520, 35}, {360, 70}, {250, 30}};
        std::string record;
        size_t shot = 0;
        int frame = 0;
        const int limit = 60 * 240;
        while (frame < limit && P::battleState(b()) == GameLayer::kPlaying) {
            if (P::heroSeated(b())) {
                const auto& s = shots[shot++ % std::size(shots)];
                driver_->down(600, s.y);
                for (int i = 0; i < s.hold; ++i, ++frame) {
                    driver_->frames(1);
                    if (frame % 30 == 0)
                        record += sample(frame);
                }
                driver_->up(600, s.y);
            }
            driver_->frames(1);
            if (++frame % 30 == 0)
                record += sample(frame);
        }
        record += "end " + sample(frame);
        return record;
    }

    static std::string goldenPath(const std::string& stage) {
        return std::string(VARDELUNE_SOURCE_DIR) + "/tests/battle/golden/battle_" + stage + ".txt";
    }
};

TEST_P(GoldenReplay, BattlePlaysAsRecorded) {
    const std::string stage = GetParam();
    const std::string got = play(stage);
    const std::string path = goldenPath(stage);
    if (const char* update = std::getenv("VARDELUNE_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path) << got;
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no recorded run " << path << " (record it with VARDELUNE_UPDATE_GOLDEN=1)";
    std::stringstream want;
    want << in.rdbuf();
    // Report the first line that differs rather than two long texts.
    std::istringstream a(want.str()), g(got);
    std::string wantLine, gotLine;
    int line = 1;
    while (true) {
        const bool moreWant = bool(std::getline(a, wantLine));
        const bool moreGot = bool(std::getline(g, gotLine));
        if (!moreWant && !moreGot)
            break;
        ASSERT_EQ(moreWant ? wantLine : "<end>", moreGot ? gotLine : "<end>")
            << "first difference on line " << line << " of " << path;
        ++line;
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, GoldenReplay, ::testing::Values("1_1", "1_5", "1_10", "0_1"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '_')
                                     c = 'x';
                             return "stage" + name;
                         });

}  // namespace
