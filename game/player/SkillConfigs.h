#pragma once
// The skill configuration asset: every skill instance with its tuning, and the look of a bomb
// without a skill. Loaded from assets/configs/skills.json; the live copy is
// SkillConfigs::Instance().

#include "game/player/DoubleScatterSkill.h"
#include "game/player/ExplosionSkill.h"
#include "game/player/IncrementSkill.h"
#include "game/player/RicochetSkill.h"
#include "game/player/ScalarSkill.h"
#include "game/player/SkillType.h"
#include "game/player/StickySkill.h"
#include "game/player/TripleScatterSkill.h"

#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
class RemoteConfigStore;
}  // namespace engine

namespace game {

/// Skill tuning asset. Its skill instances live as long as it does.
class SkillConfigs {
public:
    SkillConfigs() = default;
    SkillConfigs(const SkillConfigs&) = delete;
    SkillConfigs& operator=(const SkillConfigs&) = delete;
    /// Clears Instance() when this object is the live one.
    ~SkillConfigs();

    /// The live asset, or nullptr before one is set.
    static SkillConfigs* Instance() { return instance_; }
    /// Makes this asset the live one.
    void Initialize() { instance_ = this; }

    /// Tuning kept for the asset; no behaviour reads it (degrees).
    float MultiMuzzleTotalArcAngle = 20.0f;
    /// Tuning kept for the asset; no behaviour reads it (seconds).
    float MultiBulletFormationInterval = 0.1f;
    /// Template of the look of a bomb without a skill.
    std::string DefaultBombVisual = "BombVisual_Default";

    /// Splash damage of every hit.
    ExplosionSkill explosionSkill;
    /// Two-way scatter bombs.
    DoubleScatterSkill doubleScatterSkill;
    /// Three-way scatter bombs.
    TripleScatterSkill tripleScatterSkill;
    /// Bombs that multiply at every bounce.
    IncrementSkill incrementSkill;
    /// Bombs that stick and go off.
    StickySkill stickySkill;
    /// Bombs that grow at every bounce.
    ScalarSkill scalarSkill;
    /// Bombs that hop between targets.
    RicochetSkill ricochetSkill;

    /// The instance of a kind; any kind outside 1..6 gives explosionSkill.
    SkillBase* GetSkill(SkillType type);
    /// Every skill instance, in declaration order.
    std::vector<SkillBase*> AllSkills();

    /// Describes the fields: the two numbers, the default visual and one object per skill.
    void VisitFields(engine::FieldVisitor& v);
    /// Reads the asset at path into this object; false with a one-line error naming the file
    /// and the JSON path when it cannot be read.
    bool LoadFile(const std::string& path, std::string& error);
    /// Applies remote overrides: the top-level numbers by name, each skill's tuning under the
    /// skill's field name followed by "_" ("explosionSkill_explosionRadius").
    void ApplyRemoteConfig(const engine::RemoteConfigStore& store);

private:
    static SkillConfigs* instance_;
};

}  // namespace game
