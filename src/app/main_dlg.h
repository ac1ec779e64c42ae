#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/menu.h>

#include "app/help_manual.h"
#include "app/pages/main_page.h"

class CImageButton;
class CProjectManager;
class Registry;
class CSizeMeter;
class CTabStripButton;
class wxPanel;

namespace ui {
class WindowMessageEvent;
class WxUserInterface;
}  // namespace ui

/// The home and update addresses (at most 255 bytes each): the about box links to the home
/// address, the Update command opens the update address.
extern std::string g_szHomeLink;
extern std::string g_szUpdateLink;
/// Whether the tip of the day is shown at start; false until the registry says otherwise.
extern bool g_bShowTipAtStart;

/// Reads the registry values of the program into g_strVersion (the program's own
/// version, kProgramVersion, when missing),
/// g_szHomeLink and g_szUpdateLink (g_strHomeUrl when missing) and g_bShowTipAtStart (true
/// when the value's leading number is not 0; a missing value leaves the flag as it is).
void ReadRegistrySettings(const Registry& registry);

/// The program's one main window: the tab strip over the four pages (slideshow, effects,
/// music, output), the Project and Help buttons with their popup menus, the project's size
/// meter and the Open and Save buttons. It handles the program's window messages meant for
/// it, hands those meant for a page to the page, and runs the project commands and the two
/// ways of ending the program. Fixed size; Enter never ends it. User-interface thread only.
class CMainDlg final : public wxFrame {
public:
    /// Control ids.
    enum ControlId : int {
        kTabStripId = 1000,
        kProjectButtonId = 1002,
        kHelpButtonId = 1003,
        kMeterId = 1004,
        kSaveButtonId = 1005,
        kOpenButtonId = 1006,
    };
    /// Commands of menu 130. wx menu items take ids below 32767 only, so an item carries its
    /// command's low 15 bits (MenuItemId).
    enum Command : int {
        kNewCommand = 32771,
        kOpenCommand = 32772,
        kSaveCommand = 32773,
        kSaveAsCommand = 32774,
        kSettingsCommand = 32775,
        kExitCommand = 32776,
        kHelpManualCommand = 32777,
        kUpdateCommand = 32778,
        kAboutCommand = 32779,
        kTipEverydayCommand = 32788,
    };
    static constexpr int MenuItemId(int command) { return command & 0x7FFF; }

    /// The pages in strip order.
    enum PageIndex : int {
        kSlideshowPage = 0,
        kEffectsPage = 1,
        kMusicPage = 2,
        kOutputPage = 3,
        kPageCount = 4
    };

    static constexpr int kMeterCapacityMB = 4500;
    /// The client area: the window's 852 x 582 less a 30-pixel caption.
    static constexpr int kClientWidth = 852;
    static constexpr int kClientHeight = 552;

    /// Shows a popup menu owned by `owner` with its top-left corner at `at` (client
    /// coordinates of the owner) and gives the chosen item's id, or wxID_NONE.
    using MenuChooser = std::function<int(wxWindow* owner, wxMenu& menu, const wxPoint& at)>;

    /// Makes one page on the window's client area. The window owns the page's window.
    template <class Page>
    using PageMaker = std::function<Page*(wxWindow* parent)>;
    using SlideshowPageMaker = PageMaker<SlideshowMainPage>;
    using EffectsPageMaker = PageMaker<EffectsMainPage>;
    using MusicPageMaker = PageMaker<MusicMainPage>;
    using OutputPageMaker = PageMaker<OutputMainPage>;
    /// The makers of the four pages; an empty one makes the program's own page.
    struct PageMakers {
        SlideshowPageMaker slideshow;
        EffectsPageMaker effects;
        MusicPageMaker music;
        OutputPageMaker output;
    };

    /// Builds the window and its pages over `project`, reads the registry, and posts the
    /// start-up messages. `messages` (may be null) is told to send the program's window
    /// messages here, and to own its dialogs by this window, until the window goes. Each page
    /// is its maker's, by default the program's own over `project`.
    CMainDlg(CProjectManager& project, ui::WxUserInterface* messages, const PageMakers& makers = {});
    ~CMainDlg() override;

