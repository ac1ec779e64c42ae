/*
 * Draws a push button with up to three pictures or two icons, a wrapped caption and colours for
 * its states, and turns mouse and keyboard presses into clicks. The input handlers change a few
 * flags and ask for a repaint; OnPaint turns the flags into an ItemState, from which DrawItem
 * paints background, picture, caption and focus frame. Presses end in Click, which runs OnClicked
 * (sound, then menu or link) and sends the button event. Pictures and icons replace each other,
 * since loading either clears both sets first. Hovering starts on flat buttons alone and brings
 * the hover sound and balloon.
 */
#include "controls/image_button.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "controls/balloon_tip.h"
#include "controls/hyperlink_static.h"
#include "controls/resource_bitmaps.h"
#include "controls/wx_geometry.h"
#include "controls/wx_text.h"
#include "platform/media/music_player.h"
#include "platform/sys/log.h"
#include "platform/sys/text.h"

namespace {

const wxColour kDisabledBackdrop(73, 76, 104);
constexpr int kFocusInset = 3;
constexpr std::size_t kMaxLinkTargetBytes = 259;
constexpr std::size_t kMaxSoundPathBytes = 259;

wxColour SystemColour(wxSystemColour index) {
    return wxSystemSettings::GetColour(index);
}

void FillSolid(wxDC& dc, int x, int y, int w, int h, const wxColour& colour) {
    if (w <= 0 || h <= 0) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, w, h);
}

// Top and left in one colour, bottom and right in the other, one pixel wide.
void Draw3dRect(wxDC& dc, const wxRect& r, const wxColour& topLeft, const wxColour& bottomRight) {
    // The top and left lines stop one pixel short, leaving the top-right and bottom-left corners
    // to the second colour: in a 10 by 6 box the top line covers x 0 to 8 and the right line x 9
    // over all 6 rows.
    FillSolid(dc, r.x, r.y, r.width - 1, 1, topLeft);
    FillSolid(dc, r.x, r.y, 1, r.height - 1, topLeft);
    FillSolid(dc, r.x + r.width - 1, r.y, 1, r.height, bottomRight);
    FillSolid(dc, r.x, r.y + r.height - 1, r.width, 1, bottomRight);
}

void FrameRect(wxDC& dc, const wxRect& r, const wxColour& colour) {
    Draw3dRect(dc, r, colour, colour);
}

