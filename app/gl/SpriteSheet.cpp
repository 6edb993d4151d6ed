/*
 * Paints the app's icons into the texture atlas when a SpriteSheet is constructed, and maps sprite
 * names and registry ids to atlas regions. The catalogue pairs each name with a function that
 * layers shapes through SpritePainter; Paint allocates a region and runs that function. The
 * constructor fills byName_, then RegisterBuiltIns adds the names to the shared registry and Sync
 * extends the id lookup byId_ from both. Sync has to run again after further sprites are
 * registered, since Region answers with the white region for ids it hasn't seen.
 */
#include "app/gl/SpriteSheet.h"

#include "app/gl/SpritePainter.h"
#include "engine/core/Log.h"
#include "engine/ui/SpriteRegistry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <functional>

namespace app {
namespace {

using V = glm::vec2;
using C = glm::vec4;

// Side in pixels of a catalogue picture or placeholder. It also becomes the size under which
// catalogue sprites are registered, and RoundedRect's border is derived from that size.
constexpr int kSpriteSize = 128;
const C kInk{0.13f, 0.15f, 0.24f, 1.0f};
const C kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const C kGold{1.0f, 0.80f, 0.16f, 1.0f};
const C kGoldDark{0.84f, 0.52f, 0.05f, 1.0f};
const C kGoldLight{1.0f, 0.93f, 0.50f, 1.0f};

// Scales the colour and keeps alpha, so a shaded translucent colour stays equally translucent.
// Results above 1 aren't clamped here.
C Shade(const C& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
// Replaces the alpha rather than multiplying it.
C Alpha(const C& c, float a) {
    return {c.r, c.g, c.b, a};
}

// Positive angles turn counter-clockwise, because y points up. A point 0.4 above the centre turned
// by half pi lands 0.4 to its left, which is how ArrowLeft is made from ArrowUp.
std::vector<V> Rotated(const std::vector<V>& pts, V centre, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    std::vector<V> out;
    for (const V& p : pts) {
        const V d = p - centre;
        out.push_back(centre + V(d.x * c - d.y * s, d.x * s + d.y * c));
    }
    return out;
}

// half holds half the width and height. The box turns about its own centre, so parts of one
// picture that must turn together need Rotated with a common pivot instead.
std::vector<V> Box(V centre, V half, float radians = 0.0f) {
    return Rotated({centre + V(-half.x, -half.y), centre + V(half.x, -half.y),
                    centre + V(half.x, half.y), centre + V(-half.x, half.y)},
                   centre, radians);
}

// Signed distance to a closed polygon, built like the painter's own but usable inside larger
// distance expressions. Consecutive points must differ: an edge of zero length would divide by
// zero and spoil the result.
float PolyDist(V p, const std::vector<V>& v) {
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const V pa = p - v[j], ba = v[i] - v[j];
        const float h = glm::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        d = std::min(d, glm::length(pa - ba * h));
        if (((v[i].y > p.y) != (v[j].y > p.y)) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

/// A white-filled symbol with a dark rim: stays readable on any background and takes a tint.
void Symbol(SpritePainter& p, const std::function<float(V)>& d, float rim = 0.05f,
            const C& fill = kWhite) {
    // Subtracting rim from the distance grows the shape outwards by that much, so the ink goes
    // down first and shows only as a border around the fill. The default 0.05 is 6.4 pixels of a
    // 128-pixel picture.
    p.Shape([&](V q) { return d(q) - rim; }, Alpha(kInk, 0.9f));
    p.Shape(d, fill);
}

// The lambda holds pts by reference, which works because both shapes are painted before this call
// returns.
void SymbolPoly(SpritePainter& p, const std::vector<V>& pts, float rim = 0.05f,
                const C& fill = kWhite) {
    Symbol(
        p, [&pts](V q) { return PolyDist(q, pts); }, rim, fill);
}

/// A round coloured badge that pictures sit on.
void Badge(SpritePainter& p, const C& color) {
    // A soft shadow, shifted down by 0.03 so that it shows below the disc.
    p.Circle({0.5f, 0.47f}, 0.47f, Alpha(kInk, 0.35f), 3.0f);
    // The darker disc stays visible as a ring between radius 0.42 and 0.47.
    p.Circle({0.5f, 0.5f}, 0.47f, Shade(color, 0.72f));
    p.Circle({0.5f, 0.5f}, 0.42f, color);
    // max(a, -b) keeps what is inside a and outside b. Here b is the same disc moved down by 0.1,
    // which leaves a highlight crescent along the top, from y 0.82 to 0.92 at its thickest.
    p.Shape(
        [](V q) {
            return std::max(glm::length(q - V(0.5f, 0.5f)) - 0.42f,
                            -(glm::length(q - V(0.5f, 0.40f)) - 0.42f));
        },
        Alpha(kWhite, 0.18f));
}

void Coin(SpritePainter& p, V c, float r) {
    p.Circle(c, r, kGoldDark);
    // The face is moved up by 0.06 r, so the dark edge is 0.20 r thick at the bottom but 0.08 r at
    // the top, and the coin looks raised.
    p.Circle(c + V(0.0f, r * 0.06f), r * 0.86f, kGold);
    p.Ring(c, r * 0.62f, r * 0.08f, Alpha(kGoldDark, 0.8f));
    p.Star(c, 5, r * 0.40f, r * 0.17f, kGoldLight);
    // A thin ring at 0.72 r, cut by a diagonal half-plane. The part that remains is a glint
    // reaching about 67 degrees to either side of the up-right direction.
    p.Shape(
        [=](V q) {
            return std::max(std::abs(glm::length(q - c) - r * 0.72f) - r * 0.05f,
                            -(q.x - c.x + q.y - c.y - r * 0.4f));
        },
        Alpha(kWhite, 0.7f));
}

// The fuse and spark reach well outside the body: the spark's tips end 1.53 r to the right of c
// and 1.63 r above it. Callers have to leave room for that, so the Bomb icon with r = 0.32 sits at
// (0.42, 0.4) and its spark ends near x 0.91 and y 0.92.
void SmallBomb(SpritePainter& p, V c, float r, const C& body = C(0.18f, 0.20f, 0.30f, 1.0f)) {
    const V fuseBase = c + V(r * 0.55f, r * 0.75f);
    // Painted before the body, which then covers its lower part.
    p.Polygon(Box(fuseBase, V(r * 0.22f, r * 0.18f), -0.6f), Shade(body, 0.8f));
    p.Circle(c, r, body);
    p.Circle(c + V(-r * 0.35f, r * 0.35f), r * 0.25f, Alpha(kWhite, 0.45f), 2.0f);
    p.Polyline({fuseBase, fuseBase + V(r * 0.25f, r * 0.35f), fuseBase + V(r * 0.55f, r * 0.45f)},
               r * 0.14f, C(0.62f, 0.45f, 0.25f, 1.0f));
    const V spark = fuseBase + V(r * 0.6f, r * 0.5f);
    p.Star(spark, 8, r * 0.38f, r * 0.15f, C(1.0f, 0.55f, 0.1f, 1.0f));
    p.Circle(spark, r * 0.12f, C(1.0f, 0.95f, 0.5f, 1.0f));
}

// Runs from y 0.1 to 0.9 and is symmetric about x 0.5, so turning it about (0.5, 0.5) in quarter
// turns keeps it inside the picture.
std::vector<V> ArrowUp() {
    return {{0.5f, 0.9f},  {0.86f, 0.52f}, {0.64f, 0.52f}, {0.64f, 0.1f},
            {0.36f, 0.1f}, {0.36f, 0.52f}, {0.14f, 0.52f}};
}

void Speaker(SpritePainter& p) {
    SymbolPoly(p, {{0.12f, 0.38f},
                   {0.3f, 0.38f},
                   {0.52f, 0.18f},
                   {0.52f, 0.82f},
                   {0.3f, 0.62f},
                   {0.12f, 0.62f}});
}

using Painter = std::function<void(SpritePainter&)>;

// Built once, on first use. The list order is also the order in which RegisterBuiltIns offers the
// names to the registry. Within an entry, shapes are listed back to front, since each one is
// composited over those before it. The distance lambdas run for each pixel scanned, so shapes that
// don't depend on the pixel are cheaper to build outside them.
const std::vector<std::pair<std::string, Painter>>& Catalogue() {
    static const std::vector<std::pair<std::string, Painter>> list = {
        {"Circle",
         [](SpritePainter& p) {
             // Radius 0.48 leaves about 2.5 pixels free on each side, so the smoothed edge isn't
             // cut off by the region.
             p.Circle({0.5f, 0.5f}, 0.48f, kWhite);
         }},
        {"RoundedRect",
         [](SpritePainter& p) {
             // Inset plus radius is 0.22 of the side, about 28 of 128 pixels. It must stay below
             // the quarter that RegisterBuiltIns uses as the border, or slicing would stretch the
             // corners.
             p.RoundedRect({0.02f, 0.02f}, {0.98f, 0.98f}, 0.2f, kWhite);
         }},
        {"Coin",
         [](SpritePainter& p) {
             Coin(p, {0.5f, 0.5f}, 0.46f);
         }},
        {"Bomb",
         [](SpritePainter& p) {
             SmallBomb(p, {0.42f, 0.4f}, 0.32f);
         }},
        {"Lock",
         [](SpritePainter& p) {
             // The rings come first because the body's top edge, at y 0.6, passes through their
             // centre and hides the lower half, leaving an arch. The lighter ring is half as
             // thick, which keeps 0.03 of ink on each side.
             p.Ring({0.5f, 0.6f}, 0.19f, 0.12f, kInk);
             p.Ring({0.5f, 0.6f}, 0.19f, 0.06f, C(0.78f, 0.82f, 0.88f, 1.0f));
             p.RoundedRect({0.18f, 0.08f}, {0.82f, 0.6f}, 0.1f, kInk);
             p.RoundedRect({0.22f, 0.12f}, {0.78f, 0.56f}, 0.07f, kGold);
             p.RoundedRect({0.22f, 0.12f}, {0.78f, 0.24f}, 0.05f, Alpha(kGoldDark, 0.6f));
             p.Circle({0.5f, 0.38f}, 0.07f, kInk);
             p.Polygon({{0.46f, 0.36f}, {0.54f, 0.36f}, {0.56f, 0.2f}, {0.44f, 0.2f}}, kInk);
         }},
        {"Check",
         [](SpritePainter& p) {
             const std::vector<V> pts{{0.16f, 0.52f}, {0.4f, 0.28f}, {0.84f, 0.74f}};
             // The same path is drawn twice. The widths 0.24 and 0.14 leave a rim of 0.05 on each
             // side, matching the default rim of Symbol.
             p.Polyline(pts, 0.24f, Alpha(kInk, 0.9f));
             p.Polyline(pts, 0.14f, kWhite);
         }},
        {"Star",
         [](SpritePainter& p) {
             p.Star({0.5f, 0.48f}, 5, 0.49f, 0.22f, C(0.95f, 0.5f, 0.05f, 1.0f));
             p.Star({0.5f, 0.48f}, 5, 0.40f, 0.18f, kGold);
             p.Star({0.5f, 0.52f}, 5, 0.22f, 0.1f, Alpha(kGoldLight, 0.8f), 2.0f);
         }},
        {"ArrowUp", [](SpritePainter& p) { SymbolPoly(p, ArrowUp()); }},
        {"ArrowDown",
         [](SpritePainter& p) {
             SymbolPoly(p, Rotated(ArrowUp(), {0.5f, 0.5f}, glm::pi<float>()));
         }},
        {"ArrowLeft",
         [](SpritePainter& p) {
             SymbolPoly(p, Rotated(ArrowUp(), {0.5f, 0.5f}, glm::half_pi<float>()));
         }},
        {"ArrowRight",
         [](SpritePainter& p) {
             SymbolPoly(p, Rotated(ArrowUp(), {0.5f, 0.5f}, -glm::half_pi<float>()));
         }},
        {"Close",
         [](SpritePainter& p) {
             // min joins the two crossed bars into a single shape, so the ink rim follows the
             // outline of the whole cross and doesn't run over either bar. Subtracting 0.02
             // thickens the bars from 0.07 to 0.09 on each side of their axis and rounds their
             // corners. The angle 0.785 is about 45 degrees.
             Symbol(p, [](V q) {
                 const float a = PolyDist(q, Box({0.5f, 0.5f}, {0.36f, 0.07f}, 0.785f));
                 const float b = PolyDist(q, Box({0.5f, 0.5f}, {0.36f, 0.07f}, -0.785f));
                 return std::min(a, b) - 0.02f;
             });
         }},
        {"Play",
         [](SpritePainter& p) {
             SymbolPoly(p, {{0.28f, 0.14f}, {0.86f, 0.5f}, {0.28f, 0.86f}});
         }},
        {"Gear",
         [](SpritePainter& p) {
             // Kept in a local that outlives the Symbol call, because the lambda refers to it and
             // would otherwise rebuild the outline for each pixel.
             const auto teeth = SpritePainter::StarPoints({0.5f, 0.5f}, 8, 0.44f, 0.34f);
             Symbol(p, [&teeth](V q) {
                 const float body =
                     std::min(PolyDist(q, teeth), glm::length(q - V(0.5f, 0.5f)) - 0.34f);
                 // Cuts the hole of radius 0.13. Symbol's rim grows inwards here as well, so ink
                 // fills the band from 0.08 to 0.13 and the middle stays transparent.
                 return std::max(body, -(glm::length(q - V(0.5f, 0.5f)) - 0.13f));
             });
         }},
        {"SoundOn",
         [](SpritePainter& p) {
             Speaker(p);
             // Each wave is a ring around the picture's centre, cut to the part right of x 0.6 so
             // that it doesn't cover the speaker.
             for (const float r : {0.2f, 0.33f})
                 Symbol(
                     p,
                     [r](V q) {
                         return std::max(std::abs(glm::length(q - V(0.5f, 0.5f)) - r) - 0.035f,
                                         -(q.x - 0.6f));
                     },
                     0.04f);
         }},
        {"SoundOff",
         [](SpritePainter& p) {
             Speaker(p);
             // The cross is one joined shape, as in Close, but smaller and moved to x 0.74, beside
             // the speaker.
             Symbol(
                 p,
                 [](V q) {
                     return std::min(PolyDist(q, Box({0.74f, 0.5f}, {0.16f, 0.04f}, 0.785f)),
                                     PolyDist(q, Box({0.74f, 0.5f}, {0.16f, 0.04f}, -0.785f)));
                 },
                 0.04f);
         }},
        {"Music",
         [](SpritePainter& p) {
             // Two eighth notes joined by a beam.
             Symbol(p, [](V q) {
                 const float heads = std::min(glm::length(q - V(0.3f, 0.26f)) - 0.12f,
                                              glm::length(q - V(0.7f, 0.34f)) - 0.12f);
                 // The stems sit on the right side of the heads, and the second is 0.08 higher,
                 // just as its head is.
                 const float stems = std::min(PolyDist(q, Box({0.395f, 0.52f}, {0.03f, 0.27f})),
                                              PolyDist(q, Box({0.795f, 0.6f}, {0.03f, 0.27f})));
                 // The stems are 0.4 apart and differ by 0.08 in height, a slope of 0.2, hence the
                 // beam's tilt of 0.2 radians.
                 const float beam = PolyDist(q, Box({0.595f, 0.82f}, {0.23f, 0.06f}, 0.2f));
                 return std::min({heads, stems, beam});
             });
         }},
        {"Vibration",
         [](SpritePainter& p) {
             // This is the rounded rectangle distance of SpritePainter::RoundedRect written out
             // with radius 0.05, because Symbol needs the distance itself to add the rim.
             Symbol(p, [](V q) {
                 const V c(0.5f, 0.5f), h(0.17f, 0.32f);
                 const V d = glm::abs(q - c) - h + 0.05f;
                 return glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f) - 0.05f;
             });
             p.RoundedRect({0.38f, 0.26f}, {0.62f, 0.72f}, 0.02f, Alpha(kInk, 0.8f));
             // s mirrors the zigzag to the left and right of the centre line.
             for (const float s : {-1.0f, 1.0f})
                 p.Polyline({{0.5f + s * 0.27f, 0.3f},
                             {0.5f + s * 0.33f, 0.4f},
                             {0.5f + s * 0.27f, 0.5f},
                             {0.5f + s * 0.33f, 0.6f},
                             {0.5f + s * 0.27f, 0.7f}},
                            0.05f, kWhite);
         }},
        {"AdVideo",
         [](SpritePainter& p) {
             p.RoundedRect({0.08f, 0.2f}, {0.92f, 0.8f}, 0.12f, kInk);
             // Inset by 0.04 on each side, which leaves the ink below visible as a frame.
             p.RoundedRect({0.12f, 0.24f}, {0.88f, 0.76f}, 0.09f, C(0.98f, 0.36f, 0.42f, 1.0f));
             p.Polygon({{0.4f, 0.34f}, {0.66f, 0.5f}, {0.4f, 0.66f}}, kWhite);
         }},
        {"Hand",
         [](SpritePainter& p) {
             Symbol(p, [](V q) {
                 // A capsule: the distance to the segment from a to b, less the radius 0.08. Its
                 // lower end, at y 0.55, lies within the palm, whose top is at y 0.56, so min
                 // joins the two without a gap.
                 const float finger = [&] {
                     const V a(0.42f, 0.55f), b(0.42f, 0.88f);
                     const V pa = q - a, ba = b - a;
                     const float h = glm::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
                     return glm::length(pa - ba * h) - 0.08f;
                 }();
                 const V c(0.52f, 0.34f), h(0.2f, 0.22f);
                 // The palm is a rounded rectangle with corner radius 0.1.
                 const V d = glm::abs(q - c) - h + 0.1f;
                 const float palm =
                     glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f) - 0.1f;
                 return std::min(finger, palm);
             });
         }},
        {"Skill_Explosion",
         [](SpritePainter& p) {
             Badge(p, C(0.95f, 0.35f, 0.2f, 1.0f));
             // The layers shrink from star to star to the white core, so a strip of each earlier
             // colour remains around the next one.
             p.Star({0.5f, 0.5f}, 10, 0.36f, 0.2f, C(1.0f, 0.62f, 0.1f, 1.0f));
             p.Star({0.5f, 0.5f}, 10, 0.24f, 0.13f, C(1.0f, 0.9f, 0.35f, 1.0f));
             p.Circle({0.5f, 0.5f}, 0.08f, kWhite);
         }},
        {"Skill_DoubleScatter",
         [](SpritePainter& p) {
             Badge(p, C(0.25f, 0.55f, 0.95f, 1.0f));
             SmallBomb(p, {0.33f, 0.42f}, 0.14f);
             SmallBomb(p, {0.6f, 0.42f}, 0.14f);
         }},
        {"Skill_TripleScatter",
         [](SpritePainter& p) {
             Badge(p, C(0.6f, 0.35f, 0.9f, 1.0f));
             // Two bombs below and one above, centred between them at x 0.44. The group sits left
             // of the badge's centre because the sparks reach to the right.
             SmallBomb(p, {0.3f, 0.36f}, 0.12f);
             SmallBomb(p, {0.58f, 0.36f}, 0.12f);
             SmallBomb(p, {0.44f, 0.6f}, 0.12f);
         }},
        {"Skill_Increment",
         [](SpritePainter& p) {
             Badge(p, C(0.3f, 0.78f, 0.35f, 1.0f));
             SmallBomb(p, {0.38f, 0.42f}, 0.17f);
             // A plus sign as one twelve-point outline with arms 0.06 thick, centred at (0.73,
             // 0.59). The narrower rim suits its small size.
             SymbolPoly(p,
                        {{0.64f, 0.56f},
                         {0.7f, 0.56f},
                         {0.7f, 0.5f},
                         {0.76f, 0.5f},
                         {0.76f, 0.56f},
                         {0.82f, 0.56f},
                         {0.82f, 0.62f},
                         {0.76f, 0.62f},
                         {0.76f, 0.68f},
                         {0.7f, 0.68f},
                         {0.7f, 0.62f},
                         {0.64f, 0.62f}},
                        0.03f);
         }},
        {"Skill_Sticky",
         [](SpritePainter& p) {
             Badge(p, C(0.55f, 0.82f, 0.2f, 1.0f));
             const C slime(0.3f, 0.95f, 0.45f, 1.0f);
             p.Shape(
                 [](V q) {
                     // A disc and a triangle joined into a drop. The triangle's base, at y 0.5,
                     // lies within the disc, whose top is at 0.62, so no seam shows.
                     const float blob = glm::length(q - V(0.5f, 0.42f)) - 0.2f;
                     const float tip = PolyDist(q, {{0.33f, 0.5f}, {0.5f, 0.8f}, {0.67f, 0.5f}});
                     return std::min(blob, tip);
                 },
                 Shade(slime, 0.7f));
             // Smaller than the disc of the drop by 0.04, so the darker slime remains as an edge.
             p.Circle({0.5f, 0.42f}, 0.16f, slime);
             p.Circle({0.43f, 0.48f}, 0.05f, Alpha(kWhite, 0.7f));
         }},
        {"Skill_Scalar",
         [](SpritePainter& p) {
             Badge(p, C(0.15f, 0.72f, 0.75f, 1.0f));
             SmallBomb(p, {0.3f, 0.34f}, 0.09f);
             SmallBomb(p, {0.55f, 0.5f}, 0.2f);
         }},
        {"Skill_Ricochet",
         [](SpritePainter& p) {
             Badge(p, C(0.95f, 0.35f, 0.65f, 1.0f));
             const std::vector<V> path{
                 {0.2f, 0.62f}, {0.38f, 0.32f}, {0.56f, 0.62f}, {0.72f, 0.4f}};
             // The wide dark stroke under the narrow white one leaves an outline of 0.025 on each
             // side.
             p.Polyline(path, 0.12f, Alpha(kInk, 0.6f));
             p.Polyline(path, 0.07f, kWhite);
             SymbolPoly(
                 p, Rotated({{0.84f, 0.24f}, {0.62f, 0.3f}, {0.78f, 0.46f}}, {0.75f, 0.33f}, 0.0f),
                 0.03f);
         }},
        {"Upgrade_Power",
         [](SpritePainter& p) {
             Badge(p, C(0.93f, 0.27f, 0.27f, 1.0f));
             // A single outline in point order; the two steps at y 0.46 and 0.56 produce the
             // jagged middle.
             SymbolPoly(p,
                        {{0.56f, 0.86f},
                         {0.3f, 0.46f},
                         {0.48f, 0.46f},
                         {0.42f, 0.14f},
                         {0.72f, 0.56f},
                         {0.54f, 0.56f}},
                        0.04f, C(1.0f, 0.9f, 0.3f, 1.0f));
         }},
        {"Upgrade_Rate",
         [](SpritePainter& p) {
             Badge(p, C(0.98f, 0.6f, 0.15f, 1.0f));
             // The second chevron is the first moved right by 0.2. Its notch, at x 0.66, stays 0.1
             // clear of the first one's tip, at 0.56, which leaves room for both rims.
             for (const float x : {0.3f, 0.5f})
                 SymbolPoly(p,
                            {{x, 0.26f},
                             {x + 0.1f, 0.26f},
                             {x + 0.26f, 0.5f},
                             {x + 0.1f, 0.74f},
                             {x, 0.74f},
                             {x + 0.16f, 0.5f}},
                            0.03f);
         }},
        {"Upgrade_Range",
         [](SpritePainter& p) {
             Badge(p, C(0.25f, 0.6f, 0.95f, 1.0f));
             p.Ring({0.5f, 0.5f}, 0.26f, 0.06f, kWhite);
             p.Ring({0.5f, 0.5f}, 0.12f, 0.05f, kWhite);
             p.Circle({0.5f, 0.5f}, 0.04f, kWhite);
             // Four ticks, a quarter turn apart, from radius 0.2 to 0.36. They cross the outer
             // ring, which covers 0.23 to 0.29.
             for (int i = 0; i < 4; ++i) {
                 const float a = glm::half_pi<float>() * i;
                 const V d(std::cos(a), std::sin(a));
                 p.Line(V(0.5f) + d * 0.2f, V(0.5f) + d * 0.36f, 0.05f, kWhite);
             }
         }},
        {"Upgrade_Income",
         [](SpritePainter& p) {
             Badge(p, C(0.25f, 0.75f, 0.4f, 1.0f));
             // The bars are stacked from the bottom: y is 0.28, 0.38 and 0.48, and with half a
             // height of 0.05 each one starts where the one below ends. The gold part starts 0.02
             // higher than the dark one, so a dark line separates neighbours.
             for (int i = 0; i < 3; ++i) {
                 const float y = 0.28f + 0.1f * i;
                 p.RoundedRect({0.28f, y - 0.05f}, {0.72f, y + 0.05f}, 0.05f, kGoldDark);
                 p.RoundedRect({0.29f, y - 0.03f}, {0.71f, y + 0.05f}, 0.04f, kGold);
             }
             // Painted last, since its lower edge at y 0.50 overlaps the top bar, which ends at
             // 0.53.
             Coin(p, {0.5f, 0.64f}, 0.14f);
         }},
        {"Upgrade_Year",
         [](SpritePainter& p) {
             Badge(p, C(0.55f, 0.4f, 0.85f, 1.0f));
             p.RoundedRect({0.3f, 0.74f}, {0.7f, 0.8f}, 0.02f, kWhite);
             p.RoundedRect({0.3f, 0.2f}, {0.7f, 0.26f}, 0.02f, kWhite);
             // One outline that narrows to 0.04 at y 0.5, so the two halves stay connected by a
             // thin neck.
             p.Polygon({{0.34f, 0.74f},
                        {0.66f, 0.74f},
                        {0.52f, 0.5f},
                        {0.66f, 0.26f},
                        {0.34f, 0.26f},
                        {0.48f, 0.5f}},
                       C(0.85f, 0.92f, 1.0f, 1.0f));
             p.Polygon({{0.4f, 0.64f}, {0.6f, 0.64f}, {0.5f, 0.52f}}, C(1.0f, 0.8f, 0.35f, 1.0f));
             p.Polygon({{0.5f, 0.42f}, {0.62f, 0.28f}, {0.38f, 0.28f}}, C(1.0f, 0.8f, 0.35f, 1.0f));
         }},
        {"Year_0",
         [](SpritePainter& p) {
             Badge(p, C(0.72f, 0.52f, 0.32f, 1.0f));
             p.Polygon(Box({0.5f, 0.5f}, {0.05f, 0.28f}, 0.6f), C(0.5f, 0.32f, 0.18f, 1.0f));
             p.Polygon(
                 {{0.52f, 0.58f}, {0.64f, 0.74f}, {0.78f, 0.7f}, {0.8f, 0.56f}, {0.68f, 0.48f}},
                 C(0.62f, 0.64f, 0.66f, 1.0f));
         }},
        {"Year_1",
         [](SpritePainter& p) {
             Badge(p, C(0.85f, 0.6f, 0.3f, 1.0f));
             p.Line({0.28f, 0.24f}, {0.66f, 0.66f}, 0.05f, C(0.5f, 0.32f, 0.18f, 1.0f));
             // The line rises by 0.42 over 0.38, about 0.74 radians clockwise from vertical. The
             // head is drawn upright and turned by that same angle about the line's end, so
             // changing one end of the line means updating the angle and the pivot too.
             p.Polygon(Rotated({{0.66f, 0.58f}, {0.74f, 0.66f}, {0.66f, 0.84f}, {0.58f, 0.66f}},
                               {0.66f, 0.66f}, -0.74f),
                       C(0.8f, 0.5f, 0.25f, 1.0f));
         }},
        {"Year_2",
         [](SpritePainter& p) {
             Badge(p, C(0.45f, 0.6f, 0.78f, 1.0f));
             const float a = -0.785f;
             p.Polygon(
                 Rotated(
                     {{0.46f, 0.42f}, {0.54f, 0.42f}, {0.54f, 0.8f}, {0.5f, 0.88f}, {0.46f, 0.8f}},
                     {0.5f, 0.5f}, a),
                 C(0.88f, 0.92f, 0.96f, 1.0f));
             p.Polygon(Box({0.5f, 0.4f}, {0.14f, 0.03f}, a), kGoldDark);
             p.Polygon(Box({0.5f, 0.3f}, {0.03f, 0.09f}, a), C(0.45f, 0.28f, 0.15f, 1.0f));
         }},
        {"Year_3",
         [](SpritePainter& p) {
             Badge(p, C(0.35f, 0.6f, 0.4f, 1.0f));
             p.Polygon(Box({0.54f, 0.56f}, {0.26f, 0.08f}, 0.45f), C(0.22f, 0.24f, 0.28f, 1.0f));
             // Painted after the tilted bar, so the disc covers part of its lower edge: at x 0.42
             // the disc reaches y 0.49 and the bar starts near 0.41.
             p.Circle({0.42f, 0.36f}, 0.13f, C(0.55f, 0.35f, 0.2f, 1.0f));
             p.Circle({0.42f, 0.36f}, 0.05f, C(0.3f, 0.2f, 0.12f, 1.0f));
         }},
        {"Year_4",
         [](SpritePainter& p) {
             Badge(p, C(0.28f, 0.36f, 0.62f, 1.0f));
             p.Polygon({{0.4f, 0.2f}, {0.6f, 0.2f}, {0.6f, 0.6f}, {0.5f, 0.82f}, {0.4f, 0.6f}},
                       kGold);
             // Covers the lower end of the gold outline and sticks out by 0.02 on both sides.
             p.RoundedRect({0.38f, 0.18f}, {0.62f, 0.34f}, 0.02f, kGoldDark);
         }},
        {"Year_5",
         [](SpritePainter& p) {
             Badge(p, C(0.5f, 0.3f, 0.75f, 1.0f));
             // Painted before the body, with a slightly blurred edge.
             p.Polygon({{0.5f, 0.22f}, {0.58f, 0.1f}, {0.42f, 0.1f}}, C(1.0f, 0.6f, 0.15f, 1.0f),
                       2.0f);
             p.Polygon({{0.36f, 0.22f}, {0.44f, 0.36f}, {0.56f, 0.36f}, {0.64f, 0.22f}},
                       C(0.93f, 0.3f, 0.3f, 1.0f));
             p.Shape(
                 [](V q) {
                     // The corner radius equals half the width, 0.09, so the body is a capsule
                     // with fully round ends, from y 0.24 to 0.80. It covers the middle of the red
                     // shape painted before it.
                     const V c(0.5f, 0.52f), h(0.09f, 0.28f);
                     const V d = glm::abs(q - c) - h + 0.09f;
                     return glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f) -
                            0.09f;
                 },
                 C(0.92f, 0.94f, 0.98f, 1.0f));
             p.Circle({0.5f, 0.58f}, 0.045f, C(0.3f, 0.6f, 0.95f, 1.0f));
         }},
    };
    return list;
}

// A linear search, which is enough because it runs only when a picture is painted. The returned
// pointer stays valid, as the catalogue is a static that is never changed. Null means the name has
// no picture.
const Painter* FindPainter(std::string_view name) {
    for (const auto& [n, painter] : Catalogue())
        if (n == name) return &painter;
    return nullptr;
}

}  // namespace

// The position in this list is the index that InlineRegion takes, so reordering or inserting names
// changes which picture an existing index shows.
const std::vector<std::string>& SpriteSheet::InlineSprites() {
    static const std::vector<std::string> names{"Coin",  "Star",    "Bomb",      "Lock",
                                                "Check", "ArrowUp", "ArrowDown", "AdVideo"};
    return names;
}

// White and SoftCircle are listed by hand because the constructor paints them itself; the rest
// follows the catalogue, so a new entry there is registered without a change here.
const std::vector<std::string>& SpriteSheet::BuiltInNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out{"White", "SoftCircle"};
        for (const auto& entry : Catalogue()) out.push_back(entry.first);
        return out;
    }();
    return names;
}

