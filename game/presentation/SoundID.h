#pragma once
// Names of every sound the game can play. The values are stable: assets, remote keys and
// saved debug settings refer to sounds by these names.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace game {

/// A sound of the game. None marks an idle audio source and is never played.
enum class SoundID : std::int32_t {
    Success = 0,
    Fail = 1,
    Button = 2,
    HitGate = 3,
    HitObstacle = 4,
    HitMoneyStack = 5,
    PlayerUpgrade = 6,
    Shoot = 7,
    ProjectileHit = 8,
    Break = 9,
    LayeredGateBreak = 10,
    Throw = 11,
    Explosion = 12,
    Coin = 13,
    None = 14,
};

/// Number of playable sounds (every value below None).
inline constexpr int kPlayableSoundCount = static_cast<int>(SoundID::None);

/// Name of a sound as assets and remote keys write it ("Shoot"); "?" for a value out of range.
const char* SoundIDName(SoundID id);
/// Every name, indexed by the enum's value, None included (for field visitors).
std::span<const char* const> SoundIDNames();
/// The sound with this exact name, or nothing.
std::optional<SoundID> SoundIDFromName(std::string_view name);

}  // namespace game
