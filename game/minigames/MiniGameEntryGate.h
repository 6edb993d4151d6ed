#pragma once
// The gate at the start of a mini-game road: shows the mini-game's level and a progress bar,
// stops bombs in front of the mini-game, and fades away when the player arrives.

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {
class BoxCollider;
class TextMesh3D;
class Transform;
}  // namespace engine

namespace game {

/// Entry gate of a mini-game.
class MiniGameEntryGate : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    MiniGameEntryGate() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Size of the gate's board (width, height), world units; it sizes the blocker box.
    glm::vec2 canvasSize{6.0f, 3.0f};
    /// The bar's fill, scaled along x by the fill amount (pivot at its left end).
    engine::Ref<engine::Transform> progressBarImage;
    /// "Level - {0}" or "MAX".
    engine::Ref<engine::TextMesh3D> levelText;
    /// Stops bombs in front of the mini-game.
    engine::Ref<engine::BoxCollider> projectileBlockerBox;
    /// Materials faded out with the gate (the board's own copies).
    std::vector<engine::MaterialPtr> fadingMaterials;
    /// Seconds of the fade.
    float fadeOutDuration = 0.5f;
    /// Target fill of the bar.
    float _fillTarget = 0.0f;
    /// Approach rate of the bar.
    float _fillSpeed = 10.0f;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// The bar's fill now, 0..1.
    float FillAmount() const { return fillAmount_; }
    /// The gate's opacity, 1 until it fades.
    float Alpha() const { return alpha_; }
    /// True once the fade started.
    bool IsHiding() const { return isHiding_; }

    /// Sizes the blocker box to the board (depth 0.15, standing on the road) and marks the gate
    /// initialised.
    void Initialize();
    /// Shows a level text.
    void SetLevelText(const std::string& text);
    /// Sets the bar's target.
    void SetFillTarget(float target) { _fillTarget = target; }
    /// Fades the gate out (OutCubic over fadeOutDuration), then destroys it, blocker included.
    void Hide();

    /// The gate's text: "MAX" when maxed, else "Level - {level}".
    static std::string LevelText(int level, bool maxed);

    /// The bar rises smoothly toward its target and drops at once.
    void Update() override;

private:
    void ApplyAlpha(float alpha);

    float fillAmount_ = 0.0f;
    float alpha_ = 1.0f;
    bool isInitialized_ = false;
    bool isHiding_ = false;
};

}  // namespace game
