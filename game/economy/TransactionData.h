#pragma once
// The record of one change of a wallet's amount, as its change event carries it.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace game {

/// How the HUD shows a change of the wallet's amount.
enum class CurrencyAnimation : std::int32_t {
    None = 0,   ///< the counter jumps to the final amount
    Text = 1,   ///< the change is added with a light animation
    Blast = 2,  ///< the change flies from a screen position to the counter
};

/// One applied change of a wallet's amount.
struct TransactionData {
    /// Where the money came from; empty for internal changes.
    std::string SourceID;
    /// Amount before the change.
    float StartAmount = 0.0f;
    /// The change actually applied (after clamping at zero); negative for spending.
    float ChangeAmount = 0.0f;
    /// StartAmount + ChangeAmount.
    float FinalAmount = 0.0f;
    /// ChangeAmount >= 0.
    bool IsIncremented = true;
    /// How the HUD shows it.
    game::CurrencyAnimation CurrencyAnimation = game::CurrencyAnimation::None;
    /// Start point of a Blast or Text animation, screen pixels (origin bottom-left).
    std::optional<glm::vec2> ScreenPosition;
    /// Start point given in the world instead, world units; the UI projects it to the screen.
    std::optional<glm::vec3> WorldPosition;

    /// True when the change names its source (analytics report only those).
    bool IsValidTransactionData() const { return !SourceID.empty(); }
};

}  // namespace game
