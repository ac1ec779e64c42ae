/*
 * Keeps the launcher in use, which is the desktop's browser unless another is installed, and tests
 * addresses; Launch does not test them itself, so callers must run IsOpenableWebAddress first.
 */
#include "controls/url_launcher.h"

#include <wx/utils.h>

#include "controls/wx_text.h"
#include "platform/sys/text.h"

namespace {

class DesktopBrowser final : public UrlLauncher {
public:
    int Launch(const std::string& url) override {
        return wxLaunchDefaultBrowser(ToWx(url)) ? kOpened : kNoApplication;
    }
};

DesktopBrowser g_desktop;
UrlLauncher* g_installed = nullptr;

}  // namespace

void InstallUrlLauncher(UrlLauncher* launcher) {
    g_installed = launcher;
}

UrlLauncher& CurrentUrlLauncher() {
    return g_installed ? *g_installed : g_desktop;
}

bool IsOpenableWebAddress(std::string_view url) {
    std::string_view rest;
    // Eight characters cover the longer scheme; lowering them accepts a scheme in capitals.
    const std::string lower = sys::AsciiLower(url.substr(0, 8));
    if (lower.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else if (lower.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return false;
    const std::size_t hostEnd = rest.find_first_of("/?#");
    // Without a separator the whole rest is the host; a slash right after the scheme leaves it
    // empty.
    if (rest.substr(0, hostEnd).empty()) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) return false;  // blanks, control characters, non-ASCII
        if (c == '"' || c == '\'' || c == '\\') return false;
    }
    return true;
}
