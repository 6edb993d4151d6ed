/*
 * Builds a row of upgrade buttons under a layout container and keeps their pressable state in step
 * with the wallet. Initialize creates one widget for each enabled item of the chosen display
 * order, subscribes to its click and to the wallet, and leaves the widgets hidden until Show. A
 * click goes through the controller, which pays and raises the level, and then every button is
 * tested again because one purchase can make others unaffordable. The panel keeps only references
 * to widgets, so each use first checks that the widget still exists.
 */
#include "game/economy/UpgradesPanel.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/UpgradeItemWidget.h"
#include "game/economy/UpgradesController.h"
#include "game/presentation/AudioManager.h"

namespace game {

void UpgradesPanel::Initialize(game::UpgradesController* upgradesController,
                               bool showDisplayOrderStartItems) {
    upgradesController_ = upgradesController;
    showsDisplayOrderStartItems_ = showDisplayOrderStartItems;

    // Initialize may run again, so the old click subscriptions go before the widgets they listened
    // to are destroyed.
    widgetClicks_.Clear();
    widgets_.clear();
    engine::LayoutGroup* container = itemsContainer.Get();
    if (!container) {
        engine::Log::Error("UpgradesPanel '{}': no items container", gameObject()->name());
        return;
    }
    // Removal has to be immediate: the loop ends only when childCount reaches 0, and a deferred
    // destroy would leave the count unchanged. Anything placed under the container in the scene
    // goes too.
    engine::Transform* parent = container->transform();
    while (parent->childCount() > 0)
        engine::DestroyImmediate(parent->GetChild(parent->childCount() - 1)->gameObject());

    engine::World* world = engine::World::Current();
    if (upgradesController && world) {
        const auto wanted = showDisplayOrderStartItems ? UpgradeItemBase::DisplayOrder::OnStart
                                                       : UpgradeItemBase::DisplayOrder::OnEnd;
        for (const auto& item : upgradesController->AllUpgradeItems) {
            // Widgets follow the order of AllUpgradeItems, which the controller sorts by Priority
            // when it initializes, so that should happen before this panel is built.
            if (!item || !item->Enabled || item->Display != wanted) continue;
            engine::GameObject* built =
                world->templates().Instantiate(world->scene(), upgradeItemWidgetPrefab, parent);
            if (!built) break;  // the registry logged the unknown name; the rest would fail alike
            auto* widget = built->GetComponent<UpgradeItemWidget>();
            if (!widget) {
                engine::Log::Error("UpgradesPanel: template '{}' has no UpgradeItemWidget",
                                   upgradeItemWidgetPrefab);
                engine::DestroyImmediate(built);
                // Widgets built for earlier items stay in the list, and the wallet is still
                // followed below.
                break;
            }
            widgetClicks_.Add(widget->OnClick.Subscribe(
                [this](UpgradeItemWidget* clicked) { UpgradeButton_OnClick(clicked); }));
            widget->Initialize(item.get());
            widget->Hide();
            widgets_.emplace_back(widget);
        }
    }

    // Dropped even when the new controller has no wallet, so the panel never keeps reacting to a
    // previous one.
    walletChanged_.Reset();
    if (PlayerWallet* wallet = upgradesController ? upgradesController->Wallet() : nullptr) {
        walletChanged_ = wallet->OnCurrencyChanged.Subscribe(
            [this](PlayerWallet*, const TransactionData&) { RefreshWidgetsActivity(); });
    }
    // The buttons start out showing what the wallet holds now, not pressable until money moves.
    RefreshWidgetsActivity();
    isInitialized_ = true;
}

std::vector<UpgradeItemWidget*> UpgradesPanel::UpgradeItemWidgets() const {
    std::vector<UpgradeItemWidget*> live;
    for (const auto& w : widgets_)
        if (UpgradeItemWidget* widget = w.Get()) live.push_back(widget);
    return live;
}

void UpgradesPanel::Show() {
    for (UpgradeItemWidget* widget : UpgradeItemWidgets()) widget->Show();
}

void UpgradesPanel::RefreshWidgetsActivity() {
    // Runs on every change of the wallet (each coin of a pickup): straight over the widgets,
    // without collecting the live ones first.
    const game::UpgradesController* controller = upgradesController_.Get();
    for (const auto& w : widgets_)
        if (UpgradeItemWidget* widget = w.Get())
            widget->SetInteractable(controller &&
                                    controller->CanLevelUpUpgradeItem(widget->UpgradeItem()));
}

void UpgradesPanel::UpgradeButton_OnClick(UpgradeItemWidget* widget) {
    // The sound comes before the checks, so a click that buys nothing is heard as well.
    AudioManager::PlaySound(SoundID::Button, true, 1.0f, false);
    game::UpgradesController* controller = upgradesController_.Get();
    if (!widget || !controller) return;
    if (!controller->TryUpgradeItem(widget->UpgradeItem())) return;
    widget->UpdateData();
    // The level has changed since the payment, so price and maximum must be tested again; a
    // refresh raised by the payment itself may have seen the old level.
    RefreshWidgetsActivity();
}

void UpgradesPanel::OnDestroy() {
    // Both kinds of callback capture this, so they must not outlive the panel.
    widgetClicks_.Clear();
    walletChanged_.Reset();
}

}  // namespace game
