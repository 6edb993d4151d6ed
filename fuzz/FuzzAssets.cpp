/*
 * Feeds arbitrary bytes to one of nine configuration loaders, picked by the first byte, with the
 * remaining bytes as the text. Some loaders take the text directly, others read it from a
 * temporary file, and three are components that live on a shared object for the length of one run.
 * Whichever loader ran, its result and error message meet in a single check at the end, which
 * aborts when a refusal has no explanation or one of several lines.
 */
#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include "engine/core/JsonFieldReader.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "game/economy/UpgradesController.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/LevelManager.h"
#include "game/player/GunDataCollectionManager.h"
#include "game/player/SkillConfigs.h"
#include "game/presentation/AudioConfigs.h"
#include "game/presentation/CameraShakeConfigs.h"
#include "game/ui/ScreensConfigs.h"
#include "marketing/MarketingConfigs.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fuzz {
namespace {

// Loaders that read only from files get the text through a file of this process's own.
std::string AsFile(const std::string& text) {
    // The process id in the name keeps fuzzers running side by side from overwriting each other's
    // input. The path is built once and the file is reused by every run.
    static const std::string path = "/tmp/blastlane-fuzz-asset-" + std::to_string(::getpid());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a loader opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

// Works for any type with a VisitFields method, which the reader drives through the callback.
template <typename T>
bool ReadFields(const std::string& text, T& object, std::string& error) {
    return engine::JsonFieldReader::LoadText(
        text, "fuzz.json", [&](engine::FieldVisitor& v) { object.VisitFields(v); }, error);
}

// Components need an object to live on; one world serves every run.
engine::GameObject* Holder() {
    // The world is declared before the holder because creating the holder needs its scene.
    static engine::World world;
    static engine::GameObject* holder = world.scene().CreateGameObject("FuzzAssets");
    return holder;
}

}  // namespace

int Assets(const std::uint8_t* data, std::size_t size) {
    Quiet();
    // Without a first byte there is no selector, and size - 1 below would wrap around to a huge
    // length.
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    bool ok = true;
    // A first byte of 65, for example, leaves 2 and picks the camera shakes; 8 falls to the
    // default case.
    switch (data[0] % 9) {
        case 0: {
            game::GameConfigs configs;
            ok = ReadFields(text, configs, error);
            break;
        }
        case 1: {
            game::AudioConfigs configs;
            ok = game::AudioConfigs::LoadFromText(text, "fuzz.json", configs);
            // This loader reports only success or failure, so a fixed message is filled in to
            // satisfy the check at the end.
            error = ok ? "" : "refused";
            break;
        }
        case 2: {
            game::CameraShakeConfigs configs;
            ok = game::CameraShakeConfigs::LoadFromText(text, "fuzz.json", configs);
            error = ok ? "" : "refused";
            break;
        }
        case 3: {
            game::ScreensConfigs configs;
            ok = game::ScreensConfigs::LoadFromText(text, "fuzz.json", configs);
            error = ok ? "" : "refused";
            break;
        }
        case 4: {
            VornGames::Marketing::MarketingConfigs configs;
            ok = ReadFields(text, configs, error);
            break;
        }
        case 5: {
            game::SkillConfigs configs;
            ok = configs.LoadFile(AsFile(text), error);
            break;
        }
        case 6: {
            auto* guns = Holder()->AddComponent<game::GunDataCollectionManager>();
            ok = guns->LoadGunDataFile(AsFile(text), error);
            // Removed at once, since the holder outlives the run and would otherwise gather one
            // more component each time.
            engine::DestroyImmediate(guns);
            break;
        }
        case 7: {
            auto* upgrades = Holder()->AddComponent<game::UpgradesController>();
            ok = upgrades->LoadUpgradeItemsFile(AsFile(text), error);
            engine::DestroyImmediate(upgrades);
            break;
        }
        default: {
            auto* levels = Holder()->AddComponent<game::LevelManager>();
            ok = levels->LoadLevelList(AsFile(text), error);
            engine::DestroyImmediate(levels);
            break;
        }
    }
    // A refusal is always explained, in one line.
    if (!ok && (error.empty() || error.find('\n') != std::string::npos)) std::abort();
    return 0;
}

}  // namespace fuzz
