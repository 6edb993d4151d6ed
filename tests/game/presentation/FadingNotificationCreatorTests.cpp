/*
 * Shows short texts through the notification creator, in the world and on a canvas, and checks
 * their throttling, motion, reuse and completion callbacks. The fixture builds the camera, the
 * canvas and the creator, and most tests then go through its Show helper. The creator either drops
 * a request or hands it to a pooled item of the right space, and stepping the world moves and
 * fades that item until it calls back. The templates and the creator's fields have to be in place
 * before Initialize. Items stay in the pool after they finish, so the tests count alive and pooled
 * items separately.
 */
#include "game/presentation/FadingNotificationCreator.h"

#include "PresentationTestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/FadingNotificationItemBase.h"
#include "game/presentation/FadingNotificationItemWorld.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

using game::FadingNotificationCreator;
using game::FadingNotificationItemBase;
using Space = game::FadingNotificationCreator::CreationSpace;

namespace {

// The notification pieces the game builds at start: a main camera at the origin looking
// along +Z, an overlay canvas with a container in the middle of the screen, and the creator
// with one template per space.
class FadingNotificationTest : public presentation_test::PresentationTestWorld {
protected:
    // Runs before each test and leaves the creator ready to show in both spaces, with one step
    // already done.
    FadingNotificationTest() {
        engine::GameObject* cam = world.scene().CreateGameObject("Main Camera");
        cam->SetTag(engine::Camera::kMainCameraTag);
        cam->AddComponent<engine::Camera>();

        engine::GameObject* canvasGo = world.scene().CreateGameObject("Canvas");
        canvas = canvasGo->AddComponent<engine::Canvas>();
        engine::GameObject* containerGo =
            world.scene().CreateGameObject("Notifications", canvasGo->transform());
        container = engine::RectTransform::Of(containerGo);
        // Lays the canvas out now instead of leaving it to the first step.
        canvas->UpdateLayout();

        // Registers the item templates under the names that go into fadingNotificationItems below.
        FadingNotificationCreator::RegisterDefaultTemplates(world.templates());
        creator = FadingNotificationCreator::Instance();
        creator->canvas = canvas;
        creator->canvasItemContainer = container;
        creator->fadingNotificationItems = {FadingNotificationCreator::kUIItemTemplate,
                                            FadingNotificationCreator::kWorldItemTemplate};
        creator->Initialize();
        world.Step();
    }

    // The callback keeps a copy of the pointer, so the counter must live as long as the world is
    // stepped. Null means that completions are not counted. The default point lies 10 straight
    // ahead of the camera.
    void Show(Space space, bool force, int* completions = nullptr, glm::vec3 at = {0, 0, 10}) {
        creator->ShowNotification("+5", at, {0, 1, 0}, space, force, [completions] {
            if (completions) ++*completions;
        });
    }
    // Counts the items that are showing right now. The bool is added as 0 or 1.
    int CountAlive(Space space) {
        int n = 0;
        for (auto* item : creator->PooledItems()) n += item->IsAlive() && item->Space() == space;
        return n;
    }
    // Counts idle items too. If this number stays the same while the alive count rises, an item
    // was reused; if it grows, a new one was created.
    int CountPooled(Space space) {
        int n = 0;
        for (auto* item : creator->PooledItems()) n += item->Space() == space;
        return n;
    }

