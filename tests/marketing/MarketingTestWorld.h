#pragma once
// A headless world with a memory key-value store and captured log lines, and the marketing
// library's process-wide state (logger threshold, live tuning) reset around each test.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "marketing/LogLevel.h"
#include "marketing/MarketingConfigs.h"
#include "marketing/SDKLog.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marketing_test {

class MarketingTestWorld : public test_support::TestWorld {
protected:
    /// frameSeconds: the fixed step of the world's clock (real time advances by it per frame).
    explicit MarketingTestWorld(double frameSeconds = 0.25)
        : TestWorld(test_support::TestWorldDef{frameSeconds}) {
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        VornGames::Marketing::Utilities::SDKLog::SetLogLevel(
            VornGames::Marketing::Utilities::LogLevel::Debug);
    }
    ~MarketingTestWorld() override {
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        VornGames::Marketing::Utilities::SDKLog::SetLogLevel(
            VornGames::Marketing::Utilities::LogLevel::Error);
    }

    /// Captured messages that contain the text, oldest first.
    std::vector<std::string> Matching(std::string_view text) const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (line.message.find(text) != std::string::npos) out.push_back(line.message);
        return out;
    }
};

}  // namespace marketing_test
