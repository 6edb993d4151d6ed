/*
 * Checks that the UI tween calls drive colours, alpha and rect values, and that a tween's life is
 * tied to its component. Each test builds objects through the fixture, starts tweens, advances
 * them with Frames and reads the components back. Four frames cover half a second, so a one-second
 * linear tween stands midway after four and at its end after eight.
 */
#include "TweenFixture.h"

#include "engine/tween/UITweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using engine::testing::TweenTest;

namespace {

// Allows 1e-5 per component, since interpolated floats need not match exactly; a failure names the
// component index.
void ExpectColor(const glm::vec4& actual, const glm::vec4& expected) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

}  // namespace

TEST_F(TweenTest, FadesAndColoursOfGraphicsAndGroups) {
    GameObject* go = Make("ui");
    auto* image = go->AddComponent<Image>();
    image->SetColor({1, 0.5f, 0.25f, 1});
    GameObject* label = Make("label");
    auto* text = label->AddComponent<Text>();
    auto* group = label->AddComponent<CanvasGroup>();

    DOFade(image, 0, 1).SetEase(Ease::Linear);
    DOColor(text, {0, 1, 0, 0.5f}, 1).SetEase(Ease::Linear);
    DOFade(group, 0, 1).SetEase(Ease::Linear);
    // Read before the first frame, so this is still the starting colour that the midpoint below is
    // worked out from.
    const glm::vec4 textStart = text->color();
    Frames(4);
    ExpectColor(image->color(), {1, 0.5f, 0.25f, 0.5f});  // only alpha moves
    ExpectColor(text->color(), (textStart + glm::vec4(0, 1, 0, 0.5f)) * 0.5f);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-5f);
    Frames(4);
    ExpectColor(image->color(), {1, 0.5f, 0.25f, 0});
    ExpectColor(text->color(), {0, 1, 0, 0.5f});
    EXPECT_NEAR(group->alpha(), 0.0f, 1e-6f);
}

TEST_F(TweenTest, AnchoredPositionAndSize) {
    GameObject* go = Make("rect");
    RectTransform* rect = RectTransform::Of(go);
    rect->SetAnchoredPosition({10, 20});
    rect->SetSizeDelta({100, 50});
    DOAnchorPosX(rect, 30, 1).SetEase(Ease::Linear);
    DOAnchorPosY(rect, 0, 1).SetEase(Ease::Linear);  // runs alongside the x tween
    DOSizeDelta(rect, {200, 150}, 1).SetEase(Ease::Linear);
    Frames(4);
    // Midpoints of each tween: x from 10 to 30 gives 20, y from 20 to 0 gives 10.
    EXPECT_NEAR(rect->anchoredPosition().x, 20.0f, 1e-4f);
    EXPECT_NEAR(rect->anchoredPosition().y, 10.0f, 1e-4f);
    EXPECT_NEAR(rect->sizeDelta().y, 100.0f, 1e-4f);
    Frames(4);
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(30, 0));
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(200, 150));
    // Half a second is four frames, so only the end value is checked and the default ease does not
    // matter.
    Tween move = DOAnchorPos(rect, {-5, -5}, 0.5f);
    Frames(4);
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(-5, -5));
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenTest, UiTweensAreReachedThroughTheirObjectAndStopWithTheirComponent) {
    GameObject* go = Make("panel");
    auto* image = go->AddComponent<Image>();
    auto* group = go->AddComponent<CanvasGroup>();
    Tween fade = DOFade(group, 0, 1);
    Tween colour = DOColor(image, {0, 0, 0, 0}, 1);
    Frames(1);
    EXPECT_TRUE(Tweens::IsTweening(go));
    EXPECT_EQ(Tweens::Kill(group), 1);  // the component alone
    EXPECT_FALSE(fade.IsActive());
    EXPECT_TRUE(colour.IsActive());
    DestroyImmediate(image);  // gone mid-tween: the tween stops without touching it
    Frames(1);
    EXPECT_FALSE(colour.IsActive());
    // The cast picks the Image overload; a null target yields a handle that is not active.
    EXPECT_EQ(DOFade(static_cast<Image*>(nullptr), 0, 1).IsActive(), false);
}
