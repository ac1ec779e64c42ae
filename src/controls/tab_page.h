#pragma once

#include <wx/panel.h>

/// The base of the pages a CPageTabCtrl hosts: a panel on which Enter and Esc do nothing (they
/// neither close nor hide the page or its dialog), and whose command events stay on the page:
/// page controls share ids with controls of the dialog, so a page handles its own. Three
/// switches, all off after construction, pass events on to the parent window as well: the
/// command switch plain command events, the notification switch notify events (wxNotifyEvent),
/// the event switch every other event that propagates upward.
class CTabPage : public wxPanel {
public:
    /// A page not yet created; Create makes its window.
    CTabPage();
    /// A page of the given template number, created hidden on `parent`.
    CTabPage(int templateId, wxWindow* parent);

    /// Makes the page's window, hidden, on `parent`. False when wx cannot create it.
    bool Create(wxWindow* parent, int templateId);

    int GetTemplateId() const { return m_templateId; }

    void SetCommandSwitch(bool on) { m_commandSwitch = on; }
    void SetNotificationSwitch(bool on) { m_notificationSwitch = on; }
    void SetEventSwitch(bool on) { m_eventSwitch = on; }
    bool GetCommandSwitch() const { return m_commandSwitch; }
    bool GetNotificationSwitch() const { return m_notificationSwitch; }
    bool GetEventSwitch() const { return m_eventSwitch; }

protected:
    /// Enter and Esc: a page does nothing with them.
    virtual void OnOK() {}
    virtual void OnCancel() {}

    bool TryAfter(wxEvent& event) override;

private:
    void OnCharHook(wxKeyEvent& event);

    int m_templateId = 0;
    bool m_commandSwitch = false;
    bool m_eventSwitch = false;
    bool m_notificationSwitch = false;
};
