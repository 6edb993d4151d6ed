// The floating money text of a collected block reward, in the real game: it reads as a number
// with the coin (no raw markup), it is small enough to read beside the runner, and it stays in
// the view for the whole of its rise.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RichText.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/flow/GameManager.h"
#include "game/presentation/FadingNotificationCreator.h"
#include "game/presentation/FadingNotificationItemBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(FloatingMoneyText, ABlockRewardShowsARoundedAmountWithTheCoinThatStaysInView) {
    const fs::path dir = fs::temp_directory_path() / "blastlane-floating-money-text";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Blocks that one bomb breaks, so the autoplayer reaches the rewards on the first level.
    std::ofstream(dir / "remote.json") << R"({"PreEndingRoadBreakableHealth": [1]})";
    engine::LogCapture log;
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    app::AppOptions options;
    options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
    options.savePath = (dir / "save.db").string();
    options.remoteConfigFile = (dir / "remote.json").string();
    options.autoplay = true;
    app::GameSession session;
    std::string error;
    ASSERT_TRUE(session.Setup(world, options, error)) << error;
    game::GameManager* manager = game::GameManager::InstanceIfExists();
    ASSERT_NE(manager, nullptr);

    bool collected = false;
    engine::Subscription money;
    bool subscribed = false;
    for (int frame = 0; frame < 60 * 120 && !collected; ++frame) {
        world.Step();
        if (!subscribed && manager->MainWallet()) {
            subscribed = true;
            money = manager->MainWallet()->OnCurrencyChanged.Subscribe(
                [&](game::PlayerWallet*, const game::TransactionData& t) {
                    if (t.SourceID == "breakable_reward") collected = true;
                });
        }
    }
    ASSERT_TRUE(collected) << "no block reward was collected in two minutes";

    game::FadingNotificationCreator* creator = game::FadingNotificationCreator::Instance();
    engine::TextMesh3D* text = nullptr;
    for (game::FadingNotificationItemBase* item : creator->PooledItems())
        if (item->IsAlive() && item->Space() == game::FadingNotificationCreator::CreationSpace::World)
            text = item->GetComponent<engine::TextMesh3D>();
    ASSERT_NE(text, nullptr);
    // "+8.0" (a first-row block's reward) and the coin: the amount with one decimal, the icon as
    // an inline sprite.
    const auto& runs = text->runs();
    ASSERT_EQ(runs.size(), 2u) << text->text();
    EXPECT_EQ(runs[0].text, "+8.0 ");
    EXPECT_EQ(runs[1].kind, engine::TextRun::Kind::Sprite);
    EXPECT_EQ(runs[1].spriteIndex, 0);

    // Every reward text of the run from here on, each frame while it is still visible.
    int framesChecked = 0;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        for (game::FadingNotificationItemBase* item : creator->PooledItems()) {
            auto* shown = item->GetComponent<engine::TextMesh3D>();
            if (!item->IsAlive() || !shown || shown->alpha() <= 0.05f) continue;
            const engine::Bounds box = shown->bounds();
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 p(corner & 1 ? box.max().x : box.min().x,
                                  corner & 2 ? box.max().y : box.min().y,
                                  corner & 4 ? box.max().z : box.min().z);
                const glm::vec3 v = camera->WorldToViewportPoint(p);
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            const std::string where = "frame " + std::to_string(frame) + " alpha " +
                                      std::to_string(shown->alpha()) + ": x " +
                                      std::to_string(lo.x) + ".." + std::to_string(hi.x) +
                                      ", y " + std::to_string(lo.y) + ".." + std::to_string(hi.y);
            EXPECT_GT(lo.z, camera->nearClipPlane()) << where;
            EXPECT_TRUE(lo.x >= 0.0f && hi.x <= 1.0f && lo.y >= 0.0f && hi.y <= 1.0f) << where;
            // Readable, and far from filling the screen.
            EXPECT_GT(hi.y - lo.y, 0.02f) << where;
            EXPECT_LT(hi.x - lo.x, 0.6f) << where;
            ++framesChecked;
        }
        world.Step();
    }
    EXPECT_GE(framesChecked, 30);  // the texts show long enough to be read
}

}  // namespace
