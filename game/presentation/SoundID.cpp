/*
 * Maps sounds to names and back through one table whose index is the enum value.
 */
#include "game/presentation/SoundID.h"

#include <array>

namespace game {
namespace {

constexpr std::array<const char*, 15> kNames = {
    "Success",          "Fail",          "Button",    "HitGate",       "HitObstacle",
    "HitMoneyStack",    "PlayerUpgrade", "Shoot",     "ProjectileHit", "Break",
    "LayeredGateBreak", "Throw",         "Explosion", "Coin",          "None",
};
// Checks the count only; two swapped names would still compile and mislabel both sounds.
static_assert(kNames.size() == static_cast<std::size_t>(SoundID::None) + 1);

}  // namespace

const char* SoundIDName(SoundID id) {
    // A negative value becomes a huge unsigned one, so the single bound check covers both ends.
    const auto i = static_cast<std::size_t>(id);
    return i < kNames.size() ? kNames[i] : "?";
}

std::span<const char* const> SoundIDNames() {
    return kNames;
}

std::optional<SoundID> SoundIDFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<SoundID>(i);
    return std::nullopt;
}

}  // namespace game
