#pragma once
// Opens web pages with the desktop's URL handler.

#include "engine/platform/BrowserBackend.h"

namespace app {

/// Hands addresses to SDL_OpenURL, which calls the desktop's opener directly (no shell).
/// SystemBrowser has already refused anything but absolute http(s) addresses.
class SdlBrowserBackend final : public engine::BrowserBackend {
public:
    /// Opens the address; false (logged) when the desktop could not.
    bool Open(const std::string& url) override;
};

}  // namespace app
