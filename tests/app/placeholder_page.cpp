/*
 * Stands in for a main window page by logging what reaches it. The constructor binds the program's
 * known messages to one handler, which appends to the same shared log as the page calls, so calls
 * and messages from different placeholders keep their order. Cancelling is logged first, then runs
 * the one-time wait a test may have set, and clears the running flag last.
 */
#include "placeholder_page.h"

#include <utility>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "controls/wx_text.h"
#include "model/slideshow.h"
#include "platform/ui/wx/window_message_event.h"

namespace harness {

namespace {

// A null slideshow is logged as none, which tells it apart from a call with a named one.
std::string SlideshowText(const std::shared_ptr<CSlideshow>& slideshow) {
    return slideshow ? slideshow->GetName() : std::string("none");
}

}  // namespace

PlaceholderPage::PlaceholderPage(wxWindow* parent, const wxString& name, PageCalls calls)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, name),
      m_name(name),
      m_calls(std::move(calls)) {
    // wxAutoBufferedPaintDC needs this style, and OnPaint clears the whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PlaceholderPage::OnPaint, this);
    Bind(wxEVT_CHAR_HOOK, &PlaceholderPage::OnCharHook, this);
    for (unsigned message : ui::KnownMessages())
        Bind(*ui::MessageEventTag(message), &PlaceholderPage::OnMessage, this);
}

void PlaceholderPage::SetStoryboardSlideshow(std::shared_ptr<CSlideshow> slideshow) {
    Record("SetStoryboardSlideshow(" + SlideshowText(slideshow) + ")");
}

void PlaceholderPage::OnThumbnailsReady(std::uintptr_t wParam, std::intptr_t lParam) {
    Record("OnThumbnailsReady(" + std::to_string(wParam) + ", " + std::to_string(lParam) + ")");
}

void PlaceholderPage::ShowSlideshowPreview(std::shared_ptr<CSlideshow> slideshow) {
    Record("ShowSlideshowPreview(" + SlideshowText(slideshow) + ")");
}

void PlaceholderPage::CancelExport() {
    Record("CancelExport");
    // Taking the callback out first lets it run just once, even if its event pumping leads back
    // into CancelExport. Meanwhile IsExportRunning still answers true.
    if (std::function<void()> wait = std::exchange(whileCancelling, {})) wait();
    m_exportRunning = false;
}

void PlaceholderPage::Record(const std::string& call) {
    m_calls->push_back(FromWx(m_name) + "." + call);
}

void PlaceholderPage::OnMessage(ui::WindowMessageEvent& event) {
    Record(std::string(ui::MessageName(event.GetMessage())) + "(" + std::to_string(event.GetWParam()) + ")");
}

// Enter and Esc are swallowed by not calling Skip, so they do not go on to the dialog's default
// handling; other keys pass through.
void PlaceholderPage::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
        case WXK_ESCAPE:
            break;
        default:
            event.Skip();
            break;
    }
}

void PlaceholderPage::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    wxFont font = GetFont();
    font.SetPointSize(font.GetPointSize() * 2);
    font.MakeBold();
    dc.SetFont(font);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    const wxSize text = dc.GetTextExtent(m_name);
    dc.DrawText(m_name, (size.x - text.x) / 2, (size.y - text.y) / 2);
}

}  // namespace harness
