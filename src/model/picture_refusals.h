#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "model/picture_check.h"
#include "platform/image/image_file.h"
#include "platform/image/raster.h"

/// The pictures one add (picked files, a folder import) refused because they cannot be read,
/// each with its reason, and those it took that are damaged, named in one box at the end, each
/// kind under its own heading. The reasons are for a person; the libraries' own words go to
/// the log. User-interface thread.
class PictureRefusals {
public:
    struct Refusal {
        std::string name;  ///< the file's name
        std::string reason;
    };

    /// True when the file can be read the way the renderer will read it (CheckPictureFile: one
    /// of the program's formats, its header, and a decode where the header cannot tell that the
    /// data is whole); otherwise its name and the reason are kept and false is returned. A
    /// picture that decodes only in part is admitted, and its name kept as damaged. A file
    /// checked ahead takes that result (and gives its thumbnail, when the check made one, in
    /// `thumbnail`); any other is checked now.
    bool Admit(const std::string& path, image::Raster* thumbnail = nullptr);
    /// Takes the results of a check of `paths` (PictureCheck), in their order.
    void TakeChecked(const std::vector<std::string>& paths, std::vector<CheckedPicture> results);
    /// Checks `paths` ahead (PictureCheck::CheckAll) and returns once every check is done.
    void CheckAhead(const std::vector<std::string>& paths);

    bool Empty() const { return m_refused.empty() && m_damaged.empty(); }
    const std::vector<Refusal>& Refused() const { return m_refused; }
    /// The names of the damaged pictures admitted.
    const std::vector<std::string>& Damaged() const { return m_damaged; }
    /// The box's text: under one heading the refused pictures, one line each, "name: reason";
    /// under another the damaged pictures that were added, one name a line.
    std::string BoxText() const;
    /// Shows BoxText in one warning box when any picture was refused or is damaged.
    void ShowBox() const;

    /// Why a check refused a picture, as a person reads it ("it is not a JPEG picture").
    static std::string ReasonFor(const CheckedPicture& checked);

private:
    std::unordered_map<std::string, CheckedPicture> m_checked;
    std::vector<Refusal> m_refused;
    std::vector<std::string> m_damaged;
};
