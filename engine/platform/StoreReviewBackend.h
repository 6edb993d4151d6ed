#pragma once
// The device side of the store's in-app review prompt.

#include <functional>
#include <string>

namespace engine {

/// What a review-flow request hands to the launch: an opaque ticket of the store.
struct StoreReviewInfo {
    /// The store's handle of this review flow.
    std::string ticket;
};

/// The outcome of one store-review operation (a request or a launch).
struct StoreReviewOperation {
    /// "RequestReviewFlow" or "LaunchReviewFlow".
    std::string name;
    /// True when the store reported success.
    bool success = false;
    /// The store's error text; empty on success.
    std::string error;
    /// "StoreReviewOperation(<name>, Success)" or "StoreReviewOperation(<name>, Error: <error>)".
    std::string ToString() const;
};

/// Talks to the store's review service. Both operations complete later through their callback,
/// on the main thread, from the backend's Poll (called once a frame).
class StoreReviewBackend {
public:
    /// Called with the finished operation and, on success, the review information.
    using RequestDone = std::function<void(const StoreReviewOperation&, const StoreReviewInfo&)>;
    /// Called with the finished operation.
    using LaunchDone = std::function<void(const StoreReviewOperation&)>;

    /// Pending operations are dropped with the backend.
    virtual ~StoreReviewBackend() = default;
    /// Asks the store for a review flow.
    virtual void RequestReviewFlow(RequestDone done) = 0;
    /// Shows the review prompt of a flow the store handed out.
    virtual void LaunchReviewFlow(const StoreReviewInfo& info, LaunchDone done) = 0;
    /// Start of each frame: delivers the completions that are due.
    virtual void Poll() {}
};

}  // namespace engine
