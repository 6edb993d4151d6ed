// The analytics manager and its platforms: start-up, the request and sent lines of every
// operation, the parameter flattening of the analytics SDK, and what each SDK receives in the
// local event log.

#include "marketing/analytics/AnalyticsManager.h"

#include "../MarketingTestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/MemoryEventStore.h"
#include "marketing/GameStatus.h"
#include "marketing/MarketingManager.h"
#include "marketing/Parameters.h"
#include "marketing/analytics/ByteBrewAnalyticsPlatform.h"
#include "marketing/analytics/KestrelGamekitAnalyticsPlatform.h"
#include "marketing/analytics/KestrelHelper.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using VornGames::Marketing::MarketingManager;
using VornGames::Marketing::Parameters;
using VornGames::Marketing::ProcessStatus;
using VornGames::Marketing::Analytics::AnalyticsManager;
using VornGames::Marketing::Analytics::ByteBrewAnalyticsPlatform;
using VornGames::Marketing::Analytics::KestrelGamekitAnalyticsPlatform;
using VornGames::Marketing::Analytics::KestrelHelper;

// One log row as text: sdk|call|name|level|level id|parameters|tx type|amount|final|source.
std::string Row(const engine::EventRecord& r) {
    // An unset value becomes empty text, so a level that was never given reads differently from
    // level 0, which prints as "0".
    auto opt = [](const std::optional<std::int64_t>& v) {
        return v ? std::to_string(*v) : std::string();
    };
    // Empty fields keep their bars, so a row always has nine of them and a value in the wrong
    // column fails the comparison. The start-up row "ByteBrew|initialize||||||||" is two filled
    // fields followed by eight empty ones.
    return r.sdk + "|" + r.call + "|" + r.name + "|" + opt(r.level) + "|" + r.levelId + "|" +
           r.parameters + "|" + r.transactionType + "|" + opt(r.transactionAmount) + "|" +
           opt(r.transactionFinalAmount) + "|" + r.transactionSource;
}

// Fixture with a memory event store and an analytics manager that is wired in but not yet started.
// Tests read results from two places, the event store for what the services received and the
// captured log for what was announced. Start-up is left to each test, so one can subscribe or send
// events before it.
class AnalyticsTest : public marketing_test::MarketingTestWorld {
protected:
    AnalyticsTest() {
        events = world.Provide(std::make_unique<engine::MemoryEventStore>());
        // The same object is also registered under its interface, so the rows written by the code
        // under test appear in the store that the events pointer reads.
        world.Expose<engine::EventStore>(events);
        marketing = MarketingManager::Instance();
        marketing->marketingConfigs.MarketingManagerLogLevel = 8;
        analytics = world.scene().CreateGameObject("Analytics")->AddComponent<AnalyticsManager>();
        // MarketingManager::Initialize starts the analytics manager through this pointer, so it
        // has to be set before a test starts up.
        marketing->analyticsManager = analytics;
    }
    // Start-up writes its own ByteBrew row and initialize lines. The clearing has to follow
    // Initialize, so that later checks see only what the test itself sends.
    void Start() {
        MarketingManager::Initialize();
        events->Clear();
        log.Clear();
    }
    // The argument names the service to leave out, not the one to keep: Rows("Kestrel") yields the
    // ByteBrew rows when both services received the event.
    std::vector<std::string> Rows(std::string_view skipSdk = {}) const {
        std::vector<std::string> out;
        for (const auto& r : events->Records())
            if (r.sdk != skipSdk) out.push_back(Row(r));
        return out;
    }
    // Returns every captured line in the order written, so comparing the whole list catches an
    // extra line as well as a missing one.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& l : log.Lines()) out.push_back(l.message);
        return out;
    }

    engine::MemoryEventStore* events = nullptr;
    MarketingManager* marketing = nullptr;
    AnalyticsManager* analytics = nullptr;
};

