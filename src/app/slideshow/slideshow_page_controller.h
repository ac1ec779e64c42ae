#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/picture_check.h"

class CPictureItem;
class CProjectManager;
class CSlideshow;
class PictureRefusals;

/// The slideshow page's windows as its controller sees them: the thumbnail list with its
/// loader, the detail list, the project tree, the duration text and the choosers the page
/// opens. User-interface thread only.
class SlideshowPageView {
public:
    virtual ~SlideshowPageView() = default;

    // --- The thumbnail list and its loader ---
    /// The loader runs (adding pictures is refused then).
    virtual bool IsLoaderRunning() const = 0;
    /// StopLoader is waiting for the loader.
    virtual bool IsLoaderStopping() const = 0;
    /// Stops a running loader and returns after it ended.
    virtual void StopLoader() = 0;
    /// 0 thumbnails, 1 details.
    virtual int GetDisplayMode() const = 0;
    virtual int GetThumbnailSize() const = 0;
    /// Refills the thumbnail list from a slideshow and starts its loader.
    virtual void LoadThumbnails(const std::shared_ptr<CSlideshow>& slideshow) = 0;
    /// Adds items for the pictures from `start` on and loads them.
    virtual void AppendThumbnails(const std::shared_ptr<CSlideshow>& slideshow, int start) = 0;
    /// The slideshow the thumbnail list shows; null for none.
    virtual const CSlideshow* GetThumbnailSlideshow() const = 0;
    /// Stops the loader and deletes every item.
    virtual void ClearThumbnails() = 0;
    virtual std::vector<int> GetSelectedThumbnails() const = 0;
    /// Removes the selected pictures from the shown slideshow and their items.
    virtual void RemoveSelectedThumbnails() = 0;
    /// The list side of moving the one selected picture one place (the model moved first).
    virtual void MoveSelectedThumbnail(bool up) = 0;
    /// Shows one picture's thumbnail afresh (the picture made it already).
    virtual void RefreshThumbnail(const std::shared_ptr<CSlideshow>& slideshow, int index) = 0;

    // --- The detail list ---
    virtual void FillDetails(const CSlideshow& slideshow) = 0;
    virtual void ClearDetails() = 0;
    /// The selected row, -1 for none.
    virtual int GetSelectedDetailRow() const = 0;
    virtual void DeleteDetailRow(int row) = 0;
    /// Moves a row one place and keeps it selected.
    virtual void MoveDetailRow(int row, bool up) = 0;

    // --- The project tree ---
    virtual void RebuildTree() = 0;
    virtual void RemoveTreeNode(int index) = 0;
    /// The tree's selected slideshow (0 with no node or the root selected).
    virtual int GetTreeSelection() const = 0;
    /// Selects a slideshow's node in the tree, as a click on it does.
    virtual void SelectTreeSlideshow(int index) = 0;
    virtual void MoveTreeSelection(bool up) = 0;
    /// WM_SLIDESHOW_CHANGED with a slideshow index to the tree.
    virtual void TellTreeSlideshowChanged(int index) = 0;

    // --- Others ---
    virtual void SetDurationText(const std::string& text) = 0;
    /// Opens the photo editor on a picture, modally; false when no editor is installed.
    virtual bool EditPicture(CSlideshow& slideshow, int index) = 0;
    /// Makes the picture's edited copy afresh from its original and its edit list, as the
    /// photo editor opens and saves it; false, with the picture unchanged, when it cannot.
    virtual bool RemakeEditedCopy(CPictureItem& picture) = 0;
    /// The folders the user picked to import, empty on Cancel.
    virtual std::vector<std::string> ChooseImportFolders() = 0;
    /// The window that owns the choosers the page opens.
    virtual void* GetChooserOwner() = 0;
    /// The wait cursor while a long operation runs.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

/// The page's status text while an add checks its pictures: "Checked 12 of 300 pictures".
std::string AddProgressText(int checked, int total);

/// What the slideshow page decides: the guards while the thumbnail loader works, adding,
/// deleting, moving, sorting and turning pictures, slideshows made, deleted and imported,
/// which list shows what, the thumbnails made again after a turn or an edit, the effects and
/// cover of the selected pictures, and what the main window and the tree are told
/// (WM_PROJECT_SIZE_CHANGED through the user interface, WM_SLIDESHOW_CHANGED through the
/// view). Every change goes straight into the project. User-interface thread only.
///
/// An add (a slideshow from files, an import, pictures added) checks its pictures on worker
/// threads (PictureCheck) and takes them when the check ends, so that the window keeps
/// answering: meanwhile the page shows the progress in its status text with the wait cursor,
/// the main window's tab strip and project buttons are held (WM_ENABLE_MAIN_CONTROLS), and the
/// page refuses every command that changes the project. The box of refusals comes once, at
/// the end.
class SlideshowPageController {
public:
    /// The display modes of the thumbnail list's field.
    static constexpr int kThumbnailMode = 0;
    static constexpr int kDetailMode = 1;
    /// Sort orders of the "Picture Rearrange" menu.
    enum class SortOrder { kNameAscending, kNameDescending, kDateAscending, kDateDescending };

