/*
 * Builds the slideshow page: a toolbar of image buttons, the project tree on the left and, in one
 * shared rectangle, the thumbnail list and the detail list. Button clicks, menu commands, queued
 * messages and events of the tree and the lists end in small handlers, which mostly hand the work
 * to m_controller. The controller drives the page back through view methods that forward to the
 * tree, the lists and the duration label. The constructor has to create the controls before it
 * lays them out, fills them and binds events, and the destructor stops the thumbnail loader while
 * the page's members still exist.
 */
#include "app/pages/slideshow_page.h"

#include <algorithm>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/dialogs/import_folder_dlg.h"
#include "app/pages/page_keys.h"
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
#include "editor/canvas/edited_copy.h"
#include "model/name_tables.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "platform/ui/wx/window_message_event.h"

namespace {

// One hook serves all pages. As a function-local static it is made at first use, so it may be set
// before any page exists.
PictureEditorHook& EditorHook() {
    static PictureEditorHook hook;
    return hook;
}

constexpr int kToolbarY = 17;
constexpr int kToolSize = 25;
// Both lists take this rectangle, so changing the mode only swaps which of them is shown. The tree
// ends at x 8 + 202 = 210, which leaves 13 pixels before the lists.
const wxRect kListRect(223, 57, 616, 362);
const wxRect kTreeRect(8, 57, 202, 361);
const wxPoint kDurationPlace(630, 19);

}  // namespace

// Replaces the editor for every page at once. Setting an empty hook makes EditPicture return
// false.
void SetPictureEditorHook(PictureEditorHook hook) {
    EditorHook() = std::move(hook);
}

// ---- construction ----------------------------------------------------------------------

CSlideshowPage::CSlideshowPage(wxWindow* parent, CProjectManager& project)
    : wxPanel(parent, kTemplateId, wxDefaultPosition, wxSize(kWidth, kHeight), wxTAB_TRAVERSAL),
      m_project(project),
      m_controller(project, *this),
      m_menuChooser([](wxWindow* owner, wxMenu& menu, const wxPoint& at) {
          // Waits until the menu closes and gives back the chosen id, or wxID_NONE when it is
          // dismissed; running the command is left to RunChosen.
          return owner->GetPopupMenuSelectionFromUser(menu, at);
      }) {
    skin::RemoveWindowSkin(this);
    skin::SetWindowSkin(this, "childdialog1");
    // wx hands a font set on the parent to children created afterwards, so this comes before
    // CreateControls.
    SetFont(wxFont(wxFontInfo(8).FaceName("Liberation Sans")));
    // The controller already holds this page as its view, but the view methods dereference these
    // controls without a check. Nothing may call them before this line has run.
    CreateControls();
    LayoutToolbar();
    m_duration->SetLabel("Slideshow Duration: 00:00:00");
    m_thumbnails->Setup(m_project.GetPreferences().m_defaultImage);
    // Init makes the image list and the tooltip window that the nodes use, so it has to precede
    // the first Rebuild.
    m_tree->Init();
    m_tree->Rebuild();
    m_details->InitColumns();
    BindEvents();
}

// wx destroys the child windows in the base class destructor, after the page's own members are
// gone. The loader is therefore stopped here, while the thumbnail list and everything around it
// are still whole.
CSlideshowPage::~CSlideshowPage() {
    CBalloonTip::Hide(m_balloon.get());
    m_thumbnails->StopLoader();
}

// Takes the bitmaps in the order hover, normal, pressed; the ids themselves follow no fixed order,
// for instance 291, 289, 290 for Edit Picture. The button gets its place only in LayoutToolbar.
// The page window owns it as a child, and m_buttons merely lists it so that GetButton can find it
// by id.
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

// wx takes the creation order of siblings as their tab order, so moving a line here changes
// keyboard traversal. Buttons whose pointer is not kept in a member are reached later through
// GetButton.
void CSlideshowPage::CreateControls() {
    // Made in the order of the page's members.
    m_editButton = MakeToolButton(kEditPictureButtonId, 291, 289, 290, "Edit Picture");
    m_displayModeButton = MakeToolButton(kDisplayModeButtonId, 283, 284, 285, "Look up mode");
    m_fileNamesButton = MakeToolButton(kFileNamesButtonId, 288, 287, 286, "Hide file name or not");
    m_importButton =
        MakeToolButton(kImportButtonId, 282, 278, 281, "Add Slideshow, Import Images From Folder");
    m_details = new CPictureDetailList(this, kDetailListId, kListRect.GetPosition(), kListRect.GetSize());
    // The tree takes ownership of this adapter, which gives it access to the page's project.
    m_tree = new CProjectTree(this, kTreeId, kTreeRect.GetPosition(), kTreeRect.GetSize(),
                              std::make_unique<ProjectManagerTreeProject>(m_project));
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

// Within a group the buttons stand 37 pixels apart, 25 for the button and 12 for the gap: 22, 59,
// 96 and so on. The slideshow group ends at 170 + 25 = 195, above the tree; the picture group runs
// from 240 to 573 + 25 = 598, which leaves room for the duration text at 630. A new button needs
// an entry here, or it stays at its default position.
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
    // The page opens with the thumbnails in view; OnDetailMode and OnThumbnailSize swap the two
    // lists later.
    m_details->Hide();
    m_tree->SetSize(kTreeRect);
}

