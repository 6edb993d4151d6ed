// The menu of the real game on phone shapes: the HUD pills side by side without touching, and
// the drag hint (its hand through the whole loop, and its text) on screen, clear of the runner,
// the PLAY button and, from level 2, the upgrade cards.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/UpgradeItemWidget.h"
#include "game/economy/UpgradesPanel.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/player/MainPlayerController.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/ScreensBuilder.h"
#include "game/ui/TutorialDragDropWidget.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Brings the real game to its menu on several phone sizes and compares the screen rectangles of
// what is shown there. The fixture starts a session, sets the screen size and steps the world
// until the menu state is reached; the test then measures the HUD, runner, button and text, and
// follows the hint's hand frame by frame. Afterwards it stores a later level, enters the menu
// again and repeats the pass with the upgrade cards. Overlap uses strict comparisons, so
// rectangles that share only an edge count as clear of each other.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           " x " + std::to_string(r.height) + ")";
}

/// Finds an object by name under root.
engine::GameObject* Find(engine::GameObject* root, const std::string& name) {
    // Depth first, starting with root itself: when several objects share the name, the first in
    // child order wins. Gives null when none matches.
    if (root->name() == name) return root;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        if (engine::GameObject* found = Find(root->transform()->GetChild(i)->gameObject(), name))
            return found;
    return nullptr;
}

// The result is compared directly with pixel sizes from GetParam(), so UI world units are taken to
// be screen pixels.
engine::Rect ScreenRectOf(engine::GameObject* go) {
    return engine::RectTransform::Of(go)->worldRect();
}

// The parameter is the screen width and height in pixels. GoogleTest builds a new fixture for each
// size, so no world or session carries over from one size to the next.
class MenuLayout : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override {
        const glm::ivec2 size = GetParam();
        const fs::path dir = fs::temp_directory_path() /
                             ("blastlane-menu-layout-" + std::to_string(size.x) + "x" +
                              std::to_string(size.y));
        fs::remove_all(dir);
        fs::create_directories(dir);
        options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
        options.savePath = (dir / "save.db").string();
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the body can rely on
        // manager and menu being set.
        ASSERT_TRUE(session.Setup(world, options, error)) << error;
        world.Get<engine::Input>()->SetScreenSize(size.x, size.y);
        manager = game::GameManager::InstanceIfExists();
        // Waits at most 400 steps, about 6.7 seconds of game time, for the menu state; the assert
        // after the loop tells arrival from running out of steps.
        for (int i = 0; i < 400 && manager->CurrentGameState() != game::GameState::Menu; ++i)
            world.Step();
        ASSERT_EQ(manager->CurrentGameState(), game::GameState::Menu);
        world.Step();
        // Looks only at the scene's root objects, so the UIManager has to sit on a root and not on
        // a child.
        for (const auto& root : world.scene().roots())
            if (auto* ui = root->GetComponent<game::UIManager>()) menu = ui->menuPanel.Get();
        ASSERT_NE(menu, nullptr);
    }

    /// The runner (player, gun and bomb carousel) as a screen rectangle.
    engine::Rect RunnerOnScreen() {
        game::MainPlayerController* player =
            manager->gameplayController->MainPlayerController();
        const engine::Camera* camera = engine::Camera::main();
        // Starts inverted so the first projected corner replaces both limits. With no renderers it
        // stays inverted, and the width comes out as -2e9.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (engine::Renderer* r : player->gameObject()->GetComponentsInChildren<engine::Renderer>()) {
            const engine::Bounds b = r->bounds();
            // The three low bits of c choose min or max for x, y and z: c = 5 (binary 101) takes
            // max x, min y, max z. All eight corners are projected because perspective can make
            // any of them the outermost on screen.
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 p(c & 1 ? b.max().x : b.min().x, c & 2 ? b.max().y : b.min().y,
                                  c & 4 ? b.max().z : b.min().z);
                const glm::vec3 s = camera->WorldToScreenPoint(p);
                lo = glm::min(lo, glm::vec2(s));
                hi = glm::max(hi, glm::vec2(s));
            }
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    /// Plays a whole pass of the drag hint, checking the hand every frame against `avoid`.
    void CheckHintLoop(const std::vector<std::pair<std::string, engine::Rect>>& avoid) {
        engine::GameObject* hint = Find(menu->gameObject(), game::ScreensBuilder::kSwipeHint);
        ASSERT_NE(hint, nullptr);
        auto* drag = hint->GetComponent<game::TutorialDragDropWidget>();
        // A hint that is not animating would leave the hand still, and the loop below would sample
        // the same place in each frame.
        ASSERT_TRUE(drag->IsAnimating());
        engine::GameObject* hand = drag->handImage->gameObject();
        const glm::vec2 screen(GetParam());
        float leftMost = 1e9f, rightMost = -1e9f;
        // 120 steps make 2 seconds, so a full pass fits whatever point the animation is at when
        // the loop begins.
        for (int frame = 0; frame < 120; ++frame) {  // one pass lasts 1.5 s
            world.Step();
            // Read after the step, so it is this frame's position. The rectangles in avoid were
            // measured beforehand and are treated as fixed for the whole pass.
            const engine::Rect r = ScreenRectOf(hand);
            leftMost = std::min(leftMost, r.center().x);
            rightMost = std::max(rightMost, r.center().x);
            EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= screen.x && r.yMax() <= screen.y)
                << "frame " << frame << ": hand at " << Describe(r);
            for (const auto& [name, other] : avoid)
                EXPECT_FALSE(Overlap(r, other)) << "frame " << frame << ": hand " << Describe(r)
                                                << " over the " << name << " " << Describe(other);
        }
        // The hand drags across the middle, from left of centre to right of it.
        EXPECT_LT(leftMost, screen.x * 0.5f);
        EXPECT_GT(rightMost, screen.x * 0.5f);
        // Rules out a hand that only trembles around the centre: on a 1080 pixel wide screen its
        // centre must travel more than 216 pixels.
        EXPECT_GT(rightMost - leftMost, screen.x * 0.2f);
    }

    // Order matters here: members are destroyed in reverse, so the session goes before the world
    // it was set up with, and the log capture outlives both.
    engine::LogCapture log;
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    app::AppOptions options;
    app::GameSession session;
    game::GameManager* manager = nullptr;
    game::MenuPanel* menu = nullptr;
};

