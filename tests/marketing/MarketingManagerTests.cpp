// Start-up of the marketing library and its reactions to the game status.

#include "marketing/MarketingManager.h"

#include "MarketingTestWorld.h"
#include "engine/platform/RemoteConfigStore.h"
#include "engine/scene/GameObject.h"
#include "marketing/ManagerBase.h"
#include "marketing/analytics/AnalyticsManager.h"
#include "marketing/native/NativeManager.h"

namespace {

using VornGames::Marketing::GameStatus;
using VornGames::Marketing::Analytics::AnalyticsManager;
using VornGames::Marketing::Native::NativeManager;
using VornGames::Marketing::ManagerBase;
using VornGames::Marketing::MarketingConfigs;
using VornGames::Marketing::MarketingManager;
using VornGames::Marketing::ProcessStatus;
using VornGames::Marketing::Utilities::LogLevel;
using VornGames::Marketing::Utilities::SDKLog;

// Writes its name into the shared journal at start-up and checks what it was handed.
class RecordingManager final : public ManagerBase {
public:
    // Empty until AddManager fills it in, which has to happen before start-up because OnInitialize
    // writes it to the journal and the log.
    std::string name;
    // Not owned. It points at the fixture's vector and OnInitialize dereferences it unchecked, so
    // it must be set before the library starts.
    std::vector<std::string>* journal = nullptr;
    std::vector<ProcessStatus> statuses;
    engine::Subscription subscription;

    // Has to be called before start-up, or the change to Working would be missing from statuses.
    // The handler captures this, so the handle is kept in the component itself.
    void Watch() {
        subscription = OnInitializeStatusChanged.Subscribe(
            [this](ProcessStatus s, const std::string&) { statuses.push_back(s); });
    }

protected:
    // Reports completion before it returns, so a test can check the result right after Initialize
    // without stepping a frame. Both comparisons are by address: the manager must see the same
    // objects that the static accessors return.
    void OnInitialize() override {
        journal->push_back(name);
        SDKLog::Info("Recording manager {0} initialize started.", name);
        EXPECT_EQ(GameStatus(), MarketingManager::GameStatus());
        EXPECT_EQ(MarketingConfigs(), MarketingConfigs::Instance());
        InitializeCompleted(true);
        InitializeCompleted(true);  // a second report changes nothing
    }
};

// Provides the MarketingManager and a world with four frames to the second, but starts nothing. A
// test first fills the manager's slots and marketingConfigs and then calls Initialize, since
// start-up takes the log level and the tuning from them.
class MarketingManagerTest : public marketing_test::MarketingTestWorld {
protected:
    MarketingManagerTest() : MarketingTestWorld(0.25) { manager = MarketingManager::Instance(); }

    // Only creates and wires the component. It takes part in start-up once the test has put the
    // returned pointer into one of the manager's slots.
    RecordingManager* AddManager(const std::string& name) {
        auto* m = world.scene().CreateGameObject(name)->AddComponent<RecordingManager>();
        m->name = name;
        m->journal = &journal;
        m->Watch();
        return m;
    }
    // Starts the library with every decision logged.
    void StartVerbose() {
        // Initialize replaces the logger threshold with this value, so the Debug level chosen by
        // the base fixture would not last. 8 corresponds to LogLevel::Debug; without it the info
        // lines that the tests search for would be hidden.
        manager->marketingConfigs.MarketingManagerLogLevel = 8;
        MarketingManager::Initialize();
    }

    // Position of the first captured line containing the text; the line count when absent.
    std::size_t LineIndex(std::string_view text) const {
        // An absent text gets an index above that of every captured line. In an ascending check it
        // therefore fails against the entry after it, while the last entry of such a list needs a
        // check of its own.
        const auto& lines = log.Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].message.find(text) != std::string::npos) return i;
        return lines.size();
    }

    MarketingManager* manager = nullptr;
    std::vector<std::string> journal;
};

