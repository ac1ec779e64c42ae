// The program's window messages as wx events: one event type per message, queued for the
// main window from any thread, and a logged drop when there is nowhere to go.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "platform/ui/messages.h"
#include "platform/ui/wx/window_message_event.h"
#include "platform/ui/wx/wx_user_interface.h"

namespace {

// wx queues events only while an application object exists; no display is needed for it.
class WindowMessages : public testing::Test {
protected:
    // One wxInitializer serves the whole suite: its constructor starts wx, and the delete in the
    // teardown shuts it down, so no test may rely on wx after that.
    static void SetUpTestSuite() { s_wx = new wxInitializer(); }
    static void TearDownTestSuite() {
        delete s_wx;
        s_wx = nullptr;
    }

    // Values are copied out of the event because wx deletes a queued event once it has been
    // handled. The type is kept beside the message number so that a test can check that the two
    // belong together.
    struct Received {
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        wxEventType type;
    };

    // A handler that records the messages it is bound to.
    void Listen(std::initializer_list<unsigned> messages) {
        // MessageEventTag returns null for an unknown number and its result is dereferenced here,
        // so only known messages may be passed in.
        for (unsigned message : messages)
            target.Bind(*ui::MessageEventTag(message), [this](ui::WindowMessageEvent& event) {
                received.push_back(
                    {event.GetMessage(), event.GetWParam(), event.GetLParam(), event.GetEventType()});
            });
    }

    static wxInitializer* s_wx;
    // Members are destroyed in reverse order, so userInterface, which may still hold this
    // handler's address, goes before target does.
    wxEvtHandler target;
    std::vector<Received> received;
    std::vector<std::string> log;
    ui::WxUserInterface userInterface;
};

wxInitializer* WindowMessages::s_wx = nullptr;

TEST_F(WindowMessages, EachMessageHasItsOwnEventTypeAndName) {
    ASSERT_TRUE(s_wx->IsOk());
    const std::vector<unsigned> known = ui::KnownMessages();
    EXPECT_EQ(known.size(), 25u);
    // A set drops duplicates, so its size equals the number of known messages only if no two of
    // them share an event type.
    std::set<wxEventType> types;
    for (unsigned message : known) {
        const wxEventType type = ui::MessageEventType(message);
        EXPECT_NE(type, wxEVT_NULL) << message;
        types.insert(type);
        EXPECT_TRUE(ui::MessageName(message).starts_with("WM_")) << message;
    }
    EXPECT_EQ(types.size(), known.size());
    EXPECT_EQ(ui::MessageName(ui::WM_PROJECT_SIZE_CHANGED), "WM_PROJECT_SIZE_CHANGED");
    EXPECT_EQ(ui::MessageEventType(ui::WM_PREVIEW_ENDED), ui::evt::WM_PREVIEW_ENDED);
    EXPECT_EQ(ui::WM_PREVIEW_ENDED, 1157u);
    // WM_USER is 1024, so these are 0, 1024, 1144 and 1160. Each lookup must give its own empty
    // answer: wxEVT_NULL, a null pointer or an empty name.
    for (unsigned unknown : {0u, ui::WM_USER, ui::WM_USER + 120, ui::WM_USER + 136}) {
        EXPECT_EQ(ui::MessageEventType(unknown), wxEVT_NULL) << unknown;
        EXPECT_EQ(ui::MessageEventTag(unknown), nullptr);
        EXPECT_TRUE(ui::MessageName(unknown).empty());
        EXPECT_EQ(ui::NewMessageEvent(unknown), nullptr);
    }
}

TEST_F(WindowMessages, PostedMessagesArriveInOrderFromAnyThread) {
    Listen({ui::WM_THUMBNAILS_READY, ui::WM_PREVIEW_ENDED});
    userInterface.SetMessageTarget(&target);
    userInterface.PostMessage(ui::WM_THUMBNAILS_READY, 3, -4);
    // The first post has returned before this thread starts, which fixes the order checked below.
    std::thread worker([&] { userInterface.PostMessage(ui::WM_PREVIEW_ENDED, 9, 0); });
    worker.join();
    EXPECT_TRUE(received.empty()) << "posting never waits for the handler";
    // The test runs no event loop, so this call hands the queued events to their handlers, on this
    // thread.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, ui::WM_THUMBNAILS_READY);
    EXPECT_EQ(received[0].wParam, 3u);
    EXPECT_EQ(received[0].lParam, -4);
    EXPECT_EQ(received[0].type, ui::evt::WM_THUMBNAILS_READY);
    EXPECT_EQ(received[1].message, ui::WM_PREVIEW_ENDED);
    EXPECT_EQ(received[1].wParam, 9u);
}

TEST_F(WindowMessages, WithoutATargetOrForAnUnknownNumberTheMessageIsLoggedAndDropped) {
    // Listening for the message makes a wrong delivery visible in received.
    Listen({ui::WM_SAVE_PROJECT});
    userInterface.SetLogLine([this](const std::string& line) { log.push_back(line); });
    userInterface.PostMessage(ui::WM_SAVE_PROJECT, 0, 0);
    // With a target set, the unknown number is the only reason left for a drop.
    userInterface.SetMessageTarget(&target);
    userInterface.PostMessage(ui::WM_USER + 999, 0, 0);
    userInterface.SetMessageTarget(nullptr);
    userInterface.PostMessage(ui::WM_SAVE_PROJECT, 0, 0);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_TRUE(received.empty());
    // The whole list is compared, so a missing, extra or reordered line fails. The unknown message
    // prints as 1024 + 999 = 2023.
    EXPECT_EQ(log,
              (std::vector<std::string>{"Window message WM_SAVE_PROJECT has no window to go to: dropped",
                                        "Window message 2023 is unknown: dropped",
                                        "Window message WM_SAVE_PROJECT has no window to go to: dropped"}));
}

}  // namespace
