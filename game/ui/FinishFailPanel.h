#pragma once
// The fail panel with a retry button. The game flow never enters the fail state on its own;
// the panel is there for the state when it is forced.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class Button;
}

namespace game {

/// Finish-fail panel.
class FinishFailPanel final : public UIPanelBase {
public:
    /// Replays the level.
    engine::Ref<engine::Button> retryButton;

    /// Retry: GameManager::RetryGameplay, then the button sound.
    void RetryButton_OnClick();

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    engine::Subscription retryClicked_;
};

}  // namespace game
