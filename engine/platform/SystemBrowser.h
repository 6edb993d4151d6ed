#pragma once
// Opens web pages (the privacy policy, store pages) in the user's browser.

#include "engine/platform/BrowserBackend.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Opens absolute http and https addresses through a backend, never through a shell. Any
/// other address (file:, javascript:, custom schemes, relative or malformed text) is refused
/// with a log line, because the address may come from remote configuration.
class SystemBrowser {
public:
    /// A browser using a HeadlessBrowserBackend until SetBackend is called.
    SystemBrowser();
    /// A browser using `backend` (nullptr: a HeadlessBrowserBackend).
    explicit SystemBrowser(std::unique_ptr<BrowserBackend> backend);
    ~SystemBrowser();

    /// Replaces the backend (nullptr: a HeadlessBrowserBackend).
    void SetBackend(std::unique_ptr<BrowserBackend> backend);
    /// The backend addresses go to; never null.
    BrowserBackend& Backend() const { return *backend_; }

    /// Opens the address when IsOpenableURL accepts it and the backend succeeds; otherwise
    /// logs why and returns false.
    bool OpenURL(std::string_view url);

    /// True for an absolute http:// or https:// address with a host, an optional numeric
    /// port and only characters a URL may hold unescaped. Else false, with the reason in
    /// `reason` when given.
    static bool IsOpenableURL(std::string_view url, std::string* reason = nullptr);

private:
    std::unique_ptr<BrowserBackend> backend_;
};

}  // namespace engine
