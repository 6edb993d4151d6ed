// CPU side of drawing a frame: building the camera's draw list, batching it into draw calls,
// and turning the HUD into vertices, on the demo level (about two thousand objects).

#include "app/AppOptions.h"
#include "DemoSession.h"
#include "app/gl/Font.h"
#include "app/gl/SceneBatcher.h"
#include "app/gl/SpriteSheet.h"
#include "app/gl/TextLayout.h"
#include "app/gl/TextureAtlas.h"
#include "app/gl/UiBatcher.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Members are destroyed in reverse order, so the session goes before the world it was set up in,
// and the sprites and font go before the atlas both were built with.
struct DemoLevel {
    app::TextureAtlas atlas{2048};
    std::unique_ptr<app::Font> font;
    std::unique_ptr<app::SpriteSheet> sprites;
    engine::World world;
    app::DemoSession session;

    // On failure the benchmark is marked as skipped and the result is false; the caller must then
    // return before its timing loop.
    bool Load(benchmark::State& state) {
        std::string error;
        font = app::Font::Load(app::Font::FindDefaultFontPath(), atlas, error);
        if (!font) {
            state.SkipWithError(error.c_str());
            return false;
        }
        sprites = std::make_unique<app::SpriteSheet>(atlas);
        // The screen size is static state of Canvas, not of this world, so it is fixed before
        // Setup runs and the HUD has a known area.
        engine::Canvas::SetScreenSize(1080, 1920);
        app::AppOptions options;
        if (!session.Setup(world, options, error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        // Start-up work done in these two frames stays out of the timed loops, which do not step
        // the world again.
        world.StepFrames(2);
        return true;
    }
};

// Times list building and batching together. The world stands still during the loop, so each
// iteration works on the same scene.
void BM_SceneBatch_DemoLevel(benchmark::State& state) {
    DemoLevel level;
    if (!level.Load(state)) return;
    const engine::Camera* camera = engine::Camera::main();
    engine::RenderList list;
    app::SceneBatcher batcher(level.font.get(), level.sprites.get());
    app::SceneFrame frame;
    for (auto _ : state) {
        list.Build(level.world.scene(), *camera);
        batcher.Build(list, frame);
        benchmark::DoNotOptimize(frame.draws.data());
    }
    // Read once after the loop, so the counters describe the last build. Comparing instances with
    // draws shows the batching: 600 instances in 30 draws would be 20 per draw.
    state.counters["items"] = static_cast<double>(list.opaque().size() + list.transparent().size());
    state.counters["culled"] = list.culledCount();
    state.counters["draws"] = static_cast<double>(frame.draws.size());
    state.counters["instances"] = static_cast<double>(frame.instances.size());
}
BENCHMARK(BM_SceneBatch_DemoLevel)->Unit(benchmark::kMicrosecond);

// The engine's part alone, for comparison: collecting, culling and sorting the renderers.
void BM_RenderList_DemoLevel(benchmark::State& state) {
    // Same level and camera as BM_SceneBatch_DemoLevel, so that benchmark's time minus this one is
    // roughly the cost of SceneBatcher::Build.
    DemoLevel level;
    if (!level.Load(state)) return;
    const engine::Camera* camera = engine::Camera::main();
    engine::RenderList list;
    for (auto _ : state) {
        list.Build(level.world.scene(), *camera);
        benchmark::DoNotOptimize(list.opaque().data());
    }
}
BENCHMARK(BM_RenderList_DemoLevel)->Unit(benchmark::kMicrosecond);

void BM_UiBatch_DemoHud(benchmark::State& state) {
    DemoLevel level;
    if (!level.Load(state)) return;
    app::UiBatcher batcher(level.font.get(), level.sprites.get());
    app::UiFrame frame;
    for (auto _ : state) {
        batcher.Build(level.world.scene(), frame);
        benchmark::DoNotOptimize(frame.overlay.data());
    }
    state.counters["graphics"] = frame.graphics;
    state.counters["vertices"] = static_cast<double>(frame.overlay.size());
}
BENCHMARK(BM_UiBatch_DemoHud)->Unit(benchmark::kMicrosecond);

void BM_TextLayout_RichParagraph(benchmark::State& state) {
    app::TextureAtlas atlas(2048);
    std::string error;
    auto font = app::Font::Load(app::Font::FindDefaultFontPath(), atlas, error);
    if (!font) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::TextStyle base;
    // Parsed once ahead of the loop, so that only the layout of the runs is timed.
    const auto runs = engine::RichText::Parse(
        "Bonus <color=#FFE066>x3</color> on the next <b>five</b> levels: <sprite=0> 12.5k waiting "
        "for you. "
        "Tap to claim before the timer runs out!",
        base);
    app::TextBox box;
    box.size = {900.0f, 400.0f};
    box.wrapWidth = 900.0f;
    std::vector<app::TextQuad> quads;
    for (auto _ : state) {
        // Empties the vector but keeps its capacity for the next pass, and makes the final counter
        // the quads of one pass, not a running total.
        quads.clear();
        benchmark::DoNotOptimize(app::TextLayout::Layout(*font, nullptr, runs, box, quads));
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_TextLayout_RichParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
