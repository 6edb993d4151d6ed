/*
 * Turns a bomb panel's level into a visible count and, on request, into that many bomb objects
 * carrying the layer's skill. SetLevel updates the display and signals the maximum; GetActiveBombs
 * builds the bombs under this layer, and the caller takes the ones it wants by moving them to
 * another parent. Consume then hides the display and destroys what was left behind, so it belongs
 * after the bombs have been taken. Parentage alone decides who owns a bomb.
 */
#include "game/elements/BombLayer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "game/flow/GameConfigs.h"
#include "game/player/Bomb.h"
#include "game/player/SkillBase.h"
#include "game/player/SkillConfigs.h"

#include <algorithm>

namespace game {

int BombLayer::MaxLevel() const {
    // A maximum below 1 would clamp with the lower bound above the upper one.
    return std::max(maxLevel, 1);
}

SkillBase* BombLayer::Skill() const {
    const SkillType* type = GameConfigs::GetContinousData(skillTypes, 0);
    SkillConfigs* skills = SkillConfigs::Instance();
    if (!type || !skills) return nullptr;
    return skills->GetSkill(*type);
}

void BombLayer::SetLevel(int level) {
    const int max = MaxLevel();
    // Levels count from 0 and bombs from 1: with maxLevel 3, a request for level 5 becomes level
    // 2, shows "x3" and reaches the maximum.
    level = std::clamp(level, 0, max - 1);
    const int count = level + 1;
    if (SkillBase* skill = Skill()) {
        if (engine::SpriteRenderer* s = bombSprite.Get()) s->SetSprite(skill->bombSprite);
        if (engine::TextMesh3D* t = bombText.Get()) t->SetText(skill->skillName);
    }
    if (engine::TextMesh3D* t = bombCountText.Get()) t->SetText("x" + std::to_string(count));
    // Stored before the event, so a listener that reads Level or BombCount gets the new value.
    level_ = level;
    if (count == max) {
        OnReachedMaxLevel(this);
        // Later calls at the maximum reach no earlier listener again. With a maximum of 1, the
        // first SetLevel already raises the event.
        OnReachedMaxLevel.Clear();
    }
}

void BombLayer::DestroyBombsUnderLayer() {
    // Bombs the player took now belong to its stack; only the ones still here are ours.
    for (auto& ref : bombs_) {
        Bomb* bomb = ref.Get();
        if (bomb && bomb->transform()->IsChildOf(transform())) engine::Destroy(bomb->gameObject());
    }
    bombs_.clear();
}

std::vector<Bomb*> BombLayer::GetActiveBombs() {
    // A repeated call replaces the untaken bombs instead of adding to them.
    DestroyBombsUnderLayer();
    std::vector<Bomb*> result;
    SkillBase* skill = Skill();
    engine::Scene* scene = gameObject()->scene();
    engine::World* world = scene ? scene->world() : nullptr;
    if (!skill || !world) {
        engine::Log::Warning("BombLayer: {} has no skill to hand out; no bombs",
                             gameObject()->name());
        return result;
    }
    for (int i = 0; i < BombCount(); ++i) {
        engine::GameObject* go =
            world->templates().Has(bombPrefab)
                ? world->templates().Instantiate(*scene, bombPrefab, transform())
                : nullptr;
        Bomb* bomb = go ? go->GetComponent<Bomb>() : nullptr;
        if (!bomb) {
            engine::Log::Error("BombLayer: template \"{}\" gives no bomb", bombPrefab);
            if (go) engine::Destroy(go);
            // Bombs made before the failure are still returned, so the result can be shorter than
            // BombCount.
            break;
        }
        bomb->SetVisual(skill->bombVisual);
        bomb->UpdatePower(1.0f, skill);
        // Remembered here as well as returned, so that the next cleanup can find the bombs nobody
        // took.
        bombs_.emplace_back(bomb);
        result.push_back(bomb);
    }
    return result;
}

void BombLayer::Consume() {
    if (engine::SpriteRenderer* s = bombSprite.Get()) s->gameObject()->SetActive(false);
    if (engine::TextMesh3D* t = bombText.Get()) t->gameObject()->SetActive(false);
    if (engine::TextMesh3D* t = bombCountText.Get()) t->gameObject()->SetActive(false);
    DestroyBombsUnderLayer();
}

void BombLayer::OnDestroy() {
    OnReachedMaxLevel.Clear();
}

}  // namespace game
