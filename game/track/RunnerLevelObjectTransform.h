#pragma once
// Places a track object on the road from a chain distance and a lateral offset, so content is
// authored in road terms and its world pose follows from the road chain.

#include "engine/scene/Component.h"
#include "game/track/IRunnerLevelObjectValues.h"

namespace game {

class RunnerLevel;

/// Road-term placement of the object it sits on.
class RunnerLevelObjectTransform : public engine::Component, public IRunnerLevelObjectValues {
public:
    /// Authored flag; placement always takes the road's rotation.
    bool lookForward = true;
    /// Chain distance of the object, world units.
    float roadDistance = 0.0f;
    /// Lateral offset, -1..1.
    float roadOffset = 0.0f;
    /// Width of the object, world units.
    float objectWidth = 1.0f;
    /// Length of the object, world units.
    float objectLength = 1.0f;

    /// Chain distance, world units.
    float RoadDistance() const { return roadDistance; }
    /// Stores the distance and re-places the object.
    void SetRoadDistance(float value);
    /// Lateral offset.
    float RoadOffset() const { return roadOffset; }
    /// Stores the offset and re-places the object (which may clamp it).
    void SetRoadOffset(float value);
    /// Object width, world units.
    float ObjectWidth() const { return objectWidth; }
    /// Stores the width and re-places the object.
    void SetObjectWidth(float value);
    /// Object length, world units.
    float ObjectLength() const { return objectLength; }
    /// Stores the length and re-places the object.
    void SetObjectLength(float value);

    /// The RunnerLevel among the object's ancestors (itself included), or null.
    RunnerLevel* ParentRunnerLevel() const;
    /// Clamps the offset so the object stays within the road edges, then moves the object to
    /// the road point of its distance and offset. Outside a level nothing happens.
    void UpdateTransform();
    /// The object's full width in offset units at its distance: objectWidth / road width x 2.
    /// 0 outside a level; a road narrower than GenericSplineRoad::kMinRoadWidth counts as
    /// narrower than any object (2).
    float GetObjectWidthAsRoadOffset() const;
    /// Offsets that keep the object inside the road: h - 1 .. 1 - h with h half its width in
    /// offset units (both 0 when the object is as wide as the road or wider).
    void GetSafeRoadOffset(float& min, float& max) const;
    /// True when the object lies before chain distance d.
    bool IsGivenDistanceAhead(float d) const { return roadDistance < d; }
    /// True when the object lies beyond chain distance d.
    bool IsGivenDistanceBehind(float d) const { return d < roadDistance; }

    /// Level files may set lookForward, objectWidth and objectLength.
    void VisitLevelValues(engine::FieldVisitor& visitor) override;
};

}  // namespace game
