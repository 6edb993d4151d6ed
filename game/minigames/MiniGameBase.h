#pragma once
// A mini-game on its own road of the chain. The runner stretch before that road (its affected
// range) holds the items that feed it; its consume station receives what the player picks up
// there, and its entry gate shows its experience level until the player arrives.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace game {

class GameConfigs;
class ItemConsumeStation;
class MiniGameEntryGate;
class MiniGameItemBase;
class RoadBase;

/// Abstract mini-game component on a mini-game road.
class MiniGameBase : public engine::Component {
public:
    /// The mini-game's road in the chain.
    engine::Ref<RoadBase> road;
    /// Receives the picked-up items.
    engine::Ref<ItemConsumeStation> itemConsumeStation;
    /// The gate at the road start that shows the level.
    engine::Ref<MiniGameEntryGate> entryGate;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True once the mini-game was activated (it is activated once per level).
    bool IsActivated() const { return isActivated_; }
    /// Experience level, 1 after initialisation.
    int Level() const { return level_; }
    /// Experience gathered.
    int CurrentXP() const { return _xpCurrent; }
    /// Chain distance where the stretch that feeds this mini-game starts.
    float AffectedStartDistance() const { return affectedStartDistance_; }
    /// Chain distance where that stretch ends (the mini-game road's start).
    float AffectedEndDistance() const { return affectedEndDistance_; }
    /// Chain distance of the mini-game road's start.
    float GameAreaStartDistance() const { return gameAreaStartDistance_; }
    /// Chain distance of the mini-game road's end.
    float GameAreaEndDistance() const { return gameAreaEndDistance_; }
    /// GameAreaEndDistance - GameAreaStartDistance.
    float GamePlayAreaTotalLength() const { return gameAreaEndDistance_ - gameAreaStartDistance_; }
    /// MiniGameMaxLevel of the configuration.
    int MaxLevel() const;
    /// Level >= MaxLevel.
    bool IsLevelMaxed() const { return level_ >= MaxLevel(); }

    /// Level 1, sizes and labels the entry gate, initialises the consume station and listens to
    /// it, then OnInitialize.
    void Initialize();
    /// The affected range becomes [affectedStart, areaStart] and the game area
    /// [areaStart, areaEnd]; the belt runs along the whole affected stretch.
    void Prepare(float affectedStartDistance, float areaStartDistance, float areaEndDistance);
    /// AffectedStartDistance <= distance <= AffectedEndDistance.
    bool IsDistanceWithinAffectedRange(float distance) const;
    /// Fades the entry gate out and destroys it (nothing once it is gone).
    void HideEntryGate();
    /// The player arrived: the mini-game starts (OnActivateMiniGame). Only the first call of a
    /// level does anything, so a knock-back across the road's start cannot start it again.
    void ActivateMiniGame();
    /// Adds experience (nothing at MaxLevel), then updates the level and the gate.
    void TryIncrementMiniGameXP(int xp);

    /// The level and the bar fill of an amount of experience, from MiniGameLevelXPs (continued
    /// past its end) and MiniGameMaxLevel.
    static void LevelFromExperience(int xp, const GameConfigs& configs, int& level, float& fill);

    /// Raised once per level, after the mini-game started.
    engine::Event<MiniGameBase*> OnMiniGameActivated;

    /// Drops the station subscription and the subscribers.
    void OnDestroy() override;

protected:
    /// What the mini-game does when activated (the base does nothing).
    virtual void OnActivateMiniGame() {}
    /// Mini-game set-up at the end of Initialize.
    virtual void OnInitialize() = 0;
    /// An item was consumed by the station (after its experience counted).
    virtual void OnItemCollected(MiniGameItemBase* item) = 0;

private:
    void ItemConsumeStation_OnMiniGameItemConsumed(MiniGameItemBase* item);
    void UpdateGate(float fill);

    engine::Subscription stationConsumed_;
    bool isInitialized_ = false;
    bool isActivated_ = false;
    int level_ = 1;
    int _xpCurrent = 0;
    float affectedStartDistance_ = 0.0f;
    float affectedEndDistance_ = 0.0f;
    float gameAreaStartDistance_ = 0.0f;
    float gameAreaEndDistance_ = 0.0f;
};

}  // namespace game
