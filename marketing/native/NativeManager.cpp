/*
 * Runs the store's rating prompt as a chain of two callbacks: request the review flow, then launch
 * it with the info received. Two flags limit it: a member flag set before the request covers this
 * session, and a stored flag written after a successful launch covers later ones. Initialization
 * must run first, because it fetches the review service and `TryShowRateUsPopup` does nothing
 * until the manager is initialized.
 */
#include "marketing/native/NativeManager.h"

#include "engine/core/World.h"
#include "engine/platform/StoreReviewService.h"
#include "engine/storage/KeyValueStore.h"
#include "marketing/MarketingConfigs.h"
#include "marketing/MarketingUtilities.h"
#include "marketing/SDKLog.h"

namespace VornGames::Marketing::Native {
namespace {

using Utilities::MarketingUtilities;
using Utilities::SDKLog;

// Looked up anew on each use and may be null, so callers check it.
engine::KeyValueStore* Store() {
    return engine::World::Service<engine::KeyValueStore>();
}

}  // namespace

// A missing store or key reads as not shown, and so does any stored value other than 1.
bool NativeManager::IsRateUsPopupShown() const {
    const engine::KeyValueStore* store = Store();
    return store && store->GetInt(IsRateUsPopupShownKey, 0) == 1;
}

void NativeManager::OnInitialize() {
    SDKLog::Info("NativeManager initialize started.");
    SDKLog::Info("Rate us popup ever shown status : {0}",
                 MarketingUtilities::BoolText(IsRateUsPopupShown()));
    // Taken before completion is reported, so code reacting to that can already request the
    // prompt. A missing service does not fail the start-up; it is logged when a prompt is
    // requested.
    _reviewManager = engine::World::Service<engine::StoreReviewService>();
    InitializeCompleted(true);
    SDKLog::Info("NativeManager initialize done.");
}

void NativeManager::TryShowRateUsPopup() {
    const Marketing::MarketingConfigs* configs = MarketingConfigs();
    if (!IsInitialized() || !configs || !configs->EnableRateUsPopup) return;
    if (IsRateUsPopupShown() || _isRateUsPopupTriedToBeShownInSession) return;
    // Set before the routine starts, so an attempt that fails or is still waiting for its callback
    // blocks another one in this session.
    _isRateUsPopupTriedToBeShownInSession = true;
    SDKLog::Info("Store Review Popup requested.");
    StartReviewRoutine();
}

void NativeManager::StartReviewRoutine() {
    engine::StoreReviewService* service = _reviewManager;
    if (!service) {
        SDKLog::Error("Android show rate us failed : {0}!", "no store review service");
        return;
    }
    // The engine has no coroutines: each step is a callback. Each checks that the manager
    // still exists, so a prompt that ends after the scene went away stores nothing.
    const engine::Ref<NativeManager> self(this);
    service->RequestReviewFlow([self, service](const engine::StoreReviewOperation& request,
                                               const engine::StoreReviewInfo& info) {
        if (!self.Get()) return;
        if (!request.success) {
            SDKLog::Error("Android show rate us failed : {0}!", request.ToString());
            return;
        }
        // Launching needs the `info` delivered by the request, so it can start only inside this
        // callback.
        service->LaunchReviewFlow(info, [self](const engine::StoreReviewOperation& launch) {
            if (!self.Get()) return;
            // The launch's own outcome names what went wrong; the request had succeeded.
            if (!launch.success) {
                SDKLog::Error("Android show rate us failed : {0}!", launch.ToString());
                return;
            }
            // Written only after a successful launch. If the write fails, the session flag still
            // blocks a repeat now, but a later session may ask again.
            engine::KeyValueStore* store = Store();
            if (!store || !store->SetInt(IsRateUsPopupShownKey, 1))
                SDKLog::Error("Rate us popup shown status could not be stored.");
        });
    });
}

}  // namespace VornGames::Marketing::Native
