#pragma once
// What the finish-success panel needs of one of its stages (the bonus-money offer, the
// upgrade list): whether the configuration enables it, start-up, start, and the event that
// says it is done. The stage components implement it.

#include "engine/core/Event.h"

namespace game {

class GameManager;

/// One stage of the finish-success panel.
class IFinishPanelStage {
public:
    virtual ~IFinishPanelStage() = default;

    /// Whether the configuration lets this stage play (decided once, at the panel's start-up).
    virtual bool IsEnabledOnConfig() const = 0;
    /// Start-up with the game manager; the stage starts hidden.
    virtual void Initialize(GameManager* gameManager) = 0;
    /// Starts the stage (nothing while it is already active).
    virtual void StartStage(bool instant) = 0;

    /// Raised with the stage when it has finished and is hidden again.
    engine::Event<IFinishPanelStage*> OnStageFinish;
};

}  // namespace game
