#include "game/track/GenericSplineRoad.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace game {
namespace {

constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();

}  // namespace

engine::SplineComputer* GenericSplineRoad::RoadSpline() const {
    if (engine::SplineComputer* s = roadSpline.Get()) return s;
    // Queried many times per frame: remember the object's own spline instead of searching.
    if (engine::SplineComputer* s = ownSpline_.Get()) return s;
    engine::SplineComputer* own = GetComponent<engine::SplineComputer>();
    ownSpline_ = own;
    if (!own && !warnedNoSpline_) {
        engine::Log::Error("Road '{}': no spline on the road; it answers as a point",
                           gameObject()->name());
        warnedNoSpline_ = true;
    }
    return own;
}

engine::SplineMesh* GenericSplineRoad::RoadSplineMesh() {
    if (engine::SplineMesh* m = _roadSplineMesh.Get()) return m;
    engine::SplineComputer* spline = RoadSpline();
    engine::SplineMesh* mesh =
        spline ? spline->gameObject()->GetComponent<engine::SplineMesh>() : nullptr;
    if (!mesh) return nullptr;
    _roadSplineMesh = mesh;
    // The mesh component also rebuilds by itself when the points change; keep the drawn copy
    // in step with every build, not only the ones the road asks for.
    meshRebuilt_ = mesh->OnMeshRebuilt.Subscribe([this] { CopyMeshToRenderer(); });
    return mesh;
}

void GenericSplineRoad::CopyMeshToRenderer() {
    engine::SplineMesh* mesh = _roadSplineMesh.Get();
    if (!mesh) return;
    auto* renderer = mesh->gameObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    if (!renderer->sharedMesh()) {
        renderer->SetSharedMesh(engine::Mesh::Create(mesh->mesh(), gameObject()->name() + " Road"));
    } else {
        renderer->sharedMesh()->SetData(mesh->mesh());
    }
}

void GenericSplineRoad::RefreshMesh() {
    engine::SplineComputer* spline = RoadSpline();
    if (!spline) return;
    spline->Rebuild();
    // Placing the roads of a level refreshes every road several times; a mesh whose spline
    // and settings did not change since its last build is kept, so it is built once.
    if (engine::SplineMesh* mesh = RoadSplineMesh()) {
        if (mesh->NeedsRebuild()) {
            mesh->Rebuild();
        } else {
            const auto* renderer = mesh->gameObject()->GetComponent<engine::MeshRenderer>();
            if (renderer && !renderer->sharedMesh()) CopyMeshToRenderer();
        }
    }
    lengthValid_ = false;
    GetLength(0.0f);
    RebuildCollision();
}

void GenericSplineRoad::RebuildCollision() {
    if (!generateCollision) return;
    engine::SplineComputer* spline = RoadSpline();
    if (!spline) return;
    // The strips live in the road's own space, so moving the road never needs new ones; only
    // a change of the control points does.
    if (collisionBuilt_ && collisionPointsVersion_ == spline->pointsVersion() && collisionRoot_)
        return;
    collisionBuilt_ = true;
    collisionPointsVersion_ = spline->pointsVersion();

    engine::Transform* root = collisionRoot_.Get();
    if (root) {
        for (int i = root->childCount() - 1; i >= 0; --i)
            engine::DestroyImmediate(root->GetChild(i)->gameObject());
    } else {
        engine::GameObject* go =
            gameObject()->scene()->CreateGameObject("RoadCollision", transform());
        go->SetLayer(gameObject()->layer());
        root = go->transform();
        collisionRoot_ = root;
    }

    const float length = GetLength(0.0f);
    if (!(length > kMinRoadWidth)) return;
    const float step = std::max(collisionSegmentLength, 0.5f);
    const int segments = std::max(1, static_cast<int>(std::ceil(length / step)));
    const float thickness = std::max(collisionThickness, 0.01f);
    const engine::Transform* self = transform();
    // One inverse for all the strips' corners (the road does not move while they are made).
    const glm::mat4 toLocal = self->worldToLocalMatrix();
    auto local = [&](const glm::vec3& p) {
        const glm::vec3 q(toLocal * glm::vec4(p, 1.0f));
        if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) return q;
        return self->InverseTransformPoint(p);  // a collapsed axis: the transform's own fallback
    };
    // Each strip reaches a little into its neighbours so a runner never meets a seam.
    constexpr float kOverlap = 0.05f;
    for (int i = 0; i < segments; ++i) {
        const float d0 = std::max(length * static_cast<float>(i) / segments - kOverlap, 0.0f);
        const float d1 = std::min(length * static_cast<float>(i + 1) / segments + kOverlap, length);
        std::vector<glm::vec3> hull;
        hull.reserve(8);
        for (float d : {d0, d1}) {
            const engine::SplineSample s = spline->Evaluate(spline->Travel(0.0, d));
            const glm::vec3 half = s.right * (std::max(s.size, kMinRoadWidth) * 0.5f);
            const glm::vec3 down = s.up * thickness;
            for (const glm::vec3& p : {s.position - half, s.position + half,
                                       s.position - half - down, s.position + half - down})
                hull.push_back(local(p));
        }
        engine::GameObject* strip =
            gameObject()->scene()->CreateGameObject("RoadCollisionStrip", root);
        strip->SetLayer(gameObject()->layer());
        strip->AddComponent<engine::MeshCollider>()->SetPoints(std::move(hull));
    }
}

