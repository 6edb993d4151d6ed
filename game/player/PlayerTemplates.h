#pragma once
// The player's templates, registered by name: the main player (body, throwing hand with one
// visual per gun level, palm point, gun, bomb trail, colliders on the "MainPlayer" layer), the
// projectile, the carried bomb, the bomb looks per skill, the gun visuals and the explosion and
// scatter effects. Built from procedural low-poly meshes with bright flat colours.

#include <string>
#include <vector>

namespace engine {
class TemplateRegistry;
}

namespace game {

struct GunVisualPrefab;

/// Registry of the player's templates.
class PlayerTemplates {
public:
    /// The main player.
    static constexpr const char* kMainPlayer = "MainPlayer";
    /// A thrown bomb in flight.
    static constexpr const char* kProjectile = "Projectile";
    /// A carried bomb of the stack (and the bombs bomb gates hand out).
    static constexpr const char* kBomb = "Bomb";
    /// The explosion effect of the explosion skill.
    static constexpr const char* kExplosionEffect = "ExplosionEffect";
    /// The burst of small bombs of the scatter skills.
    static constexpr const char* kScatterBombEffect = "ScatterBombEffect";
    /// Bomb looks: the default and one per skill.
    static constexpr const char* kBombVisualDefault = "BombVisual_Default";
    static constexpr const char* kBombVisualDoubleScatter = "BombVisual_DoubleScatter";
    static constexpr const char* kBombVisualTripleScatter = "BombVisual_TripleScatter";
    static constexpr const char* kBombVisualIncrement = "BombVisual_Increment";
    static constexpr const char* kBombVisualSticky = "BombVisual_Sticky";
    static constexpr const char* kBombVisualScalar = "BombVisual_Scalar";
    static constexpr const char* kBombVisualRicochet = "BombVisual_Ricochet";

    /// Registers every template above, plus one gun visual template per entry of gunVisuals
    /// (the main player's hand shows them, one per gun level, in that order).
    static void RegisterTemplates(engine::TemplateRegistry& templates,
                                  const std::vector<GunVisualPrefab>& gunVisuals);
};

}  // namespace game