// Button events are command events, which wx passes from a child up to its parent, so binding by
// id on the page is enough and the buttons need no handlers of their own.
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
    // The init capture copies the member pointer into the lambda. The table is local and gone when
    // this method returns, and a structured binding cannot be captured by plain name before C++20.
    for (const auto& [id, handler] : buttons)
        Bind(
            wxEVT_BUTTON, [this, handler = handler](wxCommandEvent&) { (this->*handler)(); }, id);
    // A menu item's id is not its command: MenuItemId made the id when the menu was loaded, and
    // CommandOfItem turns it back so that the cases in RunCommand can match.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(CommandOfItem(event.GetId())); });
    // Each message has an event tag of its own, so a new message needs both an entry in this list
    // and a case in OnMessage.
    for (unsigned message : {ui::WM_SHOW_ADD_SLIDESHOW_HINT, ui::WM_ADD_SLIDESHOW, ui::WM_DELETE_SLIDESHOW,
                             ui::WM_DELETE_ALL_SLIDESHOWS, ui::WM_REFRESH_PICTURES,
                             ui::WM_REBUILD_PROJECT_TREE, ui::WM_DELETE_PICTURES, ui::WM_REFRESH_THUMBNAIL})
        Bind(*ui::MessageEventTag(message), &CSlideshowPage::OnMessage, this);
    // The tree reports only selections the user made, so a selection set through
    // SelectTreeSlideshow does not come back here. The node is not passed on; GetTreeSelection
    // gives the current one.
    m_tree->SetSelectionHandler([this](TreeNodeRef) { OnTreeSelChanged(); });
    m_thumbnails->SetDropHandler([this] {
        // The model recounted the start times; the project's total follows.
        m_controller.PicturesDropped();
    });
    // The event is not skipped, so the list's default handling of the right press does not run;
    // SelectForMenu takes care of the selection instead.
    m_thumbnails->Bind(wxEVT_RIGHT_DOWN,
                       [this](wxMouseEvent& event) { OnThumbnailRightClick(event.GetPosition()); });
    Bind(wxEVT_CHAR_HOOK, &CSlideshowPage::OnCharHook, this);
    // The balloon is placed at screen coordinates and would stay behind when the page moves, so it
    // is hidden. Skip lets wx go on with its own handling.
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        CBalloonTip::Hide(m_balloon.get());
    });
    // wx sends this event for hiding too, hence the test before the tree takes the focus.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) m_tree->SetFocus();
    });
}

// Makes a fresh menu that the caller owns. Only the indices 0, 1, 5 and 6 exist; any other gives
// null, and the callers below use the result unchecked, so they must pass one of these four.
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

// Gives null for an id that MakeToolButton never made. LayoutToolbar skips such an entry, while
// OnArrangeMenu and OnShowAddHint count on CreateControls having made their button.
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
    m_controller.RefreshLists();
}

void CSlideshowPage::ProjectReplaced() {
    m_controller.ProjectReplaced();
}

void CSlideshowPage::ClearThumbnails() {
    m_thumbnails->DeleteAllItems();
}

// Unlike StopLoader, which stops the loader alone, this also ends the controller's adding, and
// does so first.
void CSlideshowPage::StopThumbnailLoader() {
    m_controller.StopAdding();
    m_thumbnails->StopLoader();
}

void CSlideshowPage::ShowProjectDuration() {
    m_controller.ShowProjectDuration();
}

int CSlideshowPage::ShowCurrentSlideshow() {
    return m_controller.ShowCurrentSlideshow();
}

// ---- the view the controller drives ---------------------------------------------------

bool CSlideshowPage::IsLoaderRunning() const {
    // A loader told to stop can still be busy. It then counts as stopping and not as running, so
    // callers can tell the two states apart.
    return m_thumbnails->IsLoaderBusy() && !m_thumbnails->IsLoaderStopping();
}

