#pragma once
// Turns the scene's UI canvases into vertices for the quad shader, without touching the GPU:
// images (sprites, fills, radial timers) and rich texts (with inline sprites), faded by their
// canvas groups, in draw order. All screen-space canvases together make one draw call; each
// world-space canvas makes one more, drawn in the 3D view.

#include "app/gl/SceneBatcher.h"
#include "engine/ui/UIMesh.h"

#include <vector>

namespace engine {
class Canvas;
class Graphic;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace app {

class Font;
class SpriteSheet;

/// The UI vertices of one frame.
struct UiFrame {
    /// Triangles (3 vertices each) of the screen-space canvases, in screen pixels (origin
    /// bottom-left), bottom canvas first.
    std::vector<QuadVertex> overlay;
    /// Triangles of the world-space canvases, world units.
    std::vector<QuadVertex> world;
    /// Graphics drawn.
    int graphics = 0;
    void Clear() {
        overlay.clear();
        world.clear();
        graphics = 0;
    }
};

/// Builds UiFrames from the enabled root canvases of a scene.
class UiBatcher {
public:
    UiBatcher(Font* font, const SpriteSheet* sprites) : font_(font), sprites_(sprites) {}

    /// Runs every root canvas's layout pass and fills `out` (cleared first).
    void Build(const engine::Scene& scene, UiFrame& out);
    /// Appends one graphic's triangles (for tests and custom canvases).
    void AddGraphic(const engine::Graphic& graphic, float groupAlpha, std::vector<QuadVertex>& out);

private:
    void AddImageLike(const engine::Graphic& graphic, int spriteId, float groupAlpha,
                      std::vector<QuadVertex>& out);
    void AddText(const engine::Text& text, float groupAlpha, std::vector<QuadVertex>& out);

    Font* font_;
    const SpriteSheet* sprites_;
    std::vector<engine::Canvas*> canvases_;
    engine::UIMesh mesh_;
    std::vector<TextQuad> quads_;
};

}  // namespace app
