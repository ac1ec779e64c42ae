/*
 * Carries out the commands of the slideshow page on the project and keeps the tree, the picture
 * list and the duration text in step with it. InThumbnailMode decides which of the two lists is
 * filled, and m_shown holds the slideshow the thumbnail list shows, which may differ from the
 * project's current one. Adding runs in two stages: CheckThenTake starts a check of the files, and
 * when that completes, a callback puts the pictures into the project; m_adding is set from the
 * start until the callback is done. Most edits change the model first, then the list, and announce
 * the new size through TellSizeChanged or TellPicturesChanged.
 */
#include "app/slideshow/slideshow_page_controller.h"

#include "app/slideshow/slideshow_import.h"
#include "model/edit_records.h"
#include "model/file_helpers.h"
#include "model/picture_item.h"
#include "model/picture_refusals.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "model/transition_presets.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace {

// "/p/a.jpg" gives "/p" and "/a.jpg" gives "/". A path without a slash gives an empty string, on
// which TakePictures leaves the remembered folder as it is.
std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

SlideshowPageController::SlideshowPageController(CProjectManager& project, SlideshowPageView& view)
    : m_project(project), m_view(view) {}

bool SlideshowPageController::HasSlideshow() const {
    return m_project.GetSlideshowCount() > 0;
}

std::shared_ptr<CSlideshow> SlideshowPageController::CurrentSlideshow() const {
    return m_project.GetCurrentSlideshow();
}

// --- Lists ---

void SlideshowPageController::FillVisibleList() {
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    if (!slideshow) return;
    if (InThumbnailMode()) {
        // A refill while the loader works would be refused and leave the list showing other
        // pictures than the ones edits apply to.
        m_view.StopLoader();
        // The view may turn the load down, so m_shown is set only once the view names this
        // slideshow as the one it shows. MoveSlideshow relies on that to see whether the list lags
        // behind.
        m_view.LoadThumbnails(slideshow);
        if (m_view.GetThumbnailSlideshow() == slideshow.get()) m_shown = slideshow;
    } else {
        m_view.FillDetails(*slideshow);
    }
}

void SlideshowPageController::EmptyVisibleList() {
    if (InThumbnailMode()) {
        m_view.ClearThumbnails();
        // m_shown shares ownership of the slideshow, so keeping it would hold a deleted slideshow
        // in memory.
        m_shown.reset();
    } else {
        m_view.ClearDetails();
    }
}

void SlideshowPageController::ShowCurrentOrEmpty() {
    if (HasSlideshow())
        FillVisibleList();
    else
        EmptyVisibleList();
}

void SlideshowPageController::RefreshLists() {
    if (!HasSlideshow()) {
        EmptyVisibleList();
        return;
    }
    FillVisibleList();
    m_view.RebuildTree();
}

void SlideshowPageController::ProjectReplaced() {
    // An add that is still checking would take its pictures into the project that went.
    StopAdding();
    // Neither list may keep pictures of the project that went, whichever one shows.
    m_view.ClearThumbnails();
    m_shown.reset();
    m_view.ClearDetails();
    // Not tied to HasSlideshow, so that the nodes of the old project go even when the new one is
    // empty.
    m_view.RebuildTree();
    if (HasSlideshow()) FillVisibleList();
}

void SlideshowPageController::ShowProjectDuration() {
    m_view.SetDurationText(TotalDurationText(HasSlideshow() ? m_project.GetTotalSeconds() : 0));
}

int SlideshowPageController::ShowCurrentSlideshow() {
    if (!HasSlideshow()) return -1;
    FillVisibleList();
    return 0;
}

// The thumbnail list can give several indices, the detail list at most one. No selection gives an
// empty vector in detail mode, so callers can loop over the result or test it for empty.
std::vector<int> SlideshowPageController::SelectedPictures() const {
    if (InThumbnailMode()) return m_view.GetSelectedThumbnails();
    const int row = m_view.GetSelectedDetailRow();
    return row < 0 ? std::vector<int>{} : std::vector<int>{row};
}

