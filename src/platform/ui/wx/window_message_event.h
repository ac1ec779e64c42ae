#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <wx/event.h>

namespace ui {

/// One of the program's window messages (messages.h) as a wx event: its number and its two
/// arguments. Each message has an event type of its own (ui::evt below), so a window binds
/// the messages it handles by name; the event does not travel up to the parent.
class WindowMessageEvent : public wxEvent {
public:
    WindowMessageEvent(wxEventType type = wxEVT_NULL, unsigned message = 0, std::uintptr_t wParam = 0,
                       std::intptr_t lParam = 0)
        : wxEvent(0, type), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

    unsigned GetMessage() const { return m_message; }
    std::uintptr_t GetWParam() const { return m_wParam; }
    std::intptr_t GetLParam() const { return m_lParam; }

    wxEvent* Clone() const override { return new WindowMessageEvent(*this); }

private:
    unsigned m_message;
    std::uintptr_t m_wParam;
    std::intptr_t m_lParam;
};

/// The event type of a message number, to bind; null for a number the program does not know.
const wxEventTypeTag<WindowMessageEvent>* MessageEventTag(unsigned message);
/// The same as a plain event type; wxEVT_NULL for an unknown number.
wxEventType MessageEventType(unsigned message);

/// The name of a message number ("WM_PROJECT_SIZE_CHANGED"); empty for an unknown number.
std::string_view MessageName(unsigned message);

/// A new event of a known message, to queue for a window; null for an unknown number.
WindowMessageEvent* NewMessageEvent(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

/// Every message number the program knows, in the order of their numbers.
std::vector<unsigned> KnownMessages();

// The event types, named as the messages are.
namespace evt {
wxDECLARE_EVENT(WM_ENABLE_PROJECT_BUTTONS, WindowMessageEvent);
wxDECLARE_EVENT(WM_SHOW_ADD_SLIDESHOW_HINT, WindowMessageEvent);
wxDECLARE_EVENT(WM_ENABLE_MAIN_CONTROLS, WindowMessageEvent);
wxDECLARE_EVENT(WM_SHOW_STARTUP_TIP, WindowMessageEvent);
wxDECLARE_EVENT(WM_SAVE_PROJECT, WindowMessageEvent);
wxDECLARE_EVENT(WM_OPEN_PROJECT, WindowMessageEvent);
wxDECLARE_EVENT(WM_ADD_SLIDESHOW, WindowMessageEvent);
wxDECLARE_EVENT(WM_DELETE_SLIDESHOW, WindowMessageEvent);
wxDECLARE_EVENT(WM_DELETE_ALL_SLIDESHOWS, WindowMessageEvent);
wxDECLARE_EVENT(WM_PROJECT_SIZE_CHANGED, WindowMessageEvent);
wxDECLARE_EVENT(WM_SLIDESHOW_CHANGED, WindowMessageEvent);
wxDECLARE_EVENT(WM_PREVIEW_DONE, WindowMessageEvent);
wxDECLARE_EVENT(WM_REFRESH_PICTURES, WindowMessageEvent);
wxDECLARE_EVENT(WM_REBUILD_PROJECT_TREE, WindowMessageEvent);
wxDECLARE_EVENT(WM_THUMBNAILS_READY, WindowMessageEvent);
wxDECLARE_EVENT(WM_SELECT_SLIDESHOW, WindowMessageEvent);
wxDECLARE_EVENT(WM_RESET_PREVIEW_PICTURE, WindowMessageEvent);
wxDECLARE_EVENT(WM_TRANSITION_ICON_CLICKED, WindowMessageEvent);
wxDECLARE_EVENT(WM_REFRESH_CURRENT_TREE, WindowMessageEvent);
wxDECLARE_EVENT(WM_DELETE_PICTURES, WindowMessageEvent);
wxDECLARE_EVENT(WM_STORYBOARD_CHANGED, WindowMessageEvent);
wxDECLARE_EVENT(WM_ASPECT_CHANGED, WindowMessageEvent);
wxDECLARE_EVENT(WM_PREVIEW_ENDED, WindowMessageEvent);
wxDECLARE_EVENT(WM_PREVIEW_TRANSITION, WindowMessageEvent);
wxDECLARE_EVENT(WM_REFRESH_THUMBNAIL, WindowMessageEvent);
}  // namespace evt

}  // namespace ui
