/*
 * Checks an address piece by piece and passes it to the backend only when every check holds.
 * OpenURL relies on IsOpenableURL, which cuts the text into scheme, authority, port and host, and
 * leaves through Refuse with a reason at the first failure. The checks build on one another: the
 * character test covers the whole text before any cutting, and the host tests run only on a
 * non-empty host.
 */
#include "engine/platform/SystemBrowser.h"

#include "engine/core/Log.h"
#include "engine/platform/HeadlessBrowserBackend.h"

#include <cctype>

namespace engine {
namespace {

bool IsAlnum(char c) {
    // The cast matters because the character functions are undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

/// Characters RFC 3986 allows in a URL without percent-encoding (plus '%' itself).
bool IsUrlChar(char c) {
    if (IsAlnum(c)) return true;
    static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=%";
    return kAllowed.find(c) != std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool Refuse(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// The caller must rule out an empty host first, since front() needs a character.
bool IsHostName(std::string_view host) {
    if (!IsAlnum(host.front())) return false;
    if (host.find("..") != std::string_view::npos) return false;
    for (char c : host)
        if (!IsAlnum(c) && c != '-' && c != '.') return false;
    return true;
}

bool IsIpv6Literal(std::string_view host) {
    // The minimum of three characters means the brackets enclose at least one, so "[]" is refused.
    if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2))
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
}

}  // namespace

SystemBrowser::SystemBrowser() : SystemBrowser(nullptr) {}

SystemBrowser::SystemBrowser(std::unique_ptr<BrowserBackend> backend) {
    SetBackend(std::move(backend));
}

SystemBrowser::~SystemBrowser() = default;

void SystemBrowser::SetBackend(std::unique_ptr<BrowserBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessBrowserBackend>();
}

bool SystemBrowser::OpenURL(std::string_view url) {
    std::string reason;
    if (!IsOpenableURL(url, &reason)) {
        // Quoted and escaped: a refused address may hold control characters.
        Log::Warning("SystemBrowser: refused to open {:?}: {}", url, reason);
        return false;
    }
    if (!backend_->Open(std::string(url))) {
        Log::Warning("SystemBrowser: the platform could not open '{}'", url);
        return false;
    }
    return true;
}

bool SystemBrowser::IsOpenableURL(std::string_view url, std::string* reason) {
    if (url.empty()) return Refuse(reason, "the address is empty");
    for (char c : url) {
        if (!IsUrlChar(c))
            return Refuse(reason, fmt::format("character 0x{:02x} is not allowed in an address",
                                              static_cast<unsigned char>(c)));
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return Refuse(reason, "the address has no scheme");
    const std::string_view scheme = url.substr(0, colon);
    if (!EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https"))
        return Refuse(reason, fmt::format("scheme '{}' is not http or https", scheme));
    const std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return Refuse(reason, "the address lacks '//' after the scheme");
    std::string_view authority = rest.substr(2);
    // The authority ends at the first '/', '?' or '#', or at the end of the text. Cutting here
    // first keeps an '@' or ':' in the path from being taken for user information or a port.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Drops user information up to the last '@', so "user:pw@host:80" leaves "host:80" and the
    // host that is checked is the one after it.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority;
    std::string_view port;
    const std::size_t portColon = authority.rfind(':');
    // A colon with a ']' after it belongs to an IPv6 literal. "[::1]" therefore has no port, while
    // "[::1]:8080" splits into "[::1]" and "8080".
    if (portColon != std::string_view::npos &&
        authority.find(']', portColon) == std::string_view::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
        if (port.empty() || port.size() > 5)
            return Refuse(reason, fmt::format("port '{}' is not a port number", port));
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return Refuse(reason, fmt::format("port '{}' is not a port number", port));
    }
    if (host.empty()) return Refuse(reason, "the address has no host");
    if (!IsHostName(host) && !IsIpv6Literal(host))
        return Refuse(reason, fmt::format("host '{}' is not a host name", host));
    return true;
}

}  // namespace engine
