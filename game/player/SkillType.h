#pragma once
// The kinds of bomb skills.

#include <span>

namespace game {

/// A bomb skill kind; the values are stable (bomb layers store them).
enum class SkillType {
    ExplosionSkill = 0,
    DoubleScatterSkill = 1,
    TripleScatterSkill = 2,
    IncrementSkill = 3,
    StickySkill = 4,
    ScalarSkill = 5,
    RicochetSkill = 6,
};

/// Name of every kind, indexed by value (for field visitors).
std::span<const char* const> SkillTypeNames();

}  // namespace game
