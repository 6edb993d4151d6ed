/*
 * Keeps a slot's multiplier object in step with the level stored under the slot's index.
 * Initialize rebuilds the object from the store, and SetMultiplier writes a new one back.
 */
#include "game/plinko/PlinkoMultiplierHolder.h"

#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PersistentStore.h"
#include "game/plinko/PlinkoCoinMultiplier.h"

namespace game {

std::string PlinkoMultiplierHolder::KeyOf(int index) {
    return CoinMultiplierLevelPrefKey + std::to_string(index);
}

int PlinkoMultiplierHolder::StoredLevelOf(int index) {
    // Save data is outside input: a hand-edited or damaged negative level is an empty slot.
    const int level = PersistentStore::GetInt(KeyOf(index), -1);
    return level < 0 ? -1 : level;
}

bool PlinkoMultiplierHolder::IsLocked() const {
    // With unlockLevel 13, a stored index of 12 reads as level 13 and is locked; index 13 reads as
    // 14 and is open.
    const int readable = PersistentStore::GetInt(LevelManager::LinearLevelIndexKey, 0) + 1;
    return readable <= unlockLevel;
}

engine::Transform* PlinkoMultiplierHolder::VisualParent() const {
    return visualParent ? visualParent.Get() : transform();
}

void PlinkoMultiplierHolder::Initialize(int index) {
    _index = index;
    const bool locked = IsLocked();
    if (engine::GameObject* lock = lockVisual.Get()) lock->SetActive(locked);
    if (engine::TextMesh3D* text = lockText.Get()) text->SetText("LV " + std::to_string(unlockLevel));
    // A second Initialize must not create another multiplier over the one already shown. A locked
    // slot returns before its stored level is touched, so it appears once the slot opens.
    if (locked || _multiplier) return;
    const int level = StoredLevel();
    if (level < 0) return;
    if (PlinkoCoinMultiplier* m = PlinkoCoinMultiplier::Create(level, VisualParent())) {
        m->LinkHolder(this);
        _multiplier = m;
    }
}

void PlinkoMultiplierHolder::SetMultiplier(PlinkoCoinMultiplier* m) {
    _multiplier = m;
    if (m) m->LinkHolder(this);
    PersistentStore::SetInt(KeyOf(_index), m ? m->Level() : -1);
}

}  // namespace game