bool CSlideshowPage::IsLoaderStopping() const {
    return m_thumbnails->IsLoaderStopping();
}

void CSlideshowPage::StopLoader() {
    m_thumbnails->StopLoader();
}

int CSlideshowPage::GetDisplayMode() const {
    return m_thumbnails->GetDisplayMode();
}

int CSlideshowPage::GetThumbnailSize() const {
    return m_thumbnails->GetThumbnailSize();
}

void CSlideshowPage::LoadThumbnails(const std::shared_ptr<CSlideshow>& slideshow) {
    m_thumbnails->LoadSlideshow(slideshow.get());
}

void CSlideshowPage::AppendThumbnails(const std::shared_ptr<CSlideshow>& slideshow, int start) {
    m_thumbnails->AppendPictures(slideshow.get(), start);
}

const CSlideshow* CSlideshowPage::GetThumbnailSlideshow() const {
    return m_thumbnails->GetSlideshow();
}

std::vector<int> CSlideshowPage::GetSelectedThumbnails() const {
    return m_thumbnails->GetSelectedIndices();
}

void CSlideshowPage::RemoveSelectedThumbnails() {
    m_thumbnails->RemoveSelected();
}

void CSlideshowPage::MoveSelectedThumbnail(bool up) {
    if (up)
        m_thumbnails->MoveSelectedUp();
    else
        m_thumbnails->MoveSelectedDown();
}

void CSlideshowPage::RefreshThumbnail(const std::shared_ptr<CSlideshow>& slideshow, int index) {
    m_thumbnails->RefreshThumbnail(slideshow.get(), index);
}

void CSlideshowPage::FillDetails(const CSlideshow& slideshow) {
    m_details->Fill(&slideshow);
}

void CSlideshowPage::ClearDetails() {
    m_details->Clear();
}

