#pragma once
// Rich-text markup of UI texts, parsed into styled runs: plain text runs and inline sprites.
//
// Tags: <color=#rgb|#rgba|#rrggbb|#rrggbbaa|name>...</color>, <size=N|Npx|Nem|N%|+N|-N>...
// </size> (relative forms are measured from the text's own font size, not from the enclosing
// tag), <b>, <i>, <u> with their closing tags, <sprite=N>, <sprite index=N>, <sprite name=X>
// (name optionally quoted), <br> and <noparse>...</noparse>. Tags nest; a closing tag restores
// the value before the matching opening tag. A tag that is unknown or malformed (bad value,
// missing '>') is shown as literal text, so a typo is visible instead of silently eating text.
// A closing tag without an opening one does nothing.

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Style of one run.
struct TextStyle {
    glm::vec4 color{1.0f};   ///< RGBA 0..1
    float size = 36.0f;      ///< font size, canvas units
    bool bold = false;       ///< <b>
    bool italic = false;     ///< <i>
    bool underline = false;  ///< <u>
    bool operator==(const TextStyle&) const = default;
};

/// A piece of text with one style, or one inline sprite.
struct TextRun {
    enum class Kind { Text, Sprite };
    Kind kind = Kind::Text;  ///< what the run is
    std::string text;        ///< Text: UTF-8 characters to show ('\n' breaks the line)
    int spriteIndex = -1;    ///< Sprite: index in the text's sprite set, -1 when by name
    std::string spriteName;  ///< Sprite: name when given by name
    TextStyle style;         ///< colour, size and flags at this point
    bool operator==(const TextRun&) const = default;
};

/// The rich-text parser.
class RichText {
public:
    /// Parses `text` starting from `base` into runs; adjacent text of one style is one run.
    static std::vector<TextRun> Parse(std::string_view text, const TextStyle& base);
    /// Same, appending to `out` (cleared first) to reuse its capacity.
    static void Parse(std::string_view text, const TextStyle& base, std::vector<TextRun>& out);
    /// Parses a colour value: #rgb, #rgba, #rrggbb, #rrggbbaa or a name (black, blue, green,
    /// orange, purple, red, white, yellow). False on anything else.
    static bool ParseColor(std::string_view value, glm::vec4& out);
    /// The text with the markup removed and sprites left out.
    static std::string StripTags(std::string_view text);
};

}  // namespace engine
