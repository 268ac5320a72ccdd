// The player identity that the shell reads: getUUID, the customer-support code and the
// analytics user id.

#include <array>

#include "bridge/Shell.h"
#include "data/Identity.h"
#include "data/SaveFiles.h"
#include "records_fixture.h"

namespace {

// Each test writes a USER.plist into a fresh save directory and then asks the identity functions
// what they make of it. The id is the fourth value of that file. SetUp puts a RecordingShell in
// the real shell's place, so that calls meant for the Java side end up in a list the last test can
// read back.
class IdentityTest : public SaveDirTest {
protected:
    void SetUp() override {
        SaveDirTest::SetUp();
        auto shell = std::make_unique<RecordingShell>();
        // The raw pointer has to be taken before the move, which leaves shell empty; TearDown ends
        // the recorder's time as the shell.
        shell_ = shell.get();
        setShell(std::move(shell));
    }
    void TearDown() override {
        setShell(nullptr);
        SaveDirTest::TearDown();
    }
    RecordingShell* shell_ = nullptr;
};

TEST_F(IdentityTest, IsGuestUntilThereIsAPlayer) {
    struct Case {
        bool writeFile;
        PArray user;
        const char* id;
    };
    // Three values stop short of the id, so the answer is still "guest"; four are enough, the two
    // after it are not needed.
    const Case cases[] = {
        {false, {}, "guest"},
        {true, {}, "guest"},
        {true, {"Kim", "0", "1_1"}, "guest"},
        {true, {"Kim", "0", "1_1", "417_9031_26_5550", "0", "0"}, "417_9031_26_5550"},
        {true, {"Kim", "0", "1_1", "1_2_3_4"}, "1_2_3_4"},
    };
    for (const Case& c : cases) {
        // Takes away the previous case's file, so that "no file" and "a file with an empty array"
        // are two different cases.
        FileRemove(kUserFile);
        if (c.writeFile)
            write(kUserFile, c.user);
        EXPECT_EQ(getUUID(), c.id) << c.user.size();
    }
}

TEST_F(IdentityTest, TheSupportCodeIsCopiedWithoutATerminatingZero) {
    write(kUserFile, {"Kim", "0", "1_1", "417_9031_26_5550", "0", "0"});
    std::array<uint8_t, 32> out{};
    // The filler shows any byte written past the id: it has 16 characters, so out[16] must still
    // be 0xAA, where a terminating zero would show as 0.
    out.fill(0xAA);
    ASSERT_EQ(getParam1(out), 16u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 16), "417_9031_26_5550");
    EXPECT_EQ(out[16], 0xAA);

    // A shell array too small for the code gets as much as fits, never more.
    std::array<uint8_t, 4> small{};
    EXPECT_EQ(getParam1(small), 4u);
    EXPECT_EQ(std::string(small.begin(), small.end()), "417_");
}

TEST_F(IdentityTest, AnEmptyCodeWritesNothing) {
    write(kUserFile, {"Kim", "0", "1_1", "", "0", "0"});
    std::array<uint8_t, 8> out{};
    out.fill(0xAA);
    // An id that is present but empty gives 0 bytes, not the five of "guest".
    EXPECT_EQ(getParam1(out), 0u);
    EXPECT_EQ(out[0], 0xAA);
}

TEST_F(IdentityTest, TheAnalyticsUserIdIsThePlayersIdentity) {
    // Called once before the file exists and once after, to show that the id is looked up at each
    // call.
    setFlurryUserID();
    write(kUserFile, {"Kim", "0", "1_1", "5_6_7_8", "0", "0"});
    setFlurryUserID();
    ASSERT_EQ(shell_->calls().size(), 2u);
    EXPECT_EQ(shell_->calls()[0].method, "setFlurryUserId");
    EXPECT_EQ(shell_->calls()[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(shell_->calls()[0].args, (std::vector<JavaArg>{javaText("guest")}));
    EXPECT_EQ(shell_->calls()[1].args, (std::vector<JavaArg>{javaText("5_6_7_8")}));
    const auto logged = engine::PlatformLog::find("bridge", "setFlurryUserId");
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].args, (std::vector<std::string>{"5_6_7_8"}));
}

}  // namespace
