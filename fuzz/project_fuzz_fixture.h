#pragma once

// What the project-file fuzz target and its seed writer share: a fixed folder of pictures and
// music that the seed projects name, so the fuzzer reaches the code that adds pictures.

#include <string>

#include "platform/ui/ui.h"

namespace fuzz {

/// The folder of the pictures and music: the scratch folder (ScratchFolder), so that the seed
/// writer and the target share it when scripts/fuzz runs them.
std::string ProjectFuzzFolder();

/// Makes the folder with its pictures (a.bmp, b.png, c.jpg) and one music file when they
/// are missing. False when they cannot be written.
bool MakeProjectFuzzFiles();

/// Answers every message box with its first button, silently.
class SilentUi final : public ui::UserInterface {
public:
    int MessageBox(const std::string&, const std::string&, unsigned style) override {
        return (style & 0xF) == ui::kYesNo || (style & 0xF) == ui::kYesNoCancel ? ui::kResultYes
                                                                                : ui::kResultOk;
    }
};

}  // namespace fuzz
