#pragma once
// Cycles a renderer's colour through a palette: a random palette at the first frame, then a
// random colour of it every second.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/presentation/ColorPalette.h"

#include <glm/vec4.hpp>

#include <string_view>
#include <vector>

namespace engine {
class MeshRenderer;
class Random;
}  // namespace engine

namespace game {

/// Palette-cycling component.
class ColorPaletteManager final : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    ColorPaletteManager() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Seconds of game time between two colour changes.
    static constexpr float kColorChangeInterval = 1.0f;

    /// The renderer whose (own) material colour changes.
    engine::Ref<engine::MeshRenderer> meshRenderer;
    /// The palettes to pick from.
    std::vector<ColorPalette> ColorPalettes;

    /// The first palette with that name, or nullptr.
    const ColorPalette* TryGetColorPalette(std::string_view name) const;
    /// Copies that palette's colours into `colors` and returns true, or returns false (and
    /// clears `colors`) when there is no such palette.
    bool TryGetAllColorsFromPalette(std::string_view name, std::vector<glm::vec4>& colors) const;

    /// The palette picked at the first frame, or nullptr before it (or without palettes).
    const ColorPalette* CurrentPalette() const;
    /// Random source (nullptr: the process-wide generator).
    void SetRandom(engine::Random* random) { random_ = random; }

    void Start() override;
    void Update() override;

private:
    engine::Random& Rng() const;
    void ApplyRandomColor();

    engine::Random* random_ = nullptr;
    int paletteIndex_ = -1;
    float untilNextChange_ = 0.0f;
};

}  // namespace game
