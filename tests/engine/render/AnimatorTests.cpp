/*
 * Checks animation playback from clips and state machines through to the transforms of scene
 * objects. Clips hold curves addressed by object path, a controller joins clips into states with
 * transitions, and an Animator samples the current state and writes the pose, after which IK
 * handlers may bend limbs. Tests advance time with fixed world steps or by calling the animator's
 * own Step, then read transforms, state info and logs. The later tests cover exact pose values,
 * held poses and rebinding, where a stale cached value would show.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstring>

#include <string>
#include <vector>

using namespace engine;

namespace {

void ExpectVec3Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A hand that idles with a bob and swings its arm on "Throw", with a release event mid-swing.
class AnimatorTest : public ::testing::Test {
protected:
    // Builds the body and arm first, then the clips, the controller and the animator. Idle moves
    // the arm and Throw rotates it, so the two clips drive different properties of one object.
    void SetUp() override {
        body = world.scene().CreateGameObject("Hand");
        arm = world.scene().CreateGameObject("Arm", body->transform());
        arm->transform()->SetLocalPosition({0, 1, 0});

        // The second argument makes the clip loop. Throw is created without it and plays once.
        idle = AnimationClip::Create("Idle", true);
        idle->AddCurve("Arm", AnimatedProperty::LocalPosition,
                       {{0.0f, {0, 1, 0}}, {0.5f, {0, 1.2f, 0}}, {1.0f, {0, 1, 0}}});
        swing = AnimationClip::Create("Throw");
        // The last key gives the clip its length of 0.6 seconds. Linear interpolation from 0 to
        // 120 degrees makes the swing 200 degrees per second at normal speed.
        swing->AddCurve("Arm", AnimatedProperty::LocalEulerAngles,
                        {{0.0f, {0, 0, 0}}, {0.6f, {120, 0, 0}}}, CurveInterpolation::Linear);
        AnimationEvent release;
        release.time = 0.3f;
        release.functionName = "Release";
        release.callback = [this](GameObject& go) {
            // The callback gets the object that carries the animator, so the recorded name is Hand
            // although the curve moves Arm.
            releases.push_back({go.name(), world.time().time});
        };
        swing->AddEvent(release);

        auto controller = AnimatorController::Create("HandController");
        controller->AddTrigger("Throw");
        controller->AddFloat("SpeedMultiplier", 1.0f);
        // The first state added is the one the animator starts in; nothing else names a starting
        // state.
        controller->AddState("Idle", idle);
        controller->AddState("Throw", swing);
        // Playback of Throw is scaled by this parameter, whose starting value of 1 means normal
        // speed until a test changes it.
        controller->SetStateSpeedParameter("Throw", "SpeedMultiplier");
        controller->AddTransition("Idle", AnimatorTransitionDef::OnTrigger("Throw", "Throw"));
        // This transition has no condition: Throw goes back to Idle by itself when its clip has
        // run out.
        controller->AddTransition("Throw", AnimatorTransitionDef::AtExitTime("Idle"));
        animator = body->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
    }

    struct Release {
        std::string object;
        double time;
    };
    // The world advances in steps of 0.01 seconds, and the time tolerances below allow for about
    // one such step.
    World world{WorldDef{0.01}};
    GameObject* body = nullptr;
    GameObject* arm = nullptr;
    AnimationClipPtr idle, swing;
    Animator* animator = nullptr;
    std::vector<Release> releases;
};

}  // namespace

TEST_F(AnimatorTest, TriggerPlaysTheSwingFiresItsEventAndReturnsToIdle) {
    // Five steps reach 0.05 seconds, on the rise from 1 to 1.2, so the height must already be
    // above 1.
    world.StepFrames(5);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_GT(arm->transform()->localPosition().y, 1.0f) << "idle bob is playing";

    std::vector<std::string> named;
    // The event also goes out to subscribers, apart from the callback stored in the clip. The list
    // is declared before the subscription so that it outlives it.
    auto sub = animator->OnAnimationEvent.Subscribe(
        [&](const AnimationEvent& e) { named.push_back(e.functionName); });
    animator->SetTrigger("Throw");
    // Read before the step that starts the throw, so the measured delay may include that extra
    // frame.
    const double thrownAt = world.time().time;
    world.Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Throw"));
    EXPECT_FALSE(animator->GetBool(Animator::StringToHash("Throw")))
        << "no bool by that name: the trigger";
    // Throw has no position curve. On leaving Idle the arm must return to its rest height, not
    // keep the last bob offset.
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.0f, 1e-5f)
        << "the bob's channel is back at rest";

    // This stops at about 0.25 seconds of the clip, short of the event at 0.3. The arm has turned
    // by roughly 50 degrees, comfortably over the 30 checked below.
    world.StepSeconds(0.25);
    EXPECT_TRUE(releases.empty());
    const float halfway = arm->transform()->localEulerAngles().x;
    EXPECT_GT(halfway, 30.0f);
    // Now the clip is at about 0.35 seconds, just past the event.
    world.StepSeconds(0.1);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].object, "Hand");
    // The accepted delay runs from 0.299 to 0.321 seconds, which covers the event time and the
    // frames around it.
    EXPECT_NEAR(releases[0].time - thrownAt, 0.3 + 0.01, 0.011)
        << "within a frame of the event time";
    EXPECT_EQ(named, std::vector<std::string>{"Release"});

    // The total is now about 0.75 seconds, past the clip's 0.6, so the exit transition has been
    // taken.
    world.StepSeconds(0.4);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_EQ(releases.size(), 1u) << "the one-shot clip fired its event once";
    // A trigger that stayed set would start a second throw as soon as Idle was current again.
    world.StepSeconds(1.0);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"))
        << "the trigger was consumed";
}

TEST_F(AnimatorTest, ClipLengthsAndSpeedParameter) {
    const auto clips = animator->runtimeAnimatorController()->animationClips();
    // Clips come in the order their states were added, so index 0 is Idle and index 1 is Throw.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_FLOAT_EQ(clips[0]->length(), 1.0f);
    EXPECT_FLOAT_EQ(clips[1]->length(), 0.6f);

    animator->SetFloat("SpeedMultiplier", 2.0f);
    animator->SetTrigger("Throw");
    world.Step();
    world.StepSeconds(0.15);
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Throw"));
    // The length is that of the clip and is not halved by the doubled speed; the speed is reported
    // separately.
    EXPECT_FLOAT_EQ(info.length, 0.6f);
    EXPECT_FLOAT_EQ(info.speed, 2.0f);
    // The expected value is 0.15 * 2 / 0.6 = 0.5. One frame more adds 0.02 / 0.6, about 0.033,
    // which the tolerance of 0.04 allows.
    EXPECT_NEAR(info.normalizedTime, 0.15f * 2.0f / 0.6f, 0.04f);
    const auto playing = animator->GetCurrentAnimatorClipInfo();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].clip, swing.get());

    // This is the animator's overall speed, not the state's parameter. At zero the pose must stay
    // exactly the same while world time goes on.
    animator->SetSpeed(0.0f);
    const float frozen = arm->transform()->localEulerAngles().x;
    world.StepSeconds(0.2);
    EXPECT_EQ(arm->transform()->localEulerAngles().x, frozen);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreReportedOnce) {
    LogCapture log;
    animator->SetBool("IsMoving", true);
    animator->SetBool("IsMoving", true);
    animator->SetFloat("Throw", 1.0f);  // a trigger, not a float
    // Three bad calls give two warnings: the repeated IsMoving call is reported once, and Throw is
    // reported for its wrong type.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("Hand"));
    EXPECT_FALSE(animator->GetBool("IsMoving"));
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoPoses) {
    // The fade is asked for directly, with no trigger or transition involved.
    animator->CrossFade("Throw", 0.2f);
    world.Step();  // enters the fade
    world.StepSeconds(0.09);
    EXPECT_TRUE(animator->IsInTransition());
    const auto clips = animator->GetCurrentAnimatorClipInfo();
    ASSERT_EQ(clips.size(), 2u);
    // After about 0.1 of the 0.2 seconds both clips weigh about a half. The tolerance covers one
    // frame, which is worth 0.01 / 0.2 = 0.05.
    EXPECT_NEAR(clips[1].weight, 0.5f, 0.06f);
    // By about 0.3 seconds the fade is over but the 0.6 second clip is not, so Throw is still
    // current.
    world.StepSeconds(0.2);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Throw"));
}

TEST(AnimatorControllerTest, RefusesTransitionsThatCouldNeverSettle) {
    auto c = AnimatorController::Create("Enemy");
    c->AddTrigger("Die");
    c->AddInt("Lane");
    // A state may have no clip, which is enough here because only the controller's graph is
    // checked.
    c->AddState("Idle", nullptr);
    c->AddState("Dead", nullptr);
    LogCapture log;
    EXPECT_FALSE(c->AddTransition(
        "Idle", AnimatorTransitionDef::When("Dead", {})));  // would fire every frame
    EXPECT_FALSE(c->AddTransition("Idle", AnimatorTransitionDef::AtExitTime("Nowhere")));
    // Greater needs a number to compare, and Die is a trigger.
    EXPECT_FALSE(c->AddTransition(
        "Idle", AnimatorTransitionDef::When("Dead", {{AnimatorConditionMode::Greater, "Die"}})));
    EXPECT_FALSE(c->AddAnyStateTransition(AnimatorTransitionDef::OnTrigger("Dead", "Missing")));
    EXPECT_FALSE(c->AddTransition("Nowhere", AnimatorTransitionDef::OnTrigger("Dead", "Die")));
    // Each refusal logs one error, so a bad transition is reported when the controller is built,
    // not during play.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    // An int compared with a number is a valid condition, which shows that the checks above do not
    // refuse good transitions too.
    EXPECT_TRUE(c->AddTransition(
        "Idle", AnimatorTransitionDef::When("Dead", {{AnimatorConditionMode::Equals, "Lane", 2}})));
}

TEST(AnimatorConditionsTest, AnyStateAndIntConditions) {
    World world{WorldDef{0.02}};
    auto c = AnimatorController::Create("Enemy");
    c->AddTrigger("Die");
    c->AddInt("Lane");
    c->AddState("Idle", nullptr);
    c->AddState("Left", nullptr);
    c->AddState("Dead", nullptr);
    c->AddTransition(
        "Idle", AnimatorTransitionDef::When("Left", {{AnimatorConditionMode::Equals, "Lane", 1}}));
    // This applies whatever the current state is; Left has no transition of its own to Dead.
    c->AddAnyStateTransition(AnimatorTransitionDef::OnTrigger("Dead", "Die"));
    auto* a = world.scene().CreateGameObject("enemy")->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(c);

    // Lane is set to 2 first to show that the condition tests for equality with 1, not just for a
    // value other than zero.
    a->SetInteger("Lane", 2);
    world.Step();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
    a->SetInteger("Lane", 1);
    world.Step();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Left"));
    a->SetTrigger("Die");
    world.Step();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Dead"));
    // Dead must hold over further frames even though the any-state transition covers it as well.
    world.StepFrames(3);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Dead"))
        << "no self transition without asking";
}

// An arm of two unit bones reaching for a hand target, the way the IK controller drives it from
// OnAnimatorIK.
class IKTest : public ::testing::Test {
protected:
    // The shoulder sits at height 2 with two bones of length 1 along x, so the hand can reach
    // points up to 2 units from the shoulder.
    void SetUp() override {
        body = world.scene().CreateGameObject("Body");
        Transform* shoulder =
            world.scene().CreateGameObject("Shoulder", body->transform())->transform();
        shoulder->SetLocalPosition({0, 2, 0});
        Transform* elbow = world.scene().CreateGameObject("Elbow", shoulder)->transform();
        elbow->SetLocalPosition({1, 0, 0});
        hand = world.scene().CreateGameObject("Hand", elbow)->transform();
        hand->SetLocalPosition({1, 0, 0});
        elbow->SetLocalEulerAngles({0, 0, 10});  // a slight bend gives the plane to bend in

        auto controller = AnimatorController::Create("Body");
        controller->AddState("Idle", nullptr);
        animator = body->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
        animator->SetIKChain(AvatarIKGoal::RightHand, "Shoulder", "Shoulder/Elbow",
                             "Shoulder/Elbow/Hand");
        // The handler runs during the animator's step and reads the fixture's weight and target
        // each time, so a test changes these fields and then steps the world.
        sub = animator->OnAnimatorIK.Subscribe([this](int layer) {
            EXPECT_EQ(layer, 0);
            animator->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
            animator->SetIKRotationWeight(AvatarIKGoal::RightHand, weight);
            animator->SetIKPosition(AvatarIKGoal::RightHand, target);
            animator->SetIKRotation(AvatarIKGoal::RightHand,
                                    glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        });
    }
    World world{WorldDef{0.02}};
    GameObject* body = nullptr;
    Transform* hand = nullptr;
    Animator* animator = nullptr;
    // Kept as a member so that the subscription outlasts SetUp. It is declared after the world, so
    // it is destroyed before it.
    Subscription sub;
    // From the shoulder this is (0.5, 1, 0.8), a distance of about 1.37, within the arm's reach of
    // 2.
    glm::vec3 target{0.5f, 3.0f, 0.8f};
    float weight = 1.0f;
};

TEST_F(IKTest, HandReachesAReachableTargetAndTakesItsRotation) {
    world.Step();
    ExpectVec3Near(hand->position(), target);
    const glm::vec3 forward = hand->forward();
    // The goal turns the hand 90 degrees about y, which carries forward from +z to +x.
    ExpectVec3Near(forward, {1, 0, 0}, 1e-3f);
    world.StepFrames(5);
    ExpectVec3Near(hand->position(), target);  // stable from frame to frame
}

TEST_F(IKTest, OutOfReachStretchesTowardTheTargetAndWeightZeroLeavesThePose) {
    // This target is 5 units from the shoulder, so the arm can only straighten toward it: the hand
    // ends 2 units out along z.
    target = {0, 2, 5};
    world.Step();
    EXPECT_NEAR(glm::length(hand->position() - glm::vec3(0, 2, 0)), 2.0f, 1e-2f);
    EXPECT_GT(glm::dot(glm::normalize(hand->position() - glm::vec3(0, 2, 0)), glm::vec3(0, 0, 1)),
              0.999f);

    // With no weight the solver must leave the arm alone. The hand then returns to 1 + cos(10
    // degrees), about 1.985, which also shows that the previous frame's IK result is not carried
    // over.
    weight = 0.0f;
    world.Step();
    EXPECT_NEAR(hand->position().x, 1.0f + std::cos(glm::radians(10.0f)), 1e-3f)
        << "back to the rest pose";
}

TEST(AnimationTest, PlaysANamedClipAtItsSpeedOnce) {
    World world{WorldDef{0.01}};
    GameObject* tip = world.scene().CreateGameObject("Tip");
    auto squeeze = AnimationClip::Create("Squeeze");
    // The empty path addresses the object that holds the component, so the clip scales Tip itself.
    squeeze->AddCurve("", AnimatedProperty::LocalScale,
                      {{0.0f, {1, 1, 1}}, {0.5f, {1.5f, 0.5f, 1.5f}}, {1.0f, {1, 1, 1}}});
    int events = 0;
    AnimationEvent drop;
    drop.time = 0.5f;
    drop.functionName = "Drop";
    drop.callback = [&](GameObject&) { ++events; };
    squeeze->AddEvent(drop);
    auto* anim = tip->AddComponent<Animation>();
    // Switched off so that the first 0.2 seconds show nothing playing until Play is called.
    anim->playAutomatically = false;
    anim->AddClip(squeeze);

    world.StepSeconds(0.2);
    EXPECT_FALSE(anim->isPlaying());
    anim->SetSpeed("Squeeze", 2.0f);
    ASSERT_TRUE(anim->Play("Squeeze"));
    // At double speed 0.25 seconds brings the clip to 0.5, which is both the key where y is 0.5
    // and the time of the event.
    world.StepSeconds(0.25);
    EXPECT_TRUE(anim->IsPlaying("Squeeze"));
    EXPECT_NEAR(tip->transform()->localScale().y, 0.5f, 0.05f);
    EXPECT_EQ(events, 1);
    // The one-second clip takes half a second at this speed, and 0.55 have now passed. It has
    // stopped on its last key, and the event has not fired again.
    world.StepSeconds(0.3);
    EXPECT_FALSE(anim->isPlaying());
    ExpectVec3Near(tip->transform()->localScale(), {1, 1, 1});
    EXPECT_EQ(events, 1);

    LogCapture log;
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// A one-key curve holds its value at every time; the pose it gives must be exactly the one a
// moving curve gives at that value, and a curve replaced after binding must take over at once.
TEST(AnimationBindingTest, HeldCurvesPoseExactlyAsMovingOnesAndFollowAReplacedCurve) {
    World world{WorldDef{0.01}};
    GameObject* root = world.scene().CreateGameObject("Root");
    GameObject* held = world.scene().CreateGameObject("Held", root->transform());
    GameObject* moving = world.scene().CreateGameObject("Moving", root->transform());
    const glm::vec3 euler(12.5f, -40.0f, 71.0f), offset(0.25f, 1.5f, -2.0f);
    auto clip = AnimationClip::Create("Pose", true);
    clip->AddCurve("Held", AnimatedProperty::LocalEulerAngles, {{0.0f, euler}});
    // The only key is at 0.3 seconds, yet it must give its value at other times as well.
    clip->AddCurve("Held", AnimatedProperty::LocalPosition, {{0.3f, offset}});
    clip->AddCurve("Moving", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, glm::vec3(0.0f)}, {0.5f, euler}, {1.0f, euler}}, CurveInterpolation::Linear);
    clip->AddCurve("Moving", AnimatedProperty::LocalPosition,
                   {{0.0f, glm::vec3(0.0f)}, {0.5f, offset}, {1.0f, offset}}, CurveInterpolation::Linear);
    auto controller = AnimatorController::Create("PoseController");
    controller->AddState("Pose", clip);
    auto* animator = root->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);

    animator->Step(0.75f);  // "Moving" sits on its last two keys, at the held values
    EXPECT_EQ(held->transform()->localRotation(), moving->transform()->localRotation());
    EXPECT_EQ(held->transform()->localPosition(), moving->transform()->localPosition());

    // A curve with the same path and property replaces the earlier one instead of being added
    // beside it. The animator is already bound, so one short step must show the new value.
    clip->AddCurve("Held", AnimatedProperty::LocalPosition, {{0.0f, glm::vec3(3, 3, 3)}});
    animator->Step(0.01f);
    EXPECT_EQ(held->transform()->localPosition(), glm::vec3(3, 3, 3));
}

// Sampled Euler rotations must be the axis-angle product bit for bit (zero angles of either sign
// included), and a curve that holds a value and then moves on must not keep the held rotation.
TEST(AnimationBindingTest, SampledRotationsAreTheAxisAngleProductAndFollowHeldKeys) {
    World world{WorldDef{0.01}};
    GameObject* root = world.scene().CreateGameObject("Root");
    GameObject* bone = world.scene().CreateGameObject("Bone", root->transform());
    GameObject* expectedBone = world.scene().CreateGameObject("Expected");
    const std::vector<Vector3Key> keys = {
        {0.0f, {30, 0, 0}}, {0.5f, {0, -0.0f, 45}}, {0.75f, {-0.0f, 12, -0.0f}}};
    auto clip = AnimationClip::Create("Steps", true);
    clip->AddCurve("Bone", AnimatedProperty::LocalEulerAngles, keys, CurveInterpolation::Constant);
    // The last key is at 0.75, which would otherwise set the length. The loop has to be one second
    // long to agree with the fmod below.
    clip->SetLength(1.0f);
    auto controller = AnimatorController::Create("StepsController");
    controller->AddState("Steps", clip);
    auto* animator = root->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);

    float t = 0.0f;
    // The clip times are about 0.1, 0.2, 0.6, 0.85, 0.15 and 0.45: the first key twice, the
    // second, the third, then the first again after the wrap.
    for (float dt : {0.1f, 0.1f, 0.4f, 0.25f, 0.3f, 0.3f}) {  // holds, steps, wraps to the start
        animator->Step(dt);
        t += dt;
        const glm::vec3 euler = clip->curves()[0].Evaluate(std::fmod(t, 1.0f));
        const glm::vec3 r = glm::radians(euler);
        // Applied right to left, this turns about z first, then x, then y. The result is stored in
        // a transform and read back, so both sides of the comparison pass through one.
        expectedBone->transform()->SetLocalRotation(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                                                    glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                                    glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
        const glm::quat got = bone->transform()->localRotation();
        const glm::quat want = expectedBone->transform()->localRotation();
        // Bytes are compared because == treats 0.0 and -0.0 as equal and would miss a wrong sign.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "at clip time " << t;
    }
}

// The game's arms: a shoulder and a hand (no elbow) under a body that turns and moves every
// frame; the hand must take the goal's world rotation each frame, whatever the body did.
TEST(IKShoulderHandTest, HandTakesTheGoalRotationUnderAMovingBody) {
    World world{WorldDef{0.02}};
    GameObject* body = world.scene().CreateGameObject("Body");
    Transform* shoulder =
        world.scene().CreateGameObject("Shoulder", body->transform())->transform();
    shoulder->SetLocalPosition({0.3f, 1.5f, 0});
    Transform* hand = world.scene().CreateGameObject("Hand", shoulder)->transform();
    hand->SetLocalPosition({0, -0.6f, 0.1f});
    auto controller = AnimatorController::Create("Body");
    controller->AddState("Idle", nullptr);
    auto* animator = body->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    // The empty middle path says that the chain has no elbow, so the shoulder alone aims the hand.
    animator->SetIKChain(AvatarIKGoal::RightHand, "Shoulder", "", "Shoulder/Hand");
    glm::vec3 target(0.2f, 1.2f, 0.6f);
    glm::quat goal(1, 0, 0, 0);
    Subscription sub = animator->OnAnimatorIK.Subscribe([&](int) {
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
        animator->SetIKPosition(AvatarIKGoal::RightHand, target);
        animator->SetIKRotation(AvatarIKGoal::RightHand, goal);
    });
    for (int frame = 0; frame < 4; ++frame) {
        body->transform()->SetPositionAndRotation(
            {frame * 0.7f, 0, frame * 1.3f},
            glm::angleAxis(glm::radians(25.0f * frame), glm::vec3(0, 1, 0)));
        // The target moves with the body but the goal rotation is set in world space and turns at
        // another rate. A hand that merely inherited the body's turn would fail.
        target = body->transform()->TransformPoint({0.2f, 1.2f, 0.6f});
        goal =
            glm::angleAxis(glm::radians(40.0f * frame + 10.0f), glm::normalize(glm::vec3(1, 2, 0)));
        world.Step();
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. The limit allows about half a degree.
        EXPECT_GT(std::abs(glm::dot(hand->rotation(), goal)), 0.99999f) << "frame " << frame;
        // Only the direction is compared. The hand sits about 0.61 from the shoulder and the
        // target about 0.68, so without an elbow the hand cannot reach it.
        const glm::vec3 toHand = glm::normalize(hand->position() - shoulder->position());
        const glm::vec3 toTarget = glm::normalize(target - shoulder->position());
        EXPECT_GT(glm::dot(toHand, toTarget), 0.9999f) << "frame " << frame;
    }
}

// A finished clip holds its last pose without being sampled again; the held pose must still be
// written over bones moved since, follow a replaced curve and a new state, and survive a rebind
// (which puts the model back in its rest pose).
TEST(AnimatorHeldPoseTest, AFinishedClipKeepsItsPoseThroughMovesEditsAndRebinds) {
    World world{WorldDef{0.01}};
    GameObject* root = world.scene().CreateGameObject("Root");
    Transform* bone = world.scene().CreateGameObject("Bone", root->transform())->transform();
    auto fall = AnimationClip::Create("Fall");
    fall->AddCurve("Bone", AnimatedProperty::LocalPosition,
                   {{0.0f, {0, 0, 0}}, {0.5f, {0, -1, 0}}});
    auto stand = AnimationClip::Create("Stand");
    stand->AddCurve("Bone", AnimatedProperty::LocalPosition, {{0.0f, {0, 2, 0}}});
    auto controller = AnimatorController::Create("FallController");
    controller->AddState("Fall", fall);
    controller->AddState("Stand", stand);
    auto* animator = root->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);

    // One step of a full second runs past the half-second clip, which does not loop, so the pose
    // is that of its last key.
    animator->Step(1.0f);
    EXPECT_EQ(bone->localPosition(), glm::vec3(0, -1, 0));
    // Moves the bone behind the animator's back, where an animator that skipped writing an
    // unchanged pose would leave it.
    bone->SetLocalPosition({5, 5, 5});
    animator->Step(0.1f);
    EXPECT_EQ(bone->localPosition(), glm::vec3(0, -1, 0)) << "a moved bone takes the held pose";

    fall->AddCurve("Bone", AnimatedProperty::LocalPosition,
                   {{0.0f, {0, 0, 0}}, {0.5f, {0, -3, 0}}});
    animator->Step(0.1f);
    EXPECT_EQ(bone->localPosition(), glm::vec3(0, -3, 0)) << "a replaced curve";

    animator->Play("Stand");
    animator->Step(0.1f);
    EXPECT_EQ(bone->localPosition(), glm::vec3(0, 2, 0));
    // The last argument starts the clip at its end, so the held pose is expected at once. From the
    // beginning, 0.1 seconds would give a pose somewhere between the keys.
    animator->Play("Fall", 0, 1.0f);
    animator->Step(0.1f);
    EXPECT_EQ(bone->localPosition(), glm::vec3(0, -3, 0)) << "back in the held state";

    animator->SetIKChain(AvatarIKGoal::LeftHand, "", "", "Bone");  // rebinds from the rest pose
    // The bone was created without a position, so its rest pose is the origin. The held pose comes
    // back with the next step, not with the rebind itself.
    EXPECT_EQ(bone->localPosition(), glm::vec3(0, 0, 0));
    animator->Step(0.1f);
    EXPECT_EQ(bone->localPosition(), glm::vec3(0, -3, 0)) << "after a rebind";
}
