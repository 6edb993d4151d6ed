#pragma once
// One upgrade button: title, level, price, colours and icon of its item. A click raises OnClick
// for the panel, which does the buying.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

#include <glm/vec4.hpp>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class LayoutElement;
class Text;
}  // namespace engine

namespace game {

class UpgradeItemBase;
class ImageDoubleColor;

/// UI component on the root of the upgrade button template.
class UpgradeItemWidget final : public engine::UIBehaviour {
public:
    /// Saturation factor of the inner content's light tint of the primary colour.
    static constexpr float SaturationMultiplyFactor = 0.07f;
    /// Price text colour while the player can pay the price.
    static constexpr glm::vec4 PriceColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Price text colour while the player is short of the price.
    static constexpr glm::vec4 WarningPriceColor{1.0f, 0.36f, 0.30f, 1.0f};
    /// Tint laid over the card's content while it cannot be bought (a greyed, dimmed look).
    static constexpr glm::vec4 DisabledContentTint{0.62f, 0.62f, 0.66f, 1.0f};

    /// Fades and blocks the whole button.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// Takes the button out of the list's layout while hidden.
    engine::Ref<engine::LayoutElement> layoutElement;
    /// Item name.
    engine::Ref<engine::Text> titleText;
    /// "Level {n}".
    engine::Ref<engine::Text> levelText;
    /// Price of the next level with the currency icon.
    engine::Ref<engine::Text> priceText;
    /// Inner content, tinted with a light tint of the primary colour.
    engine::Ref<engine::Image> innerContentImage;
    /// Level strip, in the secondary colour.
    engine::Ref<engine::Image> upgradeLevelImage;
    /// Two-colour background (primary and secondary colour).
    engine::Ref<ImageDoubleColor> backgroundImage;
    /// Item icon.
    engine::Ref<engine::Image> iconImage;

    /// Shows the item on the button and wires the button's click.
    void Initialize(UpgradeItemBase* item);
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// The item shown, or nullptr.
    UpgradeItemBase* UpgradeItem() const { return upgradeItem_.Get(); }
    /// The button on this object, or nullptr.
    engine::Button* Button() const { return _button.Get(); }

    /// Refreshes the level and price texts from the item.
    void UpdateData();
    /// Whether the button can be pressed; an unpressable card also greys its content and shows
    /// its price in WarningPriceColor (the player cannot pay it).
    void SetInteractable(bool interactable);
    /// True when the button can be pressed.
    bool IsInteractable() const;
    /// The button's click: OnClick (the panel buys), then the click sound and analytics.
    void ButtonClicked();
    /// Takes part in the layout, fully visible and usable.
    void Show();
    /// Out of the layout, invisible and taking no input.
    void Hide();

    /// The primary colour with its saturation times SaturationMultiplyFactor and full value,
    /// keeping hue and alpha.
    static glm::vec4 InnerContentColor(const glm::vec4& primary);
    /// A card colour washed out to grey (same alpha): the background of a card the player
    /// cannot buy, so the warning price stands out on it.
    static glm::vec4 GreyedColor(const glm::vec4& color);

    /// Raised with this widget when its button is clicked.
    engine::Event<UpgradeItemWidget*> OnClick;

protected:
    /// Lets go of the button and drops OnClick's subscribers.
    void OnDestroy() override;

private:
    bool isInitialized_ = false;
    engine::Ref<UpgradeItemBase> upgradeItem_;
    engine::Ref<engine::Button> _button;
    engine::Subscription buttonClick_;
};

}  // namespace game
