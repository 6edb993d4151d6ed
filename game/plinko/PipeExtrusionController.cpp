/*
 * Moves pooled bulges along a pipe and rewrites its mesh each frame. Initialize measures the
 * spline and gives every vertex a place from 0 to 1 along it, and DoExtrusion claims a pool slot.
 * LateUpdate then advances each running bulge, raises the vertices under it and reports the
 * trigger and the arrival. Distances are in world units until they are divided by the pipe length,
 * so nothing runs before that length is known to be positive.
 */
#include "game/plinko/PipeExtrusionController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Animation.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMesh.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <limits>

namespace game {
namespace {

// Smallest positive float: comparing against it sorts out zero and negative values while accepting
// practically any positive one.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void PipeExtrusionController::Awake() {
    if (!splineComputer) splineComputer = GetComponent<engine::SplineComputer>();
    if (!splineMesh) splineMesh = GetComponent<engine::SplineMesh>();
    if (!meshRenderer) meshRenderer = GetComponent<engine::MeshRenderer>();
}

void PipeExtrusionController::Start() {
    if (autoInitialize && !isInitialized_) Initialize();
}

bool PipeExtrusionController::Initialize() {
    if (isInitialized_) return true;
    _extrusionsList.clear();
    engine::SplineComputer* spline = splineComputer.Get();
    pipeLength_ = spline ? spline->CalculateLength(0.0, 1.0) : 0.0f;
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(pipeLength_ > kEpsilon)) {
        engine::Log::Error(
            "PipeExtrusionController '{}': the pipe has no length (no spline, or its points "
            "coincide); it cannot carry a bulge",
            gameObject()->name());
        pipeLength_ = 0.0f;
        return false;
    }
    // The working set comes from the tube built along the spline; each vertex's place along the
    // pipe is its ring's arc length, so a bulge moves at an even speed on uneven splines too.
    engine::MeshPtr mesh;
    std::vector<float> along;
    if (engine::SplineMesh* tube = splineMesh.Get()) {
        // The tube is rebuilt once here and no longer by itself, so the vertex places computed
        // below keep matching it.
        tube->autoRebuild = false;
        tube->Rebuild();
        mesh = engine::Mesh::Create(tube->mesh(), gameObject()->name() + "Pipe");
        const std::vector<float>& percents = tube->vertexPercent();
        along.reserve(percents.size());
        // Starts at -1, which no percent equals, so the first vertex is always measured.
        // Neighbouring vertices with the same percent then reuse the result instead of measuring
        // the spline again.
        float lastPercent = -1.0f, lastAlong = 0.0f;
        for (float percent : percents) {
            if (percent != lastPercent) {
                lastPercent = percent;
                // In a pipe 8 units long, a ring 2 units from the start gets 0.25.
                lastAlong = Clamp01(spline->CalculateLength(0.0, percent) / pipeLength_);
            }
            along.push_back(lastAlong);
        }
        if (engine::MeshRenderer* renderer = meshRenderer.Get()) renderer->SetSharedMesh(mesh);
    } else if (engine::MeshRenderer* renderer = meshRenderer.Get(); renderer && renderer->sharedMesh()) {
        // A hand-made pipe mesh: its texture y runs from 1 at the start to 0 at the end.
        mesh = renderer->sharedMesh()->Clone();
        // The renderer gets the clone, so the deformation does not reach other users of the shared
        // mesh.
        renderer->SetSharedMesh(mesh);
        for (const glm::vec2& uv : mesh->data().uvs) along.push_back(1.0f - uv.y);
    }
    mesh_ = std::make_unique<game::PipeExtrusionMesh>(mesh, std::move(along));
    isInitialized_ = true;
    return true;
}

int PipeExtrusionController::ActiveExtrusionCount() const {
    return static_cast<int>(std::count_if(_extrusionsList.begin(), _extrusionsList.end(),
                                          [](const Extrusion& e) { return e.IsActive; }));
}

