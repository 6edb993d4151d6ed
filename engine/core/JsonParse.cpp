#include "engine/core/JsonParse.h"

#include <algorithm>

namespace engine {
namespace {

// The library's message without its "[json.exception.kind.N] " prefix.
std::string Message(const std::exception& e) {
    std::string text = e.what();
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find("] ");
        if (close != std::string::npos) text.erase(0, close + 2);
    }
    return text;
}

// Quoted text in a message, cut to a short prefix so a huge bad token never floods a log line.
std::string Quoted(const std::string& s) {
    constexpr std::size_t kMax = 40;
    if (s.size() <= kMax) return s;
    return s.substr(0, kMax) + "...";
}

}  // namespace

std::string JsonParse::Printable(std::string_view text, std::size_t maxLength) {
    std::string out;
    const bool cut = text.size() > maxLength;
    if (cut) text = text.substr(0, maxLength);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    if (cut) out += "...";
    return out;
}

std::string JsonParse::Position(const std::string& text, std::size_t byteOffset) {
    const std::size_t end = std::min(byteOffset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool JsonParse::Parse(const std::string& text, nlohmann::json& out, std::string& problem) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts the offending byte from 1.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        // The library's own text repeats the position ("parse error at line 1, column 5: ...");
        // keep only the explanation after it.
        std::string message = Message(e);
        const std::size_t column = message.find("column ");
        const std::size_t colon = message.find(": ", column == std::string::npos ? 0 : column);
        if (colon != std::string::npos) message = message.substr(colon + 2);
        if (message.size() > 200) message = message.substr(0, 200) + "...";
        problem = Position(text, at) + ": " + message;
    } catch (const nlohmann::json::out_of_range& e) {
        // A number beyond the range of a double: the library names the number but not where
        // it is, so find its first occurrence.
        const std::string message = Message(e);
        const std::size_t open = message.find('\'');
        const std::size_t close = open == std::string::npos ? open : message.find('\'', open + 1);
        if (close != std::string::npos) {
            const std::string number = message.substr(open + 1, close - open - 1);
            const std::size_t at = text.find(number);
            problem = (at == std::string::npos ? std::string("somewhere") : Position(text, at)) +
                      ": number " + Quoted(number) + " is too large";
        } else {
            problem = Message(e);
        }
    } catch (const nlohmann::json::exception& e) {
        problem = Message(e);
    }
    out = nlohmann::json();
    return false;
}

}  // namespace engine
