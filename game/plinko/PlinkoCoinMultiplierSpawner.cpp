/*
 * Keeps one slot's multiplier in step with an integer in the persistent store, the level or -1 for
 * empty. Initialize must come first, because the index it sets forms the key that later reads and
 * writes use.
 */
#include "game/plinko/PlinkoCoinMultiplierSpawner.h"

#include "engine/scene/Transform.h"
#include "game/flow/PersistentStore.h"
#include "game/plinko/PlinkoCoinMultiplier.h"

namespace game {

std::string PlinkoCoinMultiplierSpawner::KeyOf(int index) {
    return CoinMultiplierPrefKey + std::to_string(index);
}

int PlinkoCoinMultiplierSpawner::StoredLevelOf(int index) {
    const int level = PersistentStore::GetInt(KeyOf(index), -1);
    return level < 0 ? -1 : level;
}

engine::Transform* PlinkoCoinMultiplierSpawner::VisualParent() const {
    return visualParent ? visualParent.Get() : transform();
}

void PlinkoCoinMultiplierSpawner::Initialize(int index) {
    _index = index;
    if (multiplier_) return;
    const int level = MultiplierLevel();
    if (level < 0) return;
    if (PlinkoCoinMultiplier* m = PlinkoCoinMultiplier::Create(level, VisualParent())) {
        // Linked directly and not through SetMultiplier, since the level was just read from the
        // store and need not be written back.
        m->LinkSpawner(this);
        multiplier_ = m;
    }
}

PlinkoCoinMultiplier* PlinkoCoinMultiplierSpawner::InstantiateNewMultiplier(int level) {
    PlinkoCoinMultiplier* m = PlinkoCoinMultiplier::Create(level, VisualParent());
    if (m) SetMultiplier(m);
    return m;
}

void PlinkoCoinMultiplierSpawner::SetMultiplier(PlinkoCoinMultiplier* m) {
    PersistentStore::SetInt(KeyOf(_index), m ? m->Level() : -1);
    // A replaced multiplier is not unlinked here; ClearHolderData drops its own links.
    multiplier_ = m;
    if (m) m->LinkSpawner(this);
}

}  // namespace game
