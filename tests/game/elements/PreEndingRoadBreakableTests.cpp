/*
 * Damages end-of-road blocks and checks what follows: the health text, the sinking body, the
 * sounds, and the pickup that a broken block leaves behind. The fixture initialises one template
 * block with 10 health and a reward of 30, and the tests hit it through its own damage method or
 * through its two interfaces. Health changes at once, while sinking, destruction and the growth of
 * the pickup need time to pass. Pointers needed after a break are therefore taken before it.
 */
#include "game/track/TrackTestWorld.h"

#include "game/presentation/SoundCounter.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/content/GameContent.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/elements/PreEndingRoadCollectable.h"
#include "game/player/IDamagable.h"
#include "game/player/IPreEndingBreakable.h"

namespace track_test {
namespace {

using game::PreEndingRoadBreakable;

/// One block of the game's block template, on a parent standing in for the road.
class BreakableTest : public TrackTestWorld {
protected:
    BreakableTest() {
        game::GameContent::RegisterTemplates(world.templates());
        road = world.scene().CreateGameObject("Road");
        engine::GameObject* go = world.templates().Instantiate(
            world.scene(), game::GameContent::kPreEndingBlock, road->transform());
        block = go->GetComponent<PreEndingRoadBreakable>();
        // The numbers the tests work from: 10 health, so each point lost is a tenth of the block's
        // height, and a reward of 30 that is handed to the pickup.
        block->Initialize(10, 30.0f);
    }

    std::string Text() const { return block->healthText->text(); }
    // Local height of the visible body, which is 0 when unhurt and goes negative as the block
    // sinks into the road.
    float BodyY() const { return block->breakableRenderer->transform()->localPosition().y; }

