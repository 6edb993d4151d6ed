/*
 * Turns a level plan into an image in two stages. The constructor fixes the whole layout: plan
 * bounds, number of columns, column width, image width, legend rows, header height and image
 * height, each resting on the ones before. Paint then makes a canvas, loads the font, draws the
 * columns under a clip and adds the header last. PixelIn is the one mapping from plan to pixels,
 * so roads, distance marks and labels line up in a column.
 */
#include "app/tools/LevelMapPainter.h"

#include "engine/core/Format.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

using game::LevelMap;

// The distance numbers end 8 pixels before the gutter's right edge, so a narrower gutter leaves
// less room for long numbers.
constexpr int kGutter = 40;         // left of each column: chain distances
constexpr int kColumnPadding = 12;  // right of each column
constexpr int kBottom = 16;
constexpr float kSideRoom = 3.0f;    // world units beside the outermost content
constexpr float kTickEvery = 20.0f;  // world units between distance marks
constexpr Rgba kInk{20, 24, 28, 255};
constexpr Rgba kWhite{250, 250, 250, 255};
constexpr Rgba kEdge{235, 235, 225, 255};

// Scales the colour channels and drops the fraction: the background {104, 150, 84} becomes {57,
// 82, 46}. Alpha is kept, so a translucent band gets an equally translucent outline.
Rgba Darker(Rgba c) {
    return {static_cast<std::uint8_t>(c.r * 0.55f), static_cast<std::uint8_t>(c.g * 0.55f),
            static_cast<std::uint8_t>(c.b * 0.55f), c.a};
}

// The constructor sizes the header from this array's length, so a kind added here gets its legend
// room without further changes.
constexpr LevelMap::MarkKind kLegendOrder[] = {
    LevelMap::MarkKind::PowerPanel,
    LevelMap::MarkKind::RatePanel,
    LevelMap::MarkKind::RangePanel,
    LevelMap::MarkKind::BombPanel,
    LevelMap::MarkKind::OtherPanel,
    LevelMap::MarkKind::YearItem,
    LevelMap::MarkKind::Enemy,
    LevelMap::MarkKind::Obstacle,
    LevelMap::MarkKind::SpeedUpBand,
    LevelMap::MarkKind::SlowDownBand,
    LevelMap::MarkKind::Coin,
    LevelMap::MarkKind::Container,
    LevelMap::MarkKind::MiniGameStation,
    LevelMap::MarkKind::PlinkoBoard,
    LevelMap::MarkKind::Block,
};

}  // namespace

