/*
 * Turns marked-up text into a list of styled runs in one pass from left to right. Characters
 * gather in a pending buffer; a tag that changes the style, or a sprite, first flushes that buffer
 * as a run, so text keeps the style that was in force when it was read. Tag handlers report
 * whether they accepted the tag, and a refusal sends its '<' back into the text. Stripping tags is
 * the same parse with the styles thrown away, so both agree on tag syntax.
 */
#include "engine/ui/RichText.h"

#include "engine/core/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, which bytes above 127 can be
    // where char is signed, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The length test keeps a lone quote character from counting as both its opening and its
    // closing quote. Mismatched quotes stay in the value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> ParseFloat(std::string_view s) {
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    return engine::NumberText::ParseFloat(s);
}

std::optional<int> ParseIndex(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be the number: "12a" stops early, "-1" is negative and a value too big
    // for int sets `ec`, so each gives nullopt.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Largest font size a tag may ask for, canvas units (ten times a full-screen headline): larger
/// values, and products like 3e38em that overflow to infinity, are held to it.
constexpr float kMaxTagFontSize = 1000.0f;

// Font size of a <size=...> value: absolute (N, Npx), or relative to the text's own size
// (Nem, N%, +N, -N). Relative forms do not stack across nested tags.
std::optional<float> ParseSize(std::string_view v, float baseSize) {
    v = Unquote(v);
    std::optional<float> n;
    float size = 0.0f;
    // Suffixes are tested before the sign, so "+50%" is half the base size and not base plus 50.
    // With a base of 36, "50%" gives 18, "1.5em" gives 54, "+4" gives 40 and "-4" gives 32.
    if (v.ends_with("%")) {
        n = ParseFloat(v.substr(0, v.size() - 1));
        if (n) size = baseSize * *n / 100.0f;
    } else if (v.ends_with("em")) {
        n = ParseFloat(v.substr(0, v.size() - 2));
        if (n) size = baseSize * *n;
    } else if (v.ends_with("px")) {
        n = ParseFloat(v.substr(0, v.size() - 2));
        if (n) size = *n;
    } else if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        n = ParseFloat(v);
        if (n) size = baseSize + *n;
    } else {
        n = ParseFloat(v);
        if (n) size = *n;
    }
    // Written as a negated >= so that NaN is refused along with negative results, such as "-50" on
    // a base of 36. Infinity passes and is cut to the maximum below.
    if (!n || !(size >= 0.0f)) return std::nullopt;
    return std::min(size, kMaxTagFontSize);
}

// State of one parse. It starts from the base style with empty stacks and is not reset by Run, so
// each text needs a new Parser. The base style and the output are held by reference and must
// outlive it.
class Parser {
public:
    Parser(const TextStyle& base, std::vector<TextRun>& out) : base_(base), cur_(base), out_(out) {}

    void Run(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c != '<') {
                pending_ += c;
                ++i;
                continue;
            }
            // The scan goes byte by byte, which suits UTF-8 because the bytes of a multi-byte
            // character are all above 127 and cannot look like '<' or '>'. In "a < b <b>", the
            // first '<' finds the final '>' but has another '<' before it, so it is text.
            const std::size_t close = text.find('>', i + 1);
            const std::string_view tag = close == std::string_view::npos
                                             ? std::string_view()
                                             : text.substr(i + 1, close - i - 1);
            // No '>' at all, or another '<' first: this '<' is an ordinary character.
            const bool isTag =
                close != std::string_view::npos && tag.find('<') == std::string_view::npos;
            if (isTag && (noparse_ ? EndNoparse(tag) : Apply(tag))) {
                i = close + 1;
            } else {
                pending_ += '<';
                // Only the '<' is consumed; the rest of the refused tag is read again as ordinary
                // characters.
                ++i;
            }
        }
        Flush();
    }

