// The upgrade buttons: which items a panel lists, their texts and colours, affordability, and
// buying through a real click.

#include "game/economy/UpgradesPanel.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/economy/IncomeUpgradeItem.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/RangeUpgradeItem.h"
#include "game/economy/RateUpgradeItem.h"
#include "game/economy/UpgradeItemWidget.h"
#include "game/economy/UpgradesController.h"
#include "game/economy/YearUpgradeItem.h"
#include "game/presentation/ImageDoubleColor.h"

#include "game/presentation/SoundCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using game::UpgradeItemBase;
using game::UpgradeItemWidget;

// Doubles as the key the panel looks up and the name of each button's root object.
constexpr const char* kWidgetTemplate = "UpgradeButton";

// Builds the button template: root with button, background image, group and layout element,
// and the texts and images the widget fills in as children.
engine::GameObject* BuildWidget(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(kWidgetTemplate, parent);
    // Gives the button a real area of 300 x 100 for simulated clicks to hit.
    engine::RectTransform::Of(root)->SetSizeDelta({300, 100});
    auto* background = root->AddComponent<game::ImageDoubleColor>();
    root->AddComponent<engine::Button>();
    auto* widget = root->AddComponent<UpgradeItemWidget>();
    widget->backgroundImage = background;
    widget->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    widget->layoutElement = root->AddComponent<engine::LayoutElement>();
    // The labels lie on top of the button, so they are taken out of raycasts; otherwise a click
    // could land on a text instead of the button.
    auto text = [&](const char* name) {
        auto* t = scene.CreateGameObject(name, root->transform())->AddComponent<engine::Text>();
        t->SetRaycastTarget(false);
        return t;
    };
    // Same as for the texts: images must not catch the click meant for the root.
    auto image = [&](const char* name) {
        auto* i = scene.CreateGameObject(name, root->transform())->AddComponent<engine::Image>();
        i->SetRaycastTarget(false);
        return i;
    };
    widget->titleText = text("Title");
    widget->levelText = text("Level");
    widget->priceText = text("Price");
    widget->innerContentImage = image("Inner");
    widget->upgradeLevelImage = image("LevelStrip");
    widget->iconImage = image("Icon");
    return root;
}

// Sets up a real canvas, event system, panel and controller around an empty wallet, so that
// clicks, purchases and wallet events run through the same path as in the game. Panels are left
// uninitialised: a test first adjusts items and money, then builds the buttons with Initialize.
class UpgradesPanelTest : public ::testing::Test {
protected:
    UpgradesPanelTest() : wallet("MainWallet", 0, 0) {
        // The wallet member already exists when this body runs, so the store is put in place
        // before the controller or a panel first uses the wallet.
        store = world.Provide(std::make_unique<engine::MemoryKeyValueStore>());
        // Code that asks the world for the KeyValueStore interface gets the same object the tests
        // hold as a memory store.
        world.Expose<engine::KeyValueStore>(store);
        // Removes any live source of the screen size, so the fixed 1080 x 1920 below holds on
        // every machine.
        engine::Canvas::SetScreenSizeSource({});
        engine::Canvas::SetScreenSize(1080, 1920);
        events = world.Add<engine::EventSystem>(world.scene());
        world.templates().Register(kWidgetTemplate, BuildWidget);

        engine::GameObject* canvas = world.scene().CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* panelObject =
            world.scene().CreateGameObject("Panel", canvas->transform());
        engine::RectTransform::Of(panelObject)->SetSizeDelta({1000, 1600});
        panel = panelObject->AddComponent<game::UpgradesPanel>();
        engine::GameObject* list =
            world.scene().CreateGameObject("Items", panelObject->transform());
        engine::RectTransform::Of(list)->SetSizeDelta({1000, 1600});
        container = list->AddComponent<engine::VerticalLayoutGroup>();
        // The list only positions the buttons. With control over the size off, they keep the 300 x
        // 100 of the template.
        container->SetChildControlWidth(false);
        container->SetChildControlHeight(false);
        panel->itemsContainer = container;
        panel->upgradeItemWidgetPrefab = kWidgetTemplate;

        controller =
            world.scene().CreateGameObject("Upgrades")->AddComponent<game::UpgradesController>();
        controller->AllUpgradeItems = game::UpgradesController::CreateAllKinds();
        int priority = 0;
        for (const auto& item : controller->AllUpgradeItems) {
            // Distinct priorities in creation order make the order of the buttons predictable,
            // which the tests check by index.
            item->Priority = priority++;
            // Uses the save key as title, so a test can tell from the text alone which item a
            // button shows.
            item->DisplayName = item->SavePrefKey();
            // Two prices: 100 for the first purchase, then 200 for the next.
            item->Prices = {100, 200};
        }
        // Income and Year belong to the finish panel; Range is switched off.
        Item<game::IncomeUpgradeItem>()->Display = UpgradeItemBase::DisplayOrder::OnEnd;
        Item<game::YearUpgradeItem>()->Display = UpgradeItemBase::DisplayOrder::OnEnd;
        Item<game::RangeUpgradeItem>()->Enabled = false;
        // Comes after the items are filled in, so the controller starts with their final
        // priorities, prices and switches.
        controller->Initialize(&wallet);
    }
    // The screen size is static and outlives the fixture, so it is put back for whichever test
    // runs next.
    ~UpgradesPanelTest() override { engine::Canvas::SetScreenSize(1080, 1920); }

