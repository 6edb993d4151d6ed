/*
 * Checks a projectile's flight (bounces, falling peak, end of range), its extra visuals, and what
 * it does to each kind of target it touches. Tests make a projectile with the fixture's helpers,
 * attach an event recorder before stepping, run a fixed amount of game time, and then compare the
 * recorded events with what the fake target received. The times follow from speed 10: a target at
 * z = 3 is met within about 0.3 s, so half a second is enough for a hit to play out.
 */
#include "game/player/PlayerTestWorld.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace player_test {
namespace {

class ProjectileTest : public PlayerTestWorld {
protected:
    ProjectileTest() {
        // Two bounces a second, with the flight starting 20 % into the first one. Both are set
        // here, before a test creates its projectile.
        configs.ProjectileBouncingSpeed = 2.0f;
        configs.ProjectileInitPositionPercentage = 0.2f;
    }

    // Each bounce is stored as its game time and whether it was reported as the last one.
    struct Events {
        std::vector<std::pair<double, bool>> bounces;
        std::vector<engine::GameObject*> hits;
        int killed = 0;
    };
    // The callbacks keep a reference to e, so it has to outlive the stepping. Attach it before the
    // first frame, or early events are missed.
    void Watch(game::Projectile* p, Events& e) {
        p->OnProjectileHitGround.SubscribeForever([this, &e](game::Projectile*, bool last) {
            e.bounces.emplace_back(world.time().time, last);
        });
        p->OnProjectileHit.SubscribeForever(
            [&e](game::Projectile*, engine::GameObject* h) { e.hits.push_back(h); });
        p->OnProjectileKilled.SubscribeForever([&e](game::Projectile*) { ++e.killed; });
    }
};

TEST_F(ProjectileTest, BouncesFollowTheStartingPhaseAndTheLastBounceRule) {
    // Range 25 at speed 10: a lifetime of 2.5 s, so floor(2.5 × 2) = 5 bounces in range.
    game::Projectile* p = MakeProjectile(glm::vec3(0, 1, 0), MakeBomb(1.0f), 25.0f, 10.0f);
    Events e;
    Watch(p, e);
    // Runs just past the 2.5 s lifetime, so a sixth bounce would show up in the count.
    Seconds(2.6);
    ASSERT_EQ(e.bounces.size(), 5u);
    // The first bounce after (1 − 0.2) / 2 = 0.4 s, then every 0.5 s.
    for (std::size_t i = 0; i < e.bounces.size(); ++i) {
        // Each bounce may land one frame late, and the phase restarts from 0 at the bounce.
        EXPECT_NEAR(e.bounces[i].first, 0.4 + 0.5 * static_cast<double>(i), (i + 1) / 60.0 + 1e-6)
            << i;
        EXPECT_EQ(e.bounces[i].second, i + 1 >= 5) << i;
    }
    EXPECT_EQ(p->TotalJumps(), 5);
}

// Range 100 at speed 10 takes 10 s, which is exactly the 600 frames stepped, so the final position
// should be the full range.
TEST_F(ProjectileTest, ThePeakDecaysAndTheBallNeverSinksBelowHalfItsHeight) {
    game::Projectile* p = MakeProjectile(glm::vec3(0, 3, 0), MakeBomb(1.0f), 100.0f, 10.0f, 3.0f);
    float highestLate = 0.0f, lowest = 100.0f;
    for (int f = 0; f < 600; ++f) {
        Frames(1);
        const float y = p->transform()->position().y;
        lowest = std::min(lowest, y);
        // Looks at about the last second only. At two bounces a second that holds about two peaks,
        // so the maximum is a real peak and not a point on the way up.
        if (f > 540) highestLate = std::max(highestLate, y);
    }
    EXPECT_GE(lowest, p->BallHeight() * 0.5f - 1e-4f);
    // After one travel duration (10 s) the peak is about e^-0.5 ≈ 61 % of the start.
    EXPECT_NEAR(highestLate, 3.0f * std::exp(-0.5f), 0.15f);
    EXPECT_NEAR(p->transform()->position().z, 100.0f, 0.5f);
}

TEST_F(ProjectileTest, RunningOutOfRangeVanishesWithoutAHit) {
    game::Projectile* p = MakeProjectile(glm::vec3(0, 1, 0), MakeBomb(1.0f), 5.0f, 10.0f);
    // Shortened so that the whole vanish, from 0.5 s to about 0.7 s, falls between the two checks
    // at 0.45 s and 0.85 s.
    p->vanishDuration = 0.2f;
    // Turns false once the projectile is destroyed, so it can be tested when the raw pointer can
    // no longer be used.
    engine::Ref<game::Projectile> ref(p);
    Events e;
    Watch(p, e);
    Seconds(0.45);
    EXPECT_EQ(e.killed, 0);
    EXPECT_FLOAT_EQ(p->transform()->localScale().x, 1.0f);  // the vanish starts at 0.5 s
    Seconds(0.4);
    EXPECT_EQ(e.killed, 1);
    EXPECT_TRUE(e.hits.empty());
    EXPECT_FALSE(ref);
}

// Needs no world because the function is static. The table fits value + copies × (copies − 1),
// capped at three times the value: 5 with 3 copies gives 5 + 6 = 11, while 2 with 3 copies would
// give 8 and stops at 6. Zero copies leave the value as it is.
TEST(ProjectileIncrementTest, TheBonusGrowsWithCopiesUpToTheCap) {
    struct Case {
        float value;
        int copies;
        float expected;
    };
    const Case cases[] = {{5, 1, 5}, {5, 2, 7}, {5, 3, 11}, {2, 3, 6}, {10, 4, 22}, {1, 0, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::Projectile::IncrementedValue(c.value, c.copies, 1.0f, 3.0f),
                        c.expected)
            << c.value << " x" << c.copies;
}

TEST_F(ProjectileTest, CopiesTakePlacementReferencesAndStopWhenTheyRunOut) {
    game::Projectile* p = MakeProjectile(glm::vec3(0, 1, 0), MakeBomb(1.0f));
    // The visual set by MakeProjectile already holds the first reference, so three are left for
    // copies.
    ASSERT_EQ(p->VisualCount(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NE(p->AddNewVisual(), nullptr);
    EXPECT_EQ(p->VisualCount(), 4);
    // A refused copy returns null and leaves the count alone.
    EXPECT_EQ(p->AddNewVisual(), nullptr);  // four references in the fixture's configuration
    EXPECT_EQ(p->VisualCount(), 4);
    // Spacing 0.5: the copies sit at (0.5, 0, 0), (−0.5, 0, 0) and (0, 0, 0.5); the parent is
    // shifted by the centre offset (|0.5| − |−0.5|, 0, |0.5| − 0).
    EXPECT_NEAR(p->visualParent->localPosition().z, -0.5f, 1e-5f);
    // The copies on either side cancel out in x, 0.5 − 0.5 = 0, so the parent moves only in z.
    EXPECT_NEAR(p->visualParent->localPosition().x, 0.0f, 1e-5f);
}

/// One row of the hit contract: the target, and whether the hit ends in a hit event.
class HitContractTest : public ProjectileTest {
protected:
    // Fires from the origin lane at half a unit up, level with the targets, and records into the
    // fixture's own members. Once the projectile may be gone, check ref instead of p. A second
    // call in one test would add to the same events.
    game::Projectile* Fire(float power) {
        p = MakeProjectile(glm::vec3(0, 0.5f, 0), MakeBomb(power), 20.0f, 10.0f, 0.5f);
        Watch(p, e);
        ref = p;
        return p;
    }
    Events e;
    game::Projectile* p = nullptr;
    engine::Ref<game::Projectile> ref;
};

// The gate gets the bomb's full power once, although the overlap could last several frames; the
// projectile then reports the hit object and is killed.
TEST_F(HitContractTest, AGateGainsTheValueAtTheProjectile) {
    engine::GameObject* go = Target("Gate", Layer("MathGate"), glm::vec3(0, 0.5f, 3));
    auto* gate = go->AddComponent<FakeGate>();
    Fire(4.0f);
    Seconds(0.5);
    EXPECT_EQ(gate->gateHits, 1);
    EXPECT_FLOAT_EQ(gate->gateValueHits, 4.0f);
    ASSERT_EQ(e.hits.size(), 1u);
    EXPECT_EQ(e.hits[0], go);
    EXPECT_EQ(e.killed, 1);
}

// The powers are picked to rule out other roundings: rounding halves up would turn 2.5 into 3, and
// cutting off the fraction would turn 3.5 into 3.
TEST_F(HitContractTest, APreEndingBlockTakesTheValueRoundedHalvesToEven) {
    const float powers[] = {2.5f, 3.5f, 2.6f};
    const int expected[] = {2, 4, 3};
    for (int i = 0; i < 3; ++i) {
        // Each round uses its own lane, 10 units from the last, so a projectile cannot meet an
        // earlier block.
        engine::GameObject* go =
            Target("Block", Layer("PreEndingBreakable"), glm::vec3(10.0f * i, 0.5f, 3));
        auto* block = go->AddComponent<FakeBreakable>();
        p = MakeProjectile(glm::vec3(10.0f * i, 0.5f, 0), MakeBomb(powers[i]), 20.0f, 10.0f, 0.5f);
        Seconds(0.5);
        ASSERT_EQ(block->hits.size(), 1u) << i;
        EXPECT_EQ(block->hits[0], expected[i]) << powers[i];
    }
}

TEST_F(HitContractTest, AnEnemyFoundInTheParentsTakesTheFullValue) {
    engine::GameObject* enemyRoot = world.scene().CreateGameObject("Enemy");
    auto* enemy = enemyRoot->AddComponent<FakeEnemy>();
    engine::GameObject* body = Target("Body", Layer("Enemy"), glm::vec3(0, 0.5f, 3));
    // Keeps the world position, so the collider stays in the flight path while the enemy component
    // sits one level up.
    body->transform()->SetParent(enemyRoot->transform(), true);
    Fire(2.5f);
    Seconds(0.5);
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_FLOAT_EQ(enemy->hits[0], 2.5f);
    EXPECT_EQ(e.hits.size(), 1u);
}

// Two lanes run side by side: at x = 0 the controller is on the hit object, at x = 10 only on its
// parent. The second projectile must keep its ability to damage, which shows that the contact did
// not use it up.
TEST_F(HitContractTest, AYearItemRowIsFoundOnlyOnTheHitObjectItself) {
    engine::GameObject* row = Target("Row", Layer("YearItem"), glm::vec3(0, 0.5f, 3));
    auto* controller = row->AddComponent<FakeYearRow>();
    engine::GameObject* otherRoot = world.scene().CreateGameObject("OtherRow");
    auto* parentOnly = otherRoot->AddComponent<FakeYearRow>();
    Target("Child", Layer("YearItem"), glm::vec3(10, 0.5f, 3))
        ->transform()
        ->SetParent(otherRoot->transform(), true);
    Fire(3.0f);
    game::Projectile* second =
        MakeProjectile(glm::vec3(10, 0.5f, 0), MakeBomb(3.0f), 20.0f, 10.0f, 0.5f);
    Events e2;
    Watch(second, e2);
    Seconds(0.5);
    ASSERT_EQ(controller->hits.size(), 1u);
    EXPECT_FLOAT_EQ(controller->hits[0], 3.0f);
    EXPECT_TRUE(parentOnly->hits.empty());
    EXPECT_TRUE(e2.hits.empty());  // a year item child without its own controller is flown through
    EXPECT_TRUE(second->CanGiveDamage());
}

// The wall has no target component, so its layer alone ends the flight. The hit event still names
// the wall.
TEST_F(HitContractTest, ABlockerStopsTheProjectileWithoutDelivering) {
    engine::GameObject* wall = Target("Wall", Layer("ProjectileBlocker"), glm::vec3(0, 0.5f, 3));
    Fire(3.0f);
    Seconds(0.5);
    ASSERT_EQ(e.hits.size(), 1u);
    EXPECT_EQ(e.hits[0], wall);
    EXPECT_FALSE(ref);
}

TEST_F(HitContractTest, AnUnclaimedObjectOnAHitLayerIsFlownThrough) {
    Target("Decor", Layer("Enemy"), glm::vec3(0, 0.5f, 3));
    Fire(3.0f);
    // At speed 10 this carries the projectile to about z = 6, well past the back of the box at
    // 3.5.
    Seconds(0.6);
    EXPECT_TRUE(e.hits.empty());
    EXPECT_TRUE(p->CanGiveDamage());
    EXPECT_GT(p->transform()->position().z, 4.0f);
}

// Checked in two stages. Shortly after contact the damage has been delivered and the projectile
// has stopped travelling; later the bomb drops in and the projectile is killed. The container is
// found through the parent of the body that was hit.
TEST_F(HitContractTest, ABombContainerTakesTheBombInWithoutAHitEvent) {
    engine::GameObject* barrel = world.scene().CreateGameObject("Barrel");
    auto* container = barrel->AddComponent<FakeContainer>();
    engine::GameObject* hole = world.scene().CreateGameObject("Hole", barrel->transform());
    hole->transform()->SetPosition(glm::vec3(0, 2, 4));
    engine::GameObject* rest = world.scene().CreateGameObject("Rest", barrel->transform());
    rest->transform()->SetPosition(glm::vec3(0, 1, 4));
    container->hole = hole->transform();
    container->rest = rest->transform();
    Target("BarrelBody", Layer("MiniGameItem"), glm::vec3(0, 0.5f, 3))
        ->transform()
        ->SetParent(barrel->transform(), true);
    Fire(6.0f);
    // Late enough for the contact at about 0.25 s, and early enough that p can still be read.
    Seconds(0.45);
    ASSERT_EQ(container->hits.size(), 1u);
    EXPECT_FLOAT_EQ(container->hits[0], 6.0f);
    EXPECT_FALSE(p->IsTraveling());
    EXPECT_FALSE(p->CanGiveDamage());
    Seconds(0.8);
    EXPECT_EQ(container->dropped, 1);
    EXPECT_EQ(e.killed, 1);
    EXPECT_TRUE(e.hits.empty());
}

// When CanAddBomb says no, the container is not damaged either: the projectile is simply killed,
// with no hit event.
TEST_F(HitContractTest, AFullContainerRemovesTheBombAtOnce) {
    engine::GameObject* barrel = world.scene().CreateGameObject("Barrel");
    auto* container = barrel->AddComponent<FakeContainer>();
    container->canAdd = false;
    Target("BarrelBody", Layer("MiniGameItem"), glm::vec3(0, 0.5f, 3))
        ->transform()
        ->SetParent(barrel->transform(), true);
    Fire(6.0f);
    Seconds(0.5);
    EXPECT_TRUE(container->hits.empty());
    EXPECT_EQ(e.killed, 1);
    EXPECT_TRUE(e.hits.empty());
}

// The object is on the enemy layer, yet the gate gets the value, so the order in which components
// are looked up decides and not the layer.
TEST_F(HitContractTest, TheGateRowWinsOverAnEnemyOnTheSameObject) {
    engine::GameObject* go = Target("Both", Layer("Enemy"), glm::vec3(0, 0.5f, 3));
    auto* gate = go->AddComponent<FakeGate>();
    auto* enemy = go->AddComponent<FakeEnemy>();
    Fire(2.0f);
    Seconds(0.5);
    EXPECT_EQ(gate->gateHits, 1);
    EXPECT_TRUE(enemy->hits.empty());
}

TEST_F(HitContractTest, AStoppedProjectileDeliversOnceAndRaisesNoHit) {
    // The box spans z from 0 to 1, so a projectile that stays at z = 0 touches it without moving.
    engine::GameObject* go = Target("Enemy", Layer("Enemy"), glm::vec3(0, 0.5f, 0.5f));
    auto* enemy = go->AddComponent<FakeEnemy>();
    Fire(2.0f);
    // Stops the travel but leaves damage on. The overlap then lasts for many frames, and the
    // single delivery must switch damage off by itself, because the projectile is not killed.
    p->SetTravelState(false, true);
    Seconds(0.3);
    EXPECT_EQ(enemy->hits.size(), 1u);
    EXPECT_TRUE(e.hits.empty());
    EXPECT_EQ(e.killed, 0);
    EXPECT_FALSE(p->CanGiveDamage());
}

}  // namespace
}  // namespace player_test
