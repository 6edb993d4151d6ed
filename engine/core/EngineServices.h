#pragma once
// The standard set of engine services every world of the game runs with, in frame order.

#include <memory>
#include <optional>
#include <string>

namespace engine {

class World;
class KeyValueStore;

/// What to install; the defaults make a headless world.
struct EngineServicesDef {
    /// Screen size in pixels reported to input, UI and cameras.
    int screenWidth = 1080;
    int screenHeight = 1920;
    /// Screen dpi (0 falls back to a default with a warning).
    float dpi = 326.0f;
    /// Seed of the global random source; empty keeps the default seed.
    std::optional<unsigned long long> seed;
    /// Save store file; empty uses an in-memory store (tests) unless useDefaultSavePath.
    std::string savePath;
    /// Use the per-user save file when savePath is empty.
    bool useDefaultSavePath = false;
    /// Remote configuration file (JSON object); empty for none.
    std::string remoteConfigPath;
    /// Analytics event log file; empty puts it beside the save file (none for an in-memory save).
    std::string analyticsPath;
    /// Keep no analytics event log at all.
    bool analyticsDisabled = false;
};

/// Adds input, timers, tweens, physics, the UI event system, audio, haptics, browser, store review, remote
/// configuration, debug console, the key-value store and the analytics event log to the world.
/// Returns false with a one-line reason when a service cannot start (an unusable save folder, a
/// bad remote file). An analytics log that cannot be opened is logged and left out: the game
/// runs without it.
bool InstallEngineServices(World& world, const EngineServicesDef& def, std::string& error);

}  // namespace engine
