/*
 * Turns a TrueType file into distance-field glyphs in a shared texture atlas, and decodes the
 * UTF-8 that selects them. Load reads the whole file, sets up stb_truetype and converts the
 * vertical metrics to em units; GetGlyph then rasterises a glyph the first time it is asked for
 * and keeps the result in a map. Kerning reads the same face but touches neither map nor atlas.
 * The atlas is held by reference, so it must outlive the font.
 */
#include "app/gl/Font.h"

#include "engine/core/Log.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace app {

// info keeps pointers into bytes, so the buffer must stay unchanged for as long as the face is
// used.
struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to field pixels
};

// The lead byte gives the number of continuation bytes and its own payload bits; each further byte
// adds six bits. The caller must keep i below s.size(), since the first byte is read unchecked.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the string is refused before its missing bytes are read: a
    // three-byte lead at index 4 of a 6-byte string gives 4 + 2 >= 6.
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // For the bytes C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::string Font::FindDefaultFontPath() {
    // A set variable decides alone: if its file is missing the result is empty and the list below
    // is not tried.
    if (const char* env = std::getenv("BLASTLANE_FONT"); env && *env)
        return std::filesystem::exists(env) ? env : "";
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
    };
    for (const char* path : kCandidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return "";
}

Font::Font(std::string path, TextureAtlas& atlas)
    : path_(std::move(path)), atlas_(atlas), face_(std::make_unique<Face>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, TextureAtlas& atlas, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font file '" + path + "'";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font(path, atlas));
    Face& face = *font->face_;
    face.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = face.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(face.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face.info, face.bytes.data(), offset)) {
        error = "'" + path + "' is not a TrueType font";
        return nullptr;
    }
    face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(kFieldEm));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
    // With 2048 units per em, scale is 48 / 2048 and toEm is 1 / 2048, so an ascent of 1536
    // becomes 0.75.
    const float toEm = face.scale / static_cast<float>(kFieldEm);
    font->ascent_ = static_cast<float>(ascent) * toEm;
    font->descent_ = static_cast<float>(descent) * toEm;
    font->lineHeight_ = static_cast<float>(ascent - descent + gap) * toEm;
    return font;
}

const Glyph& Font::GetGlyph(char32_t cp) {
    // References into an unordered_map survive later insertions, so a returned glyph stays valid
    // while more are added.
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    Face& face = *face_;
    const int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
    const float toEm = 1.0f / static_cast<float>(kFieldEm);
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face.info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * face.scale * toEm;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The field reaches 0 at kFieldPadding pixels outside the outline and 255 as far inside.
    constexpr unsigned char kOnEdge = 128;
    // 128 / 6 is about 21.3 levels per pixel, so three pixels outside the outline the field is 128
    // - 64 = 64.
    constexpr float kDistanceScale = 128.0f / static_cast<float>(kFieldPadding);
    unsigned char* field = stbtt_GetGlyphSDF(&face.info, face.scale, index, kFieldPadding, kOnEdge,
                                             kDistanceScale, &w, &h, &xoff, &yoff);
    if (field && w > 0 && h > 0) {
        g.region = atlas_.Allocate(w, h);
        // An invalid region skips only the copy; the glyph still gets its metrics and is cached,
        // so it is not rasterised again.
        if (g.region.valid()) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t v = field[y * w + x];
                    *atlas_.Pixel(g.region.x + x, g.region.y + y) =
                        v | (v << 8) | (v << 16) | (v << 24);
                }
            }
            atlas_.Touch(g.region.y, g.region.y + h);
        }
        // yoff is the top of the bitmap below the baseline in y-down pixels.
        g.offset = {static_cast<float>(xoff) * toEm, -static_cast<float>(yoff + h) * toEm};
        g.size = {static_cast<float>(w) * toEm, static_cast<float>(h) * toEm};
    }
    if (field) stbtt_FreeSDF(field, nullptr);
    return glyphs_.emplace(cp, g).first->second;
}

float Font::Kerning(char32_t left, char32_t right) const {
    const int k = stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(left),
                                                static_cast<int>(right));
    return static_cast<float>(k) * face_->scale / static_cast<float>(kFieldEm);
}

}  // namespace app
