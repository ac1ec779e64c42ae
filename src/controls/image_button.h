#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/cursor.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "controls/image_button_layout.h"

class wxActivateEvent;
namespace media {
class MusicPlayer;
}

/// The owner-drawn push button of the pages and dialogs. As a picture button it shows one of
/// three bitmaps (hover, normal, pressed) through a key colour; without bitmaps it is a text
/// button with a flat face, a 3-D edge while the pointer is over it and its caption centred.
/// It always paints itself through the virtual Paint* steps, into any wxDC. It takes the
/// focus and sends wxEVT_BUTTON on a click, on Space and on Enter.
class CImageButton : public wxControl {
public:
    /// Codes of the setters.
    enum Result : int {
        kDone = 0,
        kCannotLoad = 1,          ///< a resource or bitmap could not be loaded or read
        kCannotMask = 2,          ///< a mask could not be built
        kBadColourIndex = 3,      ///< state colour index out of range
        kBadPlacement = 4,        ///< image placement out of range
        kBadArgument = 5,         ///< bad argument
        kBadPressOffsetStyle = 6  ///< unknown pressed-offset style
    };

    /// The six state colours.
    enum StateColour : int {
        kFaceActive = 0,  ///< face while hovering or pressed
        kTextActive = 1,
        kFaceNormal = 2,
        kTextNormal = 3,
        kFaceFocused = 4,
        kTextFocused = 5,
        kStateColourCount = 6
    };

    /// One of the images handed to the button: a bitmap with its key colour, or a copy of
    /// the first image made grey or darker (only for the second image).
    struct ImageSource {
        enum class Derive { kNone, kGrey, kDarker };
        wxBitmap bitmap;
        wxColour key;
        Derive derive = Derive::kNone;

        ImageSource() = default;
        ImageSource(const wxBitmap& b, const wxColour& k) : bitmap(b), key(k) {}
        static ImageSource GreyOfFirst() { return Derived(Derive::kGrey); }
        static ImageSource DarkerOfFirst() { return Derived(Derive::kDarker); }

    private:
        static ImageSource Derived(Derive d) {
            ImageSource s;
            s.derive = d;
            return s;
        }
    };

    /// Resource ids that SetBitmaps and SetIcons take as "a grey (darker) copy of the first".
    static constexpr int kGreyOfFirstId = -2;
    static constexpr int kDarkerOfFirstId = -3;

    /// The state of one paint: what the mouse and keyboard have made of the button.
    struct ItemState {
        bool selected = false;  ///< held down
        bool focused = false;
        bool disabled = false;
    };

    CImageButton();
    CImageButton(wxWindow* parent, wxWindowID id, const wxString& caption = wxString(),
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                 const wxString& name = "imageButton");
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                const wxString& name = "imageButton");
    ~CImageButton() override;

    /// Loads the three bitmaps by resource id (0: none) from the resource table and hands
    /// them to SetBitmapHandles; a picture that cannot be loaded counts as missing.
    int SetBitmaps(int hoverId, const wxColour& hoverKey, int normalId, const wxColour& normalKey,
                   int pressedId, const wxColour& pressedKey);
    /// Sets the pressed offset to 0, 0 and replaces all icons and images. Without a first
    /// bitmap the button is left without images (a text button) and the result is 0; 1 when
    /// a bitmap cannot be read and 2 when its mask cannot be built (both leave no images).
    int SetBitmapHandles(const ImageSource& hover, const ImageSource& normal, const ImageSource& pressed);
    /// Two-image mode (hover, normal), by id or by bitmap, with the same rules.
    int SetBitmapPair(int hoverId, const wxColour& hoverKey, int normalId, const wxColour& normalKey);
    int SetBitmapPairHandles(const ImageSource& hover, const ImageSource& normal);
    /// Two icons (shown while hovering or pressed, and otherwise); they replace all images.
    /// A second icon may be a grey or darker copy of the first. 1 when an icon is bad.
    int SetIcons(int activeId, int restingId);
    int SetIconHandles(const ImageSource& active, const ImageSource& resting);
    /// Sizes the window to icon 0, else image 0, and sets both image margins to 0.
    int FitToImage();

    /// Tooltip text (ignored when empty), shown when `activate` is set.
    void SetTooltipText(const wxString& text, bool activate = true);
    void EnableTooltip(bool enable);
    /// The tooltip is shown as a balloon (CBalloonTip) under the button while hovering starts,
    /// in place of the plain tooltip. Takes effect only before the first tooltip text is set.
    void UseBalloonTooltip();
    bool UsesBalloonTooltip() const { return m_balloonTooltip; }

    /// When a button sound plays.
    enum class ButtonSound : int { kHover = 0, kClick = 1 };
    /// The sound file (any file the music player decodes; at most 259 bytes of its path are
    /// kept) played on the music player's device when hovering starts or on a click; an
    /// empty path clears it. It plays in the background unless `synchronous`, when the click
    /// or the hover waits for its end. A sound still playing is not interrupted by the next
    /// (that one is skipped), and a file that cannot be played is skipped without a sound.
    int SetButtonSound(ButtonSound when, const std::string& path, bool synchronous = false);
    /// The sound set for `when` ("" for none).
    const std::string& GetButtonSound(ButtonSound when) const;
    /// A button sound is playing now.
    bool IsPlayingSound() const;
    /// How many button sounds have started playing since the button was made.
    int GetSoundsPlayed() const { return m_soundsPlayed; }
    /// Hover cursor by resource id (184: the hand); 0 clears it. 1 when it cannot be loaded.
    int SetHoverCursor(int cursorId, bool repaint = true);

    /// Face from a copy of the parent's pixels (CaptureBackgroundFrom) instead of a fill;
    /// without a copy the parent's background colour stands in.
    void SetDrawTransparent(bool repaint = true);
    /// Takes the background copy from `parentDc` at the button's position in its parent;
    /// 5 when the transparent face is off or no context is given.
    int CaptureBackgroundFrom(wxDC* parentDc);

    int SetDrawBorder(bool drawEdge, bool repaint = true);
    int SetFlatLook(bool flat, bool repaint = true);
    int SetFlatFocusFrame(bool frame, bool repaint = true);
    int SetHoverWhenInactive(bool hover);
    /// 0..3 (image_button::Placement); larger values return 4.
    int SetImagePlacement(int placement, bool repaint = true);
    /// 0: pressed offset 1, 1; 1: 0, 2; other styles return 6.
    int SetPressOffsetStyle(int style, bool repaint = true);
    int SetStateColour(int index, const wxColour& colour, bool repaint = true);
    int GetStateColour(int index, wxColour& colour) const;
    /// Adds one shade (-255..255, else 5) to a state colour, kept inside 0..255.
    int ShiftStateColour(int index, int shade, bool repaint = true);
    int ResetStateColours(bool repaint = true);

    /// The flag painted as the dialog's default button (black frame on a non-flat button).
    void SetDefaultButton(bool isDefault);
    bool IsDefaultButton() const { return m_defaultButton; }

    /// Address opened by a click (at most 259 bytes; empty: none), through the hyperlink's
    /// checked opener.
    int SetLinkTarget(const std::string& target);
    /// A popup menu shown under the button on a click; the chosen command goes to `target`
    /// as wxEVT_MENU. A null menu removes it.
    int AttachPopupMenu(std::unique_ptr<wxMenu> menu, wxWindow* target);
    /// Called with the menu just before it opens.
    void SetMenuNotify(std::function<void(wxMenu&)> notify) { m_menuNotify = std::move(notify); }

    bool IsHovering() const { return m_hovering; }
    wxPoint PressedOffset() const { return m_pressedOffset; }
    bool HasImages() const { return m_images[0].bitmap.IsOk(); }

    /// Paints the whole button into `dc` (client coordinates) in the given state.
    void DrawItem(wxDC& dc, const ItemState& state);
    /// The state the next paint on screen uses.
    ItemState CurrentItemState() const;

    /// Performs a click as if the user had made one: the click handling, then wxEVT_BUTTON.
    void Click();

