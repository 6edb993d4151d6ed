/*
 * Stores a surface's values by property id and counts each accepted change in version_, which a
 * renderer can compare together with id_ to find stale uploads. Name overloads and the named
 * accessors resolve to an id and end in the id overloads, where ids are checked, numbers other
 * than colours are tested for being finite, and the version moves. Getters never fail: an unset
 * property yields a default chosen by the getter. The draw queue and depth test are worked out on
 * request from the stored values.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

#include <cmath>

namespace engine {
namespace {

// Ids start at 1, so 0 is never handed out until the counter wraps. The counter has no lock, so
// materials must be constructed on one thread at a time.
std::uint32_t NextMaterialId() {
    static std::uint32_t next = 0;
    return ++next;
}

// GetTexture returns a reference, so its "no texture" result needs a string that outlives the
// call.
const std::string kNoTexture;

struct Ids {
    int color = Shader::PropertyToID("_Color");
    int secondColor = Shader::PropertyToID("_SecondColor");
    int emission = Shader::PropertyToID("_EmissionColor");
    int mainTex = Shader::PropertyToID("_MainTex");
    int zTest = Shader::PropertyToID("_ZTestMode");
};
// The ids are resolved once, on the first call, and not during static initialisation, where the
// order between source files is not fixed.
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}

}  // namespace

// White is written straight into the properties, leaving the version at 0. Without this line
// color() would fall through to GetColor's transparent black.
Material::Material(std::string name, std::string shader)
    : id_(NextMaterialId()), name_(std::move(name)), shader_(std::move(shader)) {
    properties_.SetVector(PropertyIds().color, glm::vec4(1.0f));
}

// Written by hand because the copy needs its own id and name. version_ is left out on purpose of
// the list and starts again at 0, which is unambiguous because the id is new. A field added to the
// class must be added here too, or copies silently get its default.
Material::Material(const Material& source)
    : id_(NextMaterialId()),
      name_(source.name_ + " (Instance)"),
      shader_(source.shader_),
      properties_(source.properties_),
      blendMode_(source.blendMode_),
      renderQueue_(source.renderQueue_),
      doubleSided_(source.doubleSided_) {}

// The colour goes through SetColor, so a material made here starts at version 1, not 0.
MaterialPtr Material::Create(std::string name, const glm::vec4& color, std::string shader) {
    auto m = std::make_shared<Material>(std::move(name), std::move(shader));
    m->SetColor(color);
    return m;
}

MaterialPtr Material::CreateCopy(const Material& source) {
    return std::make_shared<Material>(source);
}

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    Changed();
}

glm::vec4 Material::color() const {
    return GetColor(PropertyIds().color);
}
void Material::SetColor(const glm::vec4& c) {
    SetColor(PropertyIds().color, c);
}
// Looks the property up itself instead of calling GetColor, whose fallback for an unset id is
// transparent black and not white.
glm::vec4 Material::secondColor() const {
    const glm::vec4* v = properties_.FindVector(PropertyIds().secondColor);
    return v ? *v : glm::vec4(1.0f);
}
void Material::SetSecondColor(const glm::vec4& c) {
    SetColor(PropertyIds().secondColor, c);
}
// The fallback has alpha 1, unlike the all-zero fallback of GetColor.
glm::vec4 Material::emissionColor() const {
    const glm::vec4* v = properties_.FindVector(PropertyIds().emission);
    return v ? *v : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
}
void Material::SetEmissionColor(const glm::vec4& c) {
    SetColor(PropertyIds().emission, c);
}

glm::vec4 Material::GetColor(int id) const {
    const glm::vec4* v = properties_.FindVector(id);
    return v ? *v : glm::vec4(0.0f);
}
glm::vec4 Material::GetColor(std::string_view name) const {
    return GetColor(Shader::PropertyToID(name));
}
// The other colour and vector setters all end here, so this is the one place where a colour change
// raises the version. The version rises even when the new colour equals the old one.
void Material::SetColor(int id, const glm::vec4& c) {
    if (id <= 0) return;  // PropertyToID already logged the bad name
    properties_.SetVector(id, c);
    Changed();
}
void Material::SetColor(std::string_view name, const glm::vec4& c) {
    SetColor(Shader::PropertyToID(name), c);
}

float Material::GetFloat(int id) const {
    const float* f = properties_.FindFloat(id);
    return f ? *f : 0.0f;
}
float Material::GetFloat(std::string_view name) const {
    return GetFloat(Shader::PropertyToID(name));
}
// A refused value leaves both the stored float and the version as they were, so a renderer sees no
// change.
void Material::SetFloat(int id, float value) {
    if (id <= 0) return;
    if (!std::isfinite(value)) {
        Log::Error("Material '{}': ignored a non-finite value for '{}'", name_,
                   Shader::PropertyName(id));
        return;
    }
    properties_.SetFloat(id, value);
    Changed();
}
void Material::SetFloat(std::string_view name, float value) {
    SetFloat(Shader::PropertyToID(name), value);
}

const std::string& Material::GetTexture(int id) const {
    const TextureSlot* t = properties_.FindTexture(id);
    return t ? t->texture : kNoTexture;
}
void Material::SetTexture(int id, std::string texture) {
    if (id <= 0) return;
    // Only the name in the slot is replaced; tiling and offset set earlier stay with the property.
    properties_.Texture(id).texture = std::move(texture);
    Changed();
}
void Material::SetTexture(std::string_view name, std::string texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
}

glm::vec2 Material::GetTextureScale(int id) const {
    const TextureSlot* t = properties_.FindTexture(id);
    return t ? t->scale : glm::vec2(1.0f);
}
glm::vec2 Material::GetTextureScale(std::string_view name) const {
    return GetTextureScale(Shader::PropertyToID(name));
}
void Material::SetTextureScale(int id, const glm::vec2& scale) {
    if (id <= 0) return;
    // Both components are tested before the slot is touched, so a bad y cannot leave a
    // half-updated scale.
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y)) {
        Log::Error("Material '{}': ignored a non-finite texture scale for '{}'", name_,
                   Shader::PropertyName(id));
        return;
    }
    properties_.Texture(id).scale = scale;
    Changed();
}
void Material::SetTextureScale(std::string_view name, const glm::vec2& scale) {
    SetTextureScale(Shader::PropertyToID(name), scale);
}

glm::vec2 Material::GetTextureOffset(int id) const {
    const TextureSlot* t = properties_.FindTexture(id);
    return t ? t->offset : glm::vec2(0.0f);
}
glm::vec2 Material::GetTextureOffset(std::string_view name) const {
    return GetTextureOffset(Shader::PropertyToID(name));
}
void Material::SetTextureOffset(int id, const glm::vec2& offset) {
    if (id <= 0) return;
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        Log::Error("Material '{}': ignored a non-finite texture offset for '{}'", name_,
                   Shader::PropertyName(id));
        return;
    }
    properties_.Texture(id).offset = offset;
    Changed();
}
void Material::SetTextureOffset(std::string_view name, const glm::vec2& offset) {
    SetTextureOffset(Shader::PropertyToID(name), offset);
}

const std::string& Material::mainTexture() const {
    return GetTexture(PropertyIds().mainTex);
}
void Material::SetMainTexture(std::string texture) {
    SetTexture(PropertyIds().mainTex, std::move(texture));
}
glm::vec2 Material::mainTextureScale() const {
    return GetTextureScale(PropertyIds().mainTex);
}
void Material::SetMainTextureScale(const glm::vec2& s) {
    SetTextureScale(PropertyIds().mainTex, s);
}
glm::vec2 Material::mainTextureOffset() const {
    return GetTextureOffset(PropertyIds().mainTex);
}
void Material::SetMainTextureOffset(const glm::vec2& o) {
    SetTextureOffset(PropertyIds().mainTex, o);
}

bool Material::HasProperty(std::string_view name) const {
    return HasProperty(Shader::PropertyToID(name));
}

void Material::SetBlendMode(BlendMode mode) {
    blendMode_ = mode;
    Changed();
}

// A negative stored queue means "derive it". An Additive material left at -1 reports 3000 and an
// Opaque one 2000, and this follows later blend mode changes. An explicit 2450 wins over either.
// isTransparent() also reads this result, so an opaque material with queue 3000 counts as
// transparent.
int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    return blendMode_ == BlendMode::Opaque ? RenderQueue::Geometry : RenderQueue::Transparent;
}

void Material::SetRenderQueue(int queue) {
    // -1 passes because it is the value that restores the derived queue. Both -2 and 5001 are
    // logged and leave the earlier queue in force.
    if (queue < -1 || queue > 5000) {
        Log::Error("Material '{}': render queue {} is outside -1..5000; ignored", name_, queue);
        return;
    }
    renderQueue_ = queue;
    Changed();
}

void Material::SetDoubleSided(bool value) {
    doubleSided_ = value;
    Changed();
}

CompareFunction Material::zTest() const {
    const float* f = properties_.FindFloat(PropertyIds().zTest);
    if (!f) return CompareFunction::LessEqual;
    // The mode is stored as a float, so it is rounded to the nearest integer and not truncated:
    // 3.6 becomes 4, LessEqual. The range test must precede the cast, since the enum names only 0
    // to 8.
    const int v = static_cast<int>(std::lround(*f));
    if (v < 0 || v > 8) return CompareFunction::LessEqual;
    return static_cast<CompareFunction>(v);
}

}  // namespace engine