// The start order comes from the library and not from the order of creation or assignment: native
// is created and assigned first here but starts last.
TEST_F(MarketingManagerTest, StartsPresentManagersInOrderAndSkipsAbsentOnes) {
    auto* native = world.scene().CreateGameObject("native")->AddComponent<NativeManager>();
    auto* analytics = world.scene().CreateGameObject("analytics")->AddComponent<AnalyticsManager>();
    RecordingManager* ads = AddManager("ads");
    manager->nativeManager = native;
    manager->analyticsManager = analytics;
    manager->adsManager = ads;  // no app-tracking manager in this scene
    // The game status does not exist before start-up, while the manager accessors already return
    // whatever the slots hold, null for an empty one.
    EXPECT_EQ(MarketingManager::GameStatus(), nullptr);
    EXPECT_EQ(MarketingManager::Analytics(), analytics);
    EXPECT_EQ(MarketingManager::AppTracking(), nullptr);

    StartVerbose();

    // Only RecordingManager writes to the journal, so the analytics and native managers do not
    // appear in it although they start too.
    EXPECT_EQ(journal, (std::vector<std::string>{"ads"}));
    // Exactly two entries: the second InitializeCompleted call in OnInitialize must not add
    // another Done.
    EXPECT_EQ(ads->statuses, (std::vector<ProcessStatus>{ProcessStatus::Working, ProcessStatus::Done}));
    // The casts give the braced list a single element type; three different pointer types could
    // not be deduced.
    for (ManagerBase* m : {static_cast<ManagerBase*>(analytics), static_cast<ManagerBase*>(ads),
                           static_cast<ManagerBase*>(native)})
        EXPECT_TRUE(m->IsInitialized());
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_NE(MarketingManager::GameStatus(), nullptr);
    // The frame number is 0 because the world has not been stepped. Checking the last line also
    // proves that the closing message exists, which the order check below cannot do for its final
    // entry.
    EXPECT_EQ(log.Lines().back().message, "[Vorn-INFO][0] | MarketingManager initialized. ");
    // The skipped app-tracking manager has its place in the sequence too, between analytics and
    // ads.
    const std::size_t order[] = {
        LineIndex("MarketingManager initialize started."), LineIndex("Game status created."),
        LineIndex("AnalyticsManager initialize started."),
        LineIndex("AppTrackingManager is not set; skipped."),
        LineIndex("Recording manager ads initialize started."),
        LineIndex("NativeManager initialize started."), LineIndex("MarketingManager initialized.")};
    for (std::size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
    EXPECT_EQ(SDKLog::LogLevel(), LogLevel::Debug);
}

// The base fixture sets the threshold to Debug, so finding Error afterwards shows that Initialize
// applied the level from the untouched configs. Start-up also succeeds with every manager slot
// empty.
TEST_F(MarketingManagerTest, ShippedLogLevelHidesInfoLines) {
    MarketingManager::Initialize();
    EXPECT_EQ(SDKLog::LogLevel(), LogLevel::Error);
    EXPECT_FALSE(log.Contains("MarketingManager initialize started."));
    EXPECT_TRUE(manager->IsInitialized());
}

// Remote values are merged once, when the live copy is created from marketingConfigs. The first
// start turns the asset's 1 into a live 3.
TEST_F(MarketingManagerTest, RemoteOverridesApplyToTheFirstLiveCopyOnly) {
    auto* remote = world.Add<engine::RemoteConfigStore>();
    remote->SetInt("InterstitialLevelFrequency", 3);
    MarketingManager::Initialize();
    const MarketingConfigs* live = manager->LiveMarketingConfigs();
    // Fatal on failure, because the lines below dereference live.
    ASSERT_EQ(live, MarketingConfigs::Instance());
    EXPECT_EQ(live->InterstitialLevelFrequency, 3);
    EXPECT_TRUE(live->IsRemoteConfigApplied());
    EXPECT_EQ(manager->marketingConfigs.InterstitialLevelFrequency, 1);  // the asset stays as set

    // Both possible sources change before the second start. A live value of 5 would mean the
    // remote store was read again, and 9 that the asset was copied again; it has to stay 3.
    remote->SetInt("InterstitialLevelFrequency", 5);
    manager->marketingConfigs.InterstitialLevelFrequency = 9;
    MarketingManager::Initialize();
    EXPECT_EQ(manager->LiveMarketingConfigs(), live);
    EXPECT_EQ(live->InterstitialLevelFrequency, 3);
}

TEST_F(MarketingManagerTest, ExistingLiveCopyIsUsedUnchanged) {
    auto* remote = world.Add<engine::RemoteConfigStore>();
    remote->SetInt("InterstitialLevelFrequency", 3);
    MarketingConfigs preset;
    preset.InterstitialLevelFrequency = 4;
    // Creates the live copy before the manager starts. Initialize then adopts it as it is, so the
    // preset 4 wins over the remote 3 and no remote config is marked as applied.
    MarketingConfigs& live = MarketingConfigs::Initialize(preset);
    MarketingManager::Initialize();
    EXPECT_EQ(manager->LiveMarketingConfigs(), &live);
    EXPECT_EQ(live.InterstitialLevelFrequency, 4);
    EXPECT_FALSE(live.IsRemoteConfigApplied());
}

TEST_F(MarketingManagerTest, GameStatusIsSteppedOnlyAfterStartUp) {
    // Eight frames of 0.25 s make two seconds in which no play time is stored, because there is no
    // game status to step yet.
    world.StepFrames(8);
    EXPECT_FALSE(store->HasKey("TotalPlayTime"));
    // Saves are spaced from application start, so after 2 s of loading the first frame saves.
    MarketingManager::Initialize();
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(store->GetFloat("TotalPlayTime"), 0.25f);
    // These three frames bring the running total to 1.0, but the stored value stays at 0.25. The
    // next frame comes one second after the first save and writes 1.25.
    world.StepFrames(3);
    EXPECT_FLOAT_EQ(store->GetFloat("TotalPlayTime"), 0.25f);
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(store->GetFloat("TotalPlayTime"), 1.25f);
}

// The first three values are copied into a MarketingConfigs, the two levels are passed as
// arguments, and due is the expected answer.
struct InterstitialCase {
    bool autoShow;
    int firstLevel, frequency;
    int level, sessionLevel;
    bool due;
};

// The rule needs no world, only configs and two numbers. With frequency 2, session level 2 is due
// and 3 is not; with frequency 3 and first level 2, level 9 at session level 6 is due. The
// frequency 0 row also guards against a division by zero.
TEST(MarketingManagerRules, AutomaticInterstitial) {
    const InterstitialCase cases[] = {
        {true, 2, 1, 1, 1, false},   // below the first level
        {true, 2, 1, 2, 2, true},    // defaults with auto-show on
        {true, 2, 1, 2, 1, true},    // a session that began at level 2
        {false, 2, 1, 9, 3, false},  // auto-show off (the shipped value)
        {true, 2, 2, 6, 2, true},    // every second session level
        {true, 2, 2, 7, 3, false},  {true, 2, 3, 9, 6, true},
        {true, 10, 2, 8, 4, false},  // frequency met, level too low
        {true, 2, 0, 5, 5, false},   // frequency 0 never requests
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " session " << c.sessionLevel
                                        << " frequency " << c.frequency);
        // Built anew for each row so that no setting carries over from the one before.
        MarketingConfigs configs;
        configs.InterstitialAutoShowAtLevelFinish = c.autoShow;
        configs.InterstitialFirstLevelToDisplay = c.firstLevel;
        configs.InterstitialLevelFrequency = c.frequency;
        EXPECT_EQ(MarketingManager::IsAutomaticInterstitialDue(configs, c.level, c.sessionLevel),
                  c.due);
    }
}

