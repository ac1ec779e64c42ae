/*
 * Builds three tool pages from fixed coordinates in code. On the first two, a user's change goes
 * from the control's event straight to the page's m_rules object, which also supplies the ranges
 * or entries the controls are filled with. The third page only creates its controls. Each control
 * belongs to its parent page, which deletes it, so the stored pointers own nothing.
 */
#include "editor/spare_pages.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/wx_text.h"
#include "model/picture_item.h"

namespace editor {

// ---- Adjust ---------------------------------------------------------------------------

CAdjustPage::CAdjustPage(wxWindow* parent, CPictureCanvas& canvas, PictureEditHost& host)
    : CTabPage(kTemplateId, parent), m_rules(canvas, host) {
    struct Row {
        AdjustSliders::Slider slider;
        int id;
        const char* label;
    };
    // The second row ties the kContrast rule to the control id and caption named Saturation. A
    // null label marks the row that gets a caption at each end instead of one.
    static constexpr Row kRows[] = {
        {AdjustSliders::kBrightness, kBrightness, "Brightness"},
        {AdjustSliders::kContrast, kSaturation, "Saturation"},
        {AdjustSliders::kSharpness, kSharpness, nullptr},
    };
    // Captions land at y 4, 60 and 116. The first slider covers 22 to 50, which leaves 10 pixels
    // before the next caption.
    int y = 4;
    for (const Row& row : kRows) {
        if (row.label) {
            new wxStaticText(this, wxID_ANY, row.label, wxPoint(8, y));
        } else {
            new wxStaticText(this, wxID_ANY, "Soften", wxPoint(8, y));
            new wxStaticText(this, wxID_ANY, "Sharpen", wxPoint(110, y));
        }
        wxSlider* slider =
            new wxSlider(this, row.id, m_rules.AppliedPosition(row.slider), 0,
                         AdjustSliders::MaxPosition(row.slider), wxPoint(4, y + 18), wxSize(152, 28));
        // Bound after the slider has its starting position, so building the page does not call
        // Move.
        slider->Bind(wxEVT_SLIDER, [this, slider, which = row.slider](wxCommandEvent&) {
            m_rules.Move(which, slider->GetValue());
        });
        // The enum value is the array index, so it has to stay within 0 to 2.
        m_sliders[row.slider] = slider;
        y += 56;
    }
}

// ---- Display effect -------------------------------------------------------------------

CDisplayEffectPage::CDisplayEffectPage(wxWindow* parent, PictureEditHost& host)
    : wxPanel(parent, wxID_ANY), m_host(host), m_rules(host) {
    // A wxPanel is created visible, so it has to be hidden explicitly.
    Hide();
    struct Place {
        DisplayEffectChoices::List list;
        int id;
        const char* label;
        int y;
    };
    // The y values are page coordinates, not offsets inside a group: the boxes span 2 to 122 and
    // 128 to 248, so 22 and 70 fall in the first, 148 and 196 in the second.
    static constexpr Place kPlaces[] = {
        {DisplayEffectChoices::kDisplayEffect, kDisplayEffect, "Display effect", 22},
        {DisplayEffectChoices::kDisplayTime, kDisplayTime, "Display time", 70},
        {DisplayEffectChoices::kTransformEffect, kTransformEffect, "Transform effect", 148},
        {DisplayEffectChoices::kTransformTime, kTransformTime, "Transform time", 196},
    };
    new wxStaticBox(this, kDisplayGroup, "Display", wxPoint(2, 2), wxSize(157, 120));
    new wxStaticBox(this, kTransformGroup, "Transform", wxPoint(2, 128), wxSize(157, 120));
    const CPictureItem* picture = m_host.GetPicture();
    for (const Place& place : kPlaces) {
        new wxStaticText(this, wxID_ANY, place.label, wxPoint(10, place.y));
        wxChoice* choice = new wxChoice(this, place.id, wxPoint(10, place.y + 18), wxSize(141, -1));
        for (const std::string& text : DisplayEffectChoices::Entries(place.list)) choice->Append(ToWx(text));
        // Selecting comes after the entries are appended, since the index must exist. Without a
        // picture the list is left with no selection.
        if (picture)
            choice->SetSelection(DisplayEffectChoices::SelectedEntry(place.list, picture->GetEffect()));
        // SetSelection sends no wxEVT_CHOICE, so only a user's pick reaches Choose.
        choice->Bind(wxEVT_CHOICE, [this, choice, list = place.list](wxCommandEvent&) {
            m_rules.Choose(list, choice->GetSelection());
        });
        m_lists[place.list] = choice;
    }
}

// ---- ArtFont --------------------------------------------------------------------------

CArtFontPage::CArtFontPage(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    Hide();
    // No pointers are kept; these controls can be found only through their ids or the page's child
    // list.
    new wxListCtrl(this, kList, wxPoint(4, 4), wxSize(152, 120), wxLC_REPORT);
    new wxButton(this, kAdd, "Add ArtFont", wxPoint(4, 130), wxSize(74, 26));
    new wxButton(this, kDelete, "Del ArtFont", wxPoint(82, 130), wxSize(74, 26));
    new wxButton(this, kFont, "Font", wxPoint(4, 160), wxSize(74, 26));
    new wxTextCtrl(this, kEdit, wxEmptyString, wxPoint(4, 192), wxSize(152, 26));
}

}  // namespace editor
