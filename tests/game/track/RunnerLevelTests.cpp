/*
 * Builds a level of several managers on sibling objects and checks how the level sets them up,
 * finds them, switches them and places road content. The fixture lays one straight road, 40 long
 * and 6 wide, and the test managers write each hook call into a shared journal, so one comparison
 * covers both the order and the number of calls. Ready refreshes the level before it initialises
 * it, and tests that look only at lookup or placement leave Ready out. The last three tests use
 * the plain track world to cover placement without a level, a level without roads, and child
 * clean-up.
 */
#include "TrackTestWorld.h"

#include "game/track/RunnerLevelObjectTransform.h"
#include "game/track/RunnerLevelUtilities.h"

#include <string>
#include <vector>

namespace track_test {
namespace {

using game::RunnerLevel;
using game::RunnerLevelManagerBase;

/// Records its initialisation and active changes into a journal, and checks that the road chain
/// is ready when it starts.
struct JournalManager : RunnerLevelManagerBase {
    // Both hooks use this pointer without a null check, so it must be set before the level is
    // initialised.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    // -1 means that no road manager was found or the hook never ran, -2 that the road manager was
    // found but not yet initialised. Neither can be mistaken for a real length.
    float roadLengthAtInitialize = -1.0f;

protected:
    void OnInitialize() override {
        journal->push_back("init " + name);
        if (game::RoadManager* roads = GetRunnerLevel()->roadManager.Get())
            roadLengthAtInitialize = roads->IsInitialized() ? roads->TotalRoadLength() : -2.0f;
    }
    void OnActiveStateChanged(bool active) override {
        journal->push_back(name + (active ? " on" : " off"));
    }
};
// Two empty types, so that a lookup by type can tell the managers apart while they share the
// journal code.
struct GateLikeManager : JournalManager {};
struct EnemyLikeManager : JournalManager {};
struct AbsentManager : RunnerLevelManagerBase {};

// Counts the hook calls and still forwards to the base hook, so the real road set-up runs as well.
struct CountingRoadManager : game::RoadManager {
    int initializations = 0;

protected:
    void OnInitialize() override {
        ++initializations;
        RoadManager::OnInitialize();
    }
};

// The children are created in the order Gates, Roads, Decoration, Enemies. The tests rely on that
// order when they compare the manager list and the journal.
class RunnerLevelTest : public TrackTestWorld {
protected:
    RunnerLevelTest() {
        engine::GameObject* root = world.scene().CreateGameObject("Level");
        level = root->AddComponent<RunnerLevel>();
        // The road manager sits on a direct child, after another manager.
        gates = AddManager<GateLikeManager>("Gates");
        engine::GameObject* roadsObject =
            world.scene().CreateGameObject("Roads", root->transform());
        roads = roadsObject->AddComponent<CountingRoadManager>();
        level->roadManager = roads;
        AddStraight(roads, 40.0f);
        world.scene().CreateGameObject("Decoration",
                                       root->transform());  // a child without a manager
        enemies = AddManager<EnemyLikeManager>("Enemies");
    }

    template <typename T>
    T* AddManager(const std::string& name) {
        engine::GameObject* go = world.scene().CreateGameObject(name, level->transform());
        T* m = go->AddComponent<T>();
        m->journal = &journal;
        m->name = name;
        return m;
    }

    std::vector<std::string> journal;
    RunnerLevel* level = nullptr;
    CountingRoadManager* roads = nullptr;
    GateLikeManager* gates = nullptr;
    EnemyLikeManager* enemies = nullptr;
};

// Gates comes before Roads among the children, yet it must read 40 and not -2, which proves the
// roads were initialised ahead of it. The count of 1 shows that the later pass over the managers
// does not initialise them again.
TEST_F(RunnerLevelTest, TheRoadChainIsInitialisedFirstAndOnlyOnce) {
    Ready(level);
    EXPECT_EQ(roads->initializations, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"init Gates", "init Enemies"}));
    EXPECT_NEAR(gates->roadLengthAtInitialize, 40.0f, 1e-3f);
    const std::vector<RunnerLevelManagerBase*> order = level->GetManagers();
    EXPECT_EQ(order, (std::vector<RunnerLevelManagerBase*>{roads, gates, enemies}));
    EXPECT_TRUE(level->IsInitialized());
    EXPECT_EQ(gates->GetRunnerLevel(), level);
}

TEST_F(RunnerLevelTest, ManagersAreFoundByKindAndCached) {
    EXPECT_EQ(level->GetManager<EnemyLikeManager>(), enemies);
    EXPECT_EQ(level->GetManager<game::RoadManager>(), roads);
    // A second manager of the kind put in front does not change the cached answer.
    EnemyLikeManager* other = AddManager<EnemyLikeManager>("MoreEnemies");
    // As first sibling, the new manager would win a fresh search in child order, so getting the
    // old one back shows that the cache answered.
    other->transform()->SetAsFirstSibling();
    EXPECT_EQ(level->GetManager<EnemyLikeManager>(), enemies);

    // A kind the level lacks is not cached: once it exists it is found.
    EXPECT_EQ(level->GetManager<AbsentManager>(), nullptr);
    engine::GameObject* late = world.scene().CreateGameObject("Late", level->transform());
    auto* absent = late->AddComponent<AbsentManager>();
    EXPECT_EQ(level->GetManager<AbsentManager>(), absent);
}