    /// Popup 0 ("Project") or 1 ("Help") of menu 130; null for another index.
    static std::unique_ptr<wxMenu> LoadMenuPopup(int index);

    // --- Commands ---
    void OnProjectButton();
    void OnHelpButton();
    /// After New or Open: the pages show the project as it now is.
    void ShowReplacedProject();
    void OnNewProject();
    void OnOpenProject();
    void OnSaveProject();
    void OnSaveProjectAs();
    void OnHelpManual();
    void OnUpdate();
    /// "Tip Everyday": the tip of the day; Close stores its box in g_bShowTipAtStart.
    void OnTipEveryday();
    /// "About": the about box with g_strVersion and g_szHomeLink.
    void OnAbout();
    /// After the strip switched pages (command 1000): refreshes the page now shown.
    void OnPageChanged();
    /// Ends the program by the Exit sequence; false when the user kept it open.
    bool OnExit();
    /// Ends the program as the close box and Esc do; false when the user kept it open.
    bool OnCancel();

    // --- Handlers of the window messages meant for the main window ---
    void OnProjectSizeChanged();
    void OnEnableProjectButtons(bool enable);
    void OnEnableMainControls(bool enable);
    void ShowStartupTip();
    void OnRefreshCurrentTree();
    void OnAspectChanged();

    void ReadRegistrySettings();

    // --- What the tests look at ---
    CTabStripButton* GetTabStrip() const { return m_strip; }
    CSizeMeter* GetMeter() const { return m_meter; }
    CImageButton* GetButton(int id) const;
    MainPage& GetPage(int index) const { return *m_pages[static_cast<std::size_t>(index)]; }
    int GetCurrentPage() const;
    const HelpManual& GetHelpManual() const { return m_help; }
    void SetMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }

private:
    void CreatePages(const PageMakers& makers);
    void BindCommands();
    void BindMessages();
    void PopupMenu130(int index, CImageButton* button);
    void RunMenuItem(int itemId);

    bool AskToSaveFirst();
    bool SaveProject();
    bool StopExportIfAllowed();
    bool AskToSaveBeforeEnding();
    void StopWorkers();
    void EndMainWindow();
    /// No close is under way, none has ended the window, and no wait pumps the events.
    bool CanStartClosing() const;
    /// Marks a close as under way for as long as it lives.
    struct ClosingScope {
        explicit ClosingScope(bool& flag) : m_flag(flag) { m_flag = true; }
        ~ClosingScope() { m_flag = false; }
        ClosingScope(const ClosingScope&) = delete;
        ClosingScope& operator=(const ClosingScope&) = delete;
        bool& m_flag;
    };
    void SelectSlideshowInTree(ProjectTreePage& page);
    void ForwardMessage(ui::WindowMessageEvent& event, wxWindow* target);

    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    bool IsInsidePage(wxWindow* window) const;

    CProjectManager& m_project;
    ui::WxUserInterface* m_messages;
    wxPanel* m_client = nullptr;
    CTabStripButton* m_strip = nullptr;
    CImageButton* m_projectButton = nullptr;
    CImageButton* m_helpButton = nullptr;
    CImageButton* m_openButton = nullptr;
    CImageButton* m_saveButton = nullptr;
    CSizeMeter* m_meter = nullptr;
    // The pages, in strip order and by kind (the same windows, owned by m_client).
    std::array<MainPage*, kPageCount> m_pages{};
    SlideshowMainPage* m_slideshowPage = nullptr;
    EffectsMainPage* m_effectsPage = nullptr;
    MusicMainPage* m_musicPage = nullptr;
    OutputMainPage* m_outputPage = nullptr;
    HelpManual m_help;
    MenuChooser m_menuChooser;
    bool m_ending = false;
    bool m_closing = false;
};
