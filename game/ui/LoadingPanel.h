#pragma once
// The loading screen: shown when the game enters Loading, it waits a few seconds of game time
// and then reports the end of loading, which starts the game's second start-up phase.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class Image;
}

namespace game {

/// Loading panel.
class LoadingPanel final : public UIPanelBase {
public:
    /// Asks for the per-frame update while it waits: from construction and from every show
    /// until the wait is over.
    LoadingPanel() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Seconds of game time the panel waits before loading counts as finished.
    float loadingDuration = 3.0f;
    /// Inside the development editor, wait one frame only. There is no editor on this
    /// platform, so the full duration always applies.
    bool skipInEditor = true;
    /// Optional bar filled with the waiting progress.
    engine::Ref<engine::Image> progressFill;

    /// True while the panel waits.
    bool IsLoading() const { return loading_; }
    /// Seconds of game time waited since the panel was shown.
    float Elapsed() const { return elapsed_; }
    /// Whether the game runs inside the development editor (never here).
    static bool IsRunningInEditor() { return false; }

    /// Raised once per show, when the wait is over.
    engine::Event<> OnLoadingFinished;

    /// Advances the wait and the bar; once the wait is over, stops asking for updates.
    void Update() override;

protected:
    /// The base show, then the wait starts (a second show starts it afresh).
    void OnShowPanel() override;
    void OnDestroy() override;

private:
    bool loading_ = false;
    bool oneFrameOnly_ = false;
    float elapsed_ = 0.0f;
};

}  // namespace game
