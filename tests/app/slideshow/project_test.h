#pragma once

#include <gtest/gtest.h>

#include "model/project_manager.h"
#include "platform/sys/log.h"
#include "project_fixtures.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace slideshow_test {

/// A project over a program folder the test writes, a folder for the test's pictures and a
/// recording user interface; the project's log is let go at the end.
class ProjectTest : public testing::Test {
protected:
    void InitProject(const test::ProfileRates& rates = {}) {
        test::WriteCatalogue(programDir, rates);
        ASSERT_EQ(pm.Init(programDir.Path()), 0);
    }
    void TearDown() override { SetLogFilePath(""); }

    test::RecordingUi ui;
    test::TempFolder programDir;
    test::TempFolder pictures;
    CProjectManager pm;
};

}  // namespace slideshow_test
