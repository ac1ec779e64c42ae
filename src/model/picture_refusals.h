#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image/image_file.h"

/// The pictures one add (picked files, a folder import) refused because they cannot be read,
/// each with its reason, and those it took that are damaged, named together in one box at the
/// end. User-interface thread.
class PictureRefusals {
public:
    struct Refusal {
        std::string name;  ///< the file's name
        std::string reason;
    };

    /// True when the file can be read the way the renderer will read it (CheckPictureFile: one
    /// of the program's formats, its header, and a decode where the header cannot tell that the
    /// data is whole); otherwise its name and the reason are kept and false is returned. A
    /// picture that decodes only in part is admitted, and its name kept as damaged.
    bool Admit(const std::string& path);
    /// Checks `paths` ahead, side by side on up to four processors, so that the Admit of each
    /// one then takes its result: a check decodes the picture, which for a camera's JPEG takes
    /// a tenth of a second or more. Returns once every check is done.
    void CheckAhead(const std::vector<std::string>& paths);

    bool Empty() const { return m_refused.empty() && m_damaged.empty(); }
    const std::vector<Refusal>& Refused() const { return m_refused; }
    /// The names of the damaged pictures admitted.
    const std::vector<std::string>& Damaged() const { return m_damaged; }
    /// The box's text: the refused pictures under a heading, one line each, "name: reason";
    /// then one line for each damaged one, "name is damaged: it shows as far as it decodes".
    std::string BoxText() const;
    /// Shows BoxText in one warning box when any picture was refused or is damaged.
    void ShowBox() const;

private:
    std::unordered_map<std::string, image::ImageInfo> m_checked;
    std::vector<Refusal> m_refused;
    std::vector<std::string> m_damaged;
};
