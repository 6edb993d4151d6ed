/*
 * Reads shake presets from JSON and hands them over only after a successful read. Both loaders
 * fill a scratch copy, run Validate on it and then move it into the caller's object, so the
 * presets arrive already repaired. Duplicate ids stay in the list, and lookup settles them by
 * order.
 */
#include "game/presentation/CameraShakeConfigs.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"

#include <cmath>
#include <utility>

namespace game {
namespace {

// Infinity is replaced as well as NaN. Either would spread through the shaker's products, while a
// magnitude of 0 merely keeps the preset still.
void FixFinite(float& value, const std::string& source, std::size_t index, const char* field) {
    if (std::isfinite(value)) return;
    engine::Log::Warning("{}: $.cameraShakeConfigs[{}].{}: {} is not a number; using 0", source,
                         index, field, value);
    value = 0.0f;
}

void FixFinite(glm::vec3& value, const std::string& source, std::size_t index, const char* field) {
    // One bad component clears all three: (0.25, NaN, 0.25) becomes (0, 0, 0).
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return;
    engine::Log::Warning("{}: $.cameraShakeConfigs[{}].{}: not a finite vector; using 0", source,
                         index, field);
    value = glm::vec3(0.0f);
}

}  // namespace

void CameraShakeConfigs::VisitFields(engine::FieldVisitor& v) {
    v.Objects("cameraShakeConfigs", cameraShakeConfigs);
}

// The result points into the vector, so it must not be kept across a reload or a change to the
// list.
const CameraShakeConfig* CameraShakeConfigs::Find(CameraShakeId id) const {
    for (const CameraShakeConfig& config : cameraShakeConfigs)
        if (config.cameraShakeId == id) return &config;
    return nullptr;
}

bool CameraShakeConfigs::LoadFromFile(const std::string& path, CameraShakeConfigs& configs,
                             std::string* errorOut) {
    // A scratch copy, so a bad file cannot leave the presets half overwritten.
    CameraShakeConfigs loaded = configs;
    std::string error;
    if (!engine::JsonFieldReader::Load(path, loaded, error)) {
        // A caller that passes errorOut takes over the reporting, so the failure is not logged
        // here as well.
        if (errorOut) {
            *errorOut = error;
            return false;
        }
        engine::Log::Error("Camera shakes not loaded, keeping the current presets: {}", error);
        return false;
    }
    loaded.Validate(path);
    configs = std::move(loaded);
    return true;
}

bool CameraShakeConfigs::LoadFromText(const std::string& text, const std::string& sourceName,
                                      CameraShakeConfigs& configs) {
    CameraShakeConfigs loaded = configs;
    std::string error;
    if (!engine::JsonFieldReader::LoadText(
            text, sourceName, [&](engine::FieldVisitor& v) { loaded.VisitFields(v); }, error)) {
        engine::Log::Error("Camera shakes not loaded, keeping the current presets: {}", error);
        return false;
    }
    loaded.Validate(sourceName);
    configs = std::move(loaded);
    return true;
}

void CameraShakeConfigs::Validate(const std::string& sourceName) {
    for (std::size_t i = 0; i < cameraShakeConfigs.size(); ++i) {
        CameraShakeConfig& c = cameraShakeConfigs[i];
        FixFinite(c.Magnitude, sourceName, i, "Magnitude");
        FixFinite(c.Roughness, sourceName, i, "Roughness");
        FixFinite(c.InfluenceOnPosition, sourceName, i, "InfluenceOnPosition");
        FixFinite(c.InfluenceOnRotation, sourceName, i, "InfluenceOnRotation");
        // Looks only at earlier entries and stops at the first match, so each duplicate is
        // reported once. With Bump, Explosion, Bump, Bump, entries 2 and 3 both warn and both name
        // index 0.
        for (std::size_t j = 0; j < i; ++j) {
            if (cameraShakeConfigs[j].cameraShakeId != c.cameraShakeId) continue;
            engine::Log::Warning(
                "{}: $.cameraShakeConfigs[{}]: a second {} preset; the first one "
                "(index {}) is played",
                sourceName, i, CameraShakeIdName(c.cameraShakeId), j);
            break;
        }
    }
}

}  // namespace game
