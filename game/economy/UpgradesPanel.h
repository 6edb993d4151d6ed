#pragma once
// The list of upgrade buttons, on the menu (items shown at the start) or in the finish panel's
// upgrade stage (items shown at the end). A button is pressable exactly when its upgrade is
// affordable, and every money change refreshes that.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

#include <string>
#include <vector>

namespace engine {
class LayoutGroup;
}

namespace game {

class UpgradesController;
class UpgradeItemWidget;

/// UI component that builds one widget per listed upgrade item.
class UpgradesPanel final : public engine::UIBehaviour {
public:
    /// The layout group the widgets are built under.
    engine::Ref<engine::LayoutGroup> itemsContainer;
    /// Template name of one button (its root carries an UpgradeItemWidget).
    std::string upgradeItemWidgetPrefab;

    /// Rebuilds the widgets for the enabled items of this panel's display order and follows the
    /// wallet's changes.
    void Initialize(game::UpgradesController* upgradesController, bool showDisplayOrderStartItems);
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True for the menu's panel (OnStart items), false for the finish panel's (OnEnd items).
    bool ShowsDisplayOrderStartItems() const { return showsDisplayOrderStartItems_; }
    /// The controller the panel buys through, or nullptr.
    game::UpgradesController* UpgradesController() const { return upgradesController_.Get(); }
    /// The live widgets, in list order.
    std::vector<UpgradeItemWidget*> UpgradeItemWidgets() const;

    /// Shows every widget.
    void Show();
    /// Makes each button pressable exactly when its item can be levelled up.
    void RefreshWidgetsActivity();
    /// A widget's click: buys its item, then refreshes its texts and every button's state.
    void UpgradeButton_OnClick(UpgradeItemWidget* widget);

protected:
    /// Stops following the widgets and the wallet.
    void OnDestroy() override;

private:
    bool isInitialized_ = false;
    bool showsDisplayOrderStartItems_ = false;
    engine::Ref<game::UpgradesController> upgradesController_;
    std::vector<engine::Ref<UpgradeItemWidget>> widgets_;
    engine::SubscriptionBag widgetClicks_;
    engine::Subscription walletChanged_;
};

}  // namespace game
