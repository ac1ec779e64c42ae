/*
 * Builds the program's main window and turns clicks, menu choices, keys and window messages into
 * work on one shared project, which the pages are then told to show. The constructor makes the
 * controls and pages first, then binds the handlers, and after that lets messages arrive, because
 * the bindings read the pages' windows. New and Open follow one path: ask about unsaved work, stop
 * what still uses the project, replace it, refresh the pages. The ways of ending share a pair of
 * flags that refuse a second close, and each stops the workers before the unsaved project's
 * folders are removed.
 */
#include "app/main_dlg.h"

#include <filesystem>

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include "app/dialogs/about_dlg.h"
#include "app/dialogs/settings_dlg.h"
#include "app/dialogs/tip_dlg.h"
#include "app/main_dlg_rules.h"
#include "app/pages/effects_page.h"
#include "app/pages/music_page.h"
#include "app/pages/output_page.h"
#include "app/pages/slideshow_page.h"
#include "app/program_version.h"
#include "app/registry.h"
#include "app/tab_strip_button.h"
#include "app/tip_settings.h"
#include "controls/file_folder_dialog.h"
#include "controls/hyperlink_static.h"
#include "controls/image_button.h"
#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/size_meter.h"
#include "controls/skin_library.h"
#include "controls/super_tooltip.h"
#include "controls/url_launcher.h"
#include "model/project_manager.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "platform/ui/wx/window_message_event.h"
#include "platform/ui/wx/wx_user_interface.h"
#include "render/previews.h"

// These three keep their starting values, empty links and no tip, until ReadRegistrySettings runs,
// which the constructor does before it makes any control.
std::string g_szHomeLink;
std::string g_szUpdateLink;
bool g_bShowTipAtStart = false;

namespace {

namespace fs = std::filesystem;

constexpr const char* kQuery = "Query";
// The pages start at y 64 and the strip covers 38 to 64 (38 + 27 rows), so the two share one row
// of pixels. The page area ends at 64 + 428 = 492, above the meter and the picture buttons at 510.
const wxRect kPageRect(0, 64, 850, 428);

// Blocks until the box is answered. Callers test for Yes, or for Yes and No, and treat any other
// result as a refusal, so a dismissed question never lets a step go on.
int Ask(const std::string& question, unsigned buttons) {
    return ui::MessageBox(question, kQuery, buttons | ui::kIconQuestion);
}

// Projects are saved where the run writes: the program folder, or the user's own folder
// when the program folder cannot be written.
std::string ProgramFolderForChooser() {
    return sys::DataFolder();
}

// The caption serves as the tooltip too. The button belongs to its parent window, as wx children
// do, so callers keep a plain pointer and never delete it.
CImageButton* MakeTextButton(wxWindow* parent, int id, const wxString& caption, const wxPoint& at) {
    auto* button = new CImageButton(parent, id, caption, at, wxSize(54, 20));
    button->SetTooltipText(caption, true);
    button->SetHoverCursor(res::kHandCursor);
    return button;
}

CImageButton* MakePictureButton(wxWindow* parent, int id, int bitmapId, const wxString& tooltip,
                                const wxPoint& at) {
    auto* button = new DimmingImageButton(parent, id, wxString(), at, wxSize(32, 32));
    const wxColour key = ResourceKeyColour();
    // The same picture and key colour are given for all three bitmap places, so these buttons need
    // one resource each.
    button->SetBitmaps(bitmapId, key, bitmapId, key, bitmapId, key);
    button->SetTooltipText(tooltip, true);
    button->SetHoverCursor(res::kHandCursor);
    return button;
}

}  // namespace

void ReadRegistrySettings(const Registry& registry) {
    g_strVersion = registry.ReadKeyValue("Software\\Pictavo\\Version").value_or(kProgramVersion);
    g_szHomeLink = registry.ReadKeyValue("Software\\Pictavo\\Link\\Home").value_or(g_strHomeUrl);
    g_szUpdateLink = registry.ReadKeyValue("Software\\Pictavo\\Link\\Update").value_or(g_strHomeUrl);
    if (const auto flag = registry.ReadKeyValue("Software\\Pictavo\\TipEveryDay\\TipDisplayFlag"))
        g_bShowTipAtStart = sys::ParseInt32(*flag) != 0;
}

