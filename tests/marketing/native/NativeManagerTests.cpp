// The store-review prompt: its gates, the request and launch flow on the headless review
// service, and what is stored after success and failure.

#include "marketing/native/NativeManager.h"

#include "../MarketingTestWorld.h"
#include "engine/platform/HeadlessStoreReviewBackend.h"
#include "engine/platform/StoreReviewService.h"
#include "engine/scene/GameObject.h"
#include "marketing/GameStatus.h"
#include "marketing/MarketingManager.h"

#include <string>
#include <vector>

namespace {

using VornGames::Marketing::MarketingManager;
using VornGames::Marketing::Native::NativeManager;

// Fixture with a review service and a native manager that is not yet started. Requests and
// launches complete only when the world steps, so tests choose the frame in which each stage of
// the flow ends.
class NativeTest : public marketing_test::MarketingTestWorld {
protected:
    NativeTest() {
        review = world.Add<engine::StoreReviewService>();
        // The cast is unchecked, so it holds only while the review service in this world is built
        // with the headless backend.
        backend = static_cast<engine::HeadlessStoreReviewBackend*>(&review->Backend());
        native = world.scene().CreateGameObject("Native")->AddComponent<NativeManager>();
        MarketingManager::Instance()->nativeManager = native;
        MarketingManager::Instance()->marketingConfigs.MarketingManagerLogLevel = 8;
    }
    // Kept out of the constructor so that a test can write the stored flag or change the tuning
    // before the manager starts.
    void Start() { MarketingManager::Initialize(); }