SpriteSheet::SpriteSheet(TextureAtlas& atlas) : atlas_(atlas) {
    white_ = atlas_.Allocate(8, 8);
    // A constant distance of -1 puts each pixel deep inside the shape, so the whole region is
    // filled.
    SpritePainter(atlas_, white_).Shape([](glm::vec2) { return -1.0f; }, kWhite);
    // Plain fills (full-screen backgrounds) stretch these 8 pixels across the screen; sampled to
    // the region's border, filtering would blend in the transparent gutter and fade the fill's
    // edges over half a stretched pixel. The coordinates stop at the outer pixels' centres.
    const float halfTexel = 0.5f / static_cast<float>(atlas_.size());
    white_.uvMin += glm::vec2(halfTexel);
    white_.uvMax -= glm::vec2(halfTexel);
    soft_ = atlas_.Allocate(64, 64);
    {
        // The order matters: the fade only scales what is already painted, so the white fill has
        // to come first.
        SpritePainter p(atlas_, soft_);
        p.Shape([](glm::vec2) { return -1.0f; }, kWhite);
        p.RadialFade();
    }
    // Copied after the coordinates were narrowed above, so a lookup by name gets the narrowed
    // region as well.
    byName_["White"] = white_;
    byName_["SoftCircle"] = soft_;
    // byName_ has to be complete before RegisterBuiltIns, which takes the sprite sizes from it and
    // whose Sync would paint a placeholder for a missing name.
    for (const auto& entry : Catalogue()) byName_[entry.first] = Paint(entry.first);
    RegisterBuiltIns();
}

