#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "app/pages/main_page.h"
#include "app/slideshow/slideshow_page_controller.h"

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
/// Process-wide; empty: nothing opens.
void SetPictureEditorHook(PictureEditorHook hook);

/// The slideshow page (template 129), the main window's first page: the project tree on the
/// left, the current slideshow's pictures on the right as thumbnails or as a detail list, a
/// toolbar of fifteen picture buttons above them and the project's total duration.
/// SlideshowPageController decides what every command does; this window makes the controls,
/// pops the menus, turns buttons, menus and messages into the controller's calls and its
/// calls into the lists, the tree and the text. Enter and Esc do nothing. User-interface
/// thread only.
class CSlideshowPage final : public wxPanel, public SlideshowMainPage, private SlideshowPageView {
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
    void ProjectReplaced() override;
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
    /// An add is checking its pictures.
    bool IsAdding() const { return m_controller.IsAdding(); }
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

    // SlideshowPageView
    bool IsLoaderRunning() const override;
    bool IsLoaderStopping() const override;
    void StopLoader() override;
    int GetDisplayMode() const override;
    int GetThumbnailSize() const override;
    void LoadThumbnails(const std::shared_ptr<CSlideshow>& slideshow) override;
    void AppendThumbnails(const std::shared_ptr<CSlideshow>& slideshow, int start) override;
    const CSlideshow* GetThumbnailSlideshow() const override;
    std::vector<int> GetSelectedThumbnails() const override;
    void RemoveSelectedThumbnails() override;
    void MoveSelectedThumbnail(bool up) override;
    void RefreshThumbnail(const std::shared_ptr<CSlideshow>& slideshow, int index) override;
    void FillDetails(const CSlideshow& slideshow) override;
    void ClearDetails() override;
    int GetSelectedDetailRow() const override;
    void DeleteDetailRow(int row) override;
    void MoveDetailRow(int row, bool up) override;
    void RebuildTree() override;
    void RemoveTreeNode(int index) override;
    int GetTreeSelection() const override;
    void SelectTreeSlideshow(int index) override;
    void MoveTreeSelection(bool up) override;
    void TellTreeSlideshowChanged(int index) override;
    void SetDurationText(const std::string& text) override;
    bool EditPicture(CSlideshow& slideshow, int index) override;
    bool RemakeEditedCopy(CPictureItem& picture) override;
    std::vector<std::string> ChooseImportFolders() override;
    void* GetChooserOwner() override;
    void BeginWait() override;
    void EndWait() override;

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
    SlideshowPageController m_controller;
    MenuChooser m_menuChooser;
};
