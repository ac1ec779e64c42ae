/*
 * Hosts one page window per tab and draws the tab strip itself. Titles, pages, data and focus
 * entries sit in four vectors that share the tab index, so adding or removing a tab has to touch
 * all four. Relayout turns titles and client size into m_layout, which sizing, hit testing and
 * painting then read. Clicks and arrow keys go through SelectByUser, which calls the activation
 * hooks around SwitchPage, while SetActivePage calls SwitchPage alone. DestroyPages ends the pages
 * once, from the destroy event or the destructor, whichever comes first.
 */
#include "controls/page_tab_ctrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "controls/tab_page.h"
#include "controls/wx_geometry.h"

namespace {

// A window counts as inside itself, and a null window is inside nothing.
bool IsInside(const wxWindow* window, const wxWindow* ancestor) {
    for (; window; window = window->GetParent())
        if (window == ancestor) return true;
    return false;
}

}  // namespace

// The two tab style bits are kept in m_tabStyle and stripped from what wxControl receives, because
// wx could read the same bits as window styles of its own.
CPageTabCtrl::CPageTabCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
    : wxControl(parent, id, pos, size,
                (style & ~(page_tabs::kTabsBottom | page_tabs::kTabsVertical)) | wxBORDER_NONE),
      m_tabStyle(style & (page_tabs::kTabsBottom | page_tabs::kTabsVertical)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPageTabCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CPageTabCtrl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CPageTabCtrl::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &CPageTabCtrl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CPageTabCtrl::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CPageTabCtrl::OnKillFocus, this);
    Bind(wxEVT_DESTROY, &CPageTabCtrl::OnWindowDestroy, this);
}

CPageTabCtrl::~CPageTabCtrl() {
    // Deleted without Destroy (no destroy event came): the pages still go last tab first, but
    // a derived class's hooks can no longer be called.
    DestroyPages(false);
}

int CPageTabCtrl::AddPage(const wxString& title, int data, wxWindow* page) {
    return InsertPage(title, data, page, 0);
}

int CPageTabCtrl::InsertPage(const wxString& title, int data, wxWindow* page, int owned) {
    // Once DestroyPages has begun no page may come in, or a hook could add one that the teardown
    // loop never reaches.
    if (!page || m_pagesGone) return -1;
    const int index = GetPageCount();
    m_titles.push_back(title);
    m_pages.push_back({wxWeakRef<wxWindow>(page), owned});
    m_data.push_back(data);
    if (page->GetParent() != this) page->Reparent(this);
    if (m_selected < 0) m_selected = 0;
    // SizePage reads the new tab's rectangle, so the layout has to include it first.
    Relayout();
    const wxSize client = GetClientSize();
    if (client.x > 0 && client.y > 0) SizePage(index, client.x, client.y);
    wxWindow* entry = nullptr;
    // A hook may set the focus itself and return false, which is why the focused window is read
    // after the call. A page without children gets a null entry, and ShowSelected then leaves the
    // focus alone.
    if (OnInitPage(index, data)) {
        const wxWindowList& children = page->GetChildren();
        if (!children.empty()) entry = children.front();
    } else {
        entry = wxWindow::FindFocus();
    }
    m_focus.emplace_back(entry);
    page->Show(index == m_selected);
    Refresh();
    return index;
}

int CPageTabCtrl::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return 0;
    if (index == m_selected) return 1;
    SwitchPage(index);
    return 1;
}

void CPageTabCtrl::SwitchPage(int index) {
    if (m_selected >= 0 && m_pages[m_selected].page) {
        // Read before Hide, since hiding a page can take the focus away from its controls. The
        // window found may lie outside the page; ShowSelected checks that before using it.
        m_focus[m_selected] = wxWindow::FindFocus();
        m_pages[m_selected].page->Hide();
    }
    m_selected = index;
    Relayout();
    ShowSelected();
    Refresh();
}

void CPageTabCtrl::ShowSelected() {
    wxWindow* page = m_pages[m_selected].page.get();
    if (!page) return;
    const wxSize client = GetClientSize();
    SizePage(m_selected, client.x, client.y);
    page->Show();
#ifdef __WXGTK__
    // A page moved into the control while it was on the screen shows, the first time, only at
    // the next idle time: until then its controls are not realized, and the focus given to
    // its entry would send the keys to a control GTK cannot take them on. It shows now.
    page->GTKShowFromOnIdle();
#endif
    if (wxWindow* entry = m_focus[m_selected].get(); entry && IsInside(entry, page)) entry->SetFocus();
}

