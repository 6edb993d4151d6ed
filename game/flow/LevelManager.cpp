#include "game/flow/LevelManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/PersistentStore.h"
#include "game/track/RunnerLevel.h"

#include <algorithm>

namespace game {
namespace {

void DescribeLevelList(engine::FieldVisitor& v, std::vector<LevelData>& levelDatas,
                       bool& enableTestLevel, LevelData& testLevel) {
    v.Objects("levelDatas", levelDatas);
    v.Field("enableTestLevel", enableTestLevel);
    v.Nested("testLevel", testLevel);
}

}  // namespace

void LevelManager::VisitFields(engine::FieldVisitor& v) {
    DescribeLevelList(v, levelDatas, enableTestLevel, testLevel);
}

bool LevelManager::LoadLevelList(const std::string& path, std::string& error) {
    // Read into scratch values so that a bad file leaves the current list as it was.
    std::vector<LevelData> datas;
    bool enableTest = false;
    LevelData test;
    if (!engine::JsonFieldReader::LoadFile(
            path, [&](engine::FieldVisitor& v) { DescribeLevelList(v, datas, enableTest, test); },
            error))
        return false;
    if (datas.empty() && !enableTest) {
        error = path + ": $.levelDatas: expected at least one level";
        return false;
    }
    levelDatas = std::move(datas);
    enableTestLevel = enableTest;
    testLevel = std::move(test);
    return true;
}

void LevelManager::Initialize() {
    _sessionInitialLinearLevelIndex = LinearLevelIndex();
    isInitialized_ = true;
}

int LevelManager::LevelListPosition(int linearLevelIndex, int levelCount, int skipCount) {
    if (levelCount <= 0) return -1;
    const int index = std::max(linearLevelIndex, 0);
    if (index < levelCount) return index;
    const int skip = std::clamp(skipCount, 0, levelCount - 1);
    const int repeating = levelCount - skip;
    // C++ integer division rounds toward zero, as the sequence rule asks; index >= n > skip
    // keeps the dividend positive anyway.
    return index - repeating * ((index - skip) / repeating);
}

const LevelData* LevelManager::GetCurrentLevelData(int linearLevelIndex) const {
    if (enableTestLevel) return &testLevel;
    const int n = static_cast<int>(levelDatas.size());
    if (n == 0) {
        engine::Log::Error("LevelManager: the level list is empty; no level for index {}",
                           linearLevelIndex);
        return nullptr;
    }
    if (linearLevelIndex < 0)
        engine::Log::Warning("LevelManager: negative linear level index {} plays the first level",
                             linearLevelIndex);
    const GameConfigs* configs = GameConfigs::Instance();
    const int skip = configs ? configs->LevelSkipCountAtRepeat : 0;
    if (skip < 0)
        engine::Log::Warning("LevelManager: LevelSkipCountAtRepeat {} is negative; using 0", skip);
    return &levelDatas[static_cast<std::size_t>(LevelListPosition(linearLevelIndex, n, skip))];
}

namespace {

// The level's colliders join the physics world together once the level is built, instead of
// one broadphase insert and several moves each while their sizes and roles are being set.
class ColliderBatch {
public:
    explicit ColliderBatch(engine::PhysicsWorld* physics) : physics_(physics) {
        if (physics_) physics_->BeginColliderBatch();
    }
    ~ColliderBatch() {
        if (physics_) physics_->EndColliderBatch();
    }
    ColliderBatch(const ColliderBatch&) = delete;
    ColliderBatch& operator=(const ColliderBatch&) = delete;

private:
    engine::PhysicsWorld* physics_;
};

}  // namespace

void LevelManager::CreateLevel(int linearLevelIndex) {
    UnloadLevel();
    const LevelData* data = GetCurrentLevelData(linearLevelIndex);
    if (!data) return;
    const ColliderBatch batch(engine::PhysicsWorld::Of(this));

    engine::World* world = engine::World::Current();
    // A level unloaded before the last frame's end is still held in memory; the new one reuses
    // that memory instead of growing the heap past two levels.
    if (world) world->scene().ReleaseDiscarded();
    engine::GameObject* levelObject =
        world ? world->templates().Instantiate(world->scene(), data->LevelPrefab, transform())
              : nullptr;
    if (!levelObject) {
        engine::Log::Error(
            "LevelManager: level {} (index {}) could not be built from template '{}'", data->ID,
            linearLevelIndex, data->LevelPrefab);
        return;
    }
    currentLevelData_ = *data;
    engine::Transform* t = levelObject->transform();
    t->SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
    currentLevelObject_ = levelObject;

    if (RunnerLevel* level = levelObject->GetComponent<RunnerLevel>()) {
        level->Initialize();
        levelYearItemsDropped_ = level->OnYearItemsDropped.Subscribe(
            [this](YearItemController* controller, YearItem* item,
                   const std::vector<engine::Transform*>& droplets) {
                OnYearItemsDropped(controller, item, droplets);
            });
        currentRunnerLevelInstance_ = level;
    } else {
        engine::Log::Warning(
            "LevelManager: template '{}' built no RunnerLevel; the level has no "
            "roads or managers",
            data->LevelPrefab);
    }
    OnRunnerLevelCreated(currentRunnerLevelInstance_.Get());
}

void LevelManager::UnloadLevel() {
    engine::GameObject* levelObject = currentLevelObject_.Get();
    if (!levelObject) {
        // The level's object may have been destroyed from outside; forget what was left of it.
        currentLevelData_.reset();
        currentRunnerLevelInstance_.Reset();
        currentLevelObject_.Reset();
        levelYearItemsDropped_.Reset();
        return;
    }
    OnBeforeRunnerLevelDestroyed(currentRunnerLevelInstance_.Get());
    levelYearItemsDropped_.Reset();
    // The hand-over to the next level often runs inside a callback of this level (its ending
    // area's timer, its player's road end), so the level cannot be freed here. It leaves play at
    // once instead: the next level is built right after, and two levels must never answer scene
    // queries or physics together. It is freed at the end of the frame.
    engine::DeactivateAndDestroy(levelObject);
    currentLevelData_.reset();
    currentRunnerLevelInstance_.Reset();
    currentLevelObject_.Reset();
}

int LevelManager::LinearLevelIndex() const {
    return PersistentStore::GetInt(LinearLevelIndexKey, 0);
}

bool LevelManager::SetLinearLevelIndex(int value) {
    return PersistentStore::SetInt(LinearLevelIndexKey, value);
}

void LevelManager::OnDestroy() {
    levelYearItemsDropped_.Reset();
    OnRunnerLevelCreated.Clear();
    OnBeforeRunnerLevelDestroyed.Clear();
    OnYearItemsDropped.Clear();
}

}  // namespace game
