#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/dialog.h>

#include "controls/page_tab_ctrl.h"
#include "editor/picture_canvas_window.h"
#include "editor/spare_pages.h"
#include "editor/tool_pages.h"

class CPictureItem;
class CProjectManager;
class CSlideshow;

namespace editor {

/// The modal photo editor "Modify" (template 135): the canvas in its black work area, the
/// tab control with the Transform, AddText and AddImage pages, and the buttons Save, Cancel,
/// Remove, Reset, Previous Pic and Next Pic. It walks through the pictures of one slideshow,
/// asks "Do you want to save the pic modify?" when the user leaves a picture with unsaved
/// changes, and saves edits back into the picture. The Adjust, display-effect and ArtFont
/// pages are built with it and stay hidden. User-interface thread only.
class CModifyPictureDlg final : public wxDialog,
                                public CanvasDialogServices,
                                public ToolPageHost,
                                public PictureEditHost {
public:
    static constexpr int kTemplateId = 135;
    enum ControlId : int {
        kCanvas = 1045,
        kFrame = 1046,
        kReset = 1122,
        kRemove = 1110,
        kPrevious = 1107,
        kNext = 1109,
        kTabs = 1001,
        kSave = 1043,
        kCancel = 1044,
    };
    static constexpr const char* kSaveQuestion = "Do you want to save the pic modify?";
    static constexpr const char* kSaveCaption = "Query";
    static constexpr const char* kFirstPicture = "This is the first Picture!";
    static constexpr const char* kLastPicture = "This is the last Picture!";

    /// What the dialog reaches outside the slideshow.
    struct Services {
        /// Marks the project modified after a save.
        std::function<void()> markProjectModified;
        /// Where edited copies are written.
        std::string tempFolder;
        /// 0 for 4:3, 1 for 16:9.
        int aspectPreference = 0;
        /// The program folder, which holds decorate_pics.
        std::string programFolder;
    };
    /// The services of a project: its temp folder and aspect preference, its modified flag.
    static Services ProjectServices(CProjectManager& project);

    /// Builds the dialog over picture `index` of `slideshow` (which must outlive it) and
    /// opens the picture's original file in the canvas; the Transform page shows.
    CModifyPictureDlg(wxWindow* parent, CSlideshow& slideshow, int index, Services services);
    ~CModifyPictureDlg() override;

    int GetPictureIndex() const { return m_index; }
    /// Whether the picture it was built over opened. After "Can not load file" the dialog is
    /// not shown: there is nothing to edit.
    bool OpenedItsPicture() const { return m_openedFirst; }
    CPageTabCtrl* Tabs() const { return m_tabs; }
    CTransformPage* TransformPage() const { return m_transform; }
    CAddTextPage* AddTextPage() const { return m_addText; }
    CAddImagePage* AddImagePage() const { return m_addImage; }
    CAdjustPage* AdjustPage() const { return m_adjust; }
    CDisplayEffectPage* DisplayEffectPage() const { return m_displayEffect; }
    CArtFontPage* ArtFontPage() const { return m_artFont; }
    PictureCanvasWindow* CanvasWindow() const { return m_canvas; }
    /// The dialog's own button of an id (not a page's button of the same id).
    wxButton* DialogButton(ControlId id) const;

    // CanvasDialogServices
    CPictureItem* GetPicture() override { return m_picture.get(); }  // and PictureEditHost's
    bool IsRatioLocked() const override;
    int GetAspectPreference() const override { return m_services.aspectPreference; }
    void SetAddTextText(const std::string& value) override;
    std::string GetTempFolder() const override { return m_services.tempFolder; }

    // ToolPageHost
    CPictureCanvas& Canvas() override { return m_canvas->Canvas(); }
    void MarkPictureModified() override;  // and PictureEditHost's

    // PictureEditHost
    void PictureTimesChanged() override;

private:
    void CreateControls();
    bool OpenCurrent();
    /// Saves when the picture has unsaved changes; false (the flags kept) when the save
    /// failed.
    bool SaveNow();
    /// The save question when the picture has changes (and, for steps, they are not saved):
    /// true to go on, false to stay.
    bool AskToSave(bool stepping);
    void Step(int delta);
    void Finish(int code);
    void CloseAsking(int code);

    void OnSave(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnPrevious(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);

    CSlideshow& m_slideshow;
    int m_index;
    std::shared_ptr<CPictureItem> m_picture;
    Services m_services;
    bool m_openedFirst = false;
    wxWindow* m_frame = nullptr;
    PictureCanvasWindow* m_canvas = nullptr;
    CPageTabCtrl* m_tabs = nullptr;
    CTransformPage* m_transform = nullptr;
    CAddTextPage* m_addText = nullptr;
    CAddImagePage* m_addImage = nullptr;
    CAdjustPage* m_adjust = nullptr;
    CDisplayEffectPage* m_displayEffect = nullptr;
    CArtFontPage* m_artFont = nullptr;
    wxButton* m_buttons[6] = {};
};

}  // namespace editor