private:
    void Flush() {
        if (pending_.empty()) return;
        // Joins text whose style ended up unchanged. For "a<b></b>c" the bold part is empty, so
        // "c" is added to the run holding "a" and the result is one run "ac". A sprite run in
        // between prevents the join.
        if (!out_.empty() && out_.back().kind == TextRun::Kind::Text && out_.back().style == cur_) {
            out_.back().text += pending_;
        } else {
            TextRun run;
            run.text = pending_;
            run.style = cur_;
            out_.push_back(std::move(run));
        }
        pending_.clear();
    }

    // Inside <noparse> only its closing tag is markup.
    bool EndNoparse(std::string_view tag) {
        if (Lower(tag) != "/noparse") return false;
        noparse_ = false;
        return true;
    }

    // Applies one tag (the text between '<' and '>'); false when it is not a tag we know,
    // which leaves it to be shown as written.
    bool Apply(std::string_view tag) {
        if (tag.empty()) return false;
        const std::size_t eq = tag.find('=');
        const std::size_t space = tag.find(' ');
        // When '=' or the space is absent its position is npos, the largest value, so min picks
        // the other one, or the whole tag if both are absent.
        const std::string name = Lower(tag.substr(0, std::min(eq, space)));
        if (name == "sprite") return Sprite(tag.substr(std::string_view("sprite").size()));
        // Only sprite tags take attributes; "<b x>" or "<color=#fff x>" is not markup.
        if (space != std::string_view::npos) return false;
        const bool hasValue = eq != std::string_view::npos;
        const std::string_view value = hasValue ? tag.substr(eq + 1) : std::string_view();

        if (name == "b" || name == "i" || name == "u") return Flag(name[0], true, hasValue);
        if (name == "/b" || name == "/i" || name == "/u") return Flag(name[1], false, hasValue);
        if (name == "br" && !hasValue) {
            pending_ += '\n';
            return true;
        }
        if (name == "noparse" && !hasValue) {
            noparse_ = true;
            return true;
        }
        if (name == "/noparse" && !hasValue) return true;
        if (name == "color" && hasValue) {
            glm::vec4 c;
            // The value is parsed before anything changes, so a refused tag leaves the style, the
            // stack and the pending text as they were.
            if (!RichText::ParseColor(value, c)) return false;
            Flush();
            // Colours and sizes have separate stacks, so overlapping tags such as
            // <color=red><size=50></color></size> each restore their own value.
            colors_.push_back(cur_.color);
            cur_.color = c;
            return true;
        }
        if (name == "/color" && !hasValue) {
            Flush();
            if (!colors_.empty()) {
                cur_.color = colors_.back();
                colors_.pop_back();
            }
            return true;
        }
        if (name == "size" && hasValue) {
            const auto size = ParseSize(value, base_.size);
            if (!size) return false;
            Flush();
            sizes_.push_back(cur_.size);
            cur_.size = *size;
            return true;
        }
        if (name == "/size" && !hasValue) {
            Flush();
            if (!sizes_.empty()) {
                cur_.size = sizes_.back();
                sizes_.pop_back();
            }
            return true;
        }
        return false;
    }

    bool Flag(char which, bool open, bool hasValue) {
        if (hasValue) return false;
        // A count, because these tags can nest: in <b><b>x</b>y</b> it runs 1, 2, 1, 0 and y is
        // still bold. Stopping at zero keeps a stray closing tag from cancelling a later opening
        // one.
        int& depth = which == 'b' ? bold_ : which == 'i' ? italic_ : underline_;
        Flush();
        if (open) {
            ++depth;
        } else if (depth > 0) {
            --depth;
        }
        (which == 'b' ? cur_.bold : which == 'i' ? cur_.italic : cur_.underline) = depth > 0;
        return true;
    }

    // "<sprite=N ...>", "<sprite index=N>", "<sprite name=X>", with optional "tint=0|1" and
    // "color=..." attributes; `rest` is what follows the word "sprite".
    bool Sprite(std::string_view rest) {
        // Built aside and added only once every attribute is accepted, so a bad attribute leaves
        // no half-made sprite in the output. It takes the current style, whose colour a color
        // attribute can replace.
        TextRun run;
        run.kind = TextRun::Kind::Sprite;
        run.style = cur_;
        bool found = false;
        auto attribute = [&](std::string_view key, std::string_view v) {
            if (key.empty() || key == "index") {
                const auto index = ParseIndex(Unquote(v));
                // `found` allows one index or one name per tag; a second of either refuses the
                // tag.
                if (!index || found) return false;
                run.spriteIndex = *index;
                return found = true;
            }
            if (key == "name") {
                v = Unquote(v);
                if (v.empty() || found) return false;
                run.spriteName = std::string(v);
                return found = true;
            }
            if (key == "tint") return v == "0" || v == "1";
            if (key == "color") return RichText::ParseColor(v, run.style.color);
            return false;
        };
        // The first attribute may be the tag's own value: "=N".
        if (!rest.empty() && rest.front() == '=') {
            // For "=3 color=red" the space is at 2, so the value is the 1 character "3" and `rest`
            // becomes " color=red", keeping the leading space the loop expects.
            const std::size_t end = rest.find(' ');
            if (!attribute("", rest.substr(1, end == std::string_view::npos ? end : end - 1)))
                return false;
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        }
        while (!rest.empty()) {
            if (rest.front() != ' ') return false;
            rest.remove_prefix(1);
            // One trailing space is accepted. Two spaces in a row yield an empty item without '=',
            // which refuses the tag.
            if (rest.empty()) break;
            const std::size_t end = rest.find(' ');
            const std::string_view item = rest.substr(0, end);
            const std::size_t eq = item.find('=');
            if (eq == std::string_view::npos ||
                !attribute(Lower(item.substr(0, eq)), item.substr(eq + 1)))
                return false;
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        }
        if (!found) return false;
        // Text read before the sprite has to go out first to keep the reading order.
        Flush();
        out_.push_back(std::move(run));
        return true;
    }

    const TextStyle& base_;
    TextStyle cur_;
    std::vector<TextRun>& out_;
    std::string pending_;
    std::vector<glm::vec4> colors_;
    std::vector<float> sizes_;
    int bold_ = 0, italic_ = 0, underline_ = 0;
    bool noparse_ = false;
};

}  // namespace