// The order of the steps matters: the controls and pages must exist before the skin, the bindings
// and the first messages, as each of these uses their pointers.
CMainDlg::CMainDlg(CProjectManager& project, ui::WxUserInterface* messages, const PageMakers& makers)
    : wxFrame(nullptr, wxID_ANY, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), wxDefaultPosition,
              wxDefaultSize, wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)),
      m_project(project),
      m_messages(messages),
      m_help(this),
      m_menuChooser([](wxWindow* owner, wxMenu& menu, const wxPoint& at) {
          // Waits for the choice and returns its id instead of sending a menu event, which is why
          // PopupMenu130 has to pass the command on itself. SetMenuChooser can put another chooser
          // in its place.
          return owner->GetPopupMenuSelectionFromUser(menu, at);
      }) {
    SetIcon(LoadResourceIcon(res::kAppIcon));
    // The buttons' tooltips go while a dialog or chooser is open.
    InstallTooltipDialogGuard();
    ReadRegistrySettings();
    SetClientSize(kClientWidth, kClientHeight);
    // Smallest and largest size are both the outer size that SetClientSize has just produced, so
    // this line must follow it. Called earlier, it would fix the window at the wrong size.
    SetSizeHints(GetSize(), GetSize());
    m_client = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(kClientWidth, kClientHeight),
                           wxTAB_TRAVERSAL | wxBORDER_NONE);

    // Made in the order the keyboard goes through them.
    m_projectButton = MakeTextButton(m_client, kProjectButtonId, "Project", wxPoint(10, 2));
    m_helpButton = MakeTextButton(m_client, kHelpButtonId, "Help", wxPoint(65, 2));
    m_strip = new CTabStripButton(m_client, kTabStripId, wxPoint(0, 38), wxSize(524, 27));
    m_strip->SetStrip(res::kTabStrip, ResourceKeyColour(), res::kTabStripPages);
    m_strip->SetHoverCursor(res::kHandCursor);
    // The strip must already exist, as CreatePages hands it each page, and the layout and the
    // first selection below need the pages to be in it.
    CreatePages(makers);
    m_strip->LayoutPages(kPageRect);
    m_strip->SelectPage(kSlideshowPage);

    m_meter = new CSizeMeter(m_client, kMeterId, wxPoint(60, 510), wxSize(650, 32));
    // The range is in megabytes, so a position is a size: 2250 fills half of the 4500.
    m_meter->SetRange32(0, kMeterCapacityMB);
    m_meter->SetPos(0);
    m_meter->SetBarColor(0xFF00FF00, true);
    m_meter->SetEmptyColor(0xFF008000, true);
    m_meter->SetDrawTransparent(false);

    m_openButton =
        MakePictureButton(m_client, kOpenButtonId, res::kOpenProject, "Open Project", wxPoint(720, 510));
    m_saveButton =
        MakePictureButton(m_client, kSaveButtonId, res::kSaveProject, "Save Project", wxPoint(775, 510));

    skin::SetDialogSkin("Dialog");
    skin::SetWindowSkin(this, "maindialog");
    // The meter is taken out of the skin after the window has received it; it is drawn in the two
    // colours set above.
    skin::RemoveWindowSkin(m_meter);

    BindCommands();
    BindMessages();
    if (m_messages) {
        // Done after the handlers are bound, so that a message arriving from now on finds one.
        m_messages->SetMessageTarget(this);
        m_messages->SetDefaultParent(this);
    }

    // Posted, not called, so that the tip's modal dialog opens from the event loop and not inside
    // this constructor. It needs the message target set just above.
    ui::PostMessage(ui::WM_SHOW_STARTUP_TIP);
    // The hint appears while the run counter is 0, 1 or 2. It is queued straight to the page's
    // window and so does not pass through ForwardMessage; wxQueueEvent takes ownership of the
    // event.
    if (m_project.GetPreferences().m_runTimes < 3)
        wxQueueEvent(m_slideshowPage->GetWindow(), ui::NewMessageEvent(ui::WM_SHOW_ADD_SLIDESHOW_HINT));
}

// The interface object may outlive the window, so both of its pointers to the window are cleared.
// After EndMainWindow the message target is already null, and clearing it again does no harm.
CMainDlg::~CMainDlg() {
    if (!m_messages) return;
    m_messages->SetMessageTarget(nullptr);
    m_messages->SetDefaultParent(nullptr);
}

namespace {

// The page of `maker`, else the program's own.
template <class Page, class Own>
Page* MakePage(const CMainDlg::PageMaker<Page>& maker, wxWindow* parent, Own&& own) {
    return maker ? maker(parent) : own(parent);
}

}  // namespace

