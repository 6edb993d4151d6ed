#pragma once
// A small scene of spinning objects, run while no game content is wired in.

#include "app/Session.h"

namespace app {

/// Spinning blocks on a row; finishes never (the frame limit ends it).
class DemoSession final : public Session {
public:
    bool Setup(engine::World& world, const AppOptions& options, std::string& error) override;
    void FillReport(nlohmann::json& report) const override;

private:
    int objects_ = 0;
};

}  // namespace app
