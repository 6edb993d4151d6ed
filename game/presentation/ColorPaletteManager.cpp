/*
 * Picks one palette at random in Start and keeps it, while Update counts game time down and
 * recolours the renderer's material from that palette. Both go through CurrentPalette, so without
 * a valid index nothing is coloured. The name lookups only read the palette list and don't affect
 * the cycling.
 */
#include "game/presentation/ColorPaletteManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace game {

// The pointer refers into ColorPalettes, so adding or removing palettes can invalidate it.
const ColorPalette* ColorPaletteManager::TryGetColorPalette(std::string_view name) const {
    for (const ColorPalette& palette : ColorPalettes)
        if (palette.Name == name) return &palette;
    return nullptr;
}

bool ColorPaletteManager::TryGetAllColorsFromPalette(std::string_view name,
                                                     std::vector<glm::vec4>& colors) const {
    const ColorPalette* palette = TryGetColorPalette(name);
    if (!palette) {
        colors.clear();
        return false;
    }
    colors = palette->Colors;
    return true;
}

// The index is -1 until Start picks one; the upper check covers a list that was shortened
// afterwards.
const ColorPalette* ColorPaletteManager::CurrentPalette() const {
    if (paletteIndex_ < 0 || paletteIndex_ >= static_cast<int>(ColorPalettes.size()))
        return nullptr;
    return &ColorPalettes[static_cast<std::size_t>(paletteIndex_)];
}

engine::Random& ColorPaletteManager::Rng() const {
    return random_ ? *random_ : engine::Random::Global();
}

void ColorPaletteManager::Start() {
    if (ColorPalettes.empty()) {
        engine::Log::Warning("ColorPaletteManager on '{}': no palettes; the colour stays as it is",
                             gameObject()->name());
        return;
    }
    paletteIndex_ = Rng().Range(0, static_cast<int>(ColorPalettes.size()));
    ApplyRandomColor();
    untilNextChange_ = kColorChangeInterval;
}

void ColorPaletteManager::Update() {
    if (!CurrentPalette()) return;
    untilNextChange_ -= engine::Time::DeltaTime();
    if (untilNextChange_ > 0.0f) return;
    ApplyRandomColor();
    // Adding the interval instead of resetting keeps the rhythm: with 0.01 s left, a 0.03 s frame
    // gives -0.02, then 0.98.
    untilNextChange_ += kColorChangeInterval;
}

void ColorPaletteManager::ApplyRandomColor() {
    const ColorPalette* palette = CurrentPalette();
    if (!palette || palette->Colors.empty() || !meshRenderer) return;
    // Draws are independent, so the same colour can come up twice running.
    const int i = Rng().Range(0, palette->ColorsCount());
    if (engine::MaterialPtr material = meshRenderer->material())
        material->SetColor(palette->Colors[static_cast<std::size_t>(i)]);
}

}  // namespace game
