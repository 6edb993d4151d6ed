#include "game/presentation/UGUIShineEffect.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace game {

void UGUIShineEffect::Initialize() {
    if (isInitialized_) return;
    // UI graphics keep their shader values per graphic, so naming the material is enough to
    // give this image a copy of its own that the sweep can write to.
    if (referenceImage) {
        if (!referenceShineMaterial.empty()) referenceImage->material = referenceShineMaterial;
    } else {
        engine::Log::Warning(
            "UGUIShineEffect: no reference image; the shine has nothing to run over");
    }
    _shineSpeed = 0.4f;
    isInitialized_ = true;
}

void UGUIShineEffect::Start() {
    Initialize();
}

void UGUIShineEffect::Update() {
    if (!_shine || !isInitialized_) return;
    if (_timer < 1.0f / _shineSpeed) {
        _timer += engine::Time::DeltaTime();
        _shinePositon = std::clamp(_timer * _shineSpeed, 0.0f, 1.0f);
        if (referenceImage) referenceImage->SetMaterialFloat(kShineLocationProperty, _shinePositon);
    } else {
        _timer = 0.0f;
    }
}

}  // namespace game
