// The screens under a real finger: the input feeds the UI event system, so a finger on a button
// presses the button and a finger on the open scene reaches the game.

#include "ScreensTestWorld.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/SettingsPopup.h"

namespace {

using game::GameState;

class ScreenInputTest : public screens_test::ScreensTestWorld {
protected:
    glm::vec2 CentreOf(const char* buttonName) {
        engine::Button* button = events->FindButton(buttonName);
        EXPECT_NE(button, nullptr);
        engine::RectTransform* rt = button->rectTransform();
        return glm::vec2(rt->LocalToWorld(rt->rect().center()));
    }
};

TEST_F(ScreenInputTest, ATapOnAButtonPressesItAndDoesNotStartTheLevel) {
    RunToMenu();
    Tap(CentreOf(game::ScreensBuilder::kSettingsButton));
    EXPECT_TRUE(ui->menuPanel->settingsPopup->IsShown());
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);

    // With the popup open, the whole screen is UI: no tap reaches the scene.
    Tap({540.0f, 1200.0f});
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
}

TEST_F(ScreenInputTest, ATapOnTheOpenSceneStartsTheLevel) {
    RunToMenu();
    input->Press(540.0f, 1200.0f);
    world.Step();
    EXPECT_FALSE(input->IsPointerOverUI(-1));
    EXPECT_EQ(manager->CurrentGameState(), GameState::Gameplay);
}

TEST_F(ScreenInputTest, AFingerDraggedOffAButtonDoesNotClickIt) {
    RunToMenu();
    const glm::vec2 start = CentreOf(game::ScreensBuilder::kStartButton);
    input->Press(start.x, start.y);
    world.Step();
    EXPECT_TRUE(input->IsPointerOverUI(-1));
    input->Move(start.x, 1400.0f);
    world.Step();
    input->Release(start.x, 1400.0f);
    world.Step();
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
}

}  // namespace
