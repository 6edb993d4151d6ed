/*
 * Fills the screen settings from a JSON file or from JSON text. Each loader works on a copy of the
 * caller's object, runs Validate on that copy and only then moves it over the original, so a
 * failed read or a value still to be repaired never shows in the caller's object.
 */
#include "game/ui/ScreensConfigs.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemBrowser.h"

#include <cmath>
#include <utility>

namespace game {

void ScreensConfigs::VisitFields(engine::FieldVisitor& v) {
    v.Field("PrivacyPolicyURL", PrivacyPolicyURL);
    // The range sits on the duration alone: the turn rate's sign is its direction, so -15 has to
    // pass.
    v.Field("LoadingDuration", LoadingDuration, engine::kNonNegative);
    v.Field("ChineseSunAngularSpeed", ChineseSunAngularSpeed);
}

bool ScreensConfigs::LoadFromFile(const std::string& path, ScreensConfigs& configs,
                             std::string* errorOut) {
    // Starting from the current values, not fresh defaults, means a field the reader leaves
    // untouched keeps what the caller had.
    ScreensConfigs loaded = configs;
    std::string error;
    if (!engine::JsonFieldReader::Load(path, loaded, error)) {
        if (errorOut) {
            *errorOut = error;
            return false;
        }
        engine::Log::Error("Screens configuration not loaded, keeping the current values: {}",
                           error);
        return false;
    }
    loaded.Validate(path);
    configs = std::move(loaded);
    return true;
}

bool ScreensConfigs::LoadFromText(const std::string& text, const std::string& sourceName,
                                  ScreensConfigs& configs) {
    ScreensConfigs loaded = configs;
    std::string error;
    if (!engine::JsonFieldReader::LoadText(
            text, sourceName, [&](engine::FieldVisitor& v) { loaded.VisitFields(v); }, error)) {
        engine::Log::Error("Screens configuration not loaded, keeping the current values: {}",
                           error);
        return false;
    }
    loaded.Validate(sourceName);
    configs = std::move(loaded);
    return true;
}

void ScreensConfigs::Validate(const std::string& sourceName) {
    // Catches NaN and both infinities; any finite rate passes, zero and negative ones included.
    if (!std::isfinite(ChineseSunAngularSpeed)) {
        engine::Log::Warning("{}: $.ChineseSunAngularSpeed: not a number; using -15", sourceName);
        ChineseSunAngularSpeed = -15.0f;
    }
    std::string reason;
    // This only warns, so a refused address does not make the load fail.
    if (!engine::SystemBrowser::IsOpenableURL(PrivacyPolicyURL, &reason))
        engine::Log::Warning("{}: $.PrivacyPolicyURL: '{}' cannot be opened: {}", sourceName,
                             PrivacyPolicyURL, reason);
}

}  // namespace game
