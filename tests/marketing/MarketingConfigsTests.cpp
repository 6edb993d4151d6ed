// The marketing tuning asset: the shipped file, bad files, the live copy and remote overrides.

#include "marketing/MarketingConfigs.h"

#include "MarketingTestWorld.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/platform/RemoteConfigStore.h"

#include <filesystem>
#include <fstream>

namespace {

using VornGames::Marketing::MarketingConfigs;

// Checks how the marketing configs get their values: from a JSON file, from a copy of another
// asset, or from a remote store. The tests set fields to values that differ from the expected
// result, so a load or copy that did nothing would show. The live copy is shared through a static
// accessor, unlike the local objects in the other tests.
class MarketingConfigsTest : public marketing_test::MarketingTestWorld {};

TEST_F(MarketingConfigsTest, ShippedAssetLoadsEveryField) {
    MarketingConfigs configs;
    configs.MarketingManagerLogLevel = 99;  // the file must set it back
    ASSERT_TRUE(MarketingConfigs::LoadFromFile(
        std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/marketing.json", configs));
    EXPECT_EQ(configs.MarketingManagerLogLevel, 1);
    EXPECT_EQ(configs.InterstitialFirstLevelToDisplay, 2);
    EXPECT_FLOAT_EQ(configs.InterstitialSafeDuration, 30.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(MarketingConfigsTest, BadFileNamesThePathAndKeepsValues) {
    const auto path = std::filesystem::temp_directory_path() / "blastlane-marketing-bad.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load reads it. The valid frequency of 3 comes ahead of the bad duration so that a
    // partial load would be noticed.
    std::ofstream(path)
        << R"({"InterstitialLevelFrequency": 3, "InterstitialSafeDuration": "long"})";
    MarketingConfigs configs;
    EXPECT_FALSE(MarketingConfigs::LoadFromFile(path.string(), configs));
    EXPECT_EQ(configs.InterstitialLevelFrequency, 1);  // not half-applied
    EXPECT_TRUE(log.Contains("InterstitialSafeDuration"));
    std::filesystem::remove(path);
}

TEST_F(MarketingConfigsTest, LiveCopyIsIndependentOfTheAsset) {
    // Holds only while no live copy exists, so nothing may have called Initialize before this
    // point.
    EXPECT_EQ(MarketingConfigs::Instance(), nullptr);
    MarketingConfigs asset;
    asset.InterstitialLevelFrequency = 3;
    MarketingConfigs& live = MarketingConfigs::Initialize(asset);
    // The change to 7 comes after the copy, so live keeps 3. The second Initialize below makes a
    // new object and moves Instance to it.
    asset.InterstitialLevelFrequency = 7;
    EXPECT_EQ(MarketingConfigs::Instance(), &live);
    EXPECT_EQ(live.InterstitialLevelFrequency, 3);

    MarketingConfigs& second = MarketingConfigs::Initialize(asset);
    EXPECT_EQ(MarketingConfigs::Instance(), &second);
    EXPECT_EQ(live.InterstitialLevelFrequency, 3);  // an earlier copy stays readable
}

TEST_F(MarketingConfigsTest, RemoteValuesArriveUnderFieldNames) {
    engine::RemoteConfigStore remote;
    remote.SetBool("InterstitialAutoShowAtLevelFinish", true);
    remote.SetInt("InterstitialLevelFrequency", 3);
    // The store holds a double and the field is a float; 12.5 is exact in both.
    remote.SetDouble("InterstitialSafeDuration", 12.5);
    remote.SetInt("MarketingManagerLogLevel", 8);
    MarketingConfigs configs;
    configs.ApplyRemoteConfig(&remote);
    EXPECT_TRUE(configs.IsRemoteConfigApplied());
    EXPECT_TRUE(configs.InterstitialAutoShowAtLevelFinish);
    EXPECT_EQ(configs.InterstitialLevelFrequency, 3);
    EXPECT_FLOAT_EQ(configs.InterstitialSafeDuration, 12.5f);
    EXPECT_EQ(configs.MarketingManagerLogLevel, 8);
    EXPECT_EQ(configs.RateUsPopupRequiredLifetimeLevel, 5);  // not served: unchanged

    // A null store is accepted: the call logs a message and leaves the applied flag false.
    MarketingConfigs withoutStore;
    withoutStore.ApplyRemoteConfig(nullptr);
    EXPECT_FALSE(withoutStore.IsRemoteConfigApplied());
    EXPECT_TRUE(log.Contains("no remote configuration store"));
}

}  // namespace
