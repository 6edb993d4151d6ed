#pragma once
// A pipe whose mesh bulges: each extrusion is a bulge that travels along the pipe by pushing
// the tube's vertices out along their normals. When a bulge passes the pipe's end it reports
// completion; the coin dropper and the reward consumers time their work on that report.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "game/plinko/PipeExtrusionMesh.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Animation;
class MeshRenderer;
class SplineComputer;
class SplineMesh;
}  // namespace engine

namespace game {

/// Pipe component with pooled bulges.
class PipeExtrusionController final : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    PipeExtrusionController() { SetUpdateEventMask(engine::kUseLateUpdate); }
    /// One bulge.
    struct Extrusion {
        /// Running.
        bool IsActive = false;
        /// World units per second (before the controller's multiplier).
        float Speed = 0.0f;
        /// Travelled distance, world units.
        float Distance = 0.0f;
        /// Travels from the pipe's end toward its start.
        bool IsReversed = false;
        /// The trigger has fired.
        bool IsTriggerActivated = false;
        /// The trigger fires once at most this much distance remains, world units.
        float TriggerRemainingDistance = 0.0f;
        /// The completion action (replaced when the bulge is reused).
        std::function<void()> OnExtrusionCompleted;
    };

    /// The pipe's path (the one on this object when unset).
    engine::Ref<engine::SplineComputer> splineComputer;
    /// Builds the tube mesh (the one on this object when unset).
    engine::Ref<engine::SplineMesh> splineMesh;
    /// Draws the deformed mesh (the one on this object when unset).
    engine::Ref<engine::MeshRenderer> meshRenderer;
    /// Played when a forward bulge arrives (may be empty).
    engine::Ref<engine::Animation> faucetTipAnimation;
    /// Initialise when the component starts.
    bool autoInitialize = true;
    /// Default distance before the end at which the trigger fires, world units.
    float defaultTriggerRemainingDistance = 0.5f;
    /// Default bulge speed, world units per second.
    float extrusionDefaultSpeed = 2.0f;
    /// Applied to every bulge's speed.
    float extrusionSpeedMultiplier = 1.0f;
    /// Peak vertex scale; the displacement is (scale - 1) x curve value, world units.
    float extrusionScale = 2.0f;
    /// Bulge length, world units.
    float extrusionLength = 1.0f;
    /// Bulge profile over its length, 0..1 in both axes.
    engine::AnimationCurve extrusionCurve{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};

    /// True once Initialize succeeded.
    bool IsInitialized() const { return isInitialized_; }
    /// Spline length measured at initialisation, world units.
    float PipeLength() const { return pipeLength_; }
    /// The vertex working set, or nullptr before initialisation.
    const game::PipeExtrusionMesh* PipeExtrusionMesh() const { return mesh_.get(); }
    /// The bulge pool, in pool order.
    const std::vector<Extrusion>& Extrusions() const { return _extrusionsList; }
    /// Number of running bulges.
    int ActiveExtrusionCount() const;

    /// Measures the pipe and builds the vertex working set. A pipe without a spline or of
    /// length 0 cannot carry a bulge: refused with a log line, the pipe stays uninitialised.
    bool Initialize();
    /// Starts a bulge. A speed or trigger distance at or below the smallest positive float
    /// selects the default. False, and onComplete never runs, while not initialised: the
    /// caller must then act at once.
    bool DoExtrusion(float overrideSpeed, float overrideTriggerRemainingDistance,
                     std::function<void()> onComplete, bool reverse);

    /// Raised when a bulge comes within its trigger distance of its end.
    engine::Event<> OnExtrusionTrigger;
    /// Raised when a bulge passes its end.
    engine::Event<> OnExtrusionFinished;

    /// Takes the spline, tube and renderer of its object when unset.
    void Awake() override;
    /// Initialises when autoInitialize is set.
    void Start() override;
    /// Advances every bulge and writes the deformed mesh.
    void LateUpdate() override;
    /// Drops the subscribers and every pending completion action.
    void OnDestroy() override;

private:
    void ApplyExtrusion(float p, float windowLength);

    bool isInitialized_ = false;
    float pipeLength_ = 0.0f;
    std::unique_ptr<game::PipeExtrusionMesh> mesh_;
    std::vector<Extrusion> _extrusionsList;
};

}  // namespace game
