#include "app/DesktopRunner.h"

#include "app/AppOptions.h"
#include "app/FrameStats.h"
#include "app/RunReport.h"
#include "app/SaveAtExit.h"
#include "app/Session.h"
#include "app/gl/GlRenderer.h"
#include "app/gl/Screenshot.h"
#include "app/imgui/DebugConsolePanel.h"
#include "app/imgui/StoreReviewPrompt.h"
#include "app/sdl/Letterbox.h"
#include "app/sdl/SdlAudioDevice.h"
#include "app/sdl/SdlBrowserBackend.h"
#include "app/sdl/SdlHapticsBackend.h"
#include "app/sdl/SdlInputFeeder.h"
#include "app/sdl/SdlWindow.h"
#include "app/web/WebPage.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AudioSystem.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/StoreReviewService.h"
#include "engine/platform/SystemBrowser.h"
#include "engine/ui/Canvas.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// A phone held upright is about this wide. The game measures drags in inches (its input
// radius), so the window reports the density of a phone of that width: a drag across the
// window steers as far as a thumb across a phone.
constexpr float kPhoneWidthInches = 2.6f;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// The device backends of the desktop, attached to whatever services the world holds.
class DesktopDevices {
public:
    /// Provides the services the world lacks, then gives each its desktop backend. Called
    /// before the session's Setup and again after it, in case the session brought its own.
    void Attach(engine::World& world) {
        input = world.Get<engine::Input>();
        if (!input) input = world.Add<engine::Input>();

        engine::AudioSystem* a = world.Get<engine::AudioSystem>();
        if (!a) a = world.Add<engine::AudioSystem>();
        if (a != audio) {
            if (audio) audio->SetDevice(nullptr);  // one open sound device at a time
            audio = a;
            if (auto device = SdlAudioDevice::Open(audio->Mixer()))
                audio->SetDevice(std::move(device));
        }

        engine::HapticsService* h = world.Get<engine::HapticsService>();
        if (!h) h = world.Add<engine::HapticsService>();
        if (h != haptics) {
            haptics = h;
            auto backend = std::make_unique<SdlHapticsBackend>();
            rumble = backend.get();
            haptics->SetBackend(std::move(backend));
        }

        engine::SystemBrowser* b = world.Get<engine::SystemBrowser>();
        if (!b) b = world.Add<engine::SystemBrowser>();
        if (b != browser) {
            browser = b;
            browser->SetBackend(std::make_unique<SdlBrowserBackend>());
        }

        engine::StoreReviewService* r = world.Get<engine::StoreReviewService>();
        if (!r) r = world.Add<engine::StoreReviewService>();
        if (r != review) {
            review = r;
            auto prompt = std::make_unique<StoreReviewPrompt>();
            reviewPrompt = prompt.get();
            review->SetBackend(std::move(prompt));
        }

        console = world.Get<engine::DebugConsole>();
        if (!console) console = world.Add<engine::DebugConsole>();
    }

    engine::Input* input = nullptr;
    engine::AudioSystem* audio = nullptr;
    engine::HapticsService* haptics = nullptr;
    SdlHapticsBackend* rumble = nullptr;
    engine::SystemBrowser* browser = nullptr;
    engine::StoreReviewService* review = nullptr;
    StoreReviewPrompt* reviewPrompt = nullptr;
    engine::DebugConsole* console = nullptr;
};

/// Logs to stderr as usual and counts errors for the debug console's badge.
class ConsoleLogSink {
public:
    explicit ConsoleLogSink(engine::DebugConsole*& console) {
        engine::Log::SetSink([&console](engine::LogLevel level, std::string_view message) {
            std::fprintf(stderr, "[%s] %.*s\n", engine::LogLevelName(level),
                         static_cast<int>(message.size()), message.data());
            if (level == engine::LogLevel::Error && console && console->ErrorNotificationEnabled())
                console->NotifyError(message);
        });
    }
    ~ConsoleLogSink() { engine::Log::SetSink({}); }
};

