// `--headless --script`: exit codes and the "line N: ..." message.

#include "app/HeadlessRun.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "engine/core/Scene.h"

namespace {

// Runs scripts through runHeadlessScript and checks the exit code and the text on the error
// stream. run writes the script into a temporary directory made for the case, fills a CommandLine
// by hand and passes err_ as the stream; the case then looks at err_ and at any file the script
// dumped. The code is 0 when the script reaches its end and 2 for each failure tried here.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp changes it in place. dir_ keeps
        // a copy after the array is gone.
        char pattern[] = "/tmp/vd_headless_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    int run(const std::string& script, bool demo = false) {
        const std::string path = dir_ + "/run.txt";
        // The unnamed stream closes at the end of this statement, so the script is fully on disk
        // before the run opens it.
        std::ofstream(path) << script;
        CommandLine cl;
        cl.mode = CommandLine::Mode::Headless;
        cl.script = path;
        cl.demo = demo;
        const char* env = std::getenv("VARDELUNE_ASSETS");
        // A variable that is set but empty counts as unset and falls back to the path compiled in.
        return runHeadlessScript(cl, engine::Scene::create,
                                 env && *env ? env : VARDELUNE_TEST_ASSETS, err_);
    }

    std::string dir_;
    std::ostringstream err_;
};

TEST_F(HeadlessRun, TheEndOfTheScriptExitsZero) {
    EXPECT_EQ(run("frames 2\ntap 130 130\nframes 1\ndump " + dir_ + "/scene.json\n", true), 0);
    EXPECT_EQ(err_.str(), "");
    std::ifstream in(dir_ + "/scene.json");
    std::stringstream json;
    json << in.rdbuf();
    // A search that may match only at position 0 is a test of how the text begins.
    EXPECT_EQ(json.str().rfind("{\"stack\": [\"DemoLayer\"]", 0), 0u);
    EXPECT_NE(json.str().find("\"text\": \"Corner rule: hit\""), std::string::npos);
}

TEST_F(HeadlessRun, AMalformedLineStopsTheRunBeforeItStarts) {
    EXPECT_EQ(run("frames 1\ndump " + dir_ + "/never.json\n# fine\nfly 3\n"), 2);
    EXPECT_EQ(err_.str(), "line 4: unknown command 'fly'\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/never.json"));
}

TEST_F(HeadlessRun, ACommandThatCannotBeCarriedOutExitsTwo) {
    // This line is well formed and fails only when it is carried out, yet the message has the same
    // line prefix as a parse error.
    EXPECT_EQ(run("frames 1\nlog /nonexistent-dir/calls.jsonl\n"), 2);
    EXPECT_EQ(err_.str(), "line 2: cannot write /nonexistent-dir/calls.jsonl\n");
}

TEST_F(HeadlessRun, AScreenshotThatCannotBeWrittenExitsTwoNamingTheLine) {
    // /dev/full can be opened but refuses each write as if the disk were full, so the failure
    // comes while saving. Output on stderr is captured and dropped; the message under test goes to
    // err_.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("frames 1\nscreenshot /dev/full\nframes 1\n"), 2);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(err_.str(), "line 2: cannot write the screenshot /dev/full\n");
}

TEST_F(HeadlessRun, AScriptLargerThanFourMebibytesIsRefusedBeforeItRuns) {
    std::string script;
    // Each line is 9 bytes, and the loop stops once the text is past 4194304 bytes. The dump line
    // put in front makes it longer still.
    while (script.size() <= 4 * 1024 * 1024)
        script += "frames 0\n";
    EXPECT_EQ(run("dump " + dir_ + "/never.json\n" + script), 2);
    EXPECT_EQ(err_.str(), "vardelune: the script " + dir_ + "/run.txt is larger than 4 MiB\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/never.json"));
    err_.str("");
    // Up to the limit a script runs.
    script.resize(4 * 1024 * 1024 - 9);
    // The cut to 4194295 bytes falls inside a line, so the text is trimmed to its last line break.
    // That leaves 466032 whole lines, or 4194288 bytes, just under the limit.
    script.resize(script.rfind('\n') + 1);
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(HeadlessRun, AMissingScriptExitsTwo) {
    // Calls the function directly, because run would create the file. The asset path is empty as
    // well, but the message is about the script.
    CommandLine cl;
    cl.script = dir_ + "/none.txt";
    EXPECT_EQ(runHeadlessScript(cl, engine::Scene::create, "", err_), 2);
    EXPECT_EQ(err_.str(), "vardelune: cannot read the script " + dir_ + "/none.txt\n");
}

}  // namespace
