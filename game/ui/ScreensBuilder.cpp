/*
 * Creates the game's interface as a tree of scene objects and hands the parts that change at run
 * time to the components that drive them. Small helpers make labels, buttons, icons and rows; one
 * builder per screen combines them and fills its panel's fields; Build calls those builders in
 * drawing order and stores the results in one UIManager. The whole tree hangs from an inactive
 * root until the wiring is finished, so new references must be set before that root is activated.
 * Upgrade cards are the exception: they are registered as a template and named to the upgrades
 * panel instead of being placed here.
 */
#include "game/ui/ScreensBuilder.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/economy/UpgradeItemWidget.h"
#include "game/economy/UpgradesPanel.h"
#include "game/flow/GameManager.h"
#include "game/presentation/ImageDoubleColor.h"
#include "game/ui/CurrencyHudWidget.h"
#include "game/ui/FinishFailPanel.h"
#include "game/ui/FinishResultsLine.h"
#include "game/ui/FinishSuccessPanel.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/GenericButton.h"
#include "game/ui/GenericExtendedButton.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/OfferScreensBuilder.h"
#include "game/ui/PlinkoPanel.h"
#include "game/ui/PopupOfferControllerPanel.h"
#include "game/ui/SafeAreaFitter.h"
#include "game/ui/ScreensConfigs.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/TutorialDragDropWidget.h"
#include "game/ui/TutorialTapWidget.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiParts.h"
#include "game/ui/YearDisplayPanel.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <utility>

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

constexpr glm::vec4 kSky{0.33f, 0.67f, 1.0f, 1.0f};
constexpr glm::vec4 kGrey{0.80f, 0.82f, 0.86f, 1.0f};
// Black at 35 percent, so what lies behind stays visible through the HUD pills, the bar tracks and
// the Plinko strip.
constexpr glm::vec4 kPill{0.0f, 0.0f, 0.0f, 0.35f};

// These serve both as anchors and as pivots. They are fractions of a rect with y growing upwards,
// so a place below a top anchor has a negative y offset.
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};

// HUD pills, canvas units.
constexpr float kLevelPillWidth = 280.0f;
// The gap between the two pills is half the bar's width minus 464 (140 for half the level pill,
// 300 for this one, 24 for the margin): 76 units on a bar 1080 wide. Widening either pill eats
// into it.
constexpr float kMoneyPillWidth = 300.0f;
constexpr float kMoneyPillMargin = 24.0f;
// The menu's drag hint: heights as fractions of the safe area (the runner's head is at about
// 0.48 of the screen height in the menu framing), the drag's half length in canvas units.
constexpr float kDragHintHeight = 0.585f;
// On a safe area 1920 units high this is 153.6 units above the hint's centre. The hint takes 80 of
// them and the text box 45, which leaves about 28 between the two.
constexpr float kHintTextHeight = 0.665f;
// The hint starts this far left of the middle and its target lies as far to the right, so the two
// are 360 units apart.
constexpr float kDragHintHalfWidth = 180.0f;

// Sprites the screens draw, with the native size they are painted at.
const std::pair<const char*, glm::vec2> kSprites[] = {
    {"White", {8, 8}},
    {"RoundedRect", {128, 128}},
    {"Circle", {128, 128}},
    {"SoftCircle", {64, 64}},
    {"Coin", {128, 128}},
    {"Gear", {128, 128}},
    {"Play", {128, 128}},
    {"Close", {128, 128}},
    {"SoundOn", {128, 128}},
    {"Vibration", {128, 128}},
    {"Music", {128, 128}},
    {"Check", {128, 128}},
    {"Hand", {128, 128}},
    {"Lock", {128, 128}},
    {"Star", {128, 128}},
    // Upgrade item icons, named in assets/configs/upgrades.json.
    {"Upgrade_Power", {128, 128}},
    {"Upgrade_Rate", {128, 128}},
    {"Upgrade_Range", {128, 128}},
    {"Upgrade_Income", {128, 128}},
    {"Upgrade_Year", {128, 128}},
    // Year pictures of the year bar, named in assets/configs/game_configs.json.
    {"Year_0", {128, 128}},
    {"Year_1", {128, 128}},
    {"Year_2", {128, 128}},
    {"Year_3", {128, 128}},
    {"Year_4", {128, 128}},
    {"Year_5", {128, 128}},
};

// A text filling its parent.
Text* Label(Scene& scene, Transform* parent, const std::string& value, float size, glm::vec4 color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    // Each of these objects is called "Label", so a caller that needs to find one by name has to
    // rename it, as BuildHud does.
    GameObject* go = Ui::Node(scene, "Label", parent);
    Ui::Stretch(go);
    return Ui::AddText(go, value, size, color, alignment);
}