// Breaks a caption into lines no wider than `width` at blanks (a word wider than that
// keeps a line of its own); explicit line feeds break too.
std::vector<wxString> WrapWords(wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    // The '\0' turns off wxSplit's escape character, so a backslash in a caption stays as text.
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
        wxString line;
        for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
            wxString candidate = line.empty() ? word : line + " " + word;
            // If "New file" measures 50 and "New file name" 85, a width of 60 closes the line
            // after "file" and starts the next with "name". The test for an empty line lets a word
            // that is too wide stand alone instead of leaving an empty line before it.
            if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// The bitmap takes ownership of the mask in SetMask, hence the release; when Create fails, the
// unique_ptr frees the mask and the bitmap stays as it was.
bool BuildMask(wxBitmap& bitmap, const wxColour& key) {
    auto mask = std::make_unique<wxMask>();
    if (!mask->Create(bitmap, key)) return false;
    bitmap.SetMask(mask.release());
    return true;
}

// The pixels of a bitmap as an image of our own, never shared with the caller's bitmap. A
// mask it already carries becomes the key colour, so the key masks the copy as well.
wxImage OwnImage(const wxBitmap& bitmap, const wxColour& key) {
    wxImage image = bitmap.ConvertToImage();
    if (image.HasMask()) {
        image.Replace(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue(), key.Red(), key.Green(),
                      key.Blue());
        // The old mask has done its work once its pixels carry the key colour; BuildMask makes the
        // new mask from that colour.
        image.SetMask(false);
    }
    return image;
}

std::uint32_t RgbOf(unsigned char red, unsigned char green, unsigned char blue) {
    return std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

// A grey or darker copy of the first image (an icon's keeps black and its mask).
wxBitmap DerivedCopy(const wxBitmap& first, const wxColour& key, CImageButton::ImageSource::Derive derive,
                     bool keepBlack) {
    wxImage image = keepBlack ? first.ConvertToImage() : OwnImage(first, key);
    const wxColour keep = keepBlack ? *wxBLACK : key;
    if (!image.IsOk()) return wxBitmap(image);
    // Colours to be left alone: a key pixel turned grey or darker would no longer match the key
    // and would show instead of being masked out.
    std::vector<std::uint32_t> kept;
    if (keep.IsOk()) kept.push_back(RgbOf(keep.Red(), keep.Green(), keep.Blue()));
    if (image.HasMask()) kept.push_back(RgbOf(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue()));
    // The span covers the image's own buffer, three bytes a pixel (768 for 16 by 16), so the
    // change is made in place.
    const std::span<std::uint8_t> rgb(image.GetData(),
                                      static_cast<std::size_t>(image.GetWidth()) * image.GetHeight() * 3);
    if (derive == CImageButton::ImageSource::Derive::kGrey)
        image_button::MakeGreyPixels(rgb, kept);
    else
        image_button::MakeDarkerPixels(rgb, kept);
    return wxBitmap(image);
}

wxColour KeyOrMagenta(const wxColour& key) {
    return key.IsOk() ? key : ResourceKeyColour();
}

// Turns an id into a source: two reserved ids ask for a copy of the first picture and load
// nothing, and 0 gives an empty source, which clears the set when given for hover and leaves the
// slot empty for the others.
CImageButton::ImageSource SourceFromId(int id, const wxColour& key) {
    if (id == CImageButton::kGreyOfFirstId) return CImageButton::ImageSource::GreyOfFirst();
    if (id == CImageButton::kDarkerOfFirstId) return CImageButton::ImageSource::DarkerOfFirst();
    if (id == 0) return {};
    return CImageButton::ImageSource(LoadResourceBitmap(id), key);
}

}  // namespace

CImageButton::CImageButton() {
    Init();
}

CImageButton::CImageButton(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name) {
    Init();
    Create(parent, id, caption, pos, size, style, name);
}

void CImageButton::Init() {
    ResetStateColours(false);
}

bool CImageButton::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style, const wxString& name) {
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name))
        return false;
    // The caption goes in before SetInitialSize, because DoGetBestSize measures it.
    SetLabel(caption);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetInitialSize(size);

    Bind(wxEVT_PAINT, &CImageButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CImageButton::OnMouseDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CImageButton::OnMouseDown, this);  // a double click presses twice
    Bind(wxEVT_LEFT_UP, &CImageButton::OnMouseUp, this);
    Bind(wxEVT_MOTION, &CImageButton::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CImageButton::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CImageButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CImageButton::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CImageButton::OnKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &CImageButton::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CImageButton::OnKillFocus, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CImageButton::OnSysColourChanged, this);

    // The button listens to its top-level window's activation so that a hover ends when that
    // window goes inactive; the destructor has to undo this binding, since the window can outlive
    // the button.
    m_topLevel = wxGetTopLevelParent(this);
    if (m_topLevel && m_topLevel != this)
        m_topLevel->Bind(wxEVT_ACTIVATE, &CImageButton::OnTopLevelActivate, this);
    else
        m_topLevel = nullptr;
    return true;
}

CImageButton::~CImageButton() {
    if (m_topLevel) m_topLevel->Unbind(wxEVT_ACTIVATE, &CImageButton::OnTopLevelActivate, this);
    if (HasCapture()) ReleaseMouse();
}

// ---- images -------------------------------------------------------------------------

void CImageButton::FreeImages() {
    // Clears pictures and icons together, because an icon left behind would be drawn in place of a
    // new picture.
    for (Image& image : m_images) image = Image();
    for (Image& icon : m_icons) icon = Image();
}

int CImageButton::SetBitmaps(int hoverId, const wxColour& hoverKey, int normalId, const wxColour& normalKey,
                             int pressedId, const wxColour& pressedKey) {
    return SetBitmapHandles(SourceFromId(hoverId, hoverKey), SourceFromId(normalId, normalKey),
                            SourceFromId(pressedId, pressedKey));
}

int CImageButton::SetBitmapPair(int hoverId, const wxColour& hoverKey, int normalId,
                                const wxColour& normalKey) {
    return SetBitmapPairHandles(SourceFromId(hoverId, hoverKey), SourceFromId(normalId, normalKey));
}

int CImageButton::SetBitmapPairHandles(const ImageSource& hover, const ImageSource& normal) {
    return SetBitmapHandles(hover, normal, ImageSource());
}

