/*
 * Assembles the finish stages and the popup layer from nodes, images and texts, and stores the
 * parts in the component fields that the panels work with. Small helpers make a text, a button or
 * the multiplier bar; the stage and popup builders combine them and set the positions. Creation
 * order matters where parts overlap, because later siblings lie over earlier ones. Values that
 * belong to an offer or a level are only placeholders here.
 */
#include "game/ui/OfferScreensBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/UpgradesPanel.h"
#include "game/presentation/UGUIShineEffect.h"
#include "game/ui/BonusMoneyFinishPanelStage.h"
#include "game/ui/ExamplePopupOfferPanel.h"
#include "game/ui/FinishSuccessPanel.h"
#include "game/ui/GenericButton.h"
#include "game/ui/MathGateLimitPopupOfferPanel.h"
#include "game/ui/NoThanksButton.h"
#include "game/ui/PopupOfferControllerPanel.h"
#include "game/ui/PopupStatInfoLine.h"
#include "game/ui/PopupStatsInfoPanel.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/RewardedMoneyMultiplierWidget.h"
#include "game/ui/ScreensBuilder.h"
#include "game/ui/UiParts.h"
#include "game/ui/UpgradeFinishPanelStage.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <string>

namespace game {
namespace {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Scene;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using Ui = UiParts;
using namespace palette;

constexpr glm::vec4 kGrey{0.55f, 0.57f, 0.62f, 1.0f};
// The alpha of 0.45 lets the card show through the rays.
constexpr glm::vec4 kSun{1.0f, 0.9f, 0.4f, 0.45f};

// Gives the text a node of its own, so its position and box can be set freely. Callers keep the
// returned component when a panel has to change the text later, and drop it for fixed captions.
Text* TextAt(Scene& scene, Transform* parent, const std::string& name, const std::string& value,
             float size, glm::vec4 color, glm::vec2 pos, glm::vec2 box) {
    GameObject* go = Ui::Node(scene, name, parent);
    Ui::Centered(go, pos, box);
    return Ui::AddText(go, value, size, color);
}

// A squashing button with a centred label.
GenericButton* Button(Scene& scene, Transform* parent, const std::string& name, glm::vec2 pos,
                      glm::vec2 size, glm::vec4 color, const std::string& label, float labelSize,
                      Text** labelOut = nullptr) {
    GameObject* go = Ui::Node(scene, name, parent);
    Ui::Centered(go, pos, size);
    // The last argument is true for the button faces, the popup card and the input blocker, and
    // false for the other images built here.
    Ui::AddImage(go, "RoundedRect", color, true);
    auto* button = go->AddComponent<GenericButton>();
    GameObject* labelObject = Ui::Node(scene, "Label", go->transform());
    Ui::Stretch(labelObject);
    Text* text = Ui::AddText(labelObject, label, labelSize, kWhite);
    // Optional, since only the rewarded button needs its label again after it is built.
    if (labelOut) *labelOut = text;
    return button;
}

// A rewarded-ad button: label, a grey overlay while it cannot be used, and a shine.
RewardedButton* RewardedAdButton(Scene& scene, Transform* parent, const std::string& name,
                                 glm::vec2 pos, glm::vec2 size, const std::string& label,
                                 float labelSize) {
    // The label is needed twice: as the button text of the rewarded component, and at the end to
    // be moved above the overlay.
    Text* text = nullptr;
    GenericButton* button = Button(scene, parent, name, pos, size, kGreen, label, labelSize, &text);
    GameObject* go = button->gameObject();
    auto* rewarded = go->AddComponent<RewardedButton>();
    rewarded->buttonText = text;

    GameObject* stripe = Ui::Node(scene, "ShineStripe", go->transform());
    // The stripe takes 86% of the button's height, so it stays inside the face: a button 210 high
    // gets a stripe of 180.6.
    Ui::Centered(stripe, {0.0f, 0.0f}, {56.0f, size.y * 0.86f});
    Ui::AddImage(stripe, "RoundedRect", glm::vec4(1.0f, 1.0f, 1.0f, 0.35f), false);
    rewarded->shineStripe = RectTransform::Of(stripe);
    auto* shine = go->AddComponent<UGUIShineEffect>();
    // This lookup relies on Button() having put the face image on the same object.
    shine->referenceImage = go->GetComponent<Image>();
    rewarded->shinnyEffect = shine;

    GameObject* overlay = Ui::Node(scene, "DisabledOverlay", go->transform());
    Ui::Stretch(overlay);
    Ui::AddImage(overlay, "RoundedRect", kOverlay, false);
    rewarded->disabledImages.emplace_back(overlay);
    // The label stays readable over the overlay.
    text->transform()->SetAsLastSibling();
    return rewarded;
}

// A decline button that fades in after a moment.
NoThanksButton* DeclineButton(Scene& scene, Transform* parent, const std::string& name,
                              glm::vec2 pos, bool fadeOnEnable) {
    GameObject* go = Ui::Node(scene, name, parent);
    Ui::Centered(go, pos, {460.0f, 120.0f});
    Ui::AddImage(go, "RoundedRect", glm::vec4(0.0f, 0.0f, 0.0f, 0.25f), true);
    go->AddComponent<GenericButton>();
    // The group sits on the button's own object, with the label below it, so one alpha value fades
    // both face and label.
    auto* group = go->AddComponent<engine::CanvasGroup>();
    GameObject* labelObject = Ui::Node(scene, "Label", go->transform());
    Ui::Stretch(labelObject);
    Ui::AddText(labelObject, "NO, THANKS", 50.0f, kWhite);
    auto* decline = go->AddComponent<NoThanksButton>();
    decline->parentCanvasGroup = group;
    // With false, enabling the object does not start the fade and PlayFadeIn has to be called. The
    // popups pass true, the bonus stage false.
    decline->playFadeInOnEnable = fadeOnEnable;
    return decline;
}

// The bar: five zones on an arc about the pointer's pivot, so the swinging pointer's tip runs
// along them; each zone spans its angle range.
RewardedMoneyMultiplierWidget* MultiplierBar(Scene& scene, Transform* parent,
                                             GameObject*& rootOut) {
    // Used twice with opposite signs: pivots lie this far below the root, and zones this far above
    // their pivots. The two cancel at angle zero, which puts the middle zone at the centre of the
    // bar. Both uses must change together.
    constexpr float kRadius = 900.0f;
    constexpr float kBarY = 130.0f;
    GameObject* root = Ui::Node(scene, "MultiplierBar", parent);
    Ui::Centered(root, {0.0f, kBarY}, {900.0f, 260.0f});
    auto* widget = root->AddComponent<RewardedMoneyMultiplierWidget>();
    // Handed back because the stage animates the whole bar by its root transform.
    rootOut = root;

    // The pivot sits kRadius below the bar; zones and pointer hang off pivots placed there.
    struct Zone {
        float from, to;
        glm::vec4 color;
    };
    // Read from the widget just added, so the drawn arc follows its limits instead of a second
    // copy of the numbers. The zones are laid out once; changing the limits afterwards does not
    // move them.
    const float l0 = widget->angleLimits[0], l1 = widget->angleLimits[1],
                l2 = widget->angleLimits[2];
    // Ordered from the most positive angle to the most negative, mirrored about zero. The outer
    // zones reach 4 degrees past the last limit. With limits of 10, 20 and 30, say, the zones
    // would span 14, 10, 20, 10 and 14 degrees, with centres at 27, 15, 0, -15 and -27.
    const Zone zones[5] = {{l1, l2 + 4.0f, kOrange},
                           {l0, l1, kYellow},
                           {-l0, l0, kGreen},
                           {-l1, -l0, kYellow},
                           {-(l2 + 4.0f), -l1, kOrange}};
    for (int i = 0; i < 5; ++i) {
        const Zone& z = zones[i];
        GameObject* pivot = Ui::Node(scene, "ZonePivot" + std::to_string(i), root->transform());
        Ui::Centered(pivot, {0.0f, -kRadius}, {10.0f, 10.0f});
        // Turning the pivot to the middle of the range carries the zone along the arc and tilts it
        // to match.
        pivot->transform()->SetLocalEulerAngles({0.0f, 0.0f, 0.5f * (z.from + z.to)});
        GameObject* zone = Ui::Node(scene, "Zone" + std::to_string(i), pivot->transform());
        // Arc length is the radius times the angle in radians: 20 degrees at radius 900 give about
        // 314 units. The zone is drawn 6 units narrower to leave a gap to its neighbours.
        const float width = kRadius * std::abs(z.to - z.from) * 3.14159265f / 180.0f;
        Ui::Centered(zone, {0.0f, kRadius}, {width - 6.0f, 110.0f});
        Ui::AddImage(zone, "RoundedRect", z.color, false);
        GameObject* label = Ui::Node(scene, "Label", zone->transform());
        Ui::Stretch(label);
        // Appended in zone order, so the index of a text is the index of its zone; reordering the
        // zones reorders the texts too. The texts start empty, and the middle one is larger.
        widget->multiplierTexts.emplace_back(Ui::AddText(label, "", i == 2 ? 64.0f : 46.0f, kInk));
    }
    GameObject* pointerPivot = Ui::Node(scene, "PointerPivot", root->transform());
    Ui::Centered(pointerPivot, {0.0f, -kRadius}, {10.0f, 10.0f});
    GameObject* pointer = Ui::Node(scene, "Pointer", pointerPivot->transform());
    // Turned by a quarter, the 70 by 90 box is 70 high, so its lower edge lies 60 units above the
    // zones' centre line. The zones end at 55, which leaves the pointer just clear of them.
    Ui::Centered(pointer, {0.0f, kRadius + 95.0f}, {70.0f, 90.0f});
    Ui::AddImage(pointer, "Play", kRed, false);
    pointer->transform()->SetLocalEulerAngles({0.0f, 0.0f, -90.0f});  // the triangle points down
    GameObject* needle = Ui::Node(scene, "Needle", pointerPivot->transform());
    // Centred on the zones and 130 high against their 110, so it sticks out 10 units on either
    // side.
    Ui::Centered(needle, {0.0f, kRadius}, {10.0f, 130.0f});
    Ui::AddImage(needle, "White", kRed, false);
    // Pointer and needle both hang from this pivot, so turning it alone swings the two together
    // along the arc.
    widget->pointerRotateTransform = pointerPivot->transform();
    return widget;
}

// Stacks the caption, the bar, the claim button and the decline button from top to bottom, at
// heights 380, 130, -180 and -420. The stage component receives references to the controls it has
// to work with.
BonusMoneyFinishPanelStage* BuildBonusStage(Scene& scene, Transform* parent) {
    GameObject* go = Ui::Node(scene, "BonusMoneyStage", parent);
    Ui::Stretch(go);
    go->AddComponent<engine::CanvasGroup>();
    auto* stage = go->AddComponent<BonusMoneyFinishPanelStage>();
    Transform* t = go->transform();
    Text* caption = TextAt(scene, t, "Caption", "MULTIPLY YOUR EARNINGS!", 62.0f, kWhite,
                           {0.0f, 380.0f}, {1000.0f, 100.0f});
    GameObject* barRoot = nullptr;
    stage->moneyMultiplierWidget = MultiplierBar(scene, t, barRoot);
    RewardedButton* rewarded = RewardedAdButton(scene, t, OfferScreensBuilder::kRewardedButton,
                                                {0.0f, -180.0f}, {640.0f, 210.0f}, "CLAIM", 80.0f);
    // A child of the rewarded button, so it moves with it. It is added after the button is
    // complete and therefore lies above the disabled overlay.
    GameObject* adTag = Ui::Node(scene, "AdTag", rewarded->transform());
    RectTransform* tag = Ui::Centered(adTag, {-250.0f, 80.0f}, {120.0f, 64.0f});
    (void)tag;
    Ui::AddImage(adTag, "RoundedRect", kYellow, false);
    GameObject* adTagLabel = Ui::Node(scene, "Label", adTag->transform());
    Ui::Stretch(adTagLabel);
    Ui::AddText(adTagLabel, "AD", 40.0f, kInk);
    stage->rewardedButton = rewarded;
    stage->noThanksButton =
        DeclineButton(scene, t, OfferScreensBuilder::kNoThanksButton, {0.0f, -420.0f}, false);
    // Listed from top to bottom. Filled last, because the transforms of all four parts must exist
    // by then.
    stage->animatedTransforms = {caption->transform(), barRoot->transform(), rewarded->transform(),
                                 stage->noThanksButton->transform()};
    return stage;
}

// Builds the caption, a row for the upgrade widgets and the continue button. The row is left
// without items: the panel gets the container and a template instead of finished widgets.
UpgradeFinishPanelStage* BuildUpgradeStage(Scene& scene, Transform* parent) {
    GameObject* go = Ui::Node(scene, "UpgradeStage", parent);
    Ui::Stretch(go);
    go->AddComponent<engine::CanvasGroup>();
    auto* stage = go->AddComponent<UpgradeFinishPanelStage>();
    Transform* t = go->transform();
    Text* caption =
        TextAt(scene, t, "Caption", "UPGRADE", 72.0f, kWhite, {0.0f, 300.0f}, {1000.0f, 110.0f});
    GameObject* upgrades = Ui::Node(scene, "UpgradesPanel", t);
    Ui::Centered(upgrades, {0.0f, 20.0f}, {1020.0f, 380.0f});
    auto* row = upgrades->AddComponent<engine::HorizontalLayoutGroup>();
    row->SetSpacing(30.0f);
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    // Without forced expansion the items are not spread over the 1020 units of the row; they stay
    // together in the middle, 30 units apart.
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    auto* panel = upgrades->AddComponent<UpgradesPanel>();
    panel->itemsContainer = row;
    panel->upgradeItemWidgetPrefab = ScreensBuilder::kUpgradeItemWidgetTemplate;
    stage->upgradesPanel = panel;
    stage->continueButton = Button(scene, t, OfferScreensBuilder::kContinueButton, {0.0f, -420.0f},
                                   {560.0f, 170.0f}, kGreen, "CONTINUE", 76.0f);
    // The row is animated as one piece, since it has no items yet whose transforms could be
    // listed.
    stage->animatedTransforms = {caption->transform(), upgrades->transform(),
                                 stage->continueButton->transform()};
    return stage;
}

// The parts every popup has: a card that pops in, a title, turning rays behind an icon, the
// claim and decline buttons.
struct PopupParts {
    // Both pointers are null until BuildPopup fills them. They let the caller add its own content
    // to the card and change the icon without searching the scene.
    Transform* window = nullptr;
    Image* icon = nullptr;
};

// P has to be a component with the shared popup fields assigned below. Returning the concrete type
// lets the caller fill in the fields of its own offer without a cast.
template <typename P>
P* BuildPopup(Scene& scene, Transform* parent, const std::string& name, const std::string& title,
              PopupParts& parts) {
    GameObject* go = Ui::Node(scene, name, parent);
    Ui::Stretch(go);
    auto* panel = go->AddComponent<P>();
    GameObject* window = Ui::Node(scene, "Window", go->transform());
    Ui::Centered(window, {0.0f, 40.0f}, {920.0f, 1280.0f});
    Ui::AddImage(window, "RoundedRect", kWhite, true);
    // The group covers the card and its contents only. The decline button hangs from the popup's
    // root and fades through a group of its own.
    panel->canvasGroup = window->AddComponent<engine::CanvasGroup>();
    Transform* w = window->transform();
    panel->titleText =
        TextAt(scene, w, "Title", title, 84.0f, kBlue, {0.0f, 530.0f}, {880.0f, 130.0f});
    // Created before the icon and centred on the same point, so the rays lie behind it and show
    // around its edge.
    GameObject* rays = Ui::Node(scene, "Sunray", w);
    Ui::Centered(rays, {0.0f, 250.0f}, {560.0f, 560.0f});
    Ui::AddImage(rays, "Star", kSun, false);
    panel->sunrayImage = rays->transform();
    GameObject* icon = Ui::Node(scene, "Icon", w);
    Ui::Centered(icon, {0.0f, 250.0f}, {260.0f, 260.0f});
    parts.icon = Ui::AddImage(icon, "Star", kYellow, false);
    panel->iconImage = parts.icon;
    panel->rewardedClaimButton =
        RewardedAdButton(scene, w, PopupOfferPanelBase::kClaimButton, {0.0f, -390.0f},
                         {600.0f, 180.0f}, "CLAIM", 76.0f);
    // Placed below the card: the card's lower edge is at 40 - 640 = -600 and the button's upper
    // edge at -760 + 60 = -700, which leaves 100 units between them.
    panel->noThanksButton = DeclineButton(
        scene, go->transform(), PopupOfferPanelBase::kNoThanksButton, {0.0f, -760.0f}, true);
    parts.window = w;
    return panel;
}

// One row of the stats table: caption, old value, arrow and new value. The caption also names the
// node, so "POWER" gives "POWERLine". Only the two value texts are kept, as the caption and the
// arrow stay fixed.
PopupStatInfoLine* StatLine(Scene& scene, Transform* parent, const std::string& caption, float y) {
    GameObject* go = Ui::Node(scene, caption + "Line", parent);
    Ui::Centered(go, {0.0f, y}, {800.0f, 80.0f});
    auto* line = go->AddComponent<PopupStatInfoLine>();
    TextAt(scene, go->transform(), "Caption", caption, 48.0f, kInk, {-250.0f, 0.0f},
           {300.0f, 80.0f});
    line->previousValueText = TextAt(scene, go->transform(), "Previous", "0", 52.0f, kInk,
                                     {30.0f, 0.0f}, {200.0f, 80.0f});
    TextAt(scene, go->transform(), "Arrow", ">", 52.0f, kInk, {150.0f, 0.0f}, {60.0f, 80.0f});
    line->nextValueText =
        TextAt(scene, go->transform(), "Next", "0", 56.0f, kGreen, {280.0f, 0.0f}, {200.0f, 80.0f});
    // Only stored here; the builder compares no values and leaves the texts at "0".
    line->sameValueColor = kInk;
    line->higherValueColor = glm::vec4(0.07f, 0.6f, 0.0f, 1.0f);
    return line;
}

}  // namespace

void OfferScreensBuilder::BuildFinishStages(Scene& scene, Transform* stagesParent,
                                            FinishSuccessPanel& panel) {
    // Appends without clearing the list, so a second call for the same panel would add a second
    // pair of stages.
    panel.finishPanelStages.emplace_back(BuildBonusStage(scene, stagesParent));
    panel.finishPanelStages.emplace_back(BuildUpgradeStage(scene, stagesParent));
}

PopupOfferControllerPanel* OfferScreensBuilder::BuildPopupLayer(Scene& scene, Transform* root) {
    GameObject* canvasObject = Ui::Node(scene, "PopupCanvas", root);
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    // The popup sizes are in units of this reference size. At exactly 1080 by 1920 the 920 wide
    // card leaves 80 units free on each side.
    canvas->referenceResolution = {1080.0f, 1920.0f};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = kPopupSortingOrder;

    GameObject* layerObject = Ui::Node(scene, "PopupOffers", canvasObject->transform());
    Ui::Stretch(layerObject);
    auto* layer = layerObject->AddComponent<PopupOfferControllerPanel>();
    // Created before the popups so that it lies behind them while covering the whole layer.
    GameObject* blocker = Ui::Node(scene, "InputBlocker", layerObject->transform());
    Ui::Stretch(blocker);
    Ui::AddImage(blocker, "White", kDim, true);
    layer->inputBlocker = blocker;

    PopupParts gun;
    auto* gunPanel = BuildPopup<ExamplePopupOfferPanel>(
        scene, layerObject->transform(), "ExamplePopupOfferPanel", "GUN UPGRADE!", gun);
    GameObject* stats = Ui::Node(scene, "StatsInfoPanel", gun.window);
    // Reaches from 70 down to -290 on the card, which keeps it between the icon's lower edge at
    // 120 and the claim button's upper edge at -300.
    Ui::Centered(stats, {0.0f, -110.0f}, {860.0f, 360.0f});
    auto* statsPanel = stats->AddComponent<PopupStatsInfoPanel>();
    statsPanel->levelText = TextAt(scene, stats->transform(), "LevelText", "Level 2", 58.0f,
                                   kOrange, {0.0f, 140.0f}, {600.0f, 80.0f});
    // The rows are 80 high and 90 apart, which leaves 10 units between them.
    statsPanel->powerStatInfoLine = StatLine(scene, stats->transform(), "POWER", 50.0f);
    statsPanel->rateStatInfoLine = StatLine(scene, stats->transform(), "RATE", -40.0f);
    statsPanel->rangeStatInfoLine = StatLine(scene, stats->transform(), "RANGE", -130.0f);
    gunPanel->statsInfoPanel = statsPanel;

    PopupParts gate;
    auto* gatePanel = BuildPopup<MathGateLimitPopupOfferPanel>(
        scene, layerObject->transform(), "MathGateLimitPopupOfferPanel", "GATE LIMIT UP!", gate);
    // Restyles the shared icon instead of replacing it, so the panel's iconImage reference stays
    // valid. The badge text is a child of the icon and moves with it.
    gate.icon->SetSprite(std::string_view("RoundedRect"));
    gate.icon->SetColor(kBlue);
    gatePanel->popupInfoText = TextAt(scene, gate.icon->transform(), "Badge", "+30", 96.0f, kWhite,
                                      {0.0f, 0.0f}, {260.0f, 160.0f});
    GameObject* info = Ui::Node(scene, "TextBasedInfo", gate.window);
    Ui::Centered(info, {0.0f, -110.0f}, {860.0f, 300.0f});
    gatePanel->infoText = Ui::AddText(info, "", 56.0f, kInk);
    gatePanel->textBasedInfo = info;

    // PopupOfferControllerPanel::Initialize walks this list to match panels with offers, so a
    // popup left out of it would never be connected to its offer.
    layer->popupOfferPanels = {gunPanel, gatePanel};
    layerObject->SetActive(false);
    return layer;
}

}  // namespace game