// The pages are children of m_client, which deletes them; the pointers kept here only refer to
// them.
void CMainDlg::CreatePages(const PageMakers& makers) {
    CProjectManager& project = m_project;
    m_slideshowPage = MakePage(makers.slideshow, m_client,
                               [&](wxWindow* parent) { return new CSlideshowPage(parent, project); });
    m_effectsPage = MakePage(makers.effects, m_client,
                             [&](wxWindow* parent) { return new CEffectsPage(parent, project); });
    m_musicPage =
        MakePage(makers.music, m_client, [&](wxWindow* parent) { return new CMusicPage(parent, project); });
    m_outputPage =
        MakePage(makers.output, m_client, [&](wxWindow* parent) { return new COutputPage(parent, project); });
    // The order must match PageIndex: GetPage indexes this array with it, and the strip, filled in
    // the same order, reports the current page as an index that OnPageChanged compares with the
    // same constants.
    m_pages = {m_slideshowPage, m_effectsPage, m_musicPage, m_outputPage};
    for (MainPage* page : m_pages) m_strip->AddPage(page->GetWindow());
}

// The leading :: selects the free function. Without it the name would find this member, which
// takes no argument, and the call would not compile.
void CMainDlg::ReadRegistrySettings() {
    ::ReadRegistrySettings(Registry());
}

// The strip counts as a button here, but the meter does not: its id gives null, as any unknown id
// does.
CImageButton* CMainDlg::GetButton(int id) const {
    switch (id) {
        case kProjectButtonId:
            return m_projectButton;
        case kHelpButtonId:
            return m_helpButton;
        case kOpenButtonId:
            return m_openButton;
        case kSaveButtonId:
            return m_saveButton;
        case kTabStripId:
            return m_strip;
        default:
            return nullptr;
    }
}

int CMainDlg::GetCurrentPage() const {
    return m_strip->GetCurrentIndex();
}

// ---- commands -------------------------------------------------------------------------

void CMainDlg::BindCommands() {
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnProjectButton(); }, kProjectButtonId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelpButton(); }, kHelpButtonId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpenProject(); }, kOpenButtonId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveProject(); }, kSaveButtonId);
    // The strip reports a page switch as an ordinary button event under its own id.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnPageChanged(); }, kTabStripId);
    // Menu handlers are bound to the shortened ids that LoadMenuPopup gives the items: 32771 &
    // 0x7FFF is 3 for New, and 32788 becomes 20 for the tip. Binding the full command number would
    // never match.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnNewProject(); }, MenuItemId(kNewCommand));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnOpenProject(); }, MenuItemId(kOpenCommand));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSaveProject(); }, MenuItemId(kSaveCommand));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSaveProjectAs(); }, MenuItemId(kSaveAsCommand));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnExit(); }, MenuItemId(kExitCommand));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnHelpManual(); }, MenuItemId(kHelpManualCommand));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnUpdate(); }, MenuItemId(kUpdateCommand));
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            CSettingsDlg dialog(m_project, this);
            // A Save may have changed every picture's seconds, the default ones and the output
            // folder: the page shown shows them at once, as when it is shown again, and the
            // effects page's seconds lists, kept while it is hidden, follow the defaults.
            if (dialog.ShowModal() == wxID_OK) {
                m_effectsPage->ShowDefaultDurations();
                OnPageChanged();
            }
        },
        MenuItemId(kSettingsCommand));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnTipEveryday(); }, MenuItemId(kTipEverydayCommand));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnAbout(); }, MenuItemId(kAboutCommand));
    Bind(wxEVT_CLOSE_WINDOW, &CMainDlg::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CMainDlg::OnCharHook, this);
}

// A fresh menu is built for each popup, so whether Update is enabled follows the link as it is at
// that moment. The caller owns the menu.
std::unique_ptr<wxMenu> CMainDlg::LoadMenuPopup(int index) {
    auto menu = std::make_unique<wxMenu>();
    if (index == 0) {
        menu->Append(MenuItemId(kNewCommand), "New ");
        menu->Append(MenuItemId(kOpenCommand), "Open ");
        menu->Append(MenuItemId(kSaveCommand), "Save");
        menu->Append(MenuItemId(kSaveAsCommand), "Save As");
        menu->AppendSeparator();
        menu->Append(MenuItemId(kSettingsCommand), "Settings");
        menu->AppendSeparator();
        menu->Append(MenuItemId(kExitCommand), "Exit");
    } else if (index == 1) {
        menu->Append(MenuItemId(kHelpManualCommand), "Help Manual");
        menu->Append(MenuItemId(kTipEverydayCommand), "Tip Everyday");
        menu->Append(MenuItemId(kUpdateCommand), "Update");
        menu->AppendSeparator();
        menu->Append(MenuItemId(kAboutCommand), "About");
        // Update only while there is a page to open.
        menu->Enable(MenuItemId(kUpdateCommand), IsOpenableWebAddress(g_szUpdateLink));
    } else {
        return nullptr;
    }
    return menu;
}

