/*
 * Builds one level file in a throwaway headless world, reads a plan off the built level and turns
 * it into a PNG with a one-line summary. RunLevelMap checks the options, has BuildLevelMap fill a
 * LevelMap, then gives that to LevelMapPainter and writes the canvas it returns. BuildLevelMap
 * works in a fixed order: services, game scene, live tuning, level file, finished-level count,
 * level, plan. The tuning instance is shared state outside the world, so it is swapped during the
 * build and put back on return.
 */
#include "app/tools/LevelMapCommand.h"

#include "app/AppOptions.h"
#include "app/gl/Font.h"
#include "app/tools/LevelMapPainter.h"
#include "engine/core/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "game/content/GameScene.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelLibrary.h"
#include "game/debug/LevelMap.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/track/RunnerLevel.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace app {
namespace {

/// Building the game scene talks a lot; a designer wants the warnings about the level only.
class QuietLog {
public:
    QuietLog() {
        engine::Log::SetSink([](engine::LogLevel level, std::string_view message) {
            if (level < engine::LogLevel::Warning) return;
            // The message is a string_view, which need not end in a zero byte, so its length goes
            // along as the precision.
            std::fprintf(stderr, "[%s] %.*s\n", engine::LogLevelName(level),
                         static_cast<int>(message.size()), message.data());
        });
    }
    // Sets an empty sink, not the one in place before the constructor ran.
    ~QuietLog() { engine::Log::SetSink({}); }
};

/// Finished levels a player has when first meeting the named level: its place in the list.
int ListPlace(const std::string& levelName) {
    // The index counts from zero, so the third entry gives 2: a player reaching it has finished
    // two levels. If a name is listed twice, the first entry counts.
    const game::LevelManager* levels = game::LevelManager::InstanceIfExists();
    if (!levels) return 0;
    for (std::size_t i = 0; i < levels->levelDatas.size(); ++i)
        if (levels->levelDatas[i].LevelPrefab == levelName) return static_cast<int>(i);
    return 0;
}

}  // namespace

bool BuildLevelMap(const std::string& assetsDir, const std::string& levelFile, game::LevelMap& out,
                   std::string& error) {
    std::error_code ec;
    // With the error_code overload a path that cannot be examined counts as missing here instead
    // of throwing.
    if (!std::filesystem::is_regular_file(levelFile, ec)) {
        error = levelFile + ": no such level file";
        return false;
    }
    // The level's pieces and objects read the tuning while they are built and initialised (and
    // while they are torn down), as they do in play through the game manager's live copy. This
    // copy outlives the world, so nothing reads a freed one.
    std::optional<game::GameConfigs> liveConfigs;
    // Destruction runs backwards through these locals: the world goes first while the copy is
    // still installed, then restore puts the previous instance back, then the copy is freed.
    // Reordering the declarations would break this. Early returns take the same path.
    game::GameConfigs* previous = game::GameConfigs::Instance();
    struct Restore {
        game::GameConfigs* previous;
        ~Restore() { game::GameConfigs::SetInstance(previous); }
    } restore{previous};

    engine::World world(engine::WorldDef{1.0 / 60.0});
    engine::EngineServicesDef services;  // a store in memory, no analytics log
    services.analyticsDisabled = true;
    if (!engine::InstallEngineServices(world, services, error)) return false;
    game::GameSceneDef def;
    def.assetsDir = assetsDir;
    game::GameSceneHandles handles;
    if (!game::BuildGameScene(world, def, handles, error)) return false;
    // Without a game manager or its configs the copy holds default-constructed tuning, so the
    // instance set below is not null in either case.
    if (handles.gameManager && handles.gameManager->gameConfigs)
        liveConfigs.emplace(*handles.gameManager->gameConfigs);
    else
        liveConfigs.emplace();
    game::GameConfigs::SetInstance(&*liveConfigs);

    game::LevelDescription description;
    if (!game::LevelLibrary::LoadChecked(levelFile, world.templates(), description, error))
        return false;

    // The list is searched by file stem: levels/Foo.json looks up Foo. The count has to be stored
    // before the level is built and initialised, or the pre-ending would not get its rows from it.
    const std::string name = std::filesystem::path(levelFile).stem().string();
    if (auto* store = world.Get<engine::KeyValueStore>())
        (void)store->SetInt(game::GameplayController::FullyCompletedLevelCountKey, ListPlace(name));
    engine::GameObject* root = game::LevelBuilder::Build(description, world.scene());
    game::RunnerLevel* level = root ? root->GetComponent<game::RunnerLevel>() : nullptr;
    if (!level) {
        error = levelFile + ": the level could not be built";
        return false;
    }
    level->Initialize();
    // The caller's map is written only here, so a failed build leaves it as it was. The plan must
    // be taken before returning, because the world that holds the level is destroyed then.
    out = game::LevelMap::FromLevel(*level);
    return true;
}

int RunLevelMap(const AppOptions& options) {
    if (options.mapOut.empty()) {
        std::fprintf(stderr, "blastlane: --map %s needs --out FILE.png for the image\n",
                     options.mapFile.c_str());
        return 2;
    }
    QuietLog quiet;
    std::string error;
    game::LevelMap map;
    if (!BuildLevelMap(options.assetsDir, options.mapFile, map, error)) {
        std::fprintf(stderr, "blastlane: %s\n", error.c_str());
        return 1;
    }
    LevelMapStyle style;
    style.pixelsPerUnit = options.mapScale;
    style.title = std::filesystem::path(options.mapFile).filename().string();
    style.fontPath = Font::FindDefaultFontPath();
    if (style.fontPath.empty()) {
        std::fprintf(stderr,
                     "blastlane: no font for the map's labels (install fonts-dejavu-core, "
                     "or set BLASTLANE_FONT)\n");
        return 1;
    }
    // The painter keeps a reference to the map, which therefore has to outlive it.
    LevelMapPainter painter(map, style);
    std::unique_ptr<MapCanvas> canvas = painter.Paint(error);
    if (!canvas || !canvas->WritePng(options.mapOut, error)) {
        std::fprintf(stderr, "blastlane: %s\n", error.c_str());
        return 1;
    }
    int panels = 0;
    for (auto kind : {game::LevelMap::MarkKind::PowerPanel, game::LevelMap::MarkKind::RatePanel,
                      game::LevelMap::MarkKind::RangePanel, game::LevelMap::MarkKind::BombPanel,
                      game::LevelMap::MarkKind::OtherPanel})
        panels += map.Count(kind);
    std::printf(
        "%s: %.0f units, %zu road pieces, %d gate panels, %d year items, %d enemies, "
        "%d obstacles and bands, %d pre-ending blocks -> %s (%dx%d)\n",
        options.mapFile.c_str(), map.length, map.pieces.size(), panels,
        map.Count(game::LevelMap::MarkKind::YearItem), map.Count(game::LevelMap::MarkKind::Enemy),
        map.Count(game::LevelMap::MarkKind::Obstacle) +
            map.Count(game::LevelMap::MarkKind::SpeedUpBand) +
            map.Count(game::LevelMap::MarkKind::SlowDownBand),
        map.Count(game::LevelMap::MarkKind::Block), options.mapOut.c_str(), canvas->width(),
        canvas->height());
    return 0;
}

}  // namespace app