void SlideshowPageController::TellSizeChanged() {
    // Recounted before the message is posted, so that whoever handles it finds the new size in the
    // project.
    m_project.UpdateProjectSize();
    ui::PostMessage(ui::WM_PROJECT_SIZE_CHANGED);
}

void SlideshowPageController::TellPicturesChanged() {
    TellSizeChanged();
    m_view.TellTreeSlideshowChanged(m_project.GetCurrentSlideshowIndex());
}

// --- Slideshows ---

std::string AddProgressText(int checked, int total) {
    return "Checked " + std::to_string(checked) + " of " + std::to_string(total) + " pictures";
}

// Starts the check of the paths and leaves the rest to its callbacks: take gets the refusals and
// the thumbnail size index once the results are in. Two flags are kept because the two states end
// at different times: the wait cursor goes before take runs, while the add counts as running until
// take has returned.
void SlideshowPageController::CheckThenTake(const std::vector<std::string>& paths, TakeChecked take) {
    m_adding = true;
    m_waitShown = true;
    m_view.BeginWait();
    ui::PostMessage(ui::WM_ENABLE_MAIN_CONTROLS, 0);
    m_view.SetDurationText(AddProgressText(0, static_cast<int>(paths.size())));
    // The check decodes each picture at its thumbnail's size, so that the loader has nothing
    // to decode again for the list shown.
    const int sizeIndex = InThumbnailMode() ? m_view.GetThumbnailSize() : -1;
    // The callback holds its own copies of paths and take, because the arguments of this call may
    // be gone when it runs. It also keeps the size index from the start of the check, so the
    // thumbnails are handed on under the size they were decoded for, even if the view has changed
    // since.
    m_check.Start(
        paths, sizeIndex,
        [this](int checked, int total) { m_view.SetDurationText(AddProgressText(checked, total)); },
        [this, paths, sizeIndex, take = std::move(take)](std::vector<CheckedPicture> results) {
            // No wait cursor over the box of refusals.
            EndWait();
            PictureRefusals refused;
            // The results are handed over with the very list the check was started with, so that
            // each one can be matched to its file.
            refused.TakeChecked(paths, std::move(results));
            // m_adding is still set here; EndAdding, right after, gives the main controls and the
            // duration text back.
            take(refused, sizeIndex);
            EndAdding();
        });
}

void SlideshowPageController::EndWait() {
    // Both the completion callback and EndAdding come here. The flag makes sure that each
    // BeginWait is answered by one EndWait.
    if (!m_waitShown) return;
    m_waitShown = false;
    m_view.EndWait();
}

void SlideshowPageController::EndAdding() {
    // Lets StopAdding be called when no add is running: without this test it would post the
    // enabling of the controls and rewrite the duration for nothing.
    if (!m_adding) return;
    m_adding = false;
    // Does nothing after a completed check, whose callback has ended the wait already; it is
    // needed when StopAdding breaks the check off.
    EndWait();
    ui::PostMessage(ui::WM_ENABLE_MAIN_CONTROLS, 1);
    ShowProjectDuration();
}

void SlideshowPageController::StopAdding() {
    // The check is stopped before the add is declared over and the controls come back.
    m_check.Stop();
    EndAdding();
}

void SlideshowPageController::AddSlideshow() {
    if (IsAdding()) return;
    m_view.StopLoader();
    // The project posts WM_REFRESH_PICTURES and WM_REBUILD_PROJECT_TREE back to the page when
    // the add ends.
    CProjectManager::FilesForSlideshow begun = m_project.BeginSlideshowFromFiles();
    // Without a slideshow the command ends here, before the wait cursor is shown or the controls
    // are disabled.
    if (!begun.slideshow) return;
    CheckThenTake(begun.paths, [this, begun](PictureRefusals& refused, int sizeIndex) {
        m_project.FinishSlideshowFromFiles(begun, refused, sizeIndex);
    });
}