int CImageButton::SetBitmapHandles(const ImageSource& hover, const ImageSource& normal,
                                   const ImageSource& pressed) {
    // Loading pictures sets the press offset back to zero, so SetPressOffsetStyle has to be called
    // afterwards; loading icons leaves the offset alone.
    m_pressedOffset = wxPoint(0, 0);
    FreeImages();
    // An empty hover source means no pictures and counts as success, whereas SetIconHandles
    // answers kCannotLoad for an empty active icon.
    if (!hover.bitmap.IsOk()) {
        Refresh();
        return kDone;
    }
    // The slots are 0 hover, 1 normal, 2 pressed; the painting code picks by these indexes.
    const ImageSource* sources[3] = {&hover, &normal, &pressed};
    for (int i = 0; i < 3; ++i) {
        const ImageSource& source = *sources[i];
        Image& image = m_images[i];
        if (i == 1 && source.derive != ImageSource::Derive::kNone) {
            image.key = KeyOrMagenta(hover.key);
            image.bitmap = DerivedCopy(hover.bitmap, image.key, source.derive, false);
        } else if (source.bitmap.IsOk()) {
            image.key = KeyOrMagenta(source.key);
            image.bitmap = wxBitmap(OwnImage(source.bitmap, image.key));
        } else {
            continue;
        }
        if (!image.bitmap.IsOk() || image.bitmap.GetWidth() <= 0 || image.bitmap.GetHeight() <= 0) {
            // An earlier slot may be filled by now; all are cleared so that a failed call does not
            // leave half a set on show.
            FreeImages();
            Refresh();
            return kCannotLoad;
        }
        if (!BuildMask(image.bitmap, image.key)) {
            FreeImages();
            Refresh();
            return kCannotMask;
        }
    }
    Refresh();
    return kDone;
}

int CImageButton::SetIcons(int activeId, int restingId) {
    ImageSource resting;
    if (restingId == kGreyOfFirstId)
        resting = ImageSource::GreyOfFirst();
    else if (restingId == kDarkerOfFirstId)
        resting = ImageSource::DarkerOfFirst();
    else if (restingId > 0)
        resting = ImageSource(LoadKeyedResourceBitmap(restingId), wxColour());
    const wxBitmap active = activeId > 0 ? LoadKeyedResourceBitmap(activeId) : wxNullBitmap;
    return SetIconHandles(ImageSource(active, wxColour()), resting);
}

int CImageButton::SetIconHandles(const ImageSource& active, const ImageSource& resting) {
    FreeImages();
    if (!active.bitmap.IsOk()) {
        Refresh();
        return kCannotLoad;
    }
    m_icons[0].bitmap = active.bitmap;
    if (resting.derive != ImageSource::Derive::kNone)
        m_icons[1].bitmap = DerivedCopy(active.bitmap, wxColour(), resting.derive, true);
    else if (resting.bitmap.IsOk())
        m_icons[1].bitmap = resting.bitmap;
    for (const Image& icon : m_icons) {
        if (icon.bitmap.IsOk() && (icon.bitmap.GetWidth() <= 0 || icon.bitmap.GetHeight() <= 0)) {
            FreeImages();
            Refresh();
            return kCannotLoad;
        }
    }
    Refresh();
    return kDone;
}

// The icon counts before the picture, as in DrawItem. The margin goes to zero because the button
// is then as large as the image; without an image the margin alone changes.
int CImageButton::FitToImage() {
    const wxBitmap& shown = m_icons[0].bitmap.IsOk() ? m_icons[0].bitmap : m_images[0].bitmap;
    if (shown.IsOk()) SetSize(shown.GetWidth(), shown.GetHeight());
    m_imageMargin = wxPoint(0, 0);
    return kDone;
}

// ---- settings -----------------------------------------------------------------------

void CImageButton::RepaintIf(bool repaint) {
    if (repaint) Refresh();
}

void CImageButton::SetTooltipText(const wxString& text, bool activate) {
    // Empty text is ignored and does not remove a tooltip; EnableTooltip(false) hides it while
    // keeping the text.
    if (text.empty()) return;
    m_tooltipSet = true;
    m_tooltipText = text;
    m_tooltipActive = activate;
    ApplyTooltip();
}

void CImageButton::EnableTooltip(bool enable) {
    if (m_tooltipText.empty()) return;
    m_tooltipActive = enable;
    ApplyTooltip();
}

void CImageButton::UseBalloonTooltip() {
    // Takes effect just until the first SetTooltipText with text, which fixes the tooltip's kind.
    if (!m_tooltipSet) m_balloonTooltip = true;
}

void CImageButton::ShowBalloonTooltip() {
    if (!m_balloonTooltip || !m_tooltipActive || m_tooltipText.empty() || m_balloon) return;
    // A body a quarter wider than the text and with room for the pointer under the button.
    const wxFont font = CBalloonTip::DefaultFont();
    wxClientDC dc(this);
    dc.SetFont(font);
    // A text of 100 by 15 gives a body of 100 * 5 / 4 + 24 = 149 by 15 * 5 / 3 + 24 = 49, with its
    // tip at the middle of the button's lower edge.
    const wxSize text = dc.GetTextExtent(m_tooltipText);
    const wxPoint tip = ClientToScreen(wxPoint(GetClientSize().x / 2, GetClientSize().y));
    m_balloon = CBalloonTip::Show(this, tip.x, tip.y, text.x * 5 / 4 + 24, text.y * 5 / 3 + 24,
                                  FromWx(m_tooltipText), font, 5, false);
}