// Leaves names that are already in the registry alone, so they keep their ids and sizes and a
// second SpriteSheet adds no duplicates.
void SpriteSheet::RegisterBuiltIns() {
    engine::SpriteRegistry& registry = engine::SpriteRegistry::Default();
    for (const std::string& name : BuiltInNames()) {
        const AtlasRegion& r = byName_[name];
        if (registry.Find(name) < 0)
            registry.Register(name, {static_cast<float>(r.width), static_cast<float>(r.height)});
    }
    // The rounded rectangle's corners (radius 0.2 of its side, inset 0.02) end within 32 of its
    // 128 pixels: sliced there, buttons, cards and pills of any size keep round corners.
    const int rounded = registry.Find("RoundedRect");
    // A quarter of the width on all four sides: 128 * 0.25 = 32 pixels. An entry registered
    // earlier with a width below 64 is left without this border.
    if (const engine::SpriteInfo* info = registry.Get(rounded); info && info->size.x >= 64.0f)
        registry.SetBorder(rounded, glm::vec4(info->size.x * 0.25f));
    // Comes last so that the ids just registered get their regions.
    Sync();
}

// Takes a new piece of the atlas on each call and remembers nothing, so callers store the result
// in byName_ to avoid painting a name twice. If the region isn't valid, the painter draws nothing.
AtlasRegion SpriteSheet::Paint(const std::string& name) {
    const AtlasRegion region = atlas_.Allocate(kSpriteSize, kSpriteSize);
    SpritePainter painter(atlas_, region);
    if (const Painter* p = FindPainter(name)) {
        (*p)(painter);
    } else {
        // A sprite the game registered that no picture exists for: a visible placeholder.
        painter.RoundedRect({0.05f, 0.05f}, {0.95f, 0.95f}, 0.2f, C(0.55f, 0.6f, 0.7f, 1.0f));
        painter.RoundedRect({0.12f, 0.12f}, {0.88f, 0.88f}, 0.15f, C(0.8f, 0.84f, 0.9f, 1.0f));
    }
    return region;
}

