/*
 * Puts a health pool in front of the ordinary gate arithmetic. Initialize clamps the health,
 * creates the layer container from its template, fits it to the panel and fixes startHealth_ as
 * the reference for the bar. Hits then go through the container's RemoveLayers, and what it
 * reports as left over is passed to the base class. When the container is absent or has no shield,
 * the health becomes 0 and the panel behaves like its base.
 */
#include "game/elements/MathGateSubLayered.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/elements/MathGateData.h"
#include "game/elements/MathGateLayerObject.h"
#include "game/elements/MathGateLayerObjectContainer.h"
#include "game/flow/GameConfigs.h"

#include <algorithm>
#include <limits>

namespace game {
namespace {

constexpr float kBarSeconds = 0.2f;

}  // namespace

void MathGateSubLayered::SetData(const MathGateData& data) {
    MathGateSub::SetData(data);
    health = data.Health;
}

void MathGateSubLayered::Initialize() {
    MathGateSub::Initialize();
    const GameConfigs* c = GameConfigs::Instance();
    // The configured maximum is raised to at least 0 because std::clamp is undefined when its
    // upper bound lies below its lower one. With no live configuration, a default-constructed
    // GameConfigs supplies the value.
    const float maxHealth =
        std::max(c ? c->MathGateLayeredMaxHealth : GameConfigs{}.MathGateLayeredMaxHealth, 0.0f);
    currentHealth_ = std::clamp(health, 0.0f, maxHealth);
    engine::Scene* scene = gameObject()->scene();
    engine::World* world = scene ? scene->world() : nullptr;
    engine::GameObject* go =
        world && world->templates().Has(mineContainerPrefab)
            ? world->templates().Instantiate(*scene, mineContainerPrefab, transform())
            : nullptr;
    container_ = go ? go->GetComponent<MathGateLayerObjectContainer>() : nullptr;
    if (go) {
        go->transform()->SetLocalPosition(glm::vec3(0.0f));
        go->transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        FitLayersToWidth();
    }
    if (MathGateLayerObjectContainer* container = container_.Get()) {
        container->Initialize(maxHealth, currentHealth_);
        // A container that cannot shield (no layers) leaves an ordinary panel.
        if (!container->HasShield()) currentHealth_ = 0.0f;
    } else {
        engine::Log::Warning(
            "MathGateSubLayered: {} has no layer container \"{}\"; it has no "
            "shield",
            gameObject()->name(), mineContainerPrefab);
        currentHealth_ = 0.0f;
    }
    // Taken only after the container had its chance to cancel the shield. SetProgressBar reads
    // startHealth_, and a value of 0 makes it hide the bar, so this assignment has to come before
    // the call.
    startHealth_ = currentHealth_;
    SetProgressBar(0.0f);
}

void MathGateSubLayered::FitLayersToWidth() {
    MathGateLayerObjectContainer* container = container_.Get();
    // Written as a negated comparison so that NaN is refused along with 0 and negative widths,
    // before the division below.
    if (!container || !(layerDesignWidth > 0.0f)) return;
    // Layers are stretched across the panel; their fragments only spread out, so they keep
    // their shape when they tumble.
    const float k = gateWidth / layerDesignWidth;
    engine::Transform* root = container->transform();
    for (auto& ref : container->mathGateLayerObjects) {
        MathGateLayerObject* layer = ref.Get();
        if (!layer) continue;
        engine::Transform* t = layer->transform();
        glm::vec3 s = t->localScale();
        // The factor multiplies the present scale, so a second call on the same container would
        // stretch it twice. A gateWidth of 3 with a design width of 1.5 gives a factor of 2.
        s.x *= k;
        t->SetLocalScale(s);
        // The fragments are found by name below the container: a layer called "A" needs a "A_root"
        // object there. Without one, only the layer itself is stretched.
        const std::string rootName = layer->gameObject()->name() + "_root";
        if (engine::Transform* fragments = root->Find(rootName.c_str()))
            for (int i = 0; i < fragments->childCount(); ++i) {
                engine::Transform* f = fragments->GetChild(i);
                glm::vec3 p = f->localPosition();
                p.x *= k;
                f->SetLocalPosition(p);
            }
    }
}

void MathGateSubLayered::IncreaseGateValue(float x) {
    MathGateLayerObjectContainer* container = container_.Get();
    // Health within float epsilon of 0 counts as gone, so a rounding remainder cannot swallow
    // another hit.
    if (currentHealth_ <= std::numeric_limits<float>::epsilon() || !container) {
        MathGateSub::IncreaseGateValue(x);
        return;
    }
    float surplus = 0.0f;
    const bool leftOver = container->RemoveLayers(x, currentHealth_, surplus);
    if (leftOver) MathGateSub::IncreaseGateValue(surplus);
    // Computed from the health left after RemoveLayers: 30 at the start and 18 now gives 12 / 30 =
    // 0.4 damage, which the fill shows as 0.6.
    SetProgressBar(startHealth_ > 0.0f ? (startHealth_ - currentHealth_) / startHealth_ : 1.0f);
}

void MathGateSubLayered::SetProgressBar(float p) {
    progress_ = std::clamp(p, 0.0f, 1.0f);
    engine::GameObject* bar = healthBar.Get();
    if (startHealth_ <= 0.0f) {
        if (bar) bar->SetActive(false);
        return;
    }
    // Finishing the running tween first puts the fill at its last target, so quick hits continue
    // from there and do not leave two tweens on one scale.
    if (barTween_.IsActive()) barTween_.Complete();
    engine::Transform* fill = fillImage.Get();
    if (!fill) return;
    // The callback runs after this call has returned, so it holds a Ref and checks it again. The
    // bar is hidden only once the fill has shrunk to 0.
    engine::Ref<engine::GameObject> barRef(bar);
    const bool gone = progress_ >= 1.0f;
    barTween_ = engine::DOScaleX(fill, 1.0f - progress_, kBarSeconds);
    barTween_.SetTarget(this).SetLink(gameObject()).OnComplete([barRef, gone] {
        if (engine::GameObject* b = barRef.Get(); b && gone) b->SetActive(false);
    });
}

}  // namespace game
