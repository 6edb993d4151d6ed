/*
 * Creates gate types from their class names and keeps the frame materials they look up by name.
 * Materials are registered in one map shared by the whole program, and BodyMaterial joins the two
 * halves by asking the concrete type for its name and searching that map. A material has to be
 * registered before a lookup can find it.
 */
#include "game/elements/MathGateTypeBase.h"

#include "game/elements/BombGateType.h"
#include "game/elements/GenericMathGateType.h"
#include "game/elements/PowerMathGateType.h"
#include "game/elements/RangeMathGateType.h"
#include "game/elements/RateMathGateType.h"

#include <array>
#include <unordered_map>

namespace game {
namespace {

// Create tests the same names separately, so a new type has to be added in both places.
constexpr std::array<const char*, 5> kTypeNames{"PowerMathGateType", "RateMathGateType",
                                                "RangeMathGateType", "BombGateType",
                                                "GenericMathGateType"};

std::unordered_map<std::string, engine::MaterialPtr>& Materials() {
    // A function-local static is built on first use, so registering works even during the start-up
    // of other static objects.
    static std::unordered_map<std::string, engine::MaterialPtr> materials;
    return materials;
}

}  // namespace

engine::MaterialPtr MathGateTypeBase::BodyMaterial() const {
    // By reference: the name lives in the configuration, and a gate recolours on every hit.
    const std::string& name = BodyMaterialName();
    return name.empty() ? nullptr : FindBodyMaterial(name);
}

std::unique_ptr<MathGateTypeBase> MathGateTypeBase::Create(const std::string& typeName) {
    if (typeName == "PowerMathGateType") return std::make_unique<PowerMathGateType>();
    if (typeName == "RateMathGateType") return std::make_unique<RateMathGateType>();
    if (typeName == "RangeMathGateType") return std::make_unique<RangeMathGateType>();
    if (typeName == "BombGateType") return std::make_unique<BombGateType>();
    if (typeName == "GenericMathGateType") return std::make_unique<GenericMathGateType>();
    return nullptr;
}

std::span<const char* const> MathGateTypeBase::TypeNames() {
    return kTypeNames;
}

void MathGateTypeBase::RegisterBodyMaterial(const std::string& name, engine::MaterialPtr material) {
    Materials()[name] = std::move(material);
}

engine::MaterialPtr MathGateTypeBase::FindBodyMaterial(const std::string& name) {
    // Uses find, since operator[] would add a null entry for an unknown name.
    auto it = Materials().find(name);
    return it == Materials().end() ? nullptr : it->second;
}

}  // namespace game
