/*
 * Records a run so that it can be replayed. Start has to come before the first frame: it stores
 * the seed and screen, wraps a clock that isn't fixed-step and watches the input; Write then adds
 * the frame count and times. ApplyRecordedRunOptions is the replay side, copying a recording's
 * header into the options.
 */
#include "app/RunRecorder.h"

#include "app/AppOptions.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/Clock.h"

#include <fstream>

namespace app {

void RunRecorder::Start(engine::World& world, const AppOptions& options) {
    world_ = &world;
    header_.seed = options.seed ? *options.seed : engine::Random::DefaultSeed;
    if (auto* fixed = dynamic_cast<engine::FixedStepClock*>(&world.clock())) {
        header_.dt = fixed->step();
    } else {
        // The real clock (a window) or a replayed one: every frame's seconds are kept.
        std::unique_ptr<engine::Clock> previous =
            world.SetClock(std::make_unique<engine::FixedStepClock>());
        auto recording = std::make_unique<engine::RecordingClock>(std::move(previous));
        // The pointer is taken before the move. The world owns the clock afterwards, so it must
        // still be alive when Write reads the deltas.
        clock_ = recording.get();
        world.SetClock(std::move(recording));
    }
    engine::Input* input = world.Get<engine::Input>();
    if (!input) return;
    header_.screenWidth = input->ScreenWidth();
    header_.screenHeight = input->ScreenHeight();
    header_.dpi = input->Dpi();
    // The first finger (and the mouse) is the pointer a script speaks of; the game plays
    // single touch, so other fingers change nothing.
    input->SetAppliedEventWatcher([this](int frame, const engine::InputEvent& event) {
        const bool pointer = event.type == engine::InputEventType::PointerDown ||
                             event.type == engine::InputEventType::PointerMove ||
                             event.type == engine::InputEventType::PointerUp;
        if (pointer && event.fingerId == 0) entries_.push_back({frame, event});
    });
}

bool RunRecorder::Write(const std::string& path, std::string& error) const {
    engine::ScriptedInputSource::Header header = header_;
    if (world_) header.frames = world_->time().frameCount;
    if (clock_) header.frameTimes = clock_->Deltas();
    std::ofstream out(path, std::ios::trunc);
    if (out) out << engine::ScriptedInputSource::ToJson(header, entries_);
    // Flushing first lets the test below see errors from buffered output.
    out.flush();
    if (out) return true;
    error = "cannot write the recorded input to " + path;
    return false;
}

void ApplyRecordedRunOptions(AppOptions& options, bool dtGiven) {
    if (options.inputFile.empty()) return;
    std::string error;
    auto script = engine::ScriptedInputSource::FromFile(options.inputFile, error);
    if (!script) return;
    const engine::ScriptedInputSource::Header& header = script->header();
    if (!options.seed && header.seed) options.seed = header.seed;
    if (!dtGiven && header.dt) options.dt = *header.dt;
    // A recording of 900 frames sets 900 here, but with --levels 2 the frame count stays open and
    // the level count ends the run.
    if (options.frames < 0 && options.levels < 0 && header.frames) options.frames = *header.frames;
}

}  // namespace app