struct ViewState {
    Letterbox box;
    float aspect = 9.0f / 16.0f;
};

void ApplyView(SdlWindow& window, ViewState& view, engine::Input& input, SdlInputFeeder& feeder) {
    const glm::ivec2 drawable = window.DrawableSize();
    const glm::ivec2 points = window.WindowSize();
    view.box = Letterbox::Fit(drawable.x, drawable.y, view.aspect);
    feeder.SetView(view.box, points.x > 0 ? static_cast<float>(drawable.x) / points.x : 1.0f,
                   points.y > 0 ? static_cast<float>(drawable.y) / points.y : 1.0f);
    input.SetScreenSize(view.box.width, view.box.height);
    input.SetDpi(static_cast<float>(view.box.width) / kPhoneWidthInches);
    input.SetSafeArea(
        {0.0f, 0.0f, static_cast<float>(view.box.width), static_cast<float>(view.box.height)});
}

/// Waits out the rest of the frame when the swap did not: without vsync, with a display whose
/// swaps do not block (Xvfb), or when the game asks for fewer frames than the display shows.
/// A swap that waits for the display is trusted as is: sleeping on top of it would risk
/// missing the next refresh.
void Pace(Clock::time_point frameStart, const SdlWindow& window, int targetFrameRate) {
    const int refresh = window.RefreshRate();
    const double displayPeriod = 1.0 / refresh;
    const double period = targetFrameRate > 0 ? 1.0 / targetFrameRate : displayPeriod;
    const double took = std::chrono::duration<double>(Clock::now() - frameStart).count();
    const bool swapWaited = window.VsyncActive() && took > 0.4 * displayPeriod;
    if (swapWaited && period <= displayPeriod * 1.1) return;
    const auto end = frameStart + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(period));
    if (Clock::now() < end) std::this_thread::sleep_until(end);
}

int RunInWindow(SdlWindow& window, const AppOptions& options, Session& session) {
    const auto fail = [](const std::string& reason) {
        std::fprintf(stderr, "blastlane: %s\n", reason.c_str());
        return 1;
    };
    std::string error;
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(window.IsGles(), error);
    if (!renderer) return fail(error);

    engine::World world(engine::WorldDef{0.0});  // real clock
    DesktopDevices devices;
    devices.Attach(world);
    ConsoleLogSink sink(devices.console);

    ViewState view;
    view.aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    SdlInputFeeder feeder(devices.input);
    ApplyView(window, view, *devices.input, feeder);
    engine::Canvas::SetScreenSizeSource([&view] {
        return glm::vec2(static_cast<float>(view.box.width), static_cast<float>(view.box.height));
    });
    struct ResetScreenSource {
        ~ResetScreenSource() { engine::Canvas::SetScreenSizeSource({}); }
    } resetScreenSource;

    if (!session.Setup(world, options, error)) return fail(error);
    devices.Attach(world);
    feeder.SetInput(devices.input);
    ApplyView(window, view, *devices.input, feeder);

    DebugConsolePanel panel(window.Handle(), window.GlContext(), window.IsGles());
    panel.SetConsole(devices.console);
    panel.SetReviewPrompt(devices.reviewPrompt);

    int status = 0;
    // Draw calls per frame go into a FrameStats too: a long session must not keep a sample
    // per frame (small counts land in buckets of their own, so their median stays exact).
    FrameStats simulation, work, drawCalls;
    int frames = 0;
    bool quit = false;
    const auto loopStart = Clock::now();
    // One frame: false after the last one.
    const auto frame = [&]() -> bool {
        const auto frameStart = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) quit = true;
            if (event.type == SDL_WINDOWEVENT &&
                (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_RESIZED))
                ApplyView(window, view, *devices.input, feeder);
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                const SDL_Keycode key = event.key.keysym.sym;
                if (key == SDLK_ESCAPE && !panel.WantsText()) quit = true;
                if (key == SDLK_F1 || (key == SDLK_BACKQUOTE && !panel.WantsText())) {
                    panel.Toggle();
                    continue;
                }
            }
            if (devices.rumble) devices.rumble->HandleEvent(event);
            // A drag the game started stays the game's over the panel, up to its release, so
            // no press is left stuck.
            const bool gameDrag = (feeder.MouseHeld() && (event.type == SDL_MOUSEMOTION ||
                                                          event.type == SDL_MOUSEBUTTONUP)) ||
                                  (feeder.TouchesHeld() > 0 &&
                                   (event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP));
            if (panel.HandleEvent(event) && !gameDrag) continue;
            feeder.Handle(event);
        }

        const auto simStart = Clock::now();
        world.Step();
        simulation.Add(Ms(Clock::now() - simStart));
        ++frames;

        renderer->Render(world.scene(), view.box);
        renderer->AddDrawCalls(panel.Render(view.box.drawableWidth, view.box.drawableHeight));
        drawCalls.Add(renderer->Stats().drawCalls);

        const bool last =
            quit || session.Finished() || (options.frames >= 0 && frames >= options.frames);
        if (last && !options.screenshotFile.empty() &&
            !WriteScreenshot(options.screenshotFile, view.box.drawableWidth,
                             view.box.drawableHeight, error)) {
            std::fprintf(stderr, "blastlane: %s\n", error.c_str());
            status = 1;
        }
        window.Swap();
        work.Add(Ms(Clock::now() - frameStart));
        if (last) return false;