void SlideshowPageController::ImportFolders() {
    if (IsAdding()) return;
    const std::vector<std::string> folders = m_view.ChooseImportFolders();
    if (folders.empty()) return;
    ImportFolders(folders);
}

void SlideshowPageController::ImportFolders(const std::vector<std::string>& folders) {
    if (IsAdding()) return;
    // The shown slideshow stays, but the current one changes under the loader's feet.
    m_view.StopLoader();
    // The folders are read once, here. The check and the import both work from this listing, so a
    // file that appears in a folder in between is not imported unchecked.
    std::vector<ListedFolder> listed = ListFolders(folders);
    const std::vector<std::string> files = FilesOf(listed);
    CheckThenTake(files, [this, listed = std::move(listed)](PictureRefusals& refused, int sizeIndex) {
        // Stopped a second time, because TreeSelectionChanged does not test IsAdding and may have
        // refilled the list during the check.
        m_view.StopLoader();
        const FolderImportOutcome outcome = ImportListedFolders(m_project, listed, refused, sizeIndex);
        // A run that reached the size limit refreshes the page even if it kept no slideshow.
        if (!outcome.imported && !outcome.sizeLimitReached) return;
        TellSizeChanged();
        ShowCurrentOrEmpty();
        m_view.RebuildTree();
    });
}

bool SlideshowPageController::AskDeleteSlideshow() const {
    return ui::MessageBox("Do you want really want to del this slideshow?", "Query",
                          ui::kYesNo | ui::kIconQuestion) == ui::kResultYes;
}

void SlideshowPageController::DeleteSlideshow() {
    if (!HasSlideshow() || IsAdding()) return;
    const int index = m_view.GetTreeSelection();
    // The tree may have no valid selection. The question comes last in the condition, so the user
    // is asked only when there is a slideshow to delete.
    if (index < 0 || index >= m_project.GetSlideshowCount() || !AskDeleteSlideshow()) return;
    m_view.StopLoader();
    m_project.DeleteSlideshow(index);
    ShowCurrentOrEmpty();
    TellSizeChanged();
    // Tree nodes and slideshows are counted alike, so the index that was deleted from the project
    // also names the node.
    m_view.RemoveTreeNode(index);
}

void SlideshowPageController::DeleteAllSlideshows() {
    if (!HasSlideshow() || IsAdding() || !AskDeleteSlideshow()) return;
    EmptyVisibleList();
    m_view.StopLoader();
    m_project.DeleteAllSlideshows();
    // EmptyVisibleList lets go of m_shown only in thumbnail mode; this covers the detail list too.
    m_shown.reset();
    m_view.RebuildTree();
    TellSizeChanged();
}

void SlideshowPageController::MoveSlideshow(bool up) {
    if (IsAdding()) return;
    m_view.MoveTreeSelection(up);
    // If the thumbnail list already shows the slideshow that is current after the move, it is not
    // loaded again.
    if (HasSlideshow() && InThumbnailMode() && CurrentSlideshow() != m_shown) FillVisibleList();
}

void SlideshowPageController::TreeSelectionChanged() {
    const int index = m_view.GetTreeSelection();
    // While the loader is still stopping the change is ignored altogether, so the current
    // slideshow and the list stay together.
    if (index < 0 || index >= m_project.GetSlideshowCount() || m_view.IsLoaderStopping()) return;
    m_project.SetCurrentSlideshow(index);
    FillVisibleList();
}

// --- Pictures ---

