/*
 * Runs the part common to mini-games: experience, the entry gate's display, the distance ranges
 * and the one-time activation. Initialize wires the gate and the station; from then on a consumed
 * item flows from the station's event into TryIncrementMiniGameXP, which recomputes the level and
 * refreshes the gate, and then into the derived class's OnItemCollected. Prepare sets the ranges
 * and sizes the belt separately.
 */
#include "game/minigames/MiniGameBase.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/flow/GameConfigs.h"
#include "game/minigames/ItemConsumeStation.h"
#include "game/minigames/MiniGameEntryGate.h"
#include "game/minigames/MiniGameItemBase.h"

#include <algorithm>
#include <climits>

namespace game {
int MiniGameBase::MaxLevel() const {
    return GameConfigs::Live().MiniGameMaxLevel;
}

void MiniGameBase::Initialize() {
    level_ = 1;
    if (MiniGameEntryGate* gate = entryGate.Get()) {
        gate->Initialize();
        gate->SetLevelText(MiniGameEntryGate::LevelText(level_, false));
        gate->SetFillTarget(0.0f);
    }
    if (ItemConsumeStation* station = itemConsumeStation.Get()) {
        station->Initialize(this);
        stationConsumed_ = station->OnMiniGameItemConsumed.Subscribe(
            [this](MiniGameItemBase* item) { ItemConsumeStation_OnMiniGameItemConsumed(item); });
    } else {
        engine::Log::Warning("MiniGame '{}': no consume station; picked-up items reach nothing",
                             gameObject()->name());
    }
    isInitialized_ = true;
    // Runs last, so the derived class finds the gate and the station already set up.
    OnInitialize();
}

void MiniGameBase::Prepare(float affectedStartDistance, float areaStartDistance,
                           float areaEndDistance) {
    affectedStartDistance_ = affectedStartDistance;
    // The feeding stretch ends exactly where the game area starts. Distances 30, 80 and 110 give a
    // belt of 50 and a game area of 30.
    affectedEndDistance_ = areaStartDistance;
    gameAreaStartDistance_ = areaStartDistance;
    gameAreaEndDistance_ = areaEndDistance;
    if (ItemConsumeStation* station = itemConsumeStation.Get())
        station->SetConveyorBeltLength(areaStartDistance - affectedStartDistance);
}

bool MiniGameBase::IsDistanceWithinAffectedRange(float distance) const {
    return affectedStartDistance_ <= distance && distance <= affectedEndDistance_;
}

void MiniGameBase::HideEntryGate() {
    if (MiniGameEntryGate* gate = entryGate.Get()) gate->Hide();
}

void MiniGameBase::ActivateMiniGame() {
    if (isActivated_) return;
    // Set before the hook and the event, so a handler that calls back in here returns at once.
    isActivated_ = true;
    OnActivateMiniGame();
    OnMiniGameActivated(this);
}

void MiniGameBase::ItemConsumeStation_OnMiniGameItemConsumed(MiniGameItemBase* item) {
    if (!item) return;
    // Experience goes first, so OnItemCollected sees the updated level.
    TryIncrementMiniGameXP(item->ValueAsInt());
    OnItemCollected(item);
}

void MiniGameBase::TryIncrementMiniGameXP(int xp) {
    if (level_ >= MaxLevel()) return;
    // Experience saturates instead of wrapping past the int range (the debug console adds
    // half a million at a time).
    const long long total = static_cast<long long>(_xpCurrent) + xp;
    _xpCurrent = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
    float fill = 0.0f;
    // The level is worked out from the total instead of being stepped up, so one large gain can
    // pass several levels.
    LevelFromExperience(_xpCurrent, GameConfigs::Live(), level_, fill);
    UpdateGate(fill);
}

void MiniGameBase::UpdateGate(float fill) {
    MiniGameEntryGate* gate = entryGate.Get();
    if (!gate) return;
    gate->SetLevelText(MiniGameEntryGate::LevelText(level_, level_ >= MaxLevel()));
    gate->SetFillTarget(std::clamp(fill, 0.0f, 1.0f));
}

// Counts the thresholds that xp has reached, then fills the bar by the position between the last
// one passed and the next. With thresholds 100 and 250, a higher maximum level and xp 160, the
// first is passed, giving level 2 and a fill of (160 - 100) / 150 = 0.4.
void MiniGameBase::LevelFromExperience(int xp, const GameConfigs& configs, int& level,
                                       float& fill) {
    level = 1;
    fill = 0.0f;
    const int maxLevel = configs.MiniGameMaxLevel;
    if (maxLevel <= 0) return;
    const std::vector<int>& xps = configs.MiniGameLevelXPs;
    for (int i = 0;; ++i) {
        const int t = GameConfigs::GetContinousData(xps, i);
        const int p = i == 0 ? 0 : GameConfigs::GetContinousData(xps, i - 1);
        if (xp >= t) {
            if (i > 0 && i + 1 >= static_cast<int>(xps.size()) && t <= p) {
                // Past the list's end the thresholds no longer rise, so every further one is
                // passed too: walking them one by one up to MiniGameMaxLevel gains nothing.
                level = maxLevel + 1;
                fill = 1.0f;
                return;
            }
            ++level;
            // Passing as many thresholds as maxLevel leaves level at maxLevel + 1 with a full bar:
            // a maximum of 3 can give 4. Compare levels with >=, not ==.
            if (i + 1 == maxLevel) fill = 1.0f;
            if (i + 1 >= maxLevel) return;
            continue;
        }
        // Subtracting in 64 bits avoids int overflow for far-apart values. A span of zero or less
        // counts as full instead of being divided by, and xp below the previous threshold clamps
        // to an empty bar.
        const float span = static_cast<float>(static_cast<long long>(t) - p);
        fill = span > 0.0f ? std::clamp(static_cast<float>(static_cast<long long>(xp) - p) / span,
                                        0.0f, 1.0f)
                           : 1.0f;
        return;
    }
}

void MiniGameBase::OnDestroy() {
    // The station's handler captures this, so it must not outlive the mini-game.
    stationConsumed_.Reset();
    OnMiniGameActivated.Clear();
}

}  // namespace game
