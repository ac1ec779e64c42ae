#include "app/pages/slideshow_page.h"

#include <algorithm>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/pages/picture_detail_list.h"
#include "app/pages/project_tree.h"
#include "app/pages/thumbnail_list.h"
#include "app/slideshow/project_tree_controller.h"
#include "app/slideshow/slideshow_import.h"
#include "controls/balloon_tip.h"
#include "controls/image_button.h"
#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/skin_library.h"
#include "controls/wx_text.h"
#include "model/file_helpers.h"
#include "model/picture_refusals.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "platform/ui/wx/window_message_event.h"

namespace {

PictureEditorHook& EditorHook() {
    static PictureEditorHook hook;
    return hook;
}

ImportFoldersHook& ImportHook() {
    static ImportFoldersHook hook;
    return hook;
}

// The folder chooser for one folder, until the import dialog is there.
std::vector<std::string> ChooseOneFolder(wxWindow* parent) {
    ui::ChooseFolderRequest request;
    request.title = "Import Images From Folder";
    request.allowNewFolder = false;
    request.owner = parent;
    const std::string folder = ui::ChooseFolder(request);
    if (folder.empty()) return {};
    return {folder};
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

constexpr int kToolbarY = 17;
constexpr int kToolSize = 25;
const wxRect kListRect(223, 57, 616, 362);
const wxRect kTreeRect(8, 57, 202, 361);
const wxPoint kDurationPlace(630, 19);

}  // namespace

void SetPictureEditorHook(PictureEditorHook hook) {
    EditorHook() = std::move(hook);
}

void SetImportFoldersHook(ImportFoldersHook hook) {
    ImportHook() = std::move(hook);
}

// ---- construction ----------------------------------------------------------------------

CSlideshowPage::CSlideshowPage(wxWindow* parent, CProjectManager& project)
    : wxPanel(parent, kTemplateId, wxDefaultPosition, wxSize(kWidth, kHeight), wxTAB_TRAVERSAL),
      m_project(project),
      m_menuChooser([](wxWindow* owner, wxMenu& menu, const wxPoint& at) {
          return owner->GetPopupMenuSelectionFromUser(menu, at);
      }) {
    skin::RemoveWindowSkin(this);
    skin::SetWindowSkin(this, "childdialog1");
    SetFont(wxFont(wxFontInfo(8).FaceName("Liberation Sans")));
    CreateControls();
    LayoutToolbar();
    m_duration->SetLabel("Slideshow Duration: 00:00:00");
    m_thumbnails->Setup(m_project.GetPreferences().m_defaultImage);
    m_tree->Init();
    m_tree->Rebuild();
    m_details->InitColumns();
    BindEvents();
}

CSlideshowPage::~CSlideshowPage() {
    CBalloonTip::Hide(m_balloon.get());
    m_thumbnails->StopLoader();
}

CImageButton* CSlideshowPage::MakeToolButton(int id, int hover, int normal, int pressed,
                                             const char* tooltip) {
    auto* button = new CImageButton(this, id, wxString(), wxDefaultPosition, wxSize(kToolSize, kToolSize));
    const wxColour key = ResourceKeyColour();
    button->SetBitmaps(hover, key, normal, key, pressed, key);
    button->SetTooltipText(tooltip, true);
    button->SetHoverCursor(res::kHandCursor);
    m_buttons.push_back(button);
    return button;
}

void CSlideshowPage::CreateControls() {
    // Made in the order of the page's members.
    m_editButton = MakeToolButton(kEditPictureButtonId, 291, 289, 290, "Edit Picture");
    m_displayModeButton = MakeToolButton(kDisplayModeButtonId, 283, 284, 285, "Look up mode");
    m_fileNamesButton = MakeToolButton(kFileNamesButtonId, 288, 287, 286, "Hide file name or not");
    m_importButton =
        MakeToolButton(kImportButtonId, 282, 278, 281, "Add Slideshow, Import Images From Folder");
    m_details = new CPictureDetailList(this, kDetailListId, kListRect.GetPosition(), kListRect.GetSize());
    m_tree = new CProjectTree(this, kTreeId, kTreeRect.GetPosition(), kTreeRect.GetSize(),
                              std::make_unique<ProjectManagerTreeProject>(&m_project));
    MakeToolButton(kRotateRightButtonId, 200, 201, 202, "Rotate right Picture");
    MakeToolButton(kRotateLeftButtonId, 199, 197, 198, "Rotate left Picture");
    MakeToolButton(kMovePictureUpButtonId, 188, 189, 190, "Move Up Picture");
    MakeToolButton(kMovePictureDownButtonId, 191, 192, 193, "Move Down Picture");
    MakeToolButton(kDeletePictureButtonId, 185, 186, 187, "Delete Picture");
    MakeToolButton(kArrangeButtonId, 195, 194, 196, "Arrange Picture");
    MakeToolButton(kAddPictureButtonId, 183, 181, 182, "Add Picture");
    MakeToolButton(kMoveSlideshowUpButtonId, 188, 189, 190, "Move Up Slideshow");
    MakeToolButton(kMoveSlideshowDownButtonId, 191, 192, 193, "Move Down Slideshow");
    MakeToolButton(kDeleteSlideshowButtonId, 185, 186, 187, "Delete Slideshow");
    MakeToolButton(kAddSlideshowButtonId, 183, 181, 182, "Add Slideshow, Add picture file");
    m_duration = new wxStaticText(this, kDurationTextId, "Slideshow Duration: 00:00:00", wxDefaultPosition,
                                  wxSize(200, 16));
    m_thumbnails = new CThumbnailList(this, kThumbnailListId, kListRect.GetPosition(), kListRect.GetSize());
    // The template's size button stays hidden; its menu is reached by its command alone.
    m_sizeButton = new wxWindow(this, kSizeButtonId, wxPoint(536, 0), wxSize(kToolSize, kToolSize));
    m_sizeButton->Hide();
}

void CSlideshowPage::LayoutToolbar() {
    static constexpr struct {
        int id;
        int x;
    } kPlaces[] = {
        {kImportButtonId, 22},           {kAddSlideshowButtonId, 59},       {kDeleteSlideshowButtonId, 96},
        {kMoveSlideshowUpButtonId, 133}, {kMoveSlideshowDownButtonId, 170}, {kAddPictureButtonId, 240},
        {kDeletePictureButtonId, 277},   {kMovePictureUpButtonId, 314},     {kMovePictureDownButtonId, 351},
        {kArrangeButtonId, 388},         {kRotateLeftButtonId, 425},        {kRotateRightButtonId, 462},
        {kEditPictureButtonId, 499},     {kDisplayModeButtonId, 536},       {kFileNamesButtonId, 573}};
    SetSize(wxSize(kWidth, kHeight));
    for (const auto& place : kPlaces)
        if (CImageButton* button = GetButton(place.id))
            button->SetSize(place.x, kToolbarY, kToolSize, kToolSize);
    m_duration->Move(kDurationPlace);
    m_thumbnails->SetSize(kListRect);
    m_details->SetSize(kListRect);
    m_details->Hide();
    m_tree->SetSize(kTreeRect);
}

void CSlideshowPage::BindEvents() {
    const std::pair<int, void (CSlideshowPage::*)()> buttons[] = {
        {kImportButtonId, &CSlideshowPage::OnImportFolders},
        {kAddSlideshowButtonId, &CSlideshowPage::OnAddSlideshow},
        {kDeleteSlideshowButtonId, &CSlideshowPage::OnDeleteSlideshow},
        {kMoveSlideshowUpButtonId, &CSlideshowPage::OnMoveSlideshowUp},
        {kMoveSlideshowDownButtonId, &CSlideshowPage::OnMoveSlideshowDown},
        {kAddPictureButtonId, &CSlideshowPage::OnAddPictures},
        {kDeletePictureButtonId, &CSlideshowPage::OnDeletePictures},
        {kMovePictureUpButtonId, &CSlideshowPage::OnMovePictureUp},
        {kMovePictureDownButtonId, &CSlideshowPage::OnMovePictureDown},
        {kArrangeButtonId, &CSlideshowPage::OnArrangeMenu},
        {kRotateLeftButtonId, &CSlideshowPage::OnRotateLeft},
        {kRotateRightButtonId, &CSlideshowPage::OnRotateRight},
        {kEditPictureButtonId, &CSlideshowPage::OnEditPicture},
        {kDisplayModeButtonId, &CSlideshowPage::OnDisplayModeMenu},
        {kFileNamesButtonId, &CSlideshowPage::OnToggleFileNames},
    };
    for (const auto& [id, handler] : buttons)
        Bind(
            wxEVT_BUTTON, [this, handler = handler](wxCommandEvent&) { (this->*handler)(); }, id);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(CommandOfItem(event.GetId())); });
    for (unsigned message : {ui::WM_SHOW_ADD_SLIDESHOW_HINT, ui::WM_ADD_SLIDESHOW, ui::WM_DELETE_SLIDESHOW,
                             ui::WM_DELETE_ALL_SLIDESHOWS, ui::WM_REFRESH_PICTURES,
                             ui::WM_REBUILD_PROJECT_TREE, ui::WM_DELETE_PICTURES, ui::WM_REFRESH_THUMBNAIL})
        Bind(*ui::MessageEventTag(message), &CSlideshowPage::OnMessage, this);
    m_tree->SetSelectionHandler([this](TreeNodeRef) { OnTreeSelChanged(); });
    m_thumbnails->SetDropHandler([this] {
        // The model recounted the start times; the project's total follows.
        TellPicturesChanged();
    });
    m_thumbnails->Bind(wxEVT_RIGHT_DOWN,
                       [this](wxMouseEvent& event) { OnThumbnailRightClick(event.GetPosition()); });
    Bind(wxEVT_CHAR_HOOK, &CSlideshowPage::OnCharHook, this);
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        CBalloonTip::Hide(m_balloon.get());
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) m_tree->SetFocus();
    });
}

