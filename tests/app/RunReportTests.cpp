/*
 * Checks that a run's report joins the frame count, the frame timings and the session's own fields
 * in one JSON object, and that writing it reports failure through its return value and an error
 * text.
 */
#include "app/RunReport.h"

#include "app/FrameStats.h"
#include "app/Session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct ReportingSession : app::Session {
    bool Setup(engine::World&, const app::AppOptions&, std::string&) override { return true; }
    void FillReport(nlohmann::json& report) const override { report["gameState"] = "Menu"; }
};

TEST(RunReport, HoldsFramesTimesAndTheSessionsFields) {
    app::FrameStats stats;
    for (const double ms : {1.0, 2.0, 3.0, 10.0}) stats.Add(ms);
    const nlohmann::json report = app::BuildRunReport(4, stats, ReportingSession{});
    EXPECT_EQ(report["frames"], 4);
    EXPECT_EQ(report["frameTimeMs"]["max"], 10.0);
    // With four samples the two middle values are 2 and 3; the expected median is the lower one,
    // not their mean of 2.5.
    EXPECT_EQ(report["frameTimeMs"]["median"], 2.0);
    EXPECT_EQ(report["gameState"], "Menu");
}

TEST(RunReport, AnUnwritablePathIsAnError) {
    std::string error;
    EXPECT_FALSE(
        app::WriteRunReport(testing::TempDir(), nlohmann::json::object(), error));  // a folder
    // The message is matched only in part, so its wording after this phrase may change freely.
    EXPECT_NE(error.find("cannot write the report"), std::string::npos);
    const std::string path = testing::TempDir() + "/blastlane_report_test.json";
    EXPECT_TRUE(app::WriteRunReport(path, {{"frames", 1}}, error));
}

}  // namespace
