#pragma once
// A headless world with a physics service, stepped one fixed step per frame, and a component
// that records the contact callbacks it receives.

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

/// Writes "<object>:<event>:<other object>" for every contact callback into a shared journal.
struct ContactRecorder : engine::Component {
    std::vector<std::string>* journal = nullptr;
    std::function<void(engine::Collider*)> onTriggerEnter;
    engine::Collision lastCollision;
    int collisions = 0;

    void Write(const char* what, engine::Collider* other) {
        if (journal)
            journal->push_back(gameObject()->name() + ":" + what + ":" +
                               other->gameObject()->name());
    }
    void OnTriggerEnter(engine::Collider* other) override {
        Write("enter", other);
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(engine::Collider* other) override { Write("exit", other); }
    void OnCollisionEnter(const engine::Collision& c) override {
        Write("collide", c.collider);
        lastCollision = c;
        ++collisions;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : physics(world.Add<engine::PhysicsWorld>()) {}

    engine::GameObject* Make(const std::string& name, const glm::vec3& position, int layer = 0) {
        engine::GameObject* go = world.scene().CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->SetLayer(layer);
        return go;
    }
    engine::BoxCollider* Box(const std::string& name, const glm::vec3& position,
                             const glm::vec3& size, bool trigger = false, int layer = 0) {
        auto* box = Make(name, position, layer)->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    engine::SphereCollider* Sphere(const std::string& name, const glm::vec3& position, float radius,
                                   bool trigger = false, int layer = 0) {
        auto* s = Make(name, position, layer)->AddComponent<engine::SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(trigger);
        return s;
    }
    /// A cylinder whose axis runs along z (a Plinko pin or coin lying in the x-y plane).
    engine::CylinderCollider* CylinderZ(const std::string& name, const glm::vec3& position,
                                        float radius, float height) {
        auto* c = Make(name, position)->AddComponent<engine::CylinderCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetDirection(2);
        return c;
    }
    /// A falling coin (radius 0.35, thickness 0.1) locked to the x-y plane, as on the board.
    engine::CylinderCollider* PlaneCoin(const std::string& name, const glm::vec3& position) {
        engine::CylinderCollider* coin = CylinderZ(name, position, 0.35f, 0.1f);
        coin->gameObject()->AddComponent<engine::Rigidbody>()->SetConstraints(
            engine::RigidbodyConstraints::FreezePositionZ | engine::RigidbodyConstraints::FreezeRotationX |
            engine::RigidbodyConstraints::FreezeRotationY);
        return coin;
    }
    ContactRecorder* Record(engine::Component* c) {
        auto* r = c->gameObject()->AddComponent<ContactRecorder>();
        r->journal = &journal;
        return r;
    }
    /// Names of the colliders in a query result, in order.
    static std::vector<std::string> Names(engine::Collider* const* cs, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(cs[i]->gameObject()->name());
        return out;
    }

    engine::World world{engine::WorldDef{0.02}};
    engine::PhysicsWorld* physics;
    std::vector<std::string> journal;
};

}  // namespace physics_test
