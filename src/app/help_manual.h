#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

class wxHtmlHelpController;
class wxHtmlHelpFrame;
class wxWindow;

/// The program's help manual: our own help book in the program folder, shown by a
/// wxHtmlHelpController in a window of its own (no owner, and it does not keep the program
/// running). The window opens centred over the window the manual was given, as large as the
/// book's largest picture needs beside the contents, within the screen. User-interface thread
/// only.
class HelpManual {
public:
    /// The book's project file, in the program folder.
    static constexpr std::string_view kBookFile = "help/slideshow-studio.hhp";
    /// The page the Help command opens.
    static constexpr std::string_view kStartTopic = "GettingStart/Getting Starte.htm";

    /// `centreOver`: the window the help opens over (the screen's centre for none); it must
    /// outlive the manual.
    explicit HelpManual(wxWindow* centreOver = nullptr);
    /// Closes the help window.
    ~HelpManual();
    HelpManual(const HelpManual&) = delete;
    HelpManual& operator=(const HelpManual&) = delete;

    /// Opens the help window at the start topic; the book is read on first use. False, after
    /// a message naming the book, when the book or the topic cannot be read.
    bool ShowStartTopic();

    /// Opens the help window at the page of a help context (a contents entry's "ID"), or at
    /// the start topic when no page has it. False, after a message, when the book cannot be read.
    bool ShowContext(int context);

    /// The book's path in the program folder.
    static std::string BookPath();

    /// Width and height of the largest PNG picture in the book's folder and below it (0, 0
    /// for none).
    static std::pair<int, int> LargestBookPicture();

    /// The controller; null before the first ShowStartTopic.
    wxHtmlHelpController* GetController() const { return m_controller.get(); }

private:
    bool OpenBook();
    /// A new help window, before it is first shown: its size, its place, and every page of its
    /// navigation laid out, so that GTK never allocates a control less than it needs.
    void PlaceNewWindow(wxHtmlHelpFrame& frame);

    wxWindow* m_centreOver = nullptr;
    std::unique_ptr<wxHtmlHelpController> m_controller;
    bool m_bookAdded = false;
};
