/*
 * Queues review completions as closures in due_ and runs them from Poll, so a caller's callback is
 * not entered from inside its own request, launch or button click. A non-empty launchDone_ doubles
 * as the showing state: LaunchReviewFlow sets it, Draw tests it, and Choose moves it into the
 * queue.
 */
#include "app/imgui/StoreReviewPrompt.h"

#include <imgui.h>

#include <string>
#include <utility>

namespace app {

void StoreReviewPrompt::RequestReviewFlow(RequestDone done) {
    due_.push_back([done = std::move(done)] {
        if (done) done({"RequestReviewFlow", true, {}}, {"desktop-review"});
    });
}

void StoreReviewPrompt::LaunchReviewFlow(const engine::StoreReviewInfo& info, LaunchDone done) {
    if (IsShowing() || info.ticket.empty()) {
        const std::string error =
            IsShowing() ? "a review prompt is already showing" : "no review flow was requested";
        due_.push_back([done = std::move(done), error] {
            if (done) done({"LaunchReviewFlow", false, error});
        });
        return;
    }
    // An empty callback is replaced by a no-op, because IsShowing tests launchDone_ and the window
    // would otherwise not appear.
    launchDone_ = done ? std::move(done) : LaunchDone([](const engine::StoreReviewOperation&) {});
}

void StoreReviewPrompt::Choose(int stars) {
    if (!IsShowing()) return;
    lastRating_ = stars;
    LaunchDone done = std::move(launchDone_);
    // A moved-from std::function is left unspecified, so it is cleared explicitly. IsShowing turns
    // false at once and a second Choose does nothing.
    launchDone_ = nullptr;
    due_.push_back([done = std::move(done)] { done({"LaunchReviewFlow", true, {}}); });
}

void StoreReviewPrompt::Poll() {
    // Swapping the queue out first lets a completion request or launch again without changing the
    // vector being iterated; what it adds waits for the next Poll.
    std::vector<std::function<void()>> due;
    due.swap(due_);
    for (auto& complete : due) complete();
}

void StoreReviewPrompt::Draw(int drawableWidth, int drawableHeight) {
    if (!IsShowing()) return;
    const ImVec2 centre(static_cast<float>(drawableWidth) * 0.5f,
                        static_cast<float>(drawableHeight) * 0.45f);
    ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowBgAlpha(0.95f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Enjoying blastlane?", nullptr, flags)) {
        ImGui::TextUnformatted("Tap a star to rate it on the store.");
        ImGui::Spacing();
        for (int stars = 1; stars <= 5; ++stars) {
            if (stars > 1) ImGui::SameLine();
            const std::string label = std::to_string(stars) + (stars == 1 ? " star" : " stars");
            if (ImGui::Button(label.c_str())) Choose(stars);
        }
        ImGui::Spacing();
        if (ImGui::Button("Not now")) Choose(0);
    }
    // ImGui requires End even when Begin returned false.
    ImGui::End();
}

}  // namespace app