    SlideshowPageController(CProjectManager& project, SlideshowPageView& view);

    // --- What the main window asks ---
    /// After a page switch or an opened project: with slideshows, the visible list from the
    /// current slideshow and the tree rebuilt; without, the visible list emptied.
    void RefreshLists();
    /// The project was replaced (New, Open, whether or not the file could be read): the tree,
    /// both lists from the new project. An add still checking ends without taking its pictures.
    void ProjectReplaced();
    /// "Total Duration hh:mm:ss" of the project.
    void ShowProjectDuration();
    /// The visible list from the current slideshow: 0; -1 without slideshows, nothing changed.
    int ShowCurrentSlideshow();

    // --- Slideshows ---
    void AddSlideshow();
    void ImportFolders();
    void ImportFolders(const std::vector<std::string>& folders);
    /// With the tree's selected slideshow, after the question.
    void DeleteSlideshow();
    void DeleteAllSlideshows();
    void MoveSlideshow(bool up);
    void TreeSelectionChanged();

    // --- Pictures ---
    void AddPictures();
    void DeletePictures();
    void MovePicture(bool up);
    void Sort(SortOrder order);
    void Rotate(bool left);
    void EditPicture();
    void SetMotionKind(int motionKind);
    void RandomTransitions();
    void SetCover();
    /// A drop in the thumbnail list moved pictures (the model recounted the start times).
    void PicturesDropped() { TellPicturesChanged(); }
    /// One picture's thumbnail made again (WM_REFRESH_THUMBNAIL).
    void RefreshThumbnail(int index);

    // --- Views ---
    void SetThumbnailMode();
    void SetDetailMode();
    /// After the thumbnail size or the names changed: the thumbnails reloaded.
    void ReloadThumbnails();

    /// Picture edits are refused while the loader runs or stops, and while an add checks.
    bool IsLoaderBusy() const { return m_view.IsLoaderRunning() || m_view.IsLoaderStopping() || IsAdding(); }
    /// An add is checking its pictures.
    bool IsAdding() const { return m_check.IsRunning(); }
    /// Ends an add that is checking, without taking its pictures (the window closes).
    void StopAdding();
    bool HasSlideshow() const;
    bool InThumbnailMode() const { return m_view.GetDisplayMode() == kThumbnailMode; }

private:
    std::shared_ptr<CSlideshow> CurrentSlideshow() const;
    /// The loader stopped, then the visible list from the current slideshow.
    void FillVisibleList();
    void EmptyVisibleList();
    /// The visible list from the current slideshow, or emptied without slideshows.
    void ShowCurrentOrEmpty();
    /// The selected pictures of the view shown: the thumbnails' selection or the detail row.
    std::vector<int> SelectedPictures() const;
    bool AskDeleteSlideshow() const;
    /// The current slideshow, emptied, leaves the project and the tree.
    void RemoveEmptiedSlideshow();
    void TellSizeChanged();
    void TellPicturesChanged();
    /// The picture's thumbnail made again at the list's size, and shown when the list shows it.
    void RemakeThumbnail(const std::shared_ptr<CSlideshow>& slideshow, int index);
    /// Checks `paths` off this thread, then calls `take` with their results and the thumbnail
    /// size index the check made thumbnails at (-1: none).
    using TakeChecked = std::function<void(PictureRefusals& refused, int thumbnailSizeIndex)>;
    void CheckThenTake(const std::vector<std::string>& paths, TakeChecked take);
    void EndAdding();
    void EndWait();
    void TakePictures(const std::shared_ptr<CSlideshow>& slideshow, const std::vector<std::string>& paths,
                      PictureRefusals& refused, int thumbnailSizeIndex);
    /// One picture turned a quarter: 0, or -1 with the picture unchanged.
    int TurnPicture(CPictureItem& picture, bool left, const std::string& folder);

    CProjectManager& m_project;
    SlideshowPageView& m_view;
    // The slideshow the thumbnail list shows, kept alive while the list holds it.
    std::shared_ptr<CSlideshow> m_shown;
    PictureCheck m_check;
    bool m_adding = false;     // between CheckThenTake and EndAdding
    bool m_waitShown = false;  // the wait cursor of an add
};
