#include "app/imgui/DebugConsolePanel.h"

#include "engine/core/Log.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/DebugOptionContainer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>

namespace {

/// A headless ImGui frame around DrawOptions, with the mouse where the test puts it.
struct PanelTest : testing::Test {
    app::DebugConsolePanel panel{nullptr, nullptr, false};
    engine::DebugConsole console;
    ImVec2 lastItemMin{0, 0}, lastItemMax{0, 0};
    bool finished = true;

    void Frame(ImVec2 mouse = {-1, -1}, bool down = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({500, 500});
        ImGui::Begin("Test");
        finished = app::DebugConsolePanel::DrawOptions(console);
        lastItemMin = ImGui::GetItemRectMin();
        lastItemMax = ImGui::GetItemRectMax();
        ImGui::End();
        ImGui::Render();
    }
    void Click(ImVec2 at) {
        Frame(at, false);
        Frame(at, true);
        Frame(at, false);
    }
    static ImVec2 Centre(ImVec2 a, ImVec2 b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }
};

TEST_F(PanelTest, ToggleNeedsAnInitialisedConsole) {
    engine::LogCapture log;
    EXPECT_FALSE(panel.Toggle());  // no console at all
    panel.SetConsole(&console);
    EXPECT_FALSE(panel.Toggle());  // the configuration did not enable it
    EXPECT_FALSE(console.IsPanelVisible());
    EXPECT_TRUE(log.Contains("not enabled"));

    console.Initialize();
    std::vector<bool> seen;
    engine::Subscription s =
        console.OnPanelVisibilityChanged.Subscribe([&](bool v) { seen.push_back(v); });
    EXPECT_TRUE(panel.Toggle());
    EXPECT_TRUE(console.IsPanelVisible());
    EXPECT_TRUE(panel.Toggle());
    EXPECT_FALSE(console.IsPanelVisible());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(PanelTest, ActionButtonsRunTheirOption) {
    engine::DebugOptionContainer options("Cheats");
    int money = 0;
    options.AddAction("AddMoney_5K", "Cheats", [&] { money += 5000; });
    console.AddOptionContainer(options);
    Frame();
    Click(Centre(lastItemMin, lastItemMax));
    EXPECT_EQ(money, 5000);
    EXPECT_TRUE(finished);
}

TEST_F(PanelTest, StopsDrawingWhenAnActionChangesTheOptionList) {
    // An action that drops another container listed in the same category: the list being
    // drawn then holds options that no longer exist, so drawing must stop there.
    auto first = std::make_unique<engine::DebugOptionContainer>("Level");
    auto second = std::make_unique<engine::DebugOptionContainer>("Upgrades");
    first->AddAction("ReloadCurrentLevel", "Level", [&] { second.reset(); }).SetSortPriority(0);
    console.AddOptionContainer(*first);
    Frame();
    const ImVec2 button = Centre(lastItemMin, lastItemMax);
    int value = 3;
    second
        ->AddInt(
            "JumpToLevel", "Level", [&] { return value; }, [&](int v) { value = v; })
        .SetSortPriority(1);
    console.AddOptionContainer(*second);
    Click(button);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(finished);
    Frame();  // the next frame draws the remaining list
    EXPECT_TRUE(finished);
}

}  // namespace
