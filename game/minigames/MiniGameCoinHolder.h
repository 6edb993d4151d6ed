#pragma once
// The box beside a mini-game that counts the coins the consume station throws into it, and hands
// the count over when the mini-game is activated.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class Collider;
class TextMesh3D;
class Transform;
}  // namespace engine

namespace game {

/// Coin counter of a mini-game.
class MiniGameCoinHolder : public engine::Component {
public:
    /// Shows the count ("{n} COINS").
    engine::Ref<engine::TextMesh3D> coinText;
    /// Where consumed items land.
    engine::Ref<engine::Transform> coinDropPoint;
    /// Scene value of the hand-over pose (no step reads it).
    glm::vec3 targetEulerAnglesOnDrop{0.0f};
    /// Scene value of the hand-over pose (no step reads it).
    glm::vec3 localPositionOnDrop{0.0f};
    /// The holder's visual (no step reads it).
    engine::Ref<engine::Transform> visualParent;
    /// The lid's collider (no step reads it).
    engine::Ref<engine::Collider> lidCollider;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True until the coins are handed over.
    bool IsActive() const { return isActive_; }
    /// Coins counted so far (never reset by the hand-over).
    int CurrentCoinCount() const { return currentCoinCount_; }

    /// Makes the holder active and shows the count.
    void Initialize();
    /// Adds coins and shows the new count. Coins that arrive after the hand-over are not part of
    /// it and are refused with a warning (a negative amount is refused too).
    void AddCoins(int amount);
    /// Gives the count and makes the holder inactive; the count itself stays.
    void DropCoinsToPlinko(int& totalCoinCount);

    /// The holder's text for a count: "{count} COINS".
    static std::string CoinText(int count);

private:
    void UpdateText();

    bool isInitialized_ = false;
    bool isActive_ = false;
    int currentCoinCount_ = 0;
};

}  // namespace game
