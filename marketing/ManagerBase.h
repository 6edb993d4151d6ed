#pragma once
// Base component of every marketing manager (ads, analytics, app tracking, native).

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "marketing/ProcessStatus.h"

#include <string>
#include <string_view>

namespace VornGames::Marketing {

class GameStatus;
class MarketingConfigs;

/// A scene component that MarketingManager initialises at start-up with the shared game status
/// and the live tuning. Status: None, Working at Initialize, then Done or Failed when the
/// subclass reports completion; each change raises OnInitializeStatusChanged once, and
/// reporting the status it already has raises nothing.
class ManagerBase : public engine::Component {
public:
    /// Keeps the game status and tuning, enters Working (raising the event unless already
    /// Working) and runs OnInitialize. A later call runs OnInitialize again.
    void Initialize(Marketing::GameStatus* gameStatus,
                    const Marketing::MarketingConfigs* marketingConfigs);

    /// Current initialisation status.
    ProcessStatus InitializeStatus() const { return initializeStatus_; }
    /// True when the status is Done.
    bool IsInitialized() const { return initializeStatus_ == ProcessStatus::Done; }

    /// Raised after each status change with the new status and an error text ("" for none).
    engine::Event<ProcessStatus, const std::string&> OnInitializeStatusChanged;

    /// Drops every listener of OnInitializeStatusChanged. Overrides must call it.
    void OnDestroy() override;

protected:
    /// The manager's own start-up; report the end through InitializeCompleted.
    virtual void OnInitialize() = 0;
    /// Ends start-up: Done on success, Failed otherwise, with the error text for listeners.
    void InitializeCompleted(bool success, std::string_view error = {});

    /// The shared game status given at Initialize; nullptr before, or once its owner is gone.
    Marketing::GameStatus* GameStatus() const { return gameStatus_.Get(); }
    /// The live tuning given at Initialize, or nullptr before.
    const Marketing::MarketingConfigs* MarketingConfigs() const { return marketingConfigs_; }

private:
    void ChangeStatus(ProcessStatus status, std::string_view error);

    ProcessStatus initializeStatus_ = ProcessStatus::None;
    engine::Ref<Marketing::GameStatus> gameStatus_;
    const Marketing::MarketingConfigs* marketingConfigs_ = nullptr;
};

}  // namespace VornGames::Marketing
