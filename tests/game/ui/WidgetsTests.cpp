// The small widgets: the squashing buttons, the tutorial hands, and the screens asset.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/GenericButton.h"
#include "game/ui/GenericExtendedButton.h"
#include "game/ui/SafeAreaFitter.h"
#include "game/ui/ScreensConfigs.h"
#include "game/ui/TutorialDragDropWidget.h"
#include "game/ui/TutorialTapWidget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class WidgetsTest : public ::testing::Test {
protected:
    WidgetsTest() : world(engine::WorldDef{1.0 / 60.0}) {
        engine::Canvas::SetScreenSizeSource({});
        engine::Canvas::SetScreenSize(1080, 1920);
        events = world.Add<engine::EventSystem>(world.scene());
        world.Add<engine::TweenManager>();
        canvas = world.scene().CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
    }

    // An element under the canvas, built inactive so its components wake with fields set.
    engine::GameObject* Element(const char* name, glm::vec2 pos, glm::vec2 size,
                                engine::Transform* parent = nullptr) {
        engine::GameObject* go =
            world.scene().CreateGameObject(name, parent ? parent : canvas->transform());
        engine::RectTransform* rt = engine::RectTransform::Of(go);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return go;
    }

    glm::vec2 Centre(engine::GameObject* go) {
        auto* rt = engine::RectTransform::Of(go);
        return glm::vec2(rt->LocalToWorld(rt->rect().center()));
    }

    engine::LogCapture log;
    engine::World world;
    engine::EventSystem* events = nullptr;
    engine::Canvas* canvas = nullptr;
};

TEST_F(WidgetsTest, AButtonSquashesWhilePressedAndSpringsBack) {
    engine::GameObject* go = Element("Button", {0, 0}, {200, 100});
    go->transform()->SetLocalScale(glm::vec3(2.0f));
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<game::GenericButton>();
    EXPECT_EQ(button->StartingScale(), glm::vec3(2.0f));
    const glm::vec4 tint = go->GetComponent<engine::Image>()->tintColor();

    events->ProcessPointer(0, Centre(go), true, true, false);
    EXPECT_EQ(button->TargetScaleFactor(), game::GenericButton::kPressedScaleFactor);
    world.Step();
    // One frame moves a third of the way at 60 fps (20 per second of the remaining gap).
    EXPECT_NEAR(button->CurrentScaleFactor(), 1.0f - 0.08f / 3.0f, 1e-4f);
    EXPECT_NEAR(go->transform()->localScale().x, 2.0f * button->CurrentScaleFactor(), 1e-5f);
    world.StepFrames(30);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f * 0.92f);
    EXPECT_EQ(go->GetComponent<engine::Image>()->tintColor(), tint);  // no colour transition

    events->ProcessPointer(0, Centre(go), false, false, true);
    EXPECT_EQ(button->TargetScaleFactor(), 1.0f);
    world.StepFrames(30);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f);

    // An instant change (the button switched off and on while pressed) snaps.
    events->ProcessPointer(0, Centre(go), true, true, false);
    world.Step();
    go->SetActive(false);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f);
}

TEST_F(WidgetsTest, AnExtendedButtonShowsItsOverlayExactlyWhileDisabled) {
    engine::GameObject* go = Element("Button", {0, 0}, {200, 100});
    go->SetActive(false);
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<game::GenericExtendedButton>();
    engine::GameObject* overlay = Element("Overlay", {0, 0}, {200, 100}, go->transform());
    button->deactiveImage = overlay;
    go->SetActive(true);
    EXPECT_FALSE(overlay->activeSelf());

    button->SetInteractable(false);
    EXPECT_TRUE(overlay->activeSelf());
    // It keeps the colour transition of a standard button.
    EXPECT_EQ(go->GetComponent<engine::Image>()->tintColor(), button->colors.disabledColor);
    button->SetInteractable(true);
    EXPECT_FALSE(overlay->activeSelf());

    events->ProcessPointer(0, Centre(go), true, true, false);
    world.StepFrames(30);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.92f);
}