TEST_F(AnalyticsTest, StartUpBuildsBothRealPlatformsAndCompletesOnTheFirstDone) {
    std::vector<ProcessStatus> statuses;
    // The subscription comes before Initialize because both status changes are raised during that
    // call; a later listener would miss them.
    auto sub = analytics->OnInitializeStatusChanged.Subscribe(
        [&](ProcessStatus s, const std::string&) { statuses.push_back(s); });
    MarketingManager::Initialize();
    // This is an ASSERT because the checks below index elements 0 and 1, which must exist before
    // they are read.
    ASSERT_EQ(analytics->AnalyticsPlatforms().size(), 2u);
    // The casts check the concrete types, and the fixed indices also pin the order: ByteBrew
    // first, Kestrel second. The expected row order in the other tests depends on it.
    EXPECT_NE(dynamic_cast<ByteBrewAnalyticsPlatform*>(analytics->AnalyticsPlatforms()[0].get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<KestrelGamekitAnalyticsPlatform*>(analytics->AnalyticsPlatforms()[1].get()),
        nullptr);
    for (const auto& p : analytics->AnalyticsPlatforms()) EXPECT_TRUE(p->IsInitialized());
    // The subscriber hears Working and Done once, although the log checked below shows that pair
    // twice for the two platforms. Listeners can therefore treat Done as a single event.
    EXPECT_EQ(statuses, (std::vector<ProcessStatus>{ProcessStatus::Working, ProcessStatus::Done}));
    EXPECT_EQ(Matching("AnalyticsManager initialize"),
              (std::vector<std::string>{
                  "[Vorn-INFO][0] | AnalyticsManager initialize started. ",
                  "[Vorn-INFO][0] | AnalyticsManager initialize status changed as Working. ",
                  "[Vorn-INFO][0] | AnalyticsManager initialize status changed as Done. ",
                  "[Vorn-INFO][0] | AnalyticsManager initialize status changed as Working. ",
                  "[Vorn-INFO][0] | AnalyticsManager initialize status changed as Done. ",
              }));
    // Both platforms are initialized, yet only ByteBrew leaves a start-up row in the event store.
    EXPECT_EQ(Rows(), std::vector<std::string>{"ByteBrew|initialize||||||||"});
}

// One manager call with everything it should cause. The log lines and service rows are compared as
// whole lists, so their order matters and nothing extra may appear.
struct ForwardCase {
    const char* name;
    // Receives an empty bag made for this case. Cases that fill it pass its address on; the others
    // leave it alone and pass null or rely on the default argument.
    std::function<void(AnalyticsManager&, Parameters&)> send;
    std::vector<std::string> lines;  // every marketing log line the call writes, in order
    std::vector<std::string> rows;   // what the services received
};

TEST_F(AnalyticsTest, EveryOperationLogsItsRequestAndReachesTheServicesInTheirTerms) {
    Start();
    // Level 4 differs from the levels 3, 5 and 1 that cases pass themselves, so a 4 in an expected
    // line can only have come from the game status.
    MarketingManager::GameStatus()->LevelPrepared(4, "104");  // the current level of named events
    // The number in the second bracket is the frame count. No frame is stepped in this test, so it
    // stays 0.
    const std::string p = "[Vorn-INFO][0] | ";
    // Three routes show up in the table. Level, custom, popup and button events reach ByteBrew and
    // then Kestrel, with a sent line from each; interstitial and rewarded events leave one Vorn
    // row and no sent line; a transaction reaches Kestrel alone.
    const ForwardCase cases[] = {
        {"level start without a bag",
         [](AnalyticsManager& a, Parameters&) { a.LevelStarted(3, "103", nullptr); },
         {p + "Send event request for Level Start (Level:3, LevelID:103, ) ",
          p + "ByteBrew event sent for Level Started (Level:3, LevelID:103) ",
          p + "Kestrel event sent for Level Started (Level:3, LevelID:103, ) "},
         {"ByteBrew|progression_event|started|3|103|||||",
          R"(Kestrel|level_started||3|103|{"strings":{"level_id":"103"}}||||)"}},
        {"level complete with the depth",
         [](AnalyticsManager& a, Parameters& bag) {
             // Set returns the bag itself, so taking the address of the result points at the
             // case's own bag. The extra value shows in the request line and the Kestrel row, but
             // ByteBrew's progression event and its sent line leave it out.
             a.LevelCompleted(3, "103", &bag.Set("PreEndingBlockReadableIndex", 2));
         },
         {p + "Send event request for Level Complete (Level:3, LevelID:103, "
              "PreEndingBlockReadableIndex:2) ",
          p + "ByteBrew event sent for Level Completed (Level:3, LevelID:103) ",
          p + "Kestrel event sent for Level Completed (Level:3, LevelID:103, "
              "PreEndingBlockReadableIndex:2) "},
         {"ByteBrew|progression_event|completed|3|103|||||",
          R"(Kestrel|level_completed||3|103|{"strings":{"level_id":"103"},"ints":{"PreEndingBlockReadableIndex":2}}||||)"}},
        {"level fail",
         [](AnalyticsManager& a, Parameters& bag) {
             // A negative value is ordinary data: -1 is logged and sent under "ints" just as 2 was
             // for the completed level, and is not treated as missing.
             a.LevelFailed(3, "103", &bag.Set("PreEndingBlockReadableIndex", -1));
         },
         {p + "Send event request for Level Fail (Level:3, LevelID:103, "
              "PreEndingBlockReadableIndex:-1) ",
          p + "ByteBrew event sent for Level Failed (Level:3, LevelID:103) ",
          p + "Kestrel event sent for Level Failed (Level:3, LevelID:103, "
              "PreEndingBlockReadableIndex:-1) "},
         {"ByteBrew|progression_event|failed|3|103|||||",
          R"(Kestrel|level_failed||3|103|{"strings":{"level_id":"103"},"ints":{"PreEndingBlockReadableIndex":-1}}||||)"}},
        {"custom event with every kind of value",
         [](AnalyticsManager& a, Parameters& bag) {
             // The two services shape the same bag differently. ByteBrew gets one flat map of
             // text, where 12 becomes "12" and the level joins as "LevelIndex":"5". Kestrel keeps
             // the level in its own column and groups values by type. The custom string "c"
             // reaches Kestrel only and appears in none of the log lines.
             a.SendEvent(
                 "shop_open", 5,
                 &bag.Set("tab", "guns").Set("coins", 12).Set("ratio", 0.5).CustomString("c"));
         },
         {p + "Send event request for shop_open (Level:5, tab:guns, coins:12, ratio:0.5) ",
          p + "ByteBrew event sent for shop_open (Level:5, tab:guns, coins:12, ratio:0.5) ",
          p + "Kestrel event sent for shop_open (Level:5, tab:guns, coins:12, ratio:0.5) "},
         {R"(ByteBrew|custom_event|shop_open|||{"LevelIndex":"5","tab":"guns","coins":"12","ratio":"0.5"}||||)",
          R"(Kestrel|custom_event|shop_open|5||{"strings":{"tab":"guns"},"ints":{"coins":12},"doubles":{"ratio":0.5},"custom":"c"}||||)"}},
        {"custom event without a bag reaches the publisher SDK with none",
         [](AnalyticsManager& a, Parameters&) { a.SendEvent("bare", 1, nullptr); },
         {p + "Send event request for bare (Level:1, ) ",
          p + "ByteBrew event sent for bare (Level:1, ) ",
          p + "Kestrel event sent for bare (Level:1, ) "},
         {R"(ByteBrew|custom_event|bare|||{"LevelIndex":"1"}||||)",
          "Kestrel|custom_event|bare|1||||||"}},
        {"button tap with an origin and no bag",
         [](AnalyticsManager& a, Parameters&) { a.ButtonTapped("Upgrade_PowerUpgradeItem"); },
         {p + "Send event request for button_tapped (Level:4, "
              "activity_name:Upgrade_PowerUpgradeItem) ",
          p + "ByteBrew event sent for button_tapped (Level:4, "
              "activity_name:Upgrade_PowerUpgradeItem) ",
          p + "Kestrel event sent for button_tapped (Level:4, "
              "activity_name:Upgrade_PowerUpgradeItem) "},
         {R"(ByteBrew|custom_event|button_tapped|||{"LevelIndex":"4","activity_name":"Upgrade_PowerUpgradeItem"}||||)",
          R"(Kestrel|custom_event|button_tapped|4||{"strings":{"activity_name":"Upgrade_PowerUpgradeItem"}}||||)"}},
        {"popup accepted keeps the caller's values",
         [](AnalyticsManager& a, Parameters& bag) {
             // The origin is added as "activity_name" after the caller's own string, so both
             // services receive IsFromMissed first and the origin second.
             a.PopupAccepted("PopupOffer_GunUpgradeOffer", &bag.Set("IsFromMissed", "False"));
         },
         {p + "Send event request for popup_accepted (Level:4, IsFromMissed:False, "
              "activity_name:PopupOffer_GunUpgradeOffer) ",
          p + "ByteBrew event sent for popup_accepted (Level:4, IsFromMissed:False, "
              "activity_name:PopupOffer_GunUpgradeOffer) ",
          p + "Kestrel event sent for popup_accepted (Level:4, IsFromMissed:False, "
              "activity_name:PopupOffer_GunUpgradeOffer) "},
         {R"(ByteBrew|custom_event|popup_accepted|||{"LevelIndex":"4","IsFromMissed":"False","activity_name":"PopupOffer_GunUpgradeOffer"}||||)",
          R"(Kestrel|custom_event|popup_accepted|4||{"strings":{"IsFromMissed":"False","activity_name":"PopupOffer_GunUpgradeOffer"}}||||)"}},
        {"interstitial start reaches no service, only the library's own row",
         [](AnalyticsManager& a, Parameters&) { a.InterstitialStarted(nullptr); },
         {p + "Send event request for interstitial_started (Level:4, ) "},
         {"Vorn|marketing_event|interstitial_started|4||||||"}},
        {"rewarded success carries the origin",
         [](AnalyticsManager& a, Parameters&) {
             // The origin travels in the parameters of the Vorn row, in the same typed form that
             // Kestrel rows use. Only the request line is logged, as no platform sends anything.
             a.RewardedCompleted("LevelCompleteBonusMoneyOffer");
         },
         {p + "Send event request for rw_successful (Level:4, "
              "activity_name:LevelCompleteBonusMoneyOffer) "},
         {R"(Vorn|marketing_event|rw_successful|4||{"strings":{"activity_name":"LevelCompleteBonusMoneyOffer"}}||||)"}},
        {"transaction takes the current level",
         [](AnalyticsManager& a, Parameters&) {
             // The call passes no level, so the 4 in the line and the row is the prepared level.
             // The amount 12 and the final amount 112 land in separate columns.
             a.Transaction("money", 12, 112, "breakable_reward");
         },
         {p + "Transaction event request (Type:money, Level:4, Amount:12, FinalAmount:112, "
              "Source:breakable_reward) ",
          p + "Kestrel transaction event sent (Type:money, Level:4, Amount:12, FinalAmount:112, "
              "Source:breakable_reward) "},
         {"Kestrel|transaction||4|||money|12|112|breakable_reward"}},
    };
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing on each pass keeps one case's output out of the next and also drops whatever
        // LevelPrepared wrote before the loop.
        log.Clear();
        events->Clear();
        // A new bag for each pass stops values set by one case from showing up in the next one's
        // expected parameters.
        Parameters bag;
        c.send(*analytics, bag);
        EXPECT_EQ(Messages(), c.lines);
        EXPECT_EQ(Rows(), c.rows);
    }
}