void CMainDlg::OnProjectButton() {
    PopupMenu130(0, m_projectButton);
}

void CMainDlg::OnHelpButton() {
    PopupMenu130(1, m_helpButton);
}

// Both callers pass 0 or 1, the indexes for which LoadMenuPopup gives a menu. The menu stays alive
// until the chosen command has finished.
void CMainDlg::PopupMenu130(int index, CImageButton* button) {
    std::unique_ptr<wxMenu> menu = LoadMenuPopup(index);
    // Under the button, which lies in the client panel at the window's client origin.
    const wxRect rect = button->GetRect();
    const int command = m_menuChooser(this, *menu, wxPoint(rect.x, rect.y + rect.height));
    // The chooser can be replaced, so its answer is checked: nothing chosen, an id this menu
    // lacks, or a disabled item such as Update without an address all end here.
    if (command == wxID_NONE || !menu->FindItem(command) || !menu->IsEnabled(command)) return;
    RunMenuItem(command);
}

// Sends the event a menu would have sent and has it handled before returning, so the commands have
// their bindings in one place, BindCommands.
void CMainDlg::RunMenuItem(int itemId) {
    wxCommandEvent event(wxEVT_MENU, itemId);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

// Brings the page now shown up to date, as hidden pages are mostly left alone while the project
// changes. The Settings command calls it too, without any switch, so it must also work when the
// page is the same as before.
void CMainDlg::OnPageChanged() {
    wxBusyCursor wait;
    m_project.StopAudio();
    const int page = GetCurrentPage();
    // The effects page gives up its slideshow when another page is shown; it gets the current one
    // again in its case below.
    if (page != kEffectsPage) m_effectsPage->ClearStoryboardSlideshow();
    StopPreview();
    const bool anySlideshow = m_project.GetSlideshowCount() > 0;
    switch (page) {
        case kSlideshowPage:
            m_slideshowPage->RebuildProjectTree();
            // The tree is rebuilt first and the selection is only queued, so the tree handles it
            // with its new contents, after this method has returned to the event loop.
            SelectSlideshowInTree(*m_slideshowPage);
            m_slideshowPage->RefreshLists();
            break;
        case kEffectsPage:
            m_effectsPage->RebuildProjectTree();
            SelectSlideshowInTree(*m_effectsPage);
            // With no slideshow in the project there is nothing to hand over, and the storyboard
            // is not touched.
            if (anySlideshow) m_effectsPage->SetStoryboardSlideshow(m_project.GetCurrentSlideshow());
            break;
        case kMusicPage:
            m_musicPage->RebuildProjectTree();
            SelectSlideshowInTree(*m_musicPage);
            m_musicPage->FillTrackList();
            // The pane shows the slideshow its tree is told to select: the current one (the
            // first, as the root does, when none is current).
            if (anySlideshow) {
                std::shared_ptr<CSlideshow> shown = m_project.GetCurrentSlideshow();
                m_musicPage->ShowSlideshowPreview(shown ? shown : m_project.GetSlideshow(0));
            }
            break;
        case kOutputPage:
            m_outputPage->ShowOutputFolder();
            m_outputPage->CheckDiskSpace();
            m_outputPage->FillSettingsList();
            break;
        default:
            break;
    }
}

// Tells the page's tree to select the current slideshow. The message is queued to the tree itself,
// and a page that has no tree window yet is passed over.
void CMainDlg::SelectSlideshowInTree(ProjectTreePage& page) {
    wxWindow* tree = page.GetProjectTreeWindow();
    if (!tree) return;
    const auto index = static_cast<std::uintptr_t>(m_project.GetCurrentSlideshowIndex());
    wxQueueEvent(tree, ui::NewMessageEvent(ui::WM_SELECT_SLIDESHOW, index));
}

// True means the caller may discard the project: it was unchanged, the user said No, or the save
// succeeded. A failed save counts like Cancel, so unsaved work is not lost.
bool CMainDlg::AskToSaveFirst() {
    if (!m_project.IsModified()) return true;
    switch (Ask("Do you want save this project?", ui::kYesNoCancel)) {
        case ui::kResultYes:
            return SaveProject();
        case ui::kResultNo:
            return true;
        default:
            return false;
    }
}

bool CMainDlg::SaveProject() {
    wxBusyCursor wait;
    if (m_project.SaveProject()) return true;
    // The box appears only if changes are still unsaved. A save that returns false with nothing
    // modified stays silent, though the caller still gets false.
    if (m_project.IsModified()) {
        const std::string& reason = m_project.GetSaveError();
        ui::MessageBox("Can not save the project to '" + m_project.GetPreferences().m_projectFile + "'!" +
                           (reason.empty() ? std::string() : "\n" + reason),
                       "", ui::kOk | ui::kIconError);
    }
    return false;
}

void CMainDlg::OnNewProject() {
    if (!AskToSaveFirst()) return;
    // Nothing may still use the project or its folders while they go.
    m_project.StopAudio();
    StopPreview();
    m_slideshowPage->ClearThumbnails();
    // The clean-up comes before NewWorkingFolder, so that it meets the old project's folders and
    // not the one about to be made.
    m_project.RemoveUnsavedProjectFolders();
    m_project.DeleteAllSlideshows();
    m_project.NewWorkingFolder();
    m_project.GetPreferences().UpdateProjectFileName();
    // OnProjectSizeChanged shows the figure the project holds, so that figure must be worked out
    // again first.
    m_project.UpdateProjectSize();
    OnProjectSizeChanged();

    ShowReplacedProject();
}

void CMainDlg::ShowReplacedProject() {
    // Every page that shows the project shows the new one, whichever page is current.
    m_slideshowPage->ProjectReplaced();
    // A hidden effects page must drop its slideshow now, since it would otherwise keep one of the
    // old project. Its tree can wait, because OnPageChanged rebuilds it when the page is shown.
    if (GetCurrentPage() == kEffectsPage) {
        m_effectsPage->RebuildProjectTree();
        m_effectsPage->SetStoryboardSlideshow(m_project.GetCurrentSlideshow());
    } else {
        m_effectsPage->ClearStoryboardSlideshow();
    }
    // A hidden music page needs nothing here: OnPageChanged rebuilds its tree and track list when
    // it is shown.
    if (GetCurrentPage() == kMusicPage) {
        m_musicPage->RebuildProjectTree();
        m_musicPage->FillTrackList();
    }
    // A loaded project brings its own output folder, which the export will write to.
    if (GetCurrentPage() == kOutputPage) m_outputPage->ShowOutputFolder();
}

void CMainDlg::OnOpenProject() {
    CFileFolderDialog chooser(true, "", ProgramFolderForChooser(), 0, kProjectFileFilter, this);
    if (chooser.DoModal() != CFileFolderDialog::kOk) return;
    const std::string path = chooser.GetPathName();
    // Asked after the file is chosen, so cancelling the chooser costs nothing. A Yes saves under
    // the old project's name, which is replaced only further down.
    if (!AskToSaveFirst()) return;

    ProjectLoadReport report;
    {
        // The inner block ends the busy cursor before the warning box below waits for the user.
        wxBusyCursor wait;
        m_project.StopAudio();
        StopPreview();
        m_slideshowPage->ClearThumbnails();
        m_project.RemoveUnsavedProjectFolders();
        // The run goes on in its own folders, which the clean-up may just have removed.
        const CProjectSetting& defaults = m_project.GetDefaults();
        m_project.CreateOwnedFolder(m_project.GetWorkingFolder());
        m_project.CreateOwnedFolder(defaults.GetTempFolder());
        m_project.CreateOwnedFolder(defaults.GetOutputFolder());

        m_project.DeleteAllSlideshows();
        CPreferences& preferences = m_project.GetPreferences();
        // LoadProject is given no path, so the name has to be in the preferences before the call.
        // If the load fails, the next line puts another name there.
        preferences.m_projectFile = path;
        // A file that could not be read is never written over by a later save.
        if (!m_project.LoadProject(&report)) preferences.UpdateProjectFileName();
        m_project.UpdateProjectSize();
        OnProjectSizeChanged();
    }
    // What the load left out is told before anything can save the project without it.
    if (const std::string text = report.MessageText(); !text.empty())
        ui::MessageBox(text, "", ui::kOk | ui::kIconWarning);

    ShowReplacedProject();
}

void CMainDlg::OnSaveProject() {
    SaveProject();
}

void CMainDlg::OnSaveProjectAs() {
    CFileFolderDialog chooser(false, "", ProgramFolderForChooser(), 0, kProjectFileFilter, this);
    if (chooser.DoModal() != CFileFolderDialog::kOk) return;
    // The extension is added before the check for an existing file, so the question is about the
    // file that will really be written.
    const std::string path = WithProjectExtension(chooser.GetPathName());
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing and is asked about. If the path cannot be examined, no question comes, and a
    // failure shows up in the save itself.
    if (fs::exists(fs::symlink_status(path, ec)) && !ConfirmFileReplace(path)) return;
    m_project.GetPreferences().m_projectFile = path;
    // Marks even an unchanged project as needing a save under the new name. It also matters for
    // failures, as SaveProject shows its error box only for a modified project.
    m_project.SetModified();
    SaveProject();
}

void CMainDlg::OnHelpManual() {
    m_help.ShowStartTopic();
}

void CMainDlg::OnUpdate() {
    // Checked here as well as in the menu, because this method is public and can be called without
    // the menu.
    if (!IsOpenableWebAddress(g_szUpdateLink)) return;
    const int result = CHyperlinkStatic::OpenUrl(g_szUpdateLink);
    // Results up to 32 are taken as error codes and explained to the user; 33 and above count as
    // opened and show nothing.
    if (result <= 32) ui::MessageBox(HyperlinkErrorText(result), "", ui::kIconWarning);
}

// ---- ending ---------------------------------------------------------------------------

bool CMainDlg::StopExportIfAllowed() {
    // True lets the close go on: no export was running, or the user agreed to stop it. After a No
    // the window stays open, even if the export finished while the question was up.
    OutputMainPage& output = *m_outputPage;
    if (!output.IsExportRunning()) return true;
    // An export that ends while the question is up waits with its end for the answer, so
    // that no box of it comes over the question and a "stop" ends it without them.
    output.HoldExportEnd();
    const bool stop = Ask("Do you want to stop making DVD", ui::kYesNo) == ui::kResultYes;
    // The cancel must come before the release, so that an end held back meanwhile is let go with
    // the export already cancelled. After a No the release alone lets it take its normal course.
    if (stop) output.CancelExport();
    output.ReleaseExportEnd();
    return stop;
}

bool CMainDlg::AskToSaveBeforeEnding() {
    if (!m_project.IsModified()) return true;
    switch (Ask("Do you want to save this project?", ui::kYesNoCancel)) {
        case ui::kResultYes:
            return SaveProject();  // a project that could not be saved stays open
        case ui::kResultNo:
            return true;
        default:
            return false;
    }
}

// Runs in each ending before RemoveUnsavedProjectFolders, so that sound, preview and thumbnail
// loader no longer use files in folders about to go.
void CMainDlg::StopWorkers() {
    m_project.StopAudio();
    StopPreview();
    m_slideshowPage->StopThumbnailLoader();
}

void CMainDlg::EndMainWindow() {
    // Never reset. wx deletes a frame some time after Destroy, and until then this flag makes
    // CanStartClosing refuse another close.
    m_ending = true;
    if (m_messages) m_messages->SetMessageTarget(nullptr);
    Destroy();
}

bool CMainDlg::CanStartClosing() const {
    // A close that comes while another is under way, or while a wait pumps the events (an
    // export being stopped, a preview stopping), would end the window, its pages and the
    // worker that wait is for under it: it is refused, and the wait goes on.
    return !m_ending && !m_closing && !(m_messages && m_messages->IsPumping());
}

// The ending for the close box and Esc. Unlike OnExit it asks for confirmation when nothing is
// unsaved; for a modified project the save question takes that place, so the user gets one of the
// two and not both.
bool CMainDlg::OnCancel() {
    if (!CanStartClosing()) return false;
    // Falls back to false on every return, so a close the user refused can be tried again later.
    const ClosingScope closing(m_closing);
    if (!StopExportIfAllowed()) return false;
    // Written before the questions, so the preferences are stored even if the user then decides to
    // stay. An export stopped in the step above also stays stopped in that case.
    m_project.WritePreferences();
    if (m_project.IsModified()) {
        if (!AskToSaveBeforeEnding()) return false;
    } else if (Ask("Do you want to quit?", ui::kYesNo) != ui::kResultYes) {
        return false;
    }
    WriteLog("Quite software!\n");
    StopWorkers();
    m_project.RemoveUnsavedProjectFolders();
    EndMainWindow();
    return true;
}

// The ending for the Exit command: an unmodified project with no export running closes without any
// question.
bool CMainDlg::OnExit() {
    if (!CanStartClosing()) return false;
    const ClosingScope closing(m_closing);
    if (!StopExportIfAllowed()) return false;
    m_project.WritePreferences();
    if (!AskToSaveBeforeEnding()) return false;
    WriteLog("Quit software!\n");
    StopWorkers();
    // A project that was never saved has nothing of the user's in its temp folder (only the
    // program's working copies and pieces), and its Output and working folders go only when
    // empty: the clean-up loses nothing here either and leaves no folder behind.
    m_project.RemoveUnsavedProjectFolders();
    EndMainWindow();
    return true;
}

void CMainDlg::OnClose(wxCloseEvent& event) {
    if (!CanStartClosing()) {
        // A refused close is vetoed where the event allows it; one that cannot be vetoed is simply
        // not acted on, and the close under way carries on.
        if (event.CanVeto()) event.Veto();
        return;
    }
    if (event.CanVeto()) {
        // OnCancel destroys the window itself when it succeeds, so only its refusal has to be
        // reported to wx.
        if (!OnCancel()) event.Veto();
        return;
    }
    // The desktop ends the program (logout, a request to end): no one is there to answer.
    const ClosingScope closing(m_closing);
    // The export is cancelled without asking. The save question is left out too, so changes not
    // yet saved are not written.
    if (m_outputPage->IsExportRunning()) m_outputPage->CancelExport();
    m_project.WritePreferences();
    WriteLog("Quite software!\n");
    StopWorkers();
    m_project.RemoveUnsavedProjectFolders();
    EndMainWindow();
}

// Climbs from the window through its parents until it meets a page's window. With no focused
// window the argument is null and the answer is false, so Esc then closes the program.
bool CMainDlg::IsInsidePage(wxWindow* window) const {
    for (; window; window = window->GetParent())
        for (MainPage* page : m_pages)
            if (page->GetWindow() == window) return true;
    return false;
}

// wx sends this event before the normal key handling of the focused control. A key that is not
// skipped ends here, so F1 and Esc do not reach the control, while other keys are passed on by
// Skip.
void CMainDlg::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_F1:
            OnHelpManual();
            return;
        case WXK_ESCAPE:
            if (IsInsidePage(wxWindow::FindFocus())) return;  // pages ignore Esc
            // Sends a close event that can be vetoed, so Esc takes the path through OnClose to
            // OnCancel, with its questions.
            Close();
            return;
        default:
            event.Skip();
            return;
    }
}

