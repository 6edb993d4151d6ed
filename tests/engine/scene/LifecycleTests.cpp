/*
 * Checks how GameObjects, components and transforms live and die inside a World. Recorder
 * components append their callbacks to a shared journal, and tests compare that text with the
 * expected order: Awake and OnEnable on adding, then Start, FixedUpdate, Update and LateUpdate in
 * a step, with deferred destruction at its end. Many tests destroy or discard objects from inside
 * a callback, where teardown must not repeat a handler or disturb the loop. Other tests cover
 * transform arithmetic, component searches, time scaling and singletons. Refs are used to see
 * whether an object is gone without touching freed memory.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Singleton.h"
#include "engine/scene/Transform.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Recorders write here when it is set and stay silent while it is null, so a component needs no
// link to the test that reads its calls.
std::vector<std::string>* journal = nullptr;

// Writes id:callback to the journal, so tests can compare the order of calls as plain text. The
// constructor asks for the three per-frame callbacks, since they are delivered by mask and not
// merely by being overridden.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {
        SetUpdateEventMask(kUseFixedUpdate | kUseUpdate | kUseLateUpdate);
    }
    void Log(const char* what) {
        if (journal) journal->push_back(id + ":" + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

// Sets no mask, so it stands for a component that has no per-frame work.
struct Quiet : Component {};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &calls; }
    // Must be cleared before the fixture is destroyed: calls is declared after world and so dies
    // first, and components torn down with the world would otherwise write into a dead vector.
    void TearDown() override { journal = nullptr; }
    World world{WorldDef{0.02}};  // one fixed step per frame
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(SceneTest, LifecycleRunsInOrder) {
    GameObject* go = world.scene().CreateGameObject("a");
    go->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, while Start waits for the first frame and comes
    // before its FixedUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
    calls.clear();
    go->SetActive(false);
    // This inactive frame must log nothing. Reactivating gives OnEnable at once, and neither Awake
    // nor Start comes a second time.
    world.Step();
    go->SetActive(true);
    world.scene().Destroy(go);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnDisable", "r:OnEnable"}));
    calls.clear();
    world.Step();
    // Destroy was requested before this step, yet the object still gets its full frame; OnDisable
    // and OnDestroy follow LateUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:FixedUpdate", "r:Update", "r:LateUpdate", "r:OnDisable",
                                               "r:OnDestroy"}));
}

TEST_F(SceneTest, InactiveObjectDelaysAwakeUntilActivated) {
    GameObject* parent = world.scene().CreateGameObject("p");
    // The child added below is active itself but has an inactive parent, and that withholds Awake
    // as well as OnEnable until the parent's SetActive(true), which runs both before it returns.
    parent->SetActive(false);
    GameObject* child = world.scene().CreateGameObject("c", parent->transform());
    child->AddComponent<Recorder>();
    world.Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST_F(SceneTest, RefsReadNullAfterDestruction) {
    GameObject* go = world.scene().CreateGameObject("a");
    auto* rec = go->AddComponent<Recorder>();
    Ref<GameObject> goRef(go);
    Ref<Recorder> recRef(rec);
    // A Ref to a derived type converts to one of its base, and the converted one must read null
    // together with the others.
    Ref<Component> baseRef = recRef;
    world.scene().Destroy(go);
    EXPECT_TRUE(goRef);  // deferred to the end of the frame
    world.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(baseRef.Get(), nullptr);
}

TEST_F(SceneTest, DestroyingDuringUpdateDoesNotDisturbTheLoop) {
    struct Killer : Component {
        Ref<GameObject> victim;
        Killer() { SetUpdateEventMask(kUseUpdate); }
        void Update() override { DestroyImmediate(victim.Get()); }
    };
    // a is created first, so its Update is expected to run first and to remove b while the update
    // list is being walked; b then gets OnDestroy but no Update.
    GameObject* a = world.scene().CreateGameObject("a");
    GameObject* b = world.scene().CreateGameObject("b");
    a->AddComponent<Killer>()->victim = b;
    b->AddComponent<Recorder>("b");
    world.Step();
    EXPECT_EQ(world.scene().roots().size(), 1u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b:OnDestroy"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "b:Update"), calls.end());
}

// Teardown code that destroys more of the scene at once must not pull the object being torn
// down out from under the destroy that is running (each OnDestroy exactly once, nothing freed
// while still being walked).
TEST_F(SceneTest, DestroyImmediateFromInsideATeardownIsSafe) {
    struct DestroysParent : Component {
        void OnDestroy() override { DestroyImmediate(transform()->parent()->gameObject()); }
    };
    struct DestroysSibling : Component {
        Ref<Component> sibling;
        void OnDestroy() override { DestroyImmediate(sibling.Get()); }
    };
    GameObject* parent = world.scene().CreateGameObject("parent");
    parent->AddComponent<Recorder>("parent");
    GameObject* child = world.scene().CreateGameObject("child", parent->transform());
    child->AddComponent<DestroysParent>();
    child->AddComponent<Recorder>("child");
    calls.clear();
    // Destroying the child reaches DestroysParent, which destroys the parent while the child still
    // hangs below it. The inner call covers the child again, so teardown has to notice that it is
    // already under way there.
    world.scene().DestroyImmediate(child);
    EXPECT_TRUE(world.scene().roots().empty());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "child:OnDestroy"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "parent:OnDestroy"), 1);

    GameObject* go = world.scene().CreateGameObject("go");
    auto* first = go->AddComponent<DestroysSibling>();
    // The sibling can go down from inside first's OnDestroy, and the destroy of the whole object
    // must then not run its callbacks a second time.
    first->sibling = go->AddComponent<Recorder>("sibling");
    calls.clear();
    world.scene().DestroyImmediate(go);
    EXPECT_TRUE(world.scene().roots().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"sibling:OnDisable", "sibling:OnDestroy"}));

    struct DestroysItsObjectWhenDisabled : Recorder {
        DestroysItsObjectWhenDisabled() : Recorder("self") {}
        void OnDisable() override {
            Recorder::OnDisable();
            DestroyImmediate(gameObject());
        }
    };
    GameObject* lone = world.scene().CreateGameObject("lone");
    auto* self = lone->AddComponent<DestroysItsObjectWhenDisabled>();
    calls.clear();
    // Here a single component is destroyed, and its OnDisable widens that to the whole object. The
    // component must still get OnDisable and OnDestroy once each.
    world.scene().DestroyImmediate(self);
    EXPECT_TRUE(world.scene().roots().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"self:OnDisable", "self:OnDestroy"}));
}

// An effect cannot leave its object while the object is being destroyed (it would stay in the
// scene half torn down, and the scene's own teardown would never finish); asking is an error,
// and the child goes with its parent.
TEST_F(SceneTest, AChildCannotLeaveAnObjectBeingDestroyed) {
    struct DetachesChild : Component {
        // Asks to make the child a root object while its parent is going down. Had the request
        // been granted, the child would show up in the roots() check below.
        void OnDestroy() override { transform()->GetChild(0)->SetParent(nullptr, true); }
    };
    GameObject* bomb = world.scene().CreateGameObject("bomb");
    world.scene().CreateGameObject("fx", bomb->transform())->AddComponent<Recorder>("fx");
    bomb->AddComponent<DetachesChild>();
    LogCapture log;
    calls.clear();
    world.scene().DestroyImmediate(bomb);
    EXPECT_TRUE(world.scene().roots().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"fx:OnDisable", "fx:OnDestroy"}));
    EXPECT_TRUE(log.Contains("being destroyed"));
}

// A parent scaled to nothing (a pop-in that starts at scale 0) has no inverse; placing a child
// in world space under it must still give finite local values, zero along the collapsed axes.
TEST_F(SceneTest, WorldPlacementUnderAZeroScaleParentStaysFinite) {
    GameObject* p = world.scene().CreateGameObject("p");
    p->transform()->SetPosition({1, 2, 3});
    p->transform()->SetLocalScale({0, 0, 0});
    GameObject* c = world.scene().CreateGameObject("c");
    c->transform()->SetPosition({5, 2, 3});
    LogCapture log;
    c->transform()->SetParent(p->transform(), true);
    // With the parent's three axes at scale 0 there is nothing to divide by, so the local position
    // becomes zero and the child lands on the parent instead of staying at (5, 2, 3).
    EXPECT_EQ(c->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(c->transform()->position(), glm::vec3(1, 2, 3));

    p->transform()->SetLocalScale({2, 0, 2});
    c->transform()->SetPosition({5, 7, 3});
    // The world offset from the parent is (4, 5, 0): X gives 4 / 2 = 2, Y is collapsed and gives 0
    // instead of 5 / 0, and Z gives 0 / 2 = 0.
    EXPECT_EQ(c->transform()->localPosition(), glm::vec3(2, 0, 0));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SceneTest, ComponentsWithoutUpdateCostNothingPerFrame) {
    GameObject* go = world.scene().CreateGameObject("a");
    go->AddComponent<Quiet>();
    go->AddComponent<Recorder>();
    world.StepFrames(2);
    // The Recorder is the one entry; Quiet has no mask and so is not listed.
    EXPECT_EQ(world.scene().UpdateListSize(), 1u);
}

// A derived callback that also runs its base class's keeps running every frame: the opt-in is the
// mask, not whether the base was called.
TEST_F(SceneTest, AnOverrideThatCallsTheBaseKeepsTicking) {
    struct Chained : Recorder {
        void FixedUpdate() override {
            Recorder::FixedUpdate();
            Component::FixedUpdate();
        }
        void Update() override {
            Recorder::Update();
            Component::Update();
        }
        void LateUpdate() override {
            Recorder::LateUpdate();
            Component::LateUpdate();
        }
    };
    world.scene().CreateGameObject("a")->AddComponent<Chained>();
    world.StepFrames(5);
    for (const char* what : {"r:FixedUpdate", "r:Update", "r:LateUpdate"})
        EXPECT_GE(std::count(calls.begin(), calls.end(), what), 4) << what;
}

// The mask decides per callback, and a change while running (even from inside the callback)
// takes effect from the next frame without disturbing the others in the list.
TEST_F(SceneTest, TheUpdateEventMaskChoosesTheCallbacksAndCanChangeWhileRunning) {
    struct StopsAfterTwo : Recorder {
        int updates = 0;
        void Update() override {
            Recorder::Update();
            // Set from inside the second Update. The counter keeps rising afterwards, so when the
            // mask is restored later in the test this condition does not match again.
            if (++updates == 2) SetUpdateEventMask(kUseLateUpdate);
        }
    };
    GameObject* go = world.scene().CreateGameObject("a");
    auto* unasked = go->AddComponent<Recorder>("u");
    unasked->SetUpdateEventMask(kUseNoUpdate);
    auto* stops = go->AddComponent<StopsAfterTwo>();
    auto* other = go->AddComponent<Recorder>("o");
    other->SetUpdateEventMask(kUseUpdate);
    world.StepFrames(4);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "u:Update"), 0);
    // Two updates before the mask changed, but four late updates, because that callback stayed in
    // the mask throughout.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:Update"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:LateUpdate"), 4);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "o:Update"), 4);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "o:LateUpdate"), 0);

    calls.clear();
    stops->SetUpdateEventMask(kUseUpdate);
    unasked->SetUpdateEventMask(kUseUpdate);
    world.Step();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:Update"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "u:Update"), 1);
    // unasked had no callbacks at first and has now joined the other two, which makes three
    // entries.
    EXPECT_EQ(world.scene().UpdateListSize(), 3u);
}

TEST_F(SceneTest, TimeScaleZeroFreezesScaledTimeAndFixedSteps) {
    world.scene().CreateGameObject("a")->AddComponent<Recorder>();
    world.Step();
    calls.clear();
    world.time().timeScale = 0.0f;
    world.StepFrames(3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:FixedUpdate"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:Update"), 3);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.0f);
    // Unscaled time counts four frames of 0.02 s = 0.08, scaled time just the one frame before the
    // scale went to zero.
    EXPECT_NEAR(world.time().unscaledTime, 0.08, 1e-9);
    EXPECT_NEAR(world.time().time, 0.02, 1e-9);
    EXPECT_EQ(world.time().frameCount, 4);
}

// Builds its own World because the fixture's 0.02 s frame matches the fixed step exactly. At 1/60
// s a frame is shorter than a step, so the remainder must carry over and some frames run no step
// at all.
TEST(FixedSteps, AccumulateAcrossFrames) {
    struct Counter : Component {
        int fixed = 0;
        Counter() { SetUpdateEventMask(kUseFixedUpdate); }
        void FixedUpdate() override { ++fixed; }
    };
    World world{WorldDef{1.0 / 60.0}};
    auto* c = world.scene().CreateGameObject("a")->AddComponent<Counter>();
    world.StepFrames(60);  // one second at 60 fps = 50 steps of 0.02 s
    EXPECT_EQ(c->fixed, 50);
}

TEST_F(SceneTest, TransformHierarchyKeepsOrWorldPose) {
    GameObject* p = world.scene().CreateGameObject("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetLocalEulerAngles({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = world.scene().CreateGameObject("c");
    c->transform()->SetPosition({10, 0, 5});
    c->transform()->SetParent(p->transform(), true);
    EXPECT_NEAR(glm::distance(c->transform()->position(), glm::vec3(10, 0, 5)), 0.0f, 1e-5f);
    // +Z of the parent turned to +X: world (10,0,5) is 5 units to the parent's left, scale 2.
    EXPECT_NEAR(glm::distance(c->transform()->localPosition(), glm::vec3(-2.5f, 0, 0)), 0.0f, 1e-5f);
    // Going to world space and back must return the same point even with the parent's position,
    // yaw and scale combined, which needs the inverse applied in the opposite order.
    const glm::vec3 back = p->transform()->InverseTransformPoint(p->transform()->TransformPoint({1, 2, 3}));
    EXPECT_NEAR(glm::distance(back, glm::vec3(1, 2, 3)), 0.0f, 1e-4f);

    GameObject* d = world.scene().CreateGameObject("d");
    d->transform()->SetLocalPosition({1, 0, 0});
    d->transform()->SetParent(p->transform(), false);
    // Here the local (1, 0, 0) is kept instead of the world pose: it is scaled to (2, 0, 0), yawed
    // 90 degrees to (0, 0, -2), then moved by the parent to (10, 0, -2).
    EXPECT_NEAR(glm::distance(d->transform()->position(), glm::vec3(10, 0, -2)), 0.0f, 1e-5f);

    // c was parented first and sat at index 0, so d has to move ahead of it.
    d->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), d->transform());
    EXPECT_EQ(d->transform()->GetSiblingIndex(), 0);

    // A cycle is refused.
    p->transform()->SetParent(d->transform());
    // p was a root and must stay one, since d is its own child.
    EXPECT_EQ(p->transform()->parent(), nullptr);
}

TEST_F(SceneTest, LookAtAndAxes) {
    GameObject* go = world.scene().CreateGameObject("a");
    go->transform()->LookAt({5, 0, 0});
    // Looking along +X is a yaw of 90 degrees, which carries the right axis from +X to -Z.
    EXPECT_NEAR(glm::distance(go->transform()->forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(go->transform()->right(), glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 90.0f, 1e-3f);
    go->transform()->SetLocalEulerAngles({0, 720 + 45, 0});
    // Two full turns and 45 degrees read back as 45, so code must not expect to get the angle it
    // passed in.
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(SceneTest, GetComponentFamily) {
    GameObject* p = world.scene().CreateGameObject("p");
    GameObject* c = world.scene().CreateGameObject("c", p->transform());
    GameObject* g = world.scene().CreateGameObject("g", c->transform());
    auto* top = p->AddComponent<Recorder>("top");
    auto* deep = g->AddComponent<Recorder>("deep");
    // The search starts at the object itself, so g finds its own component before the one on p.
    EXPECT_EQ(g->GetComponentInParent<Recorder>(), deep);
    EXPECT_EQ(c->GetComponentInParent<Recorder>(), top);
    EXPECT_EQ(c->GetComponentInChildren<Recorder>(), deep);
    g->SetActive(false);
    // An inactive object is skipped unless the argument asks for inactive ones; Find by name,
    // below, reaches g although it is inactive.
    EXPECT_EQ(c->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(c->GetComponentInChildren<Recorder>(true), deep);
    EXPECT_EQ(p->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(world.scene().Find("g"), g);
}

namespace {
// Counts its SingletonAwake calls, so the test can tell that the surviving instance was set up
// once.
struct Manager : Singleton<Manager> {
    int awakes = 0;
    void SingletonAwake() override { ++awakes; }
};
}  // namespace

TEST_F(SceneTest, SingletonIsFoundOrCreatedAndCopiesDestroyThemselves) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "Manager");
    EXPECT_EQ(Manager::Instance(), m);
    GameObject* extra = world.scene().CreateGameObject("extra");
    extra->AddComponent<Manager>();
    world.Step();
    // The second instance takes its whole object with it during the frame, and the first stays the
    // one in use.
    EXPECT_EQ(world.scene().Find("extra"), nullptr);
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(m->awakes, 1);
    world.scene().DestroyImmediate(m->gameObject());
    Manager* again = Manager::Instance();
    EXPECT_NE(again, nullptr);
}

namespace {

// A level piece whose own callback ends the level: it discards its level's root, then goes on
// touching itself, as an ending area does after its finish callback.
struct SelfUnloader : Component {
    Transform* levelRoot = nullptr;
    int* journalOfCalls = nullptr;
    // Lets the test run an ordinary first frame before the one that discards the level.
    bool armed = false;
    SelfUnloader() { SetUpdateEventMask(kUseUpdate); }
    void Update() override {
        if (!armed) return;
        engine::DeactivateAndDestroy(levelRoot->gameObject());
        armed = false;  // freed memory here would be caught by the sanitizer build
        ++*journalOfCalls;
    }
};

}  // namespace

TEST_F(SceneTest, DeactivateAndDestroyTakesAnObjectOutOfPlayAtOnceAndFreesItAtTheEndOfTheFrame) {
    auto* tweens = world.Add<TweenManager>();
    auto* timers = world.Add<TimerService>();
    world.Add<PhysicsWorld>();
    GameObject* holder = world.scene().CreateGameObject("LevelManager");
    GameObject* level = world.scene().CreateGameObject("Level", holder->transform());
    GameObject* piece = world.scene().CreateGameObject("Piece", level->transform());
    // Added before SelfUnloader, so that piece:Update is logged before the level is discarded in
    // the same frame.
    piece->AddComponent<Recorder>("piece");
    auto* unloader = piece->AddComponent<SelfUnloader>();
    unloader->levelRoot = level->transform();
    int finishedCalls = 0;
    unloader->journalOfCalls = &finishedCalls;
    piece->AddComponent<BoxCollider>()->SetIsTrigger(true);
    const Ref<Recorder> recorder = piece->GetComponent<Recorder>();
    DOMoveX(piece->transform(), 10.0f, 1.0f).SetLink(piece);
    world.Step();
    calls.clear();
    // Due in the next frame's timer phase, which runs after the Update that discards the level.
    bool timerFired = false;
    // 0.01 s is shorter than the 0.02 s frame, so the timer would fire in the coming step if its
    // owner, the recorder, were still in play.
    timers->Start(0.01f, [&] { timerFired = true; }, false, recorder.Get());
    const Ref<GameObject> pieceRef(piece);
    unloader->armed = true;

    // The step's Update discards the level from inside the piece's own call.
    world.Step();
    EXPECT_EQ(finishedCalls, 1);
    // LateUpdate is missing because the piece was disabled during Update; OnDestroy follows at the
    // end of the same frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"piece:FixedUpdate", "piece:Update", "piece:OnDisable",
                                             "piece:OnDestroy"}));
    EXPECT_FALSE(pieceRef);
    EXPECT_FALSE(timerFired);
    EXPECT_EQ(tweens->ActiveCount(), 0);  // killed in this frame's tween phase
    EXPECT_EQ(holder->transform()->childCount(), 0);
}

TEST_F(SceneTest, ADiscardedObjectAnswersNoQueryAndCannotComeBack) {
    world.Add<PhysicsWorld>();
    GameObject* holder = world.scene().CreateGameObject("LevelManager");
    GameObject* level = world.scene().CreateGameObject("Level", holder->transform());
    level->AddComponent<Recorder>("level");
    level->AddComponent<SphereCollider>()->SetRadius(1.0f);
    world.Step();
    calls.clear();
    Collider* hits[4];
    // Shows that the collider is found beforehand, so that the zero after the discard means
    // something.
    ASSERT_EQ(Physics::OverlapSphere(glm::vec3(0.0f), 2.0f, hits, 4), 1);

    world.scene().DeactivateAndDestroy(level);
    EXPECT_EQ(calls, (std::vector<std::string>{"level:OnDisable"}));
    EXPECT_TRUE(level->isDiscarded());
    EXPECT_EQ(world.scene().Find("Level"), nullptr);
    // The argument asks for inactive objects too, so this is more than the usual skipping: a
    // discarded object is left out of searches that start outside it.
    EXPECT_EQ(world.scene().FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_TRUE(holder->GetComponentsInChildren<Recorder>(true).empty());
    EXPECT_EQ(Physics::OverlapSphere(glm::vec3(0.0f), 2.0f, hits, 4), 0);
    // Its own code still sees its subtree while it finishes a call.
    EXPECT_EQ(level->GetComponentsInChildren<Recorder>(true).size(), 1u);
    // What its handlers add to it goes with it; it cannot be brought back or moved out.
    GameObject* late = world.scene().CreateGameObject("Late", level->transform());
    EXPECT_TRUE(late->isDiscarded());
    {
        LogCapture log;
        level->SetActive(true);
        late->transform()->SetParent(holder->transform(), true);
        EXPECT_TRUE(log.Contains("cannot activate"));
        EXPECT_TRUE(log.Contains("cannot move a discarded object"));
    }
    EXPECT_FALSE(level->activeInHierarchy());
    // The refused move changed nothing: late stays below the discarded level and goes down with it
    // in the next step.
    EXPECT_EQ(late->transform()->parent(), level->transform());

    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"level:OnDisable", "level:OnDestroy"}));
    EXPECT_EQ(holder->transform()->childCount(), 0);
}

namespace {

// Counts its own destructions, so a test can tell when memory is released.
struct FreeCounter : Component {
    int* freed = nullptr;
    ~FreeCounter() override {
        if (freed) ++*freed;
    }
};

}  // namespace

// A discarded tree is destroyed at the end of its frame like any other object (handlers run,
// references read null, it leaves the hierarchy) and freed at the end of the next one; an object
// destroyed without being discarded is freed at once, and clearing the scene frees what is held.
TEST_F(SceneTest, ADiscardedTreeIsFreedOneFrameAfterItIsDestroyed) {
    int freed = 0;
    GameObject* holder = world.scene().CreateGameObject("LevelManager");
    GameObject* level = world.scene().CreateGameObject("Level", holder->transform());
    GameObject* piece = world.scene().CreateGameObject("Piece", level->transform());
    piece->AddComponent<Recorder>("piece");
    piece->AddComponent<FreeCounter>()->freed = &freed;
    level->AddComponent<FreeCounter>()->freed = &freed;
    GameObject* plain = world.scene().CreateGameObject("Plain");
    plain->AddComponent<FreeCounter>()->freed = &freed;
    const Ref<GameObject> levelRef(level), pieceRef(piece);
    const Ref<Recorder> recorder = piece->GetComponent<Recorder>();
    world.Step();
    calls.clear();

    world.scene().DeactivateAndDestroy(level);
    world.scene().Destroy(plain);
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"piece:OnDisable", "piece:OnDestroy"}));
    EXPECT_FALSE(levelRef);
    EXPECT_FALSE(pieceRef);
    EXPECT_FALSE(recorder) << "components of the held tree read as destroyed too";
    EXPECT_EQ(holder->transform()->childCount(), 0);
    // holder is the one root left: Plain is gone, and Level left its parent without becoming a
    // root.
    EXPECT_EQ(world.scene().roots().size(), 1u);
    EXPECT_EQ(freed, 1) << "only the object that was not discarded is freed in its frame";
    // The held tree counts as one although it contains two objects.
    EXPECT_EQ(world.scene().HeldDiscardedCount(), 1u);

    world.Step();
    // One from Plain plus the two counters in the discarded tree.
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(world.scene().HeldDiscardedCount(), 0u);
    EXPECT_EQ(calls.size(), 2u) << "freeing runs no handler again";

    GameObject* next = world.scene().CreateGameObject("Next", holder->transform());
    next->AddComponent<FreeCounter>()->freed = &freed;
    world.scene().DeactivateAndDestroy(next);
    world.Step();
    EXPECT_EQ(world.scene().HeldDiscardedCount(), 1u);
    // Clear must release the held object without waiting for another frame. It also does so while
    // freed, a local that the counters point to, still exists; the world outlives this test body.
    world.scene().Clear();
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(world.scene().HeldDiscardedCount(), 0u);
}
