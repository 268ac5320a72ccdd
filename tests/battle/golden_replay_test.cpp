// Golden replays: whole battles played by a recorded headless script on a fixed seed, their
// state sampled at the recorded frames and compared with the recorded run. A change in any rule
// of the battle shows here as the first frame that differs. Every folder of tests/battle/golden/
// is one run (see tests/support/GoldenRun.h); each reruns by hand with the desktop program.
//
// At the first difference the test writes that frame's scene dump beside the expected samples
// (frame-N.got.json) and a script that stops there with a dump (frame-N.rerun.txt), and prints
// the commands. After an intended change of behaviour, record the samples again with
//   VARDELUNE_UPDATE_GOLDEN=1 build/dev/tests/test_battle --gtest_filter='Recorded/GoldenReplay*'
// and review the difference of tests/battle/golden/ before committing it.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "app/CommandLine.h"
#include "engine/driver/Script.h"
#include "gamelayer_fixture.h"
#include "support/GoldenRun.h"

namespace {

namespace fs = std::filesystem;

// The recorded samples: "<frame> state=... scene=<digest>", the last one "end <frame> ...".
struct Expected {
    std::map<int, std::string> atFrame;
    std::string end;
};

Expected readExpected(const std::string& text) {
    Expected e;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("end ", 0) == 0)
            e.end = line;
        else if (!line.empty())
            e.atFrame[std::stoi(line)] = line;
    }
    return e;
}

class GoldenReplay : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override {
        driver_.reset();
        engine::PlatformLog::clear();
    }

    // Launches the game as `vardelune --headless <args.txt>` does and opens its stage.
    void launch(const CommandLine& cl) {
        engine::DriverOptions options;
        options.seed = cl.seed;
        driver_ = std::make_unique<engine::Driver>(options);
        ASSERT_TRUE(driver_->launch(app_));
        engine::Scene* scene = nav::battle(cl.stageMap, cl.stageLevel);
        engine::Director::getInstance()->pushScene(scene);
        battle_ = dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer"));
        ASSERT_NE(battle_, nullptr);
    }

    std::string sample(const std::string& prefix) {
        GameLayer& g = *battle_;
        std::ostringstream line;
        line << prefix << frame_ << " state=" << P::battleState(g) << " lives=" << P::lives(g)
             << " left=" << P::remainingEnemies(g) << " enemies=" << P::enemies(g).size()
             << " heroes=" << P::heroes(g).size()
             << " scene=" << golden::hex(golden::fnv1a64(driver_->dumpJson()));
        return line.str();
    }

    // Compares the sample of this moment with the recorded one; at the first difference it
    // leaves this frame's dump and a script that stops here beside the expected samples.
    void check(const std::string& want, const std::string& got) {
        if (want == got || failed_)
            return;
        failed_ = true;
        const fs::path dir = golden::root() / GetParam();
        const std::string stem = "frame-" + std::to_string(frame_);
        const fs::path dump = dir / (stem + ".got.json");
        const fs::path rerun = dir / (stem + ".rerun.txt");
        std::ofstream(dump) << driver_->dumpJson();
        std::ofstream(rerun) << played_
                             << (pending_ ? "frames " + std::to_string(pending_) + "\n" : "")
                             << "dump " << (dir / (stem + ".rerun.json")).string() << "\n";
        std::string command = golden::rerunCommand(GetParam());
        ADD_FAILURE() << "first difference at frame " << frame_ << " of " << GetParam()
                      << "\n  want: " << want << "\n  got:  " << got
                      << "\n  this frame's scene: " << dump.string()
                      << "\n  the whole run:      " << command << "\n  up to this frame:   "
                      << command.replace(command.rfind(" --script ") + 10, std::string::npos,
                                         rerun.string());
    }

    // One frame, and its sample when one was recorded for it. Re-recording keeps the recorded
    // frames, or samples every half second when there are none.
    void step(const Expected& want, std::string& record) {
        driver_->frames(1);
        ++frame_;
        ++pending_;
        const auto it = want.atFrame.find(frame_);
        if (update_) {
            if (want.atFrame.empty() ? frame_ % 30 == 0 : it != want.atFrame.end())
                record += sample("") + "\n";
        } else if (it != want.atFrame.end()) {
            check(it->second, sample(""));
        }
    }

    // Runs the script one frame at a time, sampling wherever a sample was recorded.
    std::string play(const std::vector<engine::ScriptCommand>& commands, const Expected& want) {
        std::string record;
        for (const engine::ScriptCommand& c : commands) {
            std::ostringstream line;
            line << c.verb;
            if (c.verb == "down" || c.verb == "move" || c.verb == "up" || c.verb == "tap")
                line << " " << c.x << " " << c.y;
            else if (!c.text.empty())
                line << " " << c.text;
            if (c.verb == "frames" || c.verb == "seconds") {
                const double interval = 1.0 / 60;
                const long n = std::lround(c.verb == "frames" ? c.number : c.number / interval);
                for (long i = 0; i < n; ++i)
                    step(want, record);
                played_ += "frames " + std::to_string(n) + "\n";
            } else if (c.verb == "tap") {
                // Down and up, then its frame, sampled like any other.
                played_ += line.str() + "\n";
                driver_->down(c.x, c.y);
                driver_->up(c.x, c.y);
                step(want, record);
            } else {
                auto result = engine::runScript(*driver_, {c});
                EXPECT_TRUE(std::holds_alternative<std::monostate>(result)) << "line " << c.line;
                played_ += line.str() + "\n";
            }
            pending_ = 0;
        }
        const std::string end = sample("end ");
        if (!update_)
            check(want.end, end);
        return record + end + "\n";
    }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
    GameLayer* battle_ = nullptr;
    int frame_ = 0;
    bool failed_ = false;
    bool update_ = false;
    // The script so far and the frames of the command under way, for the rerun that stops at
    // a difference.
    std::string played_;
    int pending_ = 0;
};

TEST_P(GoldenReplay, BattlePlaysAsRecorded) {
    const fs::path dir = golden::root() / GetParam();
    std::vector<std::string> words = golden::args(GetParam());
    for (const char* w : {"--headless", "--script", "script.txt"})
        words.push_back(w);
    const CommandLine cl = parseCommandLine(words, nullptr);
    ASSERT_EQ(cl.mode, CommandLine::Mode::Headless) << cl.error;
    auto parsed = engine::parseScript(golden::slurp(dir / "script.txt"));
    ASSERT_TRUE(std::holds_alternative<std::vector<engine::ScriptCommand>>(parsed));
    const auto& commands = std::get<std::vector<engine::ScriptCommand>>(parsed);

    const char* update = std::getenv("VARDELUNE_UPDATE_GOLDEN");
    update_ = update && *update == '1';
    const Expected want = readExpected(golden::slurp(dir / "expected.txt"));
    ASSERT_TRUE(update_ || !want.end.empty())
        << "no recorded samples in " << (dir / "expected.txt").string()
        << " (record them with VARDELUNE_UPDATE_GOLDEN=1)";

    launch(cl);
    const std::string got = play(commands, want);
    if (update_) {
        std::ofstream(dir / "expected.txt") << got;
        GTEST_SKIP() << "recorded " << (dir / "expected.txt").string();
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, GoldenReplay, ::testing::ValuesIn(golden::runs()),
                         [](const auto& info) { return info.param; });

}  // namespace