// A text at a place of its parent.
Text* TextAt(Scene& scene, Transform* parent, const std::string& name, const std::string& value,
             float size, glm::vec4 color, glm::vec2 anchor, glm::vec2 pos, glm::vec2 box) {
    // The pivot is fixed at the centre, so pos gives the middle of the box and not its edge. The
    // settings title, 120 high at -100 from the top, covers 40 to 160 units below the window's top
    // edge.
    GameObject* go = Ui::Node(scene, name, parent);
    Ui::Place(go, anchor, kCenter, pos, box);
    return Ui::AddText(go, value, size, color);
}

// A panel: a full-screen element with a canvas group and the panel component.
template <typename P>
P* MakePanel(Scene& scene, Transform* parent, const std::string& name) {
    // The panel gets no image here. Callers add one where the screen should have a background and
    // hold back taps; without it the scene stays visible and reachable. The canvas group goes on
    // first, so it is already there when P is added.
    GameObject* go = Ui::Node(scene, name, parent);
    Ui::Stretch(go);
    go->AddComponent<engine::CanvasGroup>();
    return go->AddComponent<P>();
}

// A rounded, squashing button with a centred label.
template <typename B>
B* MakeButton(Scene& scene, Transform* parent, const std::string& name, glm::vec2 anchor,
              glm::vec2 pivot, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
              const std::string& label, float labelSize, glm::vec4 labelColor = kWhite,
              Text** labelOut = nullptr) {
    GameObject* go = Ui::Node(scene, name, parent);
    Ui::Place(go, anchor, pivot, pos, size);
    // The last argument lets the image take pointer input, and it is this image that gives the
    // button its touch area. Purely decorative images pass false so that they do not catch the tap
    // instead.
    Ui::AddImage(go, "RoundedRect", color, true);
    B* button = go->AddComponent<B>();
    // With an empty label no text object is made and labelOut is left as it was, so a caller that
    // passes it should set its pointer to null first.
    if (!label.empty()) {
        Text* text = Label(scene, go->transform(), label, labelSize, labelColor);
        if (labelOut) *labelOut = text;
    }
    return button;
}

// A round button showing one icon.
GenericButton* MakeIconButton(Scene& scene, Transform* parent, const std::string& name,
                              glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, float size,
                              glm::vec4 color, const char* icon) {
    GameObject* go = Ui::Node(scene, name, parent);
    Ui::Place(go, anchor, pivot, pos, {size, size});
    Ui::AddImage(go, "Circle", color, true);
    auto* button = go->AddComponent<GenericButton>();
    GameObject* glyph = Ui::Node(scene, "Icon", go->transform());
    // The icon takes 60 percent of the circle, so a button of 140 units shows an icon of 84.
    Ui::Centered(glyph, {0.0f, 0.0f}, {size * 0.6f, size * 0.6f});
    Ui::AddImage(glyph, icon, kWhite, false);
    return button;
}