Rgba LevelMapPainter::MarkColour(LevelMap::MarkKind kind) {
    switch (kind) {
        case LevelMap::MarkKind::PowerPanel:
            return {232, 64, 56, 255};
        case LevelMap::MarkKind::RatePanel:
            return {250, 168, 28, 255};
        case LevelMap::MarkKind::RangePanel:
            return {52, 136, 240, 255};
        case LevelMap::MarkKind::BombPanel:
            return {172, 84, 224, 255};
        case LevelMap::MarkKind::OtherPanel:
            return {160, 160, 170, 255};
        case LevelMap::MarkKind::YearItem:
            return {245, 226, 90, 255};
        case LevelMap::MarkKind::Enemy:
            return {226, 44, 132, 255};
        case LevelMap::MarkKind::Obstacle:
            return {128, 132, 140, 255};
        case LevelMap::MarkKind::SpeedUpBand:
            // An alpha below 255 lets the road surface show through the band.
            return {64, 214, 96, 200};
        case LevelMap::MarkKind::SlowDownBand:
            return {236, 72, 60, 200};
        case LevelMap::MarkKind::Coin:
            return {255, 212, 0, 255};
        case LevelMap::MarkKind::Container:
            return {190, 30, 36, 255};
        case LevelMap::MarkKind::MiniGameStation:
            return {196, 176, 236, 255};
        case LevelMap::MarkKind::PlinkoBoard:
            return {40, 200, 210, 255};
        case LevelMap::MarkKind::Block:
            return {176, 120, 78, 255};
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a new kind.
    return kWhite;
}

Rgba LevelMapPainter::PieceColour(LevelMap::PieceKind kind) {
    switch (kind) {
        case LevelMap::PieceKind::Road:
            return {74, 76, 88, 255};
        case LevelMap::PieceKind::PreEnding:
            return {112, 84, 70, 255};
        case LevelMap::PieceKind::MiniGame:
            return {92, 64, 132, 255};
        case LevelMap::PieceKind::Plinko:
            return {36, 104, 128, 255};
        case LevelMap::PieceKind::Ending:
            return {204, 168, 48, 255};
    }
    return {74, 76, 88, 255};
}

LevelMapPainter::LevelMapPainter(const LevelMap& map, LevelMapStyle style)
    : map_(map), style_(std::move(style)) {
    // The negated comparisons catch NaN as well as zero and negative values, which would break the
    // divisions and sizes below.
    if (!(style_.pixelsPerUnit > 0.0f)) style_.pixelsPerUnit = 10.0f;
    if (!(style_.columnLength > 1.0f)) style_.columnLength = 120.0f;
    const glm::vec2 lo = map.Min(), hi = map.Max();
    xMin_ = lo.x - kSideRoom;
    xMax_ = hi.x + kSideRoom;
    // Two units of room are left before the start and, in the next line, after the end. The
    // maximum keeps the length positive for an empty or flat plan.
    zStart_ = lo.y - 2.0f;
    const float zLength = std::max(1.0f, hi.y + 2.0f - zStart_);
    // Bounds of 0 to 296 give a length of 300, and 300 / 120 rounds up to 3 columns.
    columns_ = std::max(1, static_cast<int>(std::ceil(zLength / style_.columnLength)));
    // A single short column needs no more room than its track.
    if (columns_ == 1) style_.columnLength = zLength;
    // With content from x -4 to 4, the side room makes 14 units, so at 10 pixels per unit a column
    // is 40 + 140 + 12 = 192 pixels wide.
    columnWidth_ = kGutter + static_cast<int>(std::ceil((xMax_ - xMin_) * style_.pixelsPerUnit)) +
                   kColumnPadding;
    // The minimum width keeps room for the title and two legend swatches per row when the track is
    // narrow.
    width_ = std::max(columns_ * columnWidth_, 420);
    // Title, then the legend in rows of as many swatches as fit.
    const int perRow = std::max(1, (width_ - 16) / 140);
    // The 5 stands for the road piece kinds that PaintHeader lists before the marks; change both
    // together. The division rounds up: 20 swatches at 4 per row take 5 rows, which makes the
    // header 34 + 90 + 10 = 134 pixels high.
    const int legendRows = (static_cast<int>(std::size(kLegendOrder)) + 5 + perRow - 1) / perRow;
    header_ = 34 + legendRows * 18 + 10;
    height_ =
        header_ + static_cast<int>(std::ceil(style_.columnLength * style_.pixelsPerUnit)) + kBottom;
}

glm::vec2 LevelMapPainter::PixelIn(int column, glm::vec2 plan) const {
    // The far end of the column's stretch lies at the top, since image y grows downwards while the
    // track runs up. With a start of -2, columns of 120 units, 10 pixels per unit and a header of
    // 134, z 18 in column 0 lands at 134 + (118 - 18) * 10 = 1134. Points outside the stretch get
    // positions above or below it, which the clip cuts off.
    const float top = zStart_ + (column + 1) * style_.columnLength;
    return {column * columnWidth_ + kGutter + (plan.x - xMin_) * style_.pixelsPerUnit,
            header_ + (top - plan.y) * style_.pixelsPerUnit};
}

glm::vec2 LevelMapPainter::PixelOf(glm::vec2 plan) const {
    // A point exactly on a cut goes to the later column, at its bottom. The clamp keeps points
    // beyond either end of the layout in the first or last column.
    const int column = std::clamp(
        static_cast<int>(std::floor((plan.y - zStart_) / style_.columnLength)), 0, columns_ - 1);
    return PixelIn(column, plan);
}

std::unique_ptr<MapCanvas> LevelMapPainter::Paint(std::string& error) const {
    auto canvas = std::make_unique<MapCanvas>(width_, height_, kBackground);
    // The font has to be loaded before the columns are drawn, because labels are placed by their
    // measured width.
    if (!canvas->LoadFont(style_.fontPath, error)) return nullptr;
    for (int c = 0; c < columns_; ++c) PaintColumn(*canvas, c);
    // Without this the header would stay clipped to the last column, below its own area.
    canvas->ResetClip();
    PaintHeader(*canvas);
    return canvas;
}

void LevelMapPainter::PaintColumn(MapCanvas& canvas, int column) const {
    const int x0 = column * columnWidth_;
    // The whole map is drawn for each column and the clip keeps what belongs there, so pieces and
    // marks crossing a cut appear on both sides of it. The clip includes the bottom margin, where
    // a little of the preceding stretch shows again.
    canvas.SetClip(x0, header_, x0 + columnWidth_, height_);
    if (column > 0)
        canvas.Line({x0 + 0.5f, float(header_)}, {x0 + 0.5f, float(height_)}, 1.0f,
                    Darker(kBackground));
    const auto at = [&](glm::vec2 p) { return PixelIn(column, p); };

    // Road surfaces, then their edges; a darker seam where a piece begins.
    for (const LevelMap::Piece& piece : map_.pieces) {
        const Rgba surface = PieceColour(piece.kind);
        for (std::size_t i = 0; i + 1 < piece.sections.size(); ++i) {
            const LevelMap::Section& a = piece.sections[i];
            const LevelMap::Section& b = piece.sections[i + 1];
            canvas.FillPolygon({at(a.left), at(b.left), at(b.right), at(a.right)}, surface);
        }
    }
    // A second pass over the pieces, so that no neighbour's surface covers an edge or seam already
    // drawn.
    for (const LevelMap::Piece& piece : map_.pieces) {
        for (std::size_t i = 0; i + 1 < piece.sections.size(); ++i) {
            const LevelMap::Section& a = piece.sections[i];
            const LevelMap::Section& b = piece.sections[i + 1];
            canvas.Line(at(a.left), at(b.left), 1.5f, kEdge);
            canvas.Line(at(a.right), at(b.right), 1.5f, kEdge);
        }
        // The first piece, at distance 0, gets no seam.
        if (!piece.sections.empty() && piece.startDistance > 0.0f)
            canvas.Line(at(piece.sections.front().left), at(piece.sections.front().right), 2.0f,
                        kInk);
    }

    // Chain distances in the margin, level with the road's left edge.
    for (std::size_t k = 0; k < map_.pieces.size(); ++k) {
        const LevelMap::Piece& piece = map_.pieces[k];
        const bool last = k + 1 == map_.pieces.size();
        for (std::size_t i = 0; i + 1 < piece.sections.size(); ++i) {
            const LevelMap::Section& a = piece.sections[i];
            const LevelMap::Section& b = piece.sections[i + 1];
            // Sections own their start but not their end, so a mark on a shared boundary is drawn
            // once. The very last section also owns its end, or a track ending on a multiple of 20
            // would lose its final mark.
            const bool closing = last && i + 2 == piece.sections.size();
            // For a section from 15 to 40 the first mark is ceil(15 / 20) * 20 = 20, and its place
            // along the edge is f = (20 - 15) / 25 = 0.2.
            for (float t = std::ceil(a.distance / kTickEvery) * kTickEvery;
                 t < b.distance || (closing && t <= b.distance); t += kTickEvery) {
                const float f =
                    b.distance > a.distance ? (t - a.distance) / (b.distance - a.distance) : 0.0f;
                const glm::vec2 p = at(a.left + (b.left - a.left) * f);
                canvas.Line({float(x0 + kGutter - 6), p.y}, {p.x, p.y}, 1.0f, {255, 255, 255, 90});
                // The number is right-aligned against the tick, and the baseline is lowered by 4
                // pixels to centre the digits on it.
                const std::string text = engine::Format::Number(t, "0");
                canvas.Text(text, {x0 + kGutter - 8 - canvas.TextWidth(text, 11.0f), p.y + 4.0f},
                            11.0f, kWhite, kInk);
            }
        }
    }

    // Stretch names at the start of every piece that is not a plain road.
    for (const LevelMap::Piece& piece : map_.pieces) {
        if (piece.kind == LevelMap::PieceKind::Road || piece.sections.size() < 2) continue;
        std::string name = LevelMap::PieceKindName(piece.kind);
        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        if (piece.kind == LevelMap::PieceKind::PreEnding)
            name += " " + std::to_string(piece.rows) + " ROWS";
        // Centred on the road just past the piece's seam.
        const LevelMap::Section& first =
            piece.sections[std::min<std::size_t>(1, piece.sections.size() - 1)];
        const glm::vec2 p = at(first.centre);
        canvas.Text(name, {p.x - canvas.TextWidth(name, 12.0f) * 0.5f, p.y - 4.0f}, 12.0f, kWhite,
                    kInk);
    }

    // Marks: patrol lines under the footprints, labels on top.
    for (const LevelMap::Patrol& patrol : map_.patrols) {
        const Rgba c = Darker(MarkColour(patrol.kind));
        canvas.Line(at(patrol.from), at(patrol.to), 2.0f, c);
        canvas.Disc(at(patrol.from), 3.0f, c);
        canvas.Disc(at(patrol.to), 3.0f, c);
    }
    for (const LevelMap::Mark& mark : map_.marks) {
        // The vertical axis is flipped by the mapping, so a is not the upper-left corner; the
        // sizes below are taken as absolute values.
        glm::vec2 a = at(mark.min), b = at(mark.max);
        // Thin things (a panel seen from above) still get a visible footprint.
        const glm::vec2 centre = (a + b) * 0.5f;
        // This holds only while the panel kinds come first in MarkKind with OtherPanel as the last
        // of them.
        const bool panel = mark.kind <= LevelMap::MarkKind::OtherPanel;
        // Half sizes in pixels, grown around the centre: a panel covering 30 by 1 pixels has
        // halves 15 and 0.5, is raised to 15 and 7, and is painted 30 by 14.
        glm::vec2 half =
            glm::max(glm::abs(b - a) * 0.5f,
                     glm::vec2(2.0f, panel                                       ? 7.0f
                                     : mark.kind == LevelMap::MarkKind::Obstacle ? 4.0f
                                                                                 : 2.0f));
        a = centre - half;
        b = centre + half;
        canvas.FillRect(a, b, MarkColour(mark.kind));
        canvas.StrokeRect(a, b, 1.0f, Darker(MarkColour(mark.kind)));
    }
    // Labels wait until all footprints are filled, so a later mark cannot cover an earlier label.
    for (const LevelMap::Mark& mark : map_.marks) {
        if (mark.label.empty()) continue;
        const float size = mark.kind == LevelMap::MarkKind::PlinkoBoard ? 13.0f : 11.0f;
        const glm::vec2 a = at(mark.min), b = at(mark.max);
        const glm::vec2 centre = (a + b) * 0.5f;
        const float w = canvas.TextWidth(mark.label, size);
        // A label wider than its small mark goes beside it, clear of the mark's colour.
        const bool beside = w > std::abs(b.x - a.x) + 6.0f &&
                            mark.kind >= LevelMap::MarkKind::YearItem &&
                            mark.kind != LevelMap::MarkKind::Block;
        // A 20-pixel label on a 10-pixel mark exceeds 10 + 6 and goes to its right; on a 30-pixel
        // mark it is centred. The 4-pixel gap also clears a footprint widened to its 2-pixel
        // minimum half size.
        const float x = beside ? std::max(a.x, b.x) + 4.0f : centre.x - w * 0.5f;
        // Text is placed by its baseline, so it is moved down by about a third of its size to look
        // centred.
        canvas.Text(mark.label, {x, centre.y + size * 0.36f}, size, kWhite, kInk);
    }
}

void LevelMapPainter::PaintHeader(MapCanvas& canvas) const {
    canvas.FillRect({0.0f, 0.0f}, {float(width_), float(header_ - 4)}, {34, 40, 46, 255});
    std::string title = style_.title;
    title +=
        (title.empty() ? "" : "   ") + engine::Format::Number(map_.length, "0") + " units of road";
    canvas.Text(title, {10.0f, 22.0f}, 16.0f, kWhite);
    // Must match the constructor's formula, or the legend would not fit the header height worked
    // out there.
    const int perRow = std::max(1, (width_ - 16) / 140);
    int slot = 0;
    // Slots fill row by row: with 4 per row, slot 5 lands in the second row and second place, at x
    // 150 and y 52.
    const auto swatch = [&](Rgba colour, const std::string& name) {
        const float x = 10.0f + (slot % perRow) * 140.0f;
        const float y = 34.0f + (slot / perRow) * 18.0f;
        canvas.FillRect({x, y + 2.0f}, {x + 12.0f, y + 14.0f}, colour);
        canvas.StrokeRect({x, y + 2.0f}, {x + 12.0f, y + 14.0f}, 1.0f, Darker(colour));
        canvas.Text(name, {x + 17.0f, y + 13.0f}, 11.0f, kWhite);
        ++slot;
    };
    for (LevelMap::PieceKind kind :
         {LevelMap::PieceKind::Road, LevelMap::PieceKind::PreEnding, LevelMap::PieceKind::MiniGame,
          LevelMap::PieceKind::Plinko, LevelMap::PieceKind::Ending}) {
        std::string name = LevelMap::PieceKindName(kind);
        // The cast matters because toupper is undefined for negative char values.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        swatch(PieceColour(kind), name + (kind == LevelMap::PieceKind::Road ? "" : " road"));
    }
    for (LevelMap::MarkKind kind : kLegendOrder)
        swatch(MarkColour(kind), LevelMap::MarkKindName(kind));
}

}  // namespace app
