#include "game/presentation/ShadowDoubleColor.h"

#include "engine/core/Format.h"
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {
namespace {

// Vertex colours are bytes on the GPU side; the shadow is specified in those terms.
int ToByte(float c) {
    if (!std::isfinite(c)) return 0;
    return std::clamp(engine::Format::RoundHalfEven(static_cast<double>(c) * 255.0), 0, 255);
}

}  // namespace

void ShadowDoubleColor::ModifyMesh(engine::UIMesh& mesh, std::size_t first) const {
    if (first >= mesh.vertices.size()) return;
    const int r = ToByte(effectColor.x), g = ToByte(effectColor.y), b = ToByte(effectColor.z);
    const int a = ToByte(effectColor.w);
    const glm::vec4 paint{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};

    const std::size_t count = mesh.vertices.size() - first;
    std::vector<engine::UIVertex> copy(mesh.vertices.begin() + static_cast<long>(first),
                                       mesh.vertices.end());
    for (engine::UIVertex& v : copy) {
        v.position += effectDistance;
        glm::vec4 c = paint;
        if (useGraphicAlpha) c.w = static_cast<float>(a * ToByte(v.color.w) / 255) / 255.0f;
        v.color = c;
        v.secondColor = paint;
    }
    mesh.vertices.insert(mesh.vertices.begin() + static_cast<long>(first), copy.begin(),
                         copy.end());

    // Triangles of the original now point past the copy; the copy reuses their shape.
    const auto base = static_cast<std::uint32_t>(first);
    const auto shift = static_cast<std::uint32_t>(count);
    std::vector<std::uint32_t> shadowIndices;
    for (std::uint32_t& index : mesh.indices) {
        if (index < base) continue;
        shadowIndices.push_back(index);
        index += shift;
    }
    // Shadow triangles go first among the affected ones, so they draw behind.
    auto firstAffected = std::find_if(mesh.indices.begin(), mesh.indices.end(),
                                      [&](std::uint32_t i) { return i >= base + shift; });
    mesh.indices.insert(firstAffected, shadowIndices.begin(), shadowIndices.end());
}

}  // namespace game
