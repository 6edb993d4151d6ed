// Initialisation status of managers and platforms: Working at Initialize, Done or Failed at
// completion, and one event per real change.

#include "marketing/ManagerBase.h"
#include "marketing/PlatformBase.h"

#include "MarketingTestWorld.h"
#include "engine/scene/GameObject.h"
#include "marketing/GameStatus.h"

#include <utility>

namespace {

using VornGames::Marketing::GameStatus;
using VornGames::Marketing::ManagerBase;
using VornGames::Marketing::MarketingConfigs;
using VornGames::Marketing::PlatformBase;
using VornGames::Marketing::ProcessStatus;

using StatusEvent = std::pair<ProcessStatus, std::string>;

// Completes however the test says, so every transition can be driven from outside.
class TestManager final : public ManagerBase {
public:
    int initializeCalls = 0;
    // Gives the tests a way to call the inherited completion step. OnInitialize only counts, so
    // the status stays Working until this is called.
    void Complete(bool success, std::string_view error = {}) {
        InitializeCompleted(success, error);
    }
    // The return type is fully qualified because inside the class the plain name means the
    // inherited accessor that the body calls.
    VornGames::Marketing::GameStatus* SharedGameStatus() const { return GameStatus(); }
    const VornGames::Marketing::MarketingConfigs* Configs() const { return MarketingConfigs(); }

protected:
    void OnInitialize() override { ++initializeCalls; }
};

// The platform counterpart of the manager double. Its Initialize takes just the configs, so it has
// no game status to expose.
class TestPlatform final : public PlatformBase {
public:
    int initializeCalls = 0;
    void Complete(bool success, std::string_view error = {}) {
        InitializeCompleted(success, error);
    }
    const VornGames::Marketing::MarketingConfigs* Configs() const { return MarketingConfigs(); }

protected:
    void OnInitialize() override { ++initializeCalls; }
};

// Runs the same status tests on a manager and on a platform. The two are created and initialised
// differently, so if constexpr picks the matching branch at compile time and the other one is not
// instantiated.
template <typename T>
class StatusRules : public marketing_test::MarketingTestWorld {
protected:
    // A manager is a component and lives on a game object in the world, while a platform is a
    // plain object that the fixture owns. Either way the tests reach it through subject.
    // Subscribing here, before any Initialize, lets events record the very first change.
    void SetUp() override {
        if constexpr (std::is_base_of_v<ManagerBase, T>) {
            subject = world.scene().CreateGameObject("manager")->template AddComponent<T>();
        } else {
            owned = std::make_unique<T>();
            subject = owned.get();
        }
        subscription = subject->OnInitializeStatusChanged.Subscribe(
            [this](ProcessStatus status, const std::string& error) {
                // Listeners can read the new status back.
                EXPECT_EQ(subject->InitializeStatus(), status);
                events.emplace_back(status, error);
            });
    }
    void Initialize() {
        if constexpr (std::is_base_of_v<ManagerBase, T>) {
            subject->Initialize(nullptr, &configs);
        } else {
            subject->Initialize(&configs);
        }
    }

    MarketingConfigs configs;
    // Stays empty when the subject is a manager.
    std::unique_ptr<T> owned;
    T* subject = nullptr;
    // Declared after owned, so it is destroyed before the platform it subscribes to.
    engine::Subscription subscription;
    std::vector<StatusEvent> events;
};

using Subjects = ::testing::Types<TestManager, TestPlatform>;
TYPED_TEST_SUITE(StatusRules, Subjects);

// Members are reached through this-> because the base class depends on the type parameter.
TYPED_TEST(StatusRules, EventsFireOnlyOnChange) {
    auto* s = this->subject;
    EXPECT_EQ(s->InitializeStatus(), ProcessStatus::None);
    this->Initialize();
    this->Initialize();  // already Working: runs again, raises nothing
    EXPECT_EQ(s->initializeCalls, 2);
    s->Complete(true);
    s->Complete(true);  // already Done
    EXPECT_TRUE(s->IsInitialized());
    s->Complete(false, "sdk refused");
    s->Complete(false, "again");
    this->Initialize();  // a later start-up goes through Working again
    // Seven calls leave four events. The second failure carries a different text, but the status
    // is already Failed, so "again" is not reported.
    EXPECT_EQ(this->events, (std::vector<StatusEvent>{{ProcessStatus::Working, ""},
                                                      {ProcessStatus::Done, ""},
                                                      {ProcessStatus::Failed, "sdk refused"},
                                                      {ProcessStatus::Working, ""}}));
    // The last Initialize left the status at Working, so the earlier Done no longer counts.
    EXPECT_FALSE(s->IsInitialized());
    // Compares addresses: the subject hands back the caller's configs, not a copy.
    EXPECT_EQ(s->Configs(), &this->configs);
}

// The manager does not own the status. Once the owner destroys it, the accessor must give null
// instead of a dangling pointer, even though the manager itself is still alive in the world.
TEST(ManagerBaseTest, KeepsTheGameStatusOnlyWhileItLives) {
    engine::World world;
    auto* manager = world.scene().CreateGameObject("manager")->AddComponent<TestManager>();
    auto status = std::make_unique<GameStatus>();
    manager->Initialize(status.get(), nullptr);
    EXPECT_EQ(manager->SharedGameStatus(), status.get());
    status.reset();
    EXPECT_EQ(manager->SharedGameStatus(), nullptr);
}

}  // namespace
