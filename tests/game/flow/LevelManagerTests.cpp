// The level sequence: which list entry an index plays, the persistent index, and the life of the
// one live level.

#include "game/flow/LevelManager.h"

#include "FlowTestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using game::LevelData;
using game::LevelManager;

// One row of the sequence table. For an index at or past the skip count, the rows fit skip +
// (index - skip) % (count - skip): with 10 levels and skip 2, index 1000 gives 2 + 998 % 8 = 8.
struct SequenceCase {
    int levelCount;
    int skipCount;
    int linearIndex;
    int expectedPosition;
};

class LevelSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(LevelSequenceTest, RepeatsFromTheSkipCount) {
    const SequenceCase c = GetParam();
    EXPECT_EQ(LevelManager::LevelListPosition(c.linearIndex, c.levelCount, c.skipCount),
              c.expectedPosition)
        << "n=" << c.levelCount << " s=" << c.skipCount << " index=" << c.linearIndex;
}

// Every row runs as its own test, so one wrong row does not hide the result of the others.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelSequenceTest,
    ::testing::Values(
        // Ten levels, the first two never replayed.
        SequenceCase{10, 2, 0, 0}, SequenceCase{10, 2, 9, 9}, SequenceCase{10, 2, 10, 2},
        SequenceCase{10, 2, 17, 9}, SequenceCase{10, 2, 18, 2}, SequenceCase{10, 2, 1000, 8},
        // Skip 0: the whole list repeats.
        SequenceCase{3, 0, 3, 0}, SequenceCase{3, 0, 4, 1}, SequenceCase{3, 0, 8, 2},
        // One entry plays for every index, whatever the skip count.
        SequenceCase{1, 0, 7, 0}, SequenceCase{1, 5, 7, 0},
        // A skip count of n or more behaves as n - 1: only the last entry repeats.
        SequenceCase{4, 4, 4, 3}, SequenceCase{4, 9, 100, 3},
        // Bad input: a negative skip count counts as 0, a negative index plays the first entry,
        // and an empty list has no position.
        SequenceCase{3, -2, 4, 1}, SequenceCase{3, 0, -5, 0}, SequenceCase{0, 0, 0, -1}));

// Gives each test a list of three entries backed by registered templates. The IDs 11 to 13 differ
// from the list positions 0 to 2, so an ID check cannot pass on an index returned by mistake.
class LevelManagerTest : public flow_test::FlowTestWorld {
protected:
    LevelManagerTest() {
        UseLiveConfigs();
        manager = LevelManager::Instance();
        // A level is built from the template its entry names, so these names must match the
        // levelDatas below. Tests that need content in a level register Level01 again with their
        // own builder.
        for (const char* name : {"Level01", "Level02", "Level03"}) RegisterEmptyTemplate(name);
        manager->levelDatas = {{11, "Level01"}, {12, "Level02"}, {13, "Level03"}};
    }

    // Borrowed from Instance(); the fixture does not delete it.
    LevelManager* manager = nullptr;
};

TEST_F(LevelManagerTest, LevelForIndexFollowsTheConfiguredSkipCount) {
    // With three entries and skip 1, only positions 1 and 2 repeat: index 3 gives 1 + 2 % 2 = 1
    // (ID 12) and index 4 gives 1 + 3 % 2 = 2 (ID 13).
    configs.LevelSkipCountAtRepeat = 1;
    EXPECT_EQ(manager->GetCurrentLevelData(2)->ID, 13);
    EXPECT_EQ(manager->GetCurrentLevelData(3)->ID, 12);  // entry 0 is not replayed
    EXPECT_EQ(manager->GetCurrentLevelData(4)->ID, 13);

    // The test level overrides the list for an index inside it and for one past its end. ID 99 is
    // not in the list, so it can only come from testLevel.
    manager->enableTestLevel = true;
    manager->testLevel = {99, "Level01"};
    EXPECT_EQ(manager->GetCurrentLevelData(0)->ID, 99);
    EXPECT_EQ(manager->GetCurrentLevelData(5)->ID, 99);
}

