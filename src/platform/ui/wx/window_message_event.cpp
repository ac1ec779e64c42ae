/*
 * Gives the program's window message numbers their wx counterparts. Every lookup below goes
 * through Find over one constant table, whose rows tie a number to its name and to the event type
 * defined at the top. Since the table does not change, lookups take no lock. A new message needs a
 * declaration in the header, a definition here and a table row; without the row it counts as
 * unknown, although its event type exists.
 */
#include "platform/ui/wx/window_message_event.h"

#include "platform/ui/messages.h"

namespace ui {

namespace evt {
wxDEFINE_EVENT(WM_ENABLE_PROJECT_BUTTONS, WindowMessageEvent);
wxDEFINE_EVENT(WM_SHOW_ADD_SLIDESHOW_HINT, WindowMessageEvent);
wxDEFINE_EVENT(WM_ENABLE_MAIN_CONTROLS, WindowMessageEvent);
wxDEFINE_EVENT(WM_SHOW_STARTUP_TIP, WindowMessageEvent);
wxDEFINE_EVENT(WM_SAVE_PROJECT, WindowMessageEvent);
wxDEFINE_EVENT(WM_OPEN_PROJECT, WindowMessageEvent);
wxDEFINE_EVENT(WM_ADD_SLIDESHOW, WindowMessageEvent);
wxDEFINE_EVENT(WM_DELETE_SLIDESHOW, WindowMessageEvent);
wxDEFINE_EVENT(WM_DELETE_ALL_SLIDESHOWS, WindowMessageEvent);
wxDEFINE_EVENT(WM_PROJECT_SIZE_CHANGED, WindowMessageEvent);
wxDEFINE_EVENT(WM_SLIDESHOW_CHANGED, WindowMessageEvent);
wxDEFINE_EVENT(WM_PREVIEW_DONE, WindowMessageEvent);
wxDEFINE_EVENT(WM_REFRESH_PICTURES, WindowMessageEvent);
wxDEFINE_EVENT(WM_REBUILD_PROJECT_TREE, WindowMessageEvent);
wxDEFINE_EVENT(WM_THUMBNAILS_READY, WindowMessageEvent);
wxDEFINE_EVENT(WM_SELECT_SLIDESHOW, WindowMessageEvent);
wxDEFINE_EVENT(WM_RESET_PREVIEW_PICTURE, WindowMessageEvent);
wxDEFINE_EVENT(WM_TRANSITION_ICON_CLICKED, WindowMessageEvent);
wxDEFINE_EVENT(WM_REFRESH_CURRENT_TREE, WindowMessageEvent);
wxDEFINE_EVENT(WM_DELETE_PICTURES, WindowMessageEvent);
wxDEFINE_EVENT(WM_STORYBOARD_CHANGED, WindowMessageEvent);
wxDEFINE_EVENT(WM_ASPECT_CHANGED, WindowMessageEvent);
wxDEFINE_EVENT(WM_PREVIEW_ENDED, WindowMessageEvent);
wxDEFINE_EVENT(WM_PREVIEW_TRANSITION, WindowMessageEvent);
wxDEFINE_EVENT(WM_REFRESH_THUMBNAIL, WindowMessageEvent);
}  // namespace evt

namespace {

// One row of the table: the message number, its spelling and the address of its event type.
struct MessageEntry {
    unsigned message;
    std::string_view name;
    const wxEventTypeTag<WindowMessageEvent>* type;
};

// One identifier fills all three fields: WM_SAVE_PROJECT gives the number, the text
// "WM_SAVE_PROJECT" and the address of evt::WM_SAVE_PROJECT, so the three cannot drift apart.
#define MESSAGE_ENTRY(name) \
    { name, #name, &evt::name }

// The event types are read through their addresses, so the table needs none of them built.
const MessageEntry kMessages[] = {
    MESSAGE_ENTRY(WM_ENABLE_PROJECT_BUTTONS), MESSAGE_ENTRY(WM_SHOW_ADD_SLIDESHOW_HINT),
    MESSAGE_ENTRY(WM_ENABLE_MAIN_CONTROLS),   MESSAGE_ENTRY(WM_SHOW_STARTUP_TIP),
    MESSAGE_ENTRY(WM_SAVE_PROJECT),           MESSAGE_ENTRY(WM_OPEN_PROJECT),
    MESSAGE_ENTRY(WM_ADD_SLIDESHOW),          MESSAGE_ENTRY(WM_DELETE_SLIDESHOW),
    MESSAGE_ENTRY(WM_DELETE_ALL_SLIDESHOWS),  MESSAGE_ENTRY(WM_PROJECT_SIZE_CHANGED),
    MESSAGE_ENTRY(WM_SLIDESHOW_CHANGED),      MESSAGE_ENTRY(WM_PREVIEW_DONE),
    MESSAGE_ENTRY(WM_REFRESH_PICTURES),       MESSAGE_ENTRY(WM_REBUILD_PROJECT_TREE),
    MESSAGE_ENTRY(WM_THUMBNAILS_READY),       MESSAGE_ENTRY(WM_SELECT_SLIDESHOW),
    MESSAGE_ENTRY(WM_RESET_PREVIEW_PICTURE),  MESSAGE_ENTRY(WM_TRANSITION_ICON_CLICKED),
    MESSAGE_ENTRY(WM_REFRESH_CURRENT_TREE),   MESSAGE_ENTRY(WM_DELETE_PICTURES),
    MESSAGE_ENTRY(WM_STORYBOARD_CHANGED),     MESSAGE_ENTRY(WM_ASPECT_CHANGED),
    MESSAGE_ENTRY(WM_PREVIEW_ENDED),          MESSAGE_ENTRY(WM_PREVIEW_TRANSITION),
    MESSAGE_ENTRY(WM_REFRESH_THUMBNAIL),
};

#undef MESSAGE_ENTRY

// A linear search; the pointer it returns leads into the static table and stays valid for the
// whole run.
const MessageEntry* Find(unsigned message) {
    for (const MessageEntry& entry : kMessages)
        if (entry.message == message) return &entry;
    return nullptr;
}

}  // namespace

const wxEventTypeTag<WindowMessageEvent>* MessageEventTag(unsigned message) {
    const MessageEntry* entry = Find(message);
    return entry ? entry->type : nullptr;
}

// Unlike MessageEventTag, this reads the tag's value, which is set when this file's static objects
// are built, so it must not be called during the static initialisation of other files.
wxEventType MessageEventType(unsigned message) {
    const MessageEntry* entry = Find(message);
    return entry ? static_cast<wxEventType>(*entry->type) : wxEVT_NULL;
}

std::string_view MessageName(unsigned message) {
    const MessageEntry* entry = Find(message);
    return entry ? entry->name : std::string_view();
}

// The caller owns the new event until it hands it on, for instance to wxQueueEvent, which takes it
// over and deletes it.
WindowMessageEvent* NewMessageEvent(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    const wxEventType type = MessageEventType(message);
    return type == wxEVT_NULL ? nullptr : new WindowMessageEvent(type, message, wParam, lParam);
}

// The numbers come out in table order, so new rows must keep the table sorted for the order the
// header promises.
std::vector<unsigned> KnownMessages() {
    std::vector<unsigned> messages;
    for (const MessageEntry& entry : kMessages) messages.push_back(entry.message);
    return messages;
}

}  // namespace ui