void SlideshowPageController::AddPictures() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    // Fixed before the check starts: the pictures go to the slideshow that was current when the
    // command was given, even if the user picks another in the tree meanwhile.
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    CPreferences& preferences = m_project.GetPreferences();
    ui::OpenFilesRequest request;
    request.filter = BuildImageFileFilter(true);
    request.initialFolder = preferences.m_lastPictureFolder;
    request.multiSelect = true;
    request.owner = m_view.GetChooserOwner();
    const std::vector<std::string> paths = ui::ChooseFilesToOpen(request);
    if (paths.empty()) return;
    // Each picture is checked the way the renderer will read it.
    CheckThenTake(paths, [this, slideshow, paths](PictureRefusals& refused, int sizeIndex) {
        TakePictures(slideshow, paths, refused, sizeIndex);
    });
}

void SlideshowPageController::TakePictures(const std::shared_ptr<CSlideshow>& slideshow,
                                           const std::vector<std::string>& paths, PictureRefusals& refused,
                                           int thumbnailSizeIndex) {
    CPreferences& preferences = m_project.GetPreferences();
    // Used twice: an unchanged count means that no picture was taken, and otherwise it is the
    // index of the first new one. With 5 pictures before and 3 taken, AppendThumbnails starts at
    // 5.
    const int before = slideshow->GetPictureCount();
    for (const std::string& path : paths) {
        // Runs for refused files as well; with files from several folders the last path decides.
        if (const std::string folder = FolderOfPath(path); !folder.empty())
            preferences.m_lastPictureFolder = folder;
        image::Raster thumbnail;
        if (refused.Admit(path, &thumbnail))
            slideshow->AddPictureWithThumbnail(path, m_project.GetDefaults(), thumbnail, thumbnailSizeIndex);
    }
    refused.ShowBox();
    if (slideshow->GetPictureCount() == before) return;
    TellPicturesChanged();
    // The tree may have made another slideshow current during the check: the lists show that one.
    if (!InThumbnailMode()) {
        // The detail list is rewritten in full. Thumbnails are only appended if their list shows
        // this slideshow and no loader is working on it; in other cases the list is filled again
        // for the current slideshow.
        if (slideshow == CurrentSlideshow()) m_view.FillDetails(*slideshow);
    } else if (m_view.GetThumbnailSlideshow() == slideshow.get() && !m_view.IsLoaderRunning())
        m_view.AppendThumbnails(slideshow, before);
    else
        FillVisibleList();
}

void SlideshowPageController::RemoveEmptiedSlideshow() {
    const int index = m_project.GetCurrentSlideshowIndex();
    // The project first, which makes the slideshow before it current; then the tree, the list
    // and, once shown, the storyboard all show that one. A node the tree selects by itself as
    // the emptied one's goes is not the user's choice.
    m_project.DeleteSlideshow(index);
    // Read again after the deletion, which changes the current index, and before the tree can
    // change it once more. Negative means that no slideshow is left.
    const int current = m_project.GetCurrentSlideshowIndex();
    m_view.RemoveTreeNode(index);
    if (current >= 0) {
        // Set once more because removing the node can lead the tree to select another one, and
        // TreeSelectionChanged would make that slideshow current.
        m_project.SetCurrentSlideshow(current);
        m_view.SelectTreeSlideshow(current);
    }
    ShowCurrentOrEmpty();
}

void SlideshowPageController::DeletePictures() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    const int before = slideshow->GetPictureCount();
    if (InThumbnailMode()) {
        // The selected indices belong to the slideshow the list shows. If that is not the current
        // one, they would name the wrong pictures.
        if (m_view.GetThumbnailSlideshow() != slideshow.get()) return;
        // There is no RemovePicture in this branch: the view is left to take the pictures out, and
        // the count below tells whether it did.
        m_view.RemoveSelectedThumbnails();
    } else {
        const int row = m_view.GetSelectedDetailRow();
        if (row < 0) return;
        slideshow->RemovePicture(row);
        m_view.DeleteDetailRow(row);
    }
    if (slideshow->GetPictureCount() == before) return;
    // Comes before TellPicturesChanged, so that the size and the tree index told there are those
    // after the emptied slideshow has gone.
    if (slideshow->GetPictureCount() == 0) RemoveEmptiedSlideshow();
    TellPicturesChanged();
}

