/*
 * Checks how named sprites become painted rectangles in one shared atlas texture, along with the
 * neighbouring pieces: shelf packing, procedural images, font loading and UTF-8 decoding. The
 * sprite tests take the atlas and the sheet from a fixture, look ids up in the default registry
 * and read the painted pixels back. A name registered afterwards gets its own region only once the
 * sheet is synced, so that order matters. The other tests build a small atlas of their own or need
 * none.
 */
#include "app/gl/SpriteSheet.h"

#include "GlTestSupport.h"
#include "app/gl/GlTextures.h"
#include "engine/core/Log.h"

namespace {

// Takes the highest alpha over the region's pixels, with the right and top limits excluded. A
// blank or zero-sized region gives 0 and so fails the callers' 0.9 threshold.
float MaxAlpha(const app::TextureAtlas& atlas, const app::AtlasRegion& r) {
    float a = 0.0f;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) a = std::max(a, atlas.Read(x, y).a);
    return a;
}

using SpriteSheetTest = apptest::AtlasFixture;

TEST_F(SpriteSheetTest, EveryBuiltInSpriteIsPaintedAndRegistered) {
    const engine::SpriteRegistry& registry = engine::SpriteRegistry::Default();
    for (const std::string& name : app::SpriteSheet::BuiltInNames()) {
        const int id = registry.Find(name);
        // Stops here for an unknown name: a negative id resolves to the white fill, which is valid
        // and could hide the missing sprite in the checks below.
        ASSERT_GE(id, 0) << name;
        const app::AtlasRegion& r = sprites->Region(id);
        EXPECT_TRUE(r.valid()) << name;
        EXPECT_EQ(r, sprites->Region(name)) << name;
        EXPECT_GT(MaxAlpha(*atlas, r), 0.9f) << name << " is blank";
    }
    for (const char* wanted :
         {"Coin", "Bomb", "Lock", "Check", "Star", "ArrowUp", "Skill_Ricochet", "Year_0"})
        EXPECT_GE(registry.Find(wanted), 0) << wanted;
    // The result is a pointer that is null for an index without a sprite, such as 99 below, so it
    // is asserted before it is dereferenced.
    ASSERT_TRUE(sprites->InlineRegion(0));
    EXPECT_EQ(*sprites->InlineRegion(0), sprites->Region("Coin"));
    EXPECT_EQ(sprites->InlineRegion(99), nullptr);
}

// A plain fill stretched over the whole screen keeps hard, opaque edges: its corners sample
// the outer pixels' centres, never the transparent gutter around them.
TEST_F(SpriteSheetTest, ThePlainFillNeverSamplesItsGutter) {
    const app::AtlasRegion& white = sprites->White();
    const float size = static_cast<float>(atlas->size());
    // The two opposite corners give the extremes of the mapping. A fill 4 pixels wide at x = 10
    // must map between 10.5 and 13.5; the 0.001 allows for rounding when UVs are scaled back to
    // pixels.
    for (const glm::vec2 corner : {glm::vec2(0.0f), glm::vec2(1.0f)}) {
        const glm::vec2 texel = white.Uv(corner) * size;  // in pixels
        EXPECT_GE(texel.x, white.x + 0.5f - 1e-3f);
        EXPECT_LE(texel.x, white.x + white.width - 0.5f + 1e-3f);
        EXPECT_GE(texel.y, white.y + 0.5f - 1e-3f);
        EXPECT_LE(texel.y, white.y + white.height - 0.5f + 1e-3f);
    }
    EXPECT_EQ(sprites->Region("White"), white);
}

TEST_F(SpriteSheetTest, SpritesTheGameRegistersLaterGetAPlaceholder) {
    engine::LogCapture log;
    // Registering only creates the id. The sheet has no region for it until Sync paints the
    // placeholder and logs the name, so the log capture has to exist before that call.
    const int id = engine::SpriteRegistry::Default().Register("GunIcon_Musket", {64, 64});
    EXPECT_EQ(sprites->Region(id), sprites->White());  // not synced yet
    sprites->Sync();
    const app::AtlasRegion& r = sprites->Region(id);
    EXPECT_FALSE(r == sprites->White());
    EXPECT_GT(MaxAlpha(*atlas, r), 0.9f);
    EXPECT_TRUE(log.Contains("GunIcon_Musket"));
    EXPECT_EQ(sprites->Region(-1), sprites->White());
}

