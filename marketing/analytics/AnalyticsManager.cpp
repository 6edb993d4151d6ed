/*
 * Fans one analytics request out to the list of platforms that OnInitialize builds. The popup,
 * button and rewarded calls go through SendNamedEvent, which adds the origin to a copy of the bag
 * and picks SendEvent or SendMarketingEvent; interstitial calls go to SendMarketingEvent directly.
 * Marketing events are also written to the local log. Until OnInitialize has run the list is
 * empty, so a request is logged but reaches no platform.
 */
#include "marketing/analytics/AnalyticsManager.h"

#include "marketing/GameStatus.h"
#include "marketing/MarketingUtilities.h"
#include "marketing/Parameters.h"
#include "marketing/SDKLog.h"
#include "marketing/analytics/AnalyticsEventLog.h"
#include "marketing/analytics/ByteBrewAnalyticsPlatform.h"
#include "marketing/analytics/DummyAnalyticsPlatform.h"
#include "marketing/analytics/KestrelGamekitAnalyticsPlatform.h"

#include <optional>

namespace VornGames::Marketing::Analytics {
namespace {

using Utilities::MarketingUtilities;
using Utilities::SDKLog;

}  // namespace

void AnalyticsManager::OnInitialize() {
    SDKLog::Info("AnalyticsManager initialize started.");
    // The listeners go before the platforms whose events they are attached to, and a repeated
    // initialisation starts from an empty list instead of sending each event twice.
    platformSubscriptions_.Clear();
    platforms_.clear();
    platforms_.push_back(std::make_unique<ByteBrewAnalyticsPlatform>());
    platforms_.push_back(std::make_unique<KestrelGamekitAnalyticsPlatform>());
    if (platforms_.empty()) platforms_.push_back(std::make_unique<DummyAnalyticsPlatform>());
    for (const auto& platform : platforms_) {
        // Subscribing comes before Initialize because a platform may finish within that call, as
        // the ByteBrew one does in its OnInitialize; a listener added afterwards could miss the
        // Done status.
        platformSubscriptions_.Add(platform->OnInitializeStatusChanged.Subscribe(
            [this](ProcessStatus status, const std::string&) {
                Platform_OnInitializeStatusChanged(status);
            }));
        platform->Initialize(MarketingConfigs());
    }
}

void AnalyticsManager::Platform_OnInitializeStatusChanged(ProcessStatus status) {
    SDKLog::Info("AnalyticsManager initialize status changed as {0}.", ProcessStatusName(status));
    // Two platforms may both report Done; the IsInitialized check lets the first complete the
    // manager and leaves the second with just its log line. A failure is logged too but does not
    // complete the manager with false, since another platform may still succeed.
    if (status == ProcessStatus::Done && !IsInitialized()) InitializeCompleted(true);
}

void AnalyticsManager::OnDestroy() {
    // The listeners capture this, so they are dropped before the base class tears down.
    platformSubscriptions_.Clear();
    ManagerBase::OnDestroy();
}

// Gives 0 when there is no game status at all, so callers need no check of their own.
int AnalyticsManager::CurrentLevel() const {
    const Marketing::GameStatus* status = GameStatus();
    return status ? status->CurrentReadableLevelIndex() : 0;
}

void AnalyticsManager::LevelStarted(int readableLinearLevelIndex, std::string_view levelID,
                                    const Parameters* parameters) {
    SDKLog::Info("Send event request for Level Start (Level:{0}, LevelID:{1}, {2})",
                 readableLinearLevelIndex, levelID, MarketingUtilities::ParamsToString(parameters));
    for (const auto& p : platforms_) p->LevelStarted(readableLinearLevelIndex, levelID, parameters);
}

void AnalyticsManager::LevelCompleted(int readableLinearLevelIndex, std::string_view levelID,
                                      const Parameters* parameters) {
    SDKLog::Info("Send event request for Level Complete (Level:{0}, LevelID:{1}, {2})",
                 readableLinearLevelIndex, levelID, MarketingUtilities::ParamsToString(parameters));
    for (const auto& p : platforms_)
        p->LevelCompleted(readableLinearLevelIndex, levelID, parameters);
}

void AnalyticsManager::LevelFailed(int readableLinearLevelIndex, std::string_view levelID,
                                   const Parameters* parameters) {
    SDKLog::Info("Send event request for Level Fail (Level:{0}, LevelID:{1}, {2})",
                 readableLinearLevelIndex, levelID, MarketingUtilities::ParamsToString(parameters));
    for (const auto& p : platforms_) p->LevelFailed(readableLinearLevelIndex, levelID, parameters);
}

void AnalyticsManager::SendEvent(std::string_view eventName, int readableLinearLevelIndex,
                                 const Parameters* parameters) {
    SDKLog::Info("Send event request for {0} (Level:{1}, {2})", eventName, readableLinearLevelIndex,
                 MarketingUtilities::ParamsToString(parameters));
    for (const auto& p : platforms_) p->SendEvent(eventName, readableLinearLevelIndex, parameters);
}

void AnalyticsManager::SendMarketingEvent(std::string_view eventName, int readableLinearLevelIndex,
                                          const Parameters* parameters) {
    SDKLog::Info("Send event request for {0} (Level:{1}, {2})", eventName, readableLinearLevelIndex,
                 MarketingUtilities::ParamsToString(parameters));
    // The record is written once per request, before the platforms and whatever their number. For
    // example, InterstitialStarted() at level 7 stores the name "interstitial_started", level 7
    // and empty parameter text, because the bag is null.
    engine::EventRecord record;
    record.sdk = "Vorn";
    record.call = "marketing_event";
    record.name = std::string(eventName);
    record.level = readableLinearLevelIndex;
    record.parameters = AnalyticsEventLog::ParametersJson(parameters);
    AnalyticsEventLog::Append(std::move(record));
    for (const auto& p : platforms_)
        p->SendMarketingEvent(eventName, readableLinearLevelIndex, parameters);
}

void AnalyticsManager::Transaction(std::string_view type, std::int64_t amount,
                                   std::int64_t finalAmount, std::string_view source) {
    // Read once, so the log line and all platforms carry the same level. The platforms take it as
    // their second argument, between the type and the amount.
    const int level = CurrentLevel();
    SDKLog::Info(
        "Transaction event request (Type:{0}, Level:{1}, Amount:{2}, FinalAmount:{3}, Source:{4})",
        type, level, amount, finalAmount, source);
    for (const auto& p : platforms_) p->Transaction(type, level, amount, finalAmount, source);
}

// Example: PopupShown("shop") at level 4 with no bag starts from a new one, sets "activity_name"
// to "shop" and ends in SendEvent("popup_shown", 4, &bag). With marketing true the same steps end
// in SendMarketingEvent, which adds the local log record.
void AnalyticsManager::SendNamedEvent(std::string_view eventName, std::string_view origin,
                                      const Parameters* parameters, bool marketing) {
    // The caller's bag stays as it was: the origin goes into a copy.
    Parameters bag = parameters ? *parameters : Parameters::New();
    // The copy lives on this stack frame, so a platform has to read it during the call and must
    // not keep the pointer.
    bag.Set(ActivityNameKey, origin);
    if (marketing) {
        SendMarketingEvent(eventName, CurrentLevel(), &bag);
    } else {
        SendEvent(eventName, CurrentLevel(), &bag);
    }
}

void AnalyticsManager::PopupShown(std::string_view origin, const Parameters* parameters) {
    SendNamedEvent(PopupShownEvent, origin, parameters, false);
}

void AnalyticsManager::PopupAccepted(std::string_view origin, const Parameters* parameters) {
    SendNamedEvent(PopupAcceptedEvent, origin, parameters, false);
}

void AnalyticsManager::PopupRejected(std::string_view origin, const Parameters* parameters) {
    SendNamedEvent(PopupRejectedEvent, origin, parameters, false);
}

void AnalyticsManager::ButtonTapped(std::string_view origin, const Parameters* parameters) {
    SendNamedEvent(ButtonTappedEvent, origin, parameters, false);
}

void AnalyticsManager::InterstitialStarted(const Parameters* parameters) {
    // There is no origin to add, so SendNamedEvent and its copy are skipped and a null bag reaches
    // the platforms as null.
    SendMarketingEvent("interstitial_started", CurrentLevel(), parameters);
}

void AnalyticsManager::InterstitialCompleted(const Parameters* parameters) {
    SendMarketingEvent("interstitial_completed", CurrentLevel(), parameters);
}

void AnalyticsManager::InterstitialFailed(const Parameters* parameters) {
    SendMarketingEvent("interstitial_failed", CurrentLevel(), parameters);
}

void AnalyticsManager::RewardedStarted(std::string_view origin, const Parameters* parameters) {
    // The true flag sends the rewarded events down the marketing path, so they land in the local
    // log beside the interstitial ones.
    SendNamedEvent("rw_tapped", origin, parameters, true);
}

void AnalyticsManager::RewardedCompleted(std::string_view origin, const Parameters* parameters) {
    SendNamedEvent("rw_successful", origin, parameters, true);
}

void AnalyticsManager::RewardedFailed(std::string_view origin, const Parameters* parameters) {
    SendNamedEvent("rw_failed", origin, parameters, true);
}

}  // namespace VornGames::Marketing::Analytics
