#pragma once
// One record per level of a run, for the report's `levelRecords`: where the money came from
// and went, the upgrades and gun the player had, how deep it got and how long it took. The
// balance simulator (scripts/balance) reads these.

#include "engine/core/Event.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace game {
class GameManager;
class GameplayController;
}

namespace app {

/// Follows the game's events; a record runs from a level's menu to the next level's menu.
class LevelRecords {
public:
    /// Subscribes to the game manager, its gameplay controller, the level manager and the ads.
    void Follow(game::GameManager& manager);
    /// The closed records, oldest first (the level still being played is left out).
    nlohmann::json ToJson() const;
    /// Records closed so far.
    std::size_t Count() const { return closed_.size(); }
    /// Rows of the live level's pre-ending road the player has passed (0 without either).
    static int DepthReached(const game::GameplayController& gameplay);

private:
    struct Record {
        int level = 0;  // 1-based lifetime level number
        int levelId = 0;
        std::string levelName;
        bool played = false, finished = false, died = false;
        int depth = 0, rows = 0;
        double playStart = 0.0, playSeconds = 0.0, openedAt = 0.0, levelSeconds = 0.0;
        float walletStart = 0.0f, walletEnd = 0.0f;
        int cheapestStartUpgrade = 0;
        std::map<std::string, float> earned, spent;
        std::map<std::string, int> upgrades;
        int upgradesBought = 0;
        int gunYear = 0;
        bool reachedPreEnding = false;
        float prePower = 0.0f, preRate = 0.0f, preRange = 0.0f;
        int gatesPassed = 0, miniGameCoins = 0, rewardedWatched = 0;
        int enemiesAtStart = 0, enemiesKilled = 0, knockBacksAtStart = 0, knockBacks = 0;
    };

    void Open();
    void Close();
    void FollowWallet();
    static nlohmann::json RecordJson(const Record& r);

    game::GameManager* manager_ = nullptr;
    bool open_ = false;
    Record current_;
    std::vector<Record> closed_;
    engine::SubscriptionBag subscriptions_;
    engine::Subscription wallet_;
    engine::Subscription gates_;
};

}  // namespace app