std::unique_ptr<wxMenu> CSlideshowPage::LoadMenuPopup(int index) {
    auto menu = std::make_unique<wxMenu>();
    auto add = [&](int command, const char* text) { menu->Append(MenuItemId(command), text); };
    switch (index) {
        case 0:
            add(kSortByNameAscending, "Sort by File Name (A to Z)");
            add(kSortByNameDescending, "Sort by File Name (Z to A)");
            add(kSortByDateAscending, "Sort by Date (Oldest First)");
            add(kSortByDateDescending, "Sort by Date (Newest First)");
            break;
        case 1:
            add(kSize40x30, "40X30");
            add(kSize80x60, "80X60");
            add(kSize160x120, "160X120");
            add(kSize320x240, "320X240");
            break;
        case 5:
            add(kBigThumbnail, "Big thumbnail");
            add(kDetailList, "Detail list");
            break;
        case 6:
            add(kModifyPicture, "Modify pic");
            add(kDeletePictures, "Delete");
            add(kResetImageEffect, "Reset image effect(No Pan/Zoom/Rotate)");
            add(kRandomImageEffect, "Randomize image effect (Pan/Zoom/Rotate)");
            add(kRandomTransition, "Randomize transition effect");
            add(kSetCover, "Set as menu thumbnail");
            break;
        default:
            return nullptr;
    }
    return menu;
}

