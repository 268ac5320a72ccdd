// Pictures of the challenge screens, written into the build folder (screens/) for a person to
// look at, each held to the screen check: the mode select, the loading screen, a board of 100
// rows scrolled to its end, and the my-ranking box after a submission.

#include <filesystem>

#include "ranking_screen_fixture.h"
#include "support/ScreenCheck.h"

namespace {

using namespace challenge_test;
using P = ChallengeRangkProbe;

class Gallery : public ScreenTest {
protected:
    static std::string outDir() { return std::string(VARDELUNE_BINARY_DIR) + "/screens"; }
    void shoot(const std::string& name) {
        std::filesystem::create_directories(outDir());
        for (const auto& f : screencheck::check(*driver_))
            ADD_FAILURE() << name << ": " << screencheck::describe(f);
        screencheck::Pause checkedAbove;
        ASSERT_TRUE(driver_->screenshot(outDir() + "/" + name + ".png"));
    }
};

TEST_F(Gallery, TheModeSelect) {
    open(nav::challengeSelect());
    ASSERT_EQ(topClass(), "challengeModeSelect");
    shoot("challenge_mode_select");
}

TEST_F(Gallery, TheLoadingScreen) {
    answerWith(http_test::answer(404, "Not Found"));  // the screen keeps loading
    open(nav::rankingView(1));
    driver_->await();
    driver_->frames(25);
    ASSERT_TRUE(P::loading(*screen()));
    shoot("ranking_loading");
}

TEST_F(Gallery, ABoardOfAHundredRowsScrolledToTheEnd) {
    // Names of every kind, the widest a row can get among them, and up to five heroes.
    const std::string names[] = {"Kim", std::string(19, 'W'),           "김철수김철수",
                                 "***", "Ann\xEF\xBC\x8DMarie＾＆｜／", "x"};
    const char* countries[] = {"KR", "US", "JP", "ZZ", "DE", "fr"};
    std::string body = "vardelune-rankd&&&&&view||";
    for (int i = 1; i <= 100; ++i) {
        body += std::string(countries[i % 6]) + "^" + names[i % 6] + "^" +
                std::to_string(2000000 - i * 997) + "^";
        for (int h = 0; h < i % 6; ++h)
            body += std::to_string(1 + (i + h) % 19) + "_1" + "/1/1/1/1/" + std::to_string(1 + h) +
                    "/0/1^";
        body += "||";
    }
    answerWith(http_test::answer(200, body));
    ChallengeRangk* s = openRanking("view");
    ASSERT_EQ(P::rowCount(*s), 100);
    shoot("ranking_board_top");
    for (int i = 0; i < 40; ++i)
        drag({480, 150}, {480, 450});
    EXPECT_EQ(int(P::board(*s)->getPositionY()), ChallengeRangk::scrollLimit(100));
    shoot("ranking_board_end");
}

TEST_F(Gallery, TheMyRankingBox) {
    answerWith(http_test::answer(200, boardAnswer(3, "12/340")));
    std::string text = "12_3_4_5-Kim-1240-" + kKim + "-" + kLee;
    for (const char* more :
         {"3_1/22/10/64/500/1/0/1", "1_2/80/12/90/900/9/0/1", "2_2/99/5/99/900/7/0/1"})
        text += std::string("-") + more;
    ChallengeRangk* s = openRanking(text);
    ASSERT_TRUE(P::boxShown(*s));
    shoot("ranking_my_ranking");
}

}  // namespace