    engine::Canvas* canvas = nullptr;
    engine::RectTransform* container = nullptr;
    FadingNotificationCreator* creator = nullptr;
};

TEST_F(FadingNotificationTest, NonForcedNotificationInsideTheIntervalIsDroppedAndCompletesAtOnce) {
    int first = 0, second = 0;
    Show(Space::World, false, &first);
    world.StepSeconds(0.05);
    Show(Space::World, false, &second);
    // The dropped request calls back inside Show, before any step, while the shown one is still
    // waiting for its end.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(CountAlive(Space::World), 1);

    world.StepSeconds(0.06);  // 0.11 s after the shown one
    Show(Space::World, false, &second);
    // Still 1: this request was shown, so its callback is yet to come. It came only 0.06 s after
    // the dropped one, which shows that a dropped request does not restart the interval.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(CountAlive(Space::World), 2);
}

TEST_F(FadingNotificationTest, ForcedNotificationPassesTheThrottleAndMovesTheTimeStamp) {
    int dropped = 0;
    Show(Space::World, false);
    world.StepSeconds(0.05);
    Show(Space::World, true);
    EXPECT_EQ(CountAlive(Space::World), 2);
    world.StepSeconds(0.07);  // 0.12 s after the first, 0.07 s after the forced one
    Show(Space::World, false, &dropped);
    // In the test above 0.11 s after a shown text was enough, so being dropped 0.12 s after the
    // first means that the forced text restarted the interval.
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(CountAlive(Space::World), 2);
}

TEST_F(FadingNotificationTest, WorldTextRisesFadesAndCompletesOnceAfterItsDuration) {
    int completions = 0;
    Show(Space::World, true, &completions, {1, 2, 10});
    // The pool was empty, so the last item is the one just created. The cast gives null if it is
    // of another class.
    auto* item = dynamic_cast<game::FadingNotificationItemWorld*>(creator->PooledItems().back());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->transform()->parent(), creator->transform());
    EXPECT_EQ(item->text->text(), "+5");

    // Half the duration: the text should be half way up and its alpha down from 1 to about 0.5.
    world.StepSeconds(item->motionDuration * 0.5);
    const glm::vec3 mid = item->transform()->position();
    EXPECT_NEAR(mid.x, 1.0f, 1e-4f);
    EXPECT_NEAR(mid.y, 2.0f + 0.5f * creator->hoverDistance, 0.6f);  // linear curve: half way up
    EXPECT_NEAR(item->text->alpha(), 0.5f, 0.02f);

    // Brings the total to 1.1 durations, safely past the end.
    world.StepSeconds(item->motionDuration * 0.6);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(item->IsAlive());
    // Steps on after the end to show that an idle item does not call back a second time.
    world.StepSeconds(0.5);
    EXPECT_EQ(completions, 1);
}

// A world text sized to the view keeps its share of the screen while the camera closes in
// (a runner overtaking its money text), instead of growing past the screen.
TEST_F(FadingNotificationTest, AViewSizedWorldTextKeepsItsShareOfTheScreen) {
    game::FadingNotificationItemWorld::RegisterTemplate(world.templates(), "Sized", 0.05f, 2.0f);
    // Replaced after Initialize, which works because the list is consulted when a notification is
    // shown.
    creator->fadingNotificationItems = {"Sized"};
    // Without the rise the text stays at z = 20, and only the camera changes the distance.
    creator->hoverDistance = 0.0f;
    Show(Space::World, true, nullptr, {0, 0, 20});
    auto* item = dynamic_cast<game::FadingNotificationItemWorld*>(creator->PooledItems().back());
    ASSERT_NE(item, nullptr);
    engine::Camera* camera = engine::Camera::main();
    // The viewport height between the top and the bottom of the text's bounds, as a fraction of
    // the view.
    const auto share = [&] {
        const engine::Bounds b = item->text->bounds();
        return camera->WorldToViewportPoint(b.max()).y - camera->WorldToViewportPoint(b.min()).y;
    };
    world.Step();
    EXPECT_NEAR(share(), 0.05f, 0.005f);
    // The distance shrinks from 20 to 4. A text of fixed size would look five times as tall and
    // fill about 0.25 of the view instead of 0.05.
    camera->transform()->SetPosition({0, 0, 16});  // four fifths of the way to the text
    world.Step();
    EXPECT_NEAR(share(), 0.05f, 0.005f);
    // The size must be the one the static helper gives for the camera's new place, so both use the
    // same rule.
    EXPECT_NEAR(item->text->fontSize(),
                game::FadingNotificationItemWorld::FontSizeForViewShare(*camera, {0, 0, 20}, 0.05f),
                1e-4f);
}

