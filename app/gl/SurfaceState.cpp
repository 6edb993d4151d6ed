/*
 * Reduces a material and an optional property block to the state a draw needs, and to hashes that
 * tell which draws may be batched. The state is layered: defaults first, then the material's
 * values, then the block's. "_Color" takes its own path: InstanceColor reads it per instance and
 * both batch keys leave it out, so recoloured copies still share a key.
 */
#include "app/gl/SurfaceState.h"

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace app {
namespace {

struct Ids {
    int color = engine::Shader::PropertyToID("_Color");
    int second = engine::Shader::PropertyToID("_SecondColor");
    int emission = engine::Shader::PropertyToID("_EmissionColor");
    int mainTex = engine::Shader::PropertyToID("_MainTex");
    int doubleMap = engine::Shader::PropertyToID("_DoubleColorMap");
    int dissolve = engine::Shader::PropertyToID("_DissolveValue");
};

// Built on the first call, so the names are looked up once and not during static initialisation.
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}

// FNV-1a over raw bytes.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the object's raw bytes, so T must have no padding and hold no pointers; strings go
    // through Text instead.
    template <typename T>
    void Value(const T& v) {
        Bytes(&v, sizeof(T));
    }
    void Text(const std::string& s) {
        // The length goes in first so that neighbouring strings cannot run together: "ab" then "c"
        // hashes differently from "a" then "bc".
        Value(s.size());
        Bytes(s.data(), s.size());
    }
};

// Feeds entries in the containers' iteration order, so equal sets give equal hashes only when they
// iterate alike. The vector stored under skipColorId is left out.
void HashProperties(Hasher& h, const engine::ShaderProperties& props, int skipColorId) {
    for (const auto& [id, v] : props.floats()) {
        h.Value(id);
        h.Value(v);
    }
    for (const auto& [id, v] : props.vectors()) {
        if (id == skipColorId) continue;
        h.Value(id);
        h.Bytes(&v, sizeof(float) * 4);
    }
    for (const auto& [id, slot] : props.textures()) {
        h.Value(id);
        h.Text(slot.texture);
        h.Bytes(&slot.scale, sizeof(float) * 2);
        h.Bytes(&slot.offset, sizeof(float) * 2);
    }
}

void ApplyTexture(const engine::TextureSlot& slot, std::string& name, glm::vec4& scaleOffset) {
    // An empty name keeps the texture set by an earlier layer while tiling and offset are still
    // replaced, so a block can scroll a material's texture without naming it.
    if (!slot.texture.empty()) name = slot.texture;
    scaleOffset = {slot.scale.x, slot.scale.y, slot.offset.x, slot.offset.y};
}

// Writes only the properties that are present, which is what lets From call it twice and have the
// block override the material value by value.
void ApplyProperties(const engine::ShaderProperties& props, SurfaceState& s) {
    const Ids& ids = PropertyIds();
    if (const glm::vec4* v = props.FindVector(ids.second)) s.secondColor = *v;
    if (const glm::vec4* v = props.FindVector(ids.emission)) s.emission = *v;
    if (const float* f = props.FindFloat(ids.dissolve)) s.dissolve = std::clamp(*f, 0.0f, 1.0f);
    if (const engine::TextureSlot* t = props.FindTexture(ids.mainTex))
        ApplyTexture(*t, s.mainTexture, s.mainScaleOffset);
    if (const engine::TextureSlot* t = props.FindTexture(ids.doubleMap))
        ApplyTexture(*t, s.doubleColorMap, s.doubleScaleOffset);
}

bool Contains(std::string_view haystack, std::string_view needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                       [](char a, char b) {
                           // The cast matters: std::tolower is undefined for negative values,
                           // which a plain char can hold for non-ASCII bytes.
                           return std::tolower(static_cast<unsigned char>(a)) ==
                                  std::tolower(static_cast<unsigned char>(b));
                       }) != haystack.end();
}

}  // namespace

Shading SurfaceState::ShadingOf(const std::string& shader) {
    // Tested first, so a name such as "Unlit/DoubleColor" yields DoubleColor and not Unlit.
    // Matching ignores case, and names that match nothing fall through to Lit.
    if (Contains(shader, "DoubleColor")) return Shading::DoubleColor;
    if (Contains(shader, "Unlit") || Contains(shader, "Sprite") || Contains(shader, "UI/"))
        return Shading::Unlit;
    return Shading::Lit;
}

SurfaceState SurfaceState::From(const engine::Material* material,
                                const engine::MaterialPropertyBlock* block) {
    SurfaceState s;
    if (material) {
        s.shading = ShadingOf(material->shader());
        s.blend = material->blendMode();
        // An opaque material queued at Transparent or later is drawn blended; an explicit
        // non-opaque blend mode is kept as it is.
        if (material->blendMode() == engine::BlendMode::Opaque &&
            material->renderQueue() >= engine::RenderQueue::Transparent)
            s.blend = engine::BlendMode::Transparent;
        s.doubleSided = material->doubleSided();
        s.zTest = material->zTest();
        ApplyProperties(material->properties(), s);
    }
    // Applied last so that overrides win, and also without a material, where they land on the
    // defaults.
    if (block) ApplyProperties(block->properties(), s);
    return s;
}

glm::vec4 InstanceColor(const engine::Material* material,
                        const engine::MaterialPropertyBlock* block) {
    const int colorId = PropertyIds().color;
    if (block)
        if (const glm::vec4* v = block->properties().FindVector(colorId)) return *v;
    if (material)
        if (const glm::vec4* v = material->properties().FindVector(colorId)) return *v;
    return glm::vec4(1.0f);
}

std::uint64_t BatchKeyOf(const engine::Material& m) {
    Hasher h;
    h.Text(m.shader());
    h.Value(static_cast<int>(m.blendMode()));
    h.Value(m.renderQueue());
    h.Value(m.doubleSided());
    HashProperties(h, m.properties(), PropertyIds().color);
    return h.h;
}

std::uint64_t BatchKeyOf(const engine::MaterialPropertyBlock& block) {
    const engine::ShaderProperties& props = block.properties();
    const int colorId = PropertyIds().color;
    // all_of is true for an empty range, so a block with no properties and one holding just
    // "_Color" both count as having no overrides.
    const bool onlyColor = props.floats().empty() && props.textures().empty() &&
                           std::all_of(props.vectors().begin(), props.vectors().end(),
                                       [colorId](const auto& e) { return e.first == colorId; });
    if (onlyColor) return 0;
    Hasher h;
    HashProperties(h, props, colorId);
    // Setting the lowest bit costs one bit of the hash: 6 and 7 both become 7.
    return h.h | 1u;  // never 0, which means "no overrides"
}

}  // namespace app
