#pragma once

// A test with the program's main window shown (banded bars at the top) and real document windows:
// documents opened from small files of the test's own folder, the caret placed in them.

#include "docwindow/Services.h"
#include "host/base/Utf.h"
#include "layout/FontManager.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace shell {

class MainWindowTest : public ::testing::Test {
protected:
    explicit MainWindowTest(const std::string& folder)
    {
        docwindow::InstallDefaultServices();
        m_main = MakeMainForm();
        m_folder = MakeTestFolder(folder);
        platform::ViewOptions().Toolbars[0] = 1;
        platform::ViewOptions().Toolbars[1] = 0;
        m_main->Show();
    }
    ~MainWindowTest() override
    {
        platform::ViewOptions() = m_keptView;
        platform::EditOptions() = m_keptEdit;
        PutAwayMainForm(m_main);
        docwindow::UninstallDefaultServices();
        std::filesystem::remove_all(m_folder);
    }
    /// Opens a file of the test's folder written with `rtf`; the document it made active.
    model::TDoc& Open(const std::string& name, const std::string& rtf)
    {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path) << rtf;
        EXPECT_TRUE(GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(path.string())));
        return *GetDocDispatcher()->ActiveDoc();
    }
    /// The caret alone at a place of a paragraph.
    static void CaretAt(model::TDoc& doc, int32_t paragraph, int32_t offset = 0)
    {
        doc.Select().Ranges().Reset();
        model::MakePosition(paragraph, offset, doc.Select().Caret);
        doc.Select().SelectionChanged();
    }

    layout::TFontManager m_fonts;
    TMainForm* m_main = nullptr;
    std::filesystem::path m_folder;
    platform::TViewOptions m_keptView = platform::ViewOptions();
    platform::TEditOptions m_keptEdit = platform::EditOptions();
    TBoxLog m_boxes{platform::ModalResult::No};
};

} // namespace shell
