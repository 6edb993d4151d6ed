/*
 * Assembles the placeholder ad screens object by object, from one canvas down to the button
 * labels. Build makes the sprites available, then for each ad lays out a hidden full-screen
 * overlay, puts the panel component on it and gives that component the text, buttons and canvas
 * group it will drive. BuildFor does the same under the ads manager and stores the results there.
 * The helpers hold the layout rules: positions are offsets from the parent's centre, y upwards, in
 * units of a 1080 by 1920 reference screen.
 */
#include "marketing/ads/DummyAdPanelsBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"
#include "marketing/ads/AdPanelButton.h"
#include "marketing/ads/AdsManager.h"
#include "marketing/ads/InterstitialDummyPanel.h"
#include "marketing/ads/RewardedDummyPanel.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace VornGames::Marketing::Ads {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

// Colours are red, green, blue and alpha from 0 to 1. This backdrop is the only one that is not
// opaque: at 0.92 a trace of the game stays visible behind the ad.
constexpr glm::vec4 kDim{0.04f, 0.05f, 0.10f, 0.92f};
constexpr glm::vec4 kCard{0.16f, 0.18f, 0.28f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kMuted{0.75f, 0.78f, 0.88f, 1.0f};
constexpr glm::vec4 kGreen{0.27f, 0.80f, 0.35f, 1.0f};
constexpr glm::vec4 kGrey{0.45f, 0.47f, 0.55f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 0.84f, 0.20f, 1.0f};

// Pins an object to its parent's centre. With both anchors on one point the size delta is the full
// size, and with the pivot in the middle pos is where the object's centre lands: the card, 1100
// high at y 40, reaches from -510 to 590.
RectTransform* Place(GameObject* go, glm::vec2 pos, glm::vec2 size) {
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

// Fills the parent: the anchors sit in its opposite corners and a size delta of zero adds no
// margin, so the object follows a change of the parent's size.
void Stretch(GameObject* go) {
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({1.0f, 1.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
}

engine::Image* AddImage(GameObject* go, const char* sprite, glm::vec4 color, bool raycast) {
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite(std::string_view(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

// Makes a centred caption that lets touches through to what lies behind it. The value may be empty
// for a text that its panel fills in later, as with the countdowns.
engine::Text* AddText(engine::Scene& scene, Transform* parent, const std::string& name,
                      const std::string& value, float size, glm::vec4 color, glm::vec2 pos,
                      glm::vec2 box) {
    GameObject* go = scene.CreateGameObject(name, parent);
    Place(go, pos, box);
    auto* text = go->AddComponent<engine::Text>();
    text->SetText(value);
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetBold(true);
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->SetRaycastTarget(false);
    return text;
}

// The button's image is the touch surface. The label is a child stretched over it with its raycast
// off, since it would otherwise catch the touch meant for the button.
AdPanelButton* AddButton(engine::Scene& scene, Transform* parent, const char* name,
                         const std::string& label, glm::vec4 color, glm::vec2 pos, glm::vec2 size,
                         float labelSize) {
    GameObject* go = scene.CreateGameObject(name, parent);
    Place(go, pos, size);
    AddImage(go, "RoundedRect", color, true);
    auto* button = go->AddComponent<AdPanelButton>();
    GameObject* labelObject = scene.CreateGameObject("Label", go->transform());
    Stretch(labelObject);
    auto* text = labelObject->AddComponent<engine::Text>();
    text->SetText(label);
    text->SetFontSize(labelSize);
    text->SetColor(kWhite);
    text->SetBold(true);
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->SetRaycastTarget(false);
    return button;
}

// The overlay: dims and takes every touch, with a card showing the placeholder's texts.
GameObject* Overlay(engine::Scene& scene, Transform* parent, const char* name,
                    engine::CanvasGroup*& group, Transform*& card) {
    // The root is returned to carry the panel component, while group and card go out through the
    // reference parameters: the panel switches the group to show or hide itself, and the card is
    // the parent of its texts and buttons.
    GameObject* root = scene.CreateGameObject(name, parent);
    Stretch(root);
    group = root->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0.0f);  // hidden until the platform brings it up
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    // The backdrop catches touches just while the group blocks raycasts, so a hidden panel does
    // not take input from the game.
    AddImage(root, "White", kDim, true);
    GameObject* cardObject = scene.CreateGameObject("Card", root->transform());
    Place(cardObject, {0.0f, 40.0f}, {900.0f, 1100.0f});
    AddImage(cardObject, "RoundedRect", kCard, true);
    card = cardObject->transform();
    return root;
}

}  // namespace

DummyAdPanelsBuilder::Panels DummyAdPanelsBuilder::Build(engine::Scene& scene,
                                                         engine::Transform* parent) {
    engine::SpriteRegistry& sprites = engine::SpriteRegistry::Default();
    // Find gives a negative result for an unknown name. Sprites registered earlier keep their own
    // entry, and a second Build reuses those of the first.
    if (sprites.Find("White") < 0) sprites.Register("White", {8.0f, 8.0f});
    if (sprites.Find("RoundedRect") < 0) sprites.Register("RoundedRect", {128.0f, 128.0f});

    GameObject* canvasObject = scene.CreateGameObject(kCanvasName, parent);
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->referenceResolution = {1080.0f, 1920.0f};
    // At 0.5 the width and the height of the real screen weigh equally in the canvas scale.
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = kSortingOrder;
    Transform* c = canvasObject->transform();

    Panels panels;
    {
        engine::CanvasGroup* group = nullptr;
        Transform* card = nullptr;
        GameObject* root = Overlay(scene, c, "InterstitialDummyPanel", group, card);
        // The component is added before its fields are set, so its Awake can run while canvasGroup
        // is still empty. The alpha of 0 given in Overlay keeps the screen hidden regardless.
        auto* panel = root->AddComponent<InterstitialDummyPanel>();
        AddText(scene, card, "Title", "PLACEHOLDER AD", 76.0f, kYellow, {0.0f, 420.0f},
                {860.0f, 120.0f});
        AddText(scene, card, "Subtitle", "An interstitial ad would play here.", 40.0f, kMuted,
                {0.0f, 290.0f}, {860.0f, 90.0f});
        panel->countdownText =
            AddText(scene, card, "Countdown", "", 64.0f, kWhite, {0.0f, 20.0f}, {860.0f, 110.0f});
        panel->closeButton = AddButton(scene, card, InterstitialDummyPanel::kCloseButton, "CLOSE",
                                       kGrey, {0.0f, -380.0f}, {520.0f, 150.0f}, 64.0f);
        panel->canvasGroup = group;
        panels.interstitial = panel;
    }
    {
        engine::CanvasGroup* group = nullptr;
        Transform* card = nullptr;
        GameObject* root = Overlay(scene, c, "RewardedDummyPanel", group, card);
        auto* panel = root->AddComponent<RewardedDummyPanel>();
        AddText(scene, card, "Title", "PLACEHOLDER AD", 76.0f, kYellow, {0.0f, 420.0f},
                {860.0f, 120.0f});
        AddText(scene, card, "Subtitle", "A rewarded video would play here.", 40.0f, kMuted,
                {0.0f, 290.0f}, {860.0f, 90.0f});
        panel->countdownText =
            AddText(scene, card, "Countdown", "", 64.0f, kWhite, {0.0f, 60.0f}, {860.0f, 110.0f});
        // The two buttons must not overlap: this one reaches from y -285 to -115 and the close
        // button from -460 to -340, which leaves 55 units between them.
        panel->getRewardButton =
            AddButton(scene, card, RewardedDummyPanel::kGetRewardButton, "GET REWARD", kGreen,
                      {0.0f, -200.0f}, {620.0f, 170.0f}, 72.0f);
        panel->closeButton =
            AddButton(scene, card, RewardedDummyPanel::kCloseButton, "CLOSE WITHOUT REWARD", kGrey,
                      {0.0f, -400.0f}, {700.0f, 120.0f}, 40.0f);
        panel->canvasGroup = group;
        panels.rewarded = panel;
    }
    return panels;
}

DummyAdPanelsBuilder::Panels DummyAdPanelsBuilder::BuildFor(engine::Scene& scene,
                                                            AdsManager& adsManager) {
    Panels panels = Build(scene, adsManager.transform());
    adsManager.interstitialDummyPanel = panels.interstitial;
    adsManager.rewardedDummyPanel = panels.rewarded;
    // Both overlays are direct children of the canvas object, so a panel's parent carries the
    // Canvas. Another level put between them would make this lookup miss it.
    if (engine::GameObject* canvasObject =
            panels.rewarded ? panels.rewarded->transform()->parent()->gameObject() : nullptr)
        adsManager.canvas = canvasObject->GetComponent<engine::Canvas>();
    return panels;
}

}  // namespace VornGames::Marketing::Ads
