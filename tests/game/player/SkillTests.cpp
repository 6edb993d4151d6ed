/*
 * Checks what each bomb skill does to the world: damage by distance, growth, copies, sticking,
 * hopping and scattering. Some tests call a skill's event methods directly, with a resting
 * projectile and hand-placed targets, so that the distances give exact numbers. The others connect
 * a flying projectile's events to the skill through Route and then step simulated time, so their
 * waits are chosen to fall between known bounces, hops or delays. The skills come from the fixture
 * and the tests set their public fields; a test that changes explosion or ricochet settings does
 * so before calling Initialize. The last test runs the same skills through a real SkillManager.
 */
#include "game/player/PlayerTestWorld.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/player/PlayerTemplates.h"
#include "game/player/MainPlayerController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/SkillManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

namespace player_test {
namespace {

class SkillTest : public PlayerTestWorld {
protected:
    /// Forwards a projectile's events to one skill, as the skill manager does for all of them.
    void Route(game::Projectile* p, game::SkillBase& skill) {
        // The lambdas hold the skill by reference and are subscribed for good, so the skill has to
        // outlive the projectile. The projectile itself arrives as an event argument and is not
        // captured.
        p->OnProjectileHit.SubscribeForever(
            [&skill](game::Projectile* pr, engine::GameObject* hit) {
                skill.OnProjectileHit(nullptr, pr, hit);
            });
        // The last flag is passed on unchanged; it is how a skill can tell the final ground
        // contact from an earlier bounce.
        p->OnProjectileHitGround.SubscribeForever([&skill](game::Projectile* pr, bool last) {
            skill.OnProjectileHitGround(nullptr, pr, last);
        });
        p->OnProjectileMove.SubscribeForever(
            [&skill](game::Projectile* pr) { skill.OnProjectileMove(nullptr, pr); });
    }
    // Gives a target on the Enemy layer whose FakeEnemy records one entry in hits per damage
    // received, so a test can check both the number of hits and their amounts.
    FakeEnemy* Enemy(const glm::vec3& at, const glm::vec3& size = glm::vec3(0.5f)) {
        return Target("Enemy", Layer("Enemy"), at, size)->AddComponent<FakeEnemy>();
    }
};

// Damage is |radius − distance| / radius × factor, measured to the target's origin. With radius 2
// and factor 0.5, the obstacle at distance 1.5 loses 0.5 / 2 × 0.5 = 0.125 health, and the enemy
// at 0.5 takes 1.5 / 2 × 0.5 = 0.375.
TEST_F(SkillTest, ExplosionDamageFallsOffWithDistanceAndSkipsTheHitObject) {
    skills.explosionSkill.explosionRadius = 2.0f;
    skills.explosionSkill.explosionDamageFactor = 0.5f;
    skills.explosionSkill.Initialize();
    FakeEnemy* hit = Enemy(glm::vec3(0, 0.5f, 0));
    FakeEnemy* near = Enemy(glm::vec3(1, 0.5f, 0));
    FakeEnemy* edge =
        Enemy(glm::vec3(0, 0.5f, 2.2f), glm::vec3(1.0f));  // box reaches in, origin outside
    engine::GameObject* obstacle = Target("Obstacle", Layer("Obstacle"), glm::vec3(-1.5f, 0.5f, 0));
    auto* health = obstacle->AddComponent<game::HealthSystem>();
    health->Initialize(3.0f);
    // Its hit shows that passing over the out-of-radius enemy does not end the search for the
    // remaining targets.
    FakeEnemy* late = Enemy(glm::vec3(0, 0.5f, -0.5f));  // made after the out-of-radius one
    game::Projectile* p = MakeProjectile(glm::vec3(0, 0.5f, 0), MakeBomb(9.0f));

    // The hit object is handed over explicitly and stands at the centre of the blast, where the
    // formula would give the full 0.5. Its empty list therefore comes from being skipped, not from
    // distance.
    skills.explosionSkill.OnProjectileHit(nullptr, p, hit->gameObject());
    EXPECT_TRUE(hit->hits.empty());
    ASSERT_EQ(near->hits.size(), 1u);
    EXPECT_FLOAT_EQ(near->hits[0], 0.25f);  // |2 − 1| / 2 × 0.5, whatever the bomb's power
    EXPECT_TRUE(edge->hits.empty());
    EXPECT_FLOAT_EQ(health->CurrentHealth(), 3.0f - 0.125f);
    ASSERT_EQ(late->hits.size(), 1u);
    EXPECT_FLOAT_EQ(late->hits[0], 1.5f / 2.0f * 0.5f);
}

// Explosions come several a second: a finished effect hides itself and is shown again, at the
// new place and size, instead of a new object per explosion. Later objects still get the ids
// they would have had (particle systems seed their streams from them).
TEST_F(SkillTest, FinishedExplosionEffectsAreShownAgainForLaterExplosions) {
    game::ExplosionSkill& skill = skills.explosionSkill;
    skill.explosionParticle = game::PlayerTemplates::kExplosionEffect;
    skill.Initialize();
    // Collects the effects by name among the scene's root objects, hidden ones included. It is
    // called again after each change, since an explosion may add a root.
    auto effects = [&] {
        std::vector<engine::GameObject*> out;
        for (const auto& root : world.scene().roots())
            if (root->name() == game::PlayerTemplates::kExplosionEffect) out.push_back(root.get());
        return out;
    };
    game::Projectile* p = MakeProjectile(glm::vec3(0, 0.5f, 0), MakeBomb(1.0f));
    skill.OnProjectileHit(nullptr, p, nullptr);
    const int secondId = engine::Object::NextInstanceID();
    skill.OnProjectileHit(nullptr, p, nullptr);  // the first still plays: a second is made
    // The ids used up by an explosion that makes a new effect. The reuse further down must advance
    // the counter by the same amount, or objects created later would get other ids and their
    // particle streams would change.
    const int idsPerExplosion = engine::Object::NextInstanceID() - secondId;
    EXPECT_GT(idsPerExplosion, 0);
    ASSERT_EQ(effects().size(), 2u);
    // Taken before the effector is set, so it is the scale for the normal radius and the base for
    // the doubled scale expected later.
    const glm::vec3 scale = effects()[0]->transform()->localScale();
    world.StepSeconds(2.0);
    for (engine::GameObject* e : effects()) EXPECT_FALSE(e->activeSelf()) << "hidden when done";

    // Both the place and the size differ from the first explosions, so a reused effect that kept
    // its old transform would fail the checks below.
    p->transform()->SetPosition(glm::vec3(3, 0.5f, 4));
    p->SetExplosionEffector(2.0f);
    const int reuseId = engine::Object::NextInstanceID();
    skill.OnProjectileHit(nullptr, p, nullptr);
    EXPECT_EQ(engine::Object::NextInstanceID() - reuseId, idsPerExplosion);
    const std::vector<engine::GameObject*> after = effects();
    // Still two objects after three explosions: the third one took a hidden effect instead of
    // adding a root.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(skill.KeptEffectCount(), 2u);
    const auto shown = std::find_if(after.begin(), after.end(),
                                    [](engine::GameObject* e) { return e->activeSelf(); });
    ASSERT_NE(shown, after.end());
    EXPECT_EQ((*shown)->transform()->position(), glm::vec3(3, 0.5f, 4));
    EXPECT_EQ((*shown)->transform()->localScale(), scale * 2.0f);  // sized by the new radius
    // Being active is not enough; the particle system needs some simulated time before live
    // particles can prove that it restarted.
    world.StepSeconds(0.1);
    auto* ps = (*shown)->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_GT(ps->particleCount(), 0) << "it plays again";
}

// The enemy stands 3 units away, out of reach of the first explosion and inside the radius of 4
// that the effector gives. A total of one hit means that only the second explosion touched it.
TEST_F(SkillTest, TheEffectorWidensTheExplosion) {
    skills.explosionSkill.Initialize();
    FakeEnemy* far = Enemy(glm::vec3(3, 0.5f, 0));
    game::Projectile* p = MakeProjectile(glm::vec3(0, 0.5f, 0), MakeBomb(1.0f));
    skills.explosionSkill.OnProjectileHit(nullptr, p, nullptr);
    EXPECT_TRUE(far->hits.empty());
    p->SetExplosionEffector(2.0f);
    skills.explosionSkill.OnProjectileHit(nullptr, p, nullptr);
    EXPECT_EQ(far->hits.size(), 1u);
    EXPECT_FLOAT_EQ(skills.explosionSkill.CurrentRadius(), 4.0f);
}

TEST_F(SkillTest, ACustomExplosionAtTheOriginDoesNothingAndPanelsGainItsDamage) {
    skills.explosionSkill.Initialize();
    engine::GameObject* panelObject = Target("Panel", Layer("MathGateSub"), glm::vec3(5, 0.5f, 5));
    auto* panel = panelObject->AddComponent<FakeGate>();
    // The panel is about 7.1 units from the origin, well within a radius of 100, so zero damage
    // can only mean that the call was ignored.
    skills.explosionSkill.CustomExplode(glm::vec3(0.0f), 100.0f, game::ScatterSkill::ScatterMask());
    EXPECT_FLOAT_EQ(panel->panelHits, 0.0f);
    // Centred 0.5 units from the panel and away from the origin, so this call does explode.
    skills.explosionSkill.CustomExplode(glm::vec3(5, 0.5f, 5.5f), 1.0f,
                                        game::ScatterSkill::ScatterMask());
    EXPECT_FLOAT_EQ(panel->panelHits, 0.25f);  // |1 − 0.5| / 1 × 0.5
}

TEST_F(SkillTest, ADoubleScatterBombThatHitsNothingScattersOnItsLastBounce) {
    game::SkillBase& scatter = skills.doubleScatterSkill;
    skills.doubleScatterSkill.scatterCount = 3;
    // A wide enemy pad where the small bombs come down.
    // Obstacles are not on the projectile's hit layers, so the bomb itself flies over the pad.
    engine::GameObject* pad =
        Target("Pad", Layer("Obstacle"), glm::vec3(0, 0, -11), glm::vec3(16, 1, 16));
    auto* health = pad->AddComponent<game::HealthSystem>();
    health->Initialize(100.0f);
    int padHits = 0;
    health->OnHealthDecreased.SubscribeForever([&](float, float) { ++padHits; });
    game::Projectile* p =
        MakeProjectile(glm::vec3(0, 3, -20), MakeBomb(1.0f, &scatter), 10.0f, 10.0f, 3.0f);
    Route(p, scatter);
    Route(p, skills.explosionSkill);
    int killed = 0;
    // Counts kills instead of noting one, so that a second kill event during the long wait below
    // would show.
    p->OnProjectileKilled.SubscribeForever([&](game::Projectile*) { ++killed; });
    // Turns false once the projectile is gone, which makes it possible to ask about its life
    // without touching the raw pointer.
    engine::Ref<game::Projectile> ref(p);
    Seconds(0.85);
    EXPECT_TRUE(ref);  // two bounces in range: the last at 0.9 s
    Seconds(0.1);
    EXPECT_EQ(killed, 1);
    // Leaves the small bombs time to come down. With scatterCount at 3, the pad can lose health at
    // most three times, once per small bomb.
    Seconds(4.0);
    EXPECT_EQ(killed, 1);
    EXPECT_GE(padHits, 1);  // the small bombs' explosions where they landed
    EXPECT_LE(padHits, 3);
}

// A bomb made without a skill counts as carrying the explosion skill, and GetSkill falls back to
// that same skill for a value outside the known types, here 9.
TEST_F(SkillTest, EachSkillActsOnlyOnBombsOfItsOwnClass) {
    game::Projectile* triple =
        MakeProjectile(glm::vec3(0, 1, 0), MakeBomb(1.0f, &skills.tripleScatterSkill));
    game::Projectile* plain = MakeProjectile(glm::vec3(5, 1, 0), MakeBomb(1.0f));
    EXPECT_TRUE(skills.tripleScatterSkill.IsCarriedBy(triple));
    EXPECT_FALSE(skills.doubleScatterSkill.IsCarriedBy(triple));
    EXPECT_FALSE(skills.tripleScatterSkill.IsCarriedBy(plain));
    EXPECT_TRUE(skills.explosionSkill.IsCarriedBy(plain));
    EXPECT_EQ(skills.GetSkill(static_cast<game::SkillType>(9)), &skills.explosionSkill);
    EXPECT_EQ(skills.GetSkill(game::SkillType::RicochetSkill), &skills.ricochetSkill);
}

TEST_F(SkillTest, IncrementBombsGainACopyAtEveryBounce) {
    game::Projectile* p =
        MakeProjectile(glm::vec3(0, 1, 0), MakeBomb(1.0f, &skills.incrementSkill), 100.0f);
    Route(p, skills.incrementSkill);
    Seconds(1.5);  // bounces at 0.4, 0.9 and 1.4 s
    // The original visual plus one copy for each of the three bounces.
    EXPECT_EQ(p->VisualCount(), 4);
}

TEST_F(SkillTest, ScalarBombsGrowByTheContinuedTableRelativeToTheirScale) {
    // The table goes on with its last step of 0.3, giving 1.8 and 2.1. The first bounce already
    // uses the second entry, 1.5, and each factor multiplies the scale reached so far: 1.5, then
    // 2.7, then 5.67.
    skills.scalarSkill.targetScalesPerBounce = {1.2f, 1.5f};
    game::Projectile* p =
        MakeProjectile(glm::vec3(0, 1, 0), MakeBomb(1.0f, &skills.scalarSkill), 100.0f);
    Route(p, skills.scalarSkill);
    engine::Transform* visual = p->ActiveVisualTransform();
    ASSERT_NE(visual, nullptr);
    const float expected[] = {1.5f, 1.5f * 1.8f, 1.5f * 1.8f * 2.1f};
    double t = 0.4;
    for (float e : expected) {
        // Waits until an absolute time, so frame rounding does not add up over the loop. The
        // checks fall at 0.7, 1.2 and 1.7 s, each 0.2 s before the next bounce would start another
        // growth.
        Seconds(t + 0.3 - world.time().time);  // 0.3 s after the bounce the growth is done
        EXPECT_NEAR(visual->localScale().x, e, 1e-3f);
        t += 0.5;
    }
    EXPECT_FALSE(engine::Tweens::IsTweening(game::ScalarSkill::kScaleTweenId));
}

TEST_F(SkillTest, AStickyBombRidesAMovingObjectForASecondThenGoesOff) {
    engine::GameObject* gate =
        Target("MovingGate", Layer("MathGate"), glm::vec3(0, 1, 2), glm::vec3(1.0f));
    auto* mover = gate->AddComponent<FakeMover>();
    mover->collider = gate->GetComponent<engine::BoxCollider>();
    game::Projectile* p = MakeProjectile(glm::vec3(0, 1, 0), MakeBomb(1.0f, &skills.stickySkill),
                                         100.0f, 10.0f, 1.0f);
    Route(p, skills.stickySkill);
    std::vector<engine::GameObject*> hits;
    int killed = 0;
    p->OnProjectileHit.SubscribeForever(
        [&](game::Projectile*, engine::GameObject* h) { hits.push_back(h); });
    p->OnProjectileKilled.SubscribeForever([&](game::Projectile*) { ++killed; });
    Frames(2);  // the first move event probes within 2 units of the gate
    ASSERT_FALSE(p->IsTraveling());
    EXPECT_EQ(p->transform()->parent(), gate->transform());
    // The gate starts moving only after the bomb has stuck, so any sideways motion of the bomb
    // must come from its parent.
    mover->velocity = glm::vec3(2, 0, 0);
    Seconds(0.3);
    const glm::vec3 offset = p->transform()->position() - gate->transform()->position();
    Seconds(0.6);
    // The offset was taken 0.3 s into the ride and must be the same 0.6 s later. At 2 units per
    // second the gate has then moved about 1.8 units, hence the bound of 1 on x.
    EXPECT_NEAR(glm::length(p->transform()->position() - gate->transform()->position() - offset),
                0.0f, 1e-3f);
    EXPECT_GT(p->transform()->position().x, 1.0f);
    EXPECT_EQ(killed, 0);
    // Brings the ride from about 0.9 s to 1.3 s, across the one-second mark.
    Seconds(0.4);
    EXPECT_EQ(killed, 1);
    // Sticking to the gate raises no hit event of its own; the single entry comes from the end of
    // the ride.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], nullptr);  // the simulated hit that lets the explosion go off
}

TEST_F(SkillTest, ARicochetHopsUpToMaxJumpCountThenExplodes) {
    skills.ricochetSkill.maxJumpCount = 3;
    skills.ricochetSkill.ricochetDetectRadius = 2.0f;
    skills.ricochetSkill.ricochetJumpDuration = 0.3f;
    skills.ricochetSkill.Initialize();
    FakeEnemy* a = Enemy(glm::vec3(0, 0.5f, 3));
    // 1.5 units from the first enemy, inside the detect radius of 2, so each can be found from the
    // other.
    FakeEnemy* b = Enemy(glm::vec3(1.5f, 0.5f, 3));
    game::Projectile* p = MakeProjectile(glm::vec3(0, 0.5f, 0),
                                         MakeBomb(2.0f, &skills.ricochetSkill), 30.0f, 10.0f, 0.5f);
    Route(p, skills.ricochetSkill);
    int killed = 0, jumpsAtKill = -1;
    p->OnProjectileKilled.SubscribeForever([&](game::Projectile* pr) {
        ++killed;
        // Read inside the event, because the projectile may no longer exist once the wait is over.
        jumpsAtKill = pr->JumpCount();
    });
    engine::Ref<game::Projectile> ref(p);
    Seconds(0.35);  // hits a
    ASSERT_EQ(a->hits.size(), 1u);
    EXPECT_TRUE(ref);  // the hit did not end the flight: the hops did take it over
    EXPECT_FALSE(p->IsTraveling());
    EXPECT_EQ(p->JumpCount(), 1);
    // Three hops of 0.3 s take 0.9 s, so this wait covers the whole chain and the explosion after
    // it.
    Seconds(1.0);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(jumpsAtKill, 3);
    // a → b → a → b: each search leaves out only the target just reached. The chain ends with a
    // radius-1 explosion at b.
    EXPECT_GE(b->hits.size(), 1u);
}

TEST_F(SkillTest, ARicochetWithoutASecondTargetEndsAtOnceWithASmallExplosion) {
    skills.ricochetSkill.Initialize();
    FakeEnemy* a = Enemy(glm::vec3(0, 0.5f, 3));
    game::Projectile* p = MakeProjectile(glm::vec3(0, 0.5f, 0),
                                         MakeBomb(2.0f, &skills.ricochetSkill), 30.0f, 10.0f, 0.5f);
    Route(p, skills.ricochetSkill);
    engine::Ref<game::Projectile> ref(p);
    // Starts at −1 so that a kill with zero jumps differs from no kill at all.
    int jumpsAtKill = -1;
    p->OnProjectileKilled.SubscribeForever(
        [&](game::Projectile* pr) { jumpsAtKill = pr->JumpCount(); });
    Seconds(0.35);
    EXPECT_EQ(jumpsAtKill, 0);
    EXPECT_FALSE(ref);
    EXPECT_GE(a->hits.size(), 2u);  // the bomb, then the radius-1 explosion that does not skip it
}

TEST_F(SkillTest, TheManagerRunsEverySkillAndSuppliesOneZeroMuzzle) {
    engine::GameObject* managerObject = world.scene().CreateGameObject("Skills");
    auto* manager = managerObject->AddComponent<game::SkillManager>();
    manager->Initialize();
    engine::GameObject* player =
        world.templates().Instantiate(world.scene(), game::PlayerTemplates::kMainPlayer);
    auto* controller = player->GetComponent<game::MainPlayerController>();
    controller->projectileThrower->Initialize(0, 0, 0);
    // The thrower is initialised before this call, and the shoot event raised below comes from the
    // same controller's thrower.
    manager->Prepare(controller);
    EXPECT_EQ(manager->AllSkills().size(), 7u);
    EXPECT_EQ(manager->ActiveSkills().size(), 7u);
    EXPECT_EQ(manager->TryGetSkill<game::RicochetSkill>(), &skills.ricochetSkill);
    // Activating a skill that is already active must not list it twice, so the count stays at 7.
    manager->ActivateSkill(&skills.ricochetSkill);
    EXPECT_EQ(manager->ActiveSkills().size(), 7u);
    // Raises the event by hand in place of a real shot; the muzzle data is read after it.
    controller->projectileThrower->OnBeforeShoot(controller->projectileThrower.Get());
    ASSERT_EQ(manager->MuzzleOffsets().size(), 1u);
    EXPECT_EQ(manager->MuzzleOffsets()[0], glm::vec3(0.0f));
    EXPECT_TRUE(manager->MuzzleAngles().empty());
}

}  // namespace
}  // namespace player_test