    engine::GameObject* road = nullptr;
    PreEndingRoadBreakable* block = nullptr;
};

TEST_F(BreakableTest, InitialiseShowsHealthAddsTheTriggerAndHidesThePickup) {
    EXPECT_EQ(Text(), "10");
    auto* box = block->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // The trigger is 0.3 wider than the block but exactly as high and long. Its centre is raised
    // by half the height, so the box stands on the block's origin instead of being halved by it.
    EXPECT_TRUE(Near(box->size(), glm::vec3(block->objectWidth + 0.3f, block->objectHeight,
                                            block->objectLength)));
    EXPECT_TRUE(Near(box->center(), glm::vec3(0.0f, block->objectHeight * 0.5f, 0.0f)));
    EXPECT_NEAR(block->RendererHeight(), block->objectHeight, 1e-4f);
    game::PreEndingRoadCollectable* pickup = block->finishRoadCollectable.Get();
    ASSERT_NE(pickup, nullptr);
    EXPECT_FALSE(pickup->IsActive());
    EXPECT_FLOAT_EQ(pickup->MoneyReward(), 30.0f);
    // The pickup waits at scale zero and inactive, so it can be neither seen nor collected before
    // the block breaks.
    EXPECT_EQ(pickup->transform()->localScale(), glm::vec3(0.0f));
    // The health number is big: more than half the block's height.
    EXPECT_GT(block->healthText->fontSize(), block->objectHeight * 0.5f);
}

TEST_F(BreakableTest, HitsSinkTheBlockByTheLostShareAndBreakItAtZero) {
    block->TakeDamage(4);
    EXPECT_EQ(Text(), "6");
    Seconds(0.3);
    // 4 of 10 health is gone, so the body ends 0.4 of its height lower once the sink tween has
    // run.
    EXPECT_NEAR(BodyY(), -0.4f * block->objectHeight, 1e-3f);

    game::PreEndingRoadCollectable* pickup = block->finishRoadCollectable.Get();
    engine::GameObject* blockObject = block->gameObject();
    // The hit goes through the other interface. It takes 7 from the remaining 6, and health is not
    // clamped: it stays at -1, and the later hit of 5 must not bring it to -6.
    static_cast<game::IPreEndingBreakable*>(block)->TakeDamage(7);
    EXPECT_FALSE(block->IsAlive());
    EXPECT_TRUE(pickup->IsActive());
    EXPECT_EQ(pickup->transform()->parent(), road->transform());  // it outlives the block
    block->TakeDamage(5);                                         // a broken block ignores hits
    EXPECT_EQ(block->CurrentHealthPoints(), -1);

    // The handle turns false once its object is destroyed, so it can be tested after the block is
    // gone, when the plain pointers to it may no longer be used.
    engine::Ref<engine::GameObject> ref(blockObject);
    Seconds(0.6);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Near(pickup->transform()->localScale(), glm::vec3(1.0f), 1e-3f));
}

// Bombs often hit two blocks of a row in one frame: each hit and each break is heard.
TEST_F(BreakableTest, TwoHitsAndTwoBreaksInOneFrameStartTwoSoundsEach) {
    // No step runs between the hits, so all of the sounds below fall in the same frame.
    presentation_test::SoundCounter sounds(world);
    auto* other = world.templates()
                      .Instantiate(world.scene(), game::GameContent::kPreEndingBlock,
                                   road->transform())
                      ->GetComponent<PreEndingRoadBreakable>();
    other->Initialize(10, 30.0f);
    block->TakeDamage(3);
    other->TakeDamage(3);
    EXPECT_EQ(sounds.Playing(game::SoundID::ProjectileHit), 2);
    block->TakeDamage(20);
    other->TakeDamage(20);
    // The breaking hit plays the hit sound as well as the break sound: two blocks with two hits
    // each give 4 hit sounds and 2 breaks.
    EXPECT_EQ(sounds.Playing(game::SoundID::ProjectileHit), 4);
    EXPECT_EQ(sounds.Playing(game::SoundID::Break), 2);
}

TEST_F(BreakableTest, TheGeneralDamageEntryRoundsHalvesToEven) {
    game::IDamagable* damagable = block;
    // A tie goes to the even neighbour: 2.5 takes 2 and leaves 8, then 3.5 takes 4 and leaves 4.
    // Rounding halves up would take 3 first and leave 7.
    damagable->TakeDamage(2.5f);  // 2
    EXPECT_EQ(block->CurrentHealthPoints(), 8);
    damagable->TakeDamage(3.5f);  // 4
    EXPECT_EQ(block->CurrentHealthPoints(), 4);
    EXPECT_FLOAT_EQ(damagable->MaxHealth(), 10.0f);
    EXPECT_FLOAT_EQ(damagable->CurrentHealth(), 4.0f);
}

TEST_F(BreakableTest, TheSinkTweenHasTheBlocksOwnId) {
    block->TakeDamage(1);
    // The instance ID in front keeps the tweens of several blocks apart, so acting on one block's
    // tween by its id does not touch a neighbour's.
    EXPECT_EQ(block->SinkTweenId(),
              std::to_string(block->gameObject()->GetInstanceID()) + "BreakableFall");
    EXPECT_TRUE(engine::Tweens::IsTweening(block->SinkTweenId()));
}

TEST_F(TrackTestWorld, ABlockWithItsOwnBoxColliderKeepsIt) {
    engine::GameObject* go = world.scene().CreateGameObject("Block");
    auto* own = go->AddComponent<engine::BoxCollider>();
    own->SetSize(glm::vec3(2.0f));
    auto* block = go->AddComponent<PreEndingRoadBreakable>();
    // Nothing but the collider was set up on this object, so Initialize also has to cope with a
    // block that was not built from the template.
    block->Initialize(3, 1.0f);
    std::vector<engine::BoxCollider*> boxes;
    go->GetComponents(boxes);
    // One box means that no trigger was added beside it, and the existing box keeps its size and
    // stays solid.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0]->isTrigger());
    EXPECT_EQ(boxes[0]->size(), glm::vec3(2.0f));
}

}  // namespace
}  // namespace track_test