// One row of the settings popup: an icon, a caption and an on/off switch.
engine::Toggle* MakeToggleRow(Scene& scene, Transform* window, const std::string& name, float y,
                              const char* icon, const std::string& caption) {
    // The row gets the suffix and the switch below keeps the plain name, so looking up
    // kSoundToggle finds the object with the Toggle and not the row around it.
    GameObject* row = Ui::Node(scene, name + "Row", window);
    Ui::Centered(row, {0.0f, y}, {720.0f, 140.0f});
    GameObject* glyph = Ui::Node(scene, "Icon", row->transform());
    // Across the 720 units of the row the icon covers 15 to 125, the caption 150 to 450 and the
    // switch 500 to 720. A longer caption has 50 units to grow before it reaches the switch.
    Ui::Place(glyph, {0.0f, 0.5f}, kCenter, {70.0f, 0.0f}, {110.0f, 110.0f});
    Ui::AddImage(glyph, icon, kBlue, false);
    TextAt(scene, row->transform(), "Caption", caption, 60.0f, kInk, {0.0f, 0.5f}, {300.0f, 0.0f},
           {300.0f, 120.0f});

    GameObject* box = Ui::Node(scene, name, row->transform());
    Ui::Place(box, {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {220.0f, 120.0f});
    Ui::AddImage(box, "RoundedRect", kGrey, true);
    auto* toggle = box->AddComponent<engine::Toggle>();
    GameObject* check = Ui::Node(scene, "Checkmark", box->transform());
    // Ten units smaller than the box on each side, so a grey rim stays visible around the green
    // plate.
    Ui::Centered(check, {0.0f, 0.0f}, {200.0f, 100.0f});
    Image* on = Ui::AddImage(check, "RoundedRect", kGreen, false);
    GameObject* tick = Ui::Node(scene, "Tick", check->transform());
    Ui::Centered(tick, {0.0f, 0.0f}, {80.0f, 80.0f});
    Ui::AddImage(tick, "Check", kWhite, false);
    // The toggle is given the green plate as its graphic. The tick is a child of that plate, while
    // the grey box under both is not part of the graphic.
    toggle->graphic = on;
    return toggle;
}

// Factory behind kUpgradeItemWidgetTemplate. Each card it makes has the same object name, so a
// lookup by kUpgradeButton alone does not tell two cards apart. Title, level and price start empty
// and the icon has no sprite: they are filled through the widget's fields, which are wired at the
// end.
GameObject* BuildUpgradeItemWidget(Scene& scene, Transform* parent) {
    GameObject* root = Ui::Node(scene, ScreensBuilder::kUpgradeButton, parent);
    Ui::Centered(root, {0.0f, 0.0f}, {300.0f, 360.0f});
    // This component takes the place of the usual Ui::AddImage call, so the sprite and its
    // rounding have to be set by hand in the next lines.
    auto* background = root->AddComponent<ImageDoubleColor>();
    background->SetSprite(std::string_view("RoundedRect"));
    UiParts::MakeRounded(*background);
    background->SetColors(kBlue, kSky);
    root->AddComponent<GenericButton>();
    auto* group = root->AddComponent<engine::CanvasGroup>();
    auto* layout = root->AddComponent<engine::LayoutElement>();
    // The preferred size repeats the card's own size because the row that holds the cards does not
    // stretch them. Change both together.
    layout->SetPreferredWidth(300.0f);
    layout->SetPreferredHeight(360.0f);
    auto* widget = root->AddComponent<UpgradeItemWidget>();

    GameObject* inner = Ui::Node(scene, "InnerContent", root->transform());
    // Raised by 20 units, the white area leaves 10 units of the card above it and 50 below, where
    // the price is written on the blue background.
    Ui::Centered(inner, {0.0f, 20.0f}, {264.0f, 300.0f});
    Image* innerImage = Ui::AddImage(inner, "RoundedRect", kWhite, false);
    GameObject* icon = Ui::Node(scene, "Icon", inner->transform());
    Ui::Centered(icon, {0.0f, 60.0f}, {140.0f, 140.0f});
    Image* iconImage = Ui::AddImage(icon, nullptr, kWhite, false);
    Text* title = TextAt(scene, inner->transform(), "Title", "", 40.0f, kInk, kCenter,
                         {0.0f, -45.0f}, {260.0f, 60.0f});
    GameObject* strip = Ui::Node(scene, "LevelStrip", inner->transform());
    Ui::Centered(strip, {0.0f, -110.0f}, {220.0f, 56.0f});
    Image* stripImage = Ui::AddImage(strip, "RoundedRect", kOrange, false);
    Text* level = Label(scene, strip->transform(), "", 34.0f, kWhite);
    Text* price = TextAt(scene, root->transform(), "Price", "", 44.0f, kWhite, kBottom,
                         {0.0f, 30.0f}, {280.0f, 60.0f});

    widget->canvasGroup = group;
    widget->layoutElement = layout;
    widget->titleText = title;
    widget->levelText = level;
    widget->priceText = price;
    widget->innerContentImage = innerImage;
    widget->upgradeLevelImage = stripImage;
    widget->backgroundImage = background;
    widget->iconImage = iconImage;
    return root;
}

// A full-screen element fitted to the screen's safe area: what sits inside it stays clear of
// notches and rounded corners, while the panels' own backgrounds still cover the whole screen.
GameObject* SafeArea(Scene& scene, Transform* parent) {
    GameObject* area = Ui::Node(scene, "SafeArea", parent);
    // Stretched first, so the area already covers its whole parent before the fitter has run.
    Ui::Stretch(area);
    area->AddComponent<SafeAreaFitter>();
    return area;
}

// The level pill sits in the middle and the money pill at the right edge; their widths leave a
// gap between them down to a canvas 900 units wide (a 9:22 phone at the canvas's scaling).
CurrencyHudWidget* BuildHud(Scene& scene, Transform* canvas, GameObject*& hudOut,
                            Text*& levelTextOut) {
    // The HUD hangs from the canvas and not from a panel, so it carries a safe area fitter of its
    // own. Both out parameters are set on every call; the widget's particleContainer is not, as
    // Build fills it once the effects canvas exists.
    GameObject* hud = Ui::Node(scene, "LevelHUD", canvas);
    Ui::Stretch(hud);
    hud->AddComponent<SafeAreaFitter>();
    GameObject* bar = Ui::Node(scene, "TopBar", hud->transform());
    RectTransform* strip = RectTransform::Of(bar);
    // Anchored to both top corners, the bar follows the parent's width, and a size delta of 0 in x
    // adds nothing to it. In y the anchors coincide, so 130 is the real height: the bar covers 30
    // to 160 units below the top.
    strip->SetAnchorMin({0.0f, 1.0f});
    strip->SetAnchorMax({1.0f, 1.0f});
    strip->SetPivot(kTop);
    strip->SetAnchoredPosition({0.0f, -30.0f});
    strip->SetSizeDelta({0.0f, 130.0f});

    GameObject* levelPill = Ui::Node(scene, "LevelPill", bar->transform());
    Ui::Place(levelPill, kCenter, kCenter, {0.0f, 0.0f}, {kLevelPillWidth, 110.0f});
    Ui::AddImage(levelPill, "RoundedRect", kPill, false);
    levelTextOut = Label(scene, levelPill->transform(), "Level 1", 60.0f, kWhite);
    // Replaces the generic name that the helper gave the object.
    levelTextOut->gameObject()->SetName("LevelText");

    GameObject* moneyPill = Ui::Node(scene, "CurrencyHud", bar->transform());
    Ui::Place(moneyPill, {1.0f, 0.5f}, {1.0f, 0.5f}, {-kMoneyPillMargin, 0.0f},
              {kMoneyPillWidth, 110.0f});
    Ui::AddImage(moneyPill, "RoundedRect", kPill, false);
    auto* widget = moneyPill->AddComponent<CurrencyHudWidget>();
    GameObject* coin = Ui::Node(scene, "CoinIcon", moneyPill->transform());
    Ui::Place(coin, {0.0f, 0.5f}, kCenter, {50.0f, 0.0f}, {80.0f, 80.0f});
    Ui::AddImage(coin, "Coin", kWhite, false);
    GameObject* amount = Ui::Node(scene, "AmountText", moneyPill->transform());
    // In the 300 unit pill the text covers 95 to 280 and the coin 10 to 90. The text is aligned
    // right, so a growing amount extends towards the coin.
    Ui::Place(amount, {1.0f, 0.5f}, {1.0f, 0.5f}, {-20.0f, 0.0f}, {185.0f, 100.0f});
    widget->amountText = Ui::AddText(amount, "0", 56.0f, kWhite, TextAnchor::MiddleRight);
    widget->iconTarget = RectTransform::Of(coin);
    hudOut = hud;
    return widget;
}

// The year bar under the HUD: the current year's picture, the bar, the next year's picture.
YearDisplayPanel* BuildYearBar(Scene& scene, Transform* canvas) {
    GameObject* bar = Ui::Node(scene, "YearDisplayPanel", canvas);
    // The bar's upper edge is 215 units below the top of the canvas, which leaves 55 under the HUD
    // bar when the safe area has no inset at the top.
    Ui::Place(bar, kTop, kTop, {0.0f, -215.0f}, {760.0f, 110.0f});
    auto* display = bar->AddComponent<YearDisplayPanel>();
    GameObject* track = Ui::Node(scene, "Track", bar->transform());
    // The track covers 120 to 640 of the bar's 760 units. The pictures take the outer 110 on each
    // side, so 10 units stay free between each picture and the track.
    Ui::Centered(track, {0.0f, 0.0f}, {520.0f, 44.0f});
    Ui::AddImage(track, "RoundedRect", kPill, false);
    GameObject* fill = Ui::Node(scene, "Fill", track->transform());
    Ui::Stretch(fill);
    Image* fillImage = Ui::AddImage(fill, "RoundedRect", kYellow, false);
    // The fill object keeps the full size of the track; how much of it shows is set by the fill
    // amount, from 0 for empty to 1 for full. Resizing the object instead would squeeze the
    // rounded ends.
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    fillImage->fillSliced = true;
    fillImage->SetFillAmount(0.0f);
    display->fillImage = fillImage;
    GameObject* current = Ui::Node(scene, "CurrentYear", bar->transform());
    Ui::Place(current, {0.0f, 0.5f}, kCenter, {55.0f, 0.0f}, {110.0f, 110.0f});
    // Year_0 and Year_1 are starting pictures, so that the bar is not blank before the display
    // sets others through these two fields.
    display->current = Ui::AddImage(current, "Year_0", kWhite, false);
    GameObject* next = Ui::Node(scene, "TargetYear", bar->transform());
    Ui::Place(next, {1.0f, 0.5f}, kCenter, {-55.0f, 0.0f}, {110.0f, 110.0f});
    display->target = Ui::AddImage(next, "Year_1", kWhite, false);
    return display;
}

// The sky image is opaque and takes input, so it hides the scene and keeps taps from it while this
// panel shows. The bar starts empty; the panel receives the fill image to move and the duration
// from the configs.
LoadingPanel* BuildLoading(Scene& scene, Transform* canvas, const ScreensConfigs& configs) {
    auto* panel = MakePanel<LoadingPanel>(scene, canvas, "LoadingPanel");
    Transform* t = panel->transform();
    Ui::AddImage(panel->gameObject(), "White", kSky, true);
    TextAt(scene, t, "Title", "BLAST LANE", 140.0f, kWhite, kCenter, {0.0f, 240.0f},
           {1000.0f, 200.0f});
    TextAt(scene, t, "LoadingText", "LOADING...", 56.0f, kWhite, kCenter, {0.0f, -300.0f},
           {800.0f, 90.0f});
    GameObject* bar = Ui::Node(scene, "ProgressBar", t);
    Ui::Centered(bar, {0.0f, -400.0f}, {720.0f, 56.0f});
    Ui::AddImage(bar, "RoundedRect", kPill, false);
    GameObject* fill = Ui::Node(scene, "Fill", bar->transform());
    Ui::Stretch(fill);
    Image* fillImage = Ui::AddImage(fill, "RoundedRect", kYellow, false);
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    fillImage->fillSliced = true;  // the bar's round end stays round as it grows
    fillImage->SetFillAmount(0.0f);
    panel->progressFill = fillImage;
    panel->loadingDuration = configs.LoadingDuration;
    return panel;
}

SettingsPopup* BuildSettings(Scene& scene, Transform* parent, const ScreensConfigs& configs) {
    auto* popup = MakePanel<SettingsPopup>(scene, parent, "SettingsPopup");
    Ui::AddImage(popup->gameObject(), "White", kDim, true);  // blocks the menu underneath
    GameObject* window = Ui::Node(scene, "Window", popup->transform());
    // From the window's centre, the title box ends at 310, the rows lie at 230, 80 and -70 with 10
    // units between them and end at -140, and the privacy button starts at -230. A fourth row of
    // 140 would not fit into the 90 units left.
    Ui::Centered(window, {0.0f, 60.0f}, {880.0f, 940.0f});
    Ui::AddImage(window, "RoundedRect", kWhite, true);
    Transform* w = window->transform();
    TextAt(scene, w, "Title", "SETTINGS", 84.0f, kInk, kTop, {0.0f, -100.0f}, {700.0f, 120.0f});
    popup->soundToggle =
        MakeToggleRow(scene, w, ScreensBuilder::kSoundToggle, 230.0f, "SoundOn", "SOUND");
    popup->musicToggle =
        MakeToggleRow(scene, w, ScreensBuilder::kMusicToggle, 80.0f, "Music", "MUSIC");
    popup->vibrationToggle =
        MakeToggleRow(scene, w, ScreensBuilder::kVibrationToggle, -70.0f, "Vibration", "VIBRATION");
    popup->privacyPolicyButton =
        MakeButton<GenericButton>(scene, w, ScreensBuilder::kPrivacyPolicyButton, kBottom, kBottom,
                                  {0.0f, 90.0f}, {640.0f, 150.0f}, kBlue, "PRIVACY POLICY", 52.0f);
    // The button's centre lies 30 units inside the corner and its radius is 65, so it sticks out
    // 35 units past the window on both sides.
    popup->closeButton = MakeIconButton(scene, w, ScreensBuilder::kCloseButton, kTopRight, kCenter,
                                        {-30.0f, -30.0f}, 130.0f, kRed, "Close");
    popup->PrivacyPolicyURL = configs.PrivacyPolicyURL;
    return popup;
}

// The menu, inside the safe area. From the bottom: the PLAY button, the upgrade cards (from
// level 2), then the runner; the drag hint and its text sit above the runner's head, where
// the track runs ahead, so they cover neither the runner nor the cards. They are placed by
// fractions of the height because the runner's place on screen scales with the height too.
MenuPanel* BuildMenu(Scene& scene, Transform* canvas, const ScreensConfigs& configs) {
    auto* panel = MakePanel<MenuPanel>(scene, canvas, "MenuPanel");
    // No image on the panel itself: a tap on the open scene must reach the game.
    Transform* t = SafeArea(scene, panel->transform())->transform();

    // Hint and target share this anchor and differ only in their x offset, so the drag stays level
    // and keeps its length on every screen shape.
    constexpr glm::vec2 kHintAnchor{0.5f, kDragHintHeight};
    GameObject* hint = Ui::Node(scene, ScreensBuilder::kSwipeHint, t);
    Ui::Place(hint, kHintAnchor, kCenter, {-kDragHintHalfWidth, 0.0f}, {160.0f, 160.0f});
    auto* drag = hint->AddComponent<TutorialDragDropWidget>();
    // The ring is made before the hand because later siblings are drawn on top; swapping them
    // would put the ring over the hand.
    GameObject* ring = Ui::Node(scene, "Ring", hint->transform());
    Ui::Centered(ring, {0.0f, 0.0f}, {150.0f, 150.0f});
    drag->tapImage = Ui::AddImage(ring, "SoftCircle", kWhite, false);
    GameObject* hand = Ui::Node(scene, "Hand", hint->transform());
    Ui::Centered(hand, {0.0f, 0.0f}, {160.0f, 160.0f});
    drag->handImage = Ui::AddImage(hand, "Hand", kWhite, false);
    // The target has no image. It is an object only so that the widget gets a transform to aim at,
    // one that moves with the safe area like the hint itself.
    GameObject* target = Ui::Node(scene, "DropTarget", t);
    Ui::Place(target, kHintAnchor, kCenter, {kDragHintHalfWidth, 0.0f}, {10.0f, 10.0f});
    drag->dropTarget = target->transform();
    TextAt(scene, t, ScreensBuilder::kHintText, "DRAG TO STEER", 60.0f, kWhite,
           {0.5f, kHintTextHeight}, {0.0f, 0.0f}, {900.0f, 90.0f});

    GameObject* upgrades = Ui::Node(scene, "UpgradesPanel", t);
    // A little smaller than full size and low down, so the runner stays in sight above them.
    Ui::Place(upgrades, kBottom, kBottom, {0.0f, 275.0f}, {1200.0f, 380.0f});
    // The pivot is at the bottom, so scaling keeps the lower edge at 275, 25 units above the PLAY
    // button. The panel's 1200 by 380 units show as 1020 by 323, which fits the 1080 wide canvas.
    upgrades->transform()->SetLocalScale(glm::vec3(0.85f));
    auto* row = upgrades->AddComponent<engine::HorizontalLayoutGroup>();
    // Three cards with this spacing take 3 x 300 + 2 x 30 = 960 of the row's 1200 units, before
    // the scale above.
    row->SetSpacing(30.0f);
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    auto* upgradesPanel = upgrades->AddComponent<UpgradesPanel>();
    upgradesPanel->itemsContainer = row;
    // Only the template's name is handed over, so the template must be registered in the scene's
    // world before the panel creates its first card. Build does that before it makes the menu.
    upgradesPanel->upgradeItemWidgetPrefab = ScreensBuilder::kUpgradeItemWidgetTemplate;

    panel->startButton =
        MakeButton<GenericButton>(scene, t, ScreensBuilder::kStartButton, kBottom, kBottom,
                                  {0.0f, 70.0f}, {620.0f, 180.0f}, kGreen, "PLAY", 92.0f);
    // Placed 200 units below the top of the safe area, which clears the HUD bar: that one ends at
    // 160 and is measured from the same edge.
    panel->settingsButton = MakeIconButton(scene, t, ScreensBuilder::kSettingsButton, kTopLeft,
                                           kTopLeft, {36.0f, -200.0f}, 140.0f, kBlue, "Gear");
    panel->upgradesPanel = upgradesPanel;
    // The popup's dim background covers the whole screen: it hangs from the panel itself.
    panel->settingsPopup = BuildSettings(scene, panel->transform(), configs);  // drawn last
    return panel;
}

FinishSuccessPanel* BuildFinishSuccess(Scene& scene, Transform* canvas,
                                       const ScreensConfigs& configs) {
    auto* panel = MakePanel<FinishSuccessPanel>(scene, canvas, "FinishSuccessPanel");
    Transform* t = panel->transform();
    Ui::AddImage(panel->gameObject(), "White", kDim, true);
    // Made first among the panel's children, so the title, results and stages are drawn over it.
    // At 1500 units it is wider than the canvas and runs off both sides.
    GameObject* sun = Ui::Node(scene, "ChineseSun", t);
    Ui::Centered(sun, {0.0f, 300.0f}, {1500.0f, 1500.0f});
    Ui::AddImage(sun, "Star", glm::vec4(1.0f, 0.9f, 0.4f, 0.35f), false);
    TextAt(scene, t, "Title", "LEVEL COMPLETE!", 104.0f, kYellow, kCenter, {0.0f, 560.0f},
           {1040.0f, 160.0f});
    // The results: how deep the runner got into the blocks, on a dark pill under the title.
    GameObject* results = Ui::Node(scene, "Results", t);
    Ui::Centered(results, {0.0f, 455.0f}, {820.0f, 72.0f});
    Ui::AddImage(results, "RoundedRect", kPill, false);
    GameObject* resultsLabel = Ui::Node(scene, "Label", results->transform());
    Ui::Stretch(resultsLabel);
    // The component sits on the pill while the text it writes is on the child, so the line and its
    // background can be handled as one object. The text is empty until the results are known.
    auto* resultsLine = results->AddComponent<FinishResultsLine>();
    resultsLine->text = Ui::AddText(resultsLabel, "", 46.0f, kWhite);
    panel->resultsLine = resultsLine;
    // A full-screen holder for the stages, whose contents OfferScreensBuilder makes. It gets the
    // panel as well as the holder, and coming last it is drawn above the title and the results.
    GameObject* stages = Ui::Node(scene, "Stages", t);
    Ui::Stretch(stages);
    OfferScreensBuilder::BuildFinishStages(scene, stages->transform(), *panel);
    panel->chineseSun = sun->transform();
    panel->chineseSunAngularSpeed = configs.ChineseSunAngularSpeed;
    return panel;
}

FinishFailPanel* BuildFinishFail(Scene& scene, Transform* canvas) {
    auto* panel = MakePanel<FinishFailPanel>(scene, canvas, "FinishFailPanel");
    Transform* t = panel->transform();
    // The dim image covers the full screen and takes input, so while the panel shows, a tap beside
    // the RETRY button does not reach the game.
    Ui::AddImage(panel->gameObject(), "White", kDim, true);
    TextAt(scene, t, "Title", "LEVEL FAILED", 110.0f, kRed, kCenter, {0.0f, 300.0f},
           {1000.0f, 160.0f});
    panel->retryButton =
        MakeButton<GenericButton>(scene, t, ScreensBuilder::kRetryButton, kCenter, kCenter,
                                  {0.0f, -300.0f}, {640.0f, 200.0f}, kOrange, "RETRY", 96.0f);
    return panel;
}

// Only the lower part of the screen gets a background here. The panel itself has no image, so the
// scene above the strip stays visible and open to taps.
PlinkoPanel* BuildPlinko(Scene& scene, Transform* canvas) {
    auto* panel = MakePanel<PlinkoPanel>(scene, canvas, "PlinkoPanel");
    Transform* t = panel->transform();
    GameObject* background = Ui::Node(scene, "BackgroundPanel", t);
    RectTransform* strip = RectTransform::Of(background);
    // Anchored to both lower corners: as wide as the panel and 640 units high. The buy button,
    // from 400 to 600, and the continue button, from 150 to 320, both lie within it.
    strip->SetAnchorMin({0.0f, 0.0f});
    strip->SetAnchorMax({1.0f, 0.0f});
    strip->SetPivot(kBottom);
    strip->SetAnchoredPosition({0.0f, 0.0f});
    strip->SetSizeDelta({0.0f, 640.0f});
    Ui::AddImage(background, "White", kPill, true);

    // Starts as null because MakeButton writes it only when the label is not empty.
    Text* buyLabel = nullptr;
    auto* buy = MakeButton<GenericExtendedButton>(
        scene, t, ScreensBuilder::kBuyButton, kBottom, kBottom, {0.0f, 400.0f}, {660.0f, 200.0f},
        kYellow, PlinkoPanel::BuyButtonText(0), 72.0f, kInk, &buyLabel);
    // Made after the label, so the overlay darkens the text as well as the button. The lock is a
    // child of the overlay, so switching that one object shows or hides both. Neither takes input.
    GameObject* overlay = Ui::Node(scene, "DeactiveImage", buy->transform());
    Ui::Stretch(overlay);
    Ui::AddImage(overlay, "RoundedRect", kOverlay, false);
    GameObject* lock = Ui::Node(scene, "Lock", overlay->transform());
    Ui::Place(lock, {1.0f, 0.5f}, kCenter, {-70.0f, 0.0f}, {90.0f, 90.0f});
    Ui::AddImage(lock, "Lock", kWhite, false);
    buy->deactiveImage = overlay;

    // The hint is added after the overlay and is therefore drawn above it. Its images take no
    // input, so a tap on the hand still lands on the button below.
    GameObject* tap = Ui::Node(scene, "TapHint", buy->transform());
    Ui::Place(tap, {0.75f, 0.5f}, kCenter, {0.0f, -40.0f}, {150.0f, 150.0f});
    auto* tapWidget = tap->AddComponent<TutorialTapWidget>();
    GameObject* ring = Ui::Node(scene, "Ring", tap->transform());
    Ui::Centered(ring, {0.0f, 0.0f}, {140.0f, 140.0f});
    tapWidget->tapImage = Ui::AddImage(ring, "SoftCircle", kWhite, false);
    GameObject* hand = Ui::Node(scene, "Hand", tap->transform());
    Ui::Centered(hand, {0.0f, 0.0f}, {150.0f, 150.0f});
    tapWidget->handImage = Ui::AddImage(hand, "Hand", kWhite, false);

    panel->continueButton =
        MakeButton<GenericButton>(scene, t, ScreensBuilder::kContinueButton, kBottom, kBottom,
                                  {0.0f, 150.0f}, {560.0f, 170.0f}, kGreen, "CONTINUE", 76.0f);
    panel->buyButton = buy;
    panel->text_BuyButton = buyLabel;
    panel->backgroundPanel = background;
    return panel;
}

}  // namespace