TEST_F(LevelManagerTest, EmptyListGivesNoLevelAndSaysSo) {
    manager->levelDatas.clear();
    EXPECT_EQ(manager->GetCurrentLevelData(0), nullptr);
    // Building from an empty list must come back without a live object and leave a log entry, not
    // index into the list.
    manager->CreateLevel(0);
    EXPECT_EQ(manager->CurrentLevelObject(), nullptr);
    EXPECT_TRUE(log.Contains("level list is empty"));
}

TEST_F(LevelManagerTest, IndexIsReadAndWrittenThroughTheStoreAtEveryAccess) {
    EXPECT_EQ(manager->LinearLevelIndex(), 0);
    ASSERT_TRUE(manager->SetLinearLevelIndex(4));
    EXPECT_EQ(store->GetInt("LinearLevelIndex"), 4);
    ASSERT_TRUE(store->SetInt("LinearLevelIndex", 6));  // written behind its back
    EXPECT_EQ(manager->LinearLevelIndex(), 6);
    // The readable index counts from 1, so a stored 6 reads as 7.
    EXPECT_EQ(manager->ReadableLinearLevelIndex(), 7);
    // With the key gone the index falls back to 0, which also shows that the manager holds no copy
    // of the 6 read before.
    ASSERT_TRUE(store->DeleteAll());
    EXPECT_EQ(manager->LinearLevelIndex(), 0);

    // A failed write is reported twice: by the false return and by a log entry that names the key.
    store->SetWritesFail(true);
    EXPECT_FALSE(manager->SetLinearLevelIndex(1));
    EXPECT_TRUE(log.Contains("LinearLevelIndex"));
}

TEST_F(LevelManagerTest, ReadableIndexForSessionCountsFromTheSessionStart) {
    // Stored before Initialize() so that the session starts at index 4. The session count is then
    // 4 - 4 + 1 = 1, and 5 - 4 + 1 = 2 after the advance below.
    ASSERT_TRUE(store->SetInt("LinearLevelIndex", 4));
    manager->Initialize();
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(manager->ReadableLinearLevelIndex(), 5);
    EXPECT_EQ(manager->ReadableLinearLevelIndexForSession(), 1);
    manager->SetLinearLevelIndex(manager->LinearLevelIndex() + 1);
    EXPECT_EQ(manager->ReadableLinearLevelIndex(), 6);
    EXPECT_EQ(manager->ReadableLinearLevelIndexForSession(), 2);
}

TEST_F(LevelManagerTest, BuildsTheLevelUnderItselfAtTheOriginWithUnitScale) {
    // The manager is moved and scaled on purpose. With the manager at (3, 4, 5), a level that
    // merely had its local position zeroed would not end up at the world origin.
    manager->transform()->SetPosition({3, 4, 5});
    manager->transform()->SetLocalScale({2, 2, 2});
    // Takes the place of the fixture's empty Level01. Its own offset, scale and rotation must all
    // be gone after the build.
    world.templates().Register("Level01", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* go = scene.CreateGameObject("Level01", parent);
        go->transform()->SetLocalPosition({7, 0, 0});
        go->transform()->SetLocalScale({5, 5, 5});
        go->transform()->SetLocalEulerAngles({0, 90, 0});
        return go;
    });

    manager->CreateLevel(0);

    engine::GameObject* level = manager->CurrentLevelObject();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform()->parent(), manager->transform());
    EXPECT_NEAR(glm::length(level->transform()->position()), 0.0f, 1e-5f);
    // A quaternion and its negation are the same rotation, hence the absolute value: 1 means no
    // rotation, while the template's 90 degree turn would give about 0.71.
    EXPECT_NEAR(glm::abs(glm::dot(level->transform()->rotation(), glm::quat(1, 0, 0, 0))), 1.0f,
                1e-5f);
    // This is the local scale, so the level still takes on the manager's scale of 2.
    EXPECT_EQ(level->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(manager->CurrentLevelUniqueID(), 11);
    ASSERT_NE(manager->CurrentLevelData(), nullptr);
    EXPECT_EQ(manager->CurrentLevelData()->LevelPrefab, "Level01");
}

