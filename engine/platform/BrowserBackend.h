#pragma once
// The device side of opening a web page: the desktop's URL handler, or a recorder.

#include <string>

namespace engine {

/// Hands a checked http(s) address to whatever opens web pages on this platform.
class BrowserBackend {
public:
    virtual ~BrowserBackend() = default;
    /// Opens the address; false when the platform could not. Receives only addresses that
    /// SystemBrowser has checked, and must not pass them through a shell.
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace engine
