// A canvas lays out only when something its pass reads changed. Each case below lays the UI
// out, makes one change, and checks that the next layout (a hit test, a rect a layout group
// sets, a draw or selectable list) shows it: a change the canvas is not told about would leave
// a stale layout on screen.

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"

#include "UiTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using uitest::UiWorld;

namespace {

// Overlapping images "Back" (400x400) and "Front" (200x200) at the screen centre, each under
// its own holder; a column "List" of two 100-high items "A" and "B" near the top; a row "Row"
// of a text "Label" followed by an image "After" near the bottom.
struct LazyScene {
    // Declared first because the initialisers run in declaration order: the elements below are
    // built through it and use pointers set above them, so the order of these members matters.
    UiWorld ui;
    RectTransform* backHolder = ui.Element("BackHolder", nullptr, {0, 0}, {400, 400});
    // Made after BackHolder, so it is the later sibling and Front covers Back where the two
    // overlap; the sibling order case reverses this.
    RectTransform* frontHolder = ui.Element("FrontHolder", nullptr, {0, 0}, {400, 400});
    Image* back = ui.ImageElement("Back", backHolder->transform(), {0, 0}, {400, 400});
    Image* front = ui.ImageElement("Front", frontHolder->transform(), {0, 0}, {200, 200});

    // Spans y 450 to 750, and Row spans -650 to -550, both clear of Back's -200 to 200, so the hit
    // cases and the layout group cases do not disturb each other.
    RectTransform* list = ui.Element("List", nullptr, {0, 600}, {400, 300});
    VerticalLayoutGroup* column = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    RectTransform* a = Item("A");
    RectTransform* b = Item("B");

    RectTransform* row = ui.Element("Row", nullptr, {0, -600}, {800, 100});
    HorizontalLayoutGroup* rowGroup = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    Text* label = nullptr;
    RectTransform* after = nullptr;

    LazyScene() {
        // With expansion off the items keep their preferred 100 even though the list is 300 high,
        // which the expected positions rely on.
        column->SetChildForceExpandHeight(false);
        rowGroup->SetChildForceExpandWidth(false);
        // Label must be created before After: the row places its children in sibling order, and
        // After's left edge then shows the label's width.
        label = ui.Element("Label", row->transform())->gameObject()->AddComponent<Text>();
        label->SetFontSize(20.0f);
        label->SetText("abcd");  // 4 x 0.55 em = 44 wide
        after = ui.ImageElement("After", row->transform())->rectTransform();
    }

    RectTransform* Item(const std::string& name) {
        RectTransform* rt = ui.ImageElement(name, list->transform())->rectTransform();
        rt->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(100);
        return rt;
    }
    LayoutElement* ElementOf(RectTransform* rt) { return rt->layoutElement(); }
    // Names the graphic hit at an offset from the screen centre, or gives "none". The raycast
    // brings the layout up to date itself, so no UpdateLayouts is needed before it.
    std::string Hit(glm::vec2 fromCentre) {
        Graphic* g = ui.events->Raycast(UiWorld::Screen(fromCentre));
        return g ? g->gameObject()->name() : "none";
    }
    // Anchored y of a column item once laid out (the group anchors its children top-left).
    float Y(RectTransform* rt) {
        // The group writes the anchored position during a pass, so a pending change shows only
        // after this call.
        ui.events->UpdateLayouts();
        return rt->anchoredPosition().y;
    }
    // Left edge of a row item in the row, once laid out.
    float X(RectTransform* rt) {
        ui.events->UpdateLayouts();
        // The anchored position is that of the pivot. With a pivot of 0.5, a 300-wide item at x
        // 194 has its left edge at 194 - 150 = 44.
        return rt->anchoredPosition().x - rt->rect().width * rt->pivot().x;
    }
};

}  // namespace

