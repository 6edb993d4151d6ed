#include "game/ui/LoadingPanel.h"

#include "engine/time/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace game {

void LoadingPanel::OnShowPanel() {
    UIPanelBase::OnShowPanel();
    // Showing again restarts the wait rather than stacking a second finish on the first.
    loading_ = true;
    elapsed_ = 0.0f;
    oneFrameOnly_ = skipInEditor && IsRunningInEditor();
    if (engine::Image* bar = progressFill.Get()) bar->SetFillAmount(0.0f);
    SetUpdateEventMask(engine::kUseUpdate);
}

void LoadingPanel::Update() {
    if (!loading_) {
        SetUpdateEventMask(engine::kUseNoUpdate);
        return;
    }
    elapsed_ += engine::Time::DeltaTime();
    const bool done = oneFrameOnly_ || elapsed_ >= loadingDuration;
    if (engine::Image* bar = progressFill.Get())
        bar->SetFillAmount(loadingDuration > 0.0f ? std::min(1.0f, elapsed_ / loadingDuration)
                                                  : 1.0f);
    if (!done) return;
    loading_ = false;
    // Nothing to wait for until the panel is shown again: stop the per-frame call for the
    // rest of the run.
    SetUpdateEventMask(engine::kUseNoUpdate);
    OnLoadingFinished();
}

void LoadingPanel::OnDestroy() {
    UIPanelBase::OnDestroy();
    OnLoadingFinished.Clear();
}

}  // namespace game
