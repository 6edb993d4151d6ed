/*
 * Ties shake ids to their asset names through one table indexed by the id's value. Lookups in both
 * directions and the enum field of a preset read it, so its order must follow the enum.
 */
#include "game/presentation/CameraShakeConfig.h"

#include "engine/core/FieldVisitor.h"

#include <array>

namespace game {
namespace {

constexpr std::array<const char*, 7> kNames = {
    "Bump", "Explosion", "Earthquake", "BadTrip", "HandheldCamera", "Vibration", "RoughDriving"};

}  // namespace

const char* CameraShakeIdName(CameraShakeId id) {
    // A negative id turns into a huge unsigned value, so the one upper-bound check rejects it too.
    const auto i = static_cast<std::size_t>(id);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

std::span<const char* const> CameraShakeIdNames() {
    return kNames;
}

std::optional<CameraShakeId> CameraShakeIdFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<CameraShakeId>(i);
    return std::nullopt;
}

void CameraShakeConfig::VisitFields(engine::FieldVisitor& v) {
    v.Enum("cameraShakeId", cameraShakeId, CameraShakeIdNames());
    v.Field("Magnitude", Magnitude, engine::kNonNegative);
    v.Field("Roughness", Roughness, engine::kNonNegative);
    v.Field("FadeInDuration", FadeInDuration, engine::kNonNegative);
    v.Field("FadeOutDuration", FadeOutDuration, engine::kNonNegative);
    // The weights carry no non-negative range, unlike the numbers above; a negative one mirrors
    // the shake on its axis.
    v.Field("InfluenceOnPosition", InfluenceOnPosition);
    v.Field("InfluenceOnRotation", InfluenceOnRotation);
}

}  // namespace game