void CImageButton::ApplyTooltip() {
    // A balloon is opened by the hover in OnMotion, so here the plain tooltip is taken off and an
    // open balloon is closed when tooltips are switched off.
    if (m_balloonTooltip) {
        UnsetToolTip();
        if (!m_tooltipActive && m_balloon) CBalloonTip::Hide(static_cast<CBalloonTip*>(m_balloon.get()));
        return;
    }
    if (m_tooltipActive)
        SetToolTip(m_tooltipText);
    else
        UnsetToolTip();
}

int CImageButton::SetHoverCursor(int cursorId, bool repaint) {
    // The old cursor goes first, so an id of 0 or one that fails to load leaves the button with
    // the default cursor.
    m_hoverCursor = wxNullCursor;
    SetCursor(wxNullCursor);
    if (cursorId == 0) return kDone;
    m_hoverCursor = LoadResourceCursor(cursorId);
    RepaintIf(repaint);
    if (!m_hoverCursor.IsOk()) return kCannotLoad;
    SetCursor(m_hoverCursor);
    return kDone;
}

void CImageButton::SetDrawTransparent(bool repaint) {
    m_transparent = true;
    m_background = wxNullBitmap;
    RepaintIf(repaint);
}

int CImageButton::CaptureBackgroundFrom(wxDC* parentDc) {
    // SetDrawTransparent has to come first: it also drops an earlier capture, so calling it
    // afterwards would lose this one.
    if (!m_transparent || !parentDc) return kBadArgument;
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return kBadArgument;
    wxBitmap copy(size);
    {
        // The inner block ends the memory DC's hold on the bitmap before it is stored. The source
        // point is the button's position in its parent, so the DC passed in must use the parent's
        // client coordinates.
        wxMemoryDC memory(copy);
        const wxPoint at = GetPosition();
        memory.Blit(0, 0, size.x, size.y, parentDc, at.x, at.y);
    }
    m_background = copy;
    return kDone;
}

int CImageButton::SetDrawBorder(bool drawEdge, bool repaint) {
    m_drawEdge = drawEdge;
    RepaintIf(repaint);
    return kDone;
}

int CImageButton::SetFlatLook(bool flat, bool repaint) {
    m_flat = flat;
    RepaintIf(repaint);
    return kDone;
}

int CImageButton::SetFlatFocusFrame(bool frame, bool repaint) {
    m_flatFocusFrame = frame;
    RepaintIf(repaint);
    return kDone;
}

int CImageButton::SetHoverWhenInactive(bool hover) {
    m_hoverWhenInactive = hover;
    return kDone;
}

int CImageButton::SetImagePlacement(int placement, bool repaint) {
    if (placement < 0 || placement > image_button::kImageTopLeft) return kBadPlacement;
    m_placement = static_cast<std::uint8_t>(placement);
    RepaintIf(repaint);
    return kDone;
}

int CImageButton::SetPressOffsetStyle(int style, bool repaint) {
    switch (style) {
        case 0:
            m_pressedOffset = wxPoint(1, 1);
            break;
        case 1:
            m_pressedOffset = wxPoint(0, 2);
            break;
        default:
            return kBadPressOffsetStyle;
    }
    RepaintIf(repaint);
    return kDone;
}

int CImageButton::SetStateColour(int index, const wxColour& colour, bool repaint) {
    if (index < 0 || index >= kStateColourCount) return kBadColourIndex;
    m_stateColours[index] = colour;
    RepaintIf(repaint);
    return kDone;
}

int CImageButton::GetStateColour(int index, wxColour& colour) const {
    if (index < 0 || index >= kStateColourCount) return kBadColourIndex;
    colour = m_stateColours[index];
    return kDone;
}

int CImageButton::ShiftStateColour(int index, int shade, bool repaint) {
    if (index < 0 || index >= kStateColourCount) return kBadColourIndex;
    if (shade < -255 || shade > 255) return kBadArgument;
    // Works from the present colour, so repeated shifts add up until SetStateColour or
    // ResetStateColours sets the colour anew.
    m_stateColours[index].SetRGBA(image_button::ShiftShade(m_stateColours[index].GetRGBA(), shade));
    RepaintIf(repaint);
    return kDone;
}

