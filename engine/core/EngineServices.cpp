#include "engine/core/EngineServices.h"

#include "engine/core/FrameSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AudioSystem.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/RemoteConfigStore.h"
#include "engine/platform/StoreReviewService.h"
#include "engine/platform/SystemBrowser.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/storage/SqliteEventStore.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// Hands the sampled pointer to the UI event system right after input, so buttons see the
// press of this frame before any game code does.
class PointerToUI final : public FrameSystem {
public:
    PointerToUI(Input& input, EventSystem& events) : input_(input), events_(events) {}
    void BeginFrame() override {
        // The first touch mirrors the mouse, so one pointer feeds both.
        events_.ProcessPointer(-1, input_.MousePosition(), input_.GetMouseButtonDown(0),
                               input_.GetMouseButton(0), input_.GetMouseButtonUp(0));
    }

private:
    Input& input_;
    EventSystem& events_;
};

// The UI's screen size is process-wide and is read through this world's input. The world owns
// this link and drops the source with it (before the input goes), unless a newer world has
// installed its own since.
class ScreenSizeLink final : public FrameSystem {
public:
    explicit ScreenSizeLink(const Input& input) : serial_(++LastInstalled()) {
        Canvas::SetScreenSizeSource([&input] {
            return glm::vec2(static_cast<float>(input.ScreenWidth()),
                             static_cast<float>(input.ScreenHeight()));
        });
    }
    ~ScreenSizeLink() override {
        if (LastInstalled() == serial_) Canvas::SetScreenSizeSource({});
    }

private:
    static std::uint64_t& LastInstalled() {
        static std::uint64_t serial = 0;
        return serial;
    }
    std::uint64_t serial_;
};

// The world's service of type T, or a new one: a runner may have provided a device-backed
// service before the game installs the rest.
template <typename T, typename... A>
T* Ensure(World& world, A&&... args) {
    if (T* existing = world.Get<T>()) return existing;
    return world.Add<T>(std::forward<A>(args)...);
}

// The analytics log comes last among the frame services, so its end-of-frame write sees the
// events of the whole frame, those raised while objects were destroyed included.
void InstallEventStore(World& world, const EngineServicesDef& def, const std::string& savePath) {
    if (def.analyticsDisabled) return;
    const std::filesystem::path path =
        !def.analyticsPath.empty() ? std::filesystem::path(def.analyticsPath)
                                   : SqliteEventStore::PathForSave(savePath);
    if (path.empty()) return;  // an in-memory save keeps no file behind either
    std::error_code ec;
    if (!savePath.empty() && std::filesystem::weakly_canonical(path, ec) ==
                                 std::filesystem::weakly_canonical(savePath, ec)) {
        Log::Error("Analytics store '{}' is the save file; the game runs without recording "
                   "analytics events", path.string());
        return;
    }
    auto opened = SqliteEventStore::Open(path);
    if (!opened.store) {
        Log::Error("{}; the game runs without recording analytics events", opened.error);
        return;
    }
    world.Expose<EventStore>(world.Provide(std::move(opened.store)));
}

}  // namespace

bool InstallEngineServices(World& world, const EngineServicesDef& def, std::string& error) {
    // Without a seed the run still starts from the default one, not from wherever an earlier
    // world in this process left the sequence.
    Random::Global().Seed(def.seed ? *def.seed : Random::DefaultSeed);

    // Frame order: input, then the UI reads it; timers and tweens after Update; physics in
    // the fixed steps; audio last so it hears the frame's sounds.
    // A runner's own input already knows its window's size and density.
    auto* input = world.Get<Input>();
    if (!input) {
        input = world.Add<Input>();
        input->SetScreenSize(def.screenWidth, def.screenHeight);
        input->SetDpi(def.dpi);
    }
    auto* events = Ensure<EventSystem>(world, world.scene());
    // The first touch and the mouse are one pointer here (PointerToUI feeds it as the mouse).
    input->SetPointerOverUIQuery([events](int id) {
        return events->IsPointerOverGameObject(id == 0 ? EventSystem::kMousePointerId : id);
    });
    world.Add<PointerToUI>(*input, *events);
    world.Add<ScreenSizeLink>(*input);
    Ensure<TimerService>(world);
    Ensure<TweenManager>(world);
    Ensure<PhysicsWorld>(world);
    Ensure<AudioSystem>(world);
    Ensure<HapticsService>(world);
    Ensure<SystemBrowser>(world);
    Ensure<StoreReviewService>(world);
    Ensure<DebugConsole>(world);

    auto* remote = Ensure<RemoteConfigStore>(world);
    if (!def.remoteConfigPath.empty() && !remote->LoadFromFile(def.remoteConfigPath)) {
        error = "cannot read the remote configuration " + def.remoteConfigPath;
        return false;
    }

    std::string savePath = def.savePath;
    if (savePath.empty() && def.useDefaultSavePath) savePath = SqliteKeyValueStore::DefaultSavePath().string();
    if (savePath.empty()) {
        if (def.useDefaultSavePath) {
            error = "no save folder: set XDG_DATA_HOME or HOME, or pass --save PATH";
            return false;
        }
        world.Expose<KeyValueStore>(world.Add<MemoryKeyValueStore>());
        InstallEventStore(world, def, {});
        return true;
    }
    auto opened = SqliteKeyValueStore::Open(savePath);
    if (!opened.store) {
        error = opened.error;
        return false;
    }
    world.Expose<KeyValueStore>(world.Provide(std::move(opened.store)));
    InstallEventStore(world, def, savePath);
    return true;
}

}  // namespace engine
