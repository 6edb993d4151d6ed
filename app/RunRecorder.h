#pragma once
// `--record FILE`: keeps the pointer input of a run as the frames apply it, with what a replay
// needs to reach the same state (seed, frame time or the real clock's frame times, screen), and
// writes it at exit in the scripted-input format, so `--input FILE` plays the run again.

#include "engine/input/ScriptedInputSource.h"

#include <string>
#include <vector>

namespace engine {
class RecordingClock;
class World;
}  // namespace engine

namespace app {

struct AppOptions;

/// Records one run's pointer input.
class RunRecorder {
public:
    /// Starts watching the world's input (before its first frame). A world on anything but a
    /// fixed-step clock gets its clock wrapped, so each frame's seconds are kept too.
    void Start(engine::World& world, const AppOptions& options);
    /// Writes the recording of the frames run so far; false with a one-line reason.
    bool Write(const std::string& path, std::string& error) const;
    /// The events recorded so far.
    const std::vector<engine::ScriptedInputSource::Entry>& Entries() const { return entries_; }

private:
    engine::World* world_ = nullptr;
    engine::RecordingClock* clock_ = nullptr;
    engine::ScriptedInputSource::Header header_;
    std::vector<engine::ScriptedInputSource::Entry> entries_;
};

/// Fills what the command line left open from a recorded run named by --input: its seed, its
/// frame time (unless --dt was given) and its length (unless --frames or --levels was given).
/// A script that cannot be read is left for the session to report.
void ApplyRecordedRunOptions(AppOptions& options, bool dtGiven);

}  // namespace app