CImageButton* CSlideshowPage::GetButton(int id) const {
    for (CImageButton* button : m_buttons)
        if (button->GetId() == id) return button;
    return nullptr;
}

// ---- the main window's calls -----------------------------------------------------------

void CSlideshowPage::RebuildProjectTree() {
    m_tree->Rebuild();
}

wxWindow* CSlideshowPage::GetProjectTreeWindow() {
    return m_tree;
}

void CSlideshowPage::RefreshLists() {
    if (!HasSlideshow()) {
        EmptyVisibleList();
        return;
    }
    FillVisibleList();
    m_tree->Rebuild();
}

void CSlideshowPage::ClearThumbnails() {
    m_thumbnails->DeleteAllItems();
    m_shown.reset();
}

void CSlideshowPage::StopThumbnailLoader() {
    m_thumbnails->StopLoader();
}

void CSlideshowPage::ShowProjectDuration() {
    const int seconds = HasSlideshow() ? m_project.GetTotalSeconds() : 0;
    m_duration->SetLabel(ToWx(TotalDurationText(seconds)));
}

int CSlideshowPage::ShowCurrentSlideshow() {
    if (!HasSlideshow()) return -1;
    FillVisibleList();
    return 0;
}

// ---- helpers ---------------------------------------------------------------------------

bool CSlideshowPage::HasSlideshow() const {
    return m_project.GetSlideshowCount() > 0;
}

bool CSlideshowPage::IsLoaderBusy() const {
    return m_thumbnails->IsLoaderBusy();
}

bool CSlideshowPage::InThumbnailMode() const {
    return m_thumbnails->GetDisplayMode() == 0;
}

std::shared_ptr<CSlideshow> CSlideshowPage::CurrentSlideshow() const {
    return m_project.GetCurrentSlideshow();
}

