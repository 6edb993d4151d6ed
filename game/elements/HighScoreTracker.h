#pragma once
// Remembers how deep the player got into the pre-ending rows of the current level, and marks
// that depth with a sign on the road at the next try. Cleared when a level is fully finished.

#include "engine/scene/Component.h"

#include <string>

namespace engine {
class GameObject;
}

namespace game {

class RunnerLevel;

/// The pre-ending high score, kept in the key-value store.
class HighScoreTracker : public engine::Component {
public:
    /// Persistent key of the deepest depth index reached (int, default -1).
    static constexpr const char* PreEndingHighscoreDepthIndexKey = "PreEndingHighscoreDepthIndex";

    /// Template of the sign placed at the recorded depth.
    std::string highScoreSignPrefab;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// The stored depth index, or -1 when none is stored (read at every call).
    int PreEndingHighscoreDepthIndex() const;
    /// True when a depth is stored.
    bool HasRecordedAnyHighScore() const;

    /// Marks the tracker initialised.
    void Initialize();
    /// Stores depthIndex when it is deeper than the stored one; true when it was stored.
    bool TryUpdateHighScore(int depthIndex);
    /// Deletes the stored depth.
    void ClearHighScore();
    /// With a recorded depth, places the sign on the live level's pre-ending road; null when
    /// nothing was placed.
    engine::GameObject* TryCreateHighScoreSignPrefab();
    /// Same for a given level.
    engine::GameObject* TryCreateHighScoreSignPrefab(RunnerLevel* level);

private:
    bool isInitialized_ = false;
};

}  // namespace game
