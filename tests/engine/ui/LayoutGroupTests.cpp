/*
 * Builds small element trees on a headless canvas, lets layout groups place the children and
 * compares the resulting rects with numbers worked out by hand. Each test configures the group and
 * its children, runs UpdateLayout on the canvas and then reads the rects; a later property change
 * needs another UpdateLayout before it is checked. Sized supplies the preferred sizes the groups
 * work from, and FromTopLeft turns world rects into parent-relative ones with y growing downwards.
 */
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include "UiTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UiWorld;

namespace {

// Rect of an element relative to its parent's top-left corner, y growing downwards, the way
// a layout is usually described: {left, top, width, height}.
Rect FromTopLeft(RectTransform* rt) {
    const Rect parent = rt->parentRect()->worldRect();
    const Rect r = rt->worldRect();
    // World y grows upwards, so the distance from the top is the difference of the two yMax
    // values: in a parent whose top is at 1460, a child with its top at 1430 gives 30. Width and
    // height are world sizes, which equal canvas units here because the canvas scale is 1.
    return {r.x - parent.x, parent.yMax() - r.yMax(), r.width, r.height};
}

// Adds a new LayoutElement on each call, so call it once per element and use the returned pointer
// for further settings.
LayoutElement* Sized(RectTransform* rt, float preferredWidth, float preferredHeight) {
    auto* le = rt->gameObject()->AddComponent<LayoutElement>();
    le->SetPreferredWidth(preferredWidth);
    le->SetPreferredHeight(preferredHeight);
    return le;
}

}  // namespace

TEST(LayoutGroupTest, VerticalListSkipsIgnoredAndInactiveChildren) {
    UiWorld ui;
    RectTransform* list = ui.Element("List", nullptr, {0, 0}, {500, 1000});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the inner width is 500 - 10 - 20 = 470 and the first
    // child starts 30 below the top.
    group->SetPadding({10, 20, 30, 40});
    group->SetSpacing(5);
    // With force-expand on, the children would share the spare height instead of keeping their
    // preferred 100 and 200.
    group->SetChildForceExpandHeight(false);
    RectTransform* a = ui.Element("A", list->transform());
    RectTransform* hidden = ui.Element("Hidden", list->transform(), {7, 8}, {60, 70});
    RectTransform* b = ui.Element("B", list->transform());
    RectTransform* off = ui.Element("Off", list->transform());
    Sized(a, 100, 100);
    LayoutElement* hiddenLayout = Sized(hidden, 100, 50);
    hiddenLayout->SetIgnoreLayout(true);
    Sized(b, 100, 200);
    off->gameObject()->SetActive(false);
    ui.canvas->UpdateLayout();

    // Width: the inner width (force-expanded); heights preferred; ignored child untouched.
    EXPECT_EQ(FromTopLeft(a), (Rect{10, 30, 470, 100}));
    // 30 padding + 100 for A + 5 spacing = 135, so the two skipped children between A and B add
    // neither height nor a second gap.
    EXPECT_EQ(FromTopLeft(b), (Rect{10, 135, 470, 200}));
    EXPECT_EQ(hidden->anchoredPosition(), glm::vec2(7, 8));
    EXPECT_EQ(hidden->sizeDelta(), glm::vec2(60, 70));
    // Axis 1 is the vertical one. Spacing is counted once, between the two children that take
    // part.
    EXPECT_EQ(group->GetGroupSizes(1).preferred, 30 + 100 + 5 + 200 + 40);

    // Showing the ignored child again puts it back in the flow at the next pass.
    hiddenLayout->SetIgnoreLayout(false);
    ui.canvas->UpdateLayout();
    EXPECT_EQ(FromTopLeft(hidden), (Rect{10, 135, 470, 50}));
    // The returning child pushes B down by its own height and one more gap: 135 + 50 + 5 = 190.
    EXPECT_EQ(FromTopLeft(b), (Rect{10, 190, 470, 200}));
}

