#include "editor/tool_pages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/window.h>

#include "controls/wx_raster.h"
#include "controls/wx_text.h"
#include "model/file_helpers.h"
#include "platform/image/image_file.h"
#include "platform/ui/ui.h"

namespace editor {

namespace {

wxButton* PageButton(wxWindow* page, int id, const char* label, int x, int y, int width) {
    return new wxButton(page, id, label, wxPoint(x, y), wxSize(width, 26), wxBU_EXACTFIT);
}

// The page's plan gives each control a place; GTK may need more height than it gives (its
// buttons, its check box, its text field). Going down the page, each control keeps its
// planned place unless the one above it grew into it: then it and everything after it
// move down, and each group box grows to hold what it holds. Controls sharing a planned row
// stay on one row (planned within a few pixels of each other). Widths grow to the control's need where the
// plan leaves room.
void FlowDown(wxWindow* page) {
    std::vector<wxWindow*> controls;
    for (wxWindow* child : page->GetChildren()) controls.push_back(child);
    std::vector<wxRect> planned;
    for (wxWindow* c : controls) planned.push_back(c->GetRect());
    int shift = 0, rowBottom = 0, rowPlannedY = -1;
    std::vector<std::pair<wxStaticBox*, std::size_t>> boxes;  // a box and its planned index
    for (std::size_t i = 0; i < controls.size(); ++i) {
        wxWindow* c = controls[i];
        const wxRect p = planned[i];
        if (auto* box = dynamic_cast<wxStaticBox*>(c)) {
            const int y = std::max(p.y + shift, rowBottom > 0 ? rowBottom + 6 : 0);
            shift = y - p.y;
            c->Move(p.x, y);
            boxes.emplace_back(box, i);
            rowPlannedY = -1;
            continue;
        }
        if (rowPlannedY < 0 || std::abs(p.y - rowPlannedY) > 4) {
            // A new row: below the row before it when that grew into it.
            const int y = std::max(p.y + shift, rowBottom > 0 && rowPlannedY >= 0 ? rowBottom + 2 : 0);
            shift = y - p.y;
            rowPlannedY = p.y;
        }
        const wxSize best = c->GetBestSize();
        const int height = std::max(p.height, best.y);
        c->SetSize(p.x, p.y + shift, std::max(p.width, std::min(best.x, page->GetClientSize().x - p.x - 2)),
                   height);
        rowBottom = std::max(rowBottom, p.y + shift + height);
    }
    // Each box reaches below the last control planned inside it.
    for (const auto& [box, index] : boxes) {
        const wxRect p = planned[index];
        int bottom = box->GetRect().y + p.height;
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (i != index && !dynamic_cast<wxStaticBox*>(controls[i]) && p.Contains(planned[i].GetTopLeft()))
                bottom = std::max(bottom, controls[i]->GetRect().GetBottom() + 8);
        box->SetSize(box->GetRect().x, box->GetRect().y, p.width, bottom - box->GetRect().y);
    }
}

}  // namespace

// ---- Transform ------------------------------------------------------------------------

CTransformPage::CTransformPage(wxWindow* parent, ToolPageHost& host)
    : CTabPage(kTemplateId, parent), m_host(host) {
    new wxStaticBox(this, kRotateGroup, "Rotate", wxPoint(2, 2), wxSize(157, 106));
    PageButton(this, kRotate180, "Rotate left 180", 10, 22, 141);
    PageButton(this, kFlipHorizontally, "Flip horizontally", 10, 50, 141);
    PageButton(this, kFlipVertically, "Flip vertically", 10, 78, 141);
    new wxStaticBox(this, kCropGroup, "Crop", wxPoint(2, 114), wxSize(157, 112));
    PageButton(this, kCircle, "Circle", 10, 134, 141);
    PageButton(this, kCrop, "Crop", 10, 162, 141);
    m_ratio = new wxCheckBox(this, kScreenRatio, "TV's Screen Ratio", wxPoint(10, 196), wxSize(141, 22));
    FlowDown(this);

    auto act = [this](int id, void (CPictureCanvas::*turn)()) {
        FindWindow(id)->Bind(wxEVT_BUTTON, [this, turn](wxCommandEvent&) {
            (m_host.Canvas().*turn)();
            m_host.MarkPictureModified();
        });
    };
    act(kRotate180, &CPictureCanvas::Rotate180);
    act(kFlipHorizontally, &CPictureCanvas::Flip);
    act(kFlipVertically, &CPictureCanvas::Mirror);
    FindWindow(kCrop)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // A refused crop (a frame that keeps no pixel) changes nothing, so nothing is marked.
        if (m_host.Canvas().Crop()) m_host.MarkPictureModified();
    });
    FindWindow(kCircle)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_host.Canvas().ShowCropFrame(); });
    m_ratio->Bind(wxEVT_CHECKBOX, &CTransformPage::OnRatio, this);
}

