/*
 * Drives the UI event system through whole in-memory worlds: a fixture builds canvases, images and
 * buttons, a raycast or a fed pointer goes in, and the tests check which graphic was hit, which
 * callbacks ran and which state the control ended in. Hit testing comes first, since presses,
 * hovers and clicks depend on what lies under the pointer. Pointer input is stateful, so calls for
 * one pointer id must come in the order of a real gesture: press, drag, release. Table tests build
 * a new world for each case, so one case's changes can't reach the next. Changes made through a
 * canvas group reach the draw list, or a button's state, at a layout pass, which those tests run
 * by hand.
 */
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include "UiTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using uitest::UiWorld;

namespace {

// Turns a miss into the text "none", so hits and misses compare as plain strings and a null
// graphic is not dereferenced.
std::string HitName(UiWorld& ui, glm::vec2 screen) {
    Graphic* g = ui.events->Raycast(screen);
    return g ? g->gameObject()->name() : "none";
}

// Two overlapping images, "Back" first and "Front" second, each under its own holder so a
// canvas group can sit above either.
struct Stack {
    // Declaration order matters here: the initialisers run from top to bottom, so the world must
    // exist before the holders, and the holders before the images placed under them.
    UiWorld ui;
    RectTransform* backHolder = ui.Element("BackHolder", nullptr, {0, 0}, {400, 400});
    RectTransform* frontHolder = ui.Element("FrontHolder", nullptr, {0, 0}, {400, 400});
    Image* back = ui.ImageElement("Back", backHolder->transform(), {0, 0}, {400, 400});
    // Front reaches 100 units from the centre and Back 200. A point at x = 150 is therefore over
    // Back alone, and one at x = 250 is over neither.
    Image* front = ui.ImageElement("Front", frontHolder->transform(), {0, 0}, {200, 200});
};

}  // namespace

