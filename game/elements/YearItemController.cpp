/*
 * Builds a row of year items along local z and lets damage reach only the front one. Initialize
 * clears the old row, places the new items, then starts each and subscribes to it. A hit goes
 * through Damage to the front item; when that dies, its OnDie event drops it from items_ and the
 * collider shrinks to the rest. Its droplets land later and are passed on through
 * OnYearItemsDropped with this row as sender. items_ stays in front-to-back order, which the
 * damage and collider code both rely on.
 */
#include "game/elements/YearItemController.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/elements/YearItem.h"
#include "game/flow/GameConfigs.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <cmath>

namespace game {
namespace {

/// Height of the row's collider, world units: tall enough for bombs at the top of their bounce.
constexpr float kColliderHeight = 4.0f;

/// The item's size in the row's space: its renderer's mesh bounds through the renderer's and
/// the item's scale.
glm::vec3 ItemSize(const YearItem* item) {
    const engine::MeshRenderer* r = item->mRenderer.Get();
    if (!r) return glm::vec3(0.0f);
    glm::vec3 size = r->localBounds().size();
    // Multiplies the scales from the renderer up to and including the item, stopping at the item's
    // parent. A mesh 2 deep under scales 0.5 and 1 counts as 1 deep. Rotation is left out.
    for (const engine::Transform* t = r->transform(); t && t != item->transform()->parent();
         t = t->parent())
        size *= t->localScale();
    return size;
}

}  // namespace

RunnerLevelObjectTransform* YearItemController::GetRunnerLevelObjectTransform() {
    // A failed lookup is not remembered, so the next call tries again.
    if (!placement_) placement_ = GetComponent<RunnerLevelObjectTransform>();
    return placement_.Get();
}

std::vector<YearItem*> YearItemController::Items() const {
    std::vector<YearItem*> out;
    for (const auto& i : items_)
        if (YearItem* item = i.Get()) out.push_back(item);
    return out;
}

YearItem* YearItemController::FrontItem() const {
    for (const auto& i : items_)
        if (YearItem* item = i.Get()) return item;
    return nullptr;
}

float YearItemController::SizeFactor(int i, int count, float startingSize, float endSize) {
    // A single item would otherwise divide by zero.
    if (count <= 1) return 1.0f;
    // Only the difference of the two sizes counts: 1.0 and 1.2 over three items give 1, 1.1 and
    // 1.2.
    return 1.0f + static_cast<float>(i) * (endSize - startingSize) / static_cast<float>(count - 1);
}

void YearItemController::Initialize() {
    // Handlers go first, so destroying the old items cannot call back into a half-cleared row.
    itemSubscriptions_.Clear();
    for (auto& i : items_)
        if (YearItem* item = i.Get()) engine::DestroyImmediate(item->gameObject());
    items_.clear();
    engine::Transform* t = transform();
    // Counts down because each destroyed child shortens the list; going up would skip children.
    // This also removes children that items_ no longer holds, such as broken items.
    for (int c = t->childCount() - 1; c >= 0; --c)
        engine::DestroyImmediate(t->GetChild(c)->gameObject());
    // Scale and material must be set before the items are initialised: YearItem::Initialize stores
    // the scale its punch returns to and copies the block's material onto the broken pieces.
    PlaceItems();
    const std::vector<float>& health = maxHealthArray;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        YearItem* item = items_[i].Get();
        if (!item) continue;
        const int index = static_cast<int>(i);
        // An empty health table gives each item health 1.
        item->Initialize(health.empty() ? 1.0f : GameConfigs::GetContinousData(health, index),
                         index);
        itemSubscriptions_.Add(item->OnDie.Subscribe([this](YearItem* it) { Item_OnDie(it); }));
        itemSubscriptions_.Add(item->OnItemsDropped.Subscribe(
            [this](YearItem* it, const std::vector<engine::Transform*>& droplets) {
                OnYearItemsDropped(this, it, droplets);
            }));
    }
    FitCollider();
    isInitialized_ = true;
}