// Brings byId_ level with the registry, where position n holds the region of sprite id n. Only new
// ids are added: with 40 known and 45 registered, ids 40 to 44 are looked up and appended. When
// the counts match it returns at once.
void SpriteSheet::Sync() {
    const engine::SpriteRegistry& registry = engine::SpriteRegistry::Default();
    const int count = registry.Count();
    if (static_cast<int>(byId_.size()) == count) return;
    // Only the id table is dropped. byName_ keeps its pictures, so names registered again reuse
    // their regions and take no more atlas space.
    if (static_cast<int>(byId_.size()) > count) byId_.clear();  // the registry was cleared
    while (static_cast<int>(byId_.size()) < count) {
        const engine::SpriteInfo* info = registry.Get(static_cast<int>(byId_.size()));
        const std::string name = info ? info->name : std::string();
        auto it = byName_.find(name);
        if (it == byName_.end()) {
            engine::Log::Warning("Sprites: no picture for sprite '{}'; drawing a placeholder",
                                 name);
            // Storing the placeholder under its name means the warning and the painting happen
            // once per name, even if the id table is rebuilt later.
            it = byName_.emplace(name, Paint(name)).first;
        }
        byId_.push_back(it->second);
    }
}

// Ids that are negative or not yet synced get the white region, so drawing still has valid
// coordinates. The reference may point into byId_, so don't keep it across a Sync, which can grow
// or clear that table.
const AtlasRegion& SpriteSheet::Region(int spriteId) const {
    if (spriteId < 0 || spriteId >= static_cast<int>(byId_.size())) return white_;
    return byId_[static_cast<std::size_t>(spriteId)];
}

// An unknown name gets the white region; unlike Sync, this lookup doesn't paint a placeholder.
const AtlasRegion& SpriteSheet::Region(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? white_ : it->second;
}

// Null tells the caller that the index is out of range; a valid index yields a pointer to the
// region stored under that name.
const AtlasRegion* SpriteSheet::InlineRegion(int index) const {
    const auto& names = InlineSprites();
    if (index < 0 || index >= static_cast<int>(names.size())) return nullptr;
    return &Region(names[static_cast<std::size_t>(index)]);
}

}  // namespace app