void CSlideshowPage::FillVisibleList() {
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    if (!slideshow) return;
    if (InThumbnailMode()) {
        // A refill while the loader works would be refused and leave the list showing other
        // pictures than the ones edits apply to.
        m_thumbnails->StopLoader();
        m_thumbnails->LoadSlideshow(slideshow.get());
        if (m_thumbnails->GetSlideshow() == slideshow.get()) m_shown = slideshow;
    } else {
        m_details->Fill(slideshow.get());
    }
}

void CSlideshowPage::EmptyVisibleList() {
    if (InThumbnailMode()) {
        ClearThumbnails();
    } else {
        m_details->Clear();
    }
}

int CSlideshowPage::SelectedDetailRow() const {
    return static_cast<int>(m_details->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

std::vector<int> CSlideshowPage::SelectedPictures() const {
    if (InThumbnailMode()) return m_thumbnails->GetSelectedIndices();
    const int row = SelectedDetailRow();
    return row < 0 ? std::vector<int>{} : std::vector<int>{row};
}

void CSlideshowPage::TellSizeChanged() {
    m_project.UpdateProjectSize();
    ui::PostMessage(ui::WM_PROJECT_SIZE_CHANGED);
}

void CSlideshowPage::TellPicturesChanged() {
    TellSizeChanged();
    PostToTree(ui::WM_SLIDESHOW_CHANGED, m_project.GetCurrentSlideshowIndex());
}

void CSlideshowPage::PostToTree(unsigned message, std::intptr_t wParam) {
    wxQueueEvent(m_tree, ui::NewMessageEvent(message, static_cast<std::uintptr_t>(wParam)));
}

// ---- messages and keys -----------------------------------------------------------------

void CSlideshowPage::OnMessage(ui::WindowMessageEvent& event) {
    switch (event.GetMessage()) {
        case ui::WM_SHOW_ADD_SLIDESHOW_HINT:
            OnShowAddHint();
            break;
        case ui::WM_ADD_SLIDESHOW:
            OnAddSlideshow();
            break;
        case ui::WM_DELETE_SLIDESHOW:
            OnDeleteSlideshow();
            break;
        case ui::WM_DELETE_ALL_SLIDESHOWS:
            OnDeleteAllSlideshows();
            break;
        case ui::WM_REFRESH_PICTURES:
            ShowCurrentSlideshow();
            break;
        case ui::WM_REBUILD_PROJECT_TREE:
            m_tree->Rebuild();
            break;
        case ui::WM_DELETE_PICTURES:
            OnDeletePictures();
            break;
        case ui::WM_REFRESH_THUMBNAIL:
            OnRefreshThumbnail(static_cast<int>(event.GetWParam()));
            break;
        default:
            break;
    }
}

void CSlideshowPage::OnCharHook(wxKeyEvent& event) {
    // Enter and Esc end nothing on this page; a label being edited in the tree and a focused
    // button still take them.
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    const wxWindow* focus = wxWindow::FindFocus();
    if (dynamic_cast<const wxTextCtrl*>(focus) ||
        (key != WXK_ESCAPE && dynamic_cast<const CImageButton*>(focus)))
        event.Skip();
}

void CSlideshowPage::RunCommand(int command) {
    switch (command) {
        case kSortByNameAscending:
        case kSortByNameDescending:
        case kSortByDateAscending:
        case kSortByDateDescending:
            OnSort(command);
            break;
        case kSize40x30:
        case kSmallThumbnail:
            OnThumbnailSize(0);
            break;
        case kSize80x60:
        case kBigThumbnail:
            OnThumbnailSize(1);
            break;
        case kSize160x120:
            OnThumbnailSize(2);
            break;
        case kSize320x240:
            OnThumbnailSize(3);
            break;
        case kDetailList:
            OnDetailMode();
            break;
        case kModifyPicture:
            OnEditPicture();
            break;
        case kDeletePictures:
            OnDeletePictures();
            break;
        case kResetImageEffect:
            OnResetImageEffect();
            break;
        case kRandomImageEffect:
            OnRandomImageEffect();
            break;
        case kRandomTransition:
            OnRandomTransition();
            break;
        case kSetCover:
            OnSetCover();
            break;
        default:
            break;
    }
}

void CSlideshowPage::RunChosen(wxMenu& menu, int itemId) {
    if (itemId == wxID_NONE || !menu.FindItem(itemId) || !menu.IsEnabled(itemId)) return;
    RunCommand(CommandOfItem(itemId));
}

void CSlideshowPage::PopupBelow(int menuIndex, wxWindow* button, bool rightEdge) {
    std::unique_ptr<wxMenu> menu = LoadMenuPopup(menuIndex);
    const wxRect rect = button->GetRect();
    const wxPoint at(rightEdge ? rect.GetRight() + 1 : rect.x, rect.GetBottom() + 1);
    RunChosen(*menu, m_menuChooser(this, *menu, at));
}

// ---- slideshows ------------------------------------------------------------------------

void CSlideshowPage::OnImportFolders() {
    const ImportFoldersHook& hook = ImportHook();
    const std::vector<std::string> folders = hook ? hook(this) : ChooseOneFolder(this);
    if (folders.empty()) return;
    wxBusyCursor wait;
    ImportFolders(folders);
}

void CSlideshowPage::ImportFolders(const std::vector<std::string>& folders) {
    // The shown slideshow stays, but the current one changes under the loader's feet.
    m_thumbnails->StopLoader();
    const FolderImportOutcome outcome = ::ImportFolders(m_project, folders);
    if (!outcome.imported && !outcome.sizeLimitReached) return;
    m_thumbnails->StopLoader();
    TellSizeChanged();
    if (HasSlideshow())
        FillVisibleList();
    else
        EmptyVisibleList();
    m_tree->Rebuild();
}

void CSlideshowPage::OnAddSlideshow() {
    m_thumbnails->StopLoader();
    // The project posts WM_REFRESH_PICTURES and WM_REBUILD_PROJECT_TREE back to the page.
    m_project.AddSlideshowFromFiles();
}

void CSlideshowPage::OnDeleteSlideshow() {
    if (!HasSlideshow()) return;
    const int index = m_tree->GetSelectedSlideshow();
    if (index < 0 || index >= m_project.GetSlideshowCount()) return;
    if (ui::MessageBox("Do you want really want to del this slideshow?", "Query",
                       ui::kYesNo | ui::kIconQuestion) != ui::kResultYes)
        return;
    m_thumbnails->StopLoader();
    m_project.DeleteSlideshow(index);
    if (HasSlideshow())
        FillVisibleList();
    else
        EmptyVisibleList();
    TellSizeChanged();
    m_tree->RemoveSlideshowNode(index);
}

void CSlideshowPage::OnDeleteAllSlideshows() {
    if (!HasSlideshow()) return;
    if (ui::MessageBox("Do you want really want to del this slideshow?", "Query",
                       ui::kYesNo | ui::kIconQuestion) != ui::kResultYes)
        return;
    EmptyVisibleList();
    m_thumbnails->StopLoader();
    m_project.DeleteAllSlideshows();
    m_shown.reset();
    m_tree->Rebuild();
    TellSizeChanged();
}

void CSlideshowPage::OnMoveSlideshowUp() {
    m_tree->MoveSelectedUp();
    if (HasSlideshow() && InThumbnailMode() && CurrentSlideshow() != m_shown) FillVisibleList();
}

void CSlideshowPage::OnMoveSlideshowDown() {
    m_tree->MoveSelectedDown();
    if (HasSlideshow() && InThumbnailMode() && CurrentSlideshow() != m_shown) FillVisibleList();
}

void CSlideshowPage::OnTreeSelChanged() {
    const int index = m_tree->GetSelectedSlideshow();
    if (index < 0 || index >= m_project.GetSlideshowCount() || m_thumbnails->IsLoaderStopping()) return;
    m_project.SetCurrentSlideshow(index);
    FillVisibleList();
}

// ---- pictures --------------------------------------------------------------------------

void CSlideshowPage::OnAddPictures() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    CPreferences& preferences = m_project.GetPreferences();
    ui::OpenFilesRequest request;
    request.filter = BuildImageFileFilter(true);
    request.initialFolder = preferences.m_lastPictureFolder;
    request.multiSelect = true;
    request.owner = this;
    const std::vector<std::string> paths = ui::ChooseFilesToOpen(request);
    const int before = slideshow->GetPictureCount();
    PictureRefusals refused;
    {
        wxBusyCursor wait;  // each picture is checked the way the renderer will read it
        for (const std::string& path : paths) {
            if (const std::string folder = FolderOfPath(path); !folder.empty())
                preferences.m_lastPictureFolder = folder;
            if (refused.Admit(path)) slideshow->AddPicture(path, m_project.GetDefaults());
        }
    }
    refused.ShowBox();
    if (slideshow->GetPictureCount() == before) return;
    TellPicturesChanged();
    if (InThumbnailMode()) {
        if (m_thumbnails->GetSlideshow() == slideshow.get())
            m_thumbnails->AppendPictures(slideshow.get(), before);
        else
            FillVisibleList();
    } else {
        m_details->Fill(slideshow.get());
    }
}

void CSlideshowPage::OnDeletePictures() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    const int before = slideshow->GetPictureCount();
    if (InThumbnailMode()) {
        if (m_thumbnails->GetSlideshow() != slideshow.get()) return;
        m_thumbnails->RemoveSelected();
    } else {
        const int row = SelectedDetailRow();
        if (row < 0) return;
        slideshow->RemovePicture(row);
        m_details->DeleteItem(row);
    }
    if (slideshow->GetPictureCount() == before) return;
    if (slideshow->GetPictureCount() == 0) {
        const int index = m_project.GetCurrentSlideshowIndex();
        m_tree->RemoveSlideshowNode(index);
        m_project.DeleteSlideshow(index);
        if (HasSlideshow())
            FillVisibleList();
        else
            EmptyVisibleList();
    }
    TellPicturesChanged();
}