TEST_F(LevelManagerTest, EveryBuildReplacesTheLiveLevelAndAnnouncesBoth) {
    // Both events write to one journal, so their order relative to each other can be checked and
    // not just their number.
    std::vector<std::string> journal;
    // The handler reads CurrentLevelObject(), so the manager must have stored the new level before
    // it announces it.
    auto created = manager->OnRunnerLevelCreated.Subscribe([&](game::RunnerLevel*) {
        journal.push_back("created " + manager->CurrentLevelObject()->name());
    });
    auto destroying = manager->OnBeforeRunnerLevelDestroyed.Subscribe([&](game::RunnerLevel*) {
        // The level is still whole while its listeners let go of it.
        ASSERT_NE(manager->CurrentLevelObject(), nullptr);
        journal.push_back("destroying " + manager->CurrentLevelObject()->name());
    });

    manager->CreateLevel(0);
    // The Ref turns false once the object is freed, so the test can ask about the first level
    // after that, which a raw pointer would not allow.
    engine::Ref<engine::GameObject> first = manager->CurrentLevelObject();
    manager->CreateLevel(1);

    // Out of play before the next level is built, so the two never answer queries together;
    // freed at the end of the frame.
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isDiscarded());
    EXPECT_FALSE(first->activeInHierarchy());
    // A discarded level must drop out of name lookups at once, although its memory lasts until the
    // step below.
    EXPECT_EQ(world.scene().Find("Level01"), nullptr);
    EXPECT_EQ(world.scene().Find("Level02"), manager->CurrentLevelObject());
    world.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(manager->transform()->childCount(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"created Level01", "destroying Level01",
                                                 "created Level02"}));

    // Unloading clears object, data and ID together, with -1 as the ID for no level. It adds the
    // fourth journal entry, for Level02.
    manager->UnloadLevel();
    EXPECT_EQ(manager->CurrentLevelObject(), nullptr);
    EXPECT_EQ(manager->CurrentLevelData(), nullptr);
    EXPECT_EQ(manager->CurrentLevelUniqueID(), -1);
    world.Step();
    EXPECT_EQ(manager->transform()->childCount(), 0);
    manager->UnloadLevel();  // nothing live: nothing announced
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(LevelManagerTest, ARunnerLevelIsInitialisedAnnouncedAndRelaysItsYearItems) {
    world.templates().Register("Level01", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject("Level01", parent);
        auto* level = root->AddComponent<game::RunnerLevel>();
        // The road manager sits on a child of the level root, so it is discarded along with the
        // level.
        level->roadManager =
            scene.CreateGameObject("Roads", root->transform())->AddComponent<game::RoadManager>();
        return root;
    });
    game::RunnerLevel* announced = nullptr;
    auto created = manager->OnRunnerLevelCreated.Subscribe(
        [&](game::RunnerLevel* level) { announced = level; });
    int relayed = 0;
    auto dropped = manager->OnYearItemsDropped.Subscribe(
        [&](game::YearItemController*, game::YearItem*, const std::vector<engine::Transform*>& d) {
            // Sums the list sizes, so a lost list (0) and a list relayed twice (4) both differ
            // from the expected 2.
            relayed += static_cast<int>(d.size());
        });

    manager->CreateLevel(0);
    game::RunnerLevel* level = manager->CurrentRunnerLevelInstance();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(announced, level);
    EXPECT_TRUE(level->IsInitialized());
    // Raised on the level, not on the manager: the count can only rise if CreateLevel connected
    // the level's event to the manager's.
    level->OnYearItemsDropped(nullptr, nullptr, {manager->transform(), manager->transform()});
    EXPECT_EQ(relayed, 2);

    game::RunnerLevel* destroyed = nullptr;
    auto before = manager->OnBeforeRunnerLevelDestroyed.Subscribe(
        [&](game::RunnerLevel* l) { destroyed = l; });
    manager->CreateLevel(1);  // a level without a RunnerLevel: built, but only an object
    // Compares addresses only; the old level has been replaced by now and must not be
    // dereferenced.
    EXPECT_EQ(destroyed, level);
    EXPECT_EQ(manager->CurrentRunnerLevelInstance(), nullptr);
    EXPECT_NE(manager->CurrentLevelObject(), nullptr);
    EXPECT_TRUE(log.Contains("built no RunnerLevel"));
}

