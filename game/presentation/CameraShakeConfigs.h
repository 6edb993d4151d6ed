#pragma once
// The camera-shake tuning asset (assets/configs/camera_shakes.json): the presets the camera
// shaker plays by id.

#include "game/presentation/CameraShakeConfig.h"

#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
}

namespace game {

/// Shake presets. The first preset of an id is the one played.
class CameraShakeConfigs {
public:
    /// Where the shipped asset lives, relative to the asset folder.
    static constexpr const char* kAssetPath = "configs/camera_shakes.json";

    /// The presets, in asset order.
    std::vector<CameraShakeConfig> cameraShakeConfigs;

    /// Describes the fields for loading and the debug console.
    void VisitFields(engine::FieldVisitor& v);
    /// The first preset with this id, or nullptr.
    const CameraShakeConfig* Find(CameraShakeId id) const;

    /// Loads the asset from a JSON file into `configs`, then checks the values (see Validate).
    /// On a read failure logs an error naming the file and the JSON path (or, when
    /// `error` is given, puts that one line there instead of logging it), leaves `configs`
    /// unchanged and returns false.
    static bool LoadFromFile(const std::string& path, CameraShakeConfigs& configs,
                             std::string* error = nullptr);
    /// Same from JSON text; `sourceName` stands for the file in messages.
    static bool LoadFromText(const std::string& text, const std::string& sourceName,
                             CameraShakeConfigs& configs);
    /// Repairs values the shaker cannot play, with a warning each naming the asset and the
    /// preset: non-finite magnitudes, roughness and influences become 0 (negative durations are
    /// refused by their range at load). A second preset of one id is reported (it is never played).
    void Validate(const std::string& sourceName);
};

}  // namespace game
