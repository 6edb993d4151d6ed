/*
 * Hands out the skill instances by kind or as a list, and fills their tuning from the JSON asset
 * and from remote values. VisitFields nests one object per skill for the file, while
 * ApplyRemoteConfig walks AllSkills and gives each skill a name prefix instead. The pointers
 * handed out refer to members of this object, so they are valid only while it lives.
 */
#include "game/player/SkillConfigs.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/platform/RemoteConfigApplier.h"

namespace game {

SkillConfigs* SkillConfigs::instance_ = nullptr;

SkillConfigs::~SkillConfigs() {
    // Destroying a copy that is not the live one must leave the live pointer alone.
    if (instance_ == this) instance_ = nullptr;
}

SkillBase* SkillConfigs::GetSkill(SkillType type) {
    switch (type) {
        case SkillType::DoubleScatterSkill:
            return &doubleScatterSkill;
        case SkillType::TripleScatterSkill:
            return &tripleScatterSkill;
        case SkillType::IncrementSkill:
            return &incrementSkill;
        case SkillType::StickySkill:
            return &stickySkill;
        case SkillType::ScalarSkill:
            return &scalarSkill;
        case SkillType::RicochetSkill:
            return &ricochetSkill;
        default:
            // SkillType::ExplosionSkill itself also lands here, so the result is never null.
            return &explosionSkill;
    }
}

std::vector<SkillBase*> SkillConfigs::AllSkills() {
    // The order matters: ApplyRemoteConfig pairs this list with its prefixes by index, and
    // SkillManager activates the skills in this order, which puts the explosion first for every
    // event.
    return {&explosionSkill, &doubleScatterSkill, &tripleScatterSkill, &incrementSkill,
            &stickySkill,    &scalarSkill,        &ricochetSkill};
}

namespace {

// The asset's own numbers, described once for loading and for remote values.
void VisitShotFields(engine::FieldVisitor& v, float& arcAngle, float& formationInterval) {
    v.Field("MultiMuzzleTotalArcAngle", arcAngle, engine::Between(0, 360));
    v.Field("MultiBulletFormationInterval", formationInterval, engine::kNonNegative);
}

}  // namespace

void SkillConfigs::VisitFields(engine::FieldVisitor& v) {
    VisitShotFields(v, MultiMuzzleTotalArcAngle, MultiBulletFormationInterval);
    v.Field("DefaultBombVisual", DefaultBombVisual, engine::kAssetReference);
    v.Nested("explosionSkill", explosionSkill);
    v.Nested("doubleScatterSkill", doubleScatterSkill);
    v.Nested("tripleScatterSkill", tripleScatterSkill);
    v.Nested("incrementSkill", incrementSkill);
    v.Nested("stickySkill", stickySkill);
    v.Nested("scalarSkill", scalarSkill);
    v.Nested("ricochetSkill", ricochetSkill);
}

bool SkillConfigs::LoadFile(const std::string& path, std::string& error) {
    return engine::JsonFieldReader::Load(path, *this, error);
}

void SkillConfigs::ApplyRemoteConfig(const engine::RemoteConfigStore& store) {
    engine::RemoteConfigApplier::ApplyRemoteConfigForInstance(
        [this](engine::FieldVisitor& v) {
            // Only the two numbers are visited here, so DefaultBombVisual is not offered to the
            // remote values.
            VisitShotFields(v, MultiMuzzleTotalArcAngle, MultiBulletFormationInterval);
        },
        store, true);
    // Prefix i belongs to skill i of AllSkills, so index 1 ties "doubleScatterSkill_" to
    // doubleScatterSkill. A skill added to that list needs its prefix at the same place, or the
    // loop would read past the end of this array.
    const char* names[] = {"explosionSkill_", "doubleScatterSkill_", "tripleScatterSkill_",
                           "incrementSkill_", "stickySkill_",        "scalarSkill_",
                           "ricochetSkill_"};
    std::vector<SkillBase*> skills = AllSkills();
    for (std::size_t i = 0; i < skills.size(); ++i)
        engine::RemoteConfigApplier::Apply(*skills[i], store, true, names[i]);
}

}  // namespace game
