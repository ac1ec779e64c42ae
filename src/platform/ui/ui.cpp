/*
 * Provides the behaviour that applies when no real user interface is installed. The base class
 * drops posted work and answers choosers as cancelled, and a headless subclass adds message boxes
 * that never wait. The free functions reach whichever object Get finds in one atomic pointer.
 */
#include "platform/ui/ui.h"

#include <atomic>
#include <cstdio>

namespace ui {

void UserInterface::PostMessage(unsigned, std::uintptr_t, std::intptr_t) {}

void UserInterface::PostTask(std::function<void()>) {}

void UserInterface::PumpEvents() {}

std::vector<std::string> UserInterface::ChooseFilesToOpen(const OpenFilesRequest&) {
    return {};
}

void UserInterface::SetTimer(int, int, std::function<void()>) {}

void UserInterface::KillTimer(int) {}

std::string UserInterface::ChooseFileToSave(const SaveFileRequest&) {
    return {};
}

std::string UserInterface::ChooseFolder(const ChooseFolderRequest&) {
    return {};
}

std::optional<text::LogFont> UserInterface::ChooseFont(const ChooseFontRequest&) {
    return std::nullopt;
}

std::optional<std::uint32_t> UserInterface::ChooseColour(const ChooseColourRequest&) {
    return std::nullopt;
}

namespace {

class HeadlessUserInterface final : public UserInterface {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        // The low four bits hold the button set and the icon lies above them: kYesNo |
        // kIconQuestion is 0x24, which masks to kYesNo.
        switch (style & 0xF) {
            case kYesNo:
            case kYesNoCancel:
                return kResultYes;
            default:
                return kResultOk;
        }
    }
};

HeadlessUserInterface g_headless;
std::atomic<UserInterface*> g_installed{nullptr};

}  // namespace

void Install(UserInterface* implementation) {
    g_installed.store(implementation);
}

UserInterface& Get() {
    // Loaded once, so the null test and the dereference see the same pointer even if Install runs
    // in between.
    UserInterface* p = g_installed.load();
    return p ? *p : g_headless;
}

}  // namespace ui