// ---- window messages ------------------------------------------------------------------

void CMainDlg::BindMessages() {
    using ui::WindowMessageEvent;
    // The message's first parameter is turned into a bool: zero disables, any other value enables.
    Bind(ui::evt::WM_ENABLE_PROJECT_BUTTONS,
         [this](WindowMessageEvent& e) { OnEnableProjectButtons(e.GetWParam()); });
    Bind(ui::evt::WM_ENABLE_MAIN_CONTROLS,
         [this](WindowMessageEvent& e) { OnEnableMainControls(e.GetWParam()); });
    Bind(ui::evt::WM_SHOW_STARTUP_TIP, [this](WindowMessageEvent&) { ShowStartupTip(); });
    Bind(ui::evt::WM_SAVE_PROJECT, [this](WindowMessageEvent&) { OnSaveProject(); });
    Bind(ui::evt::WM_OPEN_PROJECT, [this](WindowMessageEvent&) { OnOpenProject(); });
    Bind(ui::evt::WM_PROJECT_SIZE_CHANGED, [this](WindowMessageEvent&) { OnProjectSizeChanged(); });
    // Handed to the page by a direct call with both parameters, not queued a second time as the
    // forwarded messages below are.
    Bind(ui::evt::WM_THUMBNAILS_READY,
         [this](WindowMessageEvent& e) { m_effectsPage->OnThumbnailsReady(e.GetWParam(), e.GetLParam()); });
    Bind(ui::evt::WM_REFRESH_CURRENT_TREE, [this](WindowMessageEvent&) { OnRefreshCurrentTree(); });
    Bind(ui::evt::WM_ASPECT_CHANGED, [this](WindowMessageEvent&) { OnAspectChanged(); });
    // Only the latest slideshow preview's end stops the music: an older one's message may
    // come after a new preview started its music.
    Bind(ui::evt::WM_PREVIEW_ENDED,
         [](WindowMessageEvent& e) { ProgramPreviews().HandlePreviewEnded(e.GetWParam()); });

    // Messages the model posts to the main window that are meant for a page.
    wxWindow* slideshows = m_slideshowPage->GetWindow();
    // Both page windows are looked up once and copied into the handlers, which is why the pages
    // must exist before BindMessages runs.
    wxWindow* effects = m_effectsPage->GetWindow();
    for (const auto* type :
         {&ui::evt::WM_SHOW_ADD_SLIDESHOW_HINT, &ui::evt::WM_ADD_SLIDESHOW, &ui::evt::WM_DELETE_SLIDESHOW,
          &ui::evt::WM_DELETE_ALL_SLIDESHOWS, &ui::evt::WM_REFRESH_PICTURES,
          &ui::evt::WM_REBUILD_PROJECT_TREE, &ui::evt::WM_DELETE_PICTURES, &ui::evt::WM_REFRESH_THUMBNAIL})
        Bind(*type, [this, slideshows](WindowMessageEvent& e) { ForwardMessage(e, slideshows); });
    // The tree's window is asked for when each message arrives, not remembered, so a tree that is
    // missing or replaced in the meantime is handled.
    for (const auto* type : {&ui::evt::WM_SLIDESHOW_CHANGED, &ui::evt::WM_SELECT_SLIDESHOW})
        Bind(*type,
             [this](WindowMessageEvent& e) { ForwardMessage(e, m_slideshowPage->GetProjectTreeWindow()); });
    for (const auto* type : {&ui::evt::WM_RESET_PREVIEW_PICTURE, &ui::evt::WM_STORYBOARD_CHANGED,
                             &ui::evt::WM_PREVIEW_TRANSITION})
        Bind(*type, [this, effects](WindowMessageEvent& e) { ForwardMessage(e, effects); });
}

