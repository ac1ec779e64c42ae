#pragma once

#include <array>
#include <string>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "controls/color_button.h"
#include "controls/tab_page.h"
#include "editor/canvas/picture_canvas.h"
#include "editor/decoration_listing.h"

namespace editor {

/// What the tool pages reach in the photo editor dialog.
class ToolPageHost {
public:
    virtual ~ToolPageHost() = default;
    virtual CPictureCanvas& Canvas() = 0;
    /// Sets the picture's modified-in-editor flag and clears its edits-saved flag.
    virtual void MarkPictureModified() = 0;
};

/// Template 238: half turn, flips, crop frame, crop and the screen-ratio lock.
class CTransformPage : public CTabPage {
public:
    static constexpr int kTemplateId = 238;
    enum ControlId : int {
        kRotateGroup = 1179,
        kRotate180 = 1001,
        kFlipHorizontally = 1109,
        kFlipVertically = 1168,
        kCropGroup = 1180,
        kCircle = 1112,
        kCrop = 1169,
        kScreenRatio = 1167,
    };

    CTransformPage(wxWindow* parent, ToolPageHost& host);

    /// The "TV's Screen Ratio" lock the canvas reads.
    bool IsRatioLocked() const { return m_ratioLock != 0; }

private:
    void OnRatio(wxCommandEvent& event);

    ToolPageHost& m_host;
    wxCheckBox* m_ratio = nullptr;
    int m_ratioLock = 0;
};

/// Template 235: texts with their font and colour.
class CAddTextPage : public CTabPage {
public:
    static constexpr int kTemplateId = 235;
    enum ControlId : int {
        kGroup = 1166,
        kAdd = 1001,
        kDelete = 1107,
        kFont = 1109,
        kColour = 1081,
        kEdit = 1079,
    };
    /// The text a new item starts with.
    static constexpr const char* kNewText = "Insert text here!";

    CAddTextPage(wxWindow* parent, ToolPageHost& host);

    /// The canvas puts the selected text here; the edit box shows it without sending it back.
    void SetText(const std::string& value);
    const std::string& GetText() const { return m_text; }
    CColorButton* ColourButton() const { return m_colour; }
    /// The font "Add" gives a new text: Arial, 16 high, weight 400, character set 1.
    static text::LogFont NewTextFont();

private:
    void OnAdd(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    bool TextSelected() const;

    ToolPageHost& m_host;
    CColorButton* m_colour = nullptr;
    wxTextCtrl* m_edit = nullptr;
    std::string m_text;
};

/// Template 239: decoration pictures by category, three shown at a time.
class CAddImagePage : public CTabPage {
public:
    static constexpr int kTemplateId = 239;
    enum ControlId : int {
        kAddPics = 1001,
        kDelPics = 1107,
        kCategory = 1163,
        kList = 1108,
    };

    /// `programFolder` holds decorate_pics.
    CAddImagePage(wxWindow* parent, ToolPageHost& host, std::string programFolder);

    /// Lists and shows a category (0 to 4): its first three decorations that load.
    void ShowCategory(int category);
    wxListCtrl* List() const { return m_list; }
    wxChoice* Category() const { return m_category; }
    /// The paths of the category's table: its first three matching files.
    const std::array<std::string, decorations::kShownPerCategory>& Table(int category) const;

private:
    void OnAddPics(wxCommandEvent& event);
    void OnDelPics(wxCommandEvent& event);
    void OnCategory(wxCommandEvent& event);

    ToolPageHost& m_host;
    std::string m_programFolder;
    wxChoice* m_category = nullptr;
    wxListCtrl* m_list = nullptr;
    wxImageList m_images;
    std::array<std::array<std::string, decorations::kShownPerCategory>, 5> m_tables;
};

}  // namespace editor
