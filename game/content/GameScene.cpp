#include "game/content/GameScene.h"

#include "engine/core/JsonFieldReader.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/content/GameAssets.h"
#include "game/content/GameContent.h"
#include "game/content/LevelLibrary.h"
#include "game/debug/DebugOptionsComponent.h"
#include "game/economy/UpgradeVisualEffector.h"
#include "game/economy/UpgradeVisualParticle.h"
#include "game/elements/HighScoreTracker.h"
#include "game/elements/YearManager.h"
#include "game/economy/UpgradesController.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/offers/PopupOfferController.h"
#include "game/player/GunDataCollectionManager.h"
#include "game/player/PlayerTemplates.h"
#include "game/player/SkillConfigs.h"
#include "game/player/SkillManager.h"
#include "game/presentation/AudioConfigs.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraShakeConfigs.h"
#include "game/presentation/FadingNotificationCreator.h"
#include "game/presentation/FadingNotificationItemWorld.h"
#include "game/presentation/HapticManager.h"
#include "game/track/EnvironmentManager.h"
#include "game/ui/ScreensBuilder.h"
#include "game/ui/ScreensConfigs.h"
#include "marketing/MarketingConfigs.h"
#include "marketing/MarketingManager.h"
#include "marketing/ads/AdsManager.h"
#include "marketing/ads/DummyAdPanelsBuilder.h"

#include <filesystem>
#include <vector>

namespace game {
namespace {

constexpr const char* kMoneyTextTemplate = "MoneyText";

std::string AssetPath(const GameSceneDef& def, const char* relative) {
    return (std::filesystem::path(def.assetsDir) / relative).string();
}

glm::vec4 Rgb(unsigned hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1.0f};
}

// A bright, soft sky that the fog fades into, and a plain meadow under every level: the
// tracks stay well inside its 4 km square.
void BuildLook(engine::Scene& scene, engine::Camera& camera) {
    const glm::vec4 sky = Rgb(0xBFE3F7);
    camera.backgroundColor = sky;
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::RenderSettings::SetFogColor(sky);
    engine::RenderSettings::SetFogStartDistance(70.0f);
    engine::RenderSettings::SetFogEndDistance(240.0f);
    engine::RenderSettings::SetAmbientLight(Rgb(0x6A7284));

    engine::GameObject* ground = scene.CreateGameObject("Ground");
    ground->transform()->SetPosition({0.0f, -0.35f, 0.0f});
    ground->transform()->SetLocalScale({4000.0f, 1.0f, 4000.0f});
    ground->AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Primitive(engine::PrimitiveType::Plane),
                                               engine::Material::Create("Ground", Rgb(0x93D36F)));
}

}  // namespace

