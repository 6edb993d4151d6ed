// The built screens: every control the game and the autoplayer press is there under its name,
// and on the reference screen as on a tall phone and a tablet each one is big enough to hit and
// lies fully on the screen, uncovered, while its panel is up.

#include "game/ui/ScreensBuilder.h"

#include "ScreensTestWorld.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/SettingsPopup.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using game::GameState;
using game::ScreensBuilder;

struct PanelControls {
    GameState state;
    std::vector<const char*> buttons;
};

class ScreensBuilderTest : public screens_test::ScreensTestWorld,
                           public ::testing::WithParamInterface<glm::ivec2> {
protected:
    // The control is on screen, at least a finger wide, and a click at its centre reaches it.
    void ExpectReachable(engine::Selectable* control, const char* name, glm::vec2 screen) {
        ASSERT_NE(control, nullptr) << name;
        const engine::Rect r = control->rectTransform()->worldRect();
        EXPECT_GE(r.xMin(), 0.0f) << name;
        EXPECT_GE(r.yMin(), 0.0f) << name;
        EXPECT_LE(r.xMax(), screen.x) << name;
        EXPECT_LE(r.yMax(), screen.y) << name;
        // 7 mm on a 326 dpi phone is about 90 pixels at the reference size.
        const float scale = engine::Canvas::ScreenSize().x / 1080.0f;
        EXPECT_GE(std::min(r.width, r.height), 90.0f * std::min(1.0f, scale)) << name;
        engine::Graphic* hit = events->Raycast(r.center());
        ASSERT_NE(hit, nullptr) << name;
        EXPECT_TRUE(hit->transform()->IsChildOf(control->transform()))
            << name << " is covered by " << hit->gameObject()->name();
    }
};

TEST_P(ScreensBuilderTest, EveryControlIsReachableOnItsPanel) {
    const glm::ivec2 size = GetParam();
    input->SetScreenSize(size.x, size.y);
    RunToMenu();
    const glm::vec2 screen(size);
    const PanelControls panels[] = {
        {GameState::Menu, {ScreensBuilder::kStartButton, ScreensBuilder::kSettingsButton}},
        {GameState::FinishFail, {ScreensBuilder::kRetryButton}},
        {GameState::PlinkoUpgrade, {ScreensBuilder::kBuyButton, ScreensBuilder::kContinueButton}},
    };
    for (const PanelControls& panel : panels) {
        SCOPED_TRACE(game::GameStateName(panel.state));
        manager->ForceChangeGameState(panel.state);
        for (const char* name : panel.buttons)
            ExpectReachable(events->FindButton(name), name, screen);
    }

    manager->ForceChangeGameState(GameState::Menu);
    ui->menuPanel->settingsPopup->ShowPanel();
    for (const char* name : {ScreensBuilder::kCloseButton, ScreensBuilder::kPrivacyPolicyButton})
        ExpectReachable(events->FindButton(name), name, screen);
    for (const char* name : {ScreensBuilder::kSoundToggle, ScreensBuilder::kVibrationToggle})
        ExpectReachable(events->FindToggle(name), name, screen);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensBuilderTest,
                         ::testing::Values(glm::ivec2(1080, 1920), glm::ivec2(1080, 2400),
                                           glm::ivec2(1536, 2048)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

class ScreensTemplatesTest : public screens_test::ScreensTestWorld {};

TEST_F(ScreensTemplatesTest, TheUpgradeButtonTemplateIsRegistered) {
    BuildGame();
    EXPECT_TRUE(world.templates().Has(ScreensBuilder::kUpgradeItemWidgetTemplate));
    engine::GameObject* built = world.templates().Instantiate(
        world.scene(), ScreensBuilder::kUpgradeItemWidgetTemplate, nullptr);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->name(), ScreensBuilder::kUpgradeButton);
}

}  // namespace
