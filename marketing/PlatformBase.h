#pragma once
// Base of the objects that wrap one service SDK (or stand in for it) behind a manager.

#include "engine/core/Event.h"
#include "marketing/ProcessStatus.h"

#include <string>
#include <string_view>

namespace VornGames::Marketing {

class MarketingConfigs;

/// A plain object, owned by its manager. Status: None, Working at Initialize, then Done or
/// Failed when the subclass reports completion. Every status change raises
/// OnInitializeStatusChanged once; reporting the status it already has raises nothing.
class PlatformBase {
public:
    /// A new platform, status None.
    PlatformBase() = default;
    /// Listeners are dropped with the platform.
    virtual ~PlatformBase() = default;
    /// Platforms wrap one SDK session each and are never copied.
    PlatformBase(const PlatformBase&) = delete;
    /// Not assignable either.
    PlatformBase& operator=(const PlatformBase&) = delete;

    /// Keeps the live tuning, enters Working (raising the event unless already Working) and
    /// runs OnInitialize. May be called again; it then runs OnInitialize again.
    void Initialize(const MarketingConfigs* marketingConfigs);

    /// Current initialisation status.
    ProcessStatus InitializeStatus() const { return initializeStatus_; }
    /// True when the status is Done.
    bool IsInitialized() const { return initializeStatus_ == ProcessStatus::Done; }
    /// The live tuning given at Initialize, or nullptr before.
    const Marketing::MarketingConfigs* MarketingConfigs() const { return marketingConfigs_; }

    /// Raised after each status change with the new status and an error text ("" for none).
    engine::Event<ProcessStatus, const std::string&> OnInitializeStatusChanged;

protected:
    /// The platform's own start-up; report the end through InitializeCompleted.
    virtual void OnInitialize() = 0;
    /// Ends start-up: Done on success, Failed otherwise, with the error text for listeners.
    void InitializeCompleted(bool success, std::string_view errorMessage = {});

private:
    void ChangeStatus(ProcessStatus status, std::string_view error);

    ProcessStatus initializeStatus_ = ProcessStatus::None;
    const Marketing::MarketingConfigs* marketingConfigs_ = nullptr;
};

}  // namespace VornGames::Marketing