bool PipeExtrusionController::DoExtrusion(float overrideSpeed,
                                          float overrideTriggerRemainingDistance,
                                          std::function<void()> onComplete, bool reverse) {
    if (!isInitialized_) {
        engine::Log::Warning("PipeExtrusionController '{}': a bulge was asked of a pipe that is "
                             "not initialised; refused",
                             gameObject()->name());
        return false;
    }
    const float speed = overrideSpeed <= kEpsilon ? extrusionDefaultSpeed : overrideSpeed;
    const float trigger = overrideTriggerRemainingDistance <= kEpsilon
                              ? defaultTriggerRemainingDistance
                              : overrideTriggerRemainingDistance;
    // The first idle slot is reused and the pool grows only when all are busy. A reused slot still
    // holds its last run's values, so every field is set again.
    auto it = std::find_if(_extrusionsList.begin(), _extrusionsList.end(),
                           [](const Extrusion& e) { return !e.IsActive; });
    Extrusion& e = it != _extrusionsList.end() ? *it : _extrusionsList.emplace_back();
    e.Speed = speed;
    e.Distance = 0.0f;
    e.IsTriggerActivated = false;
    e.TriggerRemainingDistance = trigger;
    e.IsReversed = reverse;
    e.IsActive = true;
    e.OnExtrusionCompleted = std::move(onComplete);
    return true;
}

// The bulge covers the stretch from d to o, which slides from just before the pipe at p = 0 to
// just past it at p = 1, so it enters and leaves gradually. With a window of 0.25 and p = 0.5 it
// covers 0.375 to 0.625; a vertex at 0.5 has t = 0.5, the peak of the default curve, and rises by
// 1 unit at scale 2.
void PipeExtrusionController::ApplyExtrusion(float p, float windowLength) {
    const float o = (windowLength + 1.0f) * p;
    const float d = o - windowLength;
    const float peak = extrusionScale - 1.0f;
    const int count = mesh_->VertexCount();
    for (int i = 0; i < count; ++i) {
        const float v = mesh_->Along(i);
        if (v < d || v > o) continue;
        const float t = windowLength > 0.0f ? (v - d) / windowLength : 0.0f;
        mesh_->RaiseValue(i, peak * extrusionCurve.Evaluate(t));
    }
}

void PipeExtrusionController::LateUpdate() {
    if (!isInitialized_) return;
    // Heights are built anew each frame; without this, vertices would stay raised after a bulge
    // has moved on.
    mesh_->ClearValues();
    // A bulge of 1 unit in a pipe of 4 covers 0.25; one longer than the pipe is limited to 1.
    const float windowLength = Clamp01(extrusionLength / pipeLength_);
    const float dt = engine::Time::DeltaTime();
    // Indexed: a completion action may start a new bulge and grow the pool.
    for (std::size_t i = 0; i < _extrusionsList.size(); ++i) {
        if (!_extrusionsList[i].IsActive) continue;
        Extrusion& e = _extrusionsList[i];
        e.Distance += extrusionSpeedMultiplier * e.Speed * dt;
        // Distance grows in both directions and only the drawn position is mirrored: 1 unit into a
        // pipe of 4 gives 0.25 forward and 0.75 reversed. The trigger and arrival tests below
        // therefore serve both.
        const float p = e.IsReversed ? Clamp01((pipeLength_ - e.Distance) / pipeLength_)
                                     : Clamp01(e.Distance / pipeLength_);
        ApplyExtrusion(p, windowLength);
        // With a pipe of 4 and a trigger distance of 0.5 this fires once 3.5 units are covered. A
        // long frame can trigger and finish a bulge together, the trigger first.
        if (!e.IsTriggerActivated && e.TriggerRemainingDistance >= pipeLength_ - e.Distance) {
            e.IsTriggerActivated = true;
            OnExtrusionTrigger.Invoke();
        }
        if (e.Distance >= pipeLength_) {
            const bool forward = !e.IsReversed;
            // The action is moved out and the slot freed before anything is called, so a bulge
            // started from the action can take this same slot without overwriting the action being
            // run.
            std::function<void()> completed = std::move(_extrusionsList[i].OnExtrusionCompleted);
            _extrusionsList[i].OnExtrusionCompleted = nullptr;
            _extrusionsList[i].IsActive = false;
            if (forward)
                if (engine::Animation* tip = faucetTipAnimation.Get()) tip->Play();
            OnExtrusionFinished.Invoke();
            if (completed) completed();
        }
    }
    // Written once, after all bulges have left their heights.
    mesh_->Write();
}

void PipeExtrusionController::OnDestroy() {
    OnExtrusionTrigger.Clear();
    OnExtrusionFinished.Clear();
    // Pending actions are discarded without being run, so whoever waits for a bulge here gets no
    // report.
    for (Extrusion& e : _extrusionsList) e.OnExtrusionCompleted = nullptr;
}

}  // namespace game