TEST(MarketingManagerRules, RateUsPopup) {
    struct Case {
        int level, sessionLevel;
        bool due;
    };
    // Both limits are inclusive and both must be met: 5/2 sits exactly on them and is due, 20/1
    // fails on the session level alone, and 4/3 on the lifetime level alone.
    const Case cases[] = {{20, 1, false}, {5, 2, true}, {4, 3, false}, {30, 2, true}};
    const MarketingConfigs defaults;  // lifetime 5, session 2
    for (const auto& c : cases)
        EXPECT_EQ(MarketingManager::IsRateUsPopupDue(defaults, c.level, c.sessionLevel), c.due)
            << c.level << "/" << c.sessionLevel;
}

TEST_F(MarketingManagerTest, UnloadRequestsInterstitialOnEverySecondSessionLevel) {
    // Set before StartVerbose, because later edits of marketingConfigs do not reach the live copy.
    manager->marketingConfigs.InterstitialAutoShowAtLevelFinish = true;
    manager->marketingConfigs.InterstitialLevelFrequency = 2;
    StartVerbose();
    GameStatus* status = MarketingManager::GameStatus();
    // Levels 5 to 10 are session levels 1 to 6. Level 7 is finished with false, and the session
    // count still moves on: level 8 is session level 4.
    for (int level = 5; level <= 10; ++level) {
        const std::string id = std::to_string(100 + level);
        status->LevelPrepared(level, id);
        status->LevelStarted(level, id);
        status->LevelFinished(level, id, level != 7);
        status->LevelUnloaded(level, id);
    }
    EXPECT_EQ(Matching("Automatic interstitial requested"),
              (std::vector<std::string>{
                  "[Vorn-INFO][0] | Automatic interstitial requested at level unload. (Level:6, "
                  "SessionLevel:2) ",
                  "[Vorn-INFO][0] | Automatic interstitial requested at level unload. (Level:8, "
                  "SessionLevel:4) ",
                  "[Vorn-INFO][0] | Automatic interstitial requested at level unload. (Level:10, "
                  "SessionLevel:6) ",
              }));
    // Session levels 1, 3 and 5 are not multiples of 2, and each logs its refusal.
    EXPECT_EQ(Matching("Automatic interstitial not requested").size(), 3u);
    // Rate-us is asked in the menu from session level 2 on (lifetime level 5 is reached at once).
    EXPECT_EQ(Matching("Store review prompt request").size(), 5u);
}

}  // namespace
