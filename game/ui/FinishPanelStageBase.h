#pragma once
// Base of the finish-success panel's stages. A stage starts hidden; when it starts, the
// subclass decides when to reveal it. Revealing pops the animated children in (each scaling
// from 0 with its own small random delay); finishing fades the stage out (or ends it at once
// when it was never revealed) and then raises OnStageFinish, which moves the panel on.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIBehaviour.h"
#include "game/ui/IFinishPanelStage.h"

#include <glm/vec3.hpp>

#include <functional>
#include <utility>
#include <vector>

namespace engine {
class CanvasGroup;
class Transform;
}  // namespace engine

namespace game {

/// A finish-panel stage on its own child object of the panel.
class FinishPanelStageBase : public engine::UIBehaviour, public IFinishPanelStage {
public:
    /// Seconds each animated child takes to scale in or out.
    static constexpr float kScaleDuration = 0.5f;
    /// Largest random start delay of one animated child, seconds.
    static constexpr float kScaleMaxDelay = 0.3f;
    /// Seconds of the fade-out when the stage finishes after a reveal.
    static constexpr float kFadeDuration = 0.25f;

    /// Children that pop in and out.
    std::vector<engine::Ref<engine::Transform>> animatedTransforms;

    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True from StartStage until the finish is requested.
    bool IsActive() const { return isActive_; }
    /// True from the reveal until the stage is completely finished.
    bool IsStageEverPlayed() const { return isStageEverPlayed_; }
    /// The canvas group on the stage's object (added when missing).
    engine::CanvasGroup* CanvasGroup();
    /// The game manager given at Initialize.
    game::GameManager* GameManager() const { return gameManager_.Get(); }

    /// Keeps the game manager, records the animated children's scales, hides the stage, then
    /// OnInitialize.
    void Initialize(game::GameManager* gameManager) override;
    /// Nothing while active; otherwise active, then OnStartStage with the reveal step.
    void StartStage(bool instant) override;

    /// Raised when the reveal's scale animation has ended and the stage became usable.
    engine::Event<> OnScaleTweenCompleted;

protected:
    /// The subclass's start-up.
    virtual void OnInitialize() = 0;
    /// The subclass's start; it runs `reveal` when the stage should appear.
    virtual void OnStartStage(bool instant, std::function<void()> reveal) = 0;
    /// Runs first in RequestStageFinish. Nothing by default.
    virtual void OnBeforeRequestStageFinish() {}

    /// Ends the stage: at once when it was never revealed or `instant`, else after a fade.
    void RequestStageFinish(bool instant);
    /// Clears the played flag, hides the stage and raises OnStageFinish.
    void CompletelyFinishThisStage();

    void OnDestroy() override;

private:
    void Reveal();
    void SetStageVisible(bool visible);
    void PlayScaleAnimation(bool revealing, std::function<void()> onComplete);

    engine::Ref<game::GameManager> gameManager_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    std::vector<std::pair<engine::Ref<engine::Transform>, glm::vec3>>
        _originalAnimatedTransformScales;
    engine::Sequence scaleSequence_;
    engine::Tween fadeTween_;
    bool isInitialized_ = false;
    bool isActive_ = false;
    bool isStageEverPlayed_ = false;
};

}  // namespace game
