/*
 * Carries picked-up items to the belt's end and scrolls the belt texture at the speed they travel.
 * Initialize comes first, because it makes the material copies that SetLength and Update write to
 * and settles the speed that CollectItem divides by. CollectItem builds one tween sequence per
 * item and keeps it in riding_; its completion raises OnMiniGameItemTransportationCompleted.
 * CompleteTransportation ends those rides early through the same event.
 */
#include "game/minigames/ConveyorBelt.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMesh.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/ShaderPropertyID.h"
#include "game/minigames/MiniGameItemBase.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

float ConfiguredSlideSpeed() {
    const GameConfigs* live = GameConfigs::Instance();
    return live ? live->ConveyorBeltSlideSpeed : GameConfigs().ConveyorBeltSlideSpeed;
}

}  // namespace

int ConveyorBelt::ItemsOnBelt() const {
    int n = 0;
    // Finished rides stay in riding_ until the next CollectItem prunes them, so the vector's size
    // would count too many.
    for (const engine::Sequence& s : riding_) n += s.IsActive() ? 1 : 0;
    return n;
}

float ConveyorBelt::TransportDuration(float beltZ, float itemZ, float slideSpeed) {
    // Written as a negated comparison so that NaN is caught along with zero and negative speeds.
    // With the belt end at z 40, an item at z 10 and speed 10, the ride takes 3 seconds.
    if (!(slideSpeed > 0.0f)) return 0.0f;
    return std::max(0.0f, (beltZ - itemZ) / slideSpeed);
}

void ConveyorBelt::Initialize() {
    if (engine::MeshRenderer* renderer = beltMesh.Get()) {
        std::vector<engine::MaterialPtr> shared = renderer->sharedMaterials();
        // With no materials the first pass creates one and the second repeats it, so both indices
        // below are valid.
        while (shared.size() < 2)
            shared.push_back(shared.empty() ? engine::Material::Create("Belt") : shared.back());
        // SetLength and Update change texture scale and offset, which on the shared materials
        // would show on other renderers using them.
        for (int i = 0; i < 2; ++i)
            _slidingMaterials[i] =
                engine::Material::CreateCopy(*shared[static_cast<std::size_t>(i)]);
        renderer->SetSharedMaterials({_slidingMaterials[0], _slidingMaterials[1]});
    }
    // uvScale is a divisor in SetLength and Update, so zero, NaN or infinity must not get past
    // this point.
    if (!(uvScale > 0.0f) || !std::isfinite(uvScale)) {
        engine::Log::Warning(
            "ConveyorBelt '{}': a texture repeat length of {} is not usable; {} is used",
            gameObject()->name(), uvScale, kDefaultUvScale);
        uvScale = kDefaultUvScale;
    }
    _slideSpeed = ConfiguredSlideSpeed();
    if (!(_slideSpeed > 0.0f) || !std::isfinite(_slideSpeed)) {
        const float fallback = GameConfigs().ConveyorBeltSlideSpeed;
        engine::Log::Warning(
            "ConveyorBelt '{}': ConveyorBeltSlideSpeed {} would never bring an item to the end; "
            "{} is used",
            gameObject()->name(), _slideSpeed, fallback);
        _slideSpeed = fallback;
    }
    isInitialized_ = true;
}

