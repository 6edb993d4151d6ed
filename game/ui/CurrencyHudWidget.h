#pragma once
// The money counter of the HUD. It shows an amount at once, counts up to a new amount, or
// flies coin particles from a screen point into its icon, each arrival adding its share to
// the count and raising OnParticleArrived.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/ui/UIBehaviour.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// HUD money counter with flying coins.
class CurrencyHudWidget final : public engine::UIBehaviour {
public:
    /// Asks for the per-frame callbacks it overrides.
    CurrencyHudWidget() { SetUpdateEventMask(engine::kUseUpdate); }
    /// The number.
    engine::Ref<engine::Text> amountText;
    /// Where the coins land and what punches on each arrival.
    engine::Ref<engine::RectTransform> iconTarget;
    /// Parent of the coin particles (a full-screen element drawn above the HUD, centred pivot).
    engine::Ref<engine::RectTransform> particleContainer;
    /// Sprite of a coin particle.
    std::string particleSprite = "Coin";
    /// Size of a coin particle, canvas units.
    glm::vec2 particleSize{84.0f, 84.0f};
    /// Most coins one animation flies (also the size of the particle pool).
    int maxParticleCount = 12;
    /// Seconds the counter takes to count up to a new amount.
    float countDuration = 0.5f;
    /// Seconds the coins spread out from the pop point.
    float burstDuration = 0.3f;
    /// Seconds a coin flies from the burst to the icon.
    float flightDuration = 0.55f;
    /// Seconds between the starts of two coins.
    float particleStagger = 0.04f;
    /// How far the coins spread around the pop point, canvas units (times the extra scale).
    float burstRadius = 150.0f;

    /// Shows an amount at once; coins still in flight are dropped.
    void SetCurrencyAmount(float amount);
    /// Counts up (or down) by addAmount without coins.
    void AddCurrencyLightMode(float addAmount);
    /// Flies coins from a screen point (pixels) to the icon; each arrival adds its share.
    /// exactParticleCount > 0 fixes the number of coins (capped at maxParticleCount), 0 picks
    /// one per whole unit of money up to the cap. extraScale enlarges the coins and their
    /// spread. A change of zero or less is counted in light mode instead.
    void AddCurrencyWithAnimation(float addAmount, glm::vec2 popScreenPosition, float extraScale,
                                  int exactParticleCount);

    /// The amount the number shows now (mid-count values included).
    float DisplayedAmount() const { return displayed_; }
    /// The amount the counter is counting to (coins in flight excluded).
    float TargetAmount() const { return target_; }
    /// Amount still travelling on coins.
    float InFlightAmount() const;
    /// Coins in the air.
    int FlyingParticleCount() const;
    /// Seeds the coin spread (runs are repeatable for a seed).
    void SetSeed(std::uint64_t seed) { random_.Seed(seed); }

    /// Raised when a coin reaches the icon.
    engine::Event<> OnParticleArrived;

    void Update() override;

protected:
    void OnDestroy() override;

private:
    struct Particle {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::Image> image;
        glm::vec2 start{0.0f};
        glm::vec2 burst{0.0f};
        float scale = 1.0f;
        float elapsed = 0.0f;
        float delay = 0.0f;
        float share = 0.0f;
        bool flying = false;
    };

    Particle* TakeParticle();
    void UpdateParticle(Particle& p, float dt);
    void Arrive(Particle& p);
    void StartCount();
    void ShowNumber();
    void PunchIcon();
    glm::vec2 IconLocalPosition() const;
    void DropParticles();

    float displayed_ = 0.0f;
    float target_ = 0.0f;
    float countFrom_ = 0.0f;
    float countElapsed_ = 0.0f;
    bool counting_ = false;
    long long shownNumber_ = -1;
    bool numberShown_ = false;
    std::vector<Particle> particles_;
    engine::Random random_{0xC01Full};
};

}  // namespace game
