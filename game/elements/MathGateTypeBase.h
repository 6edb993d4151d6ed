#pragma once
// What a gate panel works on: its title, how strongly its number acts, and the look of its
// frame. A panel creates its type from the type's class name, as level files write it.

#include "engine/render/Material.h"
#include "game/player/IMathGateSub.h"

#include <memory>
#include <span>
#include <string>

namespace game {

/// A panel's gate type.
class MathGateTypeBase {
public:
    virtual ~MathGateTypeBase() = default;
    /// The title shown on the panel ("" for none).
    virtual std::string Title() const = 0;
    /// True when the panel shows only its title, not its operation.
    virtual bool HideOperation() const { return false; }
    /// How much of the panel's number reaches the stat, percent.
    virtual float EffectMultiplier() const = 0;
    /// Name of the frame material in the game configuration ("" for none).
    virtual const std::string& BodyMaterialName() const = 0;
    /// What the player's gate hit works on.
    virtual MathGateKind Kind() const = 0;

    /// The frame material, looked up by BodyMaterialName; null when none is known.
    engine::MaterialPtr BodyMaterial() const;

    /// A new type for a class name; null for an empty or unknown name.
    static std::unique_ptr<MathGateTypeBase> Create(const std::string& typeName);
    /// Every known type class name.
    static std::span<const char* const> TypeNames();
    /// Makes a frame material known under a name (replacing an earlier one).
    static void RegisterBodyMaterial(const std::string& name, engine::MaterialPtr material);
    /// The frame material known under a name, or null.
    static engine::MaterialPtr FindBodyMaterial(const std::string& name);
};

}  // namespace game
