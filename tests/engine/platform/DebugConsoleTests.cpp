/*
 * Checks the debug console against option containers whose getters and setters are lambdas over a
 * plain struct. A test that needs options creates the struct, wraps it in a container and
 * registers that container with a console. It then looks options up by name, writes through them
 * and reads the struct to see what arrived. Notifications travel the other way, from option to
 * container to console to the test's subscribers. The remaining cases cover panel visibility, the
 * error count and which of console and container is destroyed first.
 */
#include "engine/platform/DebugConsole.h"

#include "engine/core/Log.h"
#include "engine/platform/DebugOption.h"
#include "engine/platform/DebugOptionContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::DebugConsole;
using engine::DebugOption;
using engine::DebugOptionContainer;
using engine::DebugOptionKind;
using engine::LogCapture;
using engine::LogLevel;

namespace {

/// Stands in for a game object exposing its own values, as the game's debug options do.
struct FakeGame {
    int linearLevelIndex = 4;
    float forwardSpeed = 6.0f;
    int positionClampFactor = 2;
    bool godMode = false;
    int reloads = 0;
    // Counts setter runs, so a test can tell that a setter ran even when it stored the value
    // already there.
    int speedWrites = 0;
    std::string note = "hello";
};

/// A container bound to FakeGame like the game's options: a readable level and a jump.
struct GameOptions {
    // The lambdas capture the game by reference, so it must outlive this object. The order of the
    // calls below matters too: tests expect categories and refresh notifications in that order.
    explicit GameOptions(FakeGame& g) : options("DebugOptions") {
        // The option is one-based over a zero-based index: index 4 reads as 5, and writing 3
        // stores 2. Zero and negative values are ignored, so a write here cannot make the index
        // negative.
        options.AddInt(
            "JumpToLevel", "Level", [&g] { return g.linearLevelIndex + 1; },
            [&g](int v) {
                if (v > 0) g.linearLevelIndex = v - 1;
            });
        // Added after JumpToLevel in the same category, but the priority of -1 lists it first.
        options.AddAction("ReloadCurrentLevel", "Level", [&g] { ++g.reloads; }).SetSortPriority(-1);
        options
            .AddFloat(
                "MainPlayerRunnerForwardSpeed", "Gameplay - Main Player",
                [&g] { return g.forwardSpeed; },
                [&g](float v) {
                    g.forwardSpeed = v;
                    ++g.speedWrites;
                })
            .SetRange(0.0, 20.0)
            .SetIncrement(0.5)
            .SetDisplayName("Forward speed");
        options
            .AddInt(
                "PositionClampFactor", "Camera", [&g] { return g.positionClampFactor; },
                [&g](int v) { g.positionClampFactor = v; })
            .SetRange(0, 5)
            .SetForceApply(false);
        options.AddBool(
            "GodMode", "Cheats", [&g] { return g.godMode; }, [&g](bool v) { g.godMode = v; });
        // With a getter and no setter, the option is read-only.
        options.AddText("Build", "Main Controls", [&g] { return g.note; });
    }
    DebugOptionContainer options;
};

}  // namespace

TEST(DebugConsole, PanelVisibilityIsRaisedOnChangeOnlyAndNeedsInitialisation) {
    DebugConsole console;
    std::vector<bool> seen;
    auto sub = console.OnPanelVisibilityChanged.Subscribe([&](bool v) { seen.push_back(v); });
    LogCapture log;
    EXPECT_FALSE(console.SetPanelVisible(true));
    EXPECT_FALSE(console.IsPanelVisible());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    console.Initialize();
    EXPECT_TRUE(console.SetPanelVisible(true));
    // Repeating the current state still returns true but raises no event, so the result means the
    // request was accepted, not that something changed.
    EXPECT_TRUE(console.SetPanelVisible(true));
    EXPECT_TRUE(console.IsPanelVisible());
    EXPECT_TRUE(console.SetPanelVisible(false));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(DebugConsole, FieldsReadAndWriteTheirOwnersValues) {
    FakeGame game;
    GameOptions g(game);
    DebugConsole console;
    console.AddOptionContainer(g.options);

    DebugOption* jump = console.FindOption("JumpToLevel");
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->GetInt(), 5);
    game.linearLevelIndex = 9;
    EXPECT_EQ(jump->GetInt(), 10);  // live, not a copy
    EXPECT_TRUE(jump->SetInt(3));
    EXPECT_EQ(game.linearLevelIndex, 2);
    // The result is left unchecked because the owner's setter drops the value; without its check,
    // 0 would store -1.
    jump->SetInt(0);  // the owner's own rule: nothing changes
    EXPECT_EQ(game.linearLevelIndex, 2);

    DebugOption* speed = console.FindOption("MainPlayerRunnerForwardSpeed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->DisplayName(), "Forward speed");
    EXPECT_EQ(speed->Increment(), 0.5);
    speed->SetFloat(25.0f);
    EXPECT_EQ(game.forwardSpeed, 20.0f);  // clamped to the range
    EXPECT_EQ(speed->ValueText(), "20");

    console.FindOption("GodMode")->SetBool(true);
    EXPECT_TRUE(game.godMode);
    console.FindOption("ReloadCurrentLevel")->Invoke();
    EXPECT_EQ(game.reloads, 1);

    DebugOption* build = console.FindOption("Build");
    EXPECT_TRUE(build->IsReadOnly());
    EXPECT_EQ(build->GetText(), "hello");
    // Capture starts here so that only the three refused calls below are counted. Warnings and
    // errors are added together, leaving the level of each message open.
    LogCapture log;
    EXPECT_FALSE(build->SetText("x"));
    EXPECT_FALSE(jump->SetFloat(1.0f));  // wrong kind
    EXPECT_FALSE(jump->Invoke());
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 3);
    EXPECT_EQ(game.linearLevelIndex, 2);
}