int CSlideshowPage::GetSelectedDetailRow() const {
    // Starting from -1 makes wx search from the first row. The result is the first selected row,
    // or -1 when none is selected.
    return static_cast<int>(m_details->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CSlideshowPage::DeleteDetailRow(int row) {
    m_details->DeleteItem(row);
}

// Expects a neighbour in the given direction, since the row after the move is computed without a
// bounds check.
void CSlideshowPage::MoveDetailRow(int row, bool up) {
    if (up)
        m_details->MoveItemUp(row);
    else
        m_details->MoveItemDown(row);
    // Selection and focus go to the row's new place: row 3 moved up is selected at 2, moved down
    // at 4. The last argument is the mask of the states to change.
    m_details->SetItemState(up ? row - 1 : row + 1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CSlideshowPage::RebuildTree() {
    m_tree->Rebuild();
}

void CSlideshowPage::RemoveTreeNode(int index) {
    m_tree->RemoveSlideshowNode(index);
}

void CSlideshowPage::SelectTreeSlideshow(int index) {
    m_tree->SelectSlideshow(index);
}

int CSlideshowPage::GetTreeSelection() const {
    return m_tree->GetSelectedSlideshow();
}

void CSlideshowPage::MoveTreeSelection(bool up) {
    if (up)
        m_tree->MoveSelectedUp();
    else
        m_tree->MoveSelectedDown();
}

// Queued rather than called, so the tree handles the change in a later turn of the event loop,
// after the current handler has returned. wxQueueEvent takes ownership of the event; the
// slideshow's index travels as its WPARAM.
void CSlideshowPage::TellTreeSlideshowChanged(int index) {
    wxQueueEvent(m_tree, ui::NewMessageEvent(ui::WM_SLIDESHOW_CHANGED, static_cast<std::uintptr_t>(index)));
}

void CSlideshowPage::SetDurationText(const std::string& text) {
    m_duration->SetLabel(ToWx(text));
}

// False means that no editor is set. True means only that the editor was called, not that the
// picture was changed.
bool CSlideshowPage::EditPicture(CSlideshow& slideshow, int index) {
    const PictureEditorHook& editor = EditorHook();
    if (!editor) return false;
    editor(this, slideshow, index);
    return true;
}

bool CSlideshowPage::RemakeEditedCopy(CPictureItem& picture) {
    // Being a scoped object, the cursor is restored on return and also if the call below throws.
    wxBusyCursor wait;  // a camera picture's replay takes a noticeable moment
    return editor::RemakeEditedCopy(picture, m_project.GetDefaults().GetTempFolder());
}

std::vector<std::string> CSlideshowPage::ChooseImportFolders() {
    return RunImportFolderDialog(this);
}

// The page goes out untyped, so the receiver has to know that it is a window of this toolkit.
void* CSlideshowPage::GetChooserOwner() {
    return this;
}

// wx counts nested busy cursors, so each call needs one matching EndWait before the normal cursor
// returns.
void CSlideshowPage::BeginWait() {
    wxBeginBusyCursor();
}

void CSlideshowPage::EndWait() {
    wxEndBusyCursor();
}

// ---- messages and keys -----------------------------------------------------------------

void CSlideshowPage::OnMessage(ui::WindowMessageEvent& event) {
    // WM_REFRESH_THUMBNAIL is the only message here whose parameter is read: its WPARAM is the
    // picture index. The add and delete messages run the same handlers as the toolbar buttons.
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
    // Enter and Esc reach only a label being edited in the tree and a focused button.
    HandlePageEnterEsc(event, IsTextControlFocused());
}

// Takes a full command, not a menu item's id. The popups arrive here through RunChosen and menu
// events through the binding in BindEvents; an unknown command is ignored.
void CSlideshowPage::RunCommand(int command) {
    using Order = SlideshowPageController::SortOrder;
    switch (command) {
        case kSortByNameAscending:
            m_controller.Sort(Order::kNameAscending);
            break;
        case kSortByNameDescending:
            m_controller.Sort(Order::kNameDescending);
            break;
        case kSortByDateAscending:
            m_controller.Sort(Order::kDateAscending);
            break;
        case kSortByDateDescending:
            m_controller.Sort(Order::kDateDescending);
            break;
        // The four sizes map to the indices 0 to 3 in menu order. The small thumbnail shares index
        // 0 with 40X30, and the big one shares index 1 with 80X60.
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

// The chooser is a replaceable callable, so its answer is checked against the menu itself. With
// two thumbnails selected, for example, "Modify pic" is disabled and does not run even if the
// chooser returns its id.
void CSlideshowPage::RunChosen(wxMenu& menu, int itemId) {
    if (itemId == wxID_NONE || !menu.FindItem(itemId) || !menu.IsEnabled(itemId)) return;
    RunCommand(CommandOfItem(itemId));
}

// GetRect is relative to the page, which is also the menu's owner, so no conversion is needed.
// GetRight and GetBottom name the last pixel inside, hence the + 1: a button at y 17 and 25 high
// ends at 41 and the menu opens at 42. For the edit button at x 499, rightEdge gives 524 instead
// of 499.
void CSlideshowPage::PopupBelow(int menuIndex, wxWindow* button, bool rightEdge) {
    std::unique_ptr<wxMenu> menu = LoadMenuPopup(menuIndex);
    const wxRect rect = button->GetRect();
    const wxPoint at(rightEdge ? rect.GetRight() + 1 : rect.x, rect.GetBottom() + 1);
    RunChosen(*menu, m_menuChooser(this, *menu, at));
}

// ---- slideshows ------------------------------------------------------------------------

void CSlideshowPage::OnImportFolders() {
    m_controller.ImportFolders();
}

void CSlideshowPage::ImportFolders(const std::vector<std::string>& folders) {
    m_controller.ImportFolders(folders);
}

void CSlideshowPage::OnAddSlideshow() {
    m_controller.AddSlideshow();
}

void CSlideshowPage::OnDeleteSlideshow() {
    m_controller.DeleteSlideshow();
}

void CSlideshowPage::OnDeleteAllSlideshows() {
    m_controller.DeleteAllSlideshows();
}

void CSlideshowPage::OnMoveSlideshowUp() {
    m_controller.MoveSlideshow(true);
}

void CSlideshowPage::OnMoveSlideshowDown() {
    m_controller.MoveSlideshow(false);
}

void CSlideshowPage::OnTreeSelChanged() {
    m_controller.TreeSelectionChanged();
}

// ---- pictures --------------------------------------------------------------------------

void CSlideshowPage::OnAddPictures() {
    m_controller.AddPictures();
}

void CSlideshowPage::OnDeletePictures() {
    m_controller.DeletePictures();
}

void CSlideshowPage::OnMovePictureUp() {
    m_controller.MovePicture(true);
}

void CSlideshowPage::OnMovePictureDown() {
    m_controller.MovePicture(false);
}

void CSlideshowPage::OnArrangeMenu() {
    // While the loader is busy the menu does not open, so no sort can be started from it.
    if (m_controller.IsLoaderBusy()) return;
    PopupBelow(0, GetButton(kArrangeButtonId), false);
}

// For Rotate, true means left; for MovePicture and MoveSlideshow it means up.
void CSlideshowPage::OnRotateLeft() {
    m_controller.Rotate(true);
}

void CSlideshowPage::OnRotateRight() {
    m_controller.Rotate(false);
}

void CSlideshowPage::OnEditPicture() {
    m_controller.EditPicture();
}

// Opens even while the loader is busy; the check for a size change is made in OnThumbnailSize.
void CSlideshowPage::OnDisplayModeMenu() {
    PopupBelow(5, m_displayModeButton, false);
}

void CSlideshowPage::OnSizeMenu() {
    if (m_controller.IsLoaderBusy()) return;
    PopupBelow(1, m_editButton, true);
}

// Also leaves the detail list, whatever size is chosen. The size and the mode are stored in the
// thumbnail list before the controller is told, so GetThumbnailSize and GetDisplayMode already
// give the new values when it asks for them.
void CSlideshowPage::OnThumbnailSize(int sizeIndex) {
    if (m_controller.IsLoaderBusy()) return;
    m_thumbnails->SetThumbnailSize(sizeIndex);
    m_thumbnails->Show();
    m_details->Hide();
    m_thumbnails->SetDisplayMode(SlideshowPageController::kThumbnailMode);
    m_controller.SetThumbnailMode();
}

// The thumbnail list keeps the display mode even while hidden, because GetDisplayMode reads it
// from there. It is set before the controller is told, as in OnThumbnailSize.
void CSlideshowPage::OnDetailMode() {
    m_thumbnails->Hide();
    m_details->Show();
    m_thumbnails->SetDisplayMode(SlideshowPageController::kDetailMode);
    m_controller.SetDetailMode();
}

void CSlideshowPage::OnToggleFileNames() {
    m_thumbnails->ShowNames(!m_thumbnails->AreNamesShown());
    // The size stays the same but is applied again after the names were switched and before the
    // reload, so the list processes it with the new setting.
    m_thumbnails->SetThumbnailSize(m_thumbnails->GetThumbnailSize());
    m_controller.ReloadThumbnails();
}

void CSlideshowPage::OnResetImageEffect() {
    m_controller.SetMotionKind(kMotionKindNone);
}

void CSlideshowPage::OnRandomImageEffect() {
    m_controller.SetMotionKind(kMotionKindPanZoomRotate);
}

void CSlideshowPage::OnRandomTransition() {
    m_controller.RandomTransitions();
}

void CSlideshowPage::OnSetCover() {
    m_controller.SetCover();
}

// The selection is counted only after SelectForMenu, which may change it; when that returns false,
// no menu opens. Editing and setting the cover need exactly one picture, so with three selected
// both are greyed while deleting and the effect commands stay available.
void CSlideshowPage::OnThumbnailRightClick(const wxPoint& listPoint) {
    m_thumbnails->SetFocus();
    if (!m_thumbnails->SelectForMenu(listPoint)) return;
    std::unique_ptr<wxMenu> menu = LoadMenuPopup(6);
    const bool one = m_thumbnails->GetSelectedIndices().size() == 1;
    menu->Enable(MenuItemId(kModifyPicture), one);
    menu->Enable(MenuItemId(kSetCover), one);
    // The click is in the list's coordinates but the page owns the menu, so the point goes by way
    // of the screen. With the list at (223, 57) and borders left aside, (10, 20) becomes (233,
    // 77).
    const wxPoint at = ScreenToClient(m_thumbnails->ClientToScreen(listPoint));
    RunChosen(*menu, m_menuChooser(this, *menu, at));
}

void CSlideshowPage::OnShowAddHint() {
    // The balloon is aimed at the button's centre in screen coordinates. GetRight is the last
    // pixel inside, so 1 is added before halving: a button from 100 to 124 gives 225 / 2 = 112.
    const wxRect rect = GetButton(kAddSlideshowButtonId)->GetScreenRect();
    const int x = (rect.GetLeft() + rect.GetRight() + 1) / 2;
    const int y = (rect.GetTop() + rect.GetBottom() + 1) / 2;
    CBalloonTip* balloon = CBalloonTip::Show(this, x, y, 130, 100, "Please add slideshow here!",
                                             CBalloonTip::DefaultFont(), 5, true);
    // A null result leaves the earlier balloon in place. The remembered one is what the move
    // handler and the destructor hide.
    if (balloon) m_balloon = balloon;
}

void CSlideshowPage::OnRefreshThumbnail(int index) {
    m_controller.RefreshThumbnail(index);
}
