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

int Fail(const std::string& reason) {
    std::fprintf(stderr, "blastlane: %s\n", reason.c_str());
    return 1;
}

/// One game in the window, from its set-up to its last frame. Its state lives in the object
/// rather than on the stack: in the browser the loop runs as the page's per-frame callback,
/// after the call that set it up has returned.
class WindowGame {
public:
    WindowGame(SdlWindow& window, const AppOptions& options, Session& session)
        : window_(window), options_(options), session_(session) {}
    ~WindowGame() { engine::Canvas::SetScreenSizeSource({}); }
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    /// Sets the game up; false (with the reason printed) when it cannot start.
    bool Start() {
        renderer_ = GlRenderer::Create(window_.IsGles(), error_);
        if (!renderer_) return Fail(error_), false;

        devices_.Attach(world_);
        sink_ = std::make_unique<ConsoleLogSink>(devices_.console);

        view_.aspect = static_cast<float>(options_.width) / static_cast<float>(options_.height);
        feeder_ = std::make_unique<SdlInputFeeder>(devices_.input);
        ApplyView(window_, view_, *devices_.input, *feeder_);
        engine::Canvas::SetScreenSizeSource([this] {
            return glm::vec2(static_cast<float>(view_.box.width),
                             static_cast<float>(view_.box.height));
        });

        if (!session_.Setup(world_, options_, error_)) return Fail(error_), false;
        devices_.Attach(world_);
        feeder_->SetInput(devices_.input);
        ApplyView(window_, view_, *devices_.input, *feeder_);

        panel_ = std::make_unique<DebugConsolePanel>(window_.Handle(), window_.GlContext(),
                                                     window_.IsGles());
        panel_->SetConsole(devices_.console);
        panel_->SetReviewPrompt(devices_.reviewPrompt);
        loopStart_ = Clock::now();
        return true;
    }

    /// Handles the events, steps the world and draws one frame; false after the last one.
    bool Frame() {
        DebugConsolePanel& panel = *panel_;
        SdlInputFeeder& feeder = *feeder_;
        const auto frameStart = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) quit_ = true;
            if (event.type == SDL_WINDOWEVENT &&
                (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_RESIZED))
                ApplyView(window_, view_, *devices_.input, feeder);
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                const SDL_Keycode key = event.key.keysym.sym;
                if (key == SDLK_ESCAPE && !panel.WantsText()) quit_ = true;
                if (key == SDLK_F1 || (key == SDLK_BACKQUOTE && !panel.WantsText())) {
                    panel.Toggle();
                    continue;
                }
            }
            if (devices_.rumble) devices_.rumble->HandleEvent(event);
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
        world_.Step();
        simulation_.Add(Ms(Clock::now() - simStart));
        ++frames_;

        renderer_->Render(world_.scene(), view_.box);
        renderer_->AddDrawCalls(panel.Render(view_.box.drawableWidth, view_.box.drawableHeight));
        drawCalls_.Add(renderer_->Stats().drawCalls);

        const bool last =
            quit_ || session_.Finished() || (options_.frames >= 0 && frames_ >= options_.frames);
        if (last && !options_.screenshotFile.empty() &&
            !WriteScreenshot(options_.screenshotFile, view_.box.drawableWidth,
                             view_.box.drawableHeight, error_)) {
            std::fprintf(stderr, "blastlane: %s\n", error_.c_str());
            status_ = 1;
        }
        window_.Swap();
        work_.Add(Ms(Clock::now() - frameStart));
        if (last) return false;
#ifndef __EMSCRIPTEN__
        Pace(frameStart, window_, world_.time().targetFrameRate);  // the browser paces its own
#endif
        return true;
    }

    /// Writes what the save still holds back and the report; the exit status.
    int Finish() {
        const double seconds = std::chrono::duration<double>(Clock::now() - loopStart_).count();
        if (std::string saveError; !WritePendingSave(world_, saveError)) {
            std::fprintf(stderr, "blastlane: %s\n", saveError.c_str());
            status_ = 1;
        }
        if (std::string endError; !session_.End(endError)) {
            std::fprintf(stderr, "blastlane: %s\n", endError.c_str());
            status_ = 1;
        }

        if (!options_.reportFile.empty()) {
            nlohmann::json report = BuildRunReport(frames_, simulation_, session_);
            report["drawCalls"] = static_cast<int>(drawCalls_.Median());
            report["drawCallsMax"] = static_cast<int>(drawCalls_.Max());
            report["fps"] = seconds > 0.0 ? frames_ / seconds : 0.0;
            report["fpsUnpaced"] = work_.Median() > 0.0 ? 1000.0 / work_.Median() : 0.0;
            report["frameWorkMs"] = {
                {"median", work_.Median()}, {"p99", work_.P99()}, {"max", work_.Max()}};
            report["window"] = {{"width", view_.box.drawableWidth},
                                {"height", view_.box.drawableHeight}};
            report["vsync"] = window_.VsyncActive();
            if (!WriteRunReport(options_.reportFile, report, error_)) return Fail(error_);
        }
        return status_;
    }

private:
    SdlWindow& window_;
    const AppOptions options_;  // a copy: in the browser the caller's frame is gone
    Session& session_;
    std::string error_;
    std::unique_ptr<GlRenderer> renderer_;
    engine::World world_{engine::WorldDef{0.0}};  // real clock
    DesktopDevices devices_;
    std::unique_ptr<ConsoleLogSink> sink_;
    ViewState view_;
    std::unique_ptr<SdlInputFeeder> feeder_;
    std::unique_ptr<DebugConsolePanel> panel_;
    int status_ = 0;
    // Draw calls per frame go into a FrameStats too: a long session must not keep a sample
    // per frame (small counts land in buckets of their own, so their median stays exact).
    FrameStats simulation_, work_, drawCalls_;
    int frames_ = 0;
    bool quit_ = false;
    Clock::time_point loopStart_;
};

int RunInWindow(SdlWindow& window, const AppOptions& options, Session& session) {
#ifdef __EMSCRIPTEN__
    // The page calls the frames after this call has returned (and keeps the game to its end).
    auto* game = new WindowGame(window, options, session);
    if (!game->Start()) return 1;
    WebPage::RunFrames(
        options.savePath, [game] { return game->Frame(); }, [game] { return game->Finish(); });
#else
    WindowGame game(window, options, session);
    if (!game.Start()) return 1;
    while (game.Frame()) {
    }
    return game.Finish();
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
