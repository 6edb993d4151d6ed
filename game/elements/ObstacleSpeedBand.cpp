/*
 * Shows a band whose texture scrolls along the road. Layout sizes the visual and passes the same
 * size to the placement component, while OnInitialize gives the band its own material copy, which
 * Update scrolls frame by frame. Layout may run before or after OnInitialize, and runtimeMaterial_
 * tells it which material the renderer should keep.
 */
#include "game/elements/ObstacleSpeedBand.h"

#include "engine/core/FieldVisitor.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/flow/ShaderPropertyID.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <cmath>

namespace game {

void ObstacleSpeedBand::OnInitialize() {
    const engine::MaterialPtr& source =
        slideDirection == SpeedBandDirection::Backward ? backwardMaterial : forwardMaterial;
    if (!source) return;
    // The band gets its own copy because tiling and offset are written to it; on the source
    // material they would change whatever else uses it.
    runtimeMaterial_ = engine::Material::CreateCopy(*source);
    if (engine::MeshRenderer* r = visualRenderer.Get()) r->SetSharedMaterial(runtimeMaterial_);
    const int id = ShaderPropertyID::_DoubleColorMap();
    glm::vec2 scale = runtimeMaterial_->GetTextureScale(id);
    // Ties the repeats to the trigger's length so the pattern is not stretched: 10 units with an
    // interval of 2 give 5 repeats. Without a trigger the material's own tiling stays.
    if (engine::BoxCollider* box = triggerArea.Get())
        scale.y = box->bounds().size().z / UVRepeatInterval;
    runtimeMaterial_->SetTextureScale(id, scale);
}

void ObstacleSpeedBand::Update() {
    if (!IsInitialized() || !runtimeMaterial_) return;
    const int id = ShaderPropertyID::_DoubleColorMap();
    // The offset is read back from the material, which is its only store. From -0.95, a step of
    // 0.1 gives -1.05, which wraps to -0.05 without a visible jump.
    glm::vec2 offset = runtimeMaterial_->GetTextureOffset(id);
    // fmod keeps the sign: the offset runs from 0 toward -1 and wraps.
    offset.y = std::fmod(offset.y - kScrollSpeed * engine::Time::DeltaTime(), 1.0f);
    runtimeMaterial_->SetTextureOffset(id, offset);
}

void ObstacleSpeedBand::Layout() {
    if (engine::MeshRenderer* r = visualRenderer.Get()) {
        engine::Transform* visual = r->transform();
        // Update scrolls the same way for both directions; the half turn is what makes a backward
        // band run the other way.
        visual->SetLocalEulerAngles(
            glm::vec3(0.0f, slideDirection == SpeedBandDirection::Backward ? 180.0f : 0.0f, 0.0f));
        const engine::MaterialPtr& look =
            slideDirection == SpeedBandDirection::Backward ? backwardMaterial : forwardMaterial;
        // Once the runtime copy exists the renderer must keep it, since Update scrolls only that
        // copy.
        if (look && !runtimeMaterial_) r->SetSharedMaterial(look);
        glm::vec3 scale = visual->localScale();
        scale.z = length;
        scale.x = width;
        visual->SetLocalScale(scale);
    }
    if (RunnerLevelObjectTransform* p = GetRunnerLevelObjectTransform()) {
        p->objectLength = length;
        p->objectWidth = width;
        p->UpdateTransform();
    }
}

void ObstacleSpeedBand::VisitLevelValues(engine::FieldVisitor& v) {
    v.Enum("slideDirection", slideDirection, kDirectionNames);
    v.Field("length", length, engine::kNonNegative);
    v.Field("width", width, engine::kNonNegative);
}

bool ObstacleSpeedBand::ValidateLevelValues(std::string& error) const {
    // The visitor's limit still admits 0, which is refused here; the negated form refuses NaN as
    // well.
    if (!(length > 0.0f) || !(width > 0.0f)) {
        error = "length and width must be above 0";
        return false;
    }
    return true;
}

void ObstacleSpeedBand::OnDestroy() {
    runtimeMaterial_.reset();
    ObstacleBase::OnDestroy();
}

}  // namespace game