bool RichText::ParseColor(std::string_view value, glm::vec4& out) {
    value = Unquote(value);
    if (value.empty()) return false;
    if (value.front() != '#') {
        struct Named {
            const char* name;
            glm::vec4 color;
        };
        static const Named kNames[] = {
            {"black", {0, 0, 0, 1}},
            {"blue", {0, 0, 1, 1}},
            {"green", {0, 1, 0, 1}},
            {"orange", {1, 128 / 255.0f, 0, 1}},
            {"purple", {160 / 255.0f, 32 / 255.0f, 240 / 255.0f, 1}},
            {"red", {1, 0, 0, 1}},
            {"white", {1, 1, 1, 1}},
            {"yellow", {1, 1, 0, 1}},
        };
        const std::string lower = Lower(value);
        for (const Named& n : kNames) {
            if (lower == n.name) {
                out = n.color;
                return true;
            }
        }
        return false;
    }
    const std::string_view hex = value.substr(1);
    for (char c : hex)
        if (HexDigit(c) < 0) return false;
    // Starting from ones makes alpha opaque when the value has no alpha digits.
    glm::vec4 c(1.0f);
    if (hex.size() == 3 || hex.size() == 4) {
        // Multiplying by 17 doubles the digit: 8 becomes 136, which is hex 88, and f becomes 255.
        // So "#f80" equals "#ff8800".
        for (std::size_t i = 0; i < hex.size(); ++i)
            c[static_cast<int>(i)] = HexDigit(hex[i]) * 17 / 255.0f;
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (std::size_t i = 0; i < hex.size() / 2; ++i)
            c[static_cast<int>(i)] =
                (HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1])) / 255.0f;
    } else {
        return false;
    }
    // `out` is written only on success, which lets Sprite pass its run's colour directly.
    out = c;
    return true;
}

void RichText::Parse(std::string_view text, const TextStyle& base, std::vector<TextRun>& out) {
    // This destroys the old runs before parsing, so neither `text` nor `base` may refer into
    // `out`.
    out.clear();
    Parser(base, out).Run(text);
}

std::vector<TextRun> RichText::Parse(std::string_view text, const TextStyle& base) {
    std::vector<TextRun> out;
    Parse(text, base, out);
    return out;
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    // Refused tags are text to the parser and stay in the result; <br> leaves a newline.
    for (const TextRun& run : Parse(text, TextStyle{}))
        if (run.kind == TextRun::Kind::Text) out += run.text;
    return out;
}

}  // namespace engine
