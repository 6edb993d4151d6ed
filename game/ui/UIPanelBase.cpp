/*
 * Shows and hides a panel through its canvas group and leaves the object's active state alone.
 * ShowPanel and HidePanel set the flag, run their hook, then raise their event, so listeners find
 * the change complete.
 */
#include "game/ui/UIPanelBase.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/GameManager.h"

namespace game {

engine::CanvasGroup* UIPanelBase::CanvasGroup() {
    if (engine::CanvasGroup* group = canvasGroup_.Get()) return group;
    // Found, or added if missing, on first use and then cached. Panels are hidden before they are
    // initialised, so this cannot wait for Initialize.
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    canvasGroup_ = group;
    return group;
}

void UIPanelBase::Initialize(game::GameManager* gameManager) {
    // Stored before OnInitialize runs, so an override can already reach the manager.
    gameManager_ = gameManager;
    isInitialized_ = true;
    OnInitialize();
}

void UIPanelBase::ShowPanel() {
    isShown_ = true;
    OnShowPanel();
    OnPanelShown();
}

void UIPanelBase::HidePanel() {
    isShown_ = false;
    OnHidePanel();
    OnPanelHidden();
}

void UIPanelBase::OnHidePanel() {
    engine::CanvasGroup* group = CanvasGroup();
    group->SetAlpha(0.0f);
    // Alpha alone would leave an invisible panel that still catches clicks meant for what lies
    // beneath.
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
}

void UIPanelBase::OnShowPanel() {
    engine::CanvasGroup* group = CanvasGroup();
    group->SetAlpha(1.0f);
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
}

game::GameManager* UIPanelBase::GameManagerOrInstance() const {
    if (game::GameManager* manager = gameManager_.Get()) return manager;
    return game::GameManager::InstanceIfExists();
}

void UIPanelBase::OnDestroy() {
    OnPanelShown.Clear();
    OnPanelHidden.Clear();
}

}  // namespace game
