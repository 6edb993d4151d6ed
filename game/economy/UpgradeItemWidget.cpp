/*
 * Fills one upgrade card from its item and reports the clicks on it. Initialize stores the item,
 * paints the fixed parts, subscribes to the button and then calls UpdateData and SetInteractable
 * for the parts that change later. Nothing here listens to the item or the wallet, so the owner
 * has to call those two again after a purchase or a change of money. A click runs from the button
 * through ButtonClicked to OnClick's subscribers. The colour helpers at the top derive the pale
 * inner tint from the item's primary colour.
 */
#include "game/economy/UpgradeItemWidget.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/UpgradeItemBase.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ImageDoubleColor.h"
#include "marketing/MarketingManager.h"
#include "marketing/analytics/AnalyticsManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {
namespace {

struct Hsv {
    float h, s, v;  // hue 0..1, saturation 0..1, value 0..1
};

// The largest channel picks the hue's third of the colour circle, and the difference of the other
// two places it inside that third. For (0, 0.585, 1) blue is largest, so h = (4 - 0.585) / 6 =
// 0.569, with s = 1 and v = 1.
Hsv RgbToHsv(float r, float g, float b) {
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;
    Hsv out{0.0f, 0.0f, max};
    if (max > 0.0f) out.s = delta / max;
    // A grey has no hue; leaving here with hue 0 also avoids dividing by a zero delta.
    if (delta <= 0.0f) return out;
    float h;
    if (max == r)
        h = (g - b) / delta;
    else if (max == g)
        h = 2.0f + (b - r) / delta;
    else
        h = 4.0f + (r - g) / delta;
    h /= 6.0f;
    // Red with more blue than green gives a negative hue: (1, 0, 0.5) yields -0.083, which wraps
    // to 0.917.
    if (h < 0.0f) h += 1.0f;
    out.h = h;
    return out;
}

// Inverse of RgbToHsv; alpha is passed through because Hsv does not carry it.
glm::vec4 HsvToRgb(const Hsv& c, float alpha) {
    if (c.s <= 0.0f) return {c.v, c.v, c.v, alpha};
    // The wrap turns a hue of exactly 1 into 0, so red is reached from both ends of the range.
    const float h = std::fmod(c.h, 1.0f) * 6.0f;
    const int sector = static_cast<int>(std::floor(h)) % 6;
    // Position inside the sector: q falls and t rises with it, which keeps the colours continuous
    // from one sector to the next.
    const float f = h - std::floor(h);
    const float p = c.v * (1.0f - c.s);
    const float q = c.v * (1.0f - c.s * f);
    const float t = c.v * (1.0f - c.s * (1.0f - f));
    switch (sector) {
        case 0:
            return {c.v, t, p, alpha};
        case 1:
            return {q, c.v, p, alpha};
        case 2:
            return {p, c.v, t, alpha};
        case 3:
            return {p, q, c.v, alpha};
        case 4:
            return {t, p, c.v, alpha};
        default:
            return {c.v, p, q, alpha};
    }
}

}  // namespace

// Setting the value to 1 makes even a dark primary give a pale tint. The default primary (0,
// 0.585, 1) becomes about (0.93, 0.97, 1).
glm::vec4 UpgradeItemWidget::InnerContentColor(const glm::vec4& primary) {
    Hsv hsv = RgbToHsv(primary.x, primary.y, primary.z);
    hsv.s *= SaturationMultiplyFactor;
    hsv.v = 1.0f;
    return HsvToRgb(hsv, primary.w);
}

glm::vec4 UpgradeItemWidget::GreyedColor(const glm::vec4& c) {
    // The weights add up to 1, so a neutral grey keeps its brightness at this step.
    const float grey = 0.299f * c.x + 0.587f * c.y + 0.114f * c.z;
    // A quarter of the colour is kept so that cards stay distinguishable, then the mix is dimmed:
    // white ends at 0.8, and (0, 0.585, 1) at about (0.27, 0.39, 0.47).
    const glm::vec3 washed = (glm::vec3(c) * 0.25f + glm::vec3(grey) * 0.75f) * 0.8f;
    return {washed, c.w};
}

