#pragma once
// Keeps the game's debug options alive for the run and listed in the world's debug console.

#include "engine/scene/Component.h"

#include <memory>

namespace game {

class DebugOptions;

/// Scene component (on the game manager's object) owning the DebugOptions.
class DebugOptionsComponent final : public engine::Component {
public:
    DebugOptionsComponent();
    ~DebugOptionsComponent() override;

    /// The owned options (always present).
    DebugOptions& Options() { return *options_; }

    /// Creation: registers the options with the world's debug console (logged when absent).
    void Awake() override;
    /// Removes the options from the console.
    void OnDestroy() override;

private:
    std::unique_ptr<DebugOptions> options_;
};

}  // namespace game