void CPageTabCtrl::SizePage(int index, int width, int height) {
    if (index < 0 || index >= GetPageCount() || !m_pages[index].page) return;
    const draw::IRect place =
        page_tabs::PlacePage(m_layout.items[index], m_layout.rows, m_tabStyle, width, height);
    m_pages[index].page->SetSize(ToWxRect(place));
}

int CPageTabCtrl::AddPageFromTemplate(const wxString& title, int data,
                                      const std::function<bool(CTabPage& page, wxWindow* parent)>& create) {
    auto* page = new CTabPage();
    if (!create || !create(*page, this)) {
        // A window that was created must go through Destroy; an object that never got one is
        // simply deleted.
        if (page->GetHandle())
            page->Destroy();
        else
            delete page;
        return -1;
    }
    return InsertPage(title, data, page, 1);
}

int CPageTabCtrl::DeletePage(int index) {
    if (index < 0 || index >= GetPageCount()) return 0;
    OnDestroyPage(index, m_data[index]);
    // Moves to the right neighbour, or to the left one for the last tab, without the activation
    // hooks. Deleting selected tab 1 of 3 selects 2, which the decrement below turns into 1 once
    // the vectors have shrunk; deleting selected tab 2 selects 1, which stays.
    if (GetPageCount() > 1 && index == m_selected)
        SetActivePage(index + 1 < GetPageCount() ? index + 1 : index - 1);
    wxWindow* page = m_pages[index].page.get();
    m_pages.erase(m_pages.begin() + index);
    m_focus.erase(m_focus.begin() + index);
    m_data.erase(m_data.begin() + index);
    m_titles.erase(m_titles.begin() + index);
    if (m_pages.empty())
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    if (page) page->Destroy();
    Relayout();
    Refresh();
    return 1;
}

int CPageTabCtrl::GetPageTitle(int index, wxString& text) const {
    if (index < 0 || index >= GetPageCount()) return 0;
    text = m_titles[index];
    return 1;
}

int CPageTabCtrl::SetPageTitle(int index, const wxString& text) {
    if (index < 0 || index >= GetPageCount()) return 0;
    m_titles[index] = text;
    Relayout();
    Refresh();
    return 1;
}

int CPageTabCtrl::GetPageData(int index) const {
    if (index < 0 || index >= GetPageCount()) return -1;
    return m_data[index];
}

int CPageTabCtrl::SetPageData(int index, int value) {
    if (index < 0 || index >= GetPageCount()) return -1;
    const int previous = m_data[index];
    m_data[index] = value;
    return previous;
}

wxWindow* CPageTabCtrl::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_pages[index].page.get();
}

int CPageTabCtrl::FindPageByData(int value) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_data[i] == value) return i;
    return -1;
}

wxWindow* CPageTabCtrl::GetFocusEntry(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_focus[index].get();
}

wxRect CPageTabCtrl::GetItemRect(int index) const {
    if (index < 0 || index >= static_cast<int>(m_layout.items.size())) return wxRect();
    return ToWxRect(m_layout.items[index]);
}

bool CPageTabCtrl::OnInitPage(int, int) {
    return true;
}
void CPageTabCtrl::OnActivatePage(int, int) {}
void CPageTabCtrl::OnDeactivatePage(int, int) {}
void CPageTabCtrl::OnDestroyPage(int, int) {}

wxSize CPageTabCtrl::DoGetBestSize() const {
    return wxSize(200, 150);
}

// A title 30 pixels wide gives a tab of length 30 + 2 * 6 = 42. Vertical tabs use the text width
// too, as their titles are drawn rotated.
void CPageTabCtrl::Relayout() {
    std::vector<int> lengths;
    lengths.reserve(m_titles.size());
    for (const wxString& title : m_titles)
        lengths.push_back(GetTextExtent(title).x + 2 * page_tabs::kTitlePadding);
    const wxSize client = GetClientSize();
    m_layout = page_tabs::LayoutTabs(lengths, page_tabs::kItemThickness, client.x, client.y, m_tabStyle);
}

// OnDeactivatePage runs while the old page is still selected and shown, OnActivatePage after the
// switch. Choosing the selected tab again calls neither.
void CPageTabCtrl::SelectByUser(int index) {
    if (index < 0 || index >= GetPageCount() || index == m_selected) return;
    if (m_selected >= 0) OnDeactivatePage(m_selected, m_data[m_selected]);
    SwitchPage(index);
    OnActivatePage(m_selected, m_data[m_selected]);
}

