#pragma once

// A main window whose pages are all the program's own, over the harness's fresh program
// folder and user; only the desktop that would open the output folder is a recording one.

#include <string>

#include <wx/choice.h>

#include "app/pages/effects_page.h"
#include "app/pages/image_line.h"
#include "app/pages/music_page.h"
#include "app/pages/output_page.h"
#include "app/pages/slideshow_page.h"
#include "app_harness.h"
#include "controls/wx_text.h"
#include "export_fakes.h"
#include "model/project_manager.h"
#include "render/previews.h"

namespace harness {

class ProgramPagesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        slideshowPageMaker = nullptr;
        effectsPageMaker = nullptr;
        musicPageMaker = nullptr;
        outputPageMaker = [this](wxWindow* parent) -> OutputMainPage* {
            OutputPageServices services;
            services.desktop = &desktop;
            return new COutputPage(parent, theProjectManager, services);
        };
    }
    void TearDown() override {
        theProjectManager.StopAudio();
        StopPreview();
        MainWindowTest::TearDown();
    }

    template <typename Page>
    Page& PageAt(int index) const {
        return dynamic_cast<Page&>(Window()->GetPage(index));
    }
    CSlideshowPage& Slides() const { return PageAt<CSlideshowPage>(CMainDlg::kSlideshowPage); }
    CMusicPage& Music() const { return PageAt<CMusicPage>(CMainDlg::kMusicPage); }
    COutputPage& Output() const { return PageAt<COutputPage>(CMainDlg::kOutputPage); }
    CImageLine& Strip() const { return *PageAt<CEffectsPage>(CMainDlg::kEffectsPage).GetStrip(); }

    /// Shows the output page and picks the profile of that name in its list, as the list
    /// reports a pick; false when the list has no such profile or keeps another.
    bool PickProfile(const std::string& name) {
        ClickStripCell(CMainDlg::kOutputPage);
        wxChoice* combo = Output().GetProfileCombo();
        const int index = combo->FindString(ToWx(name));
        if (index == wxNOT_FOUND) return false;
        combo->SetSelection(index);
        wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
        chosen.SetEventObject(combo);
        chosen.SetInt(index);
        combo->HandleWindowEvent(chosen);
        PumpUntilIdle();
        return FromWx(combo->GetStringSelection()) == name;
    }

    export_test::FakeDesktop desktop;
};

}  // namespace harness
