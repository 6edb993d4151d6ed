/*
 * Builds a row of eight blocks, each turned about its y axis by a component of its own, and
 * reports how many were made.
 */
#include "app/DemoSession.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <nlohmann/json.hpp>

namespace app {
namespace {

struct Spinner : engine::Component {
    float degreesPerSecond = 90.0f;
    void Update() override {
        transform()->Rotate({0.0f, degreesPerSecond * engine::Time::DeltaTime(), 0.0f});
    }
};

}  // namespace

bool DemoSession::Setup(engine::World& world, const AppOptions&, std::string&) {
    for (int i = 0; i < 8; ++i) {
        auto* go = world.scene().CreateGameObject("Block");
        go->transform()->SetPosition({static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
        // Speeds rise along the row: 45 degrees per second for the first block, 360 for the last.
        go->AddComponent<Spinner>()->degreesPerSecond = 45.0f * static_cast<float>(i + 1);
        ++objects_;
    }
    return true;
}

void DemoSession::FillReport(nlohmann::json& report) const { report["objects"] = objects_; }

}  // namespace app
