// The desktop's rating prompt: granted requests, a launch that waits for the player's choice,
// and a second launch refused while one shows.

#include "app/imgui/StoreReviewPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StoreReviewPrompt, ALaunchWaitsForThePlayersChoiceThenSucceeds) {
    app::StoreReviewPrompt prompt;
    std::vector<std::string> done;
    engine::StoreReviewInfo granted;
    prompt.RequestReviewFlow(
        [&](const engine::StoreReviewOperation& op, const engine::StoreReviewInfo& info) {
            done.push_back(op.ToString());
            granted = info;
        });
    EXPECT_TRUE(done.empty());  // answered at the next frame
    prompt.Poll();
    ASSERT_EQ(done, std::vector<std::string>{"StoreReviewOperation(RequestReviewFlow, Success)"});

    auto record = [&](const engine::StoreReviewOperation& op) { done.push_back(op.ToString()); };
    prompt.LaunchReviewFlow(granted, record);
    EXPECT_TRUE(prompt.IsShowing());
    prompt.LaunchReviewFlow(granted, record);  // one prompt at a time
    for (int frame = 0; frame < 3; ++frame) prompt.Poll();
    EXPECT_EQ(done.back(),
              "StoreReviewOperation(LaunchReviewFlow, Error: a review prompt is already showing)");
    EXPECT_TRUE(prompt.IsShowing());  // the player has not chosen yet

    prompt.Choose(4);
    EXPECT_FALSE(prompt.IsShowing());
    prompt.Poll();
    EXPECT_EQ(done.back(), "StoreReviewOperation(LaunchReviewFlow, Success)");
    EXPECT_EQ(prompt.LastRating(), 4);
    EXPECT_EQ(done.size(), 3u);
}
