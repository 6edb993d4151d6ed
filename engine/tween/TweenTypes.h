#pragma once
// Small enumerations shared by tweens, sequences and their shortcuts.

#include <cstdint>

namespace engine {

/// How a looping tween starts its next cycle.
enum class LoopType : std::uint8_t {
    /// Every cycle plays from the start again.
    Restart,
    /// Cycles alternate forward and backward.
    Yoyo,
    /// Every cycle starts where the previous one ended (tweeners; sequences treat it as Restart).
    Incremental,
};

/// How a rotation given as Euler angles is reached.
enum class RotateMode : std::uint8_t {
    /// Shortest way per axis; never more than 180 degrees on an axis.
    Fast,
    /// Straight from the start angles to the given ones, so turns beyond 360 degrees play out.
    FastBeyond360,
    /// The angles are added to the start rotation about world axes.
    WorldAxisAdd,
    /// The angles are added to the start rotation about the object's own axes.
    LocalAxisAdd,
};

/// Shape of a spiral tween.
enum class SpiralMode : std::uint8_t {
    /// The radius grows for the whole tween.
    Expand,
    /// The radius grows for the first half and shrinks back to zero in the second.
    ExpandThenContract,
};

/// What a tween does when the GameObject it is linked to changes state. Destroying the object
/// always kills the tween.
enum class LinkBehaviour : std::uint8_t {
    /// Killed when the object is destroyed; keeps running while it is inactive.
    KillOnDestroy,
    /// Killed when the object becomes inactive.
    KillOnDisable,
    /// Paused when the object becomes inactive.
    PauseOnDisable,
    /// Paused when the object becomes inactive, played again when it becomes active.
    PauseOnDisablePlayOnEnable,
    /// Paused when the object becomes inactive, restarted when it becomes active.
    PauseOnDisableRestartOnEnable,
    /// Played when the object becomes active.
    PlayOnEnable,
    /// Restarted when the object becomes active.
    RestartOnEnable,
    /// Completed (not killed) when the object becomes inactive.
    CompleteOnDisable,
    /// Completed, then killed, when the object becomes inactive.
    CompleteAndKillOnDisable,
    /// Rewound (not killed) when the object becomes inactive.
    RewindOnDisable,
    /// Rewound, then killed, when the object becomes inactive.
    RewindAndKillOnDisable,
};

}  // namespace engine