// Runs one table row at a time on a fresh scene: setup, first layout, change, expectation, then a
// comparison with a forced full pass. The lambdas capture nothing, so what setup creates is looked
// up again through the scene.
TEST(CanvasTest, EveryKindOfChangeReachesTheNextLayout) {
    // Registered once before the loop; the sprite size case picks the sprite by this name and
    // expects its width of 300.
    SpriteRegistry::Default().Register("lazy_test_wide", {300, 40});
    struct Case {
        const char* name;
        std::function<void(LazyScene&)> setup;  // before the first layout
        std::function<void(LazyScene&)> change;
        std::function<void(LazyScene&)> expect;
        const char* hitBefore = "Front";  // at the centre, in the first layout
    };
    const auto none = [](LazyScene&) {};
    const Case cases[] = {
        // Rect setters move what the pointer hits.
        {"anchored position", none,
         [](LazyScene& s) { s.front->rectTransform()->SetAnchoredPosition({300, 0}); },
         [](LazyScene& s) {
             EXPECT_EQ(s.Hit({0, 0}), "Back");
             EXPECT_EQ(s.Hit({300, 0}), "Front");
         }},
        {"size", none, [](LazyScene& s) { s.front->rectTransform()->SetSizeDelta({400, 200}); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({150, 0}), "Front"); }},
        {"anchors", none,
         [](LazyScene& s) {
             RectTransform* rt = s.front->rectTransform();
             rt->SetAnchorMin({0, 0});
             rt->SetAnchorMax({1, 1});
             // With stretched anchors the size delta is added to the parent's size, so 200 would
             // give 600; zero makes Front match its 400x400 holder and reach (150, 150).
             rt->SetSizeDelta({0, 0});
         },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({150, 150}), "Front"); }},
        {"pivot", none, [](LazyScene& s) { s.front->rectTransform()->SetPivot({0, 0}); },
         [](LazyScene& s) {
             // The bottom-left corner now sits where the centre was, so Front spans 0 to 200 on
             // both axes and no longer covers (-50, -50).
             EXPECT_EQ(s.Hit({150, 150}), "Front");
             EXPECT_EQ(s.Hit({-50, -50}), "Back");
         }},
        {"parent rect resized", none,
         [](LazyScene& s) {
             RectTransform* rt = s.front->rectTransform();
             rt->SetAnchorMin({0, 0});
             rt->SetAnchorMax({1, 1});
             rt->SetSizeDelta({0, 0});
             // Lays out the stretched rect first, so that the holder's new size is the only change
             // still pending. Front then shrinks to 100x100, ends at x 50 and leaves (100, 0) to
             // Back.
             s.Hit({0, 0});
             s.frontHolder->SetSizeDelta({100, 100});
         },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({100, 0}), "Back"); }},
        {"transform moved by other code", none,
         [](LazyScene& s) { s.front->transform()->SetLocalPosition({300, 0, 0}); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({300, 0}), "Front"); }},
        {"holder scaled", none,
         [](LazyScene& s) { s.frontHolder->transform()->SetLocalScale({2, 2, 1}); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({150, 0}), "Front"); }},
        // Activity, enabling and hit settings.
        {"object deactivated", none, [](LazyScene& s) { s.front->gameObject()->SetActive(false); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Back"); }},
        {"object activated", [](LazyScene& s) { s.front->gameObject()->SetActive(false); },
         [](LazyScene& s) { s.front->gameObject()->SetActive(true); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Front"); }, "Back"},
        {"graphic disabled", none, [](LazyScene& s) { s.front->SetEnabled(false); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Back"); }},
        {"raycast target off", none, [](LazyScene& s) { s.front->SetRaycastTarget(false); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Back"); }},
        {"graphic added", none,
         [](LazyScene& s) {
             s.ui.Element("Late", s.frontHolder->transform(), {0, 0}, {50, 50})
                 ->gameObject()
                 ->AddComponent<Image>();
         },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Late"); }},
        {"object destroyed", none, [](LazyScene& s) { DestroyImmediate(s.front->gameObject()); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Back"); }},
        // Hierarchy: sibling order and parents.
        {"sibling order", none, [](LazyScene& s) { s.frontHolder->transform()->SetAsFirstSibling(); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Back"); }},
        {"moved out of the canvas", none,
         [](LazyScene& s) { s.front->transform()->SetParent(nullptr); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Back"); }},
        {"moved into the canvas",
         [](LazyScene& s) {
             GameObject* stray = s.ui.world.scene().CreateGameObject("Stray");
             RectTransform::Of(stray)->SetSizeDelta({50, 50});
             stray->AddComponent<Image>();
         },
         [](LazyScene& s) {
             Transform* stray = s.ui.world.scene().Find("Stray")->transform();
             stray->SetParent(s.ui.canvas->transform(), false);
         },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Stray"); }},
        // Canvas groups, on an element and above the canvas.
        {"group stops raycasts",
         [](LazyScene& s) { s.frontHolder->gameObject()->AddComponent<CanvasGroup>(); },
         [](LazyScene& s) { s.frontHolder->canvasGroup()->SetBlocksRaycasts(false); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Back"); }},
        {"group disabled",
         [](LazyScene& s) {
             // Front cannot be hit while the group is enabled, so this row expects Back in the
             // first layout.
             s.frontHolder->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         [](LazyScene& s) { s.frontHolder->canvasGroup()->SetEnabled(false); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Front"); }, "Back"},
        {"group above the canvas",
         [](LazyScene& s) {
             // The group is an ancestor of the canvas object, so the canvas has to follow groups
             // outside its own tree; turning raycasts off there leaves nothing to hit.
             GameObject* above = s.ui.world.scene().CreateGameObject("Above");
             above->AddComponent<CanvasGroup>();
             s.ui.canvas->transform()->SetParent(above->transform(), false);
         },
         [](LazyScene& s) {
             s.ui.world.scene().Find("Above")->GetComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "none"); }},
        {"group alpha",
         [](LazyScene& s) { s.frontHolder->gameObject()->AddComponent<CanvasGroup>(); },
         [](LazyScene& s) { s.frontHolder->canvasGroup()->SetAlpha(0.25f); },
         [](LazyScene& s) {
             s.ui.events->UpdateLayouts();
             for (const Canvas::DrawItem& d : s.ui.canvas->drawList())
                 if (d.graphic == s.front) EXPECT_FLOAT_EQ(d.groupAlpha, 0.25f);
         }},
        {"group alpha while the element is hidden",  // its walk from before must not be reused
         [](LazyScene& s) { s.frontHolder->gameObject()->AddComponent<CanvasGroup>(); },
         [](LazyScene& s) {
             s.front->gameObject()->SetActive(false);
             // One layout settles the hiding and the next settles the new alpha, so neither change
             // is pending when Front returns. An alpha of 1 kept from the first layout would then
             // show up.
             s.ui.events->UpdateLayouts();
             s.frontHolder->canvasGroup()->SetAlpha(0.5f);
             s.ui.events->UpdateLayouts();
             s.front->gameObject()->SetActive(true);
         },
         [](LazyScene& s) {
             s.ui.events->UpdateLayouts();
             // Makes sure the loop met Front at all; without it, a missing entry would pass
             // unnoticed.
             bool found = false;
             for (const Canvas::DrawItem& d : s.ui.canvas->drawList())
                 if (d.graphic == s.front) {
                     found = true;
                     EXPECT_FLOAT_EQ(d.groupAlpha, 0.5f);
                 }
             EXPECT_TRUE(found);
         }},
        {"two elements moved in one frame", none,
         [](LazyScene& s) {
             s.front->rectTransform()->SetAnchoredPosition({300, 0});
             s.back->rectTransform()->SetAnchoredPosition({-300, 0});
         },
         [](LazyScene& s) {
             // Back now spans -500 to -100 and Front 200 to 400. If either move were lost, the
             // image left behind would still cover the centre.
             EXPECT_EQ(s.Hit({0, 0}), "none");
             EXPECT_EQ(s.Hit({300, 0}), "Front");
             EXPECT_EQ(s.Hit({-300, 0}), "Back");
         }},
        {"holder and its child changed in one frame", none,
         [](LazyScene& s) {
             s.front->rectTransform()->SetAnchoredPosition({100, 0});
             // The two offsets add up to 300. If the holder's move were lost, Front would span 0
             // to 200 and miss the tested point.
             s.frontHolder->SetAnchoredPosition({200, 0});
         },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({300, 0}), "Front"); }},
        {"group interactable",
         [](LazyScene& s) {
             s.frontHolder->gameObject()->AddComponent<CanvasGroup>();
             s.front->gameObject()->AddComponent<Button>();
         },
         [](LazyScene& s) { s.frontHolder->canvasGroup()->SetInteractable(false); },
         [](LazyScene& s) {
             s.ui.events->UpdateLayouts();
             EXPECT_EQ(s.front->GetComponent<Button>()->currentSelectionState(),
                       Selectable::SelectionState::Disabled);
         }},
        {"selectable enabled",
         [](LazyScene& s) { s.front->gameObject()->AddComponent<Button>()->SetEnabled(false); },
         [](LazyScene& s) { s.front->GetComponent<Button>()->SetEnabled(true); },
         [](LazyScene& s) {
             s.ui.events->UpdateLayouts();
             EXPECT_EQ(s.ui.canvas->selectables().size(), 1u);
         }},
        // The canvas itself and the screen.
        {"canvas disabled", none, [](LazyScene& s) { s.ui.canvas->SetEnabled(false); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "none"); }},
        {"canvas scale setting", none,
         [](LazyScene& s) {
             // These settings are assigned directly, not through a setter, and the next hit test
             // must still apply them. At scale 2 Front reaches 200 pixels from the centre instead
             // of 100, so 150 hits it.
             s.ui.canvas->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
             s.ui.canvas->constantScaleFactor = 2.0f;
         },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({150, 0}), "Front"); }},
        {"reference resolution", none,
         [](LazyScene& s) { s.ui.canvas->referenceResolution = {540, 960}; },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({150, 0}), "Front"); }},
        {"screen size", none, [](LazyScene&) { Canvas::SetScreenSize(2160, 3840); },
         [](LazyScene& s) {
             // The centre of the new screen is (1080, 1920), so the point is written out. It lies
             // 150 pixels to the right, inside Front's 200 at scale 2 but outside its 100 at scale
             // 1.
             Graphic* g = s.ui.events->Raycast({1080 + 150, 1920});
             EXPECT_EQ(g ? g->gameObject()->name() : "none", "Front");  // scale 2 now
         }},
        {"overlay root moved", none,
         [](LazyScene& s) { s.ui.canvas->transform()->SetPosition({0, 0, 0}); },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Front"); }},  // put back at the centre
        {"sorting order",
         [](LazyScene& s) {
             Canvas* top = s.ui.MakeCanvas("Top", -1);
             // Cover is larger than Front and Back but lies behind them until Top's sorting order
             // is raised, so the first hit is still Front.
             s.ui.ImageElement("Cover", top->transform(), {0, 0}, {1000, 1000});
         },
         [](LazyScene& s) {
             s.ui.world.scene().Find("Top")->GetComponent<Canvas>()->sortingOrder = 1;
         },
         [](LazyScene& s) { EXPECT_EQ(s.Hit({0, 0}), "Cover"); }},
        // What layout groups read.
        {"group spacing", none, [](LazyScene& s) { s.column->SetSpacing(20); },
         [](LazyScene& s) { EXPECT_FLOAT_EQ(s.Y(s.b), -170.0f); }},
        {"preferred height", none, [](LazyScene& s) { s.ElementOf(s.a)->SetPreferredHeight(150); },
         [](LazyScene& s) { EXPECT_FLOAT_EQ(s.Y(s.b), -200.0f); }},
        {"ignore layout", none, [](LazyScene& s) { s.ElementOf(s.a)->SetIgnoreLayout(true); },
         [](LazyScene& s) { EXPECT_FLOAT_EQ(s.Y(s.b), -50.0f); }},
        {"layout element disabled", none, [](LazyScene& s) { s.ElementOf(s.a)->SetEnabled(false); },
         [](LazyScene& s) { EXPECT_FLOAT_EQ(s.Y(s.b), -50.0f); }},  // A asks for no height now
        {"item deactivated", none, [](LazyScene& s) { s.a->gameObject()->SetActive(false); },
         [](LazyScene& s) { EXPECT_FLOAT_EQ(s.Y(s.b), -50.0f); }},
        {"item order", none, [](LazyScene& s) { s.b->transform()->SetAsFirstSibling(); },
         [](LazyScene& s) { EXPECT_FLOAT_EQ(s.Y(s.b), -50.0f); }},
        {"item added", none, [](LazyScene& s) { s.Item("C"); },
         [](LazyScene& s) {
             // C follows A and B: -(100 + 100 + 50) = -250.
             EXPECT_FLOAT_EQ(s.Y(s.list->transform()->Find("C")->GetComponent<RectTransform>()),
                             -250.0f);
         }},
        {"bare item with a disabled rect destroyed",  // still placed, so still watched
         [](LazyScene& s) { s.ui.Element("Bare", s.list->transform())->SetEnabled(false); },
         [](LazyScene& s) { DestroyImmediate(s.list->transform()->Find("Bare")->gameObject()); },
         [](LazyScene& s) {  // the sanitizer build reports a read of the freed item here
             // Bare was the last child, so B stays at -150 with or without it; what counts here is
             // that the pass runs after the item is gone and leaves no work pending.
             EXPECT_FLOAT_EQ(s.Y(s.b), -150.0f);
             EXPECT_FALSE(s.ui.canvas->NeedsLayout());
         }},
        {"item moved by other code is put back", none,
         [](LazyScene& s) { s.b->transform()->SetLocalPosition({90, 90, 0}); },
         [](LazyScene& s) {
             s.ui.events->UpdateLayouts();
             EXPECT_FLOAT_EQ(s.b->anchoredPosition().y, -150.0f);
             // The column is 300 high with its pivot in the middle, so its top is at local y 150,
             // and 150 below that is 0.
             EXPECT_FLOAT_EQ(s.b->transform()->localPosition().y, 0.0f);  // the column's top-left
         }},
        {"text grows", none, [](LazyScene& s) { s.label->SetText("abcdefgh"); },
         [](LazyScene& s) { EXPECT_FLOAT_EQ(s.X(s.after), 88.0f); }},
        {"font size", none, [](LazyScene& s) { s.label->SetFontSize(40.0f); },
         [](LazyScene& s) { EXPECT_FLOAT_EQ(s.X(s.after), 88.0f); }},
        {"sprite size", none,
         [](LazyScene& s) { static_cast<Image*>(s.after->graphic())->SetSprite("lazy_test_wide"); },
         [](LazyScene& s) {
             s.ui.events->UpdateLayouts();
             EXPECT_FLOAT_EQ(s.after->rect().width, 300.0f);
         }},
        {"measure function", none,
         [](LazyScene&) {
             Text::SetMeasureFunction([](const std::vector<TextRun>&) { return glm::vec2(70, 10); });
         },
         [](LazyScene& s) {
             EXPECT_FLOAT_EQ(s.X(s.after), 70.0f);
             // Must be cleared here: the function is set on the class and would outlive this
             // scene, leaving the next row's label 70 wide instead of 44.
             Text::SetMeasureFunction({});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LazyScene s;
        c.setup(s);
        EXPECT_EQ(s.Hit({0, 0}), c.hitBefore);  // the first layout
        // B's centre lies below A's 100 and half its own 100, hence -(100 + 50) = -150. The rows
        // above vary the terms: spacing 20 gives -(100 + 20 + 50) = -170, a 150-high A gives -200,
        // and B on top gives -50.
        EXPECT_FLOAT_EQ(s.Y(s.b), -150.0f);
        // Four letters at 0.55 em and size 20 make 44. Doubling either the letters or the font
        // size gives the 88 expected above.
        EXPECT_FLOAT_EQ(s.X(s.after), 44.0f);
        // If work were still pending here, the next pass could show the change even when the
        // canvas had not been told of it.
        EXPECT_FALSE(s.ui.canvas->NeedsLayout());  // a pass leaves nothing for the next one
        c.change(s);
        c.expect(s);
        // Whatever part of the tree the pass walked, its lists are those of a whole pass.
        s.ui.events->UpdateLayouts();
        // Copies, because the forced pass below fills the canvas's own lists again.
        const std::vector<Canvas::DrawItem> draw = s.ui.canvas->drawList();
        const std::vector<Graphic*> hits = s.ui.canvas->raycastTargets();
        const std::vector<Selectable*> selectables = s.ui.canvas->selectables();
        s.ui.canvas->SetLayoutDirty();
        s.ui.events->UpdateLayouts();
        // Must stop here on a mismatch, since the loop indexes the second list by the size of the
        // first.
        ASSERT_EQ(draw.size(), s.ui.canvas->drawList().size());
        for (std::size_t i = 0; i < draw.size(); ++i) {
            EXPECT_EQ(draw[i].graphic, s.ui.canvas->drawList()[i].graphic);
            EXPECT_FLOAT_EQ(draw[i].groupAlpha, s.ui.canvas->drawList()[i].groupAlpha);
        }
        // Vector equality also compares the order, which a partial walk has to keep.
        EXPECT_EQ(hits, s.ui.canvas->raycastTargets());
        EXPECT_EQ(selectables, s.ui.canvas->selectables());
    }
}

// A change inside a subtree over which no layout group sits, that adds or drops nothing,
// walks that subtree alone; a change that adds or drops a list entry walks the whole canvas.
TEST(CanvasTest, ChangedSubtreesAreWalkedAlone) {
    struct Case {
        const char* name;
        std::function<void(LazyScene&)> change;
        bool subtreeOnly;
    };
    // The last three rows each remove an entry from a canvas list, so they need the whole walk;
    // the others change positions, sizes or alpha of entries that stay.
    const Case cases[] = {
        {"element moved", [](LazyScene& s) { s.front->rectTransform()->SetAnchoredPosition({9, 0}); },
         true},
        {"two holders moved",
         [](LazyScene& s) {
             s.frontHolder->SetAnchoredPosition({5, 0});
             // Two separate subtrees are pending now, yet the count below rises by one: it counts
             // passes, not subtrees.
             s.backHolder->SetAnchoredPosition({-5, 0});
         },
         true},
        {"group faded",
         [](LazyScene& s) {
             s.frontHolder->gameObject()->AddComponent<CanvasGroup>();
             // Settles the added group first, so that the measured pass has only the new alpha to
             // deal with.
             s.ui.events->UpdateLayouts();
             s.frontHolder->canvasGroup()->SetAlpha(0.5f);
         },
         true},
        {"item of a column resized (the column is walked)",
         [](LazyScene& s) { s.ElementOf(s.a)->SetPreferredHeight(120); }, true},
        {"graphic hidden", [](LazyScene& s) { s.front->gameObject()->SetActive(false); }, false},
        {"raycast target off", [](LazyScene& s) { s.front->SetRaycastTarget(false); }, false},
        {"element destroyed", [](LazyScene& s) { DestroyImmediate(s.front->gameObject()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LazyScene s;
        s.ui.events->UpdateLayouts();
        c.change(s);
        // Read after the change, because the group case lays out inside its change and that pass
        // must not be counted.
        const std::uint64_t full = s.ui.canvas->fullPassCount();
        const std::uint64_t subtree = s.ui.canvas->subtreePassCount();
        s.ui.events->UpdateLayouts();
        // One layout must bring one pass of one kind, so both counters are checked: 0 full and 1
        // subtree, or the reverse.
        EXPECT_EQ(s.ui.canvas->fullPassCount() - full, c.subtreeOnly ? 0u : 1u);
        EXPECT_EQ(s.ui.canvas->subtreePassCount() - subtree, c.subtreeOnly ? 1u : 0u);
        EXPECT_FALSE(s.ui.canvas->NeedsLayout());
    }
}

TEST(CanvasTest, NothingChangedMeansNoPass) {
    LazyScene s;
    Button* button = s.front->gameObject()->AddComponent<Button>();
    EXPECT_EQ(s.Hit({0, 0}), "Front");
    // Taken after the first layout; the same value at the end shows that the rect of a column item
    // was not changed again.
    const std::uint32_t version = s.a->rectVersion();
    // Pointer frames, hovering and a click, and setters given the values they hold: none of
    // them is a layout change.
    int clicks = 0;
    // Declared after clicks, so it is destroyed first and the counter outlives the callback that
    // refers to it.
    SubscriptionBag subs;
    subs.Add(button->onClick.Subscribe([&] { ++clicks; }));
    // Both points lie within Front, which spans -100 to 100, so the tap ends on the button it
    // began on and counts as a click.
    s.ui.Tap(UiWorld::Screen({0, 0}), UiWorld::Screen({10, 0}));
    s.ui.events->ProcessPointer(EventSystem::kMousePointerId, UiWorld::Screen({500, 0}), false,
                                false, false);
    s.front->rectTransform()->SetSizeDelta({200, 200});
    s.column->SetSpacing(0);
    s.label->SetText("abcd");
    s.front->SetColor({1, 0, 0, 1});  // colours are drawn, not laid out
    // Proves that the pointer frames reached the button, so the idle canvas below is not just the
    // result of input that hit nothing.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(s.ui.canvas->NeedsLayout());
    EXPECT_EQ(s.a->rectVersion(), version);

    // A Transform animation of an element outside any layout group needs no pass, and the hit
    // test still follows it.
    s.front->transform()->SetLocalScale({0.1f, 0.1f, 1});
    EXPECT_FALSE(s.ui.canvas->NeedsLayout());
    // At a tenth of its size Front reaches only 10 from the centre, so 50 hits Back.
    EXPECT_EQ(s.Hit({50, 0}), "Back");
}

// A world-space canvas may move every frame with its parent. Moving it must not cost a layout,
// while resizing it must.
TEST(CanvasTest, WorldSpaceCanvasFollowsItsObjectWithoutAPass) {
    UiWorld ui;
    GameObject* enemy = ui.world.scene().CreateGameObject("Enemy");
    GameObject* bar = ui.world.scene().CreateGameObject("Bar", enemy->transform());
    auto* canvas = bar->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    RectTransform::Of(bar)->SetSizeDelta({2, 0.5f});
    Image* fill = ui.ImageElement("Fill", bar->transform(), {0, 0}, {0, 0});
    fill->rectTransform()->SetAnchorMin({0, 0});
    // Anchors from 0 to 1 with a size delta of zero make Fill exactly as large as the bar, so its
    // width shows whether the bar's size came through.
    fill->rectTransform()->SetAnchorMax({1, 1});
    ui.events->UpdateLayouts();
    EXPECT_FLOAT_EQ(fill->rectTransform()->rect().width, 2.0f);

    for (int frame = 0; frame < 3; ++frame) {
        enemy->transform()->SetPosition({0, 0, static_cast<float>(frame)});
        // Checked before UpdateLayouts, because a pass would clear the flag and hide that one had
        // been asked for.
        EXPECT_FALSE(canvas->NeedsLayout());
        ui.events->UpdateLayouts();
    }
    EXPECT_FLOAT_EQ(fill->rectTransform()->worldRect().width, 2.0f);

    RectTransform::Of(bar)->SetSizeDelta({4, 0.5f});
    EXPECT_TRUE(canvas->NeedsLayout());
    ui.events->UpdateLayouts();
    EXPECT_FLOAT_EQ(fill->rectTransform()->rect().width, 4.0f);
    // Fill is the canvas's only graphic, so a second pass must replace the list and not add to it.
    ASSERT_EQ(canvas->drawList().size(), 1u);
}