    template <typename T>
    T* Item() {
        return controller->GetUpgradeItem<T>();
    }
    // Returns null when the panel has no button for the item, for example because it is disabled
    // or belongs to the other panel. Callers check this before use.
    UpgradeItemWidget* WidgetFor(const UpgradeItemBase* item) {
        for (UpgradeItemWidget* w : panel->UpgradeItemWidgets())
            if (w->UpgradeItem() == item) return w;
        return nullptr;
    }
    std::string Text(const engine::Ref<engine::Text>& t) { return t->text(); }

    // Declared first, so it captures the world's messages from construction through teardown.
    engine::LogCapture log;
    engine::World world;
    // The store, event system, panel, container and controller belong to the world or its scene.
    // These pointers only observe and must not be deleted here.
    engine::MemoryKeyValueStore* store = nullptr;
    engine::EventSystem* events = nullptr;
    game::PlayerWallet wallet;
    game::UpgradesPanel* panel = nullptr;
    engine::VerticalLayoutGroup* container = nullptr;
    game::UpgradesController* controller = nullptr;
};

TEST_F(UpgradesPanelTest, EachPanelListsTheEnabledItemsOfItsOrderHidden) {
    // True selects the start items. Income and Year are set to OnEnd and Range is disabled, which
    // leaves Power before Rate.
    panel->Initialize(controller, true);
    ASSERT_EQ(panel->UpgradeItemWidgets().size(), 2u);
    EXPECT_EQ(panel->UpgradeItemWidgets()[0]->UpgradeItem(), Item<game::PowerUpgradeItem>());
    EXPECT_EQ(panel->UpgradeItemWidgets()[1]->UpgradeItem(), Item<game::RateUpgradeItem>());
    // Hidden means three things at once: invisible, deaf to clicks, and taking no space in the
    // list. Leaving out the last would keep gaps where the hidden buttons stand.
    for (UpgradeItemWidget* w : panel->UpgradeItemWidgets()) {
        EXPECT_EQ(w->canvasGroup->alpha(), 0.0f);
        EXPECT_FALSE(w->canvasGroup->blocksRaycasts());
        EXPECT_TRUE(w->layoutElement->ignoreLayout());
    }

    // Set up again as the finish panel: the old buttons go, the end items come.
    panel->Initialize(controller, false);
    // Lets the destruction of the old buttons take effect. Only then does the child count show
    // that two remain rather than four.
    world.Step();
    ASSERT_EQ(panel->UpgradeItemWidgets().size(), 2u);
    EXPECT_EQ(container->transform()->childCount(), 2);
    EXPECT_EQ(panel->UpgradeItemWidgets()[0]->UpgradeItem(), Item<game::IncomeUpgradeItem>());
    EXPECT_FALSE(panel->ShowsDisplayOrderStartItems());

    // Initialize leaves the new buttons hidden; Show has to undo each part of that state.
    panel->Show();
    for (UpgradeItemWidget* w : panel->UpgradeItemWidgets()) {
        EXPECT_EQ(w->canvasGroup->alpha(), 1.0f);
        EXPECT_TRUE(w->canvasGroup->blocksRaycasts());
        EXPECT_TRUE(w->canvasGroup->interactable());
        EXPECT_FALSE(w->layoutElement->ignoreLayout());
    }
}

