/*
 * Imitates a store's review flow by queueing completions, which Poll runs later. The outcome of an
 * operation is fixed when it is queued, so a failure set afterwards does not alter one already
 * waiting.
 */
#include "engine/platform/HeadlessStoreReviewBackend.h"

#include <utility>

namespace engine {

void HeadlessStoreReviewBackend::RequestReviewFlow(RequestDone done) {
    StoreReviewOperation op{"RequestReviewFlow", requestFailure_.empty(), requestFailure_};
    StoreReviewInfo info;
    // A failed request leaves the ticket empty, and a launch given that info is refused.
    if (op.success) info.ticket = "headless-review-" + std::to_string(nextTicket_++);
    pending_.push_back([done = std::move(done), op = std::move(op), info = std::move(info)] {
        if (done) done(op, info);
    });
}

void HeadlessStoreReviewBackend::LaunchReviewFlow(const StoreReviewInfo& info, LaunchDone done) {
    StoreReviewOperation op{"LaunchReviewFlow", launchFailure_.empty(), launchFailure_};
    if (op.success && info.ticket.empty()) {
        op.success = false;
        op.error = "no review flow was requested";
    }
    // Counted when queued, before the completion is delivered.
    if (op.success) ++launched_;
    pending_.push_back([done = std::move(done), op = std::move(op)] {
        if (done) done(op);
    });
}

void HeadlessStoreReviewBackend::Poll() {
    // A completion may start the next operation; that one belongs to the next frame.
    std::vector<std::function<void()>> due;
    // Leaves pending_ empty for the completions to add to; looping over pending_ itself would
    // break when one of them grows it.
    due.swap(pending_);
    for (auto& complete : due) complete();
}

}  // namespace engine