TEST_F(WidgetsTest, TheTapHintLoopsFromTheSameStartEveryPass) {
    engine::GameObject* root = Element("TapHint", {0, 0}, {150, 150});
    root->SetActive(false);
    auto* widget = root->AddComponent<game::TutorialTapWidget>();
    engine::GameObject* ring = Element("Ring", {0, 0}, {140, 140}, root->transform());
    engine::GameObject* hand = Element("Hand", {30, -20}, {150, 150}, root->transform());
    widget->tapImage = ring->AddComponent<engine::Image>();
    widget->handImage = hand->AddComponent<engine::Image>();
    root->SetActive(true);
    ASSERT_TRUE(widget->IsAnimating());
    EXPECT_EQ(widget->tapImage->color().a, 0.0f);

    // pause 0.25 s, press 0.25 s, release 0.25 s: one pass is 0.75 s.
    world.StepSeconds(0.5);
    EXPECT_NEAR(hand->transform()->localScale().x, 0.8f, 0.02f);
    world.StepSeconds(0.23);
    EXPECT_NEAR(ring->transform()->localScale().x, 2.0f, 0.1f);
    EXPECT_NEAR(hand->transform()->localScale().x, 1.0f, 0.02f);
    EXPECT_LT(widget->tapImage->color().a, 0.3f);  // InCubic: most of the fade comes at the end
    world.StepSeconds(0.1);                        // a new pass: the ring is back to its start
    EXPECT_FLOAT_EQ(ring->transform()->localScale().x, 1.0f);
    EXPECT_EQ(widget->tapImage->color().a, 0.0f);
    EXPECT_EQ(ring->transform()->localPosition(), hand->transform()->localPosition());

    root->SetActive(false);
    EXPECT_FALSE(widget->IsAnimating());
}

TEST_F(WidgetsTest, TheDragHintCarriesTheHandToItsTargetAndBack) {
    engine::GameObject* root = Element("DragHint", {-200, 0}, {150, 150});
    root->SetActive(false);
    auto* widget = root->AddComponent<game::TutorialDragDropWidget>();
    engine::GameObject* ring = Element("Ring", {0, 0}, {140, 140}, root->transform());
    engine::GameObject* hand = Element("Hand", {0, 0}, {150, 150}, root->transform());
    engine::GameObject* target = Element("Target", {200, 0}, {10, 10});
    widget->tapImage = ring->AddComponent<engine::Image>();
    widget->handImage = hand->AddComponent<engine::Image>();
    widget->dropTarget = target->transform();
    root->SetActive(true);
    ASSERT_TRUE(widget->IsAnimating());
    const glm::vec3 start = hand->transform()->position();

    // 0.175 wait, 0.25 press, 0.075 wait, 0.5 move: the hand arrives at 1.0 s.
    world.StepSeconds(0.45);
    EXPECT_GT(widget->tapImage->color().a, 0.5f);  // the finger is down
    world.StepSeconds(0.57);
    EXPECT_NEAR(hand->transform()->position().x, target->transform()->position().x, 2.0f);
    EXPECT_NEAR(ring->transform()->position().x, hand->transform()->position().x, 1e-3f);
    world.StepSeconds(0.52);  // the pass of 1.5 s is over: back at the start
    EXPECT_NEAR(hand->transform()->position().x, start.x, 2.0f);

    // The target moves after the loop started (a layout pass, a resized window): the next
    // drag goes to where it is now, not to where it was.
    engine::RectTransform::Of(target)->SetAnchoredPosition({-150.0f, 120.0f});
    world.StepSeconds(1.02);
    EXPECT_NEAR(hand->transform()->position().x, target->transform()->position().x, 2.0f);
    EXPECT_NEAR(hand->transform()->position().y, target->transform()->position().y, 2.0f);
}