// Checks each named operation for its event name, its origin and the services it reaches. Sent
// lines and row contents are not compared here.
TEST_F(AnalyticsTest, NamedEventsCarryTheirNameOriginAndChannel) {
    Start();
    MarketingManager::GameStatus()->LevelPrepared(2, "102");
    struct Case {
        std::function<void(AnalyticsManager&)> send;
        const char* line;  // the request line after "Send event request for "
        // Names joined by commas in the order the rows were stored, so the text checks both who
        // received the event and who came first.
        const char* sdks;  // services that received it
    };
    const Case cases[] = {
        {[](AnalyticsManager& a) { a.PopupShown("o"); }, "popup_shown (Level:2, activity_name:o)",
         "ByteBrew,Kestrel"},
        {[](AnalyticsManager& a) { a.PopupAccepted("o"); },
         "popup_accepted (Level:2, activity_name:o)", "ByteBrew,Kestrel"},
        {[](AnalyticsManager& a) { a.PopupRejected("o"); },
         "popup_rejected (Level:2, activity_name:o)", "ByteBrew,Kestrel"},
        {[](AnalyticsManager& a) { a.ButtonTapped("o"); },
         "button_tapped (Level:2, activity_name:o)", "ByteBrew,Kestrel"},
        {[](AnalyticsManager& a) { a.InterstitialStarted(); }, "interstitial_started (Level:2, )",
         "Vorn"},
        {[](AnalyticsManager& a) { a.InterstitialCompleted(); },
         "interstitial_completed (Level:2, )", "Vorn"},
        {[](AnalyticsManager& a) { a.InterstitialFailed(); }, "interstitial_failed (Level:2, )",
         "Vorn"},
        {[](AnalyticsManager& a) { a.RewardedStarted("o"); },
         "rw_tapped (Level:2, activity_name:o)", "Vorn"},
        {[](AnalyticsManager& a) { a.RewardedCompleted("o"); },
         "rw_successful (Level:2, activity_name:o)", "Vorn"},
        {[](AnalyticsManager& a) { a.RewardedFailed("o"); }, "rw_failed (Level:2, activity_name:o)",
         "Vorn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        events->Clear();
        c.send(*analytics);
        // The request line must come before any sent line. With an empty log, at(0) throws and the
        // test fails instead of reading past the end.
        EXPECT_EQ(Messages().at(0),
                  std::string("[Vorn-INFO][0] | Send event request for ") + c.line + " ");
        std::string sdks;
        // The comma is added only once a name is present, so a single receiver gives "Vorn" and
        // two give "ByteBrew,Kestrel".
        for (const auto& r : events->Records()) sdks += (sdks.empty() ? "" : ",") + r.sdk;
        EXPECT_EQ(sdks, c.sdks);
    }
}

// ByteBrew takes one flat map, so a key can arrive twice there; Kestrel keeps a map for each type,
// where the same keys do not collide.
TEST_F(AnalyticsTest, ClashingKeysKeepTheirFirstValueOnTheAnalyticsSdk) {
    Start();
    Parameters bag;
    // Two clashes are set up. "LevelIndex" meets the key ByteBrew adds for the level, and "mode"
    // exists both as a string and as an integer. "other" is free and should pass untouched.
    bag.Set("LevelIndex", "99").Set("mode", "a").Set("mode", 7).Set("other", 1.25);
    const Parameters copy = bag;
    // The origin's value is also "mode", which is no clash, because only keys are compared.
    analytics->PopupShown("mode", &bag);  // and "activity_name" arrives last, unclashed
    // The order explains the winners: the level goes in first, then strings, integers and doubles.
    // Level 0 therefore beats "99" and "a" beats 7. The origin is a string, so it stands before
    // "other" although it was added to the parameters last.
    EXPECT_EQ(
        Rows("Kestrel")[0],
        R"(ByteBrew|custom_event|popup_shown|||{"LevelIndex":"0","mode":"a","activity_name":"mode","other":"1.25"}||||)");
    // Each dropped value gives one warning naming its key, so two clashes give exactly two lines.
    EXPECT_EQ(
        Matching("more than once"),
        (std::vector<std::string>{
            "[Vorn-WARNING][0] | ByteBrew event popup_shown has the parameter LevelIndex more "
            "than once; the first value is kept. ",
            "[Vorn-WARNING][0] | ByteBrew event popup_shown has the parameter mode more than "
            "once; the first value is kept. "}));
    // The publisher SDK keeps each type apart, so it gets every value.
    EXPECT_EQ(
        Rows("ByteBrew")[0],
        R"(Kestrel|custom_event|popup_shown|0||{"strings":{"LevelIndex":"99","mode":"a","activity_name":"mode"},"ints":{"mode":7},"doubles":{"other":1.25}}||||)");
    // The string values are compared because "activity_name" is added among them; an addition made
    // to the caller's own bag would show here.
    EXPECT_EQ(bag.stringVals(), copy.stringVals());  // the caller's bag is not changed
}

TEST_F(AnalyticsTest, EventsGoToThePlatformsThatExistAtTheTime) {
    // With no platform the event leaves no row, but the request line is still logged, as the check
    // two lines below shows.
    analytics->ButtonTapped("early");  // before start-up: no platform yet
    EXPECT_TRUE(events->Records().empty());
    EXPECT_EQ(Matching("Send event request for button_tapped").size(), 1u);
    Start();
    analytics->ButtonTapped("late");
    // Start emptied the event store, so these two rows belong to the late tap, one for each
    // platform.
    EXPECT_EQ(Rows().size(), 2u);
}

// Plain TEST without the fixture: the conversion works on a bag alone and needs no world or
// manager.
TEST(KestrelHelperTest, ConvertsEveryValueUnderItsOwnTypeAndNullToNothing) {
    // A null bag gives an empty result, not an object with no values. That matches the "bare"
    // custom event above, whose Kestrel row has an empty parameters field.
    EXPECT_FALSE(KestrelHelper::ConvertForKestrel(nullptr));
    Parameters bag;
    bag.Set("s", "x").Set("i", 3).Set("d", 2.5).CustomString("free");
    const auto converted = KestrelHelper::ConvertForKestrel(&bag);
    ASSERT_TRUE(converted);
    // Comparing text also fixes the order of the sections, strings, ints, doubles and then custom,
    // which the expected Kestrel rows above depend on.
    EXPECT_EQ(converted->ToJson(),
              R"({"strings":{"s":"x"},"ints":{"i":3},"doubles":{"d":2.5},"custom":"free"})");
}

}  // namespace
