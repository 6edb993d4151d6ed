/*
 * Checks that the browser service passes web addresses to its platform backend and refuses other
 * text with a warning. The parameterised test compares the service's answer with what the headless
 * backend recorded; the other tests cover a backend that fails and the reason given for a refusal.
 */
#include "engine/platform/SystemBrowser.h"

#include "engine/core/Log.h"
#include "engine/platform/HeadlessBrowserBackend.h"

#include <gtest/gtest.h>

using engine::HeadlessBrowserBackend;
using engine::SystemBrowser;

namespace {

struct UrlCase {
    const char* url;
    // Acceptance needs an http or https scheme in either case, two slashes and a well-formed host.
    // A numeric port, user part or bracketed IPv6 host is allowed; spaces, quotes and line breaks
    // are not.
    bool accepted;
};

class SystemBrowserUrls : public testing::TestWithParam<UrlCase> {};

}  // namespace

TEST_P(SystemBrowserUrls, OpensOnlyHttpAndHttpsAddresses) {
    auto backend = std::make_unique<HeadlessBrowserBackend>();
    // Taken before the move, since the service then owns the backend.
    HeadlessBrowserBackend* record = backend.get();
    SystemBrowser browser(std::move(backend));
    engine::LogCapture log;
    const UrlCase& c = GetParam();
    EXPECT_EQ(browser.OpenURL(c.url), c.accepted);
    if (c.accepted) {
        // The backend must receive the address exactly as given, with its upper-case letters and
        // query unchanged.
        EXPECT_EQ(record->Opened(), std::vector<std::string>{c.url});
        EXPECT_EQ(log.Lines().size(), 0u);
    } else {
        EXPECT_TRUE(record->Opened().empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("refused"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemBrowserUrls,
    testing::Values(
        UrlCase{"https://vorngames.example/privacy", true}, UrlCase{"http://example.com", true},
        UrlCase{"HTTPS://Example.com:8443/a/b?x=1&y=%20#top", true},
        UrlCase{"https://[2001:db8::1]/policy", true}, UrlCase{"https://user@example.com/", true},
        UrlCase{"", false}, UrlCase{"file:///etc/passwd", false},
        UrlCase{"javascript:alert(1)", false}, UrlCase{"mailto:someone@example.com", false},
        UrlCase{"ftp://example.com/file", false}, UrlCase{"example.com/privacy", false},
        UrlCase{"https:example.com", false}, UrlCase{"https://", false},
        UrlCase{"https:///path", false}, UrlCase{"https://exa mple.com", false},
        UrlCase{"https://example.com/\"; rm -rf ~", false},
        UrlCase{"https://example.com/\n", false}, UrlCase{"https://example.com:80a/", false},
        UrlCase{"https://-bad..host/", false}));

TEST(SystemBrowser, ReportsAPlatformThatCannotOpen) {
    // The address used below is acceptable, so the failure can come only from this backend.
    struct FailingBackend : engine::BrowserBackend {
        bool Open(const std::string&) override { return false; }
    };
    SystemBrowser browser(std::make_unique<FailingBackend>());
    engine::LogCapture log;
    EXPECT_FALSE(browser.OpenURL("https://example.com"));
    EXPECT_TRUE(log.Contains("could not open"));
}

TEST(SystemBrowser, RefusalGivesItsReason) {
    std::string reason;
    // The check is static and can be asked without a browser or backend; the reason names the
    // offending scheme.
    EXPECT_FALSE(SystemBrowser::IsOpenableURL("file:///tmp/x", &reason));
    EXPECT_NE(reason.find("scheme 'file'"), std::string::npos) << reason;
}