    engine::StoreReviewService* review = nullptr;
    engine::HeadlessStoreReviewBackend* backend = nullptr;
    NativeManager* native = nullptr;
};

TEST_F(NativeTest, StartUpLogsTheStoredFlag) {
    // The flag must be stored before Start, because start-up reads it and logs it; the stored 1 is
    // printed as "True".
    ASSERT_TRUE(store->SetInt("IsRateUsPopupShown", 1));
    Start();
    EXPECT_TRUE(native->IsInitialized());
    EXPECT_EQ(Matching("NativeManager initialize"),
              (std::vector<std::string>{"[Vorn-INFO][0] | NativeManager initialize started. ",
                                        "[Vorn-INFO][0] | NativeManager initialize done. "}));
    EXPECT_EQ(Matching("Rate us popup ever shown status"),
              std::vector<std::string>{"[Vorn-INFO][0] | Rate us popup ever shown status : True "});
}

// Each refused case closes a single gate and leaves the others open, so a refusal points at that
// gate alone.
TEST_F(NativeTest, ThePromptIsRequestedOnlyThroughEveryGate) {
    struct Case {
        const char* name;
        bool start;
        bool enabled;
        // -99 exists only in this table and is never stored; it makes the loop delete the key
        // instead.
        int stored;  // -99: no key
        bool triedBefore;
        bool requested;
    };
    const Case cases[] = {
        {"all gates open", true, true, -99, false, true},
        {"manager not started", false, true, -99, false, false},
        {"disabled in the tuning", true, false, -99, false, false},
        {"shown in an earlier session", true, true, 1, false, false},
        {"a stored 2 is not 1", true, true, 2, false, true},
        {"already tried this session", true, true, -99, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the tuning back to its defaults, so that the disabled case does not carry over
        // into the cases after it.
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        engine::DestroyImmediate(native->gameObject());
        // A new manager stands for a new session, since the memory of an earlier try goes with the
        // old one. The key-value store lives on, as it would between sessions.
        native = world.scene().CreateGameObject("Native")->AddComponent<NativeManager>();
        MarketingManager::Instance()->nativeManager = native;
        MarketingManager::Instance()->marketingConfigs.EnableRateUsPopup = c.enabled;
        ASSERT_TRUE(c.stored == -99 ? store->DeleteKey("IsRateUsPopupShown")
                                    : store->SetInt("IsRateUsPopupShown", c.stored));
        if (c.start) Start();
        if (c.triedBefore) {
            // The first try is made to fail so that it stores no flag. The second can then be
            // refused only because this session has already tried.
            backend->SetRequestFailure("no network");
            native->TryShowRateUsPopup();
            world.StepFrames(2);
            backend->SetRequestFailure("");
        }
        log.Clear();
        native->TryShowRateUsPopup();
        EXPECT_EQ(!Matching("Store Review Popup requested.").empty(), c.requested);
        // A closed gate is silent: the refused call must not write a single log line.
        if (!c.requested) EXPECT_TRUE(log.Lines().empty());
        // Lets an accepted request run to its end before the next pass destroys the manager and
        // rewrites the flag.
        world.StepFrames(2);
    }
}

TEST_F(NativeTest, ASuccessfulLaunchIsStoredAndNeverAskedAgain) {
    Start();
    native->TryShowRateUsPopup();
    EXPECT_EQ(backend->PendingCount(), 1u);  // nothing completes in the frame it was asked
    world.Step();                            // the request completes, the launch is asked
    // A finished request alone is not enough. The flag still reads 0 here and turns to 1 only
    // after the launch completes.
    EXPECT_EQ(store->GetInt("IsRateUsPopupShown"), 0);
    world.Step();  // the launch completes
    EXPECT_EQ(backend->LaunchedCount(), 1);
    EXPECT_EQ(store->GetInt("IsRateUsPopupShown"), 1);
    EXPECT_TRUE(native->IsRateUsPopupShown());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(NativeTest, FailuresAreLoggedWithTheFailingOperationAndStoreNothing) {
    struct Case {
        const char* requestError;
        const char* launchError;
        std::string line;
    };
    const Case cases[] = {
        {"no network", "",
         "[Vorn-ERROR][0] | Android show rate us failed : StoreReviewOperation(RequestReviewFlow, "
         "Error: no network)! "},
        {"", "quota reached",
         "[Vorn-ERROR][1] | Android show rate us failed : StoreReviewOperation(LaunchReviewFlow, "
         "Error: quota reached)! "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The expected lines contain the frame number, so each case starts again from 0. A failed
        // request is then reported in frame 0, and a failed launch one step later in frame 1.
        world.time().frameCount = 0;
        engine::DestroyImmediate(native->gameObject());
        native = world.scene().CreateGameObject("Native")->AddComponent<NativeManager>();
        MarketingManager::Instance()->nativeManager = native;
        Start();
        // Both settings are written on every pass, so the first case's request failure does not
        // stop the second case before its launch.
        backend->SetRequestFailure(c.requestError);
        backend->SetLaunchFailure(c.launchError);
        log.Clear();
        native->TryShowRateUsPopup();
        world.StepFrames(3);
        EXPECT_EQ(Matching("Android show rate us failed"), std::vector<std::string>{c.line});
        // Looks for the key itself, because reading the value would also give 0 if a 0 had been
        // stored.
        EXPECT_FALSE(store->HasKey("IsRateUsPopupShown"));
        // The next menu of this session asks nothing; a later session tries again.
        log.Clear();
        native->TryShowRateUsPopup();
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(NativeTest, AManagerGoneBeforeTheFlowEndsStoresNothing) {
    Start();
    native->TryShowRateUsPopup();
    // One step finishes the request and leaves the launch pending, so the manager is destroyed in
    // the middle of the flow.
    world.Step();
    engine::DestroyImmediate(native->gameObject());
    // Gives the pending launch time to complete with its manager gone; the result must not reach
    // the store.
    world.StepFrames(2);
    EXPECT_FALSE(store->HasKey("IsRateUsPopupShown"));
}

TEST_F(NativeTest, TheMenuOfTheSecondSessionLevelAsksOnceTheLifetimeLevelIsReached) {
    Start();
    auto* status = MarketingManager::GameStatus();
    // The test never calls TryShowRateUsPopup itself. The request has to come from the level
    // events, and three levels in a row must produce just one.
    for (int level = 5; level <= 7; ++level) {
        status->LevelPrepared(level, std::to_string(100 + level));
        status->LevelUnloaded(level, std::to_string(100 + level));
    }
    EXPECT_EQ(Matching("Store Review Popup requested.").size(), 1u);
    // No frame runs inside the loop, so the request and the launch can complete only here.
    world.StepFrames(2);
    EXPECT_EQ(store->GetInt("IsRateUsPopupShown"), 1);
}

}  // namespace
