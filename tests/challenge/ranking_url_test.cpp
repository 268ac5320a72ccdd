// The service's address is a setting: the desktop's --ranking-url, else the local service.

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "challenge/RankingProtocol.h"
#include "challenge/RankingService.h"

namespace {

TEST(RankingUrl, TakesTheDesktopFlag) {
    // The flag takes its value either as the next argument or, as further down, after "=".
    CommandLine cl = parseCommandLine({"--ranking-url", "https://rank.example/v1/"}, nullptr);
    ASSERT_EQ(cl.mode, CommandLine::Mode::Play) << cl.error;
    EXPECT_EQ(cl.rankingUrl, "https://rank.example/v1/");
    cl = parseCommandLine({"--ranking-url=http://10.0.0.5:8080"}, nullptr);
    EXPECT_EQ(cl.rankingUrl, "http://10.0.0.5:8080");
    // No flag leaves the address empty, which setServiceUrl treats as a request for the local
    // service.
    EXPECT_EQ(parseCommandLine({}, nullptr).rankingUrl, "");
    EXPECT_NE(usageText().find("--ranking-url URL"), std::string::npos);
}

TEST(RankingUrl, TakesEveryFormOfHostAndPort) {
    for (const char* url :
         {"http://127.0.0.1:8080", "http://[::1]:8080/", "http://[::1]", "http://[fe80::1%eth0]:80",
          "http://[::ffff:10.0.0.5]:65535", "https://rank.example", "https://rank.example:1/v1",
          "https://user:secret@rank.example:443/?a=1", "http://rank-1.example_x.test#top"}) {
        const CommandLine cl = parseCommandLine({"--ranking-url", url}, nullptr);
        EXPECT_NE(cl.mode, CommandLine::Mode::Error) << url << ": " << cl.error;
        EXPECT_EQ(cl.rankingUrl, url);
    }
}

TEST(RankingUrl, RefusesWhatIsNoWebAddress) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--ranking-url"},
             {"--ranking-url", ""},
             {"--ranking-url", "rank.example"},
             {"--ranking-url", "ftp://rank.example"},
             {"--ranking-url", "http://"},
             {"--ranking-url", "http:///path"},
             {"--ranking-url", "http://rank example"},
             {"--ranking-url", "http://rank\r\nHost: evil"},
             // A host that does not parse, and ports out of range.
             {"--ranking-url", "http://[::1"},
             {"--ranking-url", "http://[::1]x"},
             {"--ranking-url", "http://[]:8080"},
             {"--ranking-url", "http://[rank.example]"},
             {"--ranking-url", "http://::1/"},
             {"--ranking-url", "http://rank.example:99999"},
             {"--ranking-url", "http://rank.example:0"},
             {"--ranking-url", "http://rank.example:-80"},
             {"--ranking-url", "http://rank.example:80x"},
             {"--ranking-url", "http://rank.example:"},
             {"--ranking-url", "http://:8080/"},
             {"--ranking-url", "http://user@/"},
             {"--ranking-url", "https://rank|example/"},
         }) {
        const CommandLine cl = parseCommandLine(args, nullptr);
        EXPECT_EQ(cl.mode, CommandLine::Mode::Error) << (args.size() > 1 ? args[1] : args[0]);
    }
}

TEST(RankingUrl, RequestsGoWhereTheSettingSays) {
    // The address is shared by the whole process, so the test clears it first and again at its
    // end, lest a later test inherit it.
    ranking::setServiceUrl("");
    EXPECT_EQ(ranking::serviceUrl(), ranking::kLocalServiceUrl);
    EXPECT_EQ(ranking::rankingRequest(1, "view").url,
              std::string(ranking::kLocalServiceUrl) + "/Vardelune_normal.php");

    ranking::setServiceUrl("https://rank.example/v1/");
    const engine::HttpRequest r = ranking::rankingRequest(3, "1-Kim-5-");
    EXPECT_EQ(r.url, "https://rank.example/v1/Vardelune_heavy.php");
    EXPECT_EQ(r.body, "recieve=1-Kim-5-");
    EXPECT_EQ(r.tag, "POST sendAndLoadData");
    EXPECT_GT(r.connectTimeout.count(), 0);
    // The total has to exceed the connect time, or a slow connection would leave no time for the
    // answer.
    EXPECT_GT(r.totalTimeout, r.connectTimeout);
    EXPECT_GT(r.maxAnswerBytes, 100u * 1024);  // a full board fits
    ranking::setServiceUrl("");
}

}  // namespace
