/*
 * Builds the scene that the player, gun, bomb and skill tests run in, and the fake targets their
 * projectiles hit. The fixture's constructor fills in the configurations and skills and then
 * registers the templates, so a test body can call the helpers straight away. Each fake implements
 * one or more game interfaces, records the calls it receives in public fields, and leaves it to
 * the test to compare those records after stepping frames. Bombs and projectiles come from the
 * registered templates, while targets and the straight level are put together component by
 * component.
 */
#pragma once
// A headless world for the player, gun, bomb and skill tests: memory store, input, tweens,
// timers, physics, the live game and skill configurations, the player's templates, and small
// fixture targets that stand in for the track elements behind the hit contract.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/Bomb.h"
#include "game/player/GunDataCollection.h"
#include "game/player/HealthSystem.h"
#include "game/player/IBombContainer.h"
#include "game/player/IEnemy.h"
#include "game/player/IMathGate.h"
#include "game/player/IMathGateSub.h"
#include "game/player/IMiniGameItem.h"
#include "game/player/IMovingTransform.h"
#include "game/player/IObstacle.h"
#include "game/player/IPreEndingBreakable.h"
#include "game/player/IYearItemController.h"
#include "game/player/PlayerTemplates.h"
#include "game/player/Projectile.h"
#include "game/player/SkillConfigs.h"
#include "game/track/GenericSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"
#include "support/TestGameConfigs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace player_test {

// ---- Fixture targets: the smallest stand-ins for the track elements ----

/// A gate with one panel on the gate object itself.
class FakeGate : public engine::Component, public game::IMathGate, public game::IMathGateSub {
public:
    // Public knobs and counters: a test sets the first four to shape the gate's answers, then
    // reads the others after stepping.
    game::MathGateKind kind = game::MathGateKind::Power;
    bool hidden = false;
    float addNumber = 10.0f;  // the panel adds this many percent
    std::vector<game::Bomb*> bombs;
    int consumed = 0;
    float gateValueHits = 0.0f;
    int gateHits = 0;
    float panelHits = 0.0f;

    // This overload is the hit on the gate as a whole. It feeds counters separate from panelHits,
    // so a test can tell which of the two IncreaseGateValue overloads was called and how often.
    void IncreaseGateValue(const glm::vec3&, float value) override {
        ++gateHits;
        gateValueHits += value;
    }
    // The gate is its own panel, so every position leads to the same object.
    game::IMathGateSub* GetMathGateSubForPosition(const glm::vec3&) override { return this; }
    // A hidden gate, or a panel that is not this one, hands the input back unchanged. Otherwise
    // the number is added, not multiplied: with addNumber at 10, an input of 20 becomes 30.
    float ApplyOperationForMathGateSub(game::IMathGateSub* sub, float input, bool) override {
        if (sub != this || hidden) return input;
        return input + addNumber;
    }
    void ConsumeGate(game::IMathGateSub*) override { ++consumed; }
    game::MathGateKind GateKind() const override { return kind; }
    void IncreaseGateValue(float x) override { panelHits += x; }
    std::vector<game::Bomb*> GetBombs() override { return bombs; }
};

// Keeps each damage as an int, in order of arrival, so a test sees the value after the projectile
// has rounded it.
class FakeBreakable : public engine::Component, public game::IPreEndingBreakable {
public:
    std::vector<int> hits;
    void TakeDamage(int damage) override { hits.push_back(damage); }
};

// Takes damage as a float, so unlike the block above it shows fractions: a hit of 2.5 is stored as
// 2.5.
class FakeEnemy : public engine::Component, public game::IEnemy {
public:
    std::vector<float> hits;
    void TakeDamage(float damage) override { hits.push_back(damage); }
};

// Stands for a row whose controller must sit on the hit object; the tests also put it on a parent
// to check that it is not found there.
class FakeYearRow : public engine::Component, public game::IYearItemController {
public:
    std::vector<float> hits;
    void Damage(float damage) override { hits.push_back(damage); }
};

