#pragma once
// What the player and the skills need from one panel of a math gate. The gate panels of the
// track elements implement it; the player's code never names their concrete classes.

#include <vector>

namespace game {

class Bomb;

/// Which gun stat (or the bomb stack) a gate panel works on, from the panel's gate type.
enum class MathGateKind {
    /// No gate type, or the generic type: walking through only consumes the gate.
    None = 0,
    /// The gun's Power stat.
    Power = 1,
    /// The gun's Rate stat.
    Rate = 2,
    /// The gun's Range stat.
    Range = 3,
    /// A bomb panel: hands skill bombs to the stack.
    Bomb = 4,
};

/// One side-by-side panel of a math gate.
class IMathGateSub {
public:
    virtual ~IMathGateSub() = default;
    /// What the panel's gate type works on.
    virtual MathGateKind GateKind() const = 0;
    /// A hit of value x (x >= 0) raising the panel's number; the custom explosions of the
    /// scatter and ricochet skills land here.
    virtual void IncreaseGateValue(float x) = 0;
    /// For a bomb panel: a fresh set of skill bombs the player takes into its stack (the panel
    /// keeps creating them as children until the player parents them). Other panels give none.
    virtual std::vector<Bomb*> GetBombs() { return {}; }
};

}  // namespace game