int CImageButton::ResetStateColours(bool repaint) {
    const wxColour face = SystemColour(wxSYS_COLOUR_BTNFACE);
    const wxColour text = SystemColour(wxSYS_COLOUR_BTNTEXT);
    // Relies on the colour indexes alternating, faces even and texts odd; a new index has to keep
    // to that.
    for (int i = 0; i < kStateColourCount; ++i) m_stateColours[i] = (i % 2 == 0) ? face : text;
    RepaintIf(repaint);
    return kDone;
}

void CImageButton::SetDefaultButton(bool isDefault) {
    if (m_defaultButton == isDefault) return;
    m_defaultButton = isDefault;
    Refresh();
}

int CImageButton::SetButtonSound(ButtonSound when, const std::string& path, bool synchronous) {
    Sound& sound = m_sounds[static_cast<int>(when) & 1];
    sound.path = std::string(sys::Utf8Prefix(path, kMaxSoundPathBytes));
    sound.synchronous = synchronous;
    return kDone;
}

const std::string& CImageButton::GetButtonSound(ButtonSound when) const {
    return m_sounds[static_cast<int>(when) & 1].path;
}

bool CImageButton::IsPlayingSound() const {
    return m_soundPlayer && m_soundPlayer->IsPlaying();
}

void CImageButton::PlaySound(ButtonSound when) {
    const Sound& sound = m_sounds[static_cast<int>(when) & 1];
    // A sound still playing is not cut off, so the click sound is left out while the hover sound
    // runs.
    if (sound.path.empty() || IsPlayingSound()) return;
    if (!m_soundPlayer) m_soundPlayer = std::make_unique<media::MusicPlayer>();
    if (!m_soundPlayer->Open(sound.path) || !m_soundPlayer->Play()) {
        WriteLog("Can not play the button sound " + sound.path + ": " + m_soundPlayer->Error());
        return;
    }
    ++m_soundsPlayed;
    if (!sound.synchronous) return;
    // Bounded by the sound's own length and a little more, should the device stall.
    const auto limit =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(std::max<std::int64_t>(m_soundPlayer->DurationMs(), 0) + 2000);
    // Blocks the calling thread: a sound of 300 ms is waited for up to 2300 ms, and a negative
    // duration counts as 0, giving 2000 ms.
    while (m_soundPlayer->IsPlaying() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_soundPlayer->Stop();
}

int CImageButton::SetLinkTarget(const std::string& target) {
    m_linkTarget = std::string(sys::Utf8Prefix(target, kMaxLinkTargetBytes));
    return kDone;
}

int CImageButton::AttachPopupMenu(std::unique_ptr<wxMenu> menu, wxWindow* target) {
    // The button owns the menu from here on. A null menu detaches the old one, after which a click
    // follows the link target, if one is set.
    m_menu = std::move(menu);
    m_menuTarget = target;
    m_menuShowing = false;
    return kDone;
}

wxSize CImageButton::DoGetBestSize() const {
    if (m_icons[0].bitmap.IsOk()) return m_icons[0].bitmap.GetSize();
    if (m_images[0].bitmap.IsOk()) return m_images[0].bitmap.GetSize();
    // An "M" stands in for an empty caption so that the button gets a text line's height; a
    // caption of 40 by 15 gives 56 by 25.
    wxSize text = GetTextExtent(GetLabelText().empty() ? wxString("M") : GetLabelText());
    return wxSize(text.x + 16, text.y + 10);
}

// ---- painting -----------------------------------------------------------------------

CImageButton::ItemState CImageButton::CurrentItemState() const {
    ItemState state;
    // A mouse press shows while the pointer is inside, so dragging off lifts the button and
    // dragging back presses it; a space press does not depend on the pointer.
    state.selected = (m_mouseDown && m_mouseInside) || m_spaceDown;
    state.focused = HasFocus();
    state.disabled = !IsEnabled();
    return state;
}

void CImageButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawItem(dc, CurrentItemState());
}

void CImageButton::PaintUnderlay(wxDC& dc, const wxRect& rect) {
    if (m_transparent && m_background.IsOk()) {
        dc.DrawBitmap(m_background, 0, 0, false);
        return;
    }
    wxWindow* parent = GetParent();
    FillSolid(dc, rect.x, rect.y, rect.width, rect.height,
              parent ? parent->GetBackgroundColour() : SystemColour(wxSYS_COLOUR_BTNFACE));
}