TEST_F(FadingNotificationTest, ReversedWorldTextTurnsToBeReadFromBehind) {
    creator->ShowNotification("x", {0, 0, 10}, {0, 1, 0}, Space::World, true, {}, true);
    world.Step();
    auto* item = creator->PooledItems().back();
    // A dot product of 1 between unit vectors means the same direction: the item faces -z, against
    // the camera's view.
    EXPECT_NEAR(glm::dot(item->transform()->forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
}

TEST_F(FadingNotificationTest, ItemsAreReusedOnlyWithinTheirSpace) {
    Show(Space::World, true);
    world.StepSeconds(1.5);  // the world item is idle now
    // Asserted rather than expected, because the rest of the test needs exactly one idle world
    // item.
    ASSERT_EQ(CountPooled(Space::World), 1);
    ASSERT_EQ(CountAlive(Space::World), 0);

    Show(Space::UI, true);
    EXPECT_EQ(CountPooled(Space::World), 1);
    EXPECT_EQ(CountAlive(Space::World), 0);  // the idle world item was not taken
    EXPECT_EQ(CountAlive(Space::UI), 1);

    Show(Space::World, true);
    EXPECT_EQ(CountPooled(Space::World), 1);  // reused
    EXPECT_EQ(CountAlive(Space::World), 1);
    Show(Space::World, true);
    EXPECT_EQ(CountPooled(Space::World), 2);  // the only world item is busy: a new one
}

TEST_F(FadingNotificationTest, UITextStartsAtTheProjectedPointAndRisesInContainerUnits) {
    const glm::vec3 at{2, -1, 10};
    Show(Space::UI, true, nullptr, at);
    FadingNotificationItemBase* item = nullptr;
    // Picks the item by its space, since the pool is shared by both kinds.
    for (auto* i : creator->PooledItems())
        if (i->Space() == Space::UI) item = i;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->transform()->parent(), container->transform());
    auto* rect = engine::RectTransform::Find(item->gameObject());
    // The container sits in the middle of the screen at scale 1: its local points are pixels
    // from the centre.
    ASSERT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    // Subtracting 540 and 960, half of a 1080 by 1920 screen, turns screen pixels into container
    // units from the centre.
    const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(at);
    const glm::vec2 start{screen.x - 540.0f, screen.y - 960.0f};
    // Makes sure the point is clearly right of and below the centre, so a text left at the centre
    // could not pass.
    ASSERT_GT(start.x, 10.0f);
    ASSERT_LT(start.y, -10.0f);
    EXPECT_NEAR(rect->anchoredPosition().x, start.x, 1e-2f);
    EXPECT_NEAR(rect->anchoredPosition().y, start.y, 1e-2f);

    // Stops just before the end, while the item is still moving and has covered nearly the whole
    // hoverDistanceUI.
    world.StepSeconds(item->motionDuration - 0.02);
    EXPECT_NEAR(rect->anchoredPosition().x, start.x, 1e-2f);
    EXPECT_NEAR(rect->anchoredPosition().y, start.y + creator->hoverDistanceUI, 0.2f);
}

TEST_F(FadingNotificationTest, ZeroDurationCompletesOnTheFirstUpdate) {
    engine::TemplateRegistry& t = world.templates();
    t.Register("Instant", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* go = scene.CreateGameObject("Instant", parent);
        go->AddComponent<game::FadingNotificationItemWorld>()->motionDuration = 0.0f;
        return go;
    });
    creator->fadingNotificationItems = {"Instant"};
    int completions = 0;
    Show(Space::World, true, &completions);
    // Unlike a dropped request, a zero-length text is really shown and calls back only in the next
    // step.
    EXPECT_EQ(completions, 0);
    world.Step();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CountAlive(Space::World), 0);
}

TEST_F(FadingNotificationTest, CollectingDeactivatesAliveItemsWithoutTheirCallbacks) {
    int completions = 0;
    Show(Space::World, true, &completions);
    Show(Space::UI, true, &completions);
    creator->CollectAllAliveFadingNotificationItems();
    EXPECT_EQ(CountAlive(Space::World) + CountAlive(Space::UI), 0);
    // Long enough for both texts to have ended by themselves, so the callbacks are discarded and
    // not just delayed.
    world.StepSeconds(2.0);
    EXPECT_EQ(completions, 0);
}

TEST_F(FadingNotificationTest, NotificationThatCannotBeShownStillCompletes) {
    // Leaves only the world template, so a UI request finds nothing to create. Force is set to
    // keep the throttle from being the reason.
    creator->fadingNotificationItems = {FadingNotificationCreator::kWorldItemTemplate};
    int completions = 0;
    Show(Space::UI, true, &completions);
    // The callback still runs, inside the call, so a caller that waits for it can go on.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.Contains("no item template for the UI space"));

    creator->canvasItemContainer = nullptr;
    Show(Space::UI, true, &completions);
    EXPECT_EQ(completions, 2);
}

}  // namespace