void GenericSplineRoad::OnInitialize() {
    RefreshMesh();
}

void GenericSplineRoad::OnRunnerLevelCreate() {
    RefreshMesh();
}

float GenericSplineRoad::ComputeLength() const {
    engine::SplineComputer* spline = RoadSpline();
    return spline ? spline->CalculateLength(0.0, 1.0) : 0.0f;
}

float GenericSplineRoad::GetLength(float) const {
    engine::SplineComputer* spline = RoadSpline();
    const std::uint32_t version = spline ? spline->pointsVersion() : 0;
    if (!lengthValid_ || version != lengthPointsVersion_) {
        _roadDistance = ComputeLength();
        lengthPointsVersion_ = version;
        lengthValid_ = true;
    }
    return _roadDistance;
}

void GenericSplineRoad::OnRoadRebuild() {
    lengthValid_ = false;
    GetLength(0.0f);
}

RoadBase::RoadPoint GenericSplineRoad::PointAtPercent(double percent, float distance,
                                                      float offset) const {
    engine::SplineComputer* spline = RoadSpline();
    if (!spline) {
        const glm::vec3 p = transform()->position();
        return RoadPoint(this, distance, percent, p, transform()->forward(), 0.0f);
    }
    return PointOf(spline->Evaluate(percent), percent, distance, offset);
}

RoadBase::RoadPoint GenericSplineRoad::PointOf(const engine::SplineSample& s, double percent,
                                               float distance, float offset) const {
    const glm::vec3 position = s.position + s.right * (offset * s.size * 0.5f);
    return RoadPoint(this, distance, percent, position, s.forward, s.size);
}

RoadBase::RoadPoint GenericSplineRoad::GetEntryPoint() const {
    return PointAtPercent(0.0, 0.0f, 0.0f);
}

RoadBase::RoadPoint GenericSplineRoad::GetExitPoint() const {
    return PointAtPercent(1.0, GetLength(0.0f), 0.0f);
}

RoadBase::RoadPoint GenericSplineRoad::GetPoint(float distance, float offset) const {
    if (GetLength(offset) <= kSmallestFloat) return GetEntryPoint();
    // Asked several times a frame: one look at the world curve serves both questions (each
    // look brings the curve up to date with the transform first).
    const engine::Spline& curve = RoadSpline()->worldSpline();
    const double percent = std::clamp(curve.Travel(0.0, distance), 0.0, 1.0);
    return PointOf(curve.Evaluate(percent), percent, distance, offset);
}

RoadBase::RoadPoint GenericSplineRoad::GetClosestPoint(const glm::vec3& position) const {
    engine::SplineComputer* spline = RoadSpline();
    if (!spline) return GetEntryPoint();
    const engine::SplineSample s = spline->Project(position);
    const float distance = spline->CalculateLength(0.0, s.percent);
    return RoadPoint(this, distance, s.percent, s.position, s.forward, s.size);
}

}  // namespace game