void SlideshowPageController::MovePicture(bool up) {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    int index = -1;
    if (InThumbnailMode()) {
        const std::vector<int> selected = m_view.GetSelectedThumbnails();
        // Only a single selected picture can be moved, and only if the list shows the current
        // slideshow, since the index is applied to that one.
        if (selected.size() != 1 || m_view.GetThumbnailSlideshow() != slideshow.get()) return;
        index = selected[0];
    } else {
        index = m_view.GetSelectedDetailRow();
    }
    const int count = slideshow->GetPictureCount();
    // Rejects a missing selection (-1) and moves past either end: with 4 pictures, index 0 cannot
    // go up and index 3 cannot go down.
    if (index < 0 || index >= count || (up && index == 0) || (!up && index == count - 1)) return;
    if (up)
        slideshow->MovePictureUp(index);
    else
        slideshow->MovePictureDown(index);
    if (InThumbnailMode())
        m_view.MoveSelectedThumbnail(up);
    else
        m_view.MoveDetailRow(index, up);
    // The start times depend on the order.
    slideshow->UpdateTimes();
    TellPicturesChanged();
}

void SlideshowPageController::Sort(SortOrder order) {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    switch (order) {
        case SortOrder::kNameAscending:
            slideshow->SortByNameAscending();
            break;
        case SortOrder::kNameDescending:
            slideshow->SortByNameDescending();
            break;
        case SortOrder::kDateAscending:
            slideshow->SortByTimeAscending();
            break;
        case SortOrder::kDateDescending:
            slideshow->SortByTimeDescending();
            break;
    }
    // The start times follow the order, so they are recounted before the page is told of the
    // change and the list is filled again.
    slideshow->UpdateTimes();
    TellPicturesChanged();
    ShowCurrentSlideshow();
}

void SlideshowPageController::RemakeThumbnail(const std::shared_ptr<CSlideshow>& slideshow, int index) {
    // Made in either view: the thumbnail list and the storyboard both show it later.
    m_view.RefreshThumbnail(slideshow, index);
}