void ConveyorBelt::SetLength(float beltLength) {
    length_ = std::max(0.0f, beltLength);
    engine::SplineComputer* spline = splineComputer.Get();
    if (spline && spline->pointCount() >= 2) {
        const int last = spline->pointCount() - 1;
        // The last point is the belt's start; the point is read first so that its other attributes
        // survive when only the position changes.
        engine::SplinePoint point = spline->GetPoint(last, engine::SplineComputer::Space::World);
        // A mini-game at the very start of a chain has no stretch before it; a belt stub keeps
        // the path a line instead of a point.
        point.position = transform()->position() - transform()->forward() * std::max(length_, 0.1f);
        spline->SetPoint(last, point, engine::SplineComputer::Space::World);
    }
    const int map = ShaderPropertyID::_DoubleColorMap();
    // The surface repeats once per uvScale units: a length of 24 with uvScale 8 gives 3 repeats.
    // The real length is used here, not the 0.1 stub, so a zero length gives zero repeats.
    if (const engine::MaterialPtr& surface = _slidingMaterials[0]) {
        const glm::vec2 scale = surface->GetTextureScale(map);
        surface->SetTextureScale(map, glm::vec2(scale.x, length_ / uvScale));
        if (const engine::MaterialPtr& sides = _slidingMaterials[1]) {
            sides->SetTextureScale(map, glm::vec2(scale.x, 1.0f / uvScale));
            sides->SetTextureOffset(map, glm::vec2(0.0f, -1.0f / uvScale));
        }
    }
    if (spline) spline->Rebuild();
    if (engine::SplineMesh* mesh = splineMesh.Get()) {
        mesh->Rebuild();
        // The first call creates the mesh object; later calls refill the same one, so the renderer
        // keeps its reference.
        if (engine::MeshRenderer* renderer = beltMesh.Get()) {
            if (!renderer->sharedMesh())
                renderer->SetSharedMesh(
                    engine::Mesh::Create(mesh->mesh(), gameObject()->name() + " Belt"));
            else
                renderer->sharedMesh()->SetData(mesh->mesh());
        }
    }
}

void ConveyorBelt::CollectItem(MiniGameItemBase* item) {
    if (!item) return;
    engine::Transform* t = item->transform();
    const glm::vec3 end = transform()->position();
    engine::Random& random = engine::Random::Global();
    // The end position and duration are fixed here, so a later move of the belt does not redirect
    // a ride already begun.
    const float duration = TransportDuration(end.z, t->position().z, _slideSpeed);
    engine::Ref<ConveyorBelt> self(this);
    engine::Ref<MiniGameItemBase> carried(item);
    engine::Sequence seq = engine::Tweens::Sequence();
    // The sequence stays paused until its steps and its completion handler are in place.
    seq.Pause().SetAutoKill(true).SetLink(item->gameObject());
    seq.AppendInterval(random.Range(0.0f, 0.4f));
    // The sideways move and the hop share the first half second: two yoyo loops of 0.25 seconds
    // bring the item back to its starting height. The linear z move keeps a constant belt speed.
    // After the random wait the ride lasts the longer of 0.5 seconds and duration, so an item
    // already at the end still finishes its hop before arriving.
    seq.Append(engine::DOMoveX(t, end.x + random.Range(-1.0f, 1.0f), 0.5f));
    seq.Join(engine::DOMoveY(t, end.y + 2.0f, 0.25f).SetLoops(2, engine::LoopType::Yoyo));
    seq.Join(engine::DOMoveZ(t, end.z, duration).SetEase(engine::Ease::Linear));
    seq.OnComplete([self, carried] {
        ConveyorBelt* belt = self.Get();
        MiniGameItemBase* arrived = carried.Get();
        if (belt && arrived) belt->OnMiniGameItemTransportationCompleted(arrived);
    });
    riding_.erase(std::remove_if(riding_.begin(), riding_.end(),
                                 [](const engine::Sequence& s) { return !s.IsActive(); }),
                  riding_.end());
    riding_.push_back(seq);
    seq.Play();
}

void ConveyorBelt::CompleteTransportation() {
    // Completing raises the arrivals, whose handlers may push more; work on a copy.
    std::vector<engine::Sequence> riding;
    // An item pushed by an arrival handler lands in the emptied riding_ and is not completed by
    // this call.
    riding.swap(riding_);
    for (engine::Sequence& s : riding)
        if (s.IsActive()) s.Complete();
}

void ConveyorBelt::Update() {
    if (!isInitialized_) return;
    const int map = ShaderPropertyID::_DoubleColorMap();
    const float step = _slideSpeed / uvScale * engine::Time::DeltaTime();
    for (const engine::MaterialPtr& m : _slidingMaterials) {
        if (!m) continue;
        glm::vec2 offset = m->GetTextureOffset(map);
        // Whole repeats look alike, so the offset is wrapped to stay small and precise. It runs
        // downwards: -0.99 less a step of 0.02 gives -1.01, which wraps to -0.01.
        offset.y = std::fmod(offset.y - step, 1.0f);
        m->SetTextureOffset(map, offset);
    }
}

void ConveyorBelt::OnDestroy() {
    OnMiniGameItemTransportationCompleted.Clear();
    _slidingMaterials = {};
    riding_.clear();
}

}  // namespace game