TEST(LayoutGroupTest, HorizontalRowSharesFreeSpace) {
    struct Case {
        const char* name;
        bool forceExpand;
        float flexibleA;
        float widthA, widthB;
    };
    // Both children prefer 100 of the 500, which leaves 300 to share. Force-expand gives a child
    // without a weight of its own (-1) a weight of 1, so weights 1:1 add 150 each, and 3:1 add 225
    // and 75. Without it, B has no weight and A takes all 300.
    const Case cases[] = {
        {"force expand splits evenly", true, -1, 250, 250},
        {"flexible weights split the surplus", true, 3, 325, 175},
        {"only the flexible child grows", false, 1, 400, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld ui;
        RectTransform* row = ui.Element("Row", nullptr, {0, 0}, {500, 100});
        auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
        group->SetChildForceExpandWidth(c.forceExpand);
        RectTransform* a = ui.Element("A", row->transform());
        RectTransform* b = ui.Element("B", row->transform());
        Sized(a, 100, 50)->SetFlexibleWidth(c.flexibleA);
        Sized(b, 100, 50);
        ui.canvas->UpdateLayout();
        EXPECT_FLOAT_EQ(a->rect().width, c.widthA);
        EXPECT_FLOAT_EQ(b->rect().width, c.widthB);
        // There is no spacing or padding, so B starts exactly where A ends.
        EXPECT_FLOAT_EQ(FromTopLeft(b).x, c.widthA);
        EXPECT_FLOAT_EQ(a->rect().height, 100.0f);  // force-expanded height fills the row
    }
}

TEST(LayoutGroupTest, UncontrolledChildrenKeepTheirSizeAndFollowAlignment) {
    UiWorld ui;
    RectTransform* row = ui.Element("Row", nullptr, {0, 0}, {500, 200});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // With control off, the group only positions the children; their sizes stay as given to
    // Element below.
    group->SetChildControlWidth(false);
    group->SetChildControlHeight(false);
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    group->SetChildAlignment(TextAnchor::MiddleCenter);
    group->SetSpacing(10);
    RectTransform* a = ui.Element("A", row->transform(), {0, 0}, {100, 40});
    RectTransform* b = ui.Element("B", row->transform(), {0, 0}, {150, 80});
    ui.canvas->UpdateLayout();
    // Row of 100 + 10 + 150 = 260 centred in 500: starts at 120; each child centred vertically.
    EXPECT_EQ(FromTopLeft(a), (Rect{120, 80, 100, 40}));
    // B starts after A and the gap, 120 + 100 + 10 = 230, and is centred at (200 - 80) / 2 = 60.
    EXPECT_EQ(FromTopLeft(b), (Rect{230, 60, 150, 80}));

    group->SetChildAlignment(TextAnchor::LowerRight);
    ui.canvas->UpdateLayout();
    // The row now ends at the right edge, 500 - 150 = 350, and B rests on the bottom, 200 - 80 =
    // 120.
    EXPECT_EQ(FromTopLeft(b), (Rect{350, 120, 150, 80}));
}

TEST(LayoutGroupTest, NestedGroupsAndTextReportTheirSizes) {
    UiWorld ui;
    RectTransform* column = ui.Element("Column", nullptr, {0, 0}, {800, 1000});
    auto* outer = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    outer->SetChildForceExpandWidth(false);
    outer->SetChildForceExpandHeight(false);
    RectTransform* row = ui.Element("Row", column->transform());
    auto* inner = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    inner->SetSpacing(20);
    inner->SetChildForceExpandWidth(false);
    inner->SetChildForceExpandHeight(false);  // otherwise the row asks for spare height too
    Sized(ui.Element("Icon", row->transform()), 120, 80);
    Sized(ui.Element("Price", row->transform()), 200, 60);
    auto* label = ui.Element("Label", column->transform())->gameObject()->AddComponent<Text>();
    label->SetFontSize(50);
    label->SetText("Level 12");
    ui.canvas->UpdateLayout();

    // The row is as wide as its children and as tall as the tallest; the text is as tall as
    // its line.
    EXPECT_EQ(FromTopLeft(row), (Rect{0, 0, 340, 80}));
    // One line is 1.2 times the font size, 50 * 1.2 = 60, and the label follows the 80-high row
    // directly since the outer group has no spacing.
    EXPECT_FLOAT_EQ(label->rectTransform()->rect().height, 60.0f);
    EXPECT_FLOAT_EQ(FromTopLeft(label->rectTransform()).y, 80.0f);

    // Changing the text alone must be enough for the next pass to ask the label for its new
    // height, two lines of 60.
    label->SetText("Level 12\nMAX");
    ui.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(label->rectTransform()->rect().height, 120.0f);
}