// The event in hand belongs to whoever is dispatching it, while wxQueueEvent takes ownership, so a
// clone is queued. The target handles it later, and without a target the message is dropped.
void CMainDlg::ForwardMessage(ui::WindowMessageEvent& event, wxWindow* target) {
    if (target) wxQueueEvent(target, event.Clone());
}

// Shows the size the project last worked out and does not compute it, so callers that changed the
// project call UpdateProjectSize first.
void CMainDlg::OnProjectSizeChanged() {
    m_slideshowPage->ShowProjectDuration();
    m_meter->SetPos(MeterPositionForEstimate(m_project.GetProjectSizeMB(), kMeterCapacityMB));
}

// Leaves the tab strip alone, so the user can still change pages while these four are disabled;
// OnEnableMainControls covers the strip as well.
void CMainDlg::OnEnableProjectButtons(bool enable) {
    for (CImageButton* button : {m_projectButton, m_helpButton, m_openButton, m_saveButton})
        button->Enable(enable);
}

void CMainDlg::OnEnableMainControls(bool enable) {
    OnEnableProjectButtons(enable);
    m_strip->Enable(enable);
}

void CMainDlg::ShowStartupTip() {
    // Only a tip that is shown is built: building one moves the tips file's stored position.
    if (g_bShowTipAtStart) OnTipEveryday();
}