protected:
    struct Image {
        wxBitmap bitmap;  ///< carries its wxMask of the key colour
        wxColour key;
    };

    /// Face fill (or a black frame and a fill). Returns 0.
    virtual int PaintFace(wxDC& dc, const wxRect& rect);
    /// 3-D edge by state and look. Returns 0.
    virtual int PaintEdge(wxDC& dc, const wxRect& rect);
    virtual void PaintIcon(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption, bool pressed,
                           bool disabled);
    virtual void PaintImage(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption, bool pressed,
                            bool disabled);
    virtual void PaintCaption(wxDC& dc, const wxString& text, const wxRect& item, wxRect& caption,
                              bool pressed, bool disabled);
    /// The click handling before wxEVT_BUTTON goes out: focus, popup menu or link target.
    virtual void OnClicked();

    /// What lies under the button: the background copy, else the parent's colour.
    void PaintUnderlay(wxDC& dc, const wxRect& rect);
    /// Places an image of `size` in `item` by the placement, margin and pressed offset, leaving
    /// the caption rectangle for the text; returns the image's top-left corner.
    wxPoint PlaceImageIn(const wxRect& item, const wxSize& size, bool hasCaption, bool pressed,
                         wxRect& caption) const;
    /// Client position of the mouse click being handled (wxDefaultPosition for keys).
    wxPoint LastClickPosition() const { return m_clickPosition; }
    void EndHover();

    wxSize DoGetBestSize() const override;
    void DoEnable(bool enable) override;

    bool m_showDisabledImage = true;
    wxPoint m_imageMargin{3, 3};
    wxPoint m_pressedOffset{1, 1};
    bool m_flat = true;
    bool m_hovering = false;
    bool m_transparent = false;
    bool m_pressed = false;
    bool m_focused = false;
    bool m_disabled = false;
    bool m_defaultButton = false;
    std::uint8_t m_placement = image_button::kImageLeft;
    bool m_drawEdge = true;
    bool m_flatFocusFrame = false;
    wxColour m_stateColours[kStateColourCount];
    wxWeakRef<wxWindow> m_menuTarget;
    bool m_menuShowing = false;
    std::unique_ptr<wxMenu> m_menu;
    wxCursor m_hoverCursor;
    wxBitmap m_background;
    bool m_hoverWhenInactive = true;
    std::string m_linkTarget;
    Image m_icons[2];
    Image m_images[3];
    std::function<void(wxMenu&)> m_menuNotify;

private:
    struct Sound {
        std::string path;
        bool synchronous = false;
    };
    void PlaySound(ButtonSound when);
    void ShowBalloonTooltip();

    bool m_balloonTooltip = false;
    bool m_tooltipSet = false;
    wxWeakRef<wxWindow> m_balloon;
    Sound m_sounds[2];
    std::unique_ptr<media::MusicPlayer> m_soundPlayer;
    int m_soundsPlayed = 0;

    void Init();
    void FreeImages();
    void ApplyTooltip();
    bool TopLevelIsActive() const;
    void RepaintIf(bool repaint);

    void OnPaint(wxPaintEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnTopLevelActivate(wxActivateEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    wxWindow* m_topLevel = nullptr;
    bool m_mouseDown = false;
    bool m_mouseInside = false;
    bool m_spaceDown = false;
    wxPoint m_clickPosition = wxDefaultPosition;
    wxString m_tooltipText;
    bool m_tooltipActive = false;
};