// Plays both the item that is damaged and the container that takes the bomb in, so one component
// covers the whole path from contact to drop.
class FakeContainer : public engine::Component,
                      public game::IMiniGameItem,
                      public game::IBombContainer {
public:
    // Set to false to act as a full container; the fake does not change it by itself, however many
    // bombs are dropped.
    bool canAdd = true;
    std::vector<float> hits;
    int dropped = 0;
    // Both stay empty until a test assigns them, and the getters below then return null. A test
    // that lets a bomb in sets them first.
    engine::Ref<engine::Transform> hole, rest;
    game::IBombContainer* BombContainer() const override {
        // The interface asks for a mutable container from a const method. The cast is valid
        // because components are created as non-const objects.
        return const_cast<FakeContainer*>(this);
    }
    bool CanAddBomb() const override { return canAdd; }
    void Damage(float d) override { hits.push_back(d); }
    // Accepts every drop, even when canAdd is false; refusing a bomb is left to CanAddBomb.
    bool DropBombInside() override {
        ++dropped;
        return true;
    }
    engine::Transform* HoleTransform() const override { return hole.Get(); }
    engine::Transform* BombRestPoint() const override { return rest.Get(); }
};

// A target that moves by itself, for tests where something has to follow or meet a moving object.
class FakeMover : public engine::Component, public game::IMovingTransform {
public:
    engine::Ref<engine::Collider> collider;
    engine::Collider* MovingCollider() const override { return collider.Get(); }
    engine::Transform* MovingTransform() const override { return transform(); }
    // Units per second, scaled by the frame time: a velocity of 6 moves it 0.1 in a frame of 1/60
    // s.
    glm::vec3 velocity{0.0f};
    // Asks for the per-frame Update call that does the moving.
    FakeMover() { SetUpdateEventMask(engine::kUseUpdate); }
    void Update() override { transform()->Translate(velocity * engine::Time::DeltaTime()); }
};

// Has no members of its own because the type alone marks the object as an obstacle.
class FakeObstacle : public engine::Component, public game::IObstacle {};

class FakeSpeedBand : public engine::Component, public game::ISpeedBand {
public:
    game::SpeedBandDirection direction = game::SpeedBandDirection::Forward;
    game::SpeedBandDirection SlideDirection() const override { return direction; }
};

/// The gun visuals of the tests: three levels.
inline std::vector<game::GunVisualPrefab> TestGunVisuals() {
    // The vector starts with three default entries, so only the names differ from the defaults.
    std::vector<game::GunVisualPrefab> v(3);
    v[0].name = "GunVisual_A";
    v[1].name = "GunVisual_B";
    v[2].name = "GunVisual_C";
    return v;
}

