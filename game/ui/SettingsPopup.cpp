/*
 * Connects the popup's controls to the audio and haptic managers, which hold the settings; the
 * popup keeps no copy of its own. Initialisation subscribes the handlers, each show copies the
 * stored values into the switches, and a changed switch writes its value back through its handler.
 * The subscriptions share one bag because the handlers capture `this` and must be dropped
 * together.
 */
#include "game/ui/SettingsPopup.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SystemBrowser.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/HapticManager.h"

namespace game {
namespace {

void PlayButtonSound() {
    AudioManager::PlaySound(SoundID::Button, true, 1.0f, false);
}

}  // namespace

void SettingsPopup::OnInitialize() {
    wiring_.Clear();  // a second initialisation must not double every handler
    // Each control is optional: an unset reference skips its own subscription and the others still
    // work.
    if (engine::Button* b = closeButton.Get())
        wiring_.Add(b->onClick.Subscribe([this] { CloseButton_OnClick(); }));
    if (engine::Button* b = privacyPolicyButton.Get())
        wiring_.Add(b->onClick.Subscribe([this] { PrivacyPolicyButton_OnClick(); }));
    if (engine::Toggle* t = vibrationToggle.Get())
        wiring_.Add(
            t->onValueChanged.Subscribe([this](bool v) { VibrationToggle_OnValueChanged(v); }));
    if (engine::Toggle* t = soundToggle.Get())
        wiring_.Add(t->onValueChanged.Subscribe([this](bool v) { SoundToggle_OnValueChanged(v); }));
    if (engine::Toggle* t = musicToggle.Get())
        wiring_.Add(t->onValueChanged.Subscribe([this](bool v) { MusicToggle_OnValueChanged(v); }));
}

void SettingsPopup::OnShowPanel() {
    UIPanelBase::OnShowPanel();
    // A switch whose shown value differs from the stored one raises its handler here, which
    // writes the same value back: harmless, and the store stays the one truth.
    if (engine::Toggle* t = vibrationToggle.Get()) {
        t->SetIsOn(HapticManager::Instance()->IsVibrationEnabled());
        t->Select();
    }
    if (engine::Toggle* t = soundToggle.Get()) {
        t->SetIsOn(AudioManager::Instance()->IsSoundEnabled());
        t->Select();
    }
    if (engine::Toggle* t = musicToggle.Get()) {
        t->SetIsOn(AudioManager::Instance()->IsMusicEnabled());
        t->Select();
    }
}

void SettingsPopup::CloseButton_OnClick() {
    PlayButtonSound();
    // Hiding changes the canvas group and raises the hidden event but leaves the wiring in place,
    // so the popup can be shown again without a second initialisation.
    HidePanel();
}

void SettingsPopup::PrivacyPolicyButton_OnClick() {
    PlayButtonSound();
    // The browser is a service of the world and can be absent; the click then sounds, a warning is
    // logged and nothing opens.
    auto* browser = engine::World::Service<engine::SystemBrowser>();
    if (!browser) {
        engine::Log::Warning("SettingsPopup: no system browser to open the privacy policy");
        return;
    }
    browser->OpenURL(PrivacyPolicyURL);  // refuses anything but http(s), with a log line
}

void SettingsPopup::VibrationToggle_OnValueChanged(bool value) {
    PlayButtonSound();
    HapticManager::Instance()->SetIsVibrationEnabled(value);
}

void SettingsPopup::SoundToggle_OnValueChanged(bool value) {
    // The click is requested while the old sound setting still stands; swapping the two lines
    // would request it under the new one.
    PlayButtonSound();
    AudioManager::Instance()->SetIsSoundEnabled(value);
}

void SettingsPopup::MusicToggle_OnValueChanged(bool value) {
    PlayButtonSound();
    AudioManager::Instance()->SetIsMusicEnabled(value);
}

void SettingsPopup::OnDestroy() {
    // Dropped before the base clean-up, so no control can call into a popup that is being torn
    // down.
    wiring_.Clear();
    UIPanelBase::OnDestroy();
}

}  // namespace game
