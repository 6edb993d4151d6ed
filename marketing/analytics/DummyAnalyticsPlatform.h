#pragma once
// An analytics platform that takes every event and sends none, for builds without services.

#include "marketing/analytics/AnalyticsPlatformBase.h"

namespace VornGames::Marketing::Analytics {

/// Completes its start-up at once; every event operation does nothing.
class DummyAnalyticsPlatform final : public AnalyticsPlatformBase {
public:
    /// Does nothing.
    void SendEvent(std::string_view, int, const Parameters*) override {}
    /// Does nothing.
    void SendMarketingEvent(std::string_view, int, const Parameters*) override {}
    /// Does nothing.
    void LevelStarted(int, std::string_view, const Parameters*) override {}
    /// Does nothing.
    void LevelCompleted(int, std::string_view, const Parameters*) override {}
    /// Does nothing.
    void LevelFailed(int, std::string_view, const Parameters*) override {}
    /// Does nothing.
    void Transaction(std::string_view, int, std::int64_t, std::int64_t, std::string_view) override {
    }

protected:
    /// Done at once.
    void OnInitialize() override { InitializeCompleted(true); }
};

}  // namespace VornGames::Marketing::Analytics