bool BuildGameScene(engine::World& world, const GameSceneDef& def, GameSceneHandles& handles,
                    std::string& error) {
    engine::Scene& scene = world.scene();

    // Tuning assets first: a bad file stops start-up before anything runs.
    engine::GameObject* assetsObject = scene.CreateGameObject("GameAssets");
    auto* assets = assetsObject->AddComponent<GameAssets>();
    assets->gameConfigs = std::make_unique<GameConfigs>();
    if (!engine::JsonFieldReader::Load(AssetPath(def, "configs/game_configs.json"), *assets->gameConfigs, error))
        return false;
    // A year threshold of 0 or less would level the gun up on every droplet.
    if (std::string years; !YearManager::ValidateThresholds(assets->gameConfigs->YearUpgradesArray, years)) {
        error = AssetPath(def, "configs/game_configs.json") + ": $.YearUpgradesArray: " + years;
        return false;
    }

    auto audioConfigs = std::make_shared<AudioConfigs>();
    if (!AudioConfigs::LoadFromFile(AssetPath(def, AudioConfigs::kAssetPath), *audioConfigs, &error))
        return false;

    // Templates the managers instantiate by name.
    FadingNotificationCreator::RegisterDefaultTemplates(world.templates());
    GameContent::RegisterTemplates(world.templates());

    // Managers.
    auto* audio = scene.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    audio->audioConfigs = audioConfigs;
    scene.CreateGameObject("HapticManager")->AddComponent<HapticManager>();
    auto* notifications =
        scene.CreateGameObject("FadingNotificationCreator")->AddComponent<FadingNotificationCreator>();
    // Money texts keep one size on screen under every camera framing and rise about their own
    // height: at the cameras' distances a longer rise would carry them out of the view before
    // they have faded.
    FadingNotificationItemWorld::RegisterTemplate(
        world.templates(), kMoneyTextTemplate, FadingNotificationItemWorld::kGameViewHeightShare,
        FadingNotificationItemWorld::kGameMotionDuration);
    notifications->fadingNotificationItems = {kMoneyTextTemplate,
                                              FadingNotificationCreator::kUIItemTemplate};
    notifications->hoverDistance = 1.2f;

    engine::GameObject* marketingObject = scene.CreateGameObject("MarketingManager");
    auto* marketing = marketingObject->AddComponent<VornGames::Marketing::MarketingManager>();
    if (!VornGames::Marketing::MarketingConfigs::LoadFromFile(AssetPath(def, "configs/marketing.json"),
                                                              marketing->marketingConfigs, &error))
        return false;
    // Ads, with the placeholder ad panels the dummy ad platform shows.
    auto* ads = scene.CreateGameObject("AdsManager", marketingObject->transform())
                    ->AddComponent<VornGames::Marketing::Ads::AdsManager>();
    VornGames::Marketing::Ads::DummyAdPanelsBuilder::BuildFor(scene, *ads);
    marketing->adsManager = ads;

    auto* levels = scene.CreateGameObject("LevelManager")->AddComponent<LevelManager>();
    if (!levels->LoadLevelList(AssetPath(def, "configs/levels.json"), error)) return false;
    // One template per level file, after the content templates the files name.
    std::vector<std::string> levelNames;
    for (const LevelData& data : levels->levelDatas) levelNames.push_back(data.LevelPrefab);
    if (levels->enableTestLevel) levelNames.push_back(levels->testLevel.LevelPrefab);
    std::vector<std::string> levelErrors;
    LevelLibrary::RegisterLevelTemplates(
        world.templates(), AssetPath(def, LevelLibrary::kLevelsFolder), levelNames, &levelErrors);
    if (!levelErrors.empty()) {
        // The first problem stops start-up; any further ones are listed, a line each.
        for (std::size_t i = 1; i < levelErrors.size(); ++i) engine::Log::Error("{}", levelErrors[i]);
        error = levelErrors.front();
        return false;
    }

    engine::GameObject* gameplayObject = scene.CreateGameObject("GameplayController");
    auto* gameplay = gameplayObject->AddComponent<GameplayController>();
    auto* upgrades = gameplayObject->AddComponent<UpgradesController>();
    if (!upgrades->LoadUpgradeItemsFile(AssetPath(def, "configs/upgrades.json"), error)) return false;
    auto* upgradeEffects = gameplayObject->AddComponent<UpgradeVisualEffector>();
    UpgradeVisualParticle::RegisterTemplate(world.templates());
    upgradeEffects->upgradeVisualParticlePrefab = UpgradeVisualParticle::kTemplateName;
    upgradeEffects->creationOffset = glm::vec3(0.0f, 0.2f, 0.0f);  // at the player's feet
    // The player: gun data by year, skills and the player's templates.
    auto* guns = gameplayObject->AddComponent<GunDataCollectionManager>();
    if (!guns->LoadGunDataFile(AssetPath(def, "configs/guns.json"), error)) return false;
    auto* skills = gameplayObject->AddComponent<SkillManager>();
    skills->skillConfigs = std::make_shared<SkillConfigs>();
    if (!skills->skillConfigs->LoadFile(AssetPath(def, "configs/skills.json"), error)) return false;
    PlayerTemplates::RegisterTemplates(world.templates(), guns->mainGunDataCollection.gunVisualPrefabs);
    gameplay->gunDataCollectionManager = guns;
    gameplay->skillManager = skills;
    gameplay->mainPlayerControllerPrefab = PlayerTemplates::kMainPlayer;
    gameplay->levelManager = levels;
    gameplay->upgradesController = upgrades;
    gameplay->upgradeVisualEffector = upgradeEffects;
    engine::GameObject* environmentObject =
        scene.CreateGameObject("EnvironmentManager", gameplayObject->transform());
    auto* environment = environmentObject->AddComponent<EnvironmentManager>();
    GameContent::ConfigureEnvironment(*environment);
    gameplay->environmentManager = environment;
    gameplay->popupOffersController = gameplayObject->AddComponent<PopupOfferController>();
    auto* highScore = gameplayObject->AddComponent<HighScoreTracker>();
    highScore->highScoreSignPrefab = GameContent::kHighScoreSign;
    gameplay->highScoreTracker = highScore;
    gameplay->yearManager = gameplayObject->AddComponent<YearManager>();

    // The camera rig: the engine camera the renderer draws through, driven by the controller.
    engine::GameObject* cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    auto* engineCamera = cameraObject->AddComponent<engine::Camera>();
    BuildLook(scene, *engineCamera);
    auto* camera = cameraObject->AddComponent<CameraController>();
    auto shakes = std::make_shared<CameraShakeConfigs>();
    if (!CameraShakeConfigs::LoadFromFile(AssetPath(def, CameraShakeConfigs::kAssetPath), *shakes,
                                          &error))
        return false;
    camera->cameraShakeConfigs = shakes;
    gameplay->cameraController = camera;

    // The game manager last: its first frame starts everything the objects above provide.
    engine::GameObject* managerObject = scene.CreateGameObject("GameManager");
    auto* manager = managerObject->AddComponent<GameManager>();
    manager->gameplayController = gameplay;
    manager->audioManager = audio;
    manager->fadingNotificationCreator = notifications;
    manager->gameConfigs = assets->gameConfigs.get();
    // The debug console's page of game options lives as long as the game manager; the console
    // only shows it once the configuration enables the console.
    managerObject->AddComponent<DebugOptionsComponent>();

    // The screens follow the game state; the loading panel hands over to the menu.
    ScreensConfigs screens;
    if (!ScreensConfigs::LoadFromFile(AssetPath(def, ScreensConfigs::kAssetPath), screens, &error))
        return false;
    handles.uiManager = ScreensBuilder::Build(scene, manager, screens);
    if (!handles.uiManager) {
        error = "the screens could not be built (see the log line above)";
        return false;
    }

    handles.gameManager = manager;
    return true;
}

}  // namespace game
