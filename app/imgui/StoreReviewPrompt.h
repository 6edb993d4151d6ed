#pragma once
// The desktop's stand-in for the store's review sheet: a small in-game prompt.

#include "engine/platform/StoreReviewBackend.h"

#include <functional>
#include <vector>

namespace app {

/// A store-review backend for the desktop. A request is granted at the next frame; a launch
/// shows a small "rate this game" window over the game until the player picks a rating or
/// "Not now", and then completes with success (a store never tells the game what was chosen).
/// DebugConsolePanel draws it through its overlay.
class StoreReviewPrompt final : public engine::StoreReviewBackend {
public:
    /// Grants a review flow at the next frame.
    void RequestReviewFlow(RequestDone done) override;
    /// Shows the prompt; a second launch while one is showing fails at the next frame.
    void LaunchReviewFlow(const engine::StoreReviewInfo& info, LaunchDone done) override;
    /// Delivers the completions that are due.
    void Poll() override;

    /// True while the prompt is on screen.
    bool IsShowing() const { return static_cast<bool>(launchDone_); }
    /// Stars the player picked last (1 to 5), 0 for "Not now" or before any choice.
    int LastRating() const { return lastRating_; }
    /// Draws the prompt in the current ImGui frame, centred on a drawable of this size.
    void Draw(int drawableWidth, int drawableHeight);
    /// Closes the prompt as the player's choice would (0 for "Not now"); the launch completes
    /// at the next frame.
    void Choose(int stars);

private:
    std::vector<std::function<void()>> due_;
    LaunchDone launchDone_;
    int lastRating_ = 0;
};

}  // namespace app
