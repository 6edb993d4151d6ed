#pragma once
// The store's review service without a store: every operation completes on the next frame.

#include "engine/platform/StoreReviewBackend.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Completes each request and launch at the next Poll, with success unless a failure was set
/// for that kind of operation (for tests of the failure paths). Counts the prompts launched.
class HeadlessStoreReviewBackend final : public StoreReviewBackend {
public:
    /// Queues the request's completion for the next frame.
    void RequestReviewFlow(RequestDone done) override;
    /// Queues the launch's completion for the next frame.
    void LaunchReviewFlow(const StoreReviewInfo& info, LaunchDone done) override;
    /// Delivers the completions queued before this call (ones queued by them wait a frame).
    void Poll() override;

    /// From now on requests fail with this error; empty makes them succeed again.
    void SetRequestFailure(std::string error) { requestFailure_ = std::move(error); }
    /// From now on launches fail with this error; empty makes them succeed again.
    void SetLaunchFailure(std::string error) { launchFailure_ = std::move(error); }
    /// Review prompts shown (launches that succeeded).
    int LaunchedCount() const { return launched_; }
    /// Operations waiting for the next frame.
    std::size_t PendingCount() const { return pending_.size(); }

private:
    std::vector<std::function<void()>> pending_;
    std::string requestFailure_;
    std::string launchFailure_;
    int launched_ = 0;
    int nextTicket_ = 1;
};

}  // namespace engine