void CSlideshowPage::MovePicture(bool up) {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    int index = -1;
    if (InThumbnailMode()) {
        const std::vector<int> selected = m_thumbnails->GetSelectedIndices();
        if (selected.size() != 1 || m_thumbnails->GetSlideshow() != slideshow.get()) return;
        index = selected[0];
    } else {
        index = SelectedDetailRow();
    }
    const int count = slideshow->GetPictureCount();
    if (index < 0 || index >= count || (up && index == 0) || (!up && index == count - 1)) return;
    if (up) {
        slideshow->MovePictureUp(index);
    } else {
        slideshow->MovePictureDown(index);
    }
    if (InThumbnailMode()) {
        if (up)
            m_thumbnails->MoveSelectedUp();
        else
            m_thumbnails->MoveSelectedDown();
    } else {
        if (up)
            m_details->MoveItemUp(index);
        else
            m_details->MoveItemDown(index);
        m_details->SetItemState(up ? index - 1 : index + 1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // The start times depend on the order (the first picture counts for its fade-in only).
    slideshow->UpdateTimes();
    TellPicturesChanged();
}

void CSlideshowPage::OnMovePictureUp() {
    MovePicture(true);
}

void CSlideshowPage::OnMovePictureDown() {
    MovePicture(false);
}

void CSlideshowPage::OnArrangeMenu() {
    if (IsLoaderBusy()) return;
    PopupBelow(0, GetButton(kArrangeButtonId), false);
}

void CSlideshowPage::OnSort(int command) {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    switch (command) {
        case kSortByNameAscending:
            slideshow->SortByNameAscending();
            break;
        case kSortByNameDescending:
            slideshow->SortByNameDescending();
            break;
        case kSortByDateAscending:
            slideshow->SortByTimeAscending();
            break;
        case kSortByDateDescending:
            slideshow->SortByTimeDescending();
            break;
        default:
            return;
    }
    slideshow->UpdateTimes();
    TellPicturesChanged();
    ShowCurrentSlideshow();
}

void CSlideshowPage::Rotate(bool left) {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    const std::string folder = m_project.GetWorkingFolder();
    std::vector<std::string> failed;
    int turned = 0;
    for (int index : SelectedPictures()) {
        std::shared_ptr<CPictureItem> picture = slideshow->GetPicture(index);
        if (!picture) continue;
        // The turn appends its own edit record when it succeeds.
        const int result = left ? picture->RotateLeft(folder) : picture->RotateRight(folder);
        if (result != 0) {
            failed.push_back(picture->GetFileName());
            continue;
        }
        ++turned;
        if (InThumbnailMode()) m_thumbnails->RefreshThumbnail(slideshow.get(), index);
    }
    if (!failed.empty()) {
        std::string text =
            failed.size() == 1 ? "Can not rotate the picture:" : "Can not rotate the pictures:";
        for (const std::string& name : failed) text += "\n" + name;
        ui::MessageBox(text, "", ui::kOk | ui::kIconWarning);
    }
    if (turned > 0) m_project.SetModified();
    if (left && turned > 0 && !InThumbnailMode()) ui::MessageBox("Rotate successful!");
}

void CSlideshowPage::OnRotateLeft() {
    Rotate(true);
}

void CSlideshowPage::OnRotateRight() {
    Rotate(false);
}

void CSlideshowPage::OnEditPicture() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    const std::vector<int> selected = SelectedPictures();
    if (selected.empty()) return;
    const PictureEditorHook& editor = EditorHook();
    if (!editor) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    editor(this, *slideshow, selected.front());
    // The editor may have changed the picture; the thumbnails are made afresh.
    if (!HasSlideshow()) return;
    slideshow = CurrentSlideshow();
    m_thumbnails->StopLoader();
    m_thumbnails->LoadSlideshow(slideshow.get());
    if (m_thumbnails->GetSlideshow() == slideshow.get()) m_shown = slideshow;
}

void CSlideshowPage::OnDisplayModeMenu() {
    PopupBelow(5, m_displayModeButton, false);
}

void CSlideshowPage::OnSizeMenu() {
    if (IsLoaderBusy()) return;
    PopupBelow(1, m_editButton, true);
}

void CSlideshowPage::OnThumbnailSize(int sizeIndex) {
    if (IsLoaderBusy()) return;
    m_thumbnails->SetThumbnailSize(sizeIndex);
    m_thumbnails->Show();
    m_details->Hide();
    m_thumbnails->SetDisplayMode(0);
    if (HasSlideshow())
        FillVisibleList();
    else if (sizeIndex == 1)
        ClearThumbnails();
}

void CSlideshowPage::OnDetailMode() {
    m_thumbnails->Hide();
    m_details->Show();
    m_thumbnails->SetDisplayMode(1);
    ClearThumbnails();
    if (HasSlideshow())
        m_details->Fill(CurrentSlideshow().get());
    else
        m_details->Clear();
}

void CSlideshowPage::OnToggleFileNames() {
    m_thumbnails->ShowNames(!m_thumbnails->AreNamesShown());
    m_thumbnails->SetThumbnailSize(m_thumbnails->GetThumbnailSize());
    if (InThumbnailMode() && HasSlideshow()) FillVisibleList();
}

void CSlideshowPage::OnResetImageEffect() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    CurrentSlideshow()->SetMotionEffect(m_thumbnails->GetSelectedIndices(), 0);
}