void CTransformPage::OnRatio(wxCommandEvent&) {
    m_ratioLock = m_ratioLock ? 0 : 1;
    m_ratio->SetValue(m_ratioLock != 0);
    if (m_ratioLock) m_host.Canvas().ApplyCropRatio();
    m_host.Canvas().Render();
}

// ---- AddText --------------------------------------------------------------------------

CAddTextPage::CAddTextPage(wxWindow* parent, ToolPageHost& host)
    : CTabPage(kTemplateId, parent), m_host(host) {
    new wxStaticBox(this, kGroup, "Ordinary Text", wxPoint(2, 2), wxSize(157, 130));
    PageButton(this, kAdd, "Add", 10, 22, 68)->Bind(wxEVT_BUTTON, &CAddTextPage::OnAdd, this);
    PageButton(this, kDelete, "Delete", 84, 22, 68)->Bind(wxEVT_BUTTON, &CAddTextPage::OnDelete, this);
    PageButton(this, kFont, "Font", 10, 54, 68)->Bind(wxEVT_BUTTON, &CAddTextPage::OnFont, this);
    m_colour = new CColorButton(this, kColour, wxPoint(84, 55));
    m_colour->Bind(wxEVT_BUTTON, &CAddTextPage::OnColour, this);
    m_edit = new wxTextCtrl(this, kEdit, "", wxPoint(10, 90), wxSize(141, 28));
    m_edit->Bind(wxEVT_TEXT, &CAddTextPage::OnEdit, this);
    FlowDown(this);
    m_colour->SetColor(m_host.Canvas().GetCurrentColor());
}

text::LogFont CAddTextPage::NewTextFont() {
    text::LogFont font;
    font.SetFaceName("Arial");
    font.height = 16;
    font.weight = 400;
    font.charSet = 1;
    return font;
}

void CAddTextPage::SetText(const std::string& value) {
    m_text = value;
    // The echo of a selection: shown, not sent back to the canvas as a new text.
    m_edit->ChangeValue(ToWx(value));
}

bool CAddTextPage::TextSelected() const {
    for (const CCanvasItem* item : m_host.Canvas().Selection())
        if (item->kind == CanvasItemKind::kText) return true;
    return false;
}

void CAddTextPage::OnAdd(wxCommandEvent&) {
    m_host.Canvas().AddTextItem(kNewText, NewTextFont());
    m_host.MarkPictureModified();
}

void CAddTextPage::OnDelete(wxCommandEvent&) {
    const bool any = !m_host.Canvas().Selection().empty();
    m_host.Canvas().DeleteSelectedItems();
    if (any) m_host.MarkPictureModified();
}

void CAddTextPage::OnFont(wxCommandEvent&) {
    CPictureCanvas& canvas = m_host.Canvas();
    ui::ChooseFontRequest request;
    request.initial = *canvas.GetDefaultFont();
    request.initial.height = canvas.GetCurrentFontHeight();
    request.screenFontsOnly = true;
    request.owner = this;
    const std::optional<text::LogFont> chosen = ui::ChooseFont(request);
    if (!chosen) return;
    const bool changesText = TextSelected();
    canvas.SetSelectedFont(*chosen);
    if (changesText) m_host.MarkPictureModified();
}

void CAddTextPage::OnColour(wxCommandEvent&) {
    CPictureCanvas& canvas = m_host.Canvas();
    ui::ChooseColourRequest request;
    request.initial = canvas.GetCurrentColor();
    request.owner = this;
    const std::optional<std::uint32_t> chosen = ui::ChooseColour(request);
    if (!chosen) return;
    const bool changesText = TextSelected();
    canvas.SetSelectedColor(*chosen);
    m_colour->SetColor(*chosen);
    if (changesText) m_host.MarkPictureModified();
}

void CAddTextPage::OnEdit(wxCommandEvent&) {
    m_text = FromWx(m_edit->GetValue());
    CPictureCanvas& canvas = m_host.Canvas();
    const auto& selection = canvas.Selection();
    const auto* only = selection.size() == 1 && selection.front()->kind == CanvasItemKind::kText
                           ? dynamic_cast<const CCanvasTextItem*>(selection.front())
                           : nullptr;
    const bool changes = only && only->GetText() != m_text;
    canvas.SetSelectedText(m_text);
    if (changes) m_host.MarkPictureModified();
}