TEST_F(UpgradesPanelTest, ButtonShowsItsItem) {
    auto* power = Item<game::PowerUpgradeItem>();
    power->BackgroundPrimaryColor = {1.0f, 0.0f, 0.0f, 0.5f};
    power->BackgroundSecondaryColor = {0.1f, 0.2f, 0.3f, 1.0f};
    power->Prices = {1500, 2000};
    // Exactly the price is enough, so this is the smallest amount that gives the normal look.
    wallet.SetExactCurrency(1500.0f);  // affordable: the card shows the item's own colours
    panel->Initialize(controller, true);
    UpgradeItemWidget* w = WidgetFor(power);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w->titleText), "PowerUpgradeItem");
    EXPECT_EQ(Text(w->levelText), "Level 1");
    EXPECT_EQ(Text(w->priceText), "1.5k <sprite=0>");
    EXPECT_EQ(w->backgroundImage->color(), power->BackgroundPrimaryColor);
    EXPECT_EQ(w->backgroundImage->secondaryColor, power->BackgroundSecondaryColor);
    // The level strip shares the background's secondary colour instead of having one of its own.
    EXPECT_EQ(w->upgradeLevelImage->color(), power->BackgroundSecondaryColor);
    // A very light tint of red that keeps the alpha.
    const glm::vec4 inner = w->innerContentImage->color();
    EXPECT_FLOAT_EQ(inner.x, 1.0f);
    // Pure red has saturation 1, which is scaled by 0.07 at full brightness: green and blue become
    // 1 - 0.07 = 0.93.
    EXPECT_NEAR(inner.y, 0.93f, 1e-5f);
    EXPECT_NEAR(inner.z, 0.93f, 1e-5f);
    EXPECT_FLOAT_EQ(inner.w, 0.5f);
}

TEST(UpgradeItemWidgetColorTest, InnerContentKeepsHueAndLightens) {
    // Saturation 0.5 of a blue-green becomes 0.035 at full value.
    const glm::vec4 c = UpgradeItemWidget::InnerContentColor({0.0f, 0.25f, 0.5f, 1.0f});
    EXPECT_FLOAT_EQ(c.z, 1.0f);
    // Red is the lowest channel and drops the full 0.07 below 1. Green sits halfway between red
    // and blue in the input and stays halfway in the result, 0.965, which is what keeps the hue.
    EXPECT_NEAR(c.x, 1.0f - 0.07f, 1e-5f);
    EXPECT_NEAR(c.y, 1.0f - 0.035f, 1e-5f);
    EXPECT_EQ(UpgradeItemWidget::InnerContentColor({0.2f, 0.2f, 0.2f, 0.3f}),
              glm::vec4(1.0f, 1.0f, 1.0f, 0.3f));  // grey has no hue to keep
}