void ScreensBuilder::RegisterSprites(engine::SpriteRegistry& sprites) {
    // Find returns a negative index for an unknown name. Names already present are skipped and
    // keep their size, so calling this again for a second build changes nothing.
    for (const auto& [name, size] : kSprites)
        if (sprites.Find(name) < 0) sprites.Register(name, size);
}

void ScreensBuilder::RegisterTemplates(engine::TemplateRegistry& templates) {
    // There is no check for an existing entry here; Build asks Has first and calls this only when
    // the name is free.
    templates.Register(kUpgradeItemWidgetTemplate, BuildUpgradeItemWidget);
}

UIManager* ScreensBuilder::Build(Scene& scene, GameManager* gameManager,
                                 const ScreensConfigs& configs) {
    // Sprites come first because the images made below refer to them by name.
    RegisterSprites(engine::SpriteRegistry::Default());
    // A scene without a world is accepted: the screens are still built, but no template is
    // registered for the upgrade cards.
    if (engine::World* world = scene.world();
        world && !world->templates().Has(kUpgradeItemWidgetTemplate))
        RegisterTemplates(world->templates());

    // Built inactive so every component wakes up with its references already set.
    GameObject* root = Ui::Node(scene, "Screens", nullptr);
    root->SetActive(false);
    auto* manager = root->AddComponent<UIManager>();

    GameObject* canvasObject = Ui::Node(scene, "ScreensCanvas", root->transform());
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    // The sizes and offsets in the builders above are in units of this reference screen. The 0.5
    // weighs width and height equally when scaling to another shape.
    canvas->referenceResolution = {1080.0f, 1920.0f};
    canvas->matchWidthOrHeight = 0.5f;
    Transform* c = canvasObject->transform();

    // The order of these calls is the drawing order. The HUD and the year bar come after the six
    // panels and so appear over them; moving a call changes what covers what.
    manager->loadingPanel = BuildLoading(scene, c, configs);
    manager->menuPanel = BuildMenu(scene, c, configs);
    // Empty on purpose of play: with no image or children of its own, it neither hides the scene
    // nor catches taps.
    manager->gameplayPanel = MakePanel<GameplayPanel>(scene, c, "GameplayPanel");
    manager->finishSuccessPanel = BuildFinishSuccess(scene, c, configs);
    manager->finishFailPanel = BuildFinishFail(scene, c);
    manager->plinkoPanel = BuildPlinko(scene, c);

    GameObject* hud = nullptr;
    Text* levelText = nullptr;
    CurrencyHudWidget* widget = BuildHud(scene, c, hud, levelText);
    manager->levelHUD = hud;
    manager->levelText = levelText;
    manager->currencyHudWidget = widget;
    // The manager keeps the bar's object here and not the YearDisplayPanel component, unlike the
    // panels above.
    manager->yearDisplayPanel = BuildYearBar(scene, c)->gameObject();

    // Popup offers come up over every screen, on their own canvas with an input blocker.
    manager->popupOfferControllerPanel =
        OfferScreensBuilder::BuildPopupLayer(scene, root->transform());

    // Coins fly over everything, on a canvas of their own that takes no pointer input.
    GameObject* effects = Ui::Node(scene, "EffectsCanvas", root->transform());
    auto* effectsCanvas = effects->AddComponent<engine::Canvas>();
    // Copied from the main canvas so that one unit has the same size on both. With different
    // scaling, coins would not match the size or place of the HUD's coin icon.
    effectsCanvas->referenceResolution = canvas->referenceResolution;
    effectsCanvas->matchWidthOrHeight = canvas->matchWidthOrHeight;
    effectsCanvas->sortingOrder = 10;
    GameObject* particles = Ui::Node(scene, "CoinParticles", effects->transform());
    // The money widget lives on the main canvas, but its coins get this container on the effects
    // canvas. It is set here because the container did not exist when BuildHud made the widget.
    widget->particleContainer = Ui::Stretch(particles);

    manager->gameManager = gameManager;
    // The main camera is looked up once, at build time, so it should exist before Build is called;
    // a later change of main camera is not followed here.
    manager->canvasCamera = engine::Camera::main();
    // Activation wakes the components in the tree, so it stays the last step: a field assigned
    // after this line would still be unset when they start.
    root->SetActive(true);
    return manager;
}

}  // namespace game