void YearItemController::PlaceItems() {
    if (itemCount <= 0) return;
    engine::World* world = engine::World::Current();
    if (!world || !world->templates().Has(yearItemPrefab)) {
        engine::Log::Error("YearItemController '{}': no year item template \"{}\"",
                           gameObject()->name(), yearItemPrefab);
        return;
    }
    engine::Random& random = engine::Random::Global();
    float z = 0.0f;
    for (int i = 0; i < itemCount; ++i) {
        const float s = SizeFactor(i, itemCount, startingSize, endSize);
        engine::GameObject* go =
            world->templates().Instantiate(world->scene(), yearItemPrefab, transform());
        YearItem* item = go ? go->GetComponent<YearItem>() : nullptr;
        if (!item) {
            engine::Log::Error("YearItemController: template \"{}\" has no YearItem",
                               yearItemPrefab);
            // The items placed before this one stay, so the row ends up shorter rather than empty.
            if (go) engine::DestroyImmediate(go);
            return;
        }
        engine::Transform* it = go->transform();
        it->SetLocalPosition(glm::vec3(0.0f));
        it->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Measured before the size factor is applied below, so the next line multiplies by s
        // itself. With height 2 and s 1.1 the centre sits at 1.1, half the scaled height.
        const float h = ItemSize(item).y;
        it->SetLocalPosition(glm::vec3(0.0f, s * h * 0.5f, z));
        it->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, random.Range(0.0f, 179.99f)));
        // Depth is not scaled by s, so items grow in width and height only.
        it->SetLocalScale(glm::vec3(s, s, 1.0f));
        items_.emplace_back(item);
        if (const engine::MaterialPtr* m = GameConfigs::GetContinousData(yearItemMaterials, i))
            if (*m && item->mRenderer) item->mRenderer->SetSharedMaterial(*m);
        // The next centre lies one item depth further on: items 1 deep stand at z 0, 1 and 2.
        z += ItemSize(item).z;
    }
}

void YearItemController::FitCollider() {
    engine::BoxCollider* box = bCollider.Get();
    if (!box) return;
    const std::vector<YearItem*> living = Items();
    if (living.empty()) {
        // With no living item the collider must go, or hits would still land on an empty row.
        box->SetEnabled(false);
        return;
    }
    const YearItem* first = living.front();
    const YearItem* last = living.back();
    // The full extent from the front face of the first item to the back face of the last, so a
    // row of one item still has depth.
    const float front = first->transform()->localPosition().z - ItemSize(first).z * 0.5f;
    const float back = last->transform()->localPosition().z + ItemSize(last).z * 0.5f;
    // Three items 1 deep at z 0, 1 and 2 have front -0.5 and back 2.5, so the box is centred at z
    // 1 with depth 3. Its height centre comes from the last item.
    box->SetCenter(glm::vec3(0.0f, last->transform()->localPosition().y, (front + back) * 0.5f));
    // The floor of 0.01 keeps the depth above zero when an item has no renderer and so measures 0.
    box->SetSize(glm::vec3(ItemSize(first).x, kColliderHeight, std::max(back - front, 0.01f)));
    box->SetEnabled(true);
}

// Runs inside the item's Damage, before its break. The item leaves the list but keeps its
// subscription, so its droplets are still relayed when they land.
void YearItemController::Item_OnDie(YearItem* item) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->Get() == item) {
            // The erase invalidates the iterator, so the loop has to stop here.
            items_.erase(it);
            break;
        }
    }
    // When the first of three items 1 deep dies, the box runs from z 0.5 to 2.5 instead of from
    // -0.5.
    FitCollider();
}

void YearItemController::Damage(float damage) {
    // Damage beyond the front item's health is not carried over to the next item.
    if (YearItem* front = FrontItem()) front->Damage(damage);
}

void YearItemController::VisitLevelValues(engine::FieldVisitor& v) {
    v.Field("itemCount", itemCount, engine::kNonNegative);
    v.Field("maxHealthArray", maxHealthArray, engine::kNonNegative);
    v.Field("startingSize", startingSize, engine::kNonNegative);
    v.Field("endSize", endSize, engine::kNonNegative);
}

bool YearItemController::ValidateLevelValues(std::string& error) const {
    if (itemCount < 1) {
        error = "itemCount is " + std::to_string(itemCount) + "; a row needs at least 1 item";
        return false;
    }
    if (maxHealthArray.empty()) {
        error = "maxHealthArray is empty; every item needs a health above 0";
        return false;
    }
    // Checks the health each item will really read, including those past the table's end, where a
    // falling table can drop to 0.
    for (int i = 0; i < itemCount; ++i) {
        const float h = GameConfigs::GetContinousData(maxHealthArray, i);
        // Written as a negated comparison so that NaN fails too.
        if (!(h > 0.0f) || !std::isfinite(h)) {
            error = "maxHealthArray gives item " + std::to_string(i) + " a health of " +
                    std::to_string(h) + "; every item needs a health above 0";
            return false;
        }
    }
    if (!(endSize > 0.0f) || !(startingSize > 0.0f)) {
        error = "startingSize and endSize must be above 0";
        return false;
    }
    return true;
}

void YearItemController::OnDestroy() {
    itemSubscriptions_.Clear();
    OnYearItemsDropped.Clear();
}

}  // namespace game