void SlideshowPageController::Rotate(bool left) {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    const std::string folder = m_project.GetWorkingFolder();
    std::vector<std::string> failed;
    int turned = 0;
    for (int index : SelectedPictures()) {
        std::shared_ptr<CPictureItem> picture = slideshow->GetPicture(index);
        if (!picture) continue;
        // Zero means turned. A failure is only noted, so the other selected pictures are still
        // tried and all failed names appear in one box.
        if (TurnPicture(*picture, left, folder) != 0) {
            failed.push_back(picture->GetFileName());
            continue;
        }
        ++turned;
        RemakeThumbnail(slideshow, index);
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

// Turns one picture by 90 degrees and returns 0 on success. A picture without text or image
// records is turned directly; one that has them goes through RemakeEditedCopy. If that fails, the
// edit records are put back as they were and -1 is returned.
int SlideshowPageController::TurnPicture(CPictureItem& picture, bool left, const std::string& folder) {
    const auto holdsItems = [&] {
        for (const auto& record : picture.GetEditRecords())
            if (record &&
                (record->GetKind() == EditRecordKind::Text || record->GetKind() == EditRecordKind::Image))
                return true;
        return false;
    }();
    // The turn appends its own edit record when it succeeds.
    if (!holdsItems) return left ? picture.RotateLeft(folder) : picture.RotateRight(folder);
    // Texts and decorations saved into the picture: turning the edited copy's pixels would
    // turn them with it, which the editor, replaying the turn after them, cannot show. The
    // copy is made again with the turn among its edits, as the editor opens and saves it, so
    // that the thumbnail, the movie and the editor show the same picture, the items upright at
    // their turned places.
    const std::vector<std::shared_ptr<CEditRecord>> before = picture.GetEditRecords();
    // Added before the copy is remade, since RemakeEditedCopy is given only the picture and must
    // find the turn among its records.
    picture.AddEditRecord(std::make_shared<CEditRecord>(),
                          left ? EditRecordKind::RotateLeft90 : EditRecordKind::RotateRight90);
    if (m_view.RemakeEditedCopy(picture)) return 0;
    // The records are cleared and added again in their old order, which drops the turn. This works
    // because before is a copy of the list and keeps the records alive.
    picture.ClearEditRecords();
    for (const auto& record : before) picture.AddEditRecord(record, record->GetKind());
    return -1;
}

void SlideshowPageController::EditPicture() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    const std::vector<int> selected = SelectedPictures();
    if (selected.empty()) return;
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    // False means there is nothing to refresh, so the loader and the list are left alone. Only the
    // first selected picture is opened.
    if (!m_view.EditPicture(*slideshow, selected.front())) return;
    // Asked again because the project may have changed while the editor was open; the code below
    // needs a current slideshow.
    if (!HasSlideshow()) return;
    // The editor may have changed the picture: its thumbnail is made afresh, and the list
    // is refilled (in either view).
    m_view.StopLoader();
    if (slideshow == CurrentSlideshow()) RemakeThumbnail(slideshow, selected.front());
    // Fetched again for the same reason: the list must show the slideshow that is current now, not
    // the one the edit began with.
    slideshow = CurrentSlideshow();
    m_view.LoadThumbnails(slideshow);
    if (m_view.GetThumbnailSlideshow() == slideshow.get()) m_shown = slideshow;
}

void SlideshowPageController::SetMotionKind(int motionKind) {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    // Takes the thumbnail selection in either view, unlike Rotate and EditPicture, which go by the
    // visible list. RandomTransitions and SetCover do the same.
    CurrentSlideshow()->SetMotionEffect(m_view.GetSelectedThumbnails(), motionKind);
}

void SlideshowPageController::RandomTransitions() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    const CTransition* random = m_project.GetPresets().GetAt(CTransitionPresets::kRandomPosition);
    // Without a preset at that position the transitions stay as they are.
    if (!random) return;
    CurrentSlideshow()->SetTransition(m_view.GetSelectedThumbnails(), *random);
}

void SlideshowPageController::SetCover() {
    if (IsLoaderBusy() || !HasSlideshow()) return;
    const std::vector<int> selected = m_view.GetSelectedThumbnails();
    // With several pictures selected the first becomes the cover; -1 stands for no selection.
    CurrentSlideshow()->SetCover(selected.empty() ? -1 : selected.front());
}

void SlideshowPageController::RefreshThumbnail(int index) {
    std::shared_ptr<CSlideshow> slideshow = CurrentSlideshow();
    // Tested here because the index comes from the caller and not from a list selection.
    if (!slideshow || index < 0 || index >= slideshow->GetPictureCount()) return;
    slideshow->GetPicture(index)->MakeThumbnail(1, true);
    if (InThumbnailMode()) m_view.RefreshThumbnail(slideshow, index);
}

// --- Views ---

void SlideshowPageController::SetThumbnailMode() {
    if (HasSlideshow())
        FillVisibleList();
    else if (m_view.GetThumbnailSize() == 1) {
        m_view.ClearThumbnails();
        m_shown.reset();
    }
}

void SlideshowPageController::SetDetailMode() {
    m_view.ClearThumbnails();
    // Leaves m_shown empty while the detail list is in use, so that it does not claim a thumbnail
    // list that has been cleared.
    m_shown.reset();
    if (HasSlideshow())
        m_view.FillDetails(*CurrentSlideshow());
    else
        m_view.ClearDetails();
}

void SlideshowPageController::ReloadThumbnails() {
    // FillVisibleList stops a running loader first, so the reload is not refused halfway through
    // an earlier one.
    if (InThumbnailMode() && HasSlideshow()) FillVisibleList();
}
