// Tuning values outside their range stop the program at start-up with one line that names the
// file, the JSON path and the range, whichever asset reader meets them.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each case damages one number in a private copy of the shipped assets, starts the real program on
// that copy and compares its whole stderr with the expected line. The table at the end supplies
// the cases, and the single test body turns each into a folder, an edited JSON file and a shell
// command. The shipped folder is only read, so cases cannot disturb one another.
const fs::path kShippedAssets = fs::path(BLASTLANE_SOURCE_DIR) / "assets";

struct RangeCase {
    const char* file;     // inside the asset folder
    // Array elements are plain segments here, as in "/PlinkoMultiplierBuyPrices/1", while the
    // message writes the same place as "$.PlinkoMultiplierBuyPrices[1]".
    const char* pointer;  // JSON pointer of the value to replace
    const char* value;    // JSON text put there
    const char* message;  // what follows "<file>: " on the error line
};

class AssetRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(AssetRanges, AValueOutsideItsRangeIsOneLineAndAFailedStart) {
    const RangeCase& c = GetParam();
    // One folder per case: CTest runs the cases in parallel processes.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterised test holds a slash before the case name, which would otherwise
    // split the folder name into two path levels.
    for (char& ch : name)
        if (ch == '/') ch = '-';
    const fs::path dir = fs::temp_directory_path() / ("blastlane-ranges-" + name);
    // A failed ASSERT returns before the clean-up at the end, so an earlier run may have left
    // files here, and fs::copy reports an error for files that already exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path assets = dir / "assets";
    fs::copy(kShippedAssets, assets, fs::copy_options::recursive);
    const fs::path file = assets / c.file;
    nlohmann::json json = nlohmann::json::parse(std::ifstream(file));
    const nlohmann::json::json_pointer at(c.pointer);
    // Writing through a JSON pointer can create a missing key, so without this check a renamed
    // setting would go unnoticed here and the case would test a key that the shipped file lacks.
    ASSERT_TRUE(json.contains(at)) << c.pointer << " is not in the shipped " << c.file;
    json[at] = nlohmann::json::parse(c.value);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(file) << json.dump(2);

    const fs::path err = dir / "stderr.txt";
    // A leak report would add text to stderr and break the exact comparison below.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(BLASTLANE_BINARY) +
                                " --headless --frames 2 --assets " + assets.string() + " --save " +
                                (dir / "s.db").string() + " >/dev/null 2>" + err.string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    // Equality, rather than a search, also fails on any additional line of output.
    EXPECT_EQ(text.str(), "blastlane: " + file.string() + ": " + c.message + "\n");
    fs::remove_all(dir);
}

// One value per reader the game starts with; the named cases of the economy first.
INSTANTIATE_TEST_SUITE_P(
    EveryAssetReader, AssetRanges,
    testing::Values(
        RangeCase{"configs/game_configs.json", "/LevelCompleteRewardAmountMoney", "-1000000",
                  "$.LevelCompleteRewardAmountMoney: expected an integer >= 0 (got -1000000)"},
        RangeCase{"configs/game_configs.json", "/PlinkoCoinSize", "0",
                  "$.PlinkoCoinSize: expected a number > 0 and <= 5 (got 0)"},
        RangeCase{"configs/game_configs.json", "/PlinkoMultiplierBuyPrices/1", "-20",
                  "$.PlinkoMultiplierBuyPrices[1]: expected an integer >= 0 (got -20)"},
        RangeCase{"configs/game_configs.json", "/MainPlayerRunnerForwardSpeed", "0",
                  "$.MainPlayerRunnerForwardSpeed: expected a number > 0 (got 0)"},
        RangeCase{"configs/upgrades.json", "/PowerUpgradeItem/Prices/2", "-65",
                  "$.PowerUpgradeItem.Prices[2]: expected an integer >= 0 (got -65)"},
        RangeCase{"configs/skills.json", "/ricochetSkill/ricochetJumpDuration", "0",
                  "$.ricochetSkill.ricochetJumpDuration: expected a number > 0 (got 0)"},
        RangeCase{"configs/guns.json", "/mainGunDataCollection/gunVisualPrefabs/0/barrelRadius",
                  "-1",
                  "$.mainGunDataCollection.gunVisualPrefabs[0].barrelRadius: expected a number >= "
                  "0 (got -1)"},
        RangeCase{"configs/audio.json", "/GlobalVolume", "2",
                  "$.GlobalVolume: expected a number 0..1 (got 2)"},
        RangeCase{"configs/camera_shakes.json", "/cameraShakeConfigs/0/FadeOutDuration", "-0.4",
                  "$.cameraShakeConfigs[0].FadeOutDuration: expected a number >= 0 (got -0.4)"},
        RangeCase{"configs/marketing.json", "/InterstitialLevelFrequency", "-1",
                  "$.InterstitialLevelFrequency: expected an integer >= 0 (got -1)"},
        RangeCase{"configs/screens.json", "/LoadingDuration", "-3",
                  "$.LoadingDuration: expected a number >= 0 (got -3)"},
        RangeCase{"levels/Level01.json", "/managers/0/objects/0/values/GateWidth", "-3",
                  "$.managers[0].objects[0].values: $.GateWidth: expected a number > 0 (got -3)"}),
    [](const testing::TestParamInfo<RangeCase>& info) {
        // The index keeps names unique even if two cases share a pointer; the third case becomes
        // "2_PlinkoMultiplierBuyPrices1".
        std::string name = std::to_string(info.index) + "_";
        // GoogleTest accepts only letters, digits and underscores in these names, so the slashes
        // are dropped.
        for (const char* p = info.param.pointer; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
