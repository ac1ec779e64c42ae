#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "app/pages/main_page.h"

class CBalloonTip;
class CImageButton;
class CPictureDetailList;
class CProjectManager;
class CProjectTree;
class CSlideshow;
class CThumbnailList;
class wxStaticText;

namespace ui {
class WindowMessageEvent;
}

/// Opens the photo editor on one picture of a slideshow; modal, its result unused.
using PictureEditorHook = std::function<void(wxWindow* parent, CSlideshow& slideshow, int pictureIndex)>;
/// Runs the folder import dialog: the checked folders (sub-folders before parents), empty on Cancel.
using ImportFoldersHook = std::function<std::vector<std::string>(wxWindow* parent)>;
/// Process-wide; empty: nothing opens.
void SetPictureEditorHook(PictureEditorHook hook);
/// Process-wide; empty: the folder chooser (ui::ChooseFolder) for one folder.
void SetImportFoldersHook(ImportFoldersHook hook);

/// The slideshow page (template 129), the main window's first page: the project tree on the
/// left, the current slideshow's pictures on the right as thumbnails or as a detail list, a
/// toolbar of fifteen picture buttons above them and the project's total duration. Every
/// change goes straight into the project; the page then refills its lists and tells the main
/// window (WM_PROJECT_SIZE_CHANGED) and its tree (WM_SLIDESHOW_CHANGED). Picture edits are
/// refused while the thumbnail loader runs or is being stopped; whatever changes the shown
/// slideshow stops the loader first. Enter and Esc do nothing. User-interface thread only.
class CSlideshowPage final : public wxPanel, public SlideshowMainPage {
public:
    static constexpr int kTemplateId = 129;
    static constexpr int kWidth = 848;
    static constexpr int kHeight = 428;

    enum ControlId : int {
        kAddSlideshowButtonId = 1001,
        kDeleteSlideshowButtonId = 1002,
        kMoveSlideshowUpButtonId = 1003,
        kMoveSlideshowDownButtonId = 1004,
        kAddPictureButtonId = 1005,
        kDeletePictureButtonId = 1006,
        kArrangeButtonId = 1007,
        kRotateLeftButtonId = 1008,
        kRotateRightButtonId = 1009,
        kMovePictureUpButtonId = 1013,
        kMovePictureDownButtonId = 1014,
        kThumbnailListId = 1030,
        kDurationTextId = 1096,
        kEditPictureButtonId = 1119,
        kSizeButtonId = 1120,
        kFileNamesButtonId = 1121,
        kImportButtonId = 1148,
        kTreeId = 1149,
        kDetailListId = 1150,
        kDisplayModeButtonId = 1151,
    };
    /// Commands of menu 140's submenus 0, 1, 5 and 6.
    enum Command : int {
        kSortByNameAscending = 32780,
        kSortByNameDescending = 32781,
        kSortByDateAscending = 32782,
        kSortByDateDescending = 32783,
        kSize40x30 = 32784,
        kSize80x60 = 32785,
        kSize160x120 = 32786,
        kSize320x240 = 32787,
        kBigThumbnail = 32798,
        kSmallThumbnail = 32799,
        kDetailList = 32800,
        kModifyPicture = 32817,
        kDeletePictures = 32820,
        kResetImageEffect = 32821,
        kRandomImageEffect = 32822,
        kRandomTransition = 32823,
        kSetCover = 32824,
    };
    /// wx menu items take ids below 32767 only, so an item carries its command's low 15 bits.
    static constexpr int MenuItemId(int command) { return command & 0x7FFF; }
    static constexpr int CommandOfItem(int itemId) { return itemId | 0x8000; }
    /// Submenu 0 ("Picture Rearrange"), 1 ("Thumbnail Size"), 5 ("Display Mode") or 6
    /// ("Thumbnail popup menu") of menu 140; null for another index.
    static std::unique_ptr<wxMenu> LoadMenuPopup(int index);

    /// Shows a popup menu owned by `owner` with its top-left corner at `at` (client
    /// coordinates of the owner) and gives the chosen item's id, or wxID_NONE.
    using MenuChooser = std::function<int(wxWindow* owner, wxMenu& menu, const wxPoint& at)>;

    CSlideshowPage(wxWindow* parent, CProjectManager& project);
    /// Stops the thumbnail loader.
    ~CSlideshowPage() override;

    // --- SlideshowMainPage: what the main window calls ---