TEST(DebugConsole, ListsCategoriesInOrderAndOptionsByPriority) {
    FakeGame game;
    GameOptions g(game);
    DebugConsole console;
    console.AddOptionContainer(g.options);
    // Categories follow the order in which they were first added, not the alphabet, and Level
    // appears once although two options use it.
    EXPECT_EQ(console.Categories(),
              (std::vector<std::string>{"Level", "Gameplay - Main Player", "Camera", "Cheats",
                                        "Main Controls"}));
    auto level = console.OptionsInCategory("Level");
    ASSERT_EQ(level.size(), 2u);
    EXPECT_EQ(level[0]->Name(), "ReloadCurrentLevel");
    EXPECT_EQ(level[0]->Kind(), DebugOptionKind::Action);
    EXPECT_EQ(level[1]->Name(), "JumpToLevel");
}

TEST(DebugConsole, ValueChangesAndOptionListChangesReachThePanel) {
    FakeGame game;
    GameOptions g(game);
    DebugConsole console;
    int listChanges = 0;
    std::vector<std::string> changed;
    auto a = console.OnOptionsChanged.Subscribe([&] { ++listChanges; });
    auto b = console.OnOptionValueChanged.Subscribe(
        [&](const DebugOptionContainer& c, const std::string& name) {
            EXPECT_EQ(&c, &g.options);
            changed.push_back(name);
        });
    console.AddOptionContainer(g.options);
    console.AddOptionContainer(g.options);  // once only
    EXPECT_EQ(listChanges, 1);
    // Adding to a container that is already registered must also count as a list change.
    g.options.AddAction("AddMoney_5K", "Cheats", [] {});
    EXPECT_EQ(listChanges, 2);

    console.FindOption("GodMode")->SetBool(true);
    // No value changed here; an explicit notification is passed on by name all the same.
    g.options.NotifyPropertyChanged("JumpToLevel");
    EXPECT_EQ(changed, (std::vector<std::string>{"GodMode", "JumpToLevel"}));

    changed.clear();
    g.options.RefreshAll();
    // The names come in the order they were added. The two actions, ReloadCurrentLevel and
    // AddMoney_5K, are absent because they hold no value to refresh.
    EXPECT_EQ(changed, (std::vector<std::string>{"JumpToLevel", "MainPlayerRunnerForwardSpeed",
                                                 "PositionClampFactor", "GodMode", "Build"}));

    EXPECT_TRUE(console.RemoveOptionContainer(g.options));
    EXPECT_EQ(listChanges, 3);
    changed.clear();
    g.options.NotifyPropertyChanged("GodMode");
    EXPECT_TRUE(changed.empty());
}

TEST(DebugConsole, ForceApplyRunsSettersAgainExceptExcludedOptions) {
    FakeGame game;
    GameOptions g(game);
    game.positionClampFactor = 9;  // outside the hint's range: a write would clamp it
    // Setters receive the current values: the level reads as 5 and is written back as index 4, so
    // the state stays the same while speedWrites shows the run.
    g.options.ForceApply();
    EXPECT_EQ(game.speedWrites, 1);
    EXPECT_EQ(game.forwardSpeed, 6.0f);
    EXPECT_EQ(game.linearLevelIndex, 4);
    EXPECT_EQ(game.positionClampFactor, 9);  // excluded
}

TEST(DebugConsole, ContainersAndConsoleMayGoInEitherOrder) {
    FakeGame game;
    DebugConsole console;
    {
        // The container dies first here, at the end of the inner scope, and the console must
        // forget its options.
        GameOptions g(game);
        console.AddOptionContainer(g.options);
        EXPECT_EQ(g.options.Console(), &console);
    }
    EXPECT_TRUE(console.OptionContainers().empty());
    EXPECT_EQ(console.FindOption("JumpToLevel"), nullptr);

    GameOptions survivor(game);
    {
        DebugConsole shortLived;
        shortLived.AddOptionContainer(survivor.options);
    }
    // The console's end must clear the container's link to it, or the notification below would go
    // through a dangling pointer.
    EXPECT_EQ(survivor.options.Console(), nullptr);
    survivor.options.NotifyPropertyChanged("GodMode");  // reaches nothing, and no crash
}

TEST(DebugConsole, ErrorBadgeCountsUntilThePanelIsShown) {
    DebugConsole console;
    console.Initialize();
    // An error reported while notifications are off is dropped, not held back: the later count is
    // 2, not 3.
    console.NotifyError("ignored while off");
    EXPECT_EQ(console.UnreadErrorCount(), 0);
    console.SetErrorNotificationEnabled(true);
    console.SetTriggerEnabled(true);
    console.NotifyError("first");
    console.NotifyError("second");
    EXPECT_EQ(console.UnreadErrorCount(), 2);
    EXPECT_EQ(console.LastError(), "second");
    // Showing the panel resets the count. This relies on the Initialize call above, since an
    // uninitialised console refuses to show it.
    console.SetPanelVisible(true);
    EXPECT_EQ(console.UnreadErrorCount(), 0);
}
