/*
 * Forwards review requests and launches to one owned backend. Both constructors go through
 * SetBackend, which puts a headless backend in place of null, so the forwarding calls need no null
 * check.
 */
#include "engine/platform/StoreReviewService.h"

#include "engine/platform/HeadlessStoreReviewBackend.h"

namespace engine {

std::string StoreReviewOperation::ToString() const {
    return "StoreReviewOperation(" + name + (success ? ", Success)" : ", Error: " + error + ")");
}

StoreReviewService::StoreReviewService() : StoreReviewService(nullptr) {}

StoreReviewService::StoreReviewService(std::unique_ptr<StoreReviewBackend> backend) {
    SetBackend(std::move(backend));
}

StoreReviewService::~StoreReviewService() = default;

void StoreReviewService::SetBackend(std::unique_ptr<StoreReviewBackend> backend) {
    // Assigning destroys the previous backend at once, so a reference obtained earlier from
    // Backend() must not be used afterwards.
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessStoreReviewBackend>();
}

void StoreReviewService::RequestReviewFlow(StoreReviewBackend::RequestDone done) {
    backend_->RequestReviewFlow(std::move(done));
}

void StoreReviewService::LaunchReviewFlow(const StoreReviewInfo& info,
                                          StoreReviewBackend::LaunchDone done) {
    backend_->LaunchReviewFlow(info, std::move(done));
}

}  // namespace engine
