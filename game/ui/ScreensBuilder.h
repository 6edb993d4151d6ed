#pragma once
// Builds the screens in code: one overlay canvas laid out for a 1080x1920 portrait screen with
// the six panels, the settings popup, the level HUD with its money counter, and a canvas above
// it for the flying coins; plus the template of one upgrade button. Buttons and switches carry
// stable object names ("StartButton", "SettingsButton", "ContinueButton", ...) so that tests
// and the autoplayer can find and press them through the event system.

#include <string>

namespace engine {
class Scene;
class SpriteRegistry;
class TemplateRegistry;
}  // namespace engine

namespace game {

class GameManager;
class ScreensConfigs;
class UIManager;

/// Builds the screen canvas tree.
class ScreensBuilder {
public:
    /// Template name of one upgrade button (its root carries an UpgradeItemWidget).
    static constexpr const char* kUpgradeItemWidgetTemplate = "UpgradeItemWidget";

    /// Object names of the controls.
    static constexpr const char* kStartButton = "StartButton";
    static constexpr const char* kSettingsButton = "SettingsButton";
    static constexpr const char* kCloseButton = "CloseButton";
    static constexpr const char* kPrivacyPolicyButton = "PrivacyPolicyButton";
    static constexpr const char* kSoundToggle = "SoundToggle";
    static constexpr const char* kMusicToggle = "MusicToggle";
    static constexpr const char* kVibrationToggle = "VibrationToggle";
    static constexpr const char* kRetryButton = "RetryButton";
    static constexpr const char* kBuyButton = "BuyButton";
    static constexpr const char* kContinueButton = "ContinueButton";
    static constexpr const char* kUpgradeButton = "UpgradeButton";
    /// Object names of the menu's drag hint (hand, ring and target) and of its text.
    static constexpr const char* kSwipeHint = "SwipeHint";
    static constexpr const char* kHintText = "HintText";

    /// Builds the screens under a new root object and returns its UIManager. The tree is made
    /// inactive, wired, then activated, so every component starts with its references set.
    /// Registers the upgrade button template (when the world has none of that name) and the
    /// sprites the screens use (when missing).
    static UIManager* Build(engine::Scene& scene, GameManager* gameManager,
                            const ScreensConfigs& configs);
    /// Registers kUpgradeItemWidgetTemplate.
    static void RegisterTemplates(engine::TemplateRegistry& templates);
    /// Registers the sprite names the screens use, keeping any already registered.
    static void RegisterSprites(engine::SpriteRegistry& sprites);
};

}  // namespace game