// When the template is missing, nothing is announced, the ID stays at -1 and the log names the
// template that was asked for.
TEST_F(LevelManagerTest, UnknownTemplateLeavesNoLevelLive) {
    manager->levelDatas = {{5, "NoSuchLevel"}};
    int created = 0;
    auto sub = manager->OnRunnerLevelCreated.Subscribe([&](game::RunnerLevel*) { ++created; });
    manager->CreateLevel(0);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(manager->CurrentLevelUniqueID(), -1);
    EXPECT_TRUE(log.Contains("NoSuchLevel"));
}

TEST_F(LevelManagerTest, TestLevelIsBuiltWhileTheIndexStillAdvances) {
    manager->enableTestLevel = true;
    manager->testLevel = {42, "Level03"};
    // The loop advances the index as a finished level would: it goes from 0 to 3 while each build
    // still gives ID 42.
    for (int i = 0; i < 3; ++i) {
        manager->CreateLevel(manager->LinearLevelIndex());
        EXPECT_EQ(manager->CurrentLevelUniqueID(), 42);
        manager->SetLinearLevelIndex(manager->LinearLevelIndex() + 1);
    }
    EXPECT_EQ(manager->LinearLevelIndex(), 3);
}

TEST_F(LevelManagerTest, ShippedLevelListNamesLevelFilesWithUniqueIds) {
    std::string error;
    // Asserted, not just expected, because the checks below would otherwise run on the fixture's
    // list instead of the shipped one.
    ASSERT_TRUE(manager->LoadLevelList(
        std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/levels.json", error))
        << error;
    ASSERT_GE(manager->levelDatas.size(), 3u);
    std::vector<int> ids;
    for (std::size_t i = 0; i < manager->levelDatas.size(); ++i) {
        const std::string& name = manager->levelDatas[i].LevelPrefab;
        EXPECT_TRUE(std::filesystem::exists(std::string(BLASTLANE_SOURCE_DIR) + "/assets/levels/" +
                                            name + ".json"))
            << name;
        ids.push_back(manager->levelDatas[i].ID);
    }
    EXPECT_EQ(manager->levelDatas[0].LevelPrefab, "Level01");
    // adjacent_find sees only neighbouring duplicates, so the IDs are sorted first: 11, 12, 11
    // becomes 11, 11, 12.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "level ids must be unique";
    // A shipped list with the test level switched on would play that one level at every index.
    EXPECT_FALSE(manager->enableTestLevel);
}

TEST_F(LevelManagerTest, BadLevelListIsRefusedAndKeepsTheCurrentList) {
    const std::string path = ::testing::TempDir() + "levels_bad.json";
    // One text has an ID of the wrong type, the other is well formed but empty. Both must be
    // refused with an error that names levelDatas.
    for (const char* text : {R"({"levelDatas": [{"ID": "one", "LevelPrefab": "Level01"}]})",
                             R"({"levelDatas": []})"}) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before LoadLevelList opens the file. The second round overwrites the first.
        std::ofstream(path) << text;
        std::string error;
        EXPECT_FALSE(manager->LoadLevelList(path, error));
        EXPECT_NE(error.find("levelDatas"), std::string::npos) << error;
        // Three is the size of the fixture's list, so a refused file must not have cleared or
        // partly filled it.
        EXPECT_EQ(manager->levelDatas.size(), 3u);
    }
}

}  // namespace
