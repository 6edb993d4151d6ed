#pragma once
// Paints a level's plan (game::LevelMap) top-down: forward is up, the start at the bottom. A long
// track is cut into columns side by side, read left to right, each showing the next stretch of
// chain; distances along the chain stand in the margin, a title and a legend on top.

#include "app/tools/MapCanvas.h"
#include "game/debug/LevelMap.h"

#include <memory>
#include <string>

namespace app {

/// How a plan is painted.
struct LevelMapStyle {
    /// Image pixels per world unit.
    float pixelsPerUnit = 10.0f;
    /// World units of track (along z) per column.
    float columnLength = 120.0f;
    /// Title line above the legend.
    std::string title;
    /// TrueType font of the labels.
    std::string fontPath;
};

/// Lays out and paints one plan.
class LevelMapPainter {
public:
    /// Lays the plan out in columns.
    LevelMapPainter(const game::LevelMap& map, LevelMapStyle style);

    /// Image size the layout needs, pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Number of columns.
    int Columns() const { return columns_; }
    /// Where a plan point lands in the image (in the first column whose stretch holds it).
    glm::vec2 PixelOf(glm::vec2 plan) const;

    /// Paints the whole image; null with a one-line reason when the font cannot be loaded.
    std::unique_ptr<MapCanvas> Paint(std::string& error) const;

    /// Fill colour of a kind of mark.
    static Rgba MarkColour(game::LevelMap::MarkKind kind);
    /// Surface colour of a kind of road piece.
    static Rgba PieceColour(game::LevelMap::PieceKind kind);
    /// Background (grass) colour.
    static constexpr Rgba kBackground{104, 150, 84, 255};

private:
    glm::vec2 PixelIn(int column, glm::vec2 plan) const;
    void PaintColumn(MapCanvas& canvas, int column) const;
    void PaintHeader(MapCanvas& canvas) const;

    const game::LevelMap& map_;
    LevelMapStyle style_;
    float xMin_ = 0.0f, xMax_ = 0.0f, zStart_ = 0.0f;
    int columns_ = 1;
    int columnWidth_ = 0;
    int header_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace app