void CPageTabCtrl::DestroyPages(bool callHooks) {
    if (m_pagesGone) return;
    // Set before the first hook, so that a nested call, or the destructor after a destroy event,
    // returns at once.
    m_pagesGone = true;
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        if (callHooks) OnDestroyPage(i, m_data[i]);
        // The page may have been destroyed by the hook or by its owner: it is then no child.
        wxWindow* page = m_pages[i].page.get();
        // The qualified call bypasses any override of Destroy in the page's class.
        if (page && GetChildren().Find(page)) page->wxWindowBase::Destroy();
    }
    m_pages.clear();
    m_focus.clear();
    m_data.clear();
    m_titles.clear();
    // Size, key and focus events that still arrive test this before they index the emptied
    // vectors.
    m_selected = -1;
}

void CPageTabCtrl::OnWindowDestroy(wxWindowDestroyEvent& event) {
    // Destroy events of child windows propagate up to here too, and must not end the pages. When
    // the control's own event comes, the derived object is still whole, so its hook overrides can
    // run.
    if (event.GetEventObject() == this) DestroyPages(true);
    event.Skip();
}

void CPageTabCtrl::OnSize(wxSizeEvent& event) {
    Relayout();
    if (m_selected >= 0) {
        const wxSize client = GetClientSize();
        SizePage(m_selected, client.x, client.y);
    }
    Refresh();
    event.Skip();
}

void CPageTabCtrl::OnLeftDown(wxMouseEvent& event) {
    const int hit = page_tabs::TabAt(m_layout, event.GetX(), event.GetY());
    if (hit >= 0) SelectByUser(hit);
    event.Skip();
}

void CPageTabCtrl::OnKeyDown(wxKeyEvent& event) {
    const int count = GetPageCount();
    if (count > 0 && m_selected >= 0) {
        switch (event.GetKeyCode()) {
            case WXK_LEFT:
            case WXK_UP:
                // Adding count keeps the sum from going negative: with 3 tabs, left from tab 0
                // gives (0 + 3 - 1) % 3 = 2, and right from tab 2 gives 0.
                SelectByUser((m_selected + count - 1) % count);
                return;
            case WXK_RIGHT:
            case WXK_DOWN:
                SelectByUser((m_selected + 1) % count);
                return;
            default:
                break;
        }
    }
    event.Skip();
}

void CPageTabCtrl::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
    if (m_selected < 0 || !m_pages[m_selected].page) return;
    wxWindow* entry = m_focus[m_selected].get();
    if (!entry || entry == this || !IsInside(entry, m_pages[m_selected].page.get())) return;
    // Deferred, because moving the focus inside a focus handler would disturb the change in
    // progress; the weak reference covers an entry destroyed in the meantime.
    CallAfter([weak = wxWeakRef<wxWindow>(entry)] {
        if (weak) weak->SetFocus();
    });
}

void CPageTabCtrl::OnKillFocus(wxFocusEvent& event) {
    event.Skip();
    if (m_selected < 0 || !m_pages[m_selected].page) return;
    // GetWindow is the window taking the focus, and may be null.
    if (wxWindow* now = event.GetWindow(); now && IsInside(now, m_pages[m_selected].page.get()))
        m_focus[m_selected] = now;
}

void CPageTabCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxColour face =
        GetParent() ? GetParent()->GetBackgroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour darker = face.ChangeLightness(92);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    const wxSize client = GetClientSize();
    if (!m_layout.items.empty()) {
        // Any item would do: PlacePage takes just the band's thickness from it, and the tabs share
        // one thickness. The frame lies 2 pixels out, inside the 4-pixel margin.
        const draw::IRect place =
            page_tabs::PlacePage(m_layout.items[0], m_layout.rows, m_tabStyle, client.x, client.y);
        dc.SetPen(wxPen(shadow));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(ToWxRect(place).Inflate(2));
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const bool vertical = (m_tabStyle & page_tabs::kTabsVertical) != 0;
    for (int i = 0; i < static_cast<int>(m_layout.items.size()); ++i) {
        const wxRect item = ToWxRect(m_layout.items[i]);
        const bool selected = i == m_selected;
        dc.SetPen(wxPen(shadow));
        dc.SetBrush(wxBrush(selected ? face : darker));
        dc.DrawRectangle(selected ? wxRect(item).Inflate(1) : item);
        const wxSize text = dc.GetTextExtent(m_titles[i]);
        // Text turned by 90 degrees runs upwards from its start point, so that point lies near the
        // item's lower end. For an item 20 by 42 and text 30 by 14 it is 3 pixels from the left
        // and 42 - 6 = 36 down.
        if (vertical)
            dc.DrawRotatedText(m_titles[i], item.x + (item.width - text.y) / 2,
                               item.y + item.height - (item.height - text.x) / 2, 90);
        else
            dc.DrawText(m_titles[i], item.x + (item.width - text.x) / 2, item.y + (item.height - text.y) / 2);
    }
}
