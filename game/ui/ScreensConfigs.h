#pragma once
// The screens tuning asset (assets/configs/screens.json): the privacy-policy address and the
// timings of the panels.

#include <string>

namespace engine {
class FieldVisitor;
}

namespace game {

/// Settings of the screens.
class ScreensConfigs {
public:
    /// Where the shipped asset lives, relative to the asset folder.
    static constexpr const char* kAssetPath = "configs/screens.json";

    /// Address the settings popup's privacy button opens (http or https only).
    std::string PrivacyPolicyURL = "https://www.vorngames.com/privacy-policy";
    /// Seconds of game time the loading panel stays up.
    float LoadingDuration = 3.0f;
    /// Turn rate of the finish panel's sunburst, degrees per second (negative: clockwise).
    float ChineseSunAngularSpeed = -15.0f;

    /// Describes the fields for loading and the debug console.
    void VisitFields(engine::FieldVisitor& v);
    /// Loads the asset from a JSON file into `configs`, then checks the values. On a read
    /// failure logs an error naming the file and the JSON path (or, when
    /// `error` is given, puts that one line there instead of logging it), leaves `configs` unchanged and
    /// returns false.
    static bool LoadFromFile(const std::string& path, ScreensConfigs& configs,
                             std::string* error = nullptr);
    /// Same from JSON text; `sourceName` stands for the file in messages.
    static bool LoadFromText(const std::string& text, const std::string& sourceName,
                             ScreensConfigs& configs);
    /// Repairs what the screens cannot use, with a warning naming the asset: a non-finite turn
    /// rate becomes -15 (a negative loading duration is refused by its range at load). An address
    /// the system browser would refuse is reported here already (it is kept; opening it fails).
    void Validate(const std::string& sourceName);
};

}  // namespace game
