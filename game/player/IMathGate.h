#pragma once
// What the projectile, the explosion skill and the player need from a math gate (a row of
// panels across the road). The math gates of the track elements implement it.

#include <glm/vec3.hpp>

namespace game {

class IMathGateSub;

/// A math gate.
class IMathGate {
public:
    virtual ~IMathGate() = default;
    /// A projectile's entry point: the panel at the world position gains |value|.
    virtual void IncreaseGateValue(const glm::vec3& position, float value) = 0;
    /// The panel under a world position (the outermost one for positions beside the gate), or
    /// nullptr for a gate without panels.
    virtual IMathGateSub* GetMathGateSubForPosition(const glm::vec3& position) = 0;
    /// The panel's operation applied to inputValue, consuming the gate first when asked; a hidden
    /// panel, or one that is not this gate's, returns inputValue unchanged.
    virtual float ApplyOperationForMathGateSub(IMathGateSub* sub, float inputValue,
                                               bool consumeGate) = 0;
    /// Consumes the gate once: the panel's feedback, the trigger box off, the gate sound.
    virtual void ConsumeGate(IMathGateSub* sub) = 0;
};

}  // namespace game