TEST_P(MenuLayout, TheHudPillsDoNotTouchAndTheHintStaysClearOfRunnerButtonsAndCards) {
    engine::GameObject* hudRoot = nullptr;
    for (const auto& root : world.scene().roots())
        if (auto* ui = root->GetComponent<game::UIManager>()) hudRoot = ui->levelHUD.Get();
    ASSERT_NE(hudRoot, nullptr);
    const engine::Rect level = ScreenRectOf(Find(hudRoot, "LevelPill"));
    const engine::Rect money = ScreenRectOf(Find(hudRoot, "CurrencyHud"));
    EXPECT_FALSE(Overlap(level, money)) << Describe(level) << " " << Describe(money);
    EXPECT_LE(money.xMax(), static_cast<float>(GetParam().x));

    const engine::Rect runner = RunnerOnScreen();
    // An inverted runner rectangle would overlap nothing and let the later checks pass without
    // testing anything, so an empty measurement stops the test here.
    ASSERT_GT(runner.width, 0.0f);
    const engine::Rect play =
        ScreenRectOf(world.Get<engine::EventSystem>()->FindButton(game::ScreensBuilder::kStartButton)->gameObject());
    const engine::Rect text = ScreenRectOf(Find(menu->gameObject(), game::ScreensBuilder::kHintText));
    for (const engine::Rect& other : {runner, play, level, money})
        EXPECT_FALSE(Overlap(text, other)) << "hint text " << Describe(text) << " over " << Describe(other);
    CheckHintLoop({{"runner", runner}, {"PLAY button", play}, {"hint text", text}});

    // From level 2 the menu shows the upgrade cards; the hint stays clear of them too.
    ASSERT_TRUE(world.Get<engine::KeyValueStore>()->SetInt("LinearLevelIndex", 1));
    // The game is already in the menu state, so the change is forced to enter it anew.
    manager->ForceChangeGameState(game::GameState::Menu);
    world.Step();
    // The runner, button and text rectangles from the first menu are reused, so this half relies
    // on them staying put when the cards appear.
    std::vector<std::pair<std::string, engine::Rect>> avoid = {{"runner", runner}, {"PLAY button", play}};
    // With no cards the loop below would check nothing and still pass.
    ASSERT_FALSE(menu->upgradesPanel->UpgradeItemWidgets().empty());
    for (game::UpgradeItemWidget* card : menu->upgradesPanel->UpgradeItemWidgets()) {
        const engine::Rect r = ScreenRectOf(card->gameObject());
        EXPECT_FALSE(Overlap(r, text)) << "card " << Describe(r) << " under the hint text";
        EXPECT_FALSE(Overlap(r, play)) << "card " << Describe(r) << " over PLAY";
        EXPECT_GE(r.xMin(), 0.0f);
        EXPECT_LE(r.xMax(), static_cast<float>(GetParam().x));
        // Cards share one label, which a vector of pairs allows; the rectangle in the failure
        // message tells them apart.
        avoid.emplace_back("card", r);
    }
    CheckHintLoop(avoid);
}

INSTANTIATE_TEST_SUITE_P(Phones, MenuLayout,
                         ::testing::Values(glm::ivec2(1080, 1920), glm::ivec2(450, 975),
                                           glm::ivec2(1080, 2400)),
                         [](const auto& info) {
                             // Names each case by its size, such as 450x975. GoogleTest accepts
                             // only letters, digits and underscores here and needs the names to be
                             // unique.
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
