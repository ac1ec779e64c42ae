#pragma once

#include <functional>
#include <vector>

#include <wx/control.h>
#include <wx/weakref.h>

#include "controls/page_tab_geometry.h"

class CTabPage;

/// A tab control that hosts one page window per tab. It draws its own tab strip, which wraps
/// into rows when the tabs do not fit (tabs along the top unless the style holds
/// page_tabs::kTabsBottom or page_tabs::kTabsVertical). Pages become its children, are sized
/// into the area beside the tabs with a margin of 4 pixels, and only the selected tab's page is
/// shown. For each page it remembers the control that last had the keyboard focus, and it
/// offers four hooks (page added, activated, deactivated, destroyed). Command events of its
/// pages that reach it go on to its parent as every wx command event does.
///
/// When the control is destroyed, each tab from the last to the first gets OnDestroyPage and
/// then its page window is destroyed. A wx window dies with its object, so every page goes;
/// "owned" records only that the control itself made the page (AddPageFromTemplate).
class CPageTabCtrl : public wxControl {
public:
    CPageTabCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);
    ~CPageTabCtrl() override;

    /// InsertPage(title, data, page, 0).
    int AddPage(const wxString& title, int data, wxWindow* page);
    /// Adds a tab at the end for `page`, which becomes a child of the control: sized when the
    /// client area is not empty, its focus entry set (OnInitPage), shown when it is the first
    /// tab and hidden otherwise. The new tab's index, or -1 (nothing added) without a page.
    int InsertPage(const wxString& title, int data, wxWindow* page, int owned);
    /// Selects tab `index` without calling the activation hooks: the page left keeps the
    /// focused window as its focus entry and hides; the new page gets its focus entry, its size
    /// and shows. 1 when the tab is (now) selected, 0 when `index` is not a tab.
    int SetActivePage(int index);
    /// Places page `index` into a client area of width x height.
    void SizePage(int index, int width, int height);
    /// Makes a CTabPage, lets `create` make its window on this control (CTabPage::Create and
    /// the page's controls) and adds it as owned. -1 when `create` fails (the page is gone).
    int AddPageFromTemplate(const wxString& title, int data,
                            const std::function<bool(CTabPage& page, wxWindow* parent)>& create);
    /// Calls OnDestroyPage, moves the selection off the tab, removes the tab and destroys its
    /// page. 1 when deleted, 0 when `index` is not a tab.
    int DeletePage(int index);

    /// 1 with the tab's title in `text`, else 0.
    int GetPageTitle(int index, wxString& text) const;
    /// Non-zero when the title was replaced, 0 when `index` is not a tab.
    int SetPageTitle(int index, const wxString& text);
    /// The user data, or -1 when `index` is not a tab.
    int GetPageData(int index) const;
    /// The previous user data, or -1 when `index` is not a tab.
    int SetPageData(int index, int value);
    /// The page window, or null when `index` is not a tab.
    wxWindow* GetPage(int index) const;
    /// The first tab whose data equals `value`, or -1.
    int FindPageByData(int value) const;

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    /// The selected tab, or -1.
    int GetCurSel() const { return m_selected; }
    /// The control last focused on page `index` (null when none or gone).
    wxWindow* GetFocusEntry(int index) const;
    /// The client rectangle of tab `index`'s item, or an empty one.
    wxRect GetItemRect(int index) const;
    /// Rows (columns for vertical tabs) of the tab strip.
    int GetRowCount() const { return m_layout.rows; }

protected:
    /// A page was added: true (the default) makes its first child its focus entry, false the
    /// window that has the focus now.
    virtual bool OnInitPage(int index, int data);
    /// The user selected a tab; its page is shown.
    virtual void OnActivatePage(int index, int data);
    /// The user leaves a tab; its page is still shown.
    virtual void OnDeactivatePage(int index, int data);
    /// Page `index` is about to be destroyed.
    virtual void OnDestroyPage(int index, int data);

    wxSize DoGetBestSize() const override;

private:
    struct PageEntry {
        wxWeakRef<wxWindow> page;  ///< null once the window is gone
        int owned = 0;
    };

    void Relayout();
    void SelectByUser(int index);
    /// Hides the selected page, keeping where its focus was, and shows page `index` instead.
    void SwitchPage(int index);
    void ShowSelected();
    void DestroyPages(bool callHooks);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnWindowDestroy(wxWindowDestroyEvent& event);

    std::vector<PageEntry> m_pages;
    std::vector<wxWeakRef<wxWindow>> m_focus;
    std::vector<int> m_data;
    std::vector<wxString> m_titles;
    page_tabs::TabLayout m_layout;
    long m_tabStyle = 0;
    int m_selected = -1;
    bool m_pagesGone = false;
};
