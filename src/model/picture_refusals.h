#pragma once

#include <string>
#include <vector>

/// The pictures one add (picked files, a folder import) refused because they cannot be read,
/// each with its reason, named together in one box at the end. User-interface thread.
class PictureRefusals {
public:
    struct Refusal {
        std::string name;  ///< the file's name
        std::string reason;
    };

    /// True when the file can be read the way the renderer will read it (CheckPictureFile: one
    /// of the program's formats, its header, and a decode where the header cannot tell that the
    /// data is whole); otherwise its name and the reason are kept and false is returned.
    bool Admit(const std::string& path);

    bool Empty() const { return m_refused.empty(); }
    const std::vector<Refusal>& Refused() const { return m_refused; }
    /// The box's text: one line a picture, "name: reason".
    std::string BoxText() const;
    /// Shows BoxText in one warning box when any picture was refused.
    void ShowBox() const;

private:
    std::vector<Refusal> m_refused;
};
