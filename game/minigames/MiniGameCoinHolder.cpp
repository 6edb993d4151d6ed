/*
 * Keeps a mini-game's coin count and its text, accepting coins only between Initialize and
 * DropCoinsToPlinko. The holder starts inactive, so coins added before Initialize are refused just
 * like those after the hand-over.
 */
#include "game/minigames/MiniGameCoinHolder.h"

#include "engine/core/Log.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"

namespace game {

std::string MiniGameCoinHolder::CoinText(int count) {
    return std::to_string(count) + " COINS";
}

void MiniGameCoinHolder::Initialize() {
    isActive_ = true;
    isInitialized_ = true;
    UpdateText();
}

void MiniGameCoinHolder::AddCoins(int amount) {
    if (amount < 0) {
        engine::Log::Warning("MiniGameCoinHolder '{}': refused a negative amount of {} coins",
                             gameObject()->name(), amount);
        return;
    }
    if (!isActive_) {
        // The count was handed over already; growing it now would show coins nobody receives.
        engine::Log::Warning("MiniGameCoinHolder '{}': {} coins arrived after the hand-over",
                             gameObject()->name(), amount);
        return;
    }
    currentCoinCount_ += amount;
    UpdateText();
}

// Overwrites the caller's variable instead of adding to it. Calling it again gives the same count,
// because the holder is closed but not emptied.
void MiniGameCoinHolder::DropCoinsToPlinko(int& totalCoinCount) {
    totalCoinCount = currentCoinCount_;
    isActive_ = false;
}

void MiniGameCoinHolder::UpdateText() {
    if (engine::TextMesh3D* text = coinText.Get()) text->SetText(CoinText(currentCoinCount_));
}

}  // namespace game
