#pragma once
// Opening web pages without a desktop: remembers the requests.

#include "engine/platform/BrowserBackend.h"

#include <string>
#include <vector>

namespace engine {

/// Records every address it is asked to open and reports success.
class HeadlessBrowserBackend final : public BrowserBackend {
public:
    /// Appends the address to the record; returns true.
    bool Open(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }
    /// Addresses opened so far, oldest first.
    const std::vector<std::string>& Opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
