// The soak cut short: four battles with bot battles, background pauses and menu round trips,
// after which the engine's live nodes, actions and textures are no higher than after the
// warm-up. (Memory is left to the long run in the release build: a sanitizer build's heap
// does not stay flat over seconds.)

#include <gtest/gtest.h>

#include "Soak.h"
#include "support/ScreenCheck.h"

TEST(Soak, AFewSecondsOfPlayLeakNoNodeActionOrTexture) {
    // A battle uncovered mid-fight (after a pause) has combo labels in flight, which the
    // screen check of a screen coming on top is not meant for.
    const screencheck::Pause unchecked;
    balance::SoakOptions options;
    options.wallSeconds = 0;  // the checkpoints bound it, however slow the machine
    options.minCheckpoints = 4;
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