TEST(EventSystemTest, HitTestFindsTheTopMostBlockingGraphic) {
    struct Case {
        const char* name;
        // Changes the new stack before the raycast; the first case leaves it as built, to fix the
        // default order.
        std::function<void(Stack&)> setup;
        const char* atCentre;
    };
    const Case cases[] = {
        {"later sibling on top", [](Stack&) {}, "Front"},
        {"moved behind", [](Stack& s) { s.frontHolder->transform()->SetAsFirstSibling(); }, "Back"},
        {"child above its parent's graphic",
         [](Stack& s) {
             s.ui.ImageElement("Child", s.front->transform(), {0, 0}, {50, 50});
         },
         "Child"},
        {"inactive skipped", [](Stack& s) { s.front->gameObject()->SetActive(false); }, "Back"},
        {"disabled graphic skipped", [](Stack& s) { s.front->SetEnabled(false); }, "Back"},
        {"not a raycast target", [](Stack& s) { s.front->SetRaycastTarget(false); }, "Back"},
        {"transparent group still blocks",
         [](Stack& s) { s.frontHolder->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.0f); },
         "Front"},
        {"transparent image still blocks",
         [](Stack& s) {
             s.front->SetColor({1, 1, 1, 0});
         },
         "Front"},
        {"non-interactable group still blocks",
         [](Stack& s) {
             // Being interactable decides whether a control reacts, not whether its graphic is
             // hit, so Front still shields Back here.
             s.frontHolder->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
         },
         "Front"},
        {"non-blocking group lets the pointer through",
         [](Stack& s) {
             s.frontHolder->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         "Back"},
        {"non-blocking group two levels up",
         [](Stack& s) {
             // The group sits on the canvas, above both holders, so Back is lost as well as Front
             // and the ray finds nothing.
             s.ui.canvas->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         "none"},
        {"a group ignoring its parents blocks again",
         [](Stack& s) {
             s.frontHolder->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             // Front's own group cuts the chain to the holder's group. Its own blocking setting is
             // left at the default, which blocks, so Front can be hit again.
             s.front->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
         },
         "Front"},
        {"a disabled group has no effect",
         [](Stack& s) {
             auto* g = s.frontHolder->gameObject()->AddComponent<CanvasGroup>();
             g->SetBlocksRaycasts(false);
             // Disabling comes after blocking was switched off, which shows that the stored
             // setting stays behind but no longer counts.
             g->SetEnabled(false);
         },
         "Front"},
        {"moved off the point",
         [](Stack& s) {
             // Front now spans x = 50 to 250, which leaves the centre to Back.
             s.front->rectTransform()->SetAnchoredPosition({150, 0});
         },
         "Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stack s;
        c.setup(s);
        EXPECT_EQ(HitName(s.ui, UiWorld::Screen({0, 0})), c.atCentre);
    }
    // An untouched stack, probed away from the centre to check the edges of the rects.
    Stack s;
    EXPECT_EQ(HitName(s.ui, UiWorld::Screen({150, 0})), "Back");  // outside Front, inside Back
    EXPECT_EQ(HitName(s.ui, UiWorld::Screen({250, 0})), "none");
}

// The images are made in the order Base, OnPopup, OnLater, which differs from the expected hit
// order, so the result has to come from the canvases. Popup wins by its sort order of 5, and Later
// lies in front of the world's own canvas, which was made before it.
TEST(EventSystemTest, CanvasesAreTestedBySortOrderThenHierarchy) {
    UiWorld ui;
    Canvas* popup = ui.MakeCanvas("Popup", 5);
    Canvas* later = ui.MakeCanvas("Later", 0);
    ui.ImageElement("Base", ui.canvas->transform());
    ui.ImageElement("OnPopup", popup->transform());
    ui.ImageElement("OnLater", later->transform());
    std::vector<Graphic*> all;
    ui.events->RaycastAll(UiWorld::Screen({0, 0}), all);
    // Asserted rather than expected, because the lines below index the vector.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->gameObject()->name(), "OnPopup");
    EXPECT_EQ(all[1]->gameObject()->name(), "OnLater");
    EXPECT_EQ(all[2]->gameObject()->name(), "Base");

    // Takes away the front canvas step by step: with Popup disabled the hit falls to Later, and
    // once Later is in world space it falls to Base.
    popup->SetEnabled(false);
    EXPECT_EQ(HitName(ui, UiWorld::Screen({0, 0})), "OnLater");
    later->renderMode = Canvas::RenderMode::WorldSpace;  // no pointer input in the 3D scene
    EXPECT_EQ(HitName(ui, UiWorld::Screen({0, 0})), "Base");
}

// Group alphas multiply down the hierarchy: A lies under two groups of 0.5 and gets 0.5 * 0.5 =
// 0.25. B's group ignores its parents, so it keeps 0.8 instead of 0.4, and C has no group of its
// own above it and gets 1.
TEST(EventSystemTest, DrawListCarriesCombinedGroupAlpha) {
    UiWorld ui;
    RectTransform* panel = ui.Element("Panel");
    panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    RectTransform* inner = ui.Element("Inner", panel->transform());
    inner->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    ui.ImageElement("A", inner->transform());
    RectTransform* own = ui.Element("Own", panel->transform());
    auto* ownGroup = own->gameObject()->AddComponent<CanvasGroup>();
    ownGroup->SetAlpha(0.8f);
    ownGroup->SetIgnoreParentGroups(true);
    ui.ImageElement("B", own->transform());
    ui.ImageElement("C");
    // The draw list is read after a layout pass, so the groups added above are taken into account.
    ui.canvas->UpdateLayout();
    const auto& draws = ui.canvas->drawList();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].graphic->gameObject()->name(), "A");
    EXPECT_FLOAT_EQ(draws[0].groupAlpha, 0.25f);
    EXPECT_FLOAT_EQ(draws[1].groupAlpha, 0.8f);
    EXPECT_EQ(draws[2].graphic->gameObject()->name(), "C");
    EXPECT_FLOAT_EQ(draws[2].groupAlpha, 1.0f);
    // The graphic reports the same combined value as its draw entry, not just the alpha of its
    // nearest group.
    EXPECT_FLOAT_EQ(draws[0].graphic->groupAlpha(), 0.25f);
}

namespace {

// Records the state transitions a press-squash button would see.
struct RecordingButton : Button {
    // Pairs of the new state and whether the change was instant, oldest first. Tests clear it
    // before the step they look at, since earlier steps add entries too.
    std::vector<std::pair<SelectionState, bool>> transitions;
    void DoStateTransition(SelectionState state, bool instant) override {
        transitions.emplace_back(state, instant);
        // Forwarded to the base so the button still does its own work for the change; the colour
        // tint test uses this same type.
        Button::DoStateTransition(state, instant);
    }
};

// A button with a label on top, inside a panel that can carry a group, plus counters for its
// events. The handlers capture this, so an instance must stay where it was built and not be copied
// or moved.
struct ButtonWorld {
    UiWorld ui;
    RectTransform* panel = ui.Element("Panel", nullptr, {0, 0}, {600, 600});
    RecordingButton* button = nullptr;
    Text* label = nullptr;
    int clicks = 0, downs = 0, ups = 0;
    // Declared last and so destroyed first: the subscriptions go before the counters they write to
    // and before the world that owns the button.
    SubscriptionBag subs;

