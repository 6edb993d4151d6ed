#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include "UiTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace engine;

namespace {

std::string Hex(const glm::vec4& c) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += fmt::format("{:02x}", static_cast<int>(std::lround(c[i] * 255.0f)));
    return out;
}

// Compact description of the runs: quoted text or [sprite ...], then the style values that
// differ from the base style in braces, runs joined by '|'.
std::string Describe(const std::vector<TextRun>& runs, const TextStyle& base) {
    std::string out;
    for (const TextRun& r : runs) {
        if (!out.empty()) out += '|';
        if (r.kind == TextRun::Kind::Text) {
            out += '"' + r.text + '"';
        } else if (r.spriteIndex >= 0) {
            out += fmt::format("[sprite {}]", r.spriteIndex);
        } else {
            out += "[sprite name=" + r.spriteName + "]";
        }
        std::string style;
        auto add = [&](const std::string& s) { style += (style.empty() ? "" : ",") + s; };
        if (r.style.color != base.color) add("c=" + Hex(r.style.color));
        if (r.style.size != base.size) add(fmt::format("s={:g}", r.style.size));
        if (r.style.bold) add("b");
        if (r.style.italic) add("i");
        if (r.style.underline) add("u");
        if (!style.empty()) out += "{" + style + "}";
    }
    return out;
}

struct ParseCase {
    const char* input;
    const char* expected;
};

const ParseCase kCases[] = {
    {"plain text", R"("plain text")"},
    // Money texts: the coin icon after or before the amount.
    {"1.8k <sprite=0>", R"("1.8k "|[sprite 0])"},
    {"<sprite=0> 250", R"([sprite 0]|" 250")"},
    {"<sprite index=3><sprite name=\"coin\"><sprite name=gem tint=1>",
     "[sprite 3]|[sprite name=coin]|[sprite name=gem]"},
    // Colours with and without alpha, short forms, names, any case.
    {"<color=#ff0000>red</color> back", R"("red"{c=ff0000ff}|" back")"},
    {"<color=#00FF0080>half</color>", R"("half"{c=00ff0080})"},
    {"<color=#f00>a</color><color=#0f08>b</color><COLOR=Yellow>c</COLOR>",
     R"("a"{c=ff0000ff}|"b"{c=00ff0088}|"c"{c=ffff00ff})"},
    // Nesting restores the enclosing value; a sprite takes the colour around it.
    {"<color=#ff0000>a<color=#0000ff>b<sprite=1></color>c</color>d",
     R"("a"{c=ff0000ff}|"b"{c=0000ffff}|[sprite 1]{c=0000ffff}|"c"{c=ff0000ff}|"d")"},
    // Sizes: absolute, percent, em and +/- are relative to the text's own size (36), and do
    // not compound when nested; runs of equal style merge.
    {"<size=18>a</size><size=50%>b</size><size=+4>c</size><size=2em>d</size><size=20px>e</size>",
     R"("ab"{s=18}|"c"{s=40}|"d"{s=72}|"e"{s=20})"},
    {"<size=50%>a<size=50%>b</size>c</size>", R"("abc"{s=18})"},
    // Sizes beyond any screen are held to 1000 (3e38em would overflow to infinity).
    {"<size=3e38em>a</size><size=1e38%>b</size><size=5000>c", R"("abc"{s=1000})"},
    {"<u>x<b>y</b></u>z<i>w</i>", R"("x"{u}|"y"{b,u}|"z"|"w"{i})"},
    {"a<br>b", "\"a\nb\""},
    {"<noparse><b>x</b></noparse>y", R"("<b>x</b>y")"},
    // A closing tag with nothing open does nothing.
    {"a</color></size></b>b", R"("ab")"},
    // Malformed or unknown markup stays visible as written.
    {"<color=#zz0000>x", R"("<color=#zz0000>x")"},
    {"<color=#ff000>x<color=ff0000>y", R"("<color=#ff000>x<color=ff0000>y")"},
    {"<size=abc>x<size=-100>y", R"("<size=abc>x<size=-100>y")"},
    {"<sprite=>a<sprite=-1>b<sprite>c<sprite=2 bogus=1>",
     R"("<sprite=>a<sprite=-1>b<sprite>c<sprite=2 bogus=1>")"},
    {"<wave>hi</wave>", R"("<wave>hi</wave>")"},
    {"<b x>y", R"("<b x>y")"},
    {"a < b <b", R"("a < b <b")"},
    {"x <<b>y</b>", R"("x <"|"y"{b})"},
};

}  // namespace

TEST(RichTextTest, ParsesMarkupIntoStyledRuns) {
    TextStyle base;
    base.size = 36.0f;
    for (const ParseCase& c : kCases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Describe(RichText::Parse(c.input, base), base), c.expected);
    }
}

TEST(RichTextTest, RunsStartFromTheBaseStyle) {
    TextStyle base;
    base.color = {0, 0, 1, 0.5f};
    base.size = 20.0f;
    const auto runs = RichText::Parse("a<size=50%>b<sprite=0>", base);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].style, base);
    EXPECT_FLOAT_EQ(runs[1].style.size, 10.0f);
    EXPECT_EQ(runs[2].style.color, base.color);
    EXPECT_FLOAT_EQ(runs[2].style.size, 10.0f);
}

TEST(RichTextTest, TextCachesRunsUntilItsStyleChanges) {
    uitest::UiWorld ui;
    auto* text = ui.Element("Label")->gameObject()->AddComponent<Text>();
    text->SetText("x<color=#ff0000>y</color><sprite=0>");
    text->SetColor({0, 1, 0, 1});
    ASSERT_EQ(text->runs().size(), 3u);
    EXPECT_EQ(text->runs()[0].style.color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(text->GetParsedText(), "xy");

    text->SetColor({1, 1, 1, 1});
    text->SetFontSize(10.0f);
    EXPECT_EQ(text->runs()[0].style.color, glm::vec4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(text->runs()[2].style.size, 10.0f);

    text->SetRichText(false);
    ASSERT_EQ(text->runs().size(), 1u);
    EXPECT_EQ(text->GetParsedText(), "x<color=#ff0000>y</color><sprite=0>");
}

TEST(RichTextTest, EstimatedSizeCountsCharactersSpritesAndLines) {
    TextStyle base;
    base.size = 10.0f;
    // "héllo" is 5 characters in 6 bytes; the sprite is one em; the second line is 2 characters.
    const glm::vec2 size = Text::EstimateSize(RichText::Parse("h\xc3\xa9llo<sprite=0>\nab", base));
    EXPECT_FLOAT_EQ(size.x, 5 * 5.5f + 10.0f);
    EXPECT_FLOAT_EQ(size.y, 2 * 12.0f);
}