#ifndef __EMSCRIPTEN__
        Pace(frameStart, window, world.time().targetFrameRate);
#endif
        return true;
    };
    const auto finish = [&]() -> int {
        const double seconds = std::chrono::duration<double>(Clock::now() - loopStart).count();
        if (std::string saveError; !WritePendingSave(world, saveError)) {
            std::fprintf(stderr, "blastlane: %s\n", saveError.c_str());
            status = 1;
        }

        if (!options.reportFile.empty()) {
            nlohmann::json report = BuildRunReport(frames, simulation, session);
            report["drawCalls"] = static_cast<int>(drawCalls.Median());
            report["drawCallsMax"] = static_cast<int>(drawCalls.Max());
            report["fps"] = seconds > 0.0 ? frames / seconds : 0.0;
            report["fpsUnpaced"] = work.Median() > 0.0 ? 1000.0 / work.Median() : 0.0;
            report["frameWorkMs"] = {
                {"median", work.Median()}, {"p99", work.P99()}, {"max", work.Max()}};
            report["window"] = {{"width", view.box.drawableWidth},
                                {"height", view.box.drawableHeight}};
            report["vsync"] = window.VsyncActive();
            if (!WriteRunReport(options.reportFile, report, error)) return fail(error);
        }
        return status;
    };
#ifdef __EMSCRIPTEN__
    // The browser draws a page between frames: the loop is the page's per-frame callback,
    // paced by the display, and this call does not return while the game runs.
    WebPage::RunFrames(options.savePath, frame, finish);
    return 0;
#else
    while (frame()) {
    }
    return finish();
#endif
}

}  // namespace

int RunDesktop(const AppOptions& options, Session& session) {
    if (!options.screenshotFile.empty() && options.frames == 0) {
        std::fprintf(stderr, "blastlane: --screenshot needs at least one frame\n");
        return 1;
    }
    std::string error;
    WindowDef def;
    def.width = options.width;
    def.height = options.height;
    std::unique_ptr<SdlWindow> window = SdlWindow::Create(def, error);
    if (!window) {
        std::fprintf(stderr, "blastlane: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    const int status = RunInWindow(*window, options, session);
    window.reset();
    SDL_Quit();
    return status;
}

}  // namespace app