TEST(TextureAtlas, PacksWithoutOverlapAndRefusesWhenFull) {
    // Two 30-wide boxes take 60 of the 64 pixels, so a third cannot stand beside them and starts a
    // new shelf. Two shelves of height 20 leave at most 24 rows, too few for a 40-high box.
    app::TextureAtlas atlas(64);
    const app::AtlasRegion a = atlas.Allocate(30, 20), b = atlas.Allocate(30, 20),
                           c = atlas.Allocate(30, 20);
    ASSERT_TRUE(a.valid() && b.valid() && c.valid());
    EXPECT_GE(b.x, a.x + a.width);   // same shelf, after a
    EXPECT_GE(c.y, a.y + a.height);  // next shelf
    engine::LogCapture log;
    EXPECT_FALSE(atlas.Allocate(40, 40).valid());  // no room left: said once
    EXPECT_FALSE(atlas.Allocate(40, 40).valid());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_FALSE(atlas.Allocate(100, 5).valid());  // never fits
    EXPECT_FALSE(atlas.Allocate(0, 5).valid());
    // The repeated 40x40 request added nothing to the count, while the oversized and the
    // zero-width requests raise it from 1 to 3.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

TEST(ProceduralTextures, KnownNamesHaveImagesAndOthersNone) {
    for (const char* name :
         {"White", "Checker", "Stripes", "Chevron", "Grid", "Noise", "Gradient"}) {
        const app::TextureImage img = app::MakeProceduralTexture(name);
        EXPECT_GT(img.width, 0) << name;
        // One element per pixel; the cast comes first so that the product is computed as size_t
        // rather than int.
        EXPECT_EQ(img.pixels.size(), static_cast<std::size_t>(img.width) * img.height) << name;
    }
    // The chevron map is a mask: both of its colours occur.
    const app::TextureImage chevron = app::MakeProceduralTexture("Chevron");
    EXPECT_NE(std::count(chevron.pixels.begin(), chevron.pixels.end(), 0xFFFFFFFFu), 0);
    EXPECT_NE(std::count(chevron.pixels.begin(), chevron.pixels.end(), 0xFF000000u), 0);
    EXPECT_TRUE(app::MakeProceduralTexture("NoSuchTexture").pixels.empty());
}

TEST(Font, MissingOrBrokenFilesAreReported) {
    app::TextureAtlas atlas(64);
    std::string error;
    EXPECT_FALSE(app::Font::Load("/nonexistent/font.ttf", atlas, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // This file exists, so loading gets past opening it and has to fail on its content, with a
    // different message from the missing path.
    EXPECT_FALSE(app::Font::Load(BLASTLANE_SOURCE_DIR "/CMakeLists.txt", atlas, error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

TEST(Utf8, DecodesAndRecoversFromBadBytes) {
    // Valid sequences of one to four bytes, then FF, which never occurs in UTF-8, a plain z, and a
    // three-byte sequence cut off after two bytes.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x92\xB0\xFFz\xE2\x82";
    // NextCodePoint moves this index forward; it must do so on bad bytes too, or the loop below
    // would not end.
    std::size_t i = 0;
    std::vector<char32_t> out;
    while (i < text.size()) out.push_back(app::NextCodePoint(text, i));
    // Each bad byte yields its own U+FFFD and decoding resumes at the next one, so z survives and
    // the two cut-off bytes give two replacements.
    const std::vector<char32_t> expected{U'a',   U'é', U'€',   U'\U0001F4B0',
                                         0xFFFD, U'z', 0xFFFD, 0xFFFD};
    EXPECT_EQ(out, expected);
}

}  // namespace