void CImageButton::DrawItem(wxDC& dc, const ItemState& state) {
    // These members carry the state to PaintFace, PaintEdge and PaintCaption, so they are set
    // before any painting. An open menu keeps the button pressed though the mouse is up.
    m_pressed = state.selected || (m_menu && m_menuShowing);
    m_focused = state.focused;
    m_disabled = state.disabled;

    const wxRect item(wxPoint(0, 0), GetClientSize());
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // With a pressed picture loaded the pictures stand for the whole button, so neither face nor
    // edge is drawn under them.
    if (!m_images[2].bitmap.IsOk()) {
        if (m_transparent)
            PaintUnderlay(dc, item);
        else
            PaintFace(dc, item);
        PaintEdge(dc, item);
    } else {
        PaintUnderlay(dc, item);
    }

    const wxString caption = GetLabelText();
    const bool hasCaption = !caption.empty();
    wxRect captionRect = item;
    if (m_icons[0].bitmap.IsOk())
        PaintIcon(dc, hasCaption, item, captionRect, m_pressed, m_disabled);
    else if (m_images[0].bitmap.IsOk())
        PaintImage(dc, hasCaption, item, captionRect, m_pressed, m_disabled);

    if (hasCaption) PaintCaption(dc, caption, item, captionRect, m_pressed, m_disabled);

    if (m_focused && (!m_flat || m_flatFocusFrame)) {
        wxRect focus = item;
        focus.Deflate(kFocusInset);
        dc.SetPen(wxPen(m_stateColours[kTextFocused], 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(focus);
    }
}

int CImageButton::PaintFace(wxDC& dc, const wxRect& rect) {
    wxRect face = rect;
    if (!m_flat && (m_focused || m_defaultButton)) {
        FrameRect(dc, face, *wxBLACK);
        face.Deflate(1);
    }
    // Hover and press go before focus; PaintCaption chooses its text colour in the same order, so
    // that text and face come from the same pair.
    int colour = kFaceNormal;
    if (m_hovering || m_pressed)
        colour = kFaceActive;
    else if (m_focused)
        colour = kFaceFocused;
    FillSolid(dc, face.x, face.y, face.width, face.height, m_stateColours[colour]);
    return 0;
}

// A pressed edge is a single shadow frame, or on a flat button a sunken one with shadow at the top
// left. A flat button at rest has no edge, and under hover the same two colours are swapped to
// raise it; both flat edges need m_drawEdge.
int CImageButton::PaintEdge(wxDC& dc, const wxRect& rect) {
    const wxColour highlight = SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = SystemColour(wxSYS_COLOUR_BTNSHADOW);
    if (m_pressed) {
        if (!m_flat)
            FrameRect(dc, rect, shadow);
        else if (m_drawEdge)
            Draw3dRect(dc, rect, shadow, highlight);
        return 0;
    }
    if (m_flat) {
        if (m_hovering && m_drawEdge) Draw3dRect(dc, rect, highlight, shadow);
        return 0;
    }
    // r and b lie one past the last column and row: in an 80 by 24 button the dark shadow runs
    // down x 79 and along y 23.
    const int l = rect.x, t = rect.y, r = rect.x + rect.width, b = rect.y + rect.height;
    // Highlight up the left and along the top, 3-D light one pixel inside it.
    FillSolid(dc, l, t + 1, 1, b - 1 - t, highlight);
    FillSolid(dc, l, t, r - l, 1, highlight);
    FillSolid(dc, l + 1, t + 2, 1, b - t - 3, SystemColour(wxSYS_COLOUR_3DLIGHT));
    FillSolid(dc, l + 1, t + 1, r - l - 2, 1, SystemColour(wxSYS_COLOUR_3DLIGHT));
    // Dark shadow along the bottom and up the right, button shadow one pixel inside it.
    FillSolid(dc, l, b - 1, r - 1 - l, 1, SystemColour(wxSYS_COLOUR_3DDKSHADOW));
    FillSolid(dc, r - 1, t, 1, b - t, SystemColour(wxSYS_COLOUR_3DDKSHADOW));
    FillSolid(dc, l + 1, b - 2, r - l - 3, 1, shadow);
    FillSolid(dc, r - 2, t + 1, 1, b - t - 2, shadow);
    return 0;
}

wxPoint CImageButton::PlaceImageIn(const wxRect& item, const wxSize& size, bool hasCaption, bool pressed,
                                   wxRect& caption) const {
    const image_button::ImageLayout layout = image_button::PlaceImage(
        m_placement, FromWxRect(item), FromWxSize(size), hasCaption, FromWxPoint(m_imageMargin),
        GetClientSize().x, pressed, FromWxPoint(m_pressedOffset));
    caption = ToWxRect(layout.caption);
    return wxPoint(layout.image.x, layout.image.y);
}

void CImageButton::PaintIcon(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption, bool pressed,
                             bool disabled) {
    const int index = image_button::ChooseIcon(m_icons[1].bitmap.IsOk(), pressed, m_hovering);
    const wxBitmap& icon = m_icons[index].bitmap;
    const wxPoint at = PlaceImageIn(item, icon.GetSize(), hasCaption, pressed, caption);
    if (disabled)
        dc.DrawBitmap(icon.ConvertToDisabled(), at, true);
    else
        dc.DrawBitmap(icon, at, true);
}

void CImageButton::PaintImage(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption, bool pressed,
                              bool disabled) {
    const bool hasPressedImage = m_images[2].bitmap.IsOk();
    const int index =
        image_button::ChooseImage(true, m_images[1].bitmap.IsOk(), hasPressedImage, pressed, m_hovering);
    const wxBitmap& image = m_images[index].bitmap;
    const wxPoint at = PlaceImageIn(item, image.GetSize(), hasCaption, pressed, caption);

    if (disabled && m_showDisabledImage) {
        // The picture is drawn with its mask over the backdrop and then copied without one, so the
        // masked parts show the backdrop colour. The inner block releases the composite from the
        // memory DC before it is drawn.
        wxBitmap composite(image.GetSize());
        {
            wxMemoryDC memory(composite);
            FillSolid(memory, 0, 0, image.GetWidth(), image.GetHeight(), kDisabledBackdrop);
            memory.DrawBitmap(image, 0, 0, true);
        }
        dc.DrawBitmap(composite, at, false);
    } else if (hasPressedImage) {
        dc.DrawBitmap(image, 0, 0, true);  // the pressed-image set sits at the top-left corner
    } else {
        dc.DrawBitmap(image, at, true);
    }
}

void CImageButton::PaintCaption(wxDC& dc, const wxString& text, const wxRect&, wxRect& caption, bool pressed,
                                bool disabled) {
    wxRect box = caption;
    if (pressed) box.Offset(m_pressedOffset);
    const std::vector<wxString> lines = WrapWords(dc, text, box.width);
    const int lineHeight = dc.GetCharHeight();
    int width = 0;
    for (const wxString& line : lines) width = std::max(width, dc.GetTextExtent(line).x);
    const wxSize measured(width, lineHeight * static_cast<int>(lines.size()));
    const wxRect at = ToWxRect(image_button::PlaceCaption(FromWxRect(caption), FromWxSize(measured), pressed,
                                                          FromWxPoint(m_pressedOffset)));

    auto drawLines = [&](int dx, int dy) {
        int y = at.y + dy;
        for (const wxString& line : lines) {
            const int lineWidth = dc.GetTextExtent(line).x;
            // Centres each line within the block: a line of 40 in a block of 60 starts 10 pixels
            // in.
            dc.DrawText(line, at.x + dx + (at.width - lineWidth) / 2, y);
            y += lineHeight;
        }
    };
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (disabled) {
        // The light copy, one pixel down and right, has to go first so that the shadow text lies
        // on top and looks engraved.
        dc.SetTextForeground(SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT));
        drawLines(1, 1);
        dc.SetTextForeground(SystemColour(wxSYS_COLOUR_BTNSHADOW));
        drawLines(0, 0);
        return;
    }
    int textColour = kTextNormal, faceColour = kFaceNormal;
    if (m_hovering || pressed) {
        textColour = kTextActive;
        faceColour = kFaceActive;
    } else if (m_focused) {
        textColour = kTextFocused;
        faceColour = kFaceFocused;
    }
    dc.SetTextForeground(m_stateColours[textColour]);
    dc.SetTextBackground(m_stateColours[faceColour]);
    drawLines(0, 0);
}

// ---- input --------------------------------------------------------------------------

void CImageButton::Click() {
    // OnClicked runs to its end first, so a handler of the button event is called after the menu
    // has closed or the link has been handed on.
    OnClicked();
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void CImageButton::OnClicked() {
    SetFocus();
    PlaySound(ButtonSound::kClick);
    if (m_menu) {
        // Update paints the pressed look at once, since the popup call below does not return until
        // the menu closes.
        m_menuShowing = true;
        Refresh();
        Update();
        if (m_menuNotify) m_menuNotify(*m_menu);
        const int command = GetPopupMenuSelectionFromUser(*m_menu, wxPoint(0, GetClientSize().y));
        m_menuShowing = false;
        Refresh();
        // wxID_NONE means the menu was closed without a choice. The command is queued, not sent,
        // so its handler runs later from the event loop; wxQueueEvent takes over the event object.
        if (command != wxID_NONE && m_menuTarget) {
            auto* event = new wxCommandEvent(wxEVT_MENU, command);
            wxQueueEvent(m_menuTarget.get(), event);
        }
    } else if (!m_linkTarget.empty()) {
        CHyperlinkStatic::OpenUrl(m_linkTarget);
    }
}

void CImageButton::OnMouseDown(wxMouseEvent& event) {
    if (!IsEnabled()) return;
    SetFocus();
    // The capture brings the release to this button even when the pointer has moved off it, so the
    // pressed look can be undone.
    if (!HasCapture()) CaptureMouse();
    m_mouseDown = true;
    m_mouseInside = true;
    Refresh();
    event.Skip(false);
}

void CImageButton::OnMouseUp(wxMouseEvent& event) {
    if (!m_mouseDown) return;
    m_mouseDown = false;
    if (HasCapture()) ReleaseMouse();
    const bool inside = GetClientRect().Contains(event.GetPosition());
    Refresh();
    if (inside && IsEnabled()) {
        // Set for the length of a mouse click and put back afterwards, so a later keyboard click
        // does not see an old position.
        m_clickPosition = event.GetPosition();
        Click();
        m_clickPosition = wxDefaultPosition;
    }
}

void CImageButton::OnMotion(wxMouseEvent& event) {
    event.Skip();
    const bool inside = GetClientRect().Contains(event.GetPosition());
    if (m_mouseDown && inside != m_mouseInside) {
        m_mouseInside = inside;
        Refresh();
    }
    if (event.LeftIsDown() && !m_hovering) return;  // a drag from outside does not light it
    // Buttons that are not flat stop here, so no hover look, hover sound or balloon starts on
    // them.
    if (!m_flat) return;
    if (inside && (m_hoverWhenInactive || TopLevelIsActive())) {
        // The test makes the sound and the balloon start once per entry, not with each movement.
        if (!m_hovering) {
            m_hovering = true;
            Refresh();
            PlaySound(ButtonSound::kHover);
            ShowBalloonTooltip();
        }
    } else {
        EndHover();
    }
}

bool CImageButton::TopLevelIsActive() const {
    auto* top = wxDynamicCast(wxGetTopLevelParent(const_cast<CImageButton*>(this)), wxTopLevelWindow);
    return top && top->IsActive();
}

void CImageButton::EndHover() {
    if (!m_flat || !m_hovering) return;
    m_hovering = false;
    Refresh();
}

void CImageButton::OnLeave(wxMouseEvent& event) {
    event.Skip();
    EndHover();
}

void CImageButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The press is given up without a click. wxWidgets requires a window that captures the mouse
    // to handle this event.
    m_mouseDown = false;
    Refresh();
    EndHover();
}

void CImageButton::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_SPACE:
            // A held key repeats its key-down event; the flag takes the first one. The click
            // follows on release in OnKeyUp, whereas Enter clicks on the key-down itself.
            if (!m_spaceDown) {
                m_spaceDown = true;
                Refresh();
            }
            break;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            Click();
            break;
        default:
            event.Skip();
            break;
    }
}

