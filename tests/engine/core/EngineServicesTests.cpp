#include "engine/core/EngineServices.h"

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
