/*
 * Extends the normal image mesh with a second colour per vertex, then lets active shadows add
 * their copies.
 */
#include "game/presentation/ImageDoubleColor.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UIMesh.h"
#include "game/presentation/ShadowDoubleColor.h"

#include <vector>

namespace game {

void ImageDoubleColor::SetColors(const glm::vec4& primary, const glm::vec4& secondary) {
    SetColor(primary);
    secondaryColor = secondary;
}

void ImageDoubleColor::BuildMesh(engine::UIMesh& out) const {
    const std::size_t first = out.vertices.size();
    engine::Image::BuildMesh(out);
    for (std::size_t i = first; i < out.vertices.size(); ++i)
        out.vertices[i].secondColor = secondaryColor;

    // Runs after the colouring because shadows copy finished vertices; with several, a later one
    // also copies the earlier shadows.
    std::vector<ShadowDoubleColor*> shadows;
    gameObject()->GetComponents(shadows);
    for (const ShadowDoubleColor* shadow : shadows)
        if (shadow->isActiveAndEnabled()) shadow->ModifyMesh(out, first);
}

}  // namespace game