// Rebuilds only the tree in view, as OnPageChanged rebuilds the others when they are shown. The
// output page falls to the default and nothing happens.
void CMainDlg::OnRefreshCurrentTree() {
    switch (GetCurrentPage()) {
        case kSlideshowPage:
            m_slideshowPage->RebuildProjectTree();
            break;
        case kEffectsPage:
            m_effectsPage->RebuildProjectTree();
            break;
        case kMusicPage:
            m_musicPage->RebuildProjectTree();
            break;
        default:
            break;
    }
}

// Both pages are told whichever one is shown, because OnPageChanged does not make these calls
// later.
void CMainDlg::OnAspectChanged() {
    m_effectsPage->ResetPreview();
    m_musicPage->RelayoutPreview();
}

void CMainDlg::OnTipEveryday() {
    // Declared before the dialog that is given it, so it is destroyed after the dialog.
    RegistryTipStore store;
    CTipDlg dialog(this, TipsFilePath(), store, g_bShowTipAtStart,
                   [this](int context) { m_help.ShowContext(context); });
    if (dialog.ShowModal() == wxID_OK) g_bShowTipAtStart = dialog.GetShowAtStartup();
}

void CMainDlg::OnAbout() {
    CAboutDlg dialog(this, g_strVersion, g_szHomeLink);
    dialog.ShowModal();
}