void CSlideshowPage::OnRandomImageEffect() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    CurrentSlideshow()->SetMotionEffect(m_thumbnails->GetSelectedIndices(), 3);
}

void CSlideshowPage::OnRandomTransition() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    const CTransition* random = m_project.GetPresets().GetAt(0);
    if (!random) return;
    CurrentSlideshow()->SetTransition(m_thumbnails->GetSelectedIndices(), *random);
}

void CSlideshowPage::OnSetCover() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    CurrentSlideshow()->SetCover(m_thumbnails->GetFirstSelected());
}

void CSlideshowPage::OnThumbnailRightClick(const wxPoint& listPoint) {
    m_thumbnails->SetFocus();
    if (!m_thumbnails->SelectForMenu(listPoint)) return;
    std::unique_ptr<wxMenu> menu = LoadMenuPopup(6);
    const bool one = m_thumbnails->GetSelectedIndices().size() == 1;
    menu->Enable(MenuItemId(kModifyPicture), one);
    menu->Enable(MenuItemId(kSetCover), one);
    const wxPoint at = ScreenToClient(m_thumbnails->ClientToScreen(listPoint));
    RunChosen(*menu, m_menuChooser(this, *menu, at));
}

void CSlideshowPage::OnShowAddHint() {
    const wxRect rect = GetButton(kAddSlideshowButtonId)->GetScreenRect();
    const int x = (rect.GetLeft() + rect.GetRight() + 1) / 2;
    const int y = (rect.GetTop() + rect.GetBottom() + 1) / 2;
    CBalloonTip* balloon = CBalloonTip::Show(this, x, y, 130, 100, "Please add slideshow here!",
                                             CBalloonTip::DefaultFont(), 5, true);
    if (balloon) m_balloon = balloon;
}

void CSlideshowPage::OnRefreshThumbnail(int index) {
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    if (!slideshow || index < 0 || index >= slideshow->GetPictureCount()) return;
    slideshow->GetPicture(index)->MakeThumbnail(1, true);
    if (InThumbnailMode()) m_thumbnails->RefreshThumbnail(slideshow.get(), index);
}