// The configurations are the first base, so they are built before the world and destroyed after
// it; scene objects can read them for as long as the world exists.
class PlayerTestWorld : protected test_support::TestGameConfigs, public test_support::TestWorld {
protected:
    explicit PlayerTestWorld(double frameSeconds = 1.0 / 60.0)
        : TestWorld({.frameSeconds = frameSeconds,
                     .input = true,
                     .tweens = true,
                     .timers = true,
                     .physics = true}) {
        // A simple hump: up to 1 at the middle of a bounce and back down.
        configs.ProjectileBounceAnimationCurve = {
            {0.0f, 0.0f, 4.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.0f, -4.0f}};
        // Grid cells for the visuals of one projectile, in the order they are taken. Their number
        // is the limit on visuals: the original uses the first, which leaves room for three
        // copies.
        configs.ProjectilePlacementReferences = {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}};
        // Comes after the curve and the placement cells are replaced, so it works on the fixture's
        // values.
        configs.Initialize();
        skills.explosionSkill.explosionParticle.clear();  // no effect objects in most tests
        skills.doubleScatterSkill.scatterBombEffectHandler =
            game::PlayerTemplates::kScatterBombEffect;
        skills.tripleScatterSkill.scatterBombEffectHandler =
            game::PlayerTemplates::kScatterBombEffect;
        // Gives all skills the same look, so tests need just one bomb visual. A test about
        // changing looks sets another on its own skill afterwards.
        for (game::SkillBase* s : skills.AllSkills())
            s->bombVisual = game::PlayerTemplates::kBombVisualDefault;
        // The skill fields above are edited first, then the collection is initialised, then each
        // skill in it.
        skills.Initialize();
        for (game::SkillBase* s : skills.AllSkills()) s->Initialize();
        game::PlayerTemplates::RegisterTemplates(world.templates(), TestGunVisuals());
    }
    // The skills are the fixture's own: the scene goes before them.
    ~PlayerTestWorld() override { world.scene().Clear(); }

    /// An object on a layer with a trigger box (or sphere) collider at a world position.
    engine::GameObject* Target(const char* name, int layer, const glm::vec3& position,
                               const glm::vec3& size = glm::vec3(1.0f)) {
        // The collider is a trigger, so it reports overlaps without pushing anything back. With
        // the default size of 1, a target at z = 3 spans z from 2.5 to 3.5.
        engine::GameObject* go = world.scene().CreateGameObject(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return go;
    }

    /// A bomb from the template with a power and a skill.
    game::Bomb* MakeBomb(float power, game::SkillBase* skill = nullptr) {
        // Without a skill argument the bomb gets a null skill, which is how most tests check plain
        // damage.
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), game::PlayerTemplates::kBomb);
        auto* bomb = go->GetComponent<game::Bomb>();
        bomb->UpdatePower(power, skill);
        return bomb;
    }

    /// A projectile from the template, initialised and prepared at a position, flying +Z.
    game::Projectile* MakeProjectile(const glm::vec3& position, game::Bomb* bomb,
                                     float range = 20.0f, float speed = 10.0f,
                                     float height = 1.0f) {
        // The position is set before Prepare starts the flight. Range over speed gives the flight
        // time: the defaults, 20 at speed 10, last 2 s. SetVisual adds the first visual, so the
        // projectile starts with a VisualCount of 1.
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), game::PlayerTemplates::kProjectile);
        go->transform()->SetPosition(position);
        auto* p = go->GetComponent<game::Projectile>();
        p->Initialize();
        p->Prepare(1.0f, speed, glm::vec3(0, 0, 1), range, height);
        p->SetBomb(bomb);
        p->SetVisual(game::PlayerTemplates::kBombVisualDefault);
        return p;
    }

    /// A level with one straight road of the given length along +Z.
    game::RunnerLevel* MakeStraightLevel(float length, float width = 6.0f) {
        // Assembled from the top down, with level->Initialize last, when the manager, the road and
        // its spline are all in place.
        engine::GameObject* root = world.scene().CreateGameObject("Level");
        auto* level = root->AddComponent<game::RunnerLevel>();
        engine::GameObject* roads =
            world.scene().CreateGameObject("RoadManager", root->transform());
        level->roadManager = roads->AddComponent<game::RoadManager>();
        engine::GameObject* go = world.scene().CreateGameObject("Road", roads->transform());
        auto* spline = go->AddComponent<engine::SplineComputer>();
        spline->SetType(engine::SplineComputer::Type::Linear);
        // The points are in local space, but no object in this hierarchy is moved from the origin,
        // so they are also world positions: the road runs from z = 0 to z = length.
        const std::vector<engine::SplinePoint> points = {
            engine::SplinePoint(glm::vec3(0.0f), width),
            engine::SplinePoint(glm::vec3(0, 0, length), width)};
        spline->SetPoints(points, engine::SplineComputer::Space::Local);
        go->AddComponent<game::GenericSplineRoad>()->roadSpline = spline;
        level->Initialize();
        return level;
    }

    // As a member of the derived class it is destroyed before the world in the base, which is why
    // the destructor has to empty the scene itself.
    game::SkillConfigs skills;
};

// Lets tests name a layer by its string where an index is needed.
inline int Layer(std::string_view name) {
    return engine::Layers::NameToLayer(name);
}

}  // namespace player_test