// ---- AddImage -------------------------------------------------------------------------

CAddImagePage::CAddImagePage(wxWindow* parent, ToolPageHost& host, std::string programFolder)
    : CTabPage(kTemplateId, parent),
      m_host(host),
      m_programFolder(std::move(programFolder)),
      m_images(decorations::kThumbnailSide, decorations::kThumbnailSide, false, 30) {
    PageButton(this, kAddPics, "Add Pics", 4, 4, 74)->Bind(wxEVT_BUTTON, &CAddImagePage::OnAddPics, this);
    PageButton(this, kDelPics, "Del Pics", 84, 4, 74)->Bind(wxEVT_BUTTON, &CAddImagePage::OnDelPics, this);
    m_category = new wxChoice(this, kCategory, wxPoint(4, 36), wxSize(154, -1));
    // One decoration a row, its thumbnail before its whole name, scrolling down: GTK's icon
    // view would put two thumbnails side by side in a list this narrow, cut their names and
    // hide the third without a scroll bar.
    m_list = new wxListCtrl(this, kList, wxPoint(4, 72), wxSize(154, 180),
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_list->InsertColumn(0, wxString());
    FlowDown(this);
    // The list reaches down to the page's bottom edge, to show a whole category.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const wxRect list = m_list->GetRect();
        m_list->SetSize(list.x, list.y, list.width, std::max(list.height, GetClientSize().y - list.y - 4));
        m_list->SetColumnWidth(0, m_list->GetClientSize().x);
    });
    const wxBitmap blank(decorations::kThumbnailSide, decorations::kThumbnailSide, 24);
    for (int i = 0; i < 30; ++i) m_images.Add(blank);
    m_list->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    m_list->SetColumnWidth(0, m_list->GetClientSize().x);
    for (const char* name : decorations::kCategories) m_category->Append(name);
    m_category->SetSelection(0);
    m_category->Bind(wxEVT_CHOICE, &CAddImagePage::OnCategory, this);
    ShowCategory(0);
}

const std::array<std::string, decorations::kShownPerCategory>& CAddImagePage::Table(int category) const {
    return m_tables.at(static_cast<std::size_t>(category));
}

void CAddImagePage::ShowCategory(int category) {
    if (category < 0 || category >= static_cast<int>(m_tables.size())) return;
    auto& table = m_tables[static_cast<std::size_t>(category)];
    const std::vector<std::string> files =
        decorations::ListDecorationFiles(decorations::CategoryFolder(m_programFolder, category));
    for (int i = 0; i < decorations::kShownPerCategory; ++i)
        table[static_cast<std::size_t>(i)] =
            i < static_cast<int>(files.size()) ? files[static_cast<std::size_t>(i)] : "";

    m_list->DeleteAllItems();
    for (int i = 0; i < decorations::kShownPerCategory; ++i) {
        const std::string& path = table[static_cast<std::size_t>(i)];
        if (path.empty() || GetImageTypeFromExtension(GetFileExtension(path)) == 0) break;
        const image::LoadedImage loaded = image::LoadImage(path);
        if (!loaded.Ok()) break;
        m_images.Replace(i, ToWxBitmap(decorations::MakeThumbnail(loaded.raster)));
        // The item shows the file's name; its data is its place in the table, whose entry is
        // the full path that Add Pics hands to the canvas.
        const long item = m_list->InsertItem(i, ToWx(std::filesystem::path(path).filename().string()), i);
        m_list->SetItemData(item, i);
    }
    m_list->Refresh();
}

void CAddImagePage::OnCategory(wxCommandEvent&) {
    const int category = m_category->GetSelection();
    if (category == wxNOT_FOUND) return;
    ShowCategory(category);
    m_category->SetSelection(category);
}

void CAddImagePage::OnAddPics(wxCommandEvent&) {
    const long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    std::string path;
    const int category = m_category->GetSelection();
    if (item >= 0 && category >= 0 && category < static_cast<int>(m_tables.size())) {
        const long entry = static_cast<long>(m_list->GetItemData(item));
        if (entry >= 0 && entry < decorations::kShownPerCategory)
            path = m_tables[static_cast<std::size_t>(category)][static_cast<std::size_t>(entry)];
    }
    m_host.Canvas().AddDecoration(path);
    m_host.MarkPictureModified();
}

void CAddImagePage::OnDelPics(wxCommandEvent&) {
    const bool any = !m_host.Canvas().Selection().empty();
    m_host.Canvas().DeleteSelectedItems();
    if (any) m_host.MarkPictureModified();
}

}  // namespace editor
