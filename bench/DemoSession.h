#pragma once
// A stand-in level for the renderer's benchmarks: a road with gates, coins, blocks with health
// numbers, trees, a runner steered by dragging, sparks and a HUD. It exercises every kind of
// drawing the renderer does, at the object count of a full level, without game content.

#include "app/Session.h"
#include "engine/core/Event.h"

#include <memory>

namespace engine {
class DebugOptionContainer;
}

namespace app {

/// The demo level; finishes never (the frame limit or the window ends it).
class DemoSession final : public Session {
public:
    DemoSession();
    ~DemoSession() override;
    bool Setup(engine::World& world, const AppOptions& options, std::string& error) override;
    void FillReport(nlohmann::json& report) const override;

private:
    int objects_ = 0;
    std::unique_ptr<engine::DebugOptionContainer> options_;
    engine::Subscription panelVisibility_;
};

}  // namespace app
