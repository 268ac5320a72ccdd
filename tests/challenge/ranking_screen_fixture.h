#pragma once
// The challenge screens in a launched game: a player's save files, a stand-in service (a test
// server on loopback whose answer the test sets) or the real vardelune-rankd, the mode select
// or the ranking screen pushed over the first scene, and the screens' state read through a
// probe.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "battle/FaceSprite.h"
#include "bridge/Bridge.h"
#include "challenge/ChallengeRangk.h"
#include "challenge/RankSprite.h"
#include "challenge/Rank_Board.h"
#include "challenge/RankingService.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "engine/core/Director.h"
#include "engine/driver/Driver.h"
#include "engine/http_test_server.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PlatformLog.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

struct ChallengeRangkProbe {
    static Rank_Board* board(ChallengeRangk& s) { return s.board; }
    static int rowCount(ChallengeRangk& s) { return s.rowCount; }
    static bool loading(ChallengeRangk& s) {
        return s.loading->isVisible() && s.loading->getNumberOfRunningActions() > 0;
    }
    static bool loadingLabel(ChallengeRangk& s) { return s.loadingLabel->isVisible(); }
    static bool boxShown(ChallengeRangk& s) { return s.boxShown(); }
    static bool submission(ChallengeRangk& s) { return s.submission; }
    static engine::Label* myName(ChallengeRangk& s) { return s.myNameLabel; }
    static engine::Label* myScore(ChallengeRangk& s) { return s.myScoreLabel; }
    static engine::Label* myRank(ChallengeRangk& s) { return s.myRankLabel; }
    static const std::vector<FaceSprite*>& heroes(ChallengeRangk& s) { return s.myHeroes; }
    static engine::Sprite* loadingSprite(ChallengeRangk& s) { return s.loading; }
    static engine::Sprite* closeButton(ChallengeRangk& s) { return s.closeButton; }
    static engine::Sprite* mainButton(ChallengeRangk& s) { return s.mainButton; }
    static engine::Sprite* tryButton(ChallengeRangk& s) { return s.tryButton; }
};

namespace challenge_test {

inline const std::string kKim = "1_1/45/12/48/500/1/0/1";
inline const std::string kLee = "2_1/54/5/34/500/3/0/1";
// The sample answer: two rows, the own result 12/340.
inline const std::string kSampleAnswer =
    "x&&&&&12/340||KR^Kim^1500^1_1/45/12/48/500/3/0/1||US^Bob^900||";

// An answer of `rows` rows, the own result first.
inline std::string boardAnswer(int rows, const std::string& own = "view") {
    std::string body = "vardelune-rankd&&&&&" + own + "||";
    for (int i = 1; i <= rows; ++i)
        body += "KR^Player " + std::to_string(i) + "^" + std::to_string(100000 - i) + "^" + kKim +
                "^" + kLee + "||";
    return body;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        driver_.reset();
        ranking::setServiceUrl("");
    }

    // A fresh run (a case of a table starts over with it).
    void start() {
        driver_.reset();
        engine::DriverOptions options;
        options.seed = 7;
        driver_ = std::make_unique<engine::Driver>(options);
        ASSERT_TRUE(driver_->launch(app_));
        driver_->frames(1);
        engine::HttpClient::getInstance()->setTransport(nullptr);
        engine::FileUtils::getInstance()->addSearchPath(std::string(VARDELUNE_SOURCE_DIR) +
                                                        "/assets/stage_data");
        g_nCnt_Fullbanner_Challenge = 0;
        ASSERT_TRUE(SavePList(kUserFile, newplayer::user("Kim", "12_3_4_5")));
        ASSERT_TRUE(SavePList(kSoldierFile, newplayer::soldiers()));
        ASSERT_TRUE(SavePList(kItemFile, newplayer::items()));
        ASSERT_TRUE(SavePList(kOptionFile, newplayer::options()));
        ASSERT_TRUE(SavePList(kCompleteFile, newplayer::complete()));
        ASSERT_TRUE(SavePList(kBossFile, newplayer::boss()));
        ranking::setServiceUrl(server_.url(""));
        answerWith(http_test::answer(200, kSampleAnswer));
    }

    // What the stand-in service answers from now on.
    void answerWith(http_test::Reply reply) {
        std::lock_guard<std::mutex> lock(replyMutex_);
        reply_ = std::move(reply);
    }

    // Pushes a scene over the first one and lets it enter.
    void open(engine::Scene* scene) {
        engine::Director::getInstance()->pushScene(scene);
        driver_->frames(1);
    }
    // The ranking screen on top, its answer handed over.
    ChallengeRangk* openRanking(const std::string& text, int mode = 1) {
        open(text == "view" ? nav::rankingView(mode) : nav::rankingSubmit(mode, text));
        driver_->await();
        driver_->frames(1);
        return screen();
    }
    ChallengeRangk* screen() const { return driver_->find<ChallengeRangk>(); }

    std::string topClass() const {
        const auto classes = driver_->stackClasses();
        return classes.empty() ? "" : classes.back();
    }
    static size_t count(const std::string& kind, const std::string& name = "") {
        return engine::PlatformLog::find(kind, name).size();
    }
    // The bodies the screens sent, in order.
    static std::vector<std::string> sentBodies() {
        std::vector<std::string> bodies;
        for (const auto& call : engine::PlatformLog::find("http"))
            if (!call.args.empty() && call.args[0] == "send")
                bodies.push_back(call.args.size() > 2 ? call.args[2] : "");
        return bodies;
    }
    static std::string questProgress(const std::string& file, size_t record) {
        const PArray values = LoadPList(file);
        if (record >= values.size() || !values[record].isArray() || values[record].items().empty())
            return "<missing>";
        return values[record].items()[0].asString();
    }
    static std::string text(engine::Node* parent, const std::string& name) {
        auto* label = parent ? dynamic_cast<engine::Label*>(parent->getChildByName(name)) : nullptr;
        return label ? label->getString() : "<none>";
    }
    static std::string picture(engine::Node* parent, const std::string& name) {
        auto* s = parent ? dynamic_cast<engine::Sprite*>(parent->getChildByName(name)) : nullptr;
        return s ? s->getPictureName() : "<none>";
    }
    // A touch that goes down at `from`, moves to `to` in steps and lifts there.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
        driver_->down(from.x, from.y);
        driver_->frames(1);
        for (int i = 1; i <= steps; ++i) {
            const engine::Vec2 p = from + (to - from) * (float(i) / float(steps));
            driver_->move(p.x, p.y);
            driver_->frames(1);
        }
        driver_->up(to.x, to.y);
        driver_->frames(1);
    }

    std::mutex replyMutex_;
    http_test::Reply reply_;
    http_test::TestServer server_{[this](const http_test::Received&) {
        std::lock_guard<std::mutex> lock(replyMutex_);
        return reply_;
    }};
    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
};

}  // namespace challenge_test