    wxWindow* GetWindow() override { return this; }
    void RebuildProjectTree() override;
    wxWindow* GetProjectTreeWindow() override;
    /// With slideshows, fills the list of the current display mode from the current
    /// slideshow and rebuilds the tree; without, empties that list.
    void RefreshLists() override;
    void ClearThumbnails() override;
    void StopThumbnailLoader() override;
    /// "Total Duration hh:mm:ss" of the project.
    void ShowProjectDuration() override;

    /// Fills the list of the current display mode from the current slideshow (the loader
    /// stopped first): 0; -1 without slideshows, nothing changed.
    int ShowCurrentSlideshow();
    /// Makes one slideshow of each folder's pictures, in order, then refreshes the lists, the
    /// tree and the size estimate; stops at the size or slideshow limit.
    void ImportFolders(const std::vector<std::string>& folders);

    // --- Commands, as their buttons and menus run them ---

    void OnImportFolders();
    void OnAddSlideshow();
    void OnDeleteSlideshow();
    void OnDeleteAllSlideshows();
    void OnMoveSlideshowUp();
    void OnMoveSlideshowDown();
    void OnAddPictures();
    void OnDeletePictures();
    void OnMovePictureUp();
    void OnMovePictureDown();
    void OnArrangeMenu();
    void OnRotateLeft();
    void OnRotateRight();
    void OnEditPicture();
    void OnDisplayModeMenu();
    void OnToggleFileNames();
    void OnSizeMenu();
    /// One of the four sort commands.
    void OnSort(int command);
    void OnThumbnailSize(int sizeIndex);
    void OnDetailMode();
    void OnResetImageEffect();
    void OnRandomImageEffect();
    void OnRandomTransition();
    void OnSetCover();
    void OnTreeSelChanged();
    /// A right click at a client point of the thumbnail list.
    void OnThumbnailRightClick(const wxPoint& listPoint);
    void OnShowAddHint();
    void OnRefreshThumbnail(int index);
    /// A command of menu 140, as the menus send it.
    void RunCommand(int command);

    // --- What the tests look at ---
    CImageButton* GetButton(int id) const;
    CThumbnailList* GetThumbnailList() const { return m_thumbnails; }
    CPictureDetailList* GetDetailList() const { return m_details; }
    CProjectTree* GetTree() const { return m_tree; }
    wxStaticText* GetDurationText() const { return m_duration; }
    CBalloonTip* GetBalloon() const { return m_balloon.get(); }
    void SetMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }

private:
    void CreateControls();
    void LayoutToolbar();
    void BindEvents();
    CImageButton* MakeToolButton(int id, int hover, int normal, int pressed, const char* tooltip);
    void OnMessage(ui::WindowMessageEvent& event);
    void OnCharHook(wxKeyEvent& event);

    bool HasSlideshow() const;
    bool IsLoaderBusy() const;
    bool InThumbnailMode() const;
    std::shared_ptr<CSlideshow> CurrentSlideshow() const;
    /// The loader stopped, then the visible list from the current slideshow.
    void FillVisibleList();
    void EmptyVisibleList();
    /// The selected pictures of the view shown: the thumbnails' selection, or the detail
    /// list's one row.
    std::vector<int> SelectedPictures() const;
    int SelectedDetailRow() const;
    /// After the pictures of the current slideshow changed: the estimate, the main window
    /// and the tree are told.
    void TellPicturesChanged();
    void TellSizeChanged();
    void PostToTree(unsigned message, std::intptr_t wParam);
    void Rotate(bool left);
    void MovePicture(bool up);
    /// Pops a menu below a button, runs the enabled item chosen.
    void PopupBelow(int menuIndex, wxWindow* button, bool rightEdge);
    void RunChosen(wxMenu& menu, int itemId);

    CProjectManager& m_project;
    CImageButton* m_editButton = nullptr;
    CImageButton* m_displayModeButton = nullptr;
    CImageButton* m_fileNamesButton = nullptr;
    CImageButton* m_importButton = nullptr;
    CPictureDetailList* m_details = nullptr;
    CProjectTree* m_tree = nullptr;
    std::vector<CImageButton*> m_buttons;
    wxWindow* m_sizeButton = nullptr;
    wxStaticText* m_duration = nullptr;
    CThumbnailList* m_thumbnails = nullptr;
    wxWeakRef<CBalloonTip> m_balloon;
    // The slideshow the thumbnail list shows, kept alive while the list holds it.
    std::shared_ptr<CSlideshow> m_shown;
    MenuChooser m_menuChooser;
};