TEST_F(UpgradesPanelTest, AClickBuysTheLevelAndEveryButtonFollowsTheWallet) {
    panel->Initialize(controller, true);
    panel->Show();
    auto* power = Item<game::PowerUpgradeItem>();
    auto* rate = Item<game::RateUpgradeItem>();
    // Changed after the buttons were built, so the rate button meets this price at its next
    // refresh, which the wallet event below brings.
    rate->Prices = {150, 300};
    UpgradeItemWidget* powerButton = WidgetFor(power);
    UpgradeItemWidget* rateButton = WidgetFor(rate);
    ASSERT_TRUE(powerButton && rateButton);

    // The money arrives during a level: the buttons refresh through the wallet event, even
    // while the panel is hidden.
    for (UpgradeItemWidget* w : panel->UpgradeItemWidgets()) w->Hide();
    // 160 covers either price, 100 or 150, but not both together. That is what makes the later
    // purchase switch off the other button too.
    wallet.AddCurrency({"EnemyMoneyReward", 160, false});
    EXPECT_TRUE(powerButton->IsInteractable());
    EXPECT_TRUE(rateButton->IsInteractable());
    // Interactable here means affordable and says nothing about visibility. The click is stopped
    // by the hidden button's canvas group.
    EXPECT_FALSE(events->Click(powerButton->Button()));  // hidden buttons take no click

    panel->Show();
    int clicks = 0;
    // The subscription has to be kept in a variable for as long as clicks are to be counted.
    auto sub = powerButton->OnClick.Subscribe([&](UpgradeItemWidget*) { ++clicks; });
    ASSERT_TRUE(events->Click(powerButton->Button()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(power->ReadableLevelIndex(), 2);
    // 160 - 100 = 60, less than Power's next price of 200 and Rate's 150. Paying is itself a
    // wallet change, so both buttons refresh without another call.
    EXPECT_EQ(wallet.CurrencyAmount(), 60.0f);
    EXPECT_EQ(Text(powerButton->levelText), "Level 2");
    EXPECT_EQ(Text(powerButton->priceText), "200 <sprite=0>");  // the next level's price
    EXPECT_FALSE(powerButton->IsInteractable());
    EXPECT_FALSE(rateButton->IsInteractable());

    // An unaffordable button is not pressable, so clicking it buys nothing.
    EXPECT_FALSE(events->Click(rateButton->Button()));
    // The readable level counts from 1, so 1 means nothing has been bought.
    EXPECT_EQ(rate->ReadableLevelIndex(), 1);
}

// A click plays the button sound twice around the purchase's upgrade sound; a repeat guard
// that dropped the second would leave one.
TEST_F(UpgradesPanelTest, APurchaseClickPlaysButtonTwiceAndPlayerUpgradeOnce) {
    presentation_test::SoundCounter sounds(world);
    // Money is set before the panel is built, so the button is pressable from the start and the
    // click leads to a purchase.
    wallet.SetExactCurrency(500.0f);
    panel->Initialize(controller, true);
    panel->Show();
    world.Step();
    UpgradeItemWidget* power = WidgetFor(Item<game::PowerUpgradeItem>());
    ASSERT_TRUE(events->Click(power->Button()));
    EXPECT_EQ(Item<game::PowerUpgradeItem>()->ReadableLevelIndex(), 2);
    // Counted right after the click with no step in between, so the sounds have had no time to
    // end.
    EXPECT_EQ(sounds.Playing(game::SoundID::Button), 2);
    EXPECT_EQ(sounds.Playing(game::SoundID::PlayerUpgrade), 1);
}

TEST_F(UpgradesPanelTest, MissingPiecesAreReported) {
    // An unknown template name must leave the panel without buttons and name the template in the
    // log, not crash.
    panel->upgradeItemWidgetPrefab = "NoSuchButton";
    panel->Initialize(controller, true);
    EXPECT_TRUE(panel->UpgradeItemWidgets().empty());
    EXPECT_TRUE(log.Contains("NoSuchButton"));

    // Takes the container away as well. Initialize still has to return normally and report this
    // second gap in its own words.
    panel->itemsContainer.Reset();
    panel->Initialize(controller, true);
    EXPECT_TRUE(log.Contains("no items container"));
}

}  // namespace

// The cards show what the wallet can pay from the moment the panel is built: a card the player
// cannot afford is unpressable, greyed and shows its price in the warning colour, and every
// card follows the wallet both ways.
TEST_F(UpgradesPanelTest, CardsLookAffordableExactlyWhenTheWalletCoversThePrice) {
    Item<game::RateUpgradeItem>()->Prices = {150, 300};
    panel->Initialize(controller, true);
    panel->Show();
    UpgradeItemWidget* power = WidgetFor(Item<game::PowerUpgradeItem>());  // costs 100
    UpgradeItemWidget* rate = WidgetFor(Item<game::RateUpgradeItem>());    // costs 150
    ASSERT_TRUE(power && rate);

    // A card counts as affordable only if every checked part agrees. A tint of plain white leaves
    // an image's own colour as it is.
    auto affordableLook = [](UpgradeItemWidget* w) {
        return w->priceText->color() == UpgradeItemWidget::PriceColor &&
               w->backgroundImage->color() == w->UpgradeItem()->BackgroundPrimaryColor &&
               w->innerContentImage->tintColor() == glm::vec4(1.0f) &&
               w->iconImage->tintColor() == glm::vec4(1.0f);
    };
    // The background is compared with the greyed form of this item's own colour, while the content
    // images share one fixed tint. A card that is only partly switched over matches neither look.
    auto shortLook = [](UpgradeItemWidget* w) {
        return w->priceText->color() == UpgradeItemWidget::WarningPriceColor &&
               w->backgroundImage->color() ==
                   UpgradeItemWidget::GreyedColor(w->UpgradeItem()->BackgroundPrimaryColor) &&
               w->innerContentImage->tintColor() == UpgradeItemWidget::DisabledContentTint &&
               w->upgradeLevelImage->tintColor() == UpgradeItemWidget::DisabledContentTint;
    };
    struct Case {
        float money;
        bool powerAffordable, rateAffordable;
    };
    // The amounts rise and then fall, so cards have to switch in both directions. 100 and 150 meet
    // a price exactly, and 149.5 falls just short, which would show up if the balance were rounded
    // to 150 before comparing.
    const Case cases[] = {{0, false, false}, {100, true, false}, {150, true, true},
                          {149.5f, true, false}, {0, false, false}};
    bool first = true;
    for (const Case& c : cases) {
        // Neighbouring amounts differ, so each set is a real change and fires the wallet event the
        // cards depend on. Setting 0 on the empty wallet would report nothing; skipping it also
        // tests the look the cards had straight after Initialize.
        if (!first) wallet.SetExactCurrency(c.money);  // the first case is the empty wallet at build
        first = false;
        SCOPED_TRACE(c.money);
        EXPECT_EQ(power->IsInteractable(), c.powerAffordable);
        EXPECT_EQ(rate->IsInteractable(), c.rateAffordable);
        // The look is checked along with the interactable flag, because a card could be pressable
        // and still be drawn as too expensive.
        EXPECT_TRUE(c.powerAffordable ? affordableLook(power) : shortLook(power));
        EXPECT_TRUE(c.rateAffordable ? affordableLook(rate) : shortLook(rate));
    }
}
