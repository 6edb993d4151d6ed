// The marketing logger: numeric threshold, the line format and which engine log each level
// reaches.

#include "marketing/SDKLog.h"

#include "MarketingTestWorld.h"

#include <stdexcept>

namespace {

using VornGames::Marketing::Utilities::LogLevel;
using VornGames::Marketing::Utilities::SDKLog;

// The base fixture starts each test at Debug, so every line is captured until a test lowers the
// threshold itself.
class SDKLogTest : public marketing_test::MarketingTestWorld {};

// Has no column for Editor lines, because they are expected at every threshold.
struct FilterCase {
    int threshold;
    bool error, warning, info, debug;
};

// A level prints when the threshold is at least its number: 1 error, 2 warning, 4 info, 8 debug.
// The values are not used as a bit mask: 2 still prints errors, 7 prints info but not debug, and
// -1 prints none of the four.
TEST_F(SDKLogTest, ThresholdIsComparedNumerically) {
    const FilterCase cases[] = {
        {0, false, false, false, false},  // None: only Editor lines
        {1, true, false, false, false},   // Error, the default
        {2, true, true, false, false},
        {3, true, true, false, false},  // not a named level, still numeric
        {4, true, true, true, false},
        {7, true, true, true, false},
        {8, true, true, true, true},
        {-1, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        SDKLog::SetLogLevel(static_cast<LogLevel>(c.threshold), false);
        // Cleared after the threshold is set, so only the five calls below are counted.
        log.Clear();
        SDKLog::Error("e");
        SDKLog::Warning("w");
        SDKLog::Info("i");
        SDKLog::Debug("d");
        SDKLog::Editor("x");
        EXPECT_EQ(!Matching("[Vorn-ERROR]").empty(), c.error);
        EXPECT_EQ(!Matching("[Vorn-WARNING]").empty(), c.warning);
        EXPECT_EQ(!Matching("[Vorn-INFO]").empty(), c.info);
        EXPECT_EQ(!Matching("[Vorn-DEBUG]").empty(), c.debug);
        EXPECT_EQ(Matching("[Vorn-EDITOR]").size(), 1u);
    }
}

TEST_F(SDKLogTest, LineCarriesTagLevelFrameAndTrailingBlank) {
    world.StepFrames(120);
    // The type of write selects the overload that takes a plain message. Debug and Editor have no
    // engine level of their own here and arrive as Info, so only the tag tells them apart.
    struct Case {
        void (*write)(std::string_view);
        engine::LogLevel sink;
        const char* line;
    };
    const Case cases[] = {
        {&SDKLog::Info, engine::LogLevel::Info, "[Vorn-INFO][120] | Game status created. "},
        {&SDKLog::Debug, engine::LogLevel::Info, "[Vorn-DEBUG][120] | Game status created. "},
        {&SDKLog::Editor, engine::LogLevel::Info, "[Vorn-EDITOR][120] | Game status created. "},
        {&SDKLog::Warning, engine::LogLevel::Warning,
         "[Vorn-WARNING][120] | Game status created. "},
        {&SDKLog::Error, engine::LogLevel::Error, "[Vorn-ERROR][120] | Game status created. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        c.write("Game status created.");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].message, c.line);
        EXPECT_EQ(log.Lines()[0].level, c.sink);
    }
}

// Fields are filled only when arguments follow the template. A message passed alone is printed as
// it stands, so text containing braces does not need escaping.
TEST_F(SDKLogTest, TemplatesUsePositionalFieldsAndLeaveBracesInPlainMessages) {
    SDKLog::Info("Level {0} prepared. Session level {1}.", 7, 1);
    SDKLog::Info(std::string("literal {braces} stay"));
    EXPECT_EQ(log.Lines().at(0).message, "[Vorn-INFO][0] | Level 7 prepared. Session level 1. ");
    EXPECT_EQ(log.Lines().at(1).message, "[Vorn-INFO][0] | literal {braces} stay ");
}

// An exception is filtered like an error, printed at Error and hidden at None, but its line is the
// bare what() text without tag, frame number or trailing blank.
TEST_F(SDKLogTest, DefaultThresholdPrintsOnlyErrorsAndExceptions) {
    SDKLog::SetLogLevel(LogLevel::Error);
    SDKLog::Info("MarketingManager initialize started.");
    SDKLog::Exception(std::runtime_error("boom"));
    SDKLog::Error("bad");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].message, "boom");
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[1].message, "[Vorn-ERROR][0] | bad ");

    SDKLog::SetLogLevel(LogLevel::None);
    log.Clear();
    SDKLog::Exception(std::runtime_error("quiet"));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