// A notch at the top and a home bar at the bottom: the fitted element covers exactly the rest.
TEST_F(WidgetsTest, TheSafeAreaFitterKeepsItsRectOnTheSafeArea) {
    auto* input = world.Add<engine::Input>();
    input->SetScreenSize(1080, 1920);
    engine::GameObject* area = Element("SafeArea", {0, 0}, {0, 0});
    area->AddComponent<game::SafeAreaFitter>();
    world.Step();
    EXPECT_EQ(engine::RectTransform::Of(area)->worldRect(), (engine::Rect{0, 0, 1080, 1920}));

    input->SetSafeArea({0.0f, 60.0f, 1080.0f, 1740.0f});
    world.Step();
    const engine::Rect r = engine::RectTransform::Of(area)->worldRect();
    EXPECT_NEAR(r.yMin(), 60.0f, 0.5f);
    EXPECT_NEAR(r.yMax(), 1800.0f, 0.5f);
    EXPECT_NEAR(r.width, 1080.0f, 0.5f);

    // Nothing changed since the last fit: the rect keeps its exact fit, frame after frame.
    const engine::Rect fitted = r;
    world.StepFrames(3);
    EXPECT_EQ(engine::RectTransform::Of(area)->worldRect(), fitted);
    // Something else moved the rect: the next frame puts it back on the safe area.
    engine::RectTransform::Of(area)->SetAnchorMax({0.5f, 0.5f});
    engine::RectTransform::Of(area)->SetOffsetMin({10.0f, 10.0f});
    world.Step();
    EXPECT_EQ(engine::RectTransform::Of(area)->worldRect(), fitted);
    // The screen turns: the fit follows the new size at once.
    input->SetScreenSize(1920, 1080);
    input->SetSafeArea({80.0f, 0.0f, 1760.0f, 1080.0f});
    world.Step();
    EXPECT_EQ(engine::RectTransform::Of(area)->anchorMin(), glm::vec2(80.0f / 1920.0f, 0.0f));
    EXPECT_EQ(engine::RectTransform::Of(area)->anchorMax(), glm::vec2(1840.0f / 1920.0f, 1.0f));
}

// A fitter that runs before the world has an input fills the screen, and finds the input once
// there is one.
TEST_F(WidgetsTest, TheSafeAreaFitterFindsAnInputAddedLater) {
    engine::GameObject* area = Element("SafeArea", {0, 0}, {0, 0});
    auto* fitter = area->AddComponent<game::SafeAreaFitter>();
    world.Step();
    EXPECT_EQ(engine::RectTransform::Of(area)->anchorMax(), glm::vec2(1.0f));
    auto* input = world.Add<engine::Input>();
    input->SetScreenSize(1000, 2000);
    input->SetSafeArea({0.0f, 100.0f, 1000.0f, 1800.0f});
    fitter->Update();
    EXPECT_EQ(engine::RectTransform::Of(area)->anchorMin(), glm::vec2(0.0f, 0.05f));
    EXPECT_EQ(engine::RectTransform::Of(area)->anchorMax(), glm::vec2(1.0f, 0.95f));
}

TEST(ScreensConfigsTest, TheShippedAssetLoadsAndBadValuesAreRepaired) {
    engine::LogCapture log;
    game::ScreensConfigs configs;
    ASSERT_TRUE(game::ScreensConfigs::LoadFromFile(
        std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/screens.json", configs));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(configs.LoadingDuration, 3.0f);
    EXPECT_EQ(configs.PrivacyPolicyURL.rfind("https://", 0), 0u);

    game::ScreensConfigs edited = configs;
    EXPECT_FALSE(
        game::ScreensConfigs::LoadFromText(R"({"LoadingDuration": -1})", "screens.json", edited));
    EXPECT_EQ(edited.LoadingDuration, 3.0f);
    EXPECT_TRUE(log.Contains("screens.json: $.LoadingDuration: expected a number >= 0 (got -1)"));
    ASSERT_TRUE(game::ScreensConfigs::LoadFromText(R"({"PrivacyPolicyURL": "file:///etc/passwd"})",
                                                   "screens.json", edited));
    EXPECT_TRUE(log.Contains("$.PrivacyPolicyURL"));

    EXPECT_FALSE(
        game::ScreensConfigs::LoadFromText(R"({"LoadingDelay": 2})", "screens.json", edited));
    EXPECT_TRUE(log.Contains("LoadingDelay"));
}

}  // namespace
