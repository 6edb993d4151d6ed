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

constexpr std::array<const char*, 5> kTypeNames{"PowerMathGateType", "RateMathGateType",
                                                "RangeMathGateType", "BombGateType",
                                                "GenericMathGateType"};

// Bumped by every registration, so a material a gate type found expires when its name is
// registered again.
unsigned& MaterialsVersion() {
    static unsigned version = 1;
    return version;
}

std::unordered_map<std::string, engine::MaterialPtr>& Materials() {
    static std::unordered_map<std::string, engine::MaterialPtr> materials;
    return materials;
}

}  // namespace

engine::MaterialPtr MathGateTypeBase::BodyMaterial() const {
    // Looked up again only after a registration: a name unknown now may be registered later.
    if (bodyMaterialVersion_ == MaterialsVersion()) return bodyMaterial_;
    const std::string name = BodyMaterialName();
    bodyMaterial_ = name.empty() ? nullptr : FindBodyMaterial(name);
    bodyMaterialVersion_ = MaterialsVersion();
    return bodyMaterial_;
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
    ++MaterialsVersion();
}

engine::MaterialPtr MathGateTypeBase::FindBodyMaterial(const std::string& name) {
    auto it = Materials().find(name);
    return it == Materials().end() ? nullptr : it->second;
}

}  // namespace game
