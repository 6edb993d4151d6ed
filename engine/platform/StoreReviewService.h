#pragma once
// The store's in-app review prompt as an engine service.

#include "engine/core/FrameSystem.h"
#include "engine/platform/StoreReviewBackend.h"

#include <memory>

namespace engine {

/// Requests and launches the store's review flow through a backend: headless
/// (HeadlessStoreReviewBackend, the default) or the desktop's in-game prompt. Completions
/// arrive at the start of a frame on the main thread.
class StoreReviewService final : public FrameSystem {
public:
    /// A service on a HeadlessStoreReviewBackend.
    StoreReviewService();
    /// A service on `backend` (nullptr: a HeadlessStoreReviewBackend).
    explicit StoreReviewService(std::unique_ptr<StoreReviewBackend> backend);
    /// Drops the backend and whatever it still had pending.
    ~StoreReviewService() override;

    /// Replaces the backend (nullptr: a HeadlessStoreReviewBackend). Operations the old one
    /// still had pending never complete.
    void SetBackend(std::unique_ptr<StoreReviewBackend> backend);
    /// The backend in use; never null.
    StoreReviewBackend& Backend() const { return *backend_; }

    /// Asks the store for a review flow; `done` runs when it answers.
    void RequestReviewFlow(StoreReviewBackend::RequestDone done);
    /// Shows the prompt of a flow the store handed out; `done` runs when it is over.
    void LaunchReviewFlow(const StoreReviewInfo& info, StoreReviewBackend::LaunchDone done);

    /// Start of the frame: the backend delivers what is due.
    void BeginFrame() override { backend_->Poll(); }

private:
    std::unique_ptr<StoreReviewBackend> backend_;
};

}  // namespace engine