    ButtonWorld() {
        Image* image = ui.ImageElement("Start", panel->transform(), {0, 0}, {200, 100});
        button = image->gameObject()->AddComponent<RecordingButton>();
        // The label is a child of the button's image and lies over its middle, so a press there
        // has to find its way up to the button.
        label = ui.Element("Label", image->transform(), {0, 0}, {150, 60})
                    ->gameObject()
                    ->AddComponent<Text>();
        subs.Add(button->onClick.Subscribe([this] { ++clicks; }));
        subs.Add(button->onPointerDown.Subscribe([this] { ++downs; }));
        subs.Add(button->onPointerUp.Subscribe([this] { ++ups; }));
    }
};

// The button covers 100 units to each side of the centre and 50 up and down, so (60, 20) is on it.
// The point at x = 250 is off the button but still within the 600 wide panel, which has no graphic
// added to it.
const glm::vec2 kInside = UiWorld::Screen({60, 20});
const glm::vec2 kOnLabel = UiWorld::Screen({0, 0});
const glm::vec2 kOutside = UiWorld::Screen({250, 0});

}  // namespace

TEST(EventSystemTest, ClickIsPressAndReleaseOverTheSameButton) {
    struct Case {
        const char* name;
        glm::vec2 down, up;
        // May be empty, for cases that use the world as built.
        std::function<void(ButtonWorld&)> setup;
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", kInside, kInside, nullptr, 1},
        {"through the label on top", kOnLabel, kInside, nullptr, 1},
        {"release outside", kInside, kOutside, nullptr, 0},
        {"press outside, release inside", kOutside, kInside, nullptr, 0},
        {"not interactable", kInside, kInside,
         [](ButtonWorld& w) { w.button->SetInteractable(false); }, 0},
        {"group not interactable", kInside, kInside,
         [](ButtonWorld& w) {
             // The setting is on the parent, so the button has to take it over from its ancestors;
             // its own interactable flag stays on.
             w.panel->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
         },
         0},
        {"group not blocking", kInside, kInside,
         [](ButtonWorld& w) {
             w.panel->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         0},
        {"covered by a blocker", kInside, kInside,
         [](ButtonWorld& w) {
             // Added after the panel and as large as the screen, so it takes the press before the
             // button can.
             w.ui.ImageElement("Blocker", nullptr, {0, 0}, {1080, 1920});
         },
         0},
        {"disabled component", kInside, kInside,
         [](ButtonWorld& w) { w.button->SetEnabled(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonWorld w;
        // Calling an empty std::function throws, hence the test first.
        if (c.setup) c.setup(w);
        w.ui.Tap(c.down, c.up);
        EXPECT_EQ(w.clicks, c.clicks);
    }
}

TEST(EventSystemTest, PressedStateFollowsThePointer) {
    ButtonWorld w;
    using S = Selectable::SelectionState;
    EventSystem& es = *w.ui.events;
    // The three flags tell whether the press began, is held, or ended in this call. So true, true,
    // false is a press; false, true, false a drag; false, false, true a release; and three times
    // false a hover.
    es.ProcessPointer(0, kInside, true, true, false);
    EXPECT_TRUE(w.button->IsPressed());
    EXPECT_EQ(w.button->currentSelectionState(), S::Pressed);
    EXPECT_EQ(w.downs, 1);
    EXPECT_TRUE(es.IsPointerOverGameObject(0));

    // Dragging off un-presses it (the press is kept); coming back presses it again and a
    // release there clicks.
    es.ProcessPointer(0, kOutside, false, true, false);
    EXPECT_FALSE(w.button->IsPressed());
    EXPECT_FALSE(es.IsPointerOverGameObject(0));
    es.ProcessPointer(0, kInside, false, true, false);
    EXPECT_TRUE(w.button->IsPressed());
    es.ProcessPointer(0, kInside, false, false, true);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.ups, 1);
    // The press also selected the button, so once released it rests in Selected and not in Normal.
    EXPECT_EQ(w.button->currentSelectionState(), S::Selected);
    EXPECT_FALSE(es.IsPointerOverGameObject(0));  // a lifted finger is over nothing

    // Made unusable by its panel's group: the change reaches the button at the next layout
    // pass, as a disabled state.
    w.button->transitions.clear();
    // The group is added after the button settled, so the button can't have read it earlier; the
    // layout pass below is what carries the news.
    w.panel->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
    w.ui.canvas->UpdateLayout();
    // Must hold before back() is called, which is undefined on an empty vector.
    ASSERT_FALSE(w.button->transitions.empty());
    EXPECT_EQ(w.button->transitions.back(), std::make_pair(S::Disabled, false));
    // Neither count moves from 1: a disabled button ignores the press as a whole, not just the
    // click.
    w.ui.Tap(kInside, kInside);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.downs, 1);

    // Deactivating and reactivating resets the state at once.
    w.button->transitions.clear();
    w.button->gameObject()->SetActive(false);
    w.button->gameObject()->SetActive(true);
    ASSERT_EQ(w.button->transitions.size(), 2u);
    // Going inactive drops the button to Normal, and coming back works out the state again. The
    // panel's group is still not interactable, so that state is Disabled. Both are instant, unlike
    // the change through the group above.
    EXPECT_EQ(w.button->transitions[0], std::make_pair(S::Normal, true));
    EXPECT_EQ(w.button->transitions[1], std::make_pair(S::Disabled, true));
}

// The tint is kept apart from the image's colour: state changes write the tint, while the colour
// stays white throughout.
TEST(EventSystemTest, ColorTintShowsTheState) {
    ButtonWorld w;
    auto* image = w.button->GetComponent<Image>();
    EXPECT_EQ(image->tintColor(), w.button->colors.normalColor);
    w.ui.events->ProcessPointer(0, kInside, true, true, false);
    EXPECT_EQ(image->tintColor(), w.button->colors.pressedColor);
    w.ui.events->ProcessPointer(0, kInside, false, false, true);
    // The button's own flag takes effect in the call itself, with no layout pass between it and
    // the check, unlike a change made through a group.
    w.button->SetInteractable(false);
    EXPECT_EQ(image->tintColor(), w.button->colors.disabledColor);
    EXPECT_EQ(image->color(), glm::vec4(1.0f));  // the colour itself is the game's to tween
}

TEST(EventSystemTest, MouseHoverAndLostRelease) {
    ButtonWorld w;
    EventSystem& es = *w.ui.events;
    // No button is down, yet the mouse is over something: a mouse hovers without pressing, where a
    // finger is gone once lifted.
    es.ProcessPointer(EventSystem::kMousePointerId, kInside, false, false, false);
    EXPECT_TRUE(es.IsPointerOverGameObject());
    EXPECT_EQ(w.button->currentSelectionState(), Selectable::SelectionState::Highlighted);
    es.ProcessPointer(EventSystem::kMousePointerId, kOutside, false, false, false);
    EXPECT_FALSE(es.IsPointerOverGameObject());
    EXPECT_FALSE(es.IsPointerOverGameObject(3));  // never fed

    // A second press without a release in between ends the first press without a click.
    es.ProcessPointer(0, kInside, true, true, false);
    es.ProcessPointer(0, kInside, true, true, false);
    // Checked before the real release, so this one pointer-up can only come from the second press
    // closing the first.
    EXPECT_EQ(w.ups, 1);
    es.ProcessPointer(0, kInside, false, false, true);
    // One click for two presses: the second press and its release make a complete pair, and the
    // first adds nothing.
    EXPECT_EQ(w.clicks, 1);
}

TEST(EventSystemTest, HandlersMayDestroyWhatWasClicked) {
    ButtonWorld w;
    // The handler destroys the panel, and the button with it, while the button's own event is
    // still being delivered. Pointer-up comes before the click in a release, so the event system
    // has to notice that its target is gone before it goes on.
    w.subs.Add(w.button->onPointerUp.Subscribe(
        [&] { w.ui.world.scene().DestroyImmediate(w.panel->gameObject()); }));
    w.ui.Tap(kInside, kInside);
    EXPECT_EQ(w.clicks, 0);  // gone before the click could be delivered
    EXPECT_EQ(HitName(w.ui, kInside), "none");
}

// A toggle starts on. The checkmark is its child and covers the tapped point, so the taps also
// test that a press on a child reaches the toggle.
TEST(EventSystemTest, ToggleEvents) {
    UiWorld ui;
    Image* box = ui.ImageElement("Sound", nullptr, {0, 0}, {100, 100});
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    Image* check = ui.ImageElement("Check", box->transform(), {0, 0}, {50, 50});
    toggle->graphic = check;
    std::vector<bool> changes;
    auto sub = toggle->onValueChanged.Subscribe([&](bool v) { changes.push_back(v); });

    EXPECT_TRUE(toggle->isOn());
    ui.Tap(UiWorld::Screen({0, 0}),
           UiWorld::Screen({0, 0}));  // on the checkmark: bubbles to the toggle
    EXPECT_FALSE(toggle->isOn());
    // Switching off hides the checkmark through its tint alpha; its own colour is not what is
    // checked.
    EXPECT_FLOAT_EQ(check->tintColor().w, 0.0f);
    toggle->SetIsOn(false);  // unchanged: no event
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    // Of the four changes so far, two are reported: the tap gives false and SetIsOn(true) gives
    // true. Setting the present value is silent, and so is the call without notify, although that
    // one does change the value.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(toggle->isOn());

    toggle->SetInteractable(false);
    ui.Tap(UiWorld::Screen({0, 0}), UiWorld::Screen({0, 0}));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes.size(), 2u);
    // A click made from code obeys the same rule as a tap and reports failure by returning false.
    EXPECT_FALSE(ui.events->Click(toggle));
    toggle->SetInteractable(true);
    EXPECT_TRUE(ui.events->Click(ui.events->FindToggle("Sound")));
    EXPECT_TRUE(toggle->isOn());
}

TEST(EventSystemTest, SelectionMovesWithPresses) {
    ButtonWorld w;
    // Lies at y = 350 to 450, clear of the button and of the panel, so the two taps can't hit the
    // same thing.
    Image* other = w.ui.ImageElement("Other", nullptr, {0, 400}, {100, 100});
    auto* otherButton = other->gameObject()->AddComponent<Button>();
    w.ui.Tap(kInside, kInside);
    EXPECT_EQ(w.ui.events->currentSelectedGameObject(), w.button->gameObject());
    w.ui.Tap(UiWorld::Screen({0, 400}), UiWorld::Screen({0, 400}));
    EXPECT_EQ(w.ui.events->currentSelectedGameObject(), otherButton->gameObject());
    // Selecting the other button takes the first out of Selected without any press on it.
    EXPECT_EQ(w.button->currentSelectionState(), Selectable::SelectionState::Normal);
    w.ui.Tap(kOutside, kOutside);  // empty space clears the selection
    EXPECT_EQ(w.ui.events->currentSelectedGameObject(), nullptr);
}

TEST(EventSystemTest, FindAndClickButtonsByName) {
    UiWorld ui;
    // Two panels with a "Continue" button: the first hidden the way panels hide (alpha 0, not
    // interactable, not blocking), the second shown.
    int hiddenClicks = 0, shownClicks = 0;
    SubscriptionBag subs;
    // The hidden panel is made first, so a search that went by name alone would come upon its
    // button before the right one.
    for (int i = 0; i < 2; ++i) {
        RectTransform* panel =
            ui.Element(i == 0 ? "HiddenPanel" : "ShownPanel", nullptr, {0, 0}, {1080, 1920});
        auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
        if (i == 0) {
            group->SetAlpha(0);
            group->SetInteractable(false);
            group->SetBlocksRaycasts(false);
        }
        auto* b = ui.ImageElement("Continue", panel->transform(), {0, -300 * i}, {300, 120})
                      ->gameObject()
                      ->AddComponent<Button>();
        // A reference to one of the two outer counters. The lambda captures what it refers to, so
        // the handler stays valid after this pass of the loop.
        int& counter = i == 0 ? hiddenClicks : shownClicks;
        subs.Add(b->onClick.Subscribe([&counter] { ++counter; }));
    }
    Button* found = ui.events->FindButton("Continue");
    ASSERT_NE(found, nullptr);
    // Both buttons have the same name and are active, so the parent's name tells which was found.
    EXPECT_EQ(found->transform()->parent()->gameObject()->name(), "ShownPanel");
    EXPECT_TRUE(ui.events->ClickButton("Continue"));
    EXPECT_EQ(shownClicks, 1);
    EXPECT_EQ(hiddenClicks, 0);

    // A popup blocker over everything: no click gets through, exactly as a finger's would not.
    ui.ImageElement("Blocker", nullptr, {0, 0}, {1080, 1920});
    // The button can still be found by name, but the click fails because the blocker now covers
    // it, and the handler doesn't run.
    EXPECT_FALSE(ui.events->ClickButton("Continue"));
    EXPECT_EQ(shownClicks, 1);

    LogCapture log;
    // An unknown name gives false and a log message that contains the name.
    EXPECT_FALSE(ui.events->ClickButton("Missing"));
    EXPECT_TRUE(log.Contains("no active button named 'Missing'"));
    // The synthetic clicks left the real pointers alone.
    EXPECT_FALSE(ui.events->IsPointerOverGameObject());
}