// A null item is stored too, which makes UpdateData do nothing, and the method returns before
// touching the visuals or the click subscription. Each visual reference is optional and is skipped
// when unset.
void UpgradeItemWidget::Initialize(UpgradeItemBase* item) {
    upgradeItem_ = item;
    if (!item) {
        engine::Log::Error("UpgradeItemWidget '{}': initialised without an item",
                           gameObject()->name());
        return;
    }
    if (auto* t = titleText.Get()) t->SetText(item->DisplayName);
    if (auto* image = innerContentImage.Get())
        image->SetColor(InnerContentColor(item->BackgroundPrimaryColor));
    if (auto* image = upgradeLevelImage.Get()) image->SetColor(item->BackgroundSecondaryColor);
    if (auto* image = backgroundImage.Get())
        image->SetColors(item->BackgroundPrimaryColor, item->BackgroundSecondaryColor);
    if (auto* image = iconImage.Get()) {
        if (item->Icon.empty())
            image->SetSprite(-1);
        else
            image->SetSprite(item->Icon);  // an unknown name is logged there
    }
    _button = GetComponent<engine::Button>();
    // Dropped before the button is checked, so a repeated call that finds no button leaves no
    // earlier click handler behind.
    buttonClick_.Reset();
    if (engine::Button* button = _button.Get()) {
        buttonClick_ = button->onClick.Subscribe([this] { ButtonClicked(); });
    } else {
        engine::Log::Warning("UpgradeItemWidget '{}': no button to click", gameObject()->name());
    }
    UpdateData();
    // Needs the item and _button set above. The card starts out looking affordable until the owner
    // sets its real state.
    SetInteractable(true);
    isInitialized_ = true;
}

// Level and price are read from the item anew on each call, so this must run after the stored
// level has changed.
void UpgradeItemWidget::UpdateData() {
    const UpgradeItemBase* item = upgradeItem_.Get();
    if (!item) return;
    if (auto* t = levelText.Get())
        t->SetText("Level " + std::to_string(item->ReadableLevelIndex()));
    if (auto* t = priceText.Get())
        t->SetText(PlayerWallet::KiloFormatNumber(item->Price()) + " <sprite=0>");
}

void UpgradeItemWidget::SetInteractable(bool interactable) {
    if (engine::Button* button = _button.Get()) button->SetInteractable(interactable);
    // The button's own transition tints only the background, which the inner content mostly
    // covers; the content and the price carry the affordable look themselves.
    const glm::vec4 tint = interactable ? glm::vec4(1.0f) : DisabledContentTint;
    // The casts give the three images one element type for the list; an unset reference stays null
    // and is skipped below.
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(innerContentImage.Get()),
                               static_cast<engine::Graphic*>(upgradeLevelImage.Get()),
                               static_cast<engine::Graphic*>(iconImage.Get())})
        if (g) g->SetTintColor(tint);
    if (auto* t = priceText.Get()) t->SetColor(interactable ? PriceColor : WarningPriceColor);
    // The two-colour background blends its colours itself, so it is given greyed colours
    // rather than a tint.
    const UpgradeItemBase* item = upgradeItem_.Get();
    // The colours come from the item, so without one the background keeps what it has.
    if (auto* image = backgroundImage.Get(); image && item) {
        if (interactable)
            image->SetColors(item->BackgroundPrimaryColor, item->BackgroundSecondaryColor);
        else
            image->SetColors(GreyedColor(item->BackgroundPrimaryColor),
                             GreyedColor(item->BackgroundSecondaryColor));
    }
}

// Asks the button itself, as the widget keeps no flag of its own; without a button the answer is
// false.
bool UpgradeItemWidget::IsInteractable() const {
    const engine::Button* button = _button.Get();
    return button && button->interactable();
}

// The sound and the analytics event follow each click, whether or not a purchase came of it. The
// event name is built from the save key, such as "Upgrade_PowerUpgradeItem".
void UpgradeItemWidget::ButtonClicked() {
    OnClick(this);
    AudioManager::PlaySound(SoundID::Button, true, 1.0f, false);
    if (auto* analytics = VornGames::Marketing::MarketingManager::Analytics())
        if (const UpgradeItemBase* item = upgradeItem_.Get())
            analytics->ButtonTapped(std::string("Upgrade_") + item->SavePrefKey());
}

void UpgradeItemWidget::Show() {
    if (auto* layout = layoutElement.Get()) layout->SetIgnoreLayout(false);
    if (auto* group = canvasGroup.Get()) {
        group->SetAlpha(1.0f);
        group->SetBlocksRaycasts(true);
        group->SetInteractable(true);
    }
}

// Only the layout element and the canvas group change. The button's own flag and the card's
// colours stay as SetInteractable left them, so Show needs no refresh to restore them.
void UpgradeItemWidget::Hide() {
    if (auto* layout = layoutElement.Get()) layout->SetIgnoreLayout(true);
    if (auto* group = canvasGroup.Get()) {
        group->SetAlpha(0.0f);
        group->SetBlocksRaycasts(false);
        group->SetInteractable(false);
    }
}

void UpgradeItemWidget::OnDestroy() {
    // The click handler captures this widget, so it must not outlive it.
    buttonClick_.Reset();
    OnClick.Clear();
}

}  // namespace game
