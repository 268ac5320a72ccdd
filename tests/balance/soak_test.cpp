// The soak cut short: a few seconds of bot battles, background pauses and menu round trips,
// after which the engine's live nodes, actions and textures are no higher than after the
// warm-up. (Memory is left to the long run in the release build: a sanitizer build's heap
// does not stay flat over seconds.)

#include <gtest/gtest.h>

#include "Soak.h"

TEST(Soak, AFewSecondsOfPlayLeakNoNodeActionOrTexture) {
    balance::SoakOptions options;
    options.wallSeconds = 4;
    options.battlesPerCheckpoint = 1;
    options.verbose = false;
    options.stageDir = std::string(VARDELUNE_SOURCE_DIR) + "/assets/stage_data";
    const balance::SoakReport report = balance::runSoak(options);
    ASSERT_GE(report.checkpoints.size(), 2u);
    const auto& last = report.checkpoints.back();
    EXPECT_GT(last.battles, 0);
    EXPECT_GT(last.roundTrips, 0);
    EXPECT_LE(report.nodesLeaked, 0);
    EXPECT_LE(report.actionsLeaked, 0);
    EXPECT_LE(report.texturesLeaked, 0);
}
