#pragma once

#include <string>
#include <string_view>

/// Hands a web address to the desktop's browser. The program's one launcher goes through
/// wxLaunchDefaultBrowser; tests install a fake.
class UrlLauncher {
public:
    /// Results in the manner of the shell: above 32 is success.
    static constexpr int kOpened = 33;
    static constexpr int kNoApplication = 31;  ///< no browser could be started
    static constexpr int kRefused = 2;         ///< not an address the program opens

    virtual ~UrlLauncher() = default;
    /// Opens a checked address (see IsOpenableWebAddress); kOpened or a failure code.
    virtual int Launch(const std::string& url) = 0;
};

/// Installs the launcher (not owned); null restores the desktop's browser. User-interface
/// thread only, like every use of the launcher.
void InstallUrlLauncher(UrlLauncher* launcher);

/// The installed launcher.
UrlLauncher& CurrentUrlLauncher();

/// True for an absolute http or https address with a host, in printable ASCII without
/// blanks, quotes or backslashes: the only addresses handed to a browser, so an address can
/// never become a file, a script or a program option.
bool IsOpenableWebAddress(std::string_view url);
