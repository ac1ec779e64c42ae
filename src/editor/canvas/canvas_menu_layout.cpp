// The canvas's menu layout: a background picture with numbered buttons laid out in rows, 30 to
// a page, the page labels, the overlap check after a drag, the grey rectangle painter and the
// television-sized preview.

#include <algorithm>
#include <cstdio>
#include <utility>

#include "editor/canvas/menu_items.h"
#include "editor/canvas/picture_canvas.h"
#include "platform/image/resample.h"

namespace editor {
namespace {

// Runs the canvas as an editor of menu pages: a background replaces the display copy, and the
// buttons join the canvas's ordinary item list, told apart by their kind. A button's number and
// page are stored nowhere; both follow from its place among the menu buttons of that list, which
// paging, captions and the overlap check count alike. EnterMenuLayout comes first, since it
// empties the list, turns to page 0 and sets the flag AddMenuButton asks for.
constexpr int kBackgroundWidth = 375;
constexpr int kBackgroundHeight = 300;
constexpr int kBackgroundHeightWide = 250;
constexpr int kButtonsPerRow = 4;
constexpr int kButtonPitch = 92;  // an 84 by 85 button and its gap
constexpr int kButtonMargin = 4;

// Edges are half-open, so boxes that merely touch do not overlap. An empty box overlaps nothing,
// which lets CheckMenuOverlaps pass the rectangle of a label that is not shown.
bool Overlaps(const draw::EdgeRect& a, const draw::EdgeRect& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

draw::EdgeRect BoxOf(const CCanvasItem& item) {
    return {item.x, item.y, item.x + item.cx, item.y + item.cy};
}

std::string ButtonMessage(const char* format, int number) {
    char text[96];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

}  // namespace

void PaintGreyRect(image::Raster& target, const draw::EdgeRect& rect, MenuRasterOp op) {
    if (target.IsEmpty()) return;
    const int left = std::max(rect.left, 0), right = std::min(rect.right, target.Width());
    const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, target.Height());
    const int bytes = target.BytesPerPixel();
    // Each channel of the grey is 0x80, so the low byte serves all three. A channel of 0x12
    // becomes 0x92 when merged and 0xED when inverted; a fourth byte of the pixel is kept.
    const std::uint8_t grey = kMenuGrey & 0xFF;
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = target.Pixel(0, y) + static_cast<std::ptrdiff_t>(left) * bytes;
        for (int x = left; x < right; ++x, p += bytes)
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = op == MenuRasterOp::kMerge ? static_cast<std::uint8_t>(p[ch] | grey)
                                                   : static_cast<std::uint8_t>(~p[ch]);
    }
}

bool CPictureCanvas::EnterMenuLayout(const std::string& backgroundPath) {
    const int height = m_host.GetAspectPreference() == 1 ? kBackgroundHeightWide : kBackgroundHeight;
    CCanvasImageItem background;
    // Loaded into a local item first, so a failure leaves the canvas as it was.
    if (!background.LoadFile(backgroundPath, kBackgroundWidth, height)) {
        m_host.ShowInformation("Can not load file " + backgroundPath);
        return false;
    }
    ClearSelection();
    m_items.clear();
    m_menu.page = 0;
    m_menu.active = true;
    // The background is no picture of the project: a save would write it over the open one.
    m_loaded = false;
    m_rubberBand = false;
    m_cropVisible = false;
    m_displayCopy.TakeImageFrom(background);
    m_displayCopy.SetBoxSize(0, 0, kBackgroundWidth, height);
    AfterGeometryChange({kBackgroundWidth, height});
    Render();
    return true;
}

CMenuButtonItem* CPictureCanvas::AddMenuButton(const std::string& picturePath, const std::string& caption) {
    if (!m_menu.active) return nullptr;
    const int count = static_cast<int>(MenuButtons().size());
    // count is the index of the new button. Index 5 goes to column 1, row 1, at (96, 96); index 30
    // starts again at place 0 on page 1.
    const int place = count % kMenuButtonsPerPage;
    const int left = kButtonMargin + (place % kButtonsPerRow) * kButtonPitch;
    const int top = kButtonMargin + (place / kButtonsPerRow) * kButtonPitch;
    auto button = std::make_unique<CMenuButtonItem>(left, top, picturePath, caption);
    // Rows past the background's foot stay inside it; the release check then reports them.
    button->MoveTo(left, top, 0, 0, m_canvasSize.width, m_canvasSize.height);
    if (!m_menu.frame.Image().IsEmpty()) button->SetFrame(&m_menu.frame);
    CMenuButtonItem* added = button.get();
    m_menu.page = count / kMenuButtonsPerPage;
    AddItem(std::move(button), CanvasItemKind::kMenuButton);
    Render();
    return added;
}

// A failed load keeps the earlier frame. On success the buttons of all pages get the new one, not
// just those on show.
bool CPictureCanvas::SetMenuFrame(const std::string& path) {
    CCanvasImageItem frame;
    if (!frame.LoadFile(path, 84, 85)) {
        m_host.ShowInformation("Can not load file " + path);
        return false;
    }
    m_menu.frame.TakeImageFrom(frame);
    m_menu.frame.SetBoxSize(0, 0, 84, 85);
    for (CMenuButtonItem* button : MenuButtons()) button->SetFrame(&m_menu.frame);
    Render();
    return true;
}

// The order is that of the item list and gives the numbering. The cast needs every item of kind
// kMenuButton to be a CMenuButtonItem; the pointers are borrowed from the list.
std::vector<CMenuButtonItem*> CPictureCanvas::MenuButtons() const {
    std::vector<CMenuButtonItem*> buttons;
    for (const auto& item : m_items)
        if (item->kind == CanvasItemKind::kMenuButton)
            buttons.push_back(static_cast<CMenuButtonItem*>(item.get()));
    return buttons;
}

// The index runs over all pages from 0, unlike the numbers in the overlap messages. Without an
// isNameFree callback every caption is accepted.
bool CPictureCanvas::SetMenuButtonCaption(int index, const std::string& caption) {
    const std::vector<CMenuButtonItem*> buttons = MenuButtons();
    if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
    if (m_menu.isNameFree && !m_menu.isNameFree(caption)) return false;
    buttons[static_cast<std::size_t>(index)]->SetCaption(caption);
    Render();
    return true;
}

int CPictureCanvas::GetMenuPageCount() const {
    const int count = static_cast<int>(MenuButtons().size());
    // Rounds up, with one page at least: 0 buttons give 1, 30 give 1 and 31 give 2.
    return std::max(1, (count + kMenuButtonsPerPage - 1) / kMenuButtonsPerPage);
}

void CPictureCanvas::SetMenuPage(int page) {
    m_menu.page = std::clamp(page, 0, GetMenuPageCount() - 1);
    ClearSelection();
    Render();
}

// Items other than buttons belong to every page. A button's page comes from how many buttons
// precede it: 29 give page 0, 30 give page 1.
bool CPictureCanvas::OnMenuPage(const CCanvasItem& item) const {
    if (item.kind != CanvasItemKind::kMenuButton) return true;
    int number = 0;
    for (const auto& other : m_items) {
        if (other.get() == &item) break;
        if (other->kind == CanvasItemKind::kMenuButton) ++number;
    }
    return number / kMenuButtonsPerPage == m_menu.page;
}

// Empty below two pages. On a 375 by 300 canvas it is (275, 280)-(315, 292).
draw::EdgeRect CPictureCanvas::MenuNextRect() const {
    if (GetMenuPageCount() < 2) return {};
    const int x = m_canvasSize.width - 100, y = m_canvasSize.height - 20;
    return {x, y, x + 40, y + 12};
}

draw::EdgeRect CPictureCanvas::MenuPreviousRect() const {
    if (m_menu.page == 0) return {};
    const int x = 20, y = m_canvasSize.height - 20;
    return {x, y, x + 60, y + 12};
}

// With more than one page the first leads on with "Next"; later pages lead back with
// "Previous" and on (from the last, round to the first) with "next".
void CPictureCanvas::DrawMenuLabels() {
    const draw::EdgeRect next = MenuNextRect(), previous = MenuPreviousRect();
    if (!next.IsEmpty())
        m_painter.DrawWrappedCentred(m_backBuffer, next, m_menu.page == 0 ? "Next" : "next", m_defaultFont,
                                     m_currentColour, 1.0);
    if (!previous.IsEmpty())
        m_painter.DrawWrappedCentred(m_backBuffer, previous, "Previous", m_defaultFont, m_currentColour, 1.0);
}

// Checks the current page alone and stops at the first clash, so a colliding pair is reported
// under its lower number.
bool CPictureCanvas::CheckMenuOverlaps() {
    const std::vector<CMenuButtonItem*> buttons = MenuButtons();
    const int count = static_cast<int>(buttons.size());
    const int first = m_menu.page * kMenuButtonsPerPage;
    const int last = std::min(count, first + kMenuButtonsPerPage);
    const draw::EdgeRect next = MenuNextRect(), previous = MenuPreviousRect();
    for (int i = first; i < last; ++i) {
        const draw::EdgeRect box = BoxOf(*buttons[static_cast<std::size_t>(i)]);
        const char* format = nullptr;
        for (int j = first; j < last && !format; ++j)
            if (j != i && Overlaps(box, BoxOf(*buttons[static_cast<std::size_t>(j)])))
                format = "Button %d overlap with other buttons!";
        if (!format && Overlaps(box, next)) format = "Button %d overlap with button NEXT!";
        if (!format && Overlaps(box, previous)) format = "Button %d overlap with button PREVIOUS!";
        if (format) {
            // Numbers start at 1 on each page: index 32 on page 1 is button 3.
            m_host.ShowInformation(ButtonMessage(format, i - first + 1));
            return false;
        }
    }
    return true;
}

image::Raster CPictureCanvas::MenuPreview(bool pal) const {
    const int width = 720, height = pal ? 576 : 480;
    image::Raster preview =
        image::Resample(m_displayCopy.Image(), width, height, image::ResampleMode::kBilinear);
    // An empty preview has no pixels to mark, and a canvas without size would divide by zero
    // below.
    if (preview.IsEmpty() || m_canvasSize.width <= 0 || m_canvasSize.height <= 0) return preview;
    const auto scaleX = [&](int v) { return std::clamp(v * width / m_canvasSize.width, 0, width); };
    const auto scaleY = [&](int v) { return std::clamp(v * height / m_canvasSize.height, 0, height); };
    // The drag may run in any direction, so its ends are sorted first. With a canvas 375 wide, x =
    // 100 scales to 100 * 720 / 375 = 192.
    const int left = scaleX(std::min(m_downX, m_cursorX)), right = scaleX(std::max(m_downX, m_cursorX));
    const int top = scaleY(std::min(m_downY, m_cursorY)), bottom = scaleY(std::max(m_downY, m_cursorY));
    const int bytes = preview.BytesPerPixel();
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = preview.Pixel(0, y) + static_cast<std::ptrdiff_t>(left) * bytes;
        // The third channel takes the smaller of the other two, so 200, 120, 240 becomes 200, 120,
        // 120.
        for (int x = left; x < right; ++x, p += bytes) p[2] = std::min(p[0], p[1]);
    }
    return preview;
}

}  // namespace editor
