#pragma once
// The settings popup over the menu: sound, music and vibration switches, the privacy-policy page and
// a close button.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/UIPanelBase.h"

#include <string>

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace game {

/// Settings popup (a panel shown and hidden by the menu).
class SettingsPopup final : public UIPanelBase {
public:
    /// Hides the popup.
    engine::Ref<engine::Button> closeButton;
    /// Opens the privacy-policy page.
    engine::Ref<engine::Button> privacyPolicyButton;
    /// The vibration setting.
    engine::Ref<engine::Toggle> vibrationToggle;
    /// The sound setting.
    engine::Ref<engine::Toggle> soundToggle;
    /// The music setting.
    engine::Ref<engine::Toggle> musicToggle;
    /// Address of the privacy-policy page.
    std::string PrivacyPolicyURL;

    /// Close: the button sound, then hide.
    void CloseButton_OnClick();
    /// Privacy: the button sound, then the page in the system browser.
    void PrivacyPolicyButton_OnClick();
    /// The vibration switch changed: the button sound, then store the setting.
    void VibrationToggle_OnValueChanged(bool value);
    /// The sound switch changed: the button sound, then store the setting.
    void SoundToggle_OnValueChanged(bool value);
    /// The music switch changed: the button sound, then store the setting.
    void MusicToggle_OnValueChanged(bool value);

protected:
    /// Wires the buttons and the switches.
    void OnInitialize() override;
    /// The base show, then the switches show the stored settings.
    void OnShowPanel() override;
    void OnDestroy() override;

private:
    engine::SubscriptionBag wiring_;
};

}  // namespace game