// The second switch on adds nothing to the journal. Gates is switched off by itself, so switching
// the level off later adds only "Enemies off".
TEST_F(RunnerLevelTest, TheActiveFlagReachesEveryManagerOnce) {
    Ready(level);
    level->SetActiveState(true);
    level->SetActiveState(true);
    gates->SetActiveState(false);  // out of line with the level
    level->SetActiveState(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"init Gates", "init Enemies", "Gates on",
                                                 "Enemies on", "Gates off", "Enemies off"}));
    EXPECT_TRUE(roads->IsInitialized());
    EXPECT_FALSE(roads->IsActive());
}

// An offset of 1 is the road edge, 3 units from the centre. A width of 1 takes up 1/6 of that
// range on each side, so offset 1 is held at 5/6, which is x = 2.5.
TEST_F(RunnerLevelTest, PlacedObjectsAreHeldInsideTheRoad) {
    Ready(level);
    engine::GameObject* go = world.scene().CreateGameObject("Crate", gates->transform());
    auto* placed = go->AddComponent<game::RunnerLevelObjectTransform>();
    struct Case {
        float width;
        float offset;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f - 1.0f / 6.0f},
        {1.0f, -0.5f, -0.5f},
        {6.0f, 0.7f, 0.0f},    // as wide as the road: held at the centre
        {10.0f, -1.0f, 0.0f},  // wider than the road
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        placed->objectWidth = c.width;
        placed->roadDistance = 12.0f;
        placed->SetRoadOffset(c.offset);
        EXPECT_NEAR(placed->RoadOffset(), c.expected, 1e-5f);
        EXPECT_TRUE(Near(go->transform()->position(), glm::vec3(3.0f * c.expected, 0.0f, 12.0f)));
    }
    // The last case left the width at 10 and the distance at 12, and the checks from here on use
    // both values.
    EXPECT_NEAR(placed->GetObjectWidthAsRoadOffset(), 10.0f / 6.0f * 2.0f, 1e-5f);
    EXPECT_TRUE(placed->IsGivenDistanceAhead(13.0f));
    EXPECT_TRUE(placed->IsGivenDistanceBehind(11.0f));
}

// The fields are written directly, so nothing moves until the refresh. Offset -0.5 on a half width
// of 3 gives x = -1.5.
TEST_F(RunnerLevelTest, RefreshingTheLevelPlacesItsContent) {
    engine::GameObject* go = world.scene().CreateGameObject("Crate", enemies->transform());
    auto* placed = go->AddComponent<game::RunnerLevelObjectTransform>();
    placed->roadDistance = 30.0f;
    placed->roadOffset = -0.5f;
    level->RefreshLevel();
    EXPECT_TRUE(Near(go->transform()->position(), glm::vec3(-1.5f, 0.0f, 30.0f)));
}

TEST_F(TrackTestWorld, APlacementOutsideALevelDoesNotMove) {
    engine::GameObject* go = world.scene().CreateGameObject("Loose");
    go->transform()->SetPosition(glm::vec3(4.0f, 5.0f, 6.0f));
    auto* placed = go->AddComponent<game::RunnerLevelObjectTransform>();
    placed->SetRoadDistance(10.0f);
    EXPECT_TRUE(Near(go->transform()->position(), glm::vec3(4.0f, 5.0f, 6.0f)));
    EXPECT_EQ(placed->GetObjectWidthAsRoadOffset(), 0.0f);
}

TEST_F(TrackTestWorld, ALevelWithoutRoadManagerIsRefusedWithAnError) {
    engine::GameObject* root = world.scene().CreateGameObject("Broken");
    auto* level = root->AddComponent<RunnerLevel>();
    Ready(level);
    EXPECT_FALSE(level->IsInitialized());
    EXPECT_TRUE(log.Contains("no road manager"));
}

// The world is not stepped before the count, so the children must be detached at once.
TEST_F(TrackTestWorld, DestroyAllChildrenEmptiesTheParent) {
    engine::GameObject* parent = world.scene().CreateGameObject("Parent");
    for (int i = 0; i < 3; ++i) world.scene().CreateGameObject("Child", parent->transform());
    game::RunnerLevelUtilities::DestroyAllChildren(parent->transform());
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_EQ(game::RunnerLevelUtilities::CreatePrefab("NoSuchTemplate", parent->transform()),
              nullptr);
}

}  // namespace
}  // namespace track_test
