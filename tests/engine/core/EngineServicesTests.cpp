#include "engine/core/EngineServices.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace engine;

TEST(EngineServices, APressOnAButtonReachesTheUIAndNotTheGame) {
    World world;
    std::string error;
    ASSERT_TRUE(InstallEngineServices(world, {}, error)) << error;
    auto* input = world.Get<Input>();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(world.Get<TweenManager>(), nullptr);
    ASSERT_NE(world.Get<PhysicsWorld>(), nullptr);
    ASSERT_NE(world.Get<KeyValueStore>(), nullptr);

    GameObject* canvasObject = world.scene().CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* buttonObject = world.scene().CreateGameObject("Button", canvasObject->transform());
    RectTransform* rect = RectTransform::Of(buttonObject);
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta({400, 200});
    buttonObject->AddComponent<Image>();
    auto* button = buttonObject->AddComponent<Button>();
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    world.Step();

    // Centre of a 1080x1920 screen: over the button.
    input->Press(540, 960);
    world.Step();
    EXPECT_TRUE(input->IsPointerOverUI(-1));
    input->Release(540, 960);
    world.Step();
    EXPECT_EQ(clicks, 1);

    // Far corner: not over any UI.
    input->Press(10, 10);
    world.Step();
    EXPECT_FALSE(input->IsPointerOverUI(-1));
}

TEST(EngineServices, UnusableSaveFolderIsAStartUpError) {
    World world;
    std::string error;
    EngineServicesDef def;
    const auto file = std::filesystem::temp_directory_path() / "blastlane-services-not-a-folder";
    { std::FILE* f = std::fopen(file.c_str(), "w"); std::fclose(f); }
    def.savePath = (file / "save.db").string();
    EXPECT_FALSE(InstallEngineServices(world, def, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(file);
}

// The UI reads the screen size through the input of the world that installed it; once that
// world is gone the UI must fall back to the plain screen size, not read a dead input.
TEST(EngineServices, TheScreenSizeSourceLeavesWithItsWorld) {
    auto makeWorld = [](int width, int height) {
        auto world = std::make_unique<World>();
        EngineServicesDef def;
        def.screenWidth = width;
        def.screenHeight = height;
        std::string error;
        EXPECT_TRUE(InstallEngineServices(*world, def, error)) << error;
        return world;
    };
    Canvas::SetScreenSize(1080, 1920);
    auto first = makeWorld(720, 1280);
    EXPECT_EQ(Canvas::ScreenSize(), glm::vec2(720, 1280));
    auto second = makeWorld(800, 600);
    EXPECT_EQ(Canvas::ScreenSize(), glm::vec2(800, 600));
    first.reset();  // not the one feeding the UI: the second world's size stays
    EXPECT_EQ(Canvas::ScreenSize(), glm::vec2(800, 600));
    second.reset();
    EXPECT_EQ(Canvas::ScreenSize(), glm::vec2(1080, 1920));
}

// Runs without --seed are repeatable too: every new world starts the global sequence from the
// default seed, whatever an earlier world in the same process drew.
TEST(EngineServices, AWorldWithoutASeedRestartsTheDefaultSequence) {
    for (int i = 0; i < 5; ++i) Random::Global().NextUInt();
    World world;
    std::string error;
    ASSERT_TRUE(InstallEngineServices(world, {}, error)) << error;
    Random fresh;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::Global().NextUInt(), fresh.NextUInt());
}
