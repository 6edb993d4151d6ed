#pragma once
// What the program runs inside a world: the game, or (before it is wired) a small demo.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {
class World;
}

namespace app {

struct AppOptions;

/// One run of content in a world, driven by the headless runner or the desktop app.
class Session {
public:
    virtual ~Session() = default;
    /// Builds the content. Returns false (with a one-line reason in error) when it cannot start.
    virtual bool Setup(engine::World& world, const AppOptions& options, std::string& error) = 0;
    /// Called after every frame; true ends the run normally.
    virtual bool Finished() const { return false; }
    /// Called once as the run ends, after its last frame; false (with a one-line reason) makes
    /// the exit status non-zero.
    virtual bool End(std::string& error) { return true; }
    /// Adds the session's fields to the exit report.
    virtual void FillReport(nlohmann::json& report) const {}
};

}  // namespace app
