#pragma once
// The Plinko board's reward progress: coins drawn into the reward consumers raise a stored
// percentage, shown as a text and a draining bar.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class TextMesh3D;
}  // namespace engine

namespace game {

class PlinkoItemRewardConsumer;

/// Reward progress component.
class PlinkoItemRewardSystem final : public engine::Component {
public:
    /// Persistent key of the progress in percent (float, default 0, not capped).
    static constexpr const char* RewardProgressPrefKey = "PlinkoGrinderRewardProgress";
    /// Persistent key of the coins consumed so far (int, default 0).
    static constexpr const char* TotalItemsConsumedPrefKey = "TotalItemsConsumedByPlinkoGrinder";

    /// Shows the progress ("12.50%").
    engine::Ref<engine::TextMesh3D> progressText;
    /// Drains as progress rises (may be empty).
    engine::Ref<engine::Image> progressFillImage;
    /// The consumers feeding the progress.
    std::vector<engine::Ref<PlinkoItemRewardConsumer>> consumers;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True while consumed coins count.
    bool IsActive() const { return isActive_; }
    /// Stored progress, percent.
    static float RewardProgress();
    /// Stored count of consumed coins.
    static int TotalItemsConsumed();
    /// The progress text: "0.00" followed by "%".
    static std::string ProgressText(float progress);
    /// The bar's fill: (100 - progress) x 0.01, not clamped.
    static float FillAmount(float progress);

    /// Shows the text and bar, initialises the consumers.
    void Initialize();
    /// Sets the flag and switches every consumer to it.
    void SetActiveState(bool isActive);
    /// Switches every consumer without changing the flag.
    void SwitchSystemsStates(bool isActive);
    /// Adds the progress of itemCount coins (ignored while inactive or for itemCount <= 0): each
    /// adds max(RewardGrinderProgressValues at the consumed count, RewardGrinderProgressMinValue)
    /// and counts itself.
    void IncreaseProgress(int itemCount);

private:
    void Refresh();

    bool isInitialized_ = false;
    bool isActive_ = false;
};

}  // namespace game