void CImageButton::OnKeyUp(wxKeyEvent& event) {
    // A space released here but pressed in another control is passed on, not taken as a click.
    if (event.GetKeyCode() != WXK_SPACE || !m_spaceDown) {
        event.Skip();
        return;
    }
    m_spaceDown = false;
    Refresh();
    Click();
}

void CImageButton::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
    Refresh();
}

void CImageButton::OnKillFocus(wxFocusEvent& event) {
    event.Skip();
    // Otherwise a space held while the focus moves away would leave the button drawn pressed.
    m_spaceDown = false;
    Refresh();
    EndHover();
}

void CImageButton::OnTopLevelActivate(wxActivateEvent& event) {
    event.Skip();
    if (!event.GetActive()) EndHover();
}

void CImageButton::OnSysColourChanged(wxSysColourChangedEvent& event) {
    event.Skip();
    // The captured background shows the old colours, so PaintUnderlay falls back to the parent's
    // colour until a new capture. The next step also replaces colours set by SetStateColour.
    m_background = wxNullBitmap;
    ResetStateColours(true);
}

void CImageButton::DoEnable(bool enable) {
    // Read before the base call, which may itself move the focus away from a disabled window.
    const bool hadFocus = !enable && wxWindow::FindFocus() == this;
    wxControl::DoEnable(enable);
    if (enable) return;
    // A press in progress is dropped, so a release arriving later does not click.
    m_mouseDown = false;
    m_spaceDown = false;
    if (HasCapture()) ReleaseMouse();
    if (hadFocus) {
        // The focus goes on to the next tab stop, or to the parent when there is none.
        Navigate(wxNavigationKeyEvent::IsForward);
        const wxWindow* now = wxWindow::FindFocus();
        if ((!now || now == this) && GetParent()) GetParent()->SetFocus();
    }
    EndHover();
}
