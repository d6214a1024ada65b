#include "shell/bars/BarComboBoxes.h"
#include "dialogs/format/DateTimeForm.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/PasteFormatChoice.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/BordersForm.h"
#include "dialogs/format/ParFormatForm.h"
#include "dialogs/format/ScaleFont.h"
#include "dialogs/format/StylesForm.h"
#include "dialogs/format/StringEdit.h"
#include "dialogs/format/SymbolsForm.h"
#include "dialogs/format/TabStopsForm.h"
#include "dialogs/tools/ApplyTemplate.h"
#include "dialogs/format/Columns.h"
#include "dialogs/format/PageSetupForm.h"
#include "platform/system/ProgramState.h"
#include "dialogs/tools/DictionaryManager.h"
#include "dialogs/tools/Envelopes.h"
#include "dialogs/tools/HyphOptionsDialog.h"
#include "dialogs/tools/OptionDialogs.h"
#include "dialogs/tools/OptionsEditorForm.h"
#include "dialogs/tools/StringListEditor.h"
#include "dialogs/tools/LanguageDialogs.h"
#include "dialogs/tools/ThesaurusDialog.h"
#include "language/Services.h"
#include "dialogs/DialogServices.h"
#include "language/spell/CompletionSource.h"
#include "language/spell/DictionaryFiles.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/SpellPass.h"
#include "language/spell/Spelling.h"
#include "language/spell/Spellchecker.h"
#include "language/thesaurus/Thesaurus.h"
#include "model/Languages.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TValEdit.h"
#include "model/Units.h"
#include "shell/bars/BarDropDowns.h"
#include "docwindow/spelling/SpellingTools.h"
#include "model/TDocPosition.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/CommandRows.h"
#include "platform/dialogs/Menus.h"
#include "panels/search/FindReplaceForm.h"
#include "panels/search/FindReplaceState.h"
#include "panels/board/TSectionPanel.h"
#include "shell/commands/HintBoxMenu.h"
#include "shell/commands/CommandFunctions.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"

#include "editing/Actions.h"
#include "editing/StructureServices.h"
#include "editing/Services.h"
#include "editing/Undo.h"
#include "platform/system/AppFolders.h"
#include "platform/system/TSysData.h"
#include "editing/Formatting.h"
#include "editing/sections/Notes.h"
#include "layout/Painting.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/FieldInstructions.h"
#include "model/TAutoList.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "dialogs/format/ListForm.h"
#include "model/ModelHelpers.h"
#include "host/base/ServiceRegistry.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "host/sound/AudioOutput.h"
#include "host/locale/Language.h"
#include "model/Handles.h"
#include "layout/FontManager.h"
#include "graphics/Canvas.h"
#include "host/shell/Files.h"
#include "host/window/CommonDialogs.h"
#include "layout/SplitView.h"
#include "layout/Pagination.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TField.h"
#include "model/TSection.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/tables/Tables.h"
#include "platform/settings/OptionRecords.h"
#include "model/TTableRow.h"
#include "model/ContentStream.h"
#include "platform/Services.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/Links.h"
#include "shell/documents/DocProject.h"
#include "shell/documents/DocumentResources.h"
#include "shell/documents/Printing.h"
#include "app/ShellServices.h"
#include "shell/ShellState.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/help/THelpManager.h"
#include "shell/hotkeys/THotKeyManager.h"
#include "shell/sound/SoundManager.h"

#include "tests/shell/BoardPageStates.h"
#include "tests/shell/ShellTestSupport.h"

#include "tests/support/ScopedEnvironment.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using shell::GetCommandManager;
using shell::TCommandManager;
using shell::TLinkRecorder;
using namespace std::string_literals;

using shell::TInsertsPage;

/// The one-line entry dialog answers a scripted text, which its OK checks unless told not to; it notes
/// its caption and the length its box allows.
class TStringEntry {
public:
    TStringEntry()
    {
        dialogruns::AcceptRun<dialogs::TStrEditForm>() = [this](dialogs::TStrEditForm& form) {
            Caption = form.GetWideCaption();
            auto* edit = dynamic_cast<platform::TEdit*>(form.FindComponent("TextEdit"));
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return false;
            MaxLength = edit->MaxLength();
            edit->SetWideCaption(Answer);
            return !CheckAnswer || form.Accept();
        };
    }
    ~TStringEntry() { dialogruns::AcceptRun<dialogs::TStrEditForm>() = nullptr; }
    TStringEntry(const TStringEntry&) = delete;
    TStringEntry& operator=(const TStringEntry&) = delete;
    std::u16string Answer;
    std::u16string Caption;
    int32_t MaxLength = -1;
    bool CheckAnswer = true;
};

/// The stand-ins of the dialogs and panels not built yet that were reached since the calls were last
/// cleared, in the order first reached.
std::vector<std::string> StandInsReached()
{
    std::vector<std::string> reached;
    for (const std::string& call : host::UninstalledCalls())
        if (call.starts_with("dialogs::") || call.starts_with("panels::"))
            reached.push_back(call);
    return reached;
}

/// The desktop: records what it is asked to open, opens nothing.
class CommandHandlersTest : public ::testing::Test {
protected:
    CommandHandlersTest()
    {
        app::InstallServices();
        app::InstallShellServices();
        shell::CreateDocDispatcher();
        shell::ResetCommandManager();
        m_folder = fs::temp_directory_path() / ("handlers-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    ~CommandHandlersTest() override
    {
        shell::ResetCommandManager();
        shell::FreeDocDispatcher();
        fs::remove_all(m_folder);
    }
    fs::path Write(const std::string& name, const std::string& content)
    {
        const fs::path path = m_folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    model::TDoc& Open(const std::string& name, const std::string& body = "Bonjour")
    {
        const fs::path path = Write(name, "{\\rtf1\\ansi " + body + "\\par}");
        EXPECT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(path.string())));
        return *Dispatcher().ActiveDoc();
    }
    static std::string Read(const fs::path& path)
    {
        return host::ReadFileString(path.string()).value_or("(none)");
    }
    static std::u16string Path16(const fs::path& path) { return host::Utf8ToUtf16(path.string()); }
    shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }
    TCommandManager& Manager() { return GetCommandManager(); }

    fs::path m_folder;
    shell::TBoxLog Boxes{platform::ModalResult::Yes};
};

// Ctrl+D: what the user changed in the dialog goes onto the selection, and only that; Cancel changes
// nothing; with the painter armed its record is edited and the document stays.
TEST_F(CommandHandlersTest, TheFontDialogAppliesWhatChangedToTheSelection)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour le monde");
    doc.Select().SetSelection(0, 11, 0, 16, 0);
    auto boldAt20 = [](dialogs::TFontFormatForm& form) {
        form.Find<platform::TCheckBox>("BoldCheck")->SetChecked(true);
        form.Find<platform::TEdit>("SizeEdit")->SetWideCaption(u"20");
        return true;
    };
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [&](dialogs::TFontFormatForm& form) {
        boldAt20(form);
        return false;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::FontFormat));
    EXPECT_EQ(doc.Paragraph(0)->CharAttrAt(model::CharAttr::Bold, 12), 0) << "Cancel";

    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [&](dialogs::TFontFormatForm& form) {
        return boldAt20(form) && form.Accept();
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::FontFormat));
    const model::TPar& paragraph = *doc.Paragraph(0);
    EXPECT_EQ(paragraph.CharAttrAt(model::CharAttr::Bold, 12), 1);
    EXPECT_EQ(paragraph.CharAttrAt(model::CharAttr::Size, 12), 40);
    EXPECT_EQ(paragraph.CharAttrAt(model::CharAttr::Bold, 3), 0) << "only the selection";
    EXPECT_EQ(paragraph.CharAttrAt(model::CharAttr::Size, 3), 24);
    EXPECT_EQ(paragraph.CharAttrAt(model::CharAttr::Font, 12), paragraph.CharAttrAt(model::CharAttr::Font, 3))
        << "the font, unchanged in the dialog, is not applied";

    Manager().SetMouseTool(TMouseTool::FormatPainter);
    model::TCharFormat painter;
    model::ClearCharFormat(painter);
    Manager().Painter().CharFormat = painter;
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [](dialogs::TFontFormatForm& form) {
        form.Find<platform::TCheckBox>("ItalicCheck")->SetChecked(true);
        return form.Accept();
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::FontFormat));
    EXPECT_EQ(Manager().Painter().CharFormat[model::CharAttr::Italic], 1);
    EXPECT_EQ(Manager().Painter().CharFormat[model::CharAttr::Bold], model::Unset)
        << "the rest stays not set";
    EXPECT_EQ(paragraph.CharAttrAt(model::CharAttr::Italic, 12), 0) << "the document stays";
    Manager().SetMouseTool(TMouseTool::Normal);
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = nullptr;
}

// The find window's format bars edit the partial formats of their side: what the dialog leaves unset
// stays unset, the font dialog keeps the side's language, and the other side is untouched.
TEST_F(CommandHandlersTest, TheFindWindowsFormatBarsEditTheirSidesPartialFormats)
{
    Open("a.rtf", "Bonjour le monde");
    panels::search::TFindReplaceState& state = panels::search::GetFindReplaceForm().State();
    const panels::search::TFindReplaceState kept = state;
    state.FindFormat.Clear();
    state.ReplaceFormat.Clear();
    state.FindFormat.Char[model::CharAttr::Language] = 0x040C;

    bool anyHighlight = false;
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [&](dialogs::TFontFormatForm& form) {
        anyHighlight = (form.Editor().Flags() & dialogs::FontDialogFlag::AnyHighlight) != 0;
        form.Find<platform::TCheckBox>("BoldCheck")->SetChecked(true);
        return form.Accept();
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::FindFontFormat));
    EXPECT_TRUE(anyHighlight) << "the find side offers any highlight";
    EXPECT_EQ(state.FindFormat.Char[model::CharAttr::Bold], 1);
    EXPECT_EQ(state.FindFormat.Char[model::CharAttr::Italic], model::Unset) << "untouched stays unset";
    EXPECT_EQ(state.FindFormat.Char[model::CharAttr::Language], 0x040C)
        << "the font dialog keeps the language";
    EXPECT_TRUE(state.ReplaceFormat.IsEmpty());

    EXPECT_TRUE(Manager().Execute(TCommandId::ReplaceFontFormat));
    EXPECT_FALSE(anyHighlight) << "a replacement applies a highlight, never any";
    EXPECT_EQ(state.ReplaceFormat.Char[model::CharAttr::Bold], 1);
    EXPECT_EQ(state.ReplaceFormat.Char[model::CharAttr::Language], model::Unset);

    // Cancelled: nothing changes.
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [](dialogs::TFontFormatForm& form) {
        form.Find<platform::TCheckBox>("ItalicCheck")->SetChecked(true);
        return false;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::FindFontFormat));
    EXPECT_EQ(state.FindFormat.Char[model::CharAttr::Italic], model::Unset);

    dialogruns::AcceptRun<dialogs::TParFormatForm>() = [](dialogs::TParFormatForm& form) {
        auto* alignment = form.Find<platform::TComboBox>("AlignCombo");
        alignment->SetItemIndex(1);
        alignment->OnChange(alignment);
        return form.Accept();
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::ReplaceParagraphFormat));
    EXPECT_EQ(model::GetParAttr(state.ReplaceFormat.Par, model::ParAttr::Alignment), 1);
    EXPECT_TRUE(model::IsParAttrUnset(state.ReplaceFormat.Par, model::ParAttr::LeftIndent));
    EXPECT_TRUE(model::IsParAttrUnset(state.FindFormat.Par, model::ParAttr::Alignment));

    dialogruns::AcceptRun<dialogs::TStyleNameForm>() = [](dialogs::TStyleNameForm& form) {
        form.Chooser().SetText(u"normal");
        return true;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::FindStyle));
    EXPECT_EQ(state.FindFormat.Style, u"normal");
    EXPECT_TRUE(state.ReplaceFormat.Style.empty());

    const auto savedChooser = dialogruns::AcceptRun<dialogs::TChooseLangForm>();
    dialogruns::AcceptRun<dialogs::TChooseLangForm>() = [](dialogs::TChooseLangForm& form) {
        auto* list = dynamic_cast<platform::TListBox*>(form.FindComponent("LangLstBx"));
        for (size_t i = 0; list && i < form.Listed().size(); ++i)
            if (form.Listed()[i].second == model::LanguageIdOf(0x0407))
                list->SetItemIndex(int32_t(i));
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::ReplaceLanguage));
    EXPECT_EQ(state.ReplaceFormat.Char[model::CharAttr::Language], 0x0407);
    EXPECT_EQ(state.ReplaceFormat.Char[model::CharAttr::Bold], 1) << "the language keeps the font";
    EXPECT_EQ(state.FindFormat.Char[model::CharAttr::Language], 0x040C);

    dialogruns::AcceptRun<dialogs::TChooseLangForm>() = savedChooser;
    dialogruns::AcceptRun<dialogs::TStyleNameForm>() = nullptr;
    dialogruns::AcceptRun<dialogs::TParFormatForm>() = nullptr;
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = nullptr;
    state = kept;
}

// Ctrl+B: the paragraph dialog's changes go onto the paragraph; with the painter armed, onto its record.
TEST_F(CommandHandlersTest, TheParagraphDialogAppliesWhatChangedToTheParagraph)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour\\par le monde");
    doc.Select().SetSelection(1, 0, 1, 2, 0);
    dialogruns::AcceptRun<dialogs::TParFormatForm>() = [](dialogs::TParFormatForm& form) {
        auto* alignment = form.Find<platform::TComboBox>("AlignCombo");
        alignment->SetItemIndex(1);
        alignment->OnChange(alignment);
        return form.Accept();
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::ParagraphFormat));
    EXPECT_EQ(model::GetParAttr(doc.Paragraph(1)->Format(), model::ParAttr::Alignment), 1);
    bool outlineFixed = false;
    dialogruns::AcceptRun<dialogs::TParFormatForm>() = [&outlineFixed](dialogs::TParFormatForm& form) {
        outlineFixed = !form.Find<platform::TComboBox>("OutlineCombo")->Enabled();
        return false;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::ParagraphFormat));
    EXPECT_FALSE(outlineFixed) << "body text";
    auto style = std::make_unique<model::TStyle>(&doc.Styles());
    style->Name = style->DisplayName = u"Chapitre";
    model::DefaultParFormat(style->ParFormat);
    model::SetParAttr(style->ParFormat, model::ParAttr::OutlineLevel, 0);
    const model::TStyle& heading = doc.Styles().Add(std::move(style));
    model::SetParAttr(doc.Paragraph(1)->Format(), model::ParAttr::Style,
                      model::GetParAttr(heading.ParFormat, model::ParAttr::Style));
    EXPECT_TRUE(Manager().Execute(TCommandId::ParagraphFormat));
    EXPECT_TRUE(outlineFixed) << "a heading keeps its style's level";
    EXPECT_EQ(model::GetParAttr(doc.Paragraph(0)->Format(), model::ParAttr::Alignment), 0);

    Manager().SetMouseTool(TMouseTool::FormatPainter);
    model::ClearParFormat(Manager().Painter().ParFormat);
    dialogruns::AcceptRun<dialogs::TParFormatForm>() = [](dialogs::TParFormatForm& form) {
        form.Find<platform::TCheckBox>("KeepNextCheck")->SetChecked(true);
        return form.Accept();
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::ParagraphFormat));
    EXPECT_EQ(model::GetParAttr(Manager().Painter().ParFormat, model::ParAttr::KeepWithNext), 1);
    EXPECT_TRUE(model::IsParAttrUnset(Manager().Painter().ParFormat, model::ParAttr::Alignment));
    EXPECT_EQ(model::GetParAttr(doc.Paragraph(1)->Format(), model::ParAttr::KeepWithNext), 0);
    Manager().SetMouseTool(TMouseTool::Normal);
    dialogruns::AcceptRun<dialogs::TParFormatForm>() = nullptr;
}

// With the painter armed, the commands that set one attribute change what the painter carries and
// leave the document as it is.
TEST_F(CommandHandlersTest, AnArmedPainterTakesTheAttributeCommands)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour");
    doc.Select().SetSelection(0, 0, 0, 3, 0);
    Manager().SetMouseTool(TMouseTool::FormatPainter);
    model::ClearParFormat(Manager().Painter().ParFormat);
    model::ClearCharFormat(Manager().Painter().CharFormat);
    for (const TCommandId command : {TCommandId::AlignCentre, TCommandId::KeepWithNext, TCommandId::Bold,
                                     TCommandId::Superscript, TCommandId::UnderlineDouble}) {
        SCOPED_TRACE(Id(command));
        EXPECT_TRUE(Manager().Execute(command));
    }
    const model::TParFormat& paragraph = Manager().Painter().ParFormat;
    EXPECT_EQ(model::GetParAttr(paragraph, model::ParAttr::Alignment), 1);
    EXPECT_EQ(model::GetParAttr(paragraph, model::ParAttr::KeepWithNext), 1);
    EXPECT_TRUE(model::IsParAttrUnset(paragraph, model::ParAttr::LineSpacing)) << "the rest stays not set";
    const model::TCharFormat& character = Manager().Painter().CharFormat;
    EXPECT_EQ(character[model::CharAttr::Bold], 1);
    EXPECT_EQ(character[model::CharAttr::VerticalPosition], 1);
    EXPECT_EQ(character[model::CharAttr::Underline], 3) << "double";
    EXPECT_EQ(character[model::CharAttr::Italic], model::Unset);
    EXPECT_EQ(model::GetParAttr(doc.Paragraph(0)->Format(), model::ParAttr::Alignment), 0);
    EXPECT_EQ(doc.Paragraph(0)->CharAttrAt(model::CharAttr::Bold, 1), 0);
    Manager().SetMouseTool(TMouseTool::Normal);
}

// "Tabulations": a stop added in the dialog goes onto the caret's paragraph with the default spacing.
TEST_F(CommandHandlersTest, TheTabStopsDialogAppliesItsTableAndDefaultSpacing)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour");
    dialogs::TabStopPositionAsker() = [](int32_t& twips) {
        twips = 1440;
        return true;
    };
    dialogruns::AcceptRun<dialogs::TEditTabsForm>() = [](dialogs::TEditTabsForm& form) {
        form.Editor().Add();
        form.Editor().SetKind(model::TabKind::Decimal);
        return form.Accept();
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::Tabs));
    dialogruns::AcceptRun<dialogs::TEditTabsForm>() = nullptr;
    dialogs::TabStopPositionAsker() = nullptr;
    const int32_t index = model::GetParAttr(doc.Paragraph(0)->Format(), model::ParAttr::TabTable);
    const model::TTabTable& table = model::TabManager().Table(index);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(model::TabStopPosition(table[0]), 1440);
    EXPECT_EQ(model::TabStopKind(table[0]), model::TabKind::Decimal);
}

// "Bordures & arrière-plan de paragraphe": the outer lines chosen go onto the caret's paragraph.
TEST_F(CommandHandlersTest, TheBordersDialogAppliesTheChosenBorders)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour");
    dialogruns::AcceptRun<dialogs::TBorderForm>() = [](dialogs::TBorderForm& form) {
        form.Find<platform::TButton>("OuterBtn")->OnClick(nullptr);
        return true;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::ParagraphBorders));
    dialogruns::AcceptRun<dialogs::TBorderForm>() = nullptr;
    const model::TBorderSet& set =
        model::BorderSetAt(model::GetParAttr(doc.Paragraph(0)->Format(), model::ParAttr::BorderSet));
    EXPECT_EQ(set.Top.Style, 1);
    EXPECT_EQ(set.Left.Style, 1);
    EXPECT_EQ(set.Between.Style, model::NoBorderStyle);
}

// "Modifier la taille de la police en pourcentage": 150 % on 12-point text gives 18 points.
TEST_F(CommandHandlersTest, TheFontScaleDialogScalesTheSelectedSizes)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour le monde");
    doc.Select().SetSelection(0, 0, 0, 7, 0);
    dialogruns::AcceptRun<dialogs::TScaleFontForm>() = [](dialogs::TScaleFontForm& form) {
        form.Find<platform::TEdit>("ScaleEdit")->SetWideCaption(u"150");
        return form.Accept();
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::ScaleFont));
    dialogruns::AcceptRun<dialogs::TScaleFontForm>() = nullptr;
    platform::GeneralOptions().FntScale = 200;
    EXPECT_EQ(doc.Paragraph(0)->CharAttrAt(model::CharAttr::Size, 2), 36);
    EXPECT_EQ(doc.Paragraph(0)->CharAttrAt(model::CharAttr::Size, 12), 24) << "only the selection";
}

TEST_F(CommandHandlersTest, ClosingAllClosesNoneWhenOneDocumentRefuses)
{
    model::TDoc& first = Open("a.rtf");
    Open("b.rtf");
    first.SetModified(true);
    Boxes.Answers = {platform::ModalResult::Cancel};
    Manager().Execute(TCommandId::FileCloseAll);
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), 2u);

    Boxes.Answers = {platform::ModalResult::No};
    Manager().Execute(TCommandId::FileCloseAll);
    EXPECT_TRUE(Dispatcher().OpenDocuments().empty());
}

/// While it lives, nothing can be moved out of a folder (root included): its immutable attribute is set.
class TImmutableFolder {
public:
    explicit TImmutableFolder(const fs::path& folder)
        : m_folder(folder), m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY))
    {
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) == 0) {
            int flags = m_flags | FS_IMMUTABLE_FL;
            m_set = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!m_set) {
            // Without the right to lock it, a folder without write permission keeps its files from
            // every user but the superuser.
            std::error_code error;
            m_permissions = fs::status(folder, error).permissions();
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, error);
            m_readOnly = !error && ::access(folder.c_str(), W_OK) != 0;
            if (!m_readOnly)
                fs::permissions(folder, m_permissions, error);
        }
    }
    ~TImmutableFolder()
    {
        if (m_set)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
        if (m_readOnly) {
            std::error_code error;
            fs::permissions(m_folder, m_permissions, error);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsSet() const { return m_set || m_readOnly; }

private:
    fs::path m_folder;
    int m_fd;
    int m_flags = 0;
    bool m_set = false;
    bool m_readOnly = false;
    fs::perms m_permissions = fs::perms::none;
};

TEST_F(CommandHandlersTest, CloseAndDeleteTrashesFirstAndClosesOnlyTheDocumentsWhoseFileWent)
{
    model::TDoc& first = Open("a.rtf");
    Open("b.rtf");
    platform::GetOptionsHolder().RecentDocs.Entries() = {first.FileName};
    Manager().Execute(TCommandId::SelectAllDocuments);
    {
        const TImmutableFolder locked(m_folder);
        if (!locked.IsSet())
            GTEST_SKIP() << "the file system or the user cannot lock a folder";
        Boxes.Texts.clear();
        Manager().Execute(TCommandId::DeleteSelectedDocuments);
        EXPECT_EQ(Dispatcher().OpenDocuments().size(), 2u)
            << "a failed move keeps the documents and their changes";
        EXPECT_TRUE(fs::exists(m_folder / "a.rtf"));
        ASSERT_EQ(Boxes.Texts.size(), 2u);
        EXPECT_EQ(Boxes.Texts[1], "Impossible de supprimer les documents suivants :\r\r" +
                                      (m_folder / "a.rtf").string() + "\r" + (m_folder / "b.rtf").string());
    }
    Manager().Execute(TCommandId::DeleteSelectedDocuments);
    EXPECT_TRUE(Dispatcher().OpenDocuments().empty());
    EXPECT_FALSE(fs::exists(m_folder / "a.rtf"));
    EXPECT_FALSE(fs::exists(m_folder / "b.rtf"));
    EXPECT_TRUE(platform::GetOptionsHolder().RecentDocs.Entries().empty());
    EXPECT_TRUE(Manager().StateWord() & shell::ShellState::RebuildRecentFiles);
}

TEST_F(CommandHandlersTest, CloseAndDeleteOfTheActiveDocumentTrashesItsFileBeforeClosingIt)
{
    Open("a.rtf");
    Open("b.rtf");
    const std::string other = (m_folder / "a.rtf").string();
    const std::string active = (m_folder / "b.rtf").string();
    {
        const TImmutableFolder locked(m_folder);
        if (!locked.IsSet())
            GTEST_SKIP() << "the file system or the user cannot lock a folder";
        Boxes.Texts.clear();
        Manager().Execute(TCommandId::DeleteDocumentFile);
        EXPECT_EQ(Dispatcher().OpenDocuments().size(), 2u) << "a failed move keeps the document";
        EXPECT_TRUE(fs::exists(active));
        ASSERT_EQ(Boxes.Texts.size(), 2u) << "the question, then the failure";
        EXPECT_EQ(Boxes.Texts[1], "Impossible de supprimer les documents suivants :\r\r" + active);
    }
    Boxes.Texts.clear();
    Manager().Execute(TCommandId::DeleteDocumentFile);
    EXPECT_EQ(Boxes.Texts.size(), 1u) << "only the question";
    ASSERT_EQ(Dispatcher().OpenDocuments().size(), 1u);
    EXPECT_EQ(Dispatcher().OpenDocuments()[0]->FileName, host::Utf8ToUtf16(other))
        << "only the active one goes";
    EXPECT_FALSE(fs::exists(active));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(CommandHandlersTest, AnInsertNameIsCheckedBeforeTheRename)
{
    const std::u16string selected = Path16(Write("Inserts/a.rtf", "{\\rtf1 a}"));
    Write("Inserts/B.rtf", "{\\rtf1 b}");
    struct TCase {
        const char* Name;
        std::u16string Text;
        const char* Message;
    };
    const TCase cases[] = {
        {"empty", u"", "Cette valeur ne peut pas être vide"},
        {"too long", std::u16string(129, u'x'), "Le nom de cet insert est trop long."},
        {"invalid character", u"a:b", "Le nom de cet insert comprend des caractères non valides : \":\""},
        {"taken, in another case", u"b",
         "Un insert du nom de \"b\" est déjà présent dans cette collection d'inserts. Veuillez choisir un "
         "nom "
         "différent."},
        {"its own name", u"a", nullptr},
        {"a new name of 128 characters", std::u16string(128, u'x'), nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        EXPECT_EQ(shell::ValidateInsertName(c.Text, selected), c.Message == nullptr);
        if (c.Message) {
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            EXPECT_EQ(Boxes.Texts[0], c.Message);
        }
    }
}

TEST_F(CommandHandlersTest, RenamingAnInsertNeverReplacesAFileOfTheNewName)
{
    TInsertsPage panels;
    TStringEntry dialogs;
    panels.Select(Path16(Write("Inserts/a.rtf", "{\\rtf1 a}")));
    Write("Inserts/b.rtf", "{\\rtf1 b}");
    // The file of the new name appears after the name was checked.
    dialogs.Answer = u"b";
    dialogs.CheckAnswer = false;
    Manager().Execute(TCommandId::RenameInsert);
    EXPECT_EQ(dialogs.Caption, u"Nouveau nom pour l'insert");
    EXPECT_EQ(dialogs.MaxLength, 0);
    EXPECT_EQ(Read(m_folder / "Inserts/b.rtf"), "{\\rtf1 b}");
    EXPECT_EQ(Read(m_folder / "Inserts/a.rtf"), "{\\rtf1 a}");
    ASSERT_FALSE(Boxes.Texts.empty());
    EXPECT_EQ(Boxes.Texts.back(), "Impossible de renommer l'insert \"a\".");
    EXPECT_FALSE(panels.ToldOfChanges());

    dialogs.Answer = u"c";
    dialogs.CheckAnswer = true;
    Manager().Execute(TCommandId::RenameInsert);
    EXPECT_EQ(Read(m_folder / "Inserts/c.rtf"), "{\\rtf1 a}");
    EXPECT_FALSE(fs::exists(m_folder / "Inserts/a.rtf"));
    EXPECT_EQ(panels.Selected(), Path16(m_folder / "Inserts/c.rtf"));
    EXPECT_TRUE(panels.ToldOfChanges());
}

TEST_F(CommandHandlersTest, EditingAnInsertOpensDocumentsHereAndNeverRunsAProgram)
{
    TInsertsPage panels;
    TLinkRecorder links;
    const fs::path script = Write("Inserts/macro.sh", "#!/bin/sh\ntouch \"$0.ran\"\n");
    fs::permissions(script, fs::perms::owner_all);
    panels.Select(Path16(script));
    Manager().Execute(TCommandId::EditInsert);
    EXPECT_TRUE(links.Opened.empty()) << "a script is refused, never handed to the desktop";
    EXPECT_FALSE(fs::exists(m_folder / "Inserts/macro.sh.ran"));

    panels.Select(Path16(Write("Inserts/lettre.rtf", "{\\rtf1 lettre\\par}")));
    Manager().Execute(TCommandId::EditInsert);
    ASSERT_NE(Dispatcher().ActiveDoc(), nullptr);
    EXPECT_EQ(Dispatcher().ActiveDoc()->FileName, panels.Selected());
    EXPECT_TRUE(links.Opened.empty());

    // Any other file goes to the link opener, which opens it with its own application.
    panels.Select(Path16(Write("Inserts/plan.pdf", "%PDF-1.4\n")));
    Boxes.Texts.clear();
    Manager().Execute(TCommandId::EditInsert);
    ASSERT_EQ(links.Opened.size(), 1u);
    EXPECT_TRUE(links.Opened[0].ends_with(u"Inserts/plan.pdf")) << host::Utf16ToUtf8(links.Opened[0]);
    EXPECT_EQ(Dispatcher().ActiveDoc()->FileName, Path16(m_folder / "Inserts/lettre.rtf"))
        << "it is not opened as a document";
}

/// The save dialog answers a given file; it notes the file it proposed.
class TFileDialogAnswer {
public:
    TFileDialogAnswer()
    {
        host::SetFileDialogRunner([this](const host::TFileDialogRequest& request) {
            Proposed = request.FileName;
            host::TFileDialogResult result;
            result.Accepted = true;
            result.Files = {Answer};
            return result;
        });
    }
    ~TFileDialogAnswer() { host::SetFileDialogRunner({}); }
    TFileDialogAnswer(const TFileDialogAnswer&) = delete;
    TFileDialogAnswer& operator=(const TFileDialogAnswer&) = delete;
    std::u16string Proposed;
    std::u16string Answer;
};

TEST_F(CommandHandlersTest, AfterAJobTheEnvelopesPrintFromTheirFirstPageOnYesOnly)
{
    model::TDoc& doc = Open("lettre.rtf", "Lettre\\par Suite\\par Madame Durand\\par 3 rue Haute");
    // The caret's paragraph each time the envelope dialog opened.
    std::vector<int32_t> envelopesFrom;
    dialogruns::ShowRun<dialogs::TEnvelopeForm>() = [&](dialogs::TEnvelopeForm&) {
        envelopesFrom.push_back(doc.Select().Caret.Paragraph);
    };
    const int32_t last = doc.LastParagraphOfStory(model::TStory::Main);
    ASSERT_EQ(last, 3);
    const std::string question = "Une ou plusieurs enveloppes sont associées au document actif. Voulez-vous "
                                 "imprimer cette ou ces enveloppes ?";
    struct TCase {
        const char* Name;
        int32_t FirstParagraph;
        platform::ModalResult Answer;
        std::vector<std::string> Asked;
        std::vector<int32_t> EnvelopesFrom;
        int32_t CaretParagraph;
    };
    const TCase cases[] = {
        {"Yes prints from the first envelope paragraph",
         2,
         platform::ModalResult::Yes,
         {question},
         {2},
         last},
        {"No leaves everything", 2, platform::ModalResult::No, {question}, {}, 0},
        {"no envelope page asks nothing", -1, platform::ModalResult::Yes, {}, {}, 0},
        {"a paragraph past the main text asks nothing", last + 5, platform::ModalResult::Yes, {}, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc.Select().ClearSelection(0);
        doc.Select().Caret = model::TDocPosition{};
        doc.Select().SelectionAnchor = doc.Select().Caret;
        Boxes.Texts.clear();
        Boxes.Answers = {c.Answer};
        envelopesFrom.clear();
        shell::OfferEnvelopePrinting(doc, c.FirstParagraph);
        EXPECT_EQ(Boxes.Texts, c.Asked);
        EXPECT_EQ(envelopesFrom, c.EnvelopesFrom);
        EXPECT_EQ(doc.Select().Caret.Paragraph, c.CaretParagraph);
        if (c.CaretParagraph == last) {
            // Back at the end of the main text, after its last character.
            model::TDocPosition end;
            doc.LastCharOfParagraph(end, last);
            EXPECT_EQ(doc.Select().Caret.Offset, end.Offset);
            EXPECT_FALSE(doc.Select().HasSelection());
        }
    }
    dialogruns::ShowRun<dialogs::TEnvelopeForm>() = [](dialogs::TEnvelopeForm& form) {
        form.ShowModal();
    };
}

TEST_F(CommandHandlersTest, AProjectOfTheSelectedDocumentsReplacesTheChosenFileWhole)
{
    TFileDialogAnswer dialogs;
    model::TDoc& first = Open("a.rtf");
    model::TDoc& second = Open("b.rtf");
    Open("c.rtf");
    Manager().SelectedDocuments() = {&first, &second};
    const fs::path project = Write("p.cvdp", std::string(5000, 'x'));
    dialogs.Answer = Path16(project);
    {
        shell::TTargetDocScope scope(&second);
        Manager().Execute(TCommandId::SaveSelectedAsProject);
    }
    EXPECT_TRUE(dialogs.Proposed.ends_with(u"/Nouveau projet.cvdp"));
    EXPECT_EQ(Read(project), shell::BuildProjectText({{first.FileName, false}, {second.FileName, true}}));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_folder))
        ++files;
    EXPECT_EQ(files, 4u) << "no temporary file is left beside the project";
}

// The statistics of several selected documents: one box with their counts added up, each document
// counted whole (a selection in it left out), the sizes of their files added (none for a new
// document) and the format, or each format with its count.
TEST_F(CommandHandlersTest, TheStatisticsOfTheSelectedDocumentsAddUpTheirCounts)
{
    model::TDoc& three = Open("trois.rtf", "Trois petits mots");
    model::TDoc& two = Open("deux.rtf", "Deux mots");
    two.Select().SetSelection(0, 0, 0, 4, 0);
    const fs::path plain = Write("cinq.txt", "Encore cinq mots en texte\n");
    ASSERT_TRUE(Dispatcher().OpenPath(Path16(plain)));
    model::TDoc& five = *Dispatcher().ActiveDoc();
    ASSERT_TRUE(Dispatcher().NewDocument({}, model::DocFormat::Rtf, false));
    model::TDoc& fresh = *Dispatcher().ActiveDoc();
    const auto size = [this](const char* name) {
        return int64_t(fs::file_size(m_folder / name));
    };
    const struct {
        const char* Name;
        std::vector<model::TDoc*> Documents;
        int Words;
        int64_t Bytes;
        std::string Format;
    } cases[] = {
        {"two documents of one format",
         {&three, &two},
         5,
         size("trois.rtf") + size("deux.rtf"),
         "Document RTF"},
        {"two formats",
         {&three, &five},
         8,
         size("trois.rtf") + size("cinq.txt"),
         "Document RTF (1), Texte pur (1)"},
        {"a new document", {&fresh, &two}, 2, size("deux.rtf"), "Document RTF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Manager().SelectedDocuments() = c.Documents;
        Boxes.Texts.clear();
        EXPECT_TRUE(Manager().Execute(TCommandId::CombinedStatistics));
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        const std::string& text = Boxes.Texts[0];
        EXPECT_NE(text.find("Mots : " + std::to_string(c.Words) + "\r"), std::string::npos) << text;
        EXPECT_NE(text.find("\rTaille du fichier : " + std::to_string(c.Bytes) + " octets\r"),
                  std::string::npos)
            << text;
        EXPECT_TRUE(text.ends_with("\rFormat du fichier : " + c.Format)) << text;
        EXPECT_EQ(platform::MessageDlgInfo().CustomCaption, "Statistiques (documents sélectionnés)");
        platform::MessageDlgInfo().CustomCaption.clear();
    }
    EXPECT_TRUE(two.Select().HasSelection()) << "the selection in a document stays";
    Manager().SelectedDocuments().clear();
}

TEST_F(CommandHandlersTest, AFavouriteIsADesktopLinkInItsSubFolder)
{
    const fs::path file = Write("a.rtf", "{\\rtf1 a}");
    Manager().SetStateBits(shell::ShellState::RebuildFavorites, false);
    EXPECT_TRUE(Manager().ExecuteParam(TCommandId::AddToFavoritesFolder,
                                       shell::TAddToFavoritesArg{Path16(file), u"Travail"}));
    const std::u16string link = shell::FavoritesFolder() + u"Travail/a.rtf.desktop";
    EXPECT_EQ(platform::ResolveShortcut(link), Path16(file));
    EXPECT_TRUE(Manager().StateWord() & shell::ShellState::RebuildFavorites);
    fs::remove_all(host::Utf16ToUtf8(shell::FavoritesFolder()));
}

} // namespace

namespace {

/// Documents with windows keep their undo history, as in the program.
class EditingCommandsTest : public CommandHandlersTest {
protected:
    EditingCommandsTest()
    {
        app::InstallWindowServices();
        platform::Services().Install(&Boxes);
    }
    ~EditingCommandsTest() override
    {
        for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
            Dispatcher().CloseDocument(doc, true);
        app::UninstallWindowServices();
    }
    /// The paragraph's characters, its mark as "¶" and a page break as "|".
    static std::u16string Text(model::TDoc& doc, int32_t paragraph)
    {
        std::u16string text;
        for (int32_t i = 0; i < doc.ParagraphLength(paragraph); ++i) {
            const char16_t c = doc.Paragraph(paragraph)->GetCharAt(i);
            text += c == model::SpecialChar::ParagraphEnd ? u'¶'
                    : c == model::SpecialChar::PageBreak  ? u'|'
                                                          : c;
        }
        return text;
    }
    static void PlaceCaret(model::TDoc& doc, int32_t paragraph, int32_t offset)
    {
        doc.Select().Ranges().Reset();
        model::MakePosition(paragraph, offset, doc.Select().Caret);
    }
};

TEST_F(EditingCommandsTest, ASelectedSymbolFieldOpensTheSymbolsWindowOnItsFontAndCharacter)
{
    model::TDoc& doc =
        Open("symbol.rtf", "a{\\field{\\*\\fldinst SYMBOL 66 \\\\f \"Liberation Serif\"}{\\fldrslt B}}c");
    model::TField* symbol = editing::FieldWithCodeAt(doc, {0, 1}, model::FieldCode::Symbol);
    ASSERT_NE(symbol, nullptr);
    const model::TDocRange field = editing::GetFieldRange(doc, *symbol);
    doc.Select().SetSelection(field.Start.Paragraph, field.Start.Offset, field.End.Paragraph,
                              field.End.Offset, 0);
    EXPECT_TRUE(Manager().Execute(TCommandId::InsertSpecialCharacter));
    ASSERT_TRUE(dialogs::IsSymbolToolWindowShown());
    dialogs::TInsertSymbolForm& window = dialogs::ShowSymbolDialog(nullptr);
    EXPECT_EQ(window.Chooser().Font(), u"Liberation Serif");
    EXPECT_EQ(window.Chooser().CurrentCode(), 66u);
    EXPECT_TRUE(window.LargePreviewShown()) << "the character magnified over its cell";

    // Without a symbol field selected the window stays on what it shows.
    PlaceCaret(doc, 0, 0);
    window.Chooser().SelectCode(67);
    EXPECT_TRUE(Manager().Execute(TCommandId::InsertSpecialCharacter));
    EXPECT_EQ(window.Chooser().CurrentCode(), 67u);
    dialogs::FreeSymbolToolWindow();
}

TEST_F(EditingCommandsTest, DeletionsByKeyOneAfterAnotherUndoAsOne)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour");
    PlaceCaret(doc, 0, 7);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Manager().Execute(TCommandId::DeleteBackward));
    EXPECT_EQ(Text(doc, 0), u"Bonj¶");
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(Text(doc, 0), u"Bonjour¶");
    EXPECT_EQ(doc.UndoIndex, -1);
}

TEST_F(EditingCommandsTest, SelectAllTakesTheWholeTextAndTheNextFormatAppliesToIt)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour");
    PlaceCaret(doc, 0, 3);
    EXPECT_TRUE(Manager().Execute(TCommandId::SelectAll));
    ASSERT_TRUE(doc.Select().HasSelection());
    model::TDocRange span;
    doc.Select().Ranges().GetSpan(span);
    EXPECT_EQ(std::make_pair(span.Start.Paragraph, span.Start.Offset), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(span.End.Paragraph, span.End.Offset), std::make_pair(0, doc.ParagraphLength(0)));
    Manager().Execute(TCommandId::Bold);
    for (int32_t offset : {0, 6}) {
        model::TCharFormat format;
        doc.CharFormatInParagraph(0, offset, format);
        EXPECT_EQ(format[model::CharAttr::Bold], 1) << offset;
    }
}

TEST_F(CommandHandlersTest, TheRulerAndSplitCommandsShowAndHideThemAndTellTheirState)
{
    model::TDoc& doc = Open("a.rtf");
    const auto shown = [] {
        return platform::GetOptionsHolder().LiveViewState().HorizontalRuler != 0;
    };
    const bool before = shown();
    EXPECT_EQ(Manager().GetChecked(TCommandId::ShowHorizontalRuler) == shell::TChecked::Yes, before);
    EXPECT_TRUE(Manager().Execute(TCommandId::ShowHorizontalRuler));
    EXPECT_NE(shown(), before);
    EXPECT_EQ(platform::GetOptionsHolder().ViewControls[0].HorizontalRuler != 0, !before) << "kept";
    EXPECT_EQ(Manager().GetChecked(TCommandId::ShowHorizontalRuler) == shell::TChecked::Yes, !before);
    Manager().Execute(TCommandId::ShowHorizontalRuler);
    EXPECT_EQ(shown(), before);

    // "Fractionner" splits the window; the pane commands work only then; a double click on the
    // splitter runs "Annuler le fractionnement".
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::RemoveSplit));
    EXPECT_TRUE(Manager().Execute(TCommandId::Split));
    EXPECT_TRUE(layout::IsSplitOn(doc));
    EXPECT_EQ(Manager().GetChecked(TCommandId::Split), shell::TChecked::Yes);
    EXPECT_TRUE(Manager().IsEnabled(TCommandId::SwapPanes));
    EXPECT_TRUE(Manager().Execute(TCommandId::RemoveSplit));
    EXPECT_FALSE(layout::IsSplitOn(doc));
    EXPECT_EQ(Manager().GetChecked(TCommandId::Split), shell::TChecked::No);
    Manager().Execute(TCommandId::RemoveSplit);
    EXPECT_FALSE(layout::IsSplitOn(doc)) << "undoing a split never splits";
}

TEST_F(CommandHandlersTest, TheHelpCommandsOpenTheContentsAndTheTopicOfTheirId)
{
    class TViewer final : public shell::THelpViewer {
    public:
        bool IsOpen() const override { return !Shown.empty(); }
        void Show(const std::u16string&, const std::string& page, const std::string&, bool) override
        {
            Shown.push_back(page);
        }
        std::vector<std::string> Shown;
    } viewer;
    shell::THelpManager& help = shell::GetHelpManager();
    const std::u16string folder = help.HelpFolder();
    help.SetViewer(&viewer);
    help.SetHelpFolder(
        host::Utf8ToUtf16(std::string(std::getenv("CORVALEN_SOURCE_DIR")) + "/resources/help/pages"));
    Manager().Execute(TCommandId::Help);
    Manager().Execute(TCommandId::HelpContents);
    help.SetViewer(nullptr);
    help.SetHelpFolder(folder);
    EXPECT_EQ(viewer.Shown, (std::vector<std::string>{"index.htm", "hotkeys.htm"}));
}

TEST_F(EditingCommandsTest, APageBreakStandsInAParagraphOfItsOwn)
{
    struct TCase {
        const char* Name;
        int32_t Offset;
        std::vector<std::u16string> Paragraphs;
    };
    const TCase cases[] = {
        {"mid-paragraph", 3, {u"Bon¶", u"|¶", u"jour¶"}},
        {"at offset 0", 0, {u"|¶", u"Bonjour¶"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open(std::string(c.Name) + ".rtf", "Bonjour");
        PlaceCaret(doc, 0, c.Offset);
        Manager().Execute(TCommandId::InsertPageBreak);
        std::vector<std::u16string> paragraphs;
        for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
            paragraphs.push_back(Text(doc, p));
        EXPECT_EQ(paragraphs, c.Paragraphs);
    }
}

TEST_F(EditingCommandsTest, DeletingTheParagraphBetweenTwoTablesAlignsTheLowerOne)
{
    model::TDoc& doc =
        Open("tables.rtf", "\\trowd\\cellx2000\\pard\\intbl "
                           "A\\cell\\row\\pard\\par\\trowd\\cellx3000\\pard\\intbl B\\cell\\row\\pard fin");
    // A, its row end, the empty paragraph, B, its row end, "fin".
    ASSERT_FALSE(doc.IsInTable(2));
    ASSERT_TRUE(doc.IsInTable(3));
    PlaceCaret(doc, 2, 0);
    EXPECT_TRUE(Manager().Execute(TCommandId::EditClear));
    ASSERT_TRUE(doc.IsInTable(2));
    const model::TTableRow* upper = doc.TableRowOf(0);
    const model::TTableRow* lower = doc.TableRowOf(2);
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(lower->Record.Cells[0].Right, upper->Record.Cells[0].Right);
}

// The table commands on the caret's table; an id in the run after a command, which is no command
// of its own, changes nothing.
TEST_F(EditingCommandsTest, TableCommandsChangeTheCaretsTable)
{
    struct TCase {
        const char* Name;
        int32_t Id;
        size_t Rows;
        int32_t Cells;
        uint8_t Header;
    };
    const TCase cases[] = {
        {"a row above", Id(TCommandId::InsertRowsAbove), 3, 2, 0},
        {"a row below", Id(TCommandId::InsertRowsBelow), 3, 2, 0},
        {"a column left", Id(TCommandId::InsertColumnsLeft), 2, 3, 0},
        {"a column right", Id(TCommandId::InsertColumnsRight), 2, 3, 0},
        {"the header row", Id(TCommandId::RepeatHeaderRow), 2, 2, 1},
        {"after the row insertion", Id(TCommandId::InsertRowsBelow) + 1, 2, 2, 0},
        {"after the table split", Id(TCommandId::SplitTable) + 1, 2, 2, 0},
        {"after the column equalisation", Id(TCommandId::EqualizeColumns) + 1, 2, 2, 0},
    };
    int number = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open("table-" + std::to_string(++number) + ".rtf",
                                "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row"
                                "\\trowd\\cellx2000\\cellx4000\\pard\\intbl C\\cell D\\cell\\row\\pard fin");
        PlaceCaret(doc, 0, 0);
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Id)));
        std::vector<const model::TTableRow*> rows;
        for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
            if (const model::TTableRow* row = doc.TableRowOf(p); row && (rows.empty() || rows.back() != row))
                rows.push_back(row);
        ASSERT_EQ(rows.size(), c.Rows);
        EXPECT_EQ(rows[0]->Record.CellCount, c.Cells);
        EXPECT_EQ(rows[0]->Record.HeaderRow, c.Header);
        Dispatcher().CloseDocument(&doc, true);
    }
}

TEST_F(EditingCommandsTest, TheTableGapDeletionAlignsOnceAsItsOwnStepOnlyWhenTheOptionAsks)
{
    struct TCase {
        const char* Name;
        bool Reattach;
    };
    int32_t& flags = platform::GetOptionsHolder().Autocorrect.Flags;
    const int32_t kept = flags;
    for (const TCase c : {TCase{"option set", true}, TCase{"option clear", false}}) {
        SCOPED_TRACE(c.Name);
        flags = c.Reattach ? kept | 0x800 : kept & ~0x800;
        model::TDoc& doc =
            Open(std::string("tables-") + (c.Reattach ? "1" : "0") + ".rtf",
                 "\\trowd\\cellx2000\\pard\\intbl "
                 "A\\cell\\row\\pard\\par\\trowd\\cellx3000\\pard\\intbl B\\cell\\row\\pard fin");
        PlaceCaret(doc, 2, 0);
        const int32_t steps = editing::UndoListCount(doc);
        EXPECT_TRUE(Manager().Execute(TCommandId::EditClear));
        ASSERT_TRUE(doc.IsInTable(2)) << "the paragraph between the tables went";
        const int32_t lowerRight = doc.TableRowOf(2)->Record.Cells[0].Right;
        EXPECT_EQ(lowerRight, c.Reattach ? 2000 : 3000);
        EXPECT_EQ(doc.Select().Caret.Paragraph, 2);
        EXPECT_EQ(doc.Select().Caret.Offset, 0);
        // The deletion, then one alignment of its own.
        EXPECT_EQ(editing::UndoListCount(doc) - steps, c.Reattach ? 2 : 1);
        Manager().Execute(TCommandId::Undo);
        EXPECT_TRUE(doc.IsInTable(2) == c.Reattach) << "one undo takes back the alignment alone";
        if (c.Reattach) {
            EXPECT_EQ(doc.TableRowOf(2)->Record.Cells[0].Right, 3000);
        }
        Dispatcher().CloseDocument(&doc, true);
    }
    flags = kept;
}

} // namespace

namespace {

/// Spell checkers for French and German, on a word list in `folder`; the typing assistant's words go
/// into completion lists of the test's own, and its list notes its caption and is cancelled.
class TTypingAssistantCheckers {
public:
    explicit TTypingAssistantCheckers(const fs::path& folder)
        : m_words((folder / "assistant.cache").string()),
          m_runner(dialogruns::AcceptRun<dialogs::TStrLstEditForm>())
    {
        const fs::path checkers = folder / "orthographe-assistant";
        fs::create_directories(checkers);
        std::ofstream(checkers / "mots.txt") << "mot\r\ncourt\r\nWort";
        for (const char* language : {"1036", "1031"})
            std::ofstream(checkers / (std::string(language) + ".cvk"))
                << "[General]\r\nLanguage=" << language
                << "\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=mots.txt\r\n";
        auto manager =
            std::make_unique<language::TSpellcheckManager>(host::Utf8ToUtf16(checkers.string()) + u"/");
        manager->EnumerateCheckers();
        language::SetSpellcheckManager(std::move(manager));
        language::SetCompletionSourceFinder([this](model::TLanguageId) { return &m_words; });
        dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [this](dialogs::TStrLstEditForm& form) {
            ListsShown.push_back(form.Caption());
            return false;
        };
    }
    ~TTypingAssistantCheckers()
    {
        dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = m_runner;
        language::SetCompletionSourceFinder({});
        language::SetSpellcheckManager(nullptr);
    }
    TTypingAssistantCheckers(const TTypingAssistantCheckers&) = delete;
    TTypingAssistantCheckers& operator=(const TTypingAssistantCheckers&) = delete;
    /// The words and expressions given to the typing assistant.
    std::vector<std::u16string> Words() { return language::CompletionWordTexts(m_words.Lists()); }
    std::vector<std::string> ListsShown;

private:
    language::TCompletionSource m_words;
    std::function<bool(dialogs::TStrLstEditForm&)> m_runner;
};

TEST_F(CommandHandlersTest, TheTypingAssistantTakesSelectionsOfAtMost63Characters)
{
    // German text: no checker is installed for it here.
    model::TDoc& doc =
        Open("long.rtf", "{\\rtf1\\ansi\\deflang1031\\lang1031 " + std::string(70, 'x') + " et  court\\par}");
    doc.Select().SetSelection(0, 0, 0, 70, 0);
    Boxes.Texts.clear();
    Manager().Execute(TCommandId::AddToTypingAssistance);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("pas disponible pour la langue"), std::string::npos) << "no spell checker";

    TTypingAssistantCheckers language(m_folder);
    Boxes.Texts.clear();
    Manager().Execute(TCommandId::AddToTypingAssistance);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "La chaîne de caractères que vous voulez ajouter à l'assistance dactylographique est "
              "trop longue. Le maximum autorisé est de 63 caractères.");
    EXPECT_TRUE(language.Words().empty());

    doc.Select().SetSelection(0, 73, 0, 80, 0);
    Manager().Execute(TCommandId::AddToTypingAssistance);
    EXPECT_EQ(language.Words(), std::vector<std::u16string>{u"court"}) << "leading blanks dropped";
}

TEST_F(CommandHandlersTest, TheTypingAssistantListOpensForALanguageWithAChecker)
{
    struct TCase {
        const char* Name;
        const char* Body;
        bool Checkers;
        const char* Said; ///< the start of the message, empty when the list opens
    };
    const TCase cases[] = {
        {"no language", "\\lang1024 mot", true,
         "L'assistance dactylographique n'est pas disponible pour les fragments de texte marqués du code de "
         "langue \"<aucune>\"."},
        {"no checker", "\\lang1031 Wort", false,
         "L'assistance dactylographique n'est pas disponible pour la langue"},
        {"French", "\\lang1036 mot", true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open(std::string(c.Name) + ".rtf", c.Body);
        doc.Select().SetSelection(0, 1, 0, 1, 0);
        std::unique_ptr<TTypingAssistantCheckers> language =
            c.Checkers ? std::make_unique<TTypingAssistantCheckers>(m_folder) : nullptr;
        Boxes.Texts.clear();
        EXPECT_TRUE(Manager().Execute(TCommandId::TypingAssistance));
        if (*c.Said) {
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            EXPECT_EQ(Boxes.Texts[0].rfind(c.Said, 0), 0u) << Boxes.Texts[0];
        } else {
            EXPECT_TRUE(Boxes.Texts.empty());
            EXPECT_EQ(language->ListsShown,
                      std::vector<std::string>{"Assistance dactylographique - Français (France)"});
        }
        EXPECT_FALSE(doc.IsModified());
        Dispatcher().CloseDocument(&doc, true);
    }
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, BehindTheTextThenInFrontLeavesNoBehindMark)
{
    model::TDoc& doc = Open("picture.rtf");
    model::TShape* shape = doc.Shapes().NewShape();
    shape->Props().WrapType = 2;
    doc.Select().SelectedShapes() = {shape};
    Manager().Execute(TCommandId::WrapBehindText);
    EXPECT_EQ(shape->Props().WrapType, 3);
    EXPECT_EQ(shape->Props().GetProp(954), 1);
    Manager().Execute(TCommandId::WrapInFrontOfText);
    EXPECT_EQ(shape->Props().WrapType, 3);
    EXPECT_FALSE(shape->Props().HasProp(954));
    doc.Select().SelectedShapes().clear();
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, HeaderRowsGoOnFromTheTopAndOffAgain)
{
    model::TDoc& doc = Open("rows.rtf", "\\trowd\\cellx2000\\pard\\intbl un\\cell\\row"
                                        "\\trowd\\cellx2000\\pard\\intbl deux\\cell\\row"
                                        "\\trowd\\cellx2000\\pard\\intbl trois\\cell\\row\\pard fin");
    // Each row: its cell's paragraph and its row end.
    const auto header = [&doc](int32_t row) {
        return doc.TableRowOf(row * 2)->Record.HeaderRow;
    };
    doc.Select().SetSelection(0, 0, 2, 2, 0);
    Manager().Execute(TCommandId::RepeatHeaderRow);
    EXPECT_EQ(header(0), 1);
    EXPECT_EQ(header(1), 1);
    EXPECT_EQ(header(2), 0);
    Manager().Execute(TCommandId::RepeatHeaderRow);
    EXPECT_EQ(header(0), 0);
    EXPECT_EQ(header(1), 0);

    doc.Select().Ranges().Reset();
    model::MakePosition(4, 1, doc.Select().Caret);
    Manager().Execute(TCommandId::RepeatHeaderRow);
    EXPECT_EQ(header(2), 0) << "a middle row below no header row switches header rows off";
}

} // namespace

namespace {

TEST_F(CommandHandlersTest, AColourCountCommandNeedsAPictureWithMoreColours)
{
    model::TDoc& doc = Open("colours.rtf");
    model::TShape* shape = doc.Shapes().NewShape();
    doc.Select().SelectedShapes() = {shape};
    shape->Picture().SetColorCount(2);
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::ReduceTo2Colours));
    EXPECT_EQ(Manager().GetDisabledReason(), 85);
    shape->Picture().SetColorCount(5);
    EXPECT_TRUE(Manager().IsEnabled(TCommandId::ReduceTo4Colours));
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::ReduceTo8Colours)) << "8 colours kept, 5 there";
    doc.Select().SelectedShapes().clear();
}

} // namespace

TEST_F(CommandHandlersTest, ControlBoardPagesMoveBetweenTheBoardsAndBoardOneIsNeverLeftEmpty)
{
    constexpr int32_t all = (1 << 11) - 1;
    platform::TViewOptions& view = platform::ViewOptions();
    Open("board.rtf");

    // Every other page disabled, the inserts page shown on board 1: hiding it enables page 0.
    view.ControlBoard = {1, 0};
    view.DisCBTabs = all & ~(1 << 10);
    view.CBTabs2 = 0;
    view.CBTab = 10;
    EXPECT_EQ(Manager().GetChecked(TCommandId::ToggleBoardPage11), shell::TChecked::Yes);
    Manager().Execute(TCommandId::ToggleBoardPage11);
    EXPECT_EQ(view.DisCBTabs, all & ~1);
    EXPECT_EQ(view.CBTab & 0xFFFF, 0);
    EXPECT_EQ(Manager().GetChecked(TCommandId::ToggleBoardPage1), shell::TChecked::Yes);
    EXPECT_EQ(Manager().GetChecked(TCommandId::ToggleBoardPage11), shell::TChecked::No);

    // Board 1 shows only page 5: moving it to board 2 gives board 2 up.
    view.ControlBoard = {1, 2};
    view.DisCBTabs = all & ~((1 << 5) | (1 << 3));
    view.CBTabs2 = 1 << 3;
    view.CBTab = (3 << 16) | 5;
    EXPECT_EQ(Manager().GetChecked(TCommandId::ToggleRightBoardPage4), shell::TChecked::Yes);
    Manager().Execute(TCommandId::ToggleRightBoardPage6);
    EXPECT_EQ(view.ControlBoard[1], 1);
    EXPECT_EQ(view.CBTabs2, 0);
    EXPECT_EQ(view.CBTab & 0xFFFF, 5);
    EXPECT_EQ(Manager().GetChecked(TCommandId::BoardsRight), shell::TChecked::Yes);

    // Two boards with no disabled page: the five highest pages but board 1's go to board 2.
    view.ControlBoard = {1, 0};
    view.DisCBTabs = 0;
    view.CBTabs2 = 0;
    view.CBTab = 8;
    ASSERT_TRUE(Manager().IsEnabled(TCommandId::BoardsBoth));
    Manager().Execute(TCommandId::BoardsBoth);
    EXPECT_EQ(view.ControlBoard[1], 2);
    EXPECT_EQ(view.CBTabs2, (1 << 10) | (1 << 9) | (1 << 7) | (1 << 6) | (1 << 5));
    EXPECT_EQ(view.CBTab & 0xFFFF, 8);
    EXPECT_EQ(Manager().GetChecked(TCommandId::ToggleBoardPage9), shell::TChecked::Yes);
    EXPECT_EQ(Manager().GetChecked(TCommandId::ToggleRightBoardPage11), shell::TChecked::Yes);

    // Closing the left board keeps board 2's pages, alone, on the one board left.
    const int second = (view.CBTab >> 16) & 0xFFFF;
    Manager().Execute(TCommandId::CloseLeftBoard);
    EXPECT_EQ(view.ControlBoard[1], 1);
    EXPECT_EQ(view.DisCBTabs, all & ~((1 << 10) | (1 << 9) | (1 << 7) | (1 << 6) | (1 << 5)));
    EXPECT_EQ(view.CBTab & 0xFFFF, second);

    // A hidden board refuses its placements.
    Manager().Execute(TCommandId::ControlBoard);
    EXPECT_EQ(view.ControlBoard[0], 0);
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::BoardsLeft));
    EXPECT_EQ(Manager().GetChecked(TCommandId::ControlBoard), shell::TChecked::No);
}

TEST_F(EditingCommandsTest, AStyleByNameIsFoundWhateverItsCaseOrMadeFromTheSelectionWhenTheUserAgrees)
{
    model::TDoc& doc = Open("styles.rtf", "{\\stylesheet{\\s0 Normal;}{\\s1 Titre 1;}}{\\b Bonjour}");
    const int32_t heading = doc.Styles().Find(u"Titre 1");
    ASSERT_GE(heading, 0);
    auto styleOfFirst = [&doc] {
        return int32_t(doc.Paragraph(0)->Format().Style);
    };

    Boxes.Texts.clear();
    Manager().ExecuteParam(TCommandId::StyleByName, std::u16string(u"titre 1"));
    EXPECT_TRUE(Boxes.Texts.empty()) << "an existing style is applied unasked";
    EXPECT_EQ(styleOfFirst(), heading);

    const int32_t count = doc.Styles().Count();
    Boxes.Answers = {platform::ModalResult::No};
    Manager().ExecuteParam(TCommandId::StyleByName, std::u16string(u"Mon style"));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("\"Mon style\" ne se trouve pas"), std::string::npos) << Boxes.Texts[0];
    EXPECT_EQ(doc.Styles().Count(), count) << "refused: no style made";
    EXPECT_EQ(styleOfFirst(), heading);

    Boxes.Answers = {platform::ModalResult::Yes};
    Manager().ExecuteParam(TCommandId::StyleByName, std::u16string(u"Mon style"));
    const int32_t made = doc.Styles().Find(u"mon style");
    ASSERT_GE(made, 0);
    EXPECT_EQ(doc.Styles().Count(), count + 1);
    EXPECT_EQ(doc.Styles().At(made).BasedOn, heading);
    EXPECT_EQ(styleOfFirst(), made);
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(doc.Styles().Count(), count) << "one undo takes the new style away";
    EXPECT_EQ(styleOfFirst(), heading);

    Boxes.Texts.clear();
    Manager().ExecuteParam(TCommandId::StyleByName, std::u16string());
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Cette valeur ne peut pas être vide");
}

TEST_F(EditingCommandsTest, APageBreakInATableSplitsTheTableFirst)
{
    model::TDoc& doc = Open("table.rtf", "\\trowd\\cellx2000\\pard\\intbl un\\cell\\row"
                                         "\\trowd\\cellx2000\\pard\\intbl deux\\cell\\row\\pard fin");
    int32_t second = -1;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        if (Text(doc, p).starts_with(u"deux"))
            second = p;
    ASSERT_GE(second, 0);
    PlaceCaret(doc, second, 0);
    Manager().Execute(TCommandId::InsertPageBreak);
    int32_t breakAt = -1;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        if (Text(doc, p) == u"|¶")
            breakAt = p;
    ASSERT_GE(breakAt, 0) << "the break stands in a paragraph of its own";
    EXPECT_FALSE(doc.IsInTable(breakAt)) << "between the two pieces of the table";
    EXPECT_TRUE(doc.IsInTable(breakAt - 1));
    // The split leaves a paragraph between the pieces, into which the break went.
    ASSERT_LT(breakAt + 2, doc.ParagraphCount());
    EXPECT_EQ(Text(doc, breakAt + 1), u"¶");
    EXPECT_TRUE(doc.IsInTable(breakAt + 2));
    EXPECT_TRUE(Text(doc, breakAt + 2).starts_with(u"deux"));
}

TEST_F(EditingCommandsTest, ViewCommandsToggleTheirOptionAndTheirCheckedStateFollows)
{
    model::TDoc& doc = Open("view.rtf");
    platform::TViewOptions& view = platform::ViewOptions();
    struct TCase {
        int32_t Id;
        uint32_t Flag;
    };
    for (const TCase& c :
         {TCase{Id(TCommandId::DocBarExtensions), 0x80}, TCase{Id(TCommandId::DocBarSortButtons), 0x400},
          TCase{Id(TCommandId::DocBarCentredButtons), 0x8000}, TCase{Id(TCommandId::DocBarMaxWidth), 0x10000},
          TCase{Id(TCommandId::StatusBarMaxWidth), 0x20000}, TCase{Id(TCommandId::Previews), 0x200}}) {
        SCOPED_TRACE(c.Id);
        const uint32_t before = view.Flags;
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_EQ(view.Flags, before ^ c.Flag);
        EXPECT_EQ(Manager().GetChecked(platform::TCommandId(c.Id)),
                  (view.Flags & c.Flag) ? shell::TChecked::Yes : shell::TChecked::No);
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_EQ(view.Flags, before);
    }

    Manager().Execute(TCommandId::OutlineLevels4);
    EXPECT_EQ(view.DocMapLvls, 3);
    EXPECT_EQ(Manager().GetChecked(TCommandId::OutlineLevels4), shell::TChecked::Yes);
    EXPECT_EQ(Manager().GetChecked(TCommandId::OutlineLevelsAll), shell::TChecked::No);

    // Headers and footers: in and out again; a draft view leaves them.
    view.Flags |= 0x8;
    Manager().Execute(TCommandId::HeaderFooter);
    EXPECT_EQ(view.Flags & 0x8, 0u) << "white space comes back first";
    EXPECT_EQ(Manager().GetChecked(TCommandId::HeaderFooter), shell::TChecked::Yes);
    Manager().Execute(TCommandId::CloseHeaderFooter);
    EXPECT_EQ(Manager().GetChecked(TCommandId::HeaderFooter), shell::TChecked::No);
    Manager().Execute(TCommandId::HeaderFooter);
    Manager().Execute(platform::TCommandId(Id(TCommandId::CloseHeaderFooter) + 1));
    EXPECT_EQ(Manager().GetChecked(TCommandId::HeaderFooter), shell::TChecked::Yes)
        << "an id in the run after the closing command is no command";
    Manager().Execute(TCommandId::DraftView);
    EXPECT_EQ(doc.View().GetViewMode(), model::TViewMode::Draft);
    EXPECT_EQ(Manager().GetChecked(TCommandId::HeaderFooter), shell::TChecked::No);
    EXPECT_EQ(Manager().GetChecked(TCommandId::DraftView), shell::TChecked::Yes);
    Manager().Execute(TCommandId::PageLayoutView);
    EXPECT_EQ(doc.View().GetViewMode(), model::TViewMode::PageLayout);

    // The zoom presets: a fit mode, then 100 %.
    Manager().Execute(TCommandId::ZoomWholePage);
    EXPECT_EQ(Manager().GetChecked(TCommandId::ZoomWholePage), shell::TChecked::Yes);
    EXPECT_EQ(Manager().GetChecked(TCommandId::Zoom100), shell::TChecked::No);
    Manager().Execute(TCommandId::Zoom100);
    EXPECT_EQ(doc.View().Zoom(), 100);
    EXPECT_EQ(Manager().GetChecked(TCommandId::Zoom100), shell::TChecked::Yes);
    EXPECT_EQ(Manager().GetChecked(TCommandId::ZoomWholePage), shell::TChecked::No);
}

namespace {

// The target's selection as "paragraph:offset-paragraph:offset", "caret p:o" without one.
std::string SelectionText(model::TDoc& doc)
{
    const auto at = [](const model::TDocPosition& p) {
        return std::to_string(p.Paragraph) + ":" + std::to_string(p.Offset);
    };
    if (!doc.Select().HasSelection())
        return "caret " + at(doc.Select().Caret);
    const model::TDocRange& range = doc.Select().Ranges().GetRange(0);
    return at(range.Start) + "-" + at(range.End);
}

TEST_F(EditingCommandsTest, SelectionCommandsSelectAroundTheCaret)
{
    struct TCase {
        int32_t Id;
        int32_t Paragraph, Offset;
        const char* Selected;
    };
    // "Une phrase. Deux mots ici." then "Suite" in a second section, on a page of its own.
    const TCase cases[] = {
        {Id(TCommandId::SelectAll), 0, 13, "0:0-2:6"},
        {Id(TCommandId::SelectWord), 0, 13, "0:12-0:16"},
        {Id(TCommandId::SelectWord), 0, 26, "0:22-0:25"},
        {Id(TCommandId::SelectSentence), 0, 13, "0:12-0:26"},
        {Id(TCommandId::SelectParagraph), 0, 13, "0:0-0:27"},
        {Id(TCommandId::SelectLine), 0, 13, "0:0-0:27"},
        {Id(TCommandId::SelectPage), 0, 13, "0:0-1:1"},
        {Id(TCommandId::SelectSection), 0, 13, "0:0-1:1"},
        {Id(TCommandId::SelectSection), 2, 2, "2:0-2:6"},
    };
    model::TDoc& doc = Open("select.rtf", "Une phrase. Deux mots ici.\\par\\sect Suite");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        PlaceCaret(doc, c.Paragraph, c.Offset);
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Id)));
        EXPECT_EQ(SelectionText(doc), c.Selected);
    }
}

// Where there is nothing to select, selecting the sentence leaves the caret at the selection's start;
// the other selection commands leave the selection as it was.
TEST_F(EditingCommandsTest, WithNothingToSelectOnlyTheSentenceCommandCollapsesTheSelection)
{
    const struct {
        const char* Name;
        TCommandId Command;
        const char* Selected;
    } cases[] = {
        {"sentence", TCommandId::SelectSentence, "caret 1:0"},
        {"word", TCommandId::SelectWord, "1:0-2:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // An empty paragraph between two.
        model::TDoc& doc = Open(std::string("empty-") + c.Name + ".rtf", "Une phrase.\\par\\par Fin");
        doc.Select().SetSelection(1, 0, 2, 3, 0);
        ASSERT_EQ(SelectionText(doc), "1:0-2:3");
        EXPECT_TRUE(Manager().Execute(c.Command));
        EXPECT_EQ(SelectionText(doc), c.Selected);
    }
}

TEST_F(EditingCommandsTest, AnArmedPainterFormatsWhatASelectionCommandSelects)
{
    model::TDoc& doc = Open("painter.rtf", "Une phrase. Deux mots ici.");
    Manager().SetMouseTool(shell::TMouseTool::FormatPainter);
    Manager().Painter().CharFormat[model::CharAttr::Bold] = 1;
    PlaceCaret(doc, 0, 13);
    Manager().Execute(TCommandId::SelectWord);
    model::TCharFormat format;
    doc.CharFormatInParagraph(0, 14, format);
    EXPECT_EQ(format[model::CharAttr::Bold], 1);
    doc.CharFormatInParagraph(0, 3, format);
    EXPECT_NE(format[model::CharAttr::Bold], 1);
}

// The table bar's shading palette: the selected cells, or the caret's cell, take the colour ("Aucun(e)"
// takes their shading off) as one undo step; outside a table the selection's paragraphs take it as
// their background.
TEST_F(EditingCommandsTest, TheShadingPaletteShadesTheCellsOrTheParagraphsAsOneUndoStep)
{
    constexpr int32_t Green = 0x00FF00, None = model::AutoColor, Kept = int32_t(0x80000001);
    // A (shaded), B, row end, C, D, row end, "fin".
    const std::string body = "{\\colortbl;\\red255\\green0\\blue0;}"
                             "\\trowd\\clcbpat1\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row"
                             "\\trowd\\cellx2000\\cellx4000\\pard\\intbl C\\cell D\\cell\\row\\pard fin";
    // The shadings of A, B, C and D as drawn (a cell without its own takes its row's), then the
    // background of "fin".
    const auto shadings = [](model::TDoc& doc) {
        std::vector<int32_t> out;
        for (const int32_t paragraph : {0, 1, 3, 4}) {
            const model::TTableRowRecord& row = doc.TableRowOf(paragraph)->Record;
            const int32_t own = row.Cells[size_t(paragraph % 3)].Shading.BackColor;
            out.push_back(own == model::AutoColor ? row.Shading.BackColor : own);
        }
        out.push_back(model::GetParAttr(doc.Paragraph(6)->Format(), model::ParAttr::Background));
        return out;
    };
    const struct {
        const char* Name;
        model::TDocPosition From, To;
        int32_t Colour;
        std::vector<int32_t> After; // Kept: as before
    } cases[] = {
        {"the caret's cell", {3, 0}, {3, 0}, Green, {Kept, Kept, Green, Kept, Kept}},
        {"two selected cells", {0, 0}, {1, 1}, Green, {Green, Green, Kept, Kept, Kept}},
        {"no shading on a shaded cell", {0, 0}, {0, 0}, None, {None, Kept, Kept, Kept, Kept}},
        {"a paragraph outside the table", {6, 0}, {6, 2}, Green, {Kept, Kept, Kept, Kept, Green}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open("shading-" + std::to_string(++number) + ".rtf", body);
        ASSERT_TRUE(doc.IsInTable(4) && !doc.IsInTable(6));
        const std::vector<int32_t> before = shadings(doc);
        ASSERT_NE(before[0], None) << "the first cell comes shaded";
        if (c.From.Paragraph == c.To.Paragraph && c.From.Offset == c.To.Offset)
            PlaceCaret(doc, c.From.Paragraph, c.From.Offset);
        else
            doc.Select().SetSelection(c.From.Paragraph, c.From.Offset, c.To.Paragraph, c.To.Offset, 0);
        shell::ApplyPaletteColour(Id(TCommandId::CellShading), uint32_t(c.Colour));
        std::vector<int32_t> expected = c.After;
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i] == Kept)
                expected[i] = before[i];
        EXPECT_EQ(shadings(doc), expected);
        ASSERT_TRUE(Manager().Execute(TCommandId::Undo));
        EXPECT_EQ(shadings(doc), before) << "one undo puts the shading back";
        Dispatcher().CloseDocument(&doc, true);
    }
}

// The highlighter and the font-colour pen give their colour to what a selection command selects
// while they are the mouse tool; run again over text of their colour, they take it off. Their undo
// step is named after the pen, as after a drag, whether a selection command or a colour key ran it.
TEST_F(EditingCommandsTest, ThePensColourWhatASelectionCommandSelectsAndTakeTheirColourOffAgain)
{
    platform::TGeneralOptions& general = platform::GeneralOptions();
    const int32_t highlight = general.HiliteCol, fontColour = general.FontCol;
    general.HiliteCol = 0x00FFFF;
    general.FontCol = 0x0000FF;
    using shell::TMouseTool;
    const struct {
        const char* Name;
        TMouseTool Tool;
        TCommandId Pen;
        int Attribute;
        int32_t Colour;
        int32_t ColourKeyList;
        std::u16string UndoName;
    } cases[] = {
        {"the highlighter", TMouseTool::Highlighting, TCommandId::Highlighter, model::CharAttr::Highlight,
         0x00FFFF, 3, u"le surlignage"},
        {"the font-colour pen", TMouseTool::FontColour, TCommandId::FontColourPen, model::CharAttr::Color,
         0x0000FF, 2, u"la modification de la couleur de police"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open("pens.rtf", "Une phrase. Deux mots ici.");
        Manager().SetMouseTool(c.Tool);
        PlaceCaret(doc, 0, 13);
        Manager().Execute(TCommandId::SelectWord);
        model::TCharFormat format;
        doc.CharFormatInParagraph(0, 14, format);
        EXPECT_EQ(format[c.Attribute], c.Colour);
        doc.CharFormatInParagraph(0, 3, format);
        EXPECT_NE(format[c.Attribute], c.Colour) << "only the selection";
        EXPECT_EQ(shell::PendingOperationName(Id(TCommandId::Undo)), c.UndoName) << "a selection command";

        doc.Select().SetSelection(0, 12, 0, 16, 0);
        EXPECT_TRUE(Manager().Execute(c.Pen));
        doc.CharFormatInParagraph(0, 14, format);
        EXPECT_EQ(format[c.Attribute], model::AutoColor);
        EXPECT_EQ(shell::PendingOperationName(Id(TCommandId::Undo)), c.UndoName) << "the colour taken off";

        // A colour key over a selection while its pen is the mouse tool colours the selection.
        doc.Select().SetSelection(0, 0, 0, 3, 0);
        shell::ApplyColourHotKey(c.ColourKeyList, uint32_t(c.Colour));
        doc.CharFormatInParagraph(0, 1, format);
        EXPECT_EQ(format[c.Attribute], c.Colour);
        EXPECT_EQ(shell::PendingOperationName(Id(TCommandId::Undo)), c.UndoName) << "a colour key";
        Manager().Execute(TCommandId::Undo);
        doc.CharFormatInParagraph(0, 1, format);
        EXPECT_NE(format[c.Attribute], c.Colour) << "one undo takes the colour key's colour back";
        Manager().SetMouseTool(TMouseTool::Normal);
        Dispatcher().CloseDocument(&doc, true);
    }
    general.HiliteCol = highlight;
    general.FontCol = fontColour;
}

TEST_F(EditingCommandsTest, UndoingAndRedoingEverythingWalkTheWholeHistory)
{
    model::TDoc& doc = Open("history.rtf", "Bonjour");
    PlaceCaret(doc, 0, 3);
    Manager().Execute(TCommandId::InsertPageBreak);
    Manager().Execute(TCommandId::InsertCopyright);
    Manager().Execute(TCommandId::InsertParagraphMark);
    const int32_t edited = doc.ParagraphCount();
    Manager().Execute(TCommandId::UndoAll);
    EXPECT_EQ(doc.ParagraphCount(), 1);
    EXPECT_EQ(Text(doc, 0), u"Bonjour¶");
    Manager().Execute(TCommandId::RedoAll);
    EXPECT_EQ(doc.ParagraphCount(), edited);
    EXPECT_NE(Text(doc, edited - 1).find(u"jour"), std::u16string::npos);
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, WordDeletionsTakeTheWordBeforeOrAfterTheCaret)
{
    struct TCase {
        int32_t Id;
        int32_t Offset;
        bool Selected;
        const char16_t* Left;
    };
    const TCase cases[] = {
        {Id(TCommandId::DeletePreviousWord), 9, false, u"Une mots ici.¶"},
        {Id(TCommandId::DeleteNextWord), 4, false, u"Une mots ici.¶"},
        {Id(TCommandId::DeletePreviousWord), 0, false, u"Une deux mots ici.¶"},
        {Id(TCommandId::DeleteNextWord), 4, true, u"Une mots ici.¶"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        model::TDoc& doc =
            Open(std::to_string(c.Id) + std::to_string(c.Offset) + ".rtf", "Une deux mots ici.");
        PlaceCaret(doc, 0, c.Offset);
        if (c.Selected)
            doc.Select().SetSelection(0, c.Offset, 0, c.Offset + 2, 0);
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_EQ(Text(doc, 0), c.Left);
    }
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, CaseCommandsChangeTheSelectedText)
{
    struct TCase {
        int32_t Id;
        const char16_t* Result;
    };
    const TCase cases[] = {
        {Id(TCommandId::UpperCase), u"UNE DEUX mots.¶"},
        {Id(TCommandId::LowerCase), u"une deux mots.¶"},
        {Id(TCommandId::ToggleCase), u"uNE DEUX mots.¶"},
        {Id(TCommandId::TitleCase), u"Une Deux mots.¶"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        model::TDoc& doc = Open(std::to_string(c.Id) + ".rtf", "Une deux mots.");
        doc.Select().SetSelection(0, 0, 0, 8, 0);
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_EQ(Text(doc, 0), c.Result);
    }
}

TEST_F(EditingCommandsTest, ParagraphCommandsJoinAndSortTheSelectedParagraphs)
{
    model::TDoc& doc = Open("paragraphs.rtf", "poire\\par pomme\\par abricot");
    doc.Select().SetSelection(0, 0, 2, 3, 0);
    Manager().Execute(TCommandId::SortAscending);
    EXPECT_EQ(Text(doc, 0), u"abricot¶");
    EXPECT_EQ(Text(doc, 2), u"pomme¶");
    doc.Select().SetSelection(0, 0, 1, 2, 0);
    Manager().Execute(TCommandId::JoinParagraphs);
    EXPECT_EQ(doc.ParagraphCount(), 2);
}

TEST_F(CommandHandlersTest, MailCommandsSendTheTargetAllOrTheSelectedDocumentsPlainOrZipped)
{
    // A stand-in mail program that writes the names of its attachments.
    const fs::path bin = m_folder / "bin";
    fs::create_directories(bin);
    const fs::path sent = m_folder / "sent";
    std::ofstream(bin / "xdg-email") << "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --attach) ;; *) "
                                        "basename \"$a\";; esac; done > '"
                                     << sent.string() << "'\n";
    fs::permissions(bin / "xdg-email", fs::perms::owner_all);
    TScopedEnvironment path("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str());
    Open("un/Lettre.rtf");
    Open("deux/Note.rtf");
    const struct {
        int32_t Id;
        const char* Attached;
    } cases[] = {
        {Id(TCommandId::SendByEmail), "Note.rtf\n"},
        {Id(TCommandId::SendZippedByEmail), "Note.zip\n"},
        {Id(TCommandId::SendAllByEmail), "Lettre.rtf\nNote.rtf\n"},
        {Id(TCommandId::SendAllZippedByEmail), "2_docs.zip\n"},
        {Id(TCommandId::SendSelectedByEmail), ""},
        {Id(TCommandId::SendSelectedZippedByEmail), ""},
    };
    for (const auto& c : cases) {
        fs::remove(sent);
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_EQ(host::ReadFileString(sent.string()).value_or(""), c.Attached) << c.Id;
    }
    // With the documents of the tab bar selected.
    Manager().Execute(TCommandId::SelectAllDocuments);
    for (const auto& [id, attached] :
         {std::pair{Id(TCommandId::SendSelectedByEmail), "Lettre.rtf\nNote.rtf\n"},
          std::pair{Id(TCommandId::SendSelectedZippedByEmail), "2_docs.zip\n"}}) {
        fs::remove(sent);
        Manager().Execute(platform::TCommandId(id));
        EXPECT_EQ(host::ReadFileString(sent.string()).value_or(""), attached) << id;
    }
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(CommandHandlersTest, ZipCommandsProposeTheArchiveNameAndSaveTheChosenDocumentsIntoIt)
{
    Open("un/Lettre.rtf");
    Open("deux/Note.rtf", "Texte de la note");
    // The save dialog: records what it proposes and answers with the next name (empty: cancelled).
    std::vector<host::TFileDialogRequest> shown;
    std::u16string answer;
    host::SetFileDialogRunner([&](const host::TFileDialogRequest& request) {
        shown.push_back(request);
        host::TFileDialogResult result;
        result.Accepted = !answer.empty();
        if (result.Accepted)
            result.Files = {answer};
        return result;
    });
    const fs::path out = m_folder / "archives";
    fs::create_directories(out);
    struct TCase {
        const char* Name;
        int32_t Id;
        std::string Answer;
        std::u16string Proposed;
        std::string Archive;
        std::vector<std::string> Entries;
    };
    // The folder of the first saved document among them.
    const std::u16string first = Path16(m_folder / "un" / ""), second = Path16(m_folder / "deux" / "");
    const TCase cases[] = {
        {"the active document",
         Id(TCommandId::ZipDocument),
         "une",
         second + u"Note.zip",
         "une.zip",
         {"Note.rtf"}},
        {"all open documents",
         Id(TCommandId::ZipAllDocuments),
         "toutes.zip",
         first + u"2_documents.zip",
         "toutes.zip",
         {"Lettre.rtf", "Note.rtf"}},
        {"cancelled", Id(TCommandId::ZipDocument), "", second + u"Note.zip", "", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        answer = c.Answer.empty() ? u"" : Path16(out / c.Answer);
        Manager().Execute(platform::TCommandId(c.Id));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].Save);
        EXPECT_TRUE(shown[0].OverwritePrompt);
        EXPECT_EQ(host::Utf16ToUtf8(shown[0].FileName), host::Utf16ToUtf8(c.Proposed));
        EXPECT_EQ(host::Utf16ToUtf8(shown[0].Filter), "Archives Zip (*.zip)|*.zip");
        if (c.Archive.empty())
            continue;
        const std::string zip = Read(out / c.Archive);
        EXPECT_EQ(zip.substr(0, 4), std::string("PK\x03\x04", 4));
        for (const std::string& entry : c.Entries)
            EXPECT_NE(zip.find(entry), std::string::npos) << entry;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2)
        << "a cancel writes nothing";

    // The documents selected in the tab bar; none selected: no dialog.
    shown.clear();
    answer = Path16(out / "choisis.zip");
    Manager().Execute(TCommandId::ZipSelectedDocuments);
    EXPECT_TRUE(shown.empty());
    Manager().Execute(TCommandId::SelectAllDocuments);
    Manager().Execute(TCommandId::ZipSelectedDocuments);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(fs::exists(out / "choisis.zip"));
    EXPECT_TRUE(Boxes.Texts.empty());

    // An archive that cannot be written says so and leaves no file.
    answer = Path16(m_folder / "absent" / "x.zip");
    Manager().Execute(TCommandId::ZipDocument);
    EXPECT_FALSE(fs::exists(m_folder / "absent"));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("Impossible d'enregistrer l'archive"), std::string::npos);
    host::SetFileDialogRunner(nullptr);
}

} // namespace

/// One editing command on a fixture: the document, where the caret goes, the command, and what
/// the text of the first paragraphs and the option words read afterwards.
TEST_F(EditingCommandsTest, EditingGroupCommandsChangeTheTextTheFieldsAndTheOptions)
{
    const uint32_t general = platform::GeneralOptions().Flags;
    const uint32_t edit = platform::EditOptions().Flags;
    struct TCase {
        const char* Body;
        int32_t Paragraph;
        int32_t Offset;
        std::vector<int32_t> Commands;
        std::vector<std::u16string> Texts;
    };
    const TCase cases[] = {
        {"Un\\par Deux\\par Trois", 0, 1, {Id(TCommandId::MoveParagraphDown)}, {u"Deux¶", u"Un¶", u"Trois¶"}},
        {"Un\\par Deux\\par Trois", 2, 1, {Id(TCommandId::MoveParagraphUp)}, {u"Un¶", u"Trois¶", u"Deux¶"}},
        {"Un\\par Deux\\par Trois",
         1,
         0,
         {Id(TCommandId::MoveParagraphDown), Id(TCommandId::Undo)},
         {u"Un¶", u"Deux¶", u"Trois¶"}},
        // Overtype replaces the character after the caret; insert mode again adds it.
        {"abc",
         0,
         1,
         {Id(TCommandId::InsertOverwrite), Id(TCommandId::InsertApostrophe), Id(TCommandId::InsertOverwrite),
          Id(TCommandId::InsertApostrophe)},
         {u"a''c¶"}},
        {"abc", 0, 3, {Id(TCommandId::InsertCopyright), Id(TCommandId::InsertEmSpace)}, {u"abc©\u2003¶"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Commands) + " on " + c.Body);
        model::TDoc& doc = Open("tool.rtf", c.Body);
        PlaceCaret(doc, c.Paragraph, c.Offset);
        for (const int32_t id : c.Commands)
            EXPECT_TRUE(Manager().Execute(platform::TCommandId(id))) << id;
        for (size_t i = 0; i < c.Texts.size(); ++i)
            EXPECT_EQ(host::Utf16ToUtf8(Text(doc, int32_t(i))), host::Utf16ToUtf8(c.Texts[i])) << i;
        Dispatcher().CloseDocument(&doc, true);
    }
    EXPECT_FALSE(Manager().Overtype());

    // The sorting of the bookmark and index-mark lists: 4534 then 4535 leaves the bit clear.
    Open("flags.rtf");
    for (const auto& [on, off, bit] :
         {std::tuple{Id(TCommandId::SortBookmarksByName), Id(TCommandId::SortBookmarksByPosition), 0x20000u},
          std::tuple{Id(TCommandId::SortIndexMarksByName), Id(TCommandId::SortIndexMarksByPosition),
                     0x40000u}}) {
        Manager().Execute(platform::TCommandId(on));
        EXPECT_NE(platform::GeneralOptions().Flags & bit, 0u);
        Manager().Execute(platform::TCommandId(off));
        EXPECT_EQ(platform::GeneralOptions().Flags & bit, 0u);
    }
    // Occurrence highlighting: twice gives the bit back, and only switching it off tells the user.
    for (int round = 0; round < 2; ++round) {
        Boxes.Texts.clear();
        const bool wasOff = (platform::EditOptions().Flags & 0x10000) != 0;
        Manager().Execute(TCommandId::HighlightMatches);
        EXPECT_EQ((platform::EditOptions().Flags & 0x10000) != 0, !wasOff);
        EXPECT_EQ(Boxes.Texts.size(), wasOff ? 0u : 1u);
    }
    EXPECT_EQ(platform::EditOptions().Flags, edit);
    for (const auto& [id, bit] : {std::pair{Id(TCommandId::HighlightMatchCase), 0x20000u},
                                  std::pair{Id(TCommandId::EnterSelectsMatches), 0x40000u},
                                  std::pair{Id(TCommandId::HoverPreviews), 0x80000u},
                                  std::pair{Id(TCommandId::FindPriority), 0x200000u}}) {
        Manager().Execute(platform::TCommandId(id));
        EXPECT_EQ(platform::EditOptions().Flags ^ edit, bit) << id;
        Manager().Execute(platform::TCommandId(id));
    }
    platform::GeneralOptions().Flags = general;
}

TEST_F(EditingCommandsTest, SectionBreaksPageFieldsAndNotesGoInAtTheCaretAndUndo)
{
    model::TDoc& doc = Open("sections.rtf", "Avant apr\\'e8s");
    for (const int32_t id :
         {Id(TCommandId::InsertSectionBreakContinuous), Id(TCommandId::InsertSectionBreakNextPage),
          Id(TCommandId::InsertSectionBreakEvenPage), Id(TCommandId::InsertSectionBreakOddPage)}) {
        SCOPED_TRACE(id);
        PlaceCaret(doc, 0, 5);
        const int32_t sections = doc.Sections().Count();
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(id)));
        doc.Sections().UpdateSectionRanges();
        ASSERT_EQ(doc.Sections().Count(), sections + 1);
        EXPECT_EQ(int32_t(doc.Sections().At(0)->Format.BreakKind),
                  id - TCommandId::InsertSectionBreakContinuous);
        Manager().Execute(TCommandId::Undo);
        doc.Sections().UpdateSectionRanges();
        EXPECT_EQ(doc.Sections().Count(), sections);
        EXPECT_EQ(Text(doc, 0), u"Avant après¶");
    }

    const auto fieldsOfCode = [&doc](uint8_t code) {
        return std::count_if(doc.Fields().All().begin(), doc.Fields().All().end(), [code](const auto& field) {
            return field && field->Kind == model::ObjectKind::Field && field->Code == code;
        });
    };
    PlaceCaret(doc, 0, 0);
    Manager().Execute(TCommandId::InsertPageNumber);
    Manager().Execute(TCommandId::InsertPageCount);
    EXPECT_EQ(fieldsOfCode(33), 1);
    EXPECT_EQ(fieldsOfCode(26), 1);

    PlaceCaret(doc, 0, 5);
    const auto notes = [&doc] {
        return std::count_if(doc.Fields().All().begin(), doc.Fields().All().end(), [](const auto& field) {
            return field && field->Kind == model::ObjectKind::NoteReference;
        });
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::InsertFootnote));
    EXPECT_EQ(notes(), 1);
    // Inside the note a second automatic note goes back to the reference mark instead.
    EXPECT_EQ(doc.StoryOfParagraph(doc.Select().Caret.Paragraph), model::TStory::Footnotes);
    EXPECT_TRUE(Manager().Execute(TCommandId::InsertFootnote));
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(doc.StoryOfParagraph(doc.Select().Caret.Paragraph), model::TStory::Main);

    // The footnotes of a selection: the note itself, its reference mark, and deleting it.
    Manager().Execute(TCommandId::SelectAll);
    Manager().Execute(TCommandId::SelectEndnote);
    EXPECT_EQ(doc.StoryOfParagraph(doc.Select().SelectionStartOrCaret().Paragraph), model::TStory::Main)
        << "no endnote: the selection stays";
    Manager().Execute(TCommandId::SelectFootnote);
    EXPECT_EQ(doc.StoryOfParagraph(doc.Select().SelectionStartOrCaret().Paragraph), model::TStory::Footnotes);
    PlaceCaret(doc, 0, 0);
    Manager().Execute(TCommandId::SelectAll);
    Manager().Execute(TCommandId::SelectFootnoteReference);
    ASSERT_TRUE(doc.Select().HasSelection());
    EXPECT_EQ(doc.StoryOfParagraph(doc.Select().SelectionStartOrCaret().Paragraph), model::TStory::Main);
    Manager().Execute(TCommandId::SelectAll);
    Manager().Execute(TCommandId::DeleteFootnote);
    EXPECT_EQ(notes(), 0);
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(notes(), 1);
}

TEST_F(EditingCommandsTest, BookmarksAreMadeByNameAndWalkedAndBrowsingFindsSections)
{
    TStringEntry dialogs;
    model::TDoc& doc = Open("marks.rtf", "Un deux trois\\par quatre\\sect cinq");
    for (const auto& [name, made] :
         {std::pair{u"1faux", false}, std::pair{u"", false}, std::pair{u"premier", true}}) {
        SCOPED_TRACE(host::Utf16ToUtf8(name));
        doc.Select().SetSelection(0, 3, 0, 7, 0);
        dialogs.Answer = name;
        Boxes.Texts.clear();
        Manager().Execute(TCommandId::NewBookmark);
        EXPECT_EQ(editing::BookmarkExists(doc, u"premier"), made);
        EXPECT_EQ(Boxes.Texts.size(), made ? 0u : 1u);
    }
    EXPECT_EQ(dialogs.Caption, u"Nouveau signet");
    EXPECT_EQ(dialogs.MaxLength, 40) << "a bookmark's name has at most 40 characters";
    dialogs.Answer = u"second";
    doc.Select().SetSelection(1, 0, 1, 3, 0);
    Manager().Execute(TCommandId::NewBookmarkFromList);
    ASSERT_TRUE(editing::BookmarkExists(doc, u"second"));

    PlaceCaret(doc, 0, 0);
    Manager().Execute(TCommandId::NextBookmark);
    EXPECT_EQ(doc.Select().SelectionStartOrCaret().Offset, 3);
    Manager().Execute(TCommandId::NextBookmark);
    EXPECT_EQ(doc.Select().SelectionStartOrCaret().Paragraph, 1);
    Manager().Execute(TCommandId::NextBookmark);
    EXPECT_EQ(doc.Select().SelectionStartOrCaret().Paragraph, 0) << "past the last it wraps to the first";

    // Browsing by sections: in the first section "previous" stays in the caret's own paragraph.
    const uint8_t kind = platform::GeneralOptions().NavObjType;
    Manager().Execute(TCommandId::BrowseSection);
    EXPECT_EQ(platform::GeneralOptions().NavObjType, 3);
    PlaceCaret(doc, 1, 2);
    Manager().Execute(TCommandId::BrowsePrevious);
    EXPECT_EQ(std::make_pair(doc.Select().Caret.Paragraph, doc.Select().Caret.Offset), std::make_pair(1, 0));
    Manager().Execute(TCommandId::BrowseNext);
    EXPECT_EQ(std::make_pair(doc.Select().Caret.Paragraph, doc.Select().Caret.Offset), std::make_pair(2, 0));
    Manager().Execute(TCommandId::BrowsePrevious);
    EXPECT_EQ(doc.Select().Caret.Paragraph, 0);
    platform::GeneralOptions().NavObjType = kind;
}

TEST_F(CommandHandlersTest, DialogAndPanelCommandsReachTheirNamedDialogOrPanel)
{
    TInsertsPage panels;
    TStringEntry dialogs;
    Open("a.rtf");
    // Built: importing styles with no source to import from, renaming a bookmark or linking the
    // selection to one with no bookmarks page made, do nothing and reach no stand-in.
    for (const TCommandId id :
         {TCommandId::ImportStyles, TCommandId::RenameBookmark, TCommandId::LinkSelectionToBookmark}) {
        host::ClearUninstalledCalls();
        Manager().Execute(id);
        EXPECT_TRUE(StandInsReached().empty()) << Id(id);
    }
}

TEST_F(EditingCommandsTest, TableCommandsInsertSelectAlignAndDeleteRowsAndCells)
{
    // Two rows of two cells: paragraphs 0, 1 cells and 2 the row end of row one; 3, 4 and 5 of row two.
    const std::string body = "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
                             "\\trowd\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row\\pard fin";
    const auto rowsOf = [](model::TDoc& doc) {
        std::vector<model::TTableRow*> rows;
        model::TDocRange range;
        doc.TableRows(0, rows, range);
        return rows.size();
    };
    {
        model::TDoc& doc = Open("rows.rtf", body);
        PlaceCaret(doc, 3, 0);
        Manager().Execute(TCommandId::SelectRow);
        ASSERT_TRUE(doc.Select().HasSelection());
        model::TDocRange span;
        doc.Select().Ranges().GetSpan(span);
        EXPECT_EQ(span.Start.Paragraph, 3);
        EXPECT_GE(span.End.Paragraph, 4);

        PlaceCaret(doc, 0, 0);
        EXPECT_TRUE(Manager().Execute(TCommandId::InsertRowsBelow));
        EXPECT_EQ(rowsOf(doc), 3u);
        Manager().Execute(TCommandId::Undo);
        EXPECT_EQ(rowsOf(doc), 2u);
        Dispatcher().CloseDocument(&doc, true);
    }
    {
        // 16124: centre and centre, on the selected cell only.
        model::TDoc& doc = Open("align.rtf", body);
        doc.Select().SetSelection(1, 0, 1, 1, 0);
        Manager().Execute(TCommandId::AlignCellsMiddleCentre);
        const model::TTableRowRecord& row = doc.TableRowOf(0)->Record;
        EXPECT_EQ(row.Cells[0].VerticalAlignment, model::TCellVAlign::Top);
        EXPECT_EQ(row.Cells[1].VerticalAlignment, model::TCellVAlign::Center);
        EXPECT_EQ(doc.TableRowOf(3)->Record.Cells[1].VerticalAlignment, model::TCellVAlign::Top);
        EXPECT_EQ(doc.Paragraph(1)->Format().Alignment, model::ParAlign::Center);
        EXPECT_EQ(doc.Paragraph(0)->Format().Alignment, model::ParAlign::Left);

        // The column band of the caret's cell: the second cell of each row.
        PlaceCaret(doc, 4, 0);
        Manager().Execute(TCommandId::SelectColumn);
        ASSERT_EQ(doc.Select().Ranges().GetCount(), 2);
        EXPECT_EQ(doc.Select().Ranges().GetRange(0).Start.Paragraph, 1);
        EXPECT_EQ(doc.Select().Ranges().GetRange(1).Start.Paragraph, 4);
        Dispatcher().CloseDocument(&doc, true);
    }
}

namespace {

TEST_F(EditingCommandsTest, LineDeletionsTakeTheLaidOutLineOrItsPartBeforeOrAfterTheCaret)
{
    struct TCase {
        const char* Body;
        int32_t Paragraph;
        int32_t Offset;
        int32_t Command;
        std::vector<std::u16string> Texts;
        int32_t CaretOffset; // where the caret is afterwards in its paragraph
    };
    const TCase cases[] = {
        {"Un deux trois", 0, 3, Id(TCommandId::DeleteToLineStart), {u"deux trois¶"}, 0},
        // The space left before the paragraph mark goes with the words.
        {"Un deux trois", 0, 3, Id(TCommandId::DeleteToLineEnd), {u"Un¶"}, 2},
        // The last paragraph mark stays.
        {"Un deux trois", 0, 3, Id(TCommandId::DeleteLine), {u"¶"}, 0},
        // A whole line takes its paragraph mark: the next paragraph moves up.
        {"Un\\par Deux", 0, 1, Id(TCommandId::DeleteLine), {u"Deux¶"}, 0},
        // The rest of a line keeps the line break that ends it.
        {"Un\\line deux", 0, 1, Id(TCommandId::DeleteToLineEnd), {u"U\u0007deux¶"}, 1},
        {"Un\\line deux", 0, 4, Id(TCommandId::DeleteToLineStart), {u"Un\u0007eux¶"}, 3},
        // At the end of the line there is nothing to delete.
        {"Un deux", 0, 7, Id(TCommandId::DeleteToLineEnd), {u"Un deux¶"}, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Command) + " on " + c.Body);
        model::TDoc& doc = Open("line.rtf", c.Body);
        PlaceCaret(doc, c.Paragraph, c.Offset);
        const std::u16string before = Text(doc, 0);
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Command)));
        for (size_t i = 0; i < c.Texts.size(); ++i)
            EXPECT_EQ(host::Utf16ToUtf8(Text(doc, int32_t(i))), host::Utf16ToUtf8(c.Texts[i])) << i;
        EXPECT_EQ(doc.Select().Caret.Offset, c.CaretOffset);
        Manager().Execute(TCommandId::Undo);
        EXPECT_EQ(Text(doc, 0), before) << "one undo gives the line back";
        Dispatcher().CloseDocument(&doc, true);
    }

    // A selection first gives way to a caret at its start.
    model::TDoc& doc = Open("line.rtf", "Un deux trois");
    doc.Select().SetSelection(0, 3, 0, 7, 0);
    EXPECT_TRUE(Manager().Execute(TCommandId::DeleteToLineEnd));
    EXPECT_EQ(Text(doc, 0), u"Un¶");
}

TEST_F(EditingCommandsTest, DuplicatingAndInvertingTheSelection)
{
    // Duplicating a word puts the copy right after it, a space between the two.
    model::TDoc& doc = Open("dup.rtf", "Un deux");
    doc.Select().SetSelection(0, 0, 0, 2, 0);
    EXPECT_TRUE(Manager().Execute(TCommandId::DuplicateSelection));
    EXPECT_EQ(Text(doc, 0), u"Un Un deux¶");
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(Text(doc, 0), u"Un deux¶");
    Dispatcher().CloseDocument(&doc, true);

    // The whole last paragraph: copied after itself, no empty paragraph left, one undo.
    model::TDoc& last = Open("dup.rtf", "Un\\par Deux");
    const int32_t paragraphs = last.ParagraphCount();
    last.Select().SetSelection(1, 0, 1, last.ParagraphLength(1), 0);
    EXPECT_TRUE(Manager().Execute(TCommandId::DuplicateSelection));
    ASSERT_EQ(last.ParagraphCount(), paragraphs + 1);
    EXPECT_EQ(Text(last, 1), u"Deux¶");
    EXPECT_EQ(Text(last, 2), u"Deux¶");
    ASSERT_TRUE(last.Select().HasSelection());
    EXPECT_EQ(last.Select().Ranges().GetRange(0).Start.Paragraph, 1) << "the source is selected again";
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(last.ParagraphCount(), paragraphs);
    EXPECT_EQ(Text(last, 1), u"Deux¶");
    Dispatcher().CloseDocument(&last, true);

    // Inverting: the rest of the story around the selection, then the selection again.
    model::TDoc& inv = Open("inv.rtf", "abcdef");
    inv.Select().SetSelection(0, 1, 0, 3, 0);
    EXPECT_TRUE(Manager().Execute(TCommandId::InvertSelection));
    ASSERT_EQ(inv.Select().Ranges().GetCount(), 2);
    EXPECT_EQ(inv.Select().Ranges().GetRange(0).Start.Offset, 0);
    EXPECT_EQ(inv.Select().Ranges().GetRange(0).End.Offset, 1);
    EXPECT_EQ(inv.Select().Ranges().GetRange(1).Start.Offset, 3);
    Manager().Execute(TCommandId::InvertSelection);
    ASSERT_EQ(inv.Select().Ranges().GetCount(), 1);
    EXPECT_EQ(inv.Select().Ranges().GetRange(0).Start.Offset, 1);
    EXPECT_EQ(inv.Select().Ranges().GetRange(0).End.Offset, 3);
}

TEST_F(EditingCommandsTest, MovingBetweenNotesAndTheirMarks)
{
    model::TDoc& doc = Open("notes.rtf", "Un deux trois quatre");
    for (const int32_t offset : {13, 6}) {
        PlaceCaret(doc, 0, offset);
        ASSERT_TRUE(Manager().Execute(TCommandId::InsertFootnote));
    }
    const auto marks = [&doc] {
        std::vector<model::TField*> found;
        for (const auto& field : doc.Fields().All())
            if (field && field->Kind == model::ObjectKind::NoteReference)
                found.push_back(field.get());
        std::sort(found.begin(), found.end(),
                  [](auto* a, auto* b) { return a->Start.Offset < b->Start.Offset; });
        return found;
    };
    ASSERT_EQ(marks().size(), 2u);
    const auto at = [&doc] {
        return std::make_pair(doc.StoryOfParagraph(doc.Select().Caret.Paragraph), doc.Select().Caret);
    };
    const auto isMark = [&](size_t i) {
        return at().first == model::TStory::Main && doc.Select().Caret.Offset == marks()[i]->Start.Offset;
    };
    const auto isNote = [&](size_t i) {
        return at().first == model::TStory::Footnotes &&
               doc.Select().Caret.Paragraph == marks()[i]->Partner->Start.Paragraph;
    };
    struct TCase {
        int32_t Paragraph, Offset; // -1: where the last step left the caret
        int32_t Command;
        bool ToNote;
        size_t Note;
    };
    const TCase cases[] = {
        {0, 0, Id(TCommandId::PreviousFootnote), false, 0}, // before the first mark: previous is the first
        {0, 0, Id(TCommandId::NextFootnote), false, 0},     // next after the start is the first
        {0, 9, Id(TCommandId::NextFootnote), false, 1},     // between the marks
        {0, 9, Id(TCommandId::PreviousFootnote), false, 0},
        {0, 9, Id(TCommandId::GoToFootnote), true, 1},   // the current note is the next one
        {-1, 0, Id(TCommandId::GoToFootnote), false, 1}, // inside it, back to its mark
        {-1, 0, Id(TCommandId::ShowFootnote), true, 1},  // the mark at the caret switches to its note
        {-1, 0, Id(TCommandId::ShowFootnote), false, 1},
        {-1, 0, Id(TCommandId::GoToFootnote), true, 1},
        {-1, 0, Id(TCommandId::PreviousFootnote), true, 0}, // inside a note: the note before
        {-1, 0, Id(TCommandId::PreviousFootnote), true, 0}, // the first note stays on itself
        {-1, 0, Id(TCommandId::NextFootnote), true, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Command) + " from " + std::to_string(c.Offset));
        if (c.Paragraph >= 0)
            PlaceCaret(doc, c.Paragraph, c.Offset);
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Command)));
        EXPECT_TRUE(c.ToNote ? isNote(c.Note) : isMark(c.Note));
    }
    // No endnote: the endnote commands leave the caret.
    PlaceCaret(doc, 0, 2);
    for (const int32_t id : {Id(TCommandId::GoToEndnote), Id(TCommandId::PreviousEndnote),
                             Id(TCommandId::NextEndnote), Id(TCommandId::ShowEndnote)})
        Manager().Execute(platform::TCommandId(id));
    EXPECT_EQ(doc.Select().Caret.Offset, 2);
    EXPECT_EQ(at().first, model::TStory::Main);
}

TEST_F(EditingCommandsTest, HeadingsCollapseAndExpandAroundTheSelectionOrAll)
{
    model::TDoc& doc = Open("heads.rtf", "Un\\par a\\par Deux\\par b\\par Fin");
    for (const int32_t p : {0, 2})
        doc.Paragraph(p)->Format().OutlineLevel = 0;
    if (!doc.IsCollapsibleHeading(0))
        GTEST_SKIP() << "collapsing headings is switched off in the options";
    const auto collapsed = [&doc] {
        return std::make_pair(doc.Paragraph(0)->Format().Collapsed > 0,
                              doc.Paragraph(2)->Format().Collapsed > 0);
    };
    PlaceCaret(doc, 2, 1);
    EXPECT_TRUE(Manager().Execute(TCommandId::Collapse));
    EXPECT_EQ(collapsed(), std::make_pair(false, true)) << "only the heading at the caret";
    EXPECT_TRUE(Manager().Execute(TCommandId::CollapseAll));
    EXPECT_EQ(collapsed(), std::make_pair(true, true));
    // The caret was hidden under the first heading: it goes to that heading.
    PlaceCaret(doc, 1, 0);
    Manager().Execute(TCommandId::ExpandAll);
    PlaceCaret(doc, 1, 0);
    Manager().Execute(TCommandId::CollapseAll);
    EXPECT_EQ(std::make_pair(doc.Select().Caret.Paragraph, doc.Select().Caret.Offset), std::make_pair(0, 0));
    PlaceCaret(doc, 0, 0);
    EXPECT_TRUE(Manager().Execute(TCommandId::Expand));
    EXPECT_EQ(collapsed(), std::make_pair(false, true));
    Manager().Execute(TCommandId::ExpandAll);
    EXPECT_EQ(collapsed(), std::make_pair(false, false));
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, ParagraphCommandsStepToggleCopyAndPasteTheFormat)
{
    struct TCase {
        std::vector<int32_t> Commands;
        int Attribute;
        int32_t Expected;
    };
    using model::ParAttr::FirstIndent, model::ParAttr::LeftIndent, model::ParAttr::SpaceBefore,
        model::ParAttr::SpaceAfter;
    const TCase cases[] = {
        {{Id(TCommandId::IncreaseLeftIndent)}, LeftIndent, Id(TCommandId::Exit)},
        {{Id(TCommandId::IncreaseLeftIndent), Id(TCommandId::IncreaseLeftIndent),
          Id(TCommandId::DecreaseLeftIndent)},
         LeftIndent,
         Id(TCommandId::Exit)},
        {{Id(TCommandId::DecreaseLeftIndent)}, LeftIndent, 0},
        {{Id(TCommandId::ToggleFirstLineIndent)}, FirstIndent, 720},
        {{Id(TCommandId::ToggleFirstLineIndent), Id(TCommandId::ToggleFirstLineIndent)}, FirstIndent, 0},
        {{Id(TCommandId::ToggleSpaceBefore)}, SpaceBefore, Id(TCommandId::DocumentProperties)},
        {{Id(TCommandId::ToggleSpaceBefore), Id(TCommandId::ToggleSpaceBefore)}, SpaceBefore, 0},
        {{Id(TCommandId::ToggleSpaceAfter)}, SpaceAfter, Id(TCommandId::DocumentProperties)},
        {{Id(TCommandId::ToggleSpaceBeforeAfter)}, SpaceBefore, Id(TCommandId::DocumentProperties)},
        {{Id(TCommandId::ToggleSpaceBeforeAfter)}, SpaceAfter, Id(TCommandId::DocumentProperties)},
        // Space before only at 240: both are not, so both become 240.
        {{Id(TCommandId::ToggleSpaceBefore), Id(TCommandId::ToggleSpaceBeforeAfter)},
         SpaceAfter,
         Id(TCommandId::DocumentProperties)},
        {{Id(TCommandId::ToggleSpaceBeforeAfter), Id(TCommandId::ToggleSpaceBeforeAfter)}, SpaceAfter, 0},
        {{Id(TCommandId::ToggleFirstLineIndent), Id(TCommandId::ResetParagraphFormat)}, FirstIndent, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Commands));
        model::TDoc& doc = Open("par.rtf", "Un deux");
        PlaceCaret(doc, 0, 2);
        for (const int32_t id : c.Commands)
            EXPECT_TRUE(Manager().Execute(platform::TCommandId(id))) << id;
        EXPECT_EQ(model::GetParAttr(doc.Paragraph(0)->Format(), c.Attribute), c.Expected);
        Dispatcher().CloseDocument(&doc, true);
    }

    // Copying the format of one paragraph and pasting it on another; one undo gives it back.
    model::TDoc& doc = Open("par.rtf", "\\li720 Un\\par\\pard Deux");
    PlaceCaret(doc, 0, 1);
    doc.Select().SelectionChanged();
    Manager().Execute(TCommandId::CopyParagraphFormat);
    PlaceCaret(doc, 1, 1);
    doc.Select().SelectionChanged();
    Manager().Execute(TCommandId::PasteParagraphFormat);
    EXPECT_EQ(doc.Paragraph(1)->Format().LeftIndent, 720);
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(doc.Paragraph(1)->Format().LeftIndent, 0);
}

TEST_F(EditingCommandsTest, CharacterCommandsStepSizeSpacingAndOffsetAndCopyTheFont)
{
    struct TCase {
        int32_t Command;
        int Attribute;
        int32_t Expected; // the attribute of the selected text afterwards, from size 24 and 0
    };
    using model::CharAttr::Raise, model::CharAttr::Size, model::CharAttr::Spacing;
    const TCase cases[] = {
        {Id(TCommandId::ShrinkFontOnePoint), Size, 22}, {Id(TCommandId::GrowFontOnePoint), Size, 26},
        {Id(TCommandId::CondenseText), Spacing, -2},    {Id(TCommandId::ExpandText), Spacing, 2},
        {Id(TCommandId::RaiseText), Raise, 1},          {Id(TCommandId::LowerText), Raise, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        model::TDoc& doc = Open("char.rtf", "\\fs24 Bonjour");
        doc.Select().SetSelection(0, 0, 0, 7, 0);
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Command)));
        model::TCharFormat format;
        doc.CharFormatInParagraph(0, 3, format);
        EXPECT_EQ(format[c.Attribute], c.Expected);
        Dispatcher().CloseDocument(&doc, true);
    }

    // The font format of bold text goes onto plain text; resetting takes it off again.
    model::TDoc& doc = Open("char.rtf", "{\\b Gras} simple");
    PlaceCaret(doc, 0, 1);
    doc.Select().UpdateTypingFormat(doc.Select().Caret, false);
    Manager().Execute(TCommandId::CopyFontFormat);
    EXPECT_TRUE(Manager().HasCopiedCharFormat());
    doc.Select().SetSelection(0, 5, 0, 11, 0);
    Manager().Execute(TCommandId::PasteFontFormat);
    model::TCharFormat format;
    doc.CharFormatInParagraph(0, 7, format);
    EXPECT_EQ(format[model::CharAttr::Bold], 1);
    Manager().Execute(TCommandId::ResetFontFormat);
    doc.CharFormatInParagraph(0, 7, format);
    EXPECT_EQ(format[model::CharAttr::Bold], 0);
}

TEST_F(EditingCommandsTest, DateAndTimeGoInAsTextOrAsAFieldInTheChosenFormat)
{
    platform::TDateTimeFormatInfo& formats = platform::GetOptionsHolder().DateTimeFormats;
    const auto flags = formats.Flags;
    model::TDoc& doc = Open("date.rtf", "\\lang1036 Le ");
    // As text: the default date of the language, then a time.
    PlaceCaret(doc, 0, 3);
    formats.Flags = {};
    EXPECT_TRUE(Manager().Execute(TCommandId::InsertDate));
    EXPECT_GT(doc.ParagraphLength(0), 4 + 6) << host::Utf16ToUtf8(Text(doc, 0));
    const std::u16string text = Text(doc, 0);
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }));
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(Text(doc, 0), u"Le ¶");

    // As a field: a slot at or above the language's date slots is a TIME field.
    formats.Flags = {0, 1, 0, 0};
    const platform::TLangDateTimeFormatInfo& info = formats.GetLangInfo(doc.LanguageAt(0, 0));
    const auto fieldCodes = [&doc] {
        std::vector<int> codes;
        for (const auto& field : doc.Fields().All())
            if (field && field->Kind == model::ObjectKind::Field)
                codes.push_back(field->Code);
        return codes;
    };
    PlaceCaret(doc, 0, 3);
    EXPECT_TRUE(
        Manager().Execute(platform::TCommandId(Id(TCommandId::InsertDateTimeFormat1) + info.DateSlots())));
    EXPECT_EQ(fieldCodes(), std::vector<int>{32});
    PlaceCaret(doc, 0, 0);
    EXPECT_TRUE(Manager().Execute(TCommandId::InsertDateTimeFormat3));
    EXPECT_EQ(fieldCodes().size(), 2u);
    formats.Flags = flags;

    // The instruction quotes the format and names the case conversion.
    EXPECT_EQ(shell::DateTimeFieldInstruction(u"d \"de\" MMMM", 1), u"\\@ \"d \\\"de\\\" MMMM\" \\* Upper");
    EXPECT_EQ(shell::DateTimeFieldInstruction(u"HH:mm", 0), u"\\@ \"HH:mm\"");
}

TEST_F(EditingCommandsTest, InsertDateTimeRunsTheDialogThenInsertsItsChoiceWrittenOut)
{
    platform::TDateTimeFormatInfo& formats = platform::GetOptionsHolder().DateTimeFormats;
    const auto flags = formats.Flags;
    model::TDoc& doc = Open("date.rtf", "\\lang1036 Le ");
    PlaceCaret(doc, 0, 3);
    dialogruns::AcceptRun<dialogs::TDateTimeForm>() = [](dialogs::TDateTimeForm& form) {
        form.Choice().SetCase(1);
        form.Choice().SetAutoUpdate(true);
        form.Choice().Select(0);
        return true;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::InsertDateTime));
    dialogruns::AcceptRun<dialogs::TDateTimeForm>() = [](dialogs::TDateTimeForm&) {
        return false;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::InsertDateTime));
    dialogruns::AcceptRun<dialogs::TDateTimeForm>() = nullptr;
    formats.Flags = flags;
    std::vector<std::u16string> dates;
    for (const auto& field : doc.Fields().All())
        if (field && field->Kind == model::ObjectKind::Field && field->Code == model::FieldCode::Date)
            dates.push_back(field->Text);
    ASSERT_EQ(dates.size(), 1u) << "Cancel inserts nothing";
    EXPECT_EQ(dates[0].rfind(u"DATE \\@ \"", 0), 0u);
    EXPECT_NE(dates[0].find(u" \\* Upper"), std::u16string::npos);
    EXPECT_EQ(dates[0].find(u"ddddd"), std::u16string::npos) << "the system's format is written out";
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, FullScreenTwiceGivesBackTheStateAndKeepsTheDocuments)
{
    Open("un.rtf");
    model::TDoc& second = Open("deux.rtf");
    const std::vector<model::TDoc*> before = Dispatcher().OpenDocuments();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        EXPECT_TRUE(Manager().Execute(TCommandId::FullScreen));
        EXPECT_EQ(Manager().IsFullScreen(), on);
        EXPECT_EQ(Manager().GetChecked(TCommandId::FullScreen),
                  on ? shell::TChecked::Yes : shell::TChecked::No);
        EXPECT_EQ(Dispatcher().OpenDocuments(), before);
        EXPECT_EQ(Dispatcher().ActiveDoc(), &second);
    }
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, TheBarBoxesApplyWhatIsChosenOrTypedAndShowTheSelectionsValues)
{
    model::TDoc& doc = Open("boxes.rtf", "Bonjour");
    ASSERT_TRUE(Manager().Execute(TCommandId::SelectAll));
    auto formatAt0 = [&doc] {
        model::TCharFormat format;
        doc.CharFormatInParagraph(0, 0, format);
        return format;
    };

    // Zoom: a typed percentage, a warning for a number out of range or no number at all.
    const auto zooms = shell::BarComboItems(Id(TCommandId::ZoomTo), &doc);
    ASSERT_GE(zooms.size(), 9u);
    EXPECT_EQ(zooms.front().Text, u"500%");
    EXPECT_TRUE(shell::ApplyComboValue(Id(TCommandId::ZoomTo), zooms, -1, u"150 %"));
    EXPECT_EQ(doc.View().Zoom(), 150);
    EXPECT_EQ(shell::BarComboText(Id(TCommandId::ZoomTo), &doc), u"150%");
    struct TWarning {
        int32_t Command;
        const char16_t* Typed;
        const char* Text;
    };
    const TWarning warnings[] = {
        {Id(TCommandId::ZoomTo), u"5", "Le nombre doit être compris entre 10 et 500."},
        {Id(TCommandId::ZoomTo), u"abc", "Le nombre spécifié n'est pas valide."},
        {Id(TCommandId::FontSize), u"0,4", "Le nombre doit être compris entre 1 et 1000."},
    };
    for (const TWarning& w : warnings) {
        Boxes.Texts.clear();
        EXPECT_FALSE(shell::ApplyComboValue(w.Command, {}, -1, w.Typed));
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_EQ(Boxes.Texts[0], w.Text);
    }
    EXPECT_EQ(doc.View().Zoom(), 150) << "a refused number changes nothing";
    shell::ApplyComboValue(Id(TCommandId::ZoomTo), zooms, 0, u"");
    EXPECT_EQ(doc.View().Zoom(), 500) << "the first item of the list";

    // Size: one decimal, into half points; the box shows it back with the separator.
    EXPECT_TRUE(shell::ApplyComboValue(Id(TCommandId::FontSize), {}, -1, u"10,5"));
    EXPECT_EQ(formatAt0()[model::CharAttr::Size], 21);
    doc.Select().CurrentCharFormat = formatAt0();
    EXPECT_EQ(shell::BarComboText(Id(TCommandId::FontSize), &doc),
              shell::FontSizeText(21, host::DecimalSeparator()));
    EXPECT_EQ(shell::FontSizeText(21, u','), u"10,5");
    EXPECT_EQ(shell::FontSizeText(24, u','), u"12");

    // Font: by its name, registered when the document has none of that name yet.
    graphics::InitGraphics();
    const auto fonts = std::make_unique<layout::TFontManager>();
    EXPECT_TRUE(shell::ApplyComboValue(Id(TCommandId::FontName), {}, -1, u" Liberation Mono "));
    EXPECT_EQ(model::FontNameOf(model::TFontHandle(uint32_t(formatAt0()[model::CharAttr::Font]))),
              u"Liberation Mono");
    const int32_t fontBefore = formatAt0()[model::CharAttr::Font];
    Manager().ExecuteParam(TCommandId::FontName, std::u16string(u"  "));
    EXPECT_EQ(formatAt0()[model::CharAttr::Font], fontBefore) << "an empty name changes nothing";

    // Outline level: "Corps de texte" then "Niveau 1" to "Niveau 9".
    const auto levels = shell::BarComboItems(Id(TCommandId::OutlineLevel), &doc);
    ASSERT_EQ(levels.size(), 10u);
    EXPECT_EQ(levels[0].Text, u"Corps de texte");
    EXPECT_EQ(levels[2].Text, u"Niveau 2");
    EXPECT_TRUE(shell::ApplyComboValue(Id(TCommandId::OutlineLevel), levels, 2, u""));
    EXPECT_EQ(doc.Paragraph(0)->Format().OutlineLevel, 1);
    Manager().Execute(TCommandId::Undo);
    EXPECT_NE(doc.Paragraph(0)->Format().OutlineLevel, 1) << "the level is one undo step";
    Manager().ExecuteParam(TCommandId::OutlineLevel, 12);
    EXPECT_NE(doc.Paragraph(0)->Format().OutlineLevel, 12) << "a level out of range is ignored";
}

// The character commands with an argument set their attribute to the value it carries, and read no
// other kind of argument; with the painter armed those the painter takes change its record, not the
// document.
TEST_F(EditingCommandsTest, CharacterValuesSetTheirAttributeFromAnArgumentOfTheirKindOnly)
{
    model::TDoc& doc = Open("values.rtf", "Bonjour");
    ASSERT_TRUE(Manager().Execute(TCommandId::SelectAll));
    auto attributeAt0 = [&doc](int attribute) {
        model::TCharFormat format;
        doc.CharFormatInParagraph(0, 0, format);
        return format[attribute];
    };
    const struct {
        const char* Name;
        TCommandId Command;
        int Attribute;
        int32_t Value;
        bool PainterTakesIt;
    } cases[] = {
        {"the size", TCommandId::FontSize, model::CharAttr::Size, 40, true},
        {"the colour", TCommandId::FontColour, model::CharAttr::Color, 0x0000FF, false},
        {"the underline", TCommandId::UnderlineKind, model::CharAttr::Underline, 3, true},
        {"the underline's colour", TCommandId::UnderlineColourValue, model::CharAttr::UnderlineColor,
         0x00FF00, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int32_t before = attributeAt0(c.Attribute);
        ASSERT_NE(before, c.Value);
        EXPECT_TRUE(Manager().ExecuteParam(c.Command, std::u16string(u"12")));
        EXPECT_EQ(attributeAt0(c.Attribute), before) << "a text is not read as the value";
        EXPECT_TRUE(Manager().ExecuteParam(c.Command, c.Value));
        EXPECT_EQ(attributeAt0(c.Attribute), c.Value);
        doc.Select().CurrentCharFormat[c.Attribute] = c.Value;

        Manager().SetMouseTool(TMouseTool::FormatPainter);
        model::ClearCharFormat(Manager().Painter().CharFormat);
        EXPECT_TRUE(Manager().ExecuteParam(c.Command, c.Value + 1));
        EXPECT_EQ(Manager().Painter().CharFormat[c.Attribute], c.PainterTakesIt ? c.Value + 1 : model::Unset);
        EXPECT_EQ(attributeAt0(c.Attribute), c.PainterTakesIt ? c.Value : c.Value + 1);
        Manager().SetMouseTool(TMouseTool::Normal);
    }
    // An id among the commands with an argument that has no function of its own is accepted and
    // changes nothing; a command without an argument is not run through this call.
    const std::u16string text = doc.GetRangeText(model::TDocRange{{0, 0}, {0, 7}}, 0);
    EXPECT_TRUE(Manager().ExecuteParam(TCommandId::ConvertLayout, shell::TLayoutConversionArg{}));
    EXPECT_FALSE(Manager().ExecuteParam(TCommandId::Bold, int32_t(1)));
    EXPECT_EQ(attributeAt0(model::CharAttr::Bold), 0);
    EXPECT_EQ(doc.GetRangeText(model::TDocRange{{0, 0}, {0, 7}}, 0), text);
}

} // namespace

TEST_F(EditingCommandsTest, TheTableOfContentsIsRebuiltInPlaceAndTheFieldsOfTheCaretsCodeAreUpdated)
{
    model::TDoc& doc = Open("toc.rtf", "Un\\par Deux\\par Trois");
    for (const int32_t p : {1, 2})
        doc.Paragraph(p)->Format().OutlineLevel = 0;
    PlaceCaret(doc, 0, 0);
    model::TTOC_Options options;
    options.PageNumbers = false;
    editing::actions::BuildTableOfContents(doc, options);
    const auto tables = [&doc] {
        std::vector<model::TField*> found;
        for (const auto& field : doc.Fields().All())
            if (field && field->Kind == model::ObjectKind::Field && field->Code == model::FieldCode::Toc)
                found.push_back(field.get());
        return found;
    };
    const auto entries = [&doc, &tables] {
        const model::TDocRange range = editing::GetFieldRange(doc, *tables().front());
        return range.End.Paragraph - range.Start.Paragraph + 1;
    };
    ASSERT_EQ(tables().size(), 1u);
    const std::u16string instruction = tables().front()->Text;
    const int32_t before = entries();

    // "Un" becomes a heading too: "Actualiser toute la table", from inside the table, lists it.
    int32_t un = -1;
    for (int32_t p = 0; p < doc.ParagraphCount() && un < 0; ++p)
        if (Text(doc, p) == u"Un¶" && p > editing::GetFieldRange(doc, *tables().front()).End.Paragraph)
            un = p;
    ASSERT_GE(un, 0);
    doc.Paragraph(un)->Format().OutlineLevel = 0;
    PlaceCaret(doc, editing::GetFieldRange(doc, *tables().front()).Start.Paragraph, 1);
    doc.Select().SelectionChanged();
    EXPECT_TRUE(Manager().Execute(TCommandId::UpdateContents));
    ASSERT_EQ(tables().size(), 1u) << "rebuilt in place, not a second table";
    EXPECT_EQ(tables().front()->Text, instruction);
    EXPECT_EQ(entries(), before + 1);
    Manager().Execute(TCommandId::Undo);
    ASSERT_EQ(tables().size(), 1u);
    EXPECT_EQ(entries(), before);

    // The page numbers of the table: its entries stay.
    PlaceCaret(doc, editing::GetFieldRange(doc, *tables().front()).Start.Paragraph, 1);
    doc.Select().SelectionChanged();
    EXPECT_TRUE(Manager().Execute(TCommandId::UpdateContentsPageNumbers));
    EXPECT_EQ(entries(), before);
}

TEST_F(EditingCommandsTest, UpdatingTheFieldAtTheCaretShowsTheNewPageCountAndUndoes)
{
    model::TDoc& doc = Open("pages.rtf", "Un\\par Deux");
    // What the first paragraph shows of numbers: the field's result, the text has none.
    const auto shown = [&doc] {
        std::u16string digits;
        for (const char16_t c : Text(doc, 0))
            if (c >= u'0' && c <= u'9')
                digits += c;
        return digits;
    };
    PlaceCaret(doc, 0, 0);
    doc.Select().SelectionChanged();
    ASSERT_NE(editing::actions::InsertFieldOfCode(doc, 26), nullptr);
    const std::u16string one = Text(doc, 0);
    EXPECT_EQ(shown(), u"1");
    // A page break the field does not know of yet.
    PlaceCaret(doc, 1, 0);
    doc.Select().SelectionChanged();
    Manager().Execute(TCommandId::InsertPageBreak);
    EXPECT_EQ(shown(), u"1") << "the field keeps its count until it is updated";
    PlaceCaret(doc, 0, 0);
    doc.Select().SelectionChanged();
    EXPECT_TRUE(Manager().Execute(TCommandId::FieldUpdate));
    EXPECT_EQ(shown(), u"2");
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(shown(), u"1");
    EXPECT_EQ(Text(doc, 0), one);
}

TEST_F(EditingCommandsTest, ANewListStartsAtTheCaretAndContinuingJoinsTheListBefore)
{
    model::TDoc& doc = Open("lists.rtf", "Un\\par Deux\\par Trois\\par Quatre");
    model::TAutoList* first = doc.NewList();
    for (int32_t p = 0; p < 4; ++p) {
        model::TParFormat& format = doc.Paragraph(p)->Format();
        format.List = uint32_t(first->Handle());
        format.ListLevel = 0;
    }
    const auto listOf = [&doc](int32_t p) {
        return model::ListOf(doc.Paragraph(p)->Format());
    };
    const auto at = [&](int32_t p) {
        PlaceCaret(doc, p, 0);
        doc.Select().SelectionChanged();
    };

    struct TCase {
        int32_t Paragraph;
        int32_t Id;
        uint8_t Reason; // 0: enabled
    };
    at(0);
    for (const TCase& c :
         {TCase{0, Id(TCommandId::StartNewList), 43}, TCase{0, Id(TCommandId::ContinuePreviousList), 44},
          TCase{2, Id(TCommandId::StartNewList), 0}, TCase{2, Id(TCommandId::ContinuePreviousList), 44}}) {
        at(c.Paragraph);
        EXPECT_EQ(Manager().IsEnabled(platform::TCommandId(c.Id)), c.Reason == 0)
            << c.Paragraph << " " << c.Id;
        if (c.Reason) {
            EXPECT_EQ(Manager().GetDisabledReason(), c.Reason) << c.Paragraph << " " << c.Id;
        }
    }

    // "Commencer une nouvelle liste" at the third item: it and the fourth go to a copy of the list.
    at(2);
    EXPECT_TRUE(Manager().Execute(TCommandId::StartNewList));
    const model::TListHandle second = listOf(2);
    EXPECT_NE(second, first->Handle());
    EXPECT_EQ(listOf(3), second);
    EXPECT_EQ(listOf(1), first->Handle());
    ASSERT_NE(model::TAutoList::FromHandle(second), nullptr);
    EXPECT_TRUE(model::TAutoList::FromHandle(second)->SameLevels(*first, 0));

    // "Continuer la liste précédente" from the fourth item takes the whole new list back.
    at(3);
    EXPECT_TRUE(Manager().IsEnabled(TCommandId::ContinuePreviousList));
    EXPECT_TRUE(Manager().Execute(TCommandId::ContinuePreviousList));
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_EQ(listOf(p), first->Handle()) << p;
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(listOf(2), second);
    EXPECT_EQ(listOf(3), second);

    // An earlier list numbered otherwise is not continued.
    first->Level(0).NumberFormat = model::NumberFormat::LowerRoman;
    at(3);
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::ContinuePreviousList));
    EXPECT_EQ(Manager().GetDisabledReason(), 44);
    shell::RunContinuePreviousList(Manager());
    EXPECT_EQ(listOf(3), second) << "nothing to continue: nothing changes";

    // A paragraph without a list.
    doc.Paragraph(3)->Format().List = 0x80000000u;
    at(3);
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::StartNewList));
    EXPECT_EQ(Manager().GetDisabledReason(), 88);
}

TEST_F(EditingCommandsTest, TheListLevelCommandsNeedALevelToGoTo)
{
    // A two-level list (override 1); "Enumeration" carries its level 0, no style its level 1.
    const std::string lists =
        "{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-"
        "360\\li720}"
        "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-"
        "360\\li1440}"
        "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\ls1\\ilvl0 Enumeration;}}";
    model::TDoc& doc =
        Open("levels.rtf", lists + "\\pard\\ls1\\ilvl0 un\\par\\pard\\ls1\\ilvl1 deux\\par"
                                   "\\pard\\ls1\\ilvl8 neuf\\par\\pard\\s1\\ls1\\ilvl0 style\\par"
                                   "\\pard sans liste");
    ASSERT_NE(doc.Paragraph(0)->Format().List, 0u);
    ASSERT_EQ(doc.Paragraph(2)->Format().ListLevel, 8);
    struct TCase {
        const char* Name;
        int32_t Paragraph;
        uint8_t Up;   // reason of IncreaseListLevel and ListLevelUp; 0 enabled
        uint8_t Down; // of DecreaseListLevel and ListLevelDown
    };
    const TCase cases[] = {
        {"level 0", 0, 38, 0},  {"level 1", 1, 0, 0},
        {"level 8", 2, 0, 39},  {"a style's list, no style for the level below", 3, 38, 40},
        {"no list", 4, 38, 39},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaceCaret(doc, c.Paragraph, 0);
        doc.Select().SelectionChanged();
        for (const auto& [ids, reason] :
             {std::pair{std::pair{TCommandId::IncreaseListLevel, TCommandId::ListLevelUp}, c.Up},
              std::pair{std::pair{TCommandId::DecreaseListLevel, TCommandId::ListLevelDown}, c.Down}})
            for (const TCommandId id : {ids.first, ids.second}) {
                EXPECT_EQ(Manager().IsEnabled(id), reason == 0) << Id(id);
                if (reason != 0) {
                    EXPECT_EQ(Manager().GetDisabledReason(), reason) << Id(id);
                }
            }
    }
    // A selection is judged by any of its paragraphs.
    doc.Select().SetSelection(0, 0, 4, 2, 0);
    doc.Select().SelectionChanged();
    EXPECT_TRUE(Manager().IsEnabled(TCommandId::IncreaseListLevel));
    EXPECT_TRUE(Manager().IsEnabled(TCommandId::DecreaseListLevel));
}

TEST_F(EditingCommandsTest, TheSplitDirectionAndThePaneOptionsFollowTheirCommands)
{
    model::TDoc& doc = Open("split.rtf");
    layout::SplitOptions().Orientation = layout::TSplitOrientation::Stacked;
    const uint32_t flags = platform::ViewOptions().Flags;
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::SplitVertical)) << "only a split window has panes";
    ASSERT_TRUE(Manager().Execute(TCommandId::Split));
    EXPECT_EQ(Manager().GetChecked(TCommandId::SplitHorizontal), shell::TChecked::Yes);
    EXPECT_EQ(Manager().GetChecked(TCommandId::SplitVertical), shell::TChecked::No);
    EXPECT_TRUE(Manager().Execute(TCommandId::SplitVertical));
    EXPECT_EQ(layout::DocSplitView(doc).Orientation, layout::TSplitOrientation::SideBySide);
    EXPECT_EQ(Manager().GetChecked(TCommandId::SplitHorizontal), shell::TChecked::No);
    EXPECT_EQ(Manager().GetChecked(TCommandId::SplitVertical), shell::TChecked::Yes);
    // The next split starts side by side too.
    Manager().Execute(TCommandId::RemoveSplit);
    Manager().Execute(TCommandId::Split);
    EXPECT_EQ(layout::DocSplitView(doc).Orientation, layout::TSplitOrientation::SideBySide);
    Manager().Execute(TCommandId::SplitHorizontal);
    EXPECT_EQ(layout::DocSplitView(doc).Orientation, layout::TSplitOrientation::Stacked);

    struct TCase {
        int32_t Id;
        uint32_t Bit;
        bool (*Option)();
    };
    const TCase cases[] = {
        {Id(TCommandId::DimInactivePane), 0x2000,
         [] {
             return layout::PaintSettings().DimInactivePane;
         }},
        {Id(TCommandId::FollowLinksInOtherPane), 0x4000,
         [] {
             return layout::SplitOptions().FollowLinksInOtherPane;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        const bool on = (platform::ViewOptions().Flags & c.Bit) != 0;
        EXPECT_EQ(Manager().GetChecked(platform::TCommandId(c.Id)),
                  on ? shell::TChecked::Yes : shell::TChecked::No);
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Id)));
        EXPECT_EQ((platform::ViewOptions().Flags & c.Bit) != 0, !on);
        EXPECT_EQ(c.Option(), !on);
        EXPECT_EQ(Manager().GetChecked(platform::TCommandId(c.Id)),
                  on ? shell::TChecked::No : shell::TChecked::Yes);
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_EQ(c.Option(), on);
    }
    EXPECT_EQ(platform::ViewOptions().Flags, flags);
    Manager().Execute(TCommandId::RemoveSplit);
}

TEST_F(EditingCommandsTest, CentringTheWindowScrollsToTheMiddleOfThePageAreaAndKeepsTheHeight)
{
    model::TDoc& doc = Open("centre.rtf");
    ASSERT_NE(doc.Window(), nullptr);
    const int32_t width = doc.Window()->ViewWidth();
    Manager().ExecuteParam(TCommandId::ZoomTo, shell::TZoomArg{300, model::TZoomMode::None});
    doc.View().ScrollTo(host::TPoint{0, 300});
    const int32_t y = doc.View().ScrollOrigin().Y;
    EXPECT_TRUE(Manager().Execute(TCommandId::CentreDocumentWindow));
    // Whatever width the page area has once laid out, the window shows its middle.
    const int32_t extent = doc.View().DocumentExtent().Cx;
    ASSERT_GT(extent, width);
    EXPECT_EQ(doc.View().ScrollOrigin().X, (extent - width) / 2);
    EXPECT_EQ(doc.View().ScrollOrigin().Y, y);
}

TEST_F(CommandHandlersTest, TheMapTabsAndPictureCommandsReachTheLayersThatOwnThem)
{
    TInsertsPage panels;
    TStringEntry dialogs;
    Open("a.rtf");
    host::ClearUninstalledCalls();
    // The map is a panel: its commands go to it as they are (they act only while it shows, and it
    // does not show here: the document stays as it was).
    for (const TCommandId command : {TCommandId::OutlineExpandAll, TCommandId::OutlineCollapseAll}) {
        const shell::TRowRun run = shell::CommandRunOf(Id(command));
        ASSERT_TRUE(run);
        run(Manager(), command);
    }
    EXPECT_FALSE(Dispatcher().ActiveDoc()->IsModified());
    int32_t tabsDialogs = 0;
    dialogruns::AcceptRun<dialogs::TEditTabsForm>() = [&tabsDialogs](dialogs::TEditTabsForm&) {
        ++tabsDialogs;
        return false;
    };
    Manager().Execute(TCommandId::Tabs);
    dialogruns::AcceptRun<dialogs::TEditTabsForm>() = nullptr;
    EXPECT_EQ(tabsDialogs, 1);
    // Pictures come from the picture open dialog, which the program has.
    std::vector<std::u16string> titles;
    host::SetFileDialogRunner([&titles](const host::TFileDialogRequest& request) {
        titles.push_back(request.Title);
        return host::TFileDialogResult{};
    });
    Manager().Execute(TCommandId::InsertPicture);
    host::SetFileDialogRunner({});
    EXPECT_EQ(StandInsReached(), std::vector<std::string>{});
    EXPECT_EQ(titles, std::vector<std::u16string>{u"Ouvrir l'image"});
}

/// An 8 x 8 red picture, as a PNG file.
static std::string SmallPng()
{
    static constexpr char Png[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00"
        "\x08\x08\x02\x00\x00\x00\x4b\x6d\x29\xdc\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
        "\xc0\x80\x15\x61\x17\x1d\xb4\x12\x00\x28\xff\x3f\xc1\x6e\xec\xdf\x61\x00\x00\x00\x00\x49\x45"
        "\x4e\x44\xae\x42\x60\x82";
    return std::string(Png, sizeof Png - 1);
}

/// The page setup dialog: notes the setup it is shown and answers OK with a wider left margin.
class TPageSetupDialogs {
public:
    TPageSetupDialogs()
    {
        dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [this](dialogs::TPageFormatForm& form) {
            Shown.push_back(form.Params());
            form.Editor().Params().LeftMargin = 2880;
            EXPECT_EQ(form.Scope(), model::TApplyTo::WholeDocument);
            return true;
        };
    }
    ~TPageSetupDialogs() { dialogruns::AcceptRun<dialogs::TPageFormatForm>() = nullptr; }
    TPageSetupDialogs(const TPageSetupDialogs&) = delete;
    TPageSetupDialogs& operator=(const TPageSetupDialogs&) = delete;
    std::vector<model::TPageParams> Shown;
};

TEST_F(CommandHandlersTest, PageSetupOrientationAndPreviewChangeTheDocumentAndComeBack)
{
    TPageSetupDialogs dialogs;
    model::TDoc& doc = Open("a.rtf", "{\\margl1000 Bonjour}");
    const model::TPageParams before = doc.Sections().At(0)->PageParams;
    EXPECT_TRUE(Manager().Execute(TCommandId::PageSetup));
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].LeftMargin, before.LeftMargin) << "the dialog starts from the caret's section";
    EXPECT_EQ(doc.Sections().At(0)->PageParams.LeftMargin, 2880);

    const uint8_t portrait = doc.Sections().At(0)->PageParams.Orientation;
    EXPECT_TRUE(Manager().Execute(TCommandId::ToggleOrientation));
    EXPECT_NE(doc.Sections().At(0)->PageParams.Orientation, portrait);
    EXPECT_EQ(doc.Sections().At(0)->PageParams.LeftMargin, 2880) << "only the orientation turns";
    EXPECT_TRUE(Manager().Execute(TCommandId::ToggleOrientation));
    EXPECT_EQ(doc.Sections().At(0)->PageParams.Orientation, portrait);

    EXPECT_TRUE(Manager().Execute(TCommandId::PrintPreview));
    EXPECT_TRUE(doc.View().IsPrintPreview());
    EXPECT_EQ(Manager().GetChecked(TCommandId::PrintPreview), shell::TChecked::Yes);
    EXPECT_TRUE(Manager().Execute(TCommandId::ClosePrintPreview));
    EXPECT_FALSE(doc.View().IsPrintPreview());
}

TEST_F(CommandHandlersTest, PageSetupDialogOkChangesTheSetupAndCancelNothing)
{
    model::TDoc& doc = Open("a.rtf", "{\\margl1000 Bonjour}");
    int32_t shown = 0;
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](dialogs::TPageFormatForm& form) {
        auto* left = form.Find<platform::TUpDownEdit>("LMEdt");
        EXPECT_EQ(left->GetTwips(), model::UnitsToTwips(model::TwipsToUnits(1000)));
        left->SetTwips(2551);
        shown = left->GetTwips();
        return true;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::PageSetup));
    EXPECT_EQ(doc.Sections().At(0)->PageParams.LeftMargin, shown);

    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [](dialogs::TPageFormatForm& form) {
        form.Find<platform::TUpDownEdit>("LMEdt")->SetTwips(4000);
        return false;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::PageSetup));
    EXPECT_EQ(doc.Sections().At(0)->PageParams.LeftMargin, shown);
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = nullptr;
}

// Run from the sections page of the control board, the page setup and the columns offer only the
// section at the caret and change it alone; run otherwise, they offer the usual choices.
TEST_F(CommandHandlersTest, TheSectionsPageHoldsPageSetupAndColumnsToTheSection)
{
    model::TDoc& doc = Open("a.rtf", "{\\margl1000 Un\\sect Deux}");
    ASSERT_EQ(doc.Sections().Count(), 2);
    std::vector<std::pair<bool, model::TApplyTo>> offered;
    auto note = [&](platform::TComboBox* scopes, model::TApplyTo scope) {
        ASSERT_NE(scopes, nullptr);
        offered.emplace_back(scopes->Enabled(), scope);
    };
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](dialogs::TPageFormatForm& form) {
        note(form.Find<platform::TComboBox>("ApplyBx"), form.Scope());
        form.Find<platform::TUpDownEdit>("LMEdt")->SetTwips(2551);
        return true;
    };
    dialogruns::AcceptRun<dialogs::TColumnEditForm>() = [&](dialogs::TColumnEditForm& form) {
        note(form.Find<platform::TComboBox>("ApplyToCmbBx"), form.Scope());
        form.ControlChange(form.FindComponent("Preset2Bx"));
        return true;
    };
    platform::SetProgramState(platform::ProgramState::SectionPanelScope, true);
    EXPECT_TRUE(Manager().Execute(TCommandId::PageSetup));
    EXPECT_TRUE(Manager().Execute(TCommandId::Columns));
    platform::SetProgramState(platform::ProgramState::SectionPanelScope, false);
    ASSERT_EQ(doc.Sections().Count(), 2);
    EXPECT_NE(doc.Sections().At(0)->PageParams.LeftMargin, 1000);
    EXPECT_EQ(doc.Sections().At(1)->PageParams.LeftMargin, 1000) << "the other section keeps its margin";
    EXPECT_EQ(doc.Sections().At(0)->Format.ColumnCount, 2);
    EXPECT_EQ(doc.Sections().At(1)->Format.ColumnCount, 1);

    EXPECT_TRUE(Manager().Execute(TCommandId::PageSetup));
    EXPECT_TRUE(Manager().Execute(TCommandId::Columns));
    const std::pair<bool, model::TApplyTo> held{false, model::TApplyTo::ThisSection};
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[0], held);
    EXPECT_EQ(offered[1], held);
    EXPECT_TRUE(offered[2].first) << "the command alone offers a choice";
    EXPECT_TRUE(offered[3].first);
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = nullptr;
    dialogruns::AcceptRun<dialogs::TColumnEditForm>() = nullptr;
}

/// The synonyms dialog answers a fixed word (none: it is closed) and notes the word it opened on. A
/// small French thesaurus stands where the program looks for it.
class TThesaurus {
public:
    TThesaurus() : m_saved(dialogruns::AcceptRun<dialogs::TThesForm>())
    {
        const std::u16string file = language::GetThesaurusFileName(model::LanguageIdOf(0x040C));
        EXPECT_FALSE(file.empty());
        const fs::path path = host::Utf16ToUtf8(file);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBFmaison|1\n(nom)|demeure|logis\n"
                                                 "bonjour|1\n(nom)|salut\n";
        dialogruns::AcceptRun<dialogs::TThesForm>() = [this](dialogs::TThesForm& form) {
            Captions.push_back(form.Caption());
            Asked.push_back(form.Browser().Current());
            if (Answer.empty())
                return false;
            form.Browser().Typed(Answer);
            return true;
        };
    }
    ~TThesaurus() { dialogruns::AcceptRun<dialogs::TThesForm>() = m_saved; }
    std::u16string Answer;
    std::vector<std::u16string> Asked;
    std::vector<std::string> Captions;

private:
    std::function<bool(dialogs::TThesForm&)> m_saved;
};

TEST_F(CommandHandlersTest, TheThesaurusReplacesTheWordInItsOwnCase)
{
    TThesaurus thesaurus;
    model::TDoc& doc = Open("a.rtf", "\\lang1036 Bonjour MONDE l'ami");
    struct TCase {
        int32_t Offset;
        const char16_t* Answer;
        const char16_t* Asked;
        const char16_t* Text;
    };
    const TCase cases[] = {
        {2, u"salut", u"Bonjour", u"Salut MONDE l'ami"},
        {8, u"terre", u"MONDE", u"Salut TERRE l'ami"},
        {8, u"", u"TERRE", u"Salut TERRE l'ami"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Answer));
        doc.Select().Ranges().Reset();
        model::MakePosition(0, c.Offset, doc.Select().Caret);
        thesaurus.Answer = c.Answer;
        thesaurus.Asked.clear();
        EXPECT_TRUE(Manager().Execute(TCommandId::Thesaurus));
        EXPECT_EQ(thesaurus.Asked, std::vector<std::u16string>{c.Asked});
        EXPECT_EQ(doc.GetRangeText({{0, 0}, {0, doc.ParagraphLength(0) - 1}}, 0), c.Text);
    }
}

// Maj+F7 on a word: the synonym chosen takes its place, and one undo brings the word back.
TEST_F(EditingCommandsTest, TheChosenSynonymReplacesTheWordAsOneUndoStep)
{
    TThesaurus thesaurus;
    model::TDoc& doc = Open("a.rtf", "\\lang1036 une maison blanche");
    PlaceCaret(doc, 0, 6);
    thesaurus.Answer = u"demeure";
    EXPECT_TRUE(Manager().Execute(TCommandId::Thesaurus));
    EXPECT_EQ(thesaurus.Asked, std::vector<std::u16string>{u"maison"});
    EXPECT_EQ(Text(doc, 0), u"une demeure blanche¶");
    EXPECT_EQ(shell::PendingOperationName(Id(TCommandId::Undo)), u"synonymes");
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(Text(doc, 0), u"une maison blanche¶");
    Manager().Execute(TCommandId::Redo);
    EXPECT_EQ(Text(doc, 0), u"une demeure blanche¶");
}

// Automatic hyphenation goes on and off from its menu item, which shows its state, one undo step each.
TEST_F(EditingCommandsTest, AutomaticHyphenationIsToggledAndShown)
{
    model::TDoc& doc = Open("a.rtf", "\\lang1036 une maison");
    doc.Hyphenation.Automatic = false;
    const bool expected[] = {true, false, true};
    for (const bool on : expected) {
        EXPECT_TRUE(Manager().Execute(TCommandId::AutoHyphenation));
        EXPECT_EQ(doc.Hyphenation.Automatic, on);
        EXPECT_EQ(Manager().GetChecked(TCommandId::AutoHyphenation),
                  on ? shell::TChecked::Yes : shell::TChecked::No);
    }
    Manager().Execute(TCommandId::Undo);
    EXPECT_FALSE(doc.Hyphenation.Automatic);
    EXPECT_EQ(Manager().GetChecked(TCommandId::AutoHyphenation), shell::TChecked::No);
}

// Checking as you type and the wavy lines go on and off from their items, which show the options;
// each command changes its own bit only.
TEST_F(EditingCommandsTest, SpellingOptionsAreToggledAndShown)
{
    Open("a.rtf", "\\lang1036 une maison");
    int32_t& flags = platform::GeneralOptions().SCFlags;
    const int32_t saved = flags;
    constexpr int32_t Start = 0x1F0 | 0x20;
    struct TCase {
        TCommandId Command;
        int32_t Bit;
    };
    for (const TCase& c :
         {TCase{TCommandId::SpellAsYouType, 0x80}, TCase{TCommandId::UnderlineMisspellings, 0x100}}) {
        flags = Start;
        EXPECT_EQ(Manager().GetChecked(c.Command), shell::TChecked::Yes);
        for (const bool on : {false, true}) {
            EXPECT_TRUE(Manager().Execute(c.Command));
            EXPECT_EQ((flags & c.Bit) != 0, on);
            EXPECT_EQ(flags & ~c.Bit, Start & ~c.Bit);
            EXPECT_EQ(Manager().GetChecked(c.Command), on ? shell::TChecked::Yes : shell::TChecked::No);
        }
    }
    flags = saved;
}

// Checking as you type carries the typing assistant: turning it off asks first (no keeps both on),
// and takes the assistant along; turning it on again offers the assistant back, and only then.
TEST_F(EditingCommandsTest, CheckingAsYouTypeAsksAboutTheTypingAssistant)
{
    Open("a.rtf", "\\lang1036 une maison");
    int32_t& spell = platform::GeneralOptions().SCFlags;
    uint32_t& edit = platform::EditOptions().Flags;
    const int32_t savedSpell = spell;
    const uint32_t savedEdit = edit;
    constexpr uint32_t On = platform::EditFlags::WordCompletion;
    constexpr uint32_t OffWith = platform::EditFlags::TypingAssistantOffWithSpelling;
    const std::string offQuestion = "L'option \"Vérifier l'orthographe pendant la frappe\" est nécessaire";
    const std::string onQuestion = "L'option \"Vérifier l'orthographe pendant la frappe\" a été activée.";
    struct TCase {
        const char* Name;
        bool CheckingOn;
        uint32_t Assistant;
        platform::ModalResult Answer;
        bool CheckingAfter;
        uint32_t AssistantAfter;
        const std::string* Asked;
    };
    const TCase cases[] = {
        {"off, answered no", true, On, platform::ModalResult::No, true, On, &offQuestion},
        {"off, answered yes", true, On, platform::ModalResult::Yes, false, OffWith, &offQuestion},
        {"off, assistant already off", true, 0, platform::ModalResult::Yes, false, 0, nullptr},
        {"on again, answered yes", false, OffWith, platform::ModalResult::Yes, true, On, &onQuestion},
        {"on again, answered no", false, OffWith, platform::ModalResult::No, true, OffWith, &onQuestion},
        {"on, assistant off by itself", false, 0, platform::ModalResult::Yes, true, 0, nullptr},
        {"on, assistant on", false, On, platform::ModalResult::Yes, true, On, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        spell = c.CheckingOn ? 0x1F0 : 0x1F0 & ~0x80;
        edit = (savedEdit & ~(On | OffWith)) | c.Assistant;
        Boxes.Texts.clear();
        Boxes.Answers = {c.Answer};
        EXPECT_TRUE(Manager().Execute(TCommandId::SpellAsYouType));
        EXPECT_EQ((spell & 0x80) != 0, c.CheckingAfter);
        EXPECT_EQ(edit & (On | OffWith), c.AssistantAfter);
        EXPECT_EQ(edit & ~(On | OffWith), savedEdit & ~(On | OffWith));
        if (c.Asked) {
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            EXPECT_EQ(Boxes.Texts[0].rfind(*c.Asked, 0), 0u) << Boxes.Texts[0];
        } else {
            EXPECT_TRUE(Boxes.Texts.empty());
        }
    }
    spell = savedSpell;
    edit = savedEdit;
}

// The language tools' commands open their dialogs on the document's language; what is accepted there
// reaches the document, what is cancelled leaves it as it was.
TEST_F(EditingCommandsTest, TheLanguageToolCommandsOpenTheirDialogs)
{
    TThesaurus thesaurus;
    const auto savedOptions = dialogruns::ModalRun<dialogs::THyphOptForm>();
    const auto savedChooser = dialogruns::AcceptRun<dialogs::TChooseLangForm>();
    std::vector<std::string> captions;
    bool accept = false;
    dialogruns::ModalRun<dialogs::THyphOptForm>() = [&](dialogs::THyphOptForm& form) {
        captions.push_back(form.Caption());
        if (!accept)
            return platform::ModalResult::Cancel;
        // "&Manuelle..." with automatic hyphenation on: confirmed, it goes off.
        form.DlgButtonClick(form.FindComponent("ManBtn"));
        return form.ModalResult();
    };
    dialogruns::AcceptRun<dialogs::TChooseLangForm>() = [&](dialogs::TChooseLangForm& form) {
        captions.push_back(form.Caption());
        if (!accept)
            return false;
        auto* list = dynamic_cast<platform::TListBox*>(form.FindComponent("LangLstBx"));
        EXPECT_NE(list, nullptr);
        for (size_t i = 0; list && i < form.Listed().size(); ++i)
            if (form.Listed()[i].second == model::LanguageIdOf(0x0407))
                list->SetItemIndex(int32_t(i));
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    const std::string french = host::Utf16ToUtf8(model::LanguageName(model::LanguageIdOf(0x040C)));
    struct TCase {
        TCommandId Command;
        std::string Caption;
        bool Accept;
        std::u16string Text; // after the command
        bool Automatic;      // the document's automatic hyphenation after it
        int32_t Language;    // of the word "maison" after it
    };
    const TCase cases[] = {
        {TCommandId::Hyphenation, "Coupe de mots : " + french, false, u"une maison¶", true, 0x040C},
        {TCommandId::Hyphenation, "Coupe de mots : " + french, true, u"une maison¶", false, 0x040C},
        {TCommandId::Thesaurus, "Synonymes - " + french, false, u"une maison¶", true, 0x040C},
        {TCommandId::Thesaurus, "Synonymes - " + french, true, u"une demeure¶", true, 0x040C},
        {TCommandId::TextLanguage, "Langue du texte", false, u"une maison¶", true, 0x040C},
        {TCommandId::TextLanguage, "Langue du texte", true, u"une maison¶", true, 0x0407},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(Id(c.Command)) + (c.Accept ? " accepted" : " cancelled"));
        model::TDoc& doc = Open("langue.rtf", "\\lang1036 une maison");
        doc.Hyphenation.Automatic = true;
        doc.Select().SetSelection(0, 4, 0, 10, 0);
        captions.clear();
        thesaurus.Captions.clear();
        thesaurus.Answer = c.Accept ? u"demeure" : u"";
        accept = c.Accept;
        Boxes.Texts.clear();
        const int32_t spelling = platform::GeneralOptions().SCFlags;
        EXPECT_TRUE(Manager().Execute(c.Command));
        EXPECT_EQ(platform::GeneralOptions().SCFlags, spelling) << "checking as you type comes back";
        if (c.Command == TCommandId::Hyphenation) {
            // What the manual pass turns off while it asks is the option itself.
            editing::TStructureTools& tools = editing::Services().Tools();
            tools.SetChecksSpellingWhileTyping(false);
            EXPECT_EQ(platform::GeneralOptions().SCFlags, spelling & ~0x80);
            EXPECT_FALSE(tools.ChecksSpellingWhileTyping());
            tools.SetChecksSpellingWhileTyping(true);
            EXPECT_EQ(platform::GeneralOptions().SCFlags, spelling | 0x80);
            platform::GeneralOptions().SCFlags = spelling;
        }
        captions.insert(captions.end(), thesaurus.Captions.begin(), thesaurus.Captions.end());
        EXPECT_EQ(captions, std::vector<std::string>{c.Caption});
        EXPECT_EQ(Text(doc, 0), c.Text);
        EXPECT_EQ(bool(doc.Hyphenation.Automatic), c.Automatic);
        // "&Manuelle..." runs the manual pass: the words fit, so it only says it is done.
        if (c.Command == TCommandId::Hyphenation && c.Accept) {
            EXPECT_FALSE(Boxes.Texts.empty());
            EXPECT_EQ(Boxes.Texts.empty() ? "" : Boxes.Texts.back(), "La coupe de mots est terminée.");
        }
        model::TCharFormat format;
        doc.Paragraph(0)->CharFormatAt(5, format);
        EXPECT_EQ(format[model::CharAttr::Language], c.Language);
        // One undo takes back what was accepted.
        Manager().Execute(TCommandId::Undo);
        EXPECT_EQ(Text(doc, 0), u"une maison¶");
        EXPECT_TRUE(doc.Hyphenation.Automatic);
        doc.Paragraph(0)->CharFormatAt(5, format);
        EXPECT_EQ(format[model::CharAttr::Language], 0x040C);
        Dispatcher().CloseDocument(&doc, true);
    }
    dialogruns::ModalRun<dialogs::THyphOptForm>() = savedOptions;
    dialogruns::AcceptRun<dialogs::TChooseLangForm>() = savedChooser;
}

// The language menu starts with the recently used languages, most recent first: a click gives the
// selection that language in one undo step and puts it first; "Supprimer toutes les entrées" empties
// the list, and the menu then shows no language and hides the list's separators.
TEST_F(EditingCommandsTest, TheLanguageMenuStartsWithTheRecentLanguagesTillTheyAreCleared)
{
    model::TLangManager& languages = model::GetLangManager();
    struct TRestore {
        std::vector<model::TLanguageId> Saved = model::GetLangManager().History();
        ~TRestore()
        {
            model::GetLangManager().ClearHistory();
            for (auto it = Saved.rbegin(); it != Saved.rend(); ++it)
                model::GetLangManager().AddToHistory(*it);
        }
    } restore;
    languages.ClearHistory();
    languages.AddToHistory(model::LanguageIdOf(0x0407));
    languages.AddToHistory(model::LanguageIdOf(0x040C));
    // French has a checker: its entry carries the dictionary mark.
    const fs::path folder = m_folder / "orthographe-langues";
    fs::create_directories(folder);
    std::ofstream(folder / "mots.txt") << "une\r\nmaison";
    std::ofstream(folder / "Français.cvk") << "[General]\r\nLanguage=1036\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                                              "Lexicon1=mots.txt\r\n";
    auto checkers = std::make_unique<language::TSpellcheckManager>(Path16(folder) + u"/");
    checkers->EnumerateCheckers();
    language::SetSpellcheckManager(std::move(checkers));
    model::TDoc& doc = Open("langue.rtf", "\\lang1036 une maison");
    doc.Select().SetSelection(0, 4, 0, 10, 0);
    const auto languageAt = [&doc](int32_t offset) {
        model::TCharFormat format;
        doc.Paragraph(0)->CharFormatAt(offset, format);
        return format[model::CharAttr::Language];
    };

    const auto captions_of = [](const platform::TMenu& menu) {
        std::vector<std::u16string> captions;
        for (int32_t i = 0; i < menu.Items()->GetCount(); ++i)
            captions.push_back(menu.Items()->GetItem(i)->CaptionW());
        return captions;
    };
    const auto commands_of = [](const platform::TMenu& menu) {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < menu.Items()->GetCount(); ++i)
            ids.push_back(shell::MenuItemCommand(*menu.Items()->GetItem(i)));
        return ids;
    };
    platform::TPopupMenu menu(nullptr);
    shell::BuildBarDropDown(menu, Id(TCommandId::TextLanguage));
    std::vector<std::u16string> captions = captions_of(menu);
    ASSERT_GT(captions.size(), 3u);
    EXPECT_EQ(captions[0], model::LanguageName(model::LanguageIdOf(0x040C)));
    EXPECT_EQ(captions[1], model::LanguageName(model::LanguageIdOf(0x0407)));
    EXPECT_EQ(menu.Items()->GetItem(0)->SharedGlyph(), 13);
    EXPECT_EQ(menu.Items()->GetItem(1)->SharedGlyph(), -1);
    EXPECT_EQ(commands_of(menu)[2], TCommandId::LanguageHistory1) << "then the stored items";

    menu.Items()->GetItem(1)->OnClick(menu.Items()->GetItem(1));
    EXPECT_EQ(languageAt(5), 0x0407);
    EXPECT_EQ(languageAt(1), 0x040C) << "only the selection";
    EXPECT_EQ(languages.History(),
              (std::vector<model::TLanguageId>{model::LanguageIdOf(0x0407), model::LanguageIdOf(0x040C)}));
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(languageAt(5), 0x040C);

    // Shown again, the menu follows the new order and lists each language once.
    shell::FillLanguageHistory(*menu.Items());
    captions = captions_of(menu);
    EXPECT_EQ(captions[0], model::LanguageName(model::LanguageIdOf(0x0407)));
    EXPECT_EQ(captions[1], model::LanguageName(model::LanguageIdOf(0x040C)));
    EXPECT_EQ(commands_of(menu)[2], TCommandId::LanguageHistory1);

    // The spelling menu's choice, without a selection, goes to its word only.
    doc.Select().SetSelection(0, 1, 0, 1, 0);
    model::TDocRange word;
    model::MakeRangeInParagraph(0, 0, 3, word);
    docwindow::SetTextLanguage(doc, model::LanguageIdOf(0x0410), &word);
    EXPECT_EQ(languageAt(1), 0x0410);
    EXPECT_EQ(languageAt(5), 0x040C);
    EXPECT_EQ(languages.History().front(), model::LanguageIdOf(0x0410u));

    ASSERT_TRUE(Manager().Execute(TCommandId::DeleteAllEntries));
    EXPECT_TRUE(languages.History().empty());
    shell::FillLanguageHistory(*menu.Items());
    shell::RefreshMenu(Manager(), *menu.Items(), false);
    ASSERT_EQ(commands_of(menu).front(), TCommandId::LanguageHistory1);
    for (int32_t i = 0; i < menu.Items()->GetCount(); ++i) {
        const int32_t id = shell::MenuItemCommand(*menu.Items()->GetItem(i));
        if (id == TCommandId::LanguageHistory1 || id == TCommandId::DeleteAllEntries ||
            id == TCommandId::LanguageHistory2) {
            EXPECT_FALSE(menu.Items()->GetItem(i)->Visible()) << id;
        }
    }
    language::SetSpellcheckManager(nullptr);
}

// "Options...", the spelling options and the colour mode's "Personnaliser..." open the options at their
// pages ("Options..." at the page last shown). From the spelling page the dictionary manager runs with its
// backup; cancelled, what it changed is put back, and no backup is left behind either way.
TEST_F(EditingCommandsTest, TheOptionsCommandsOpenTheirPagesAndTheDictionaryManager)
{
    Open("a.rtf", "\\lang1036 une maison");
    const auto savedRunner = dialogruns::AcceptRun<dialogs::TSpellcheckEditForm>();
    const auto savedOptions = dialogruns::ModalRun<dialogs::TOptionsEditorForm>();
    std::vector<int> pages;
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = [&](dialogs::TOptionsEditorForm& form) {
        pages.push_back(form.Editor().Page());
        form.Editor().SetPage(2);
        return platform::ModalResult::Cancel;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::CustomizeColourMode));
    EXPECT_TRUE(Manager().Execute(TCommandId::Options));
    EXPECT_EQ(pages, (std::vector<int>{4, 2}));

    std::vector<std::string> captions;
    std::vector<bool> backedUp;
    for (const bool accept : {false, true}) {
        dialogruns::AcceptRun<dialogs::TSpellcheckEditForm>() = [&](dialogs::TSpellcheckEditForm& form) {
            captions.push_back(form.Caption());
            backedUp.push_back(language::SpellBackup().Active());
            return accept;
        };
        dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = [&](dialogs::TOptionsEditorForm& form) {
            pages.push_back(form.Editor().Page());
            form.Editor().Press("SpellersBtn");
            return accept ? platform::ModalResult::Ok : platform::ModalResult::Cancel;
        };
        EXPECT_TRUE(Manager().Execute(TCommandId::SpellingOptions));
        EXPECT_FALSE(language::SpellBackup().Active());
    }
    EXPECT_EQ(pages, (std::vector<int>{4, 2, 5, 5}));
    EXPECT_EQ(captions, std::vector<std::string>(2, "Vérificateurs et dictionnaires d'orthographe"));
    EXPECT_EQ(backedUp, std::vector<bool>(2, true));
    dialogruns::AcceptRun<dialogs::TSpellcheckEditForm>() = savedRunner;
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = savedOptions;
}

// The default template's font from the options: OK writes a template that is not open; Annuler takes
// back every change made to an open template since the options opened, not only the last.
TEST_F(EditingCommandsTest, TheOptionsEditTheDefaultTemplate)
{
    platform::SystemData().WriteTag(platform::TSysData::UserFolderTag, m_folder.string());
    platform::ResetAppFolders();
    const fs::path normal = Write("Modèles de document/Normal.rtf", "{\\rtf1\\ansi Modèle\\par}");
    const std::string original = Read(normal);
    const auto savedFont = dialogruns::AcceptRun<dialogs::TFontFormatForm>();
    const auto savedOptions = dialogruns::ModalRun<dialogs::TOptionsEditorForm>();
    int fontCalls = 0;
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [&](dialogs::TFontFormatForm& form) {
        ++fontCalls;
        auto* bold = form.Find<platform::TCheckBox>("BoldCheck");
        bold->SetChecked(!bold->Checked());
        return true;
    };
    auto twice = [](platform::ModalResult result) {
        return [result](dialogs::TOptionsEditorForm& form) {
            form.Editor().Choose("TemplateCmb", 0);
            form.Editor().Press("TmplFontBtn");
            form.Editor().Press("TmplFontBtn");
            form.Editor().Press("TmplFontBtn");
            return result;
        };
    };
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = twice(platform::ModalResult::Cancel);
    EXPECT_TRUE(Manager().Execute(TCommandId::Options));
    EXPECT_EQ(Read(normal), original) << "Annuler on a template that is not open";
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = twice(platform::ModalResult::Ok);
    EXPECT_TRUE(Manager().Execute(TCommandId::Options));
    EXPECT_NE(Read(normal), original) << "OK writes it";
    EXPECT_EQ(fontCalls, 6);

    model::TDoc& open = Open("Modèles de document/Normal.rtf", "Modèle");
    const int32_t bold = open.Paragraph(0)->CharAttrAt(model::CharAttr::Bold, 1);
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = twice(platform::ModalResult::Cancel);
    EXPECT_TRUE(Manager().Execute(TCommandId::Options));
    EXPECT_EQ(open.Paragraph(0)->CharAttrAt(model::CharAttr::Bold, 1), bold);
    EXPECT_EQ(editing::UndoListCount(open), 0) << "nothing left to redo either";

    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = savedFont;
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = savedOptions;
    platform::SystemData().WriteTag(platform::TSysData::UserFolderTag, "");
    platform::ResetAppFolders();
}

// The default template's page setup from the options: the dialog offers only the whole template; OK
// writes the new margin, Annuler writes nothing, and takes it back from an open template.
TEST_F(EditingCommandsTest, TheOptionsEditTheDefaultTemplatesPageSetup)
{
    platform::SystemData().WriteTag(platform::TSysData::UserFolderTag, m_folder.string());
    platform::ResetAppFolders();
    const fs::path normal = Write("Modèles de document/Normal.rtf", "{\\rtf1\\ansi\\margl1000 Modèle\\par}");
    const std::string original = Read(normal);
    const auto savedOptions = dialogruns::ModalRun<dialogs::TOptionsEditorForm>();
    int32_t shown = 0;
    int calls = 0;
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](dialogs::TPageFormatForm& form) {
        ++calls;
        auto* scopes = form.Find<platform::TComboBox>("ApplyBx");
        EXPECT_FALSE(scopes->Enabled());
        EXPECT_EQ(scopes->Items().Count(), 1);
        EXPECT_EQ(form.Scope(), model::TApplyTo::WholeDocument);
        auto* left = form.Find<platform::TUpDownEdit>("LMEdt");
        EXPECT_EQ(left->GetTwips(), model::UnitsToTwips(model::TwipsToUnits(1000)));
        left->SetTwips(2551);
        shown = left->GetTwips();
        return true;
    };
    auto options = [](platform::ModalResult result) {
        return [result](dialogs::TOptionsEditorForm& form) {
            form.Editor().Choose("TemplateCmb", 0);
            form.Editor().Press("TmplPageBtn");
            return result;
        };
    };
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = options(platform::ModalResult::Cancel);
    EXPECT_TRUE(Manager().Execute(TCommandId::Options));
    EXPECT_EQ(Read(normal), original) << "Annuler on a template that is not open";
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = options(platform::ModalResult::Ok);
    EXPECT_TRUE(Manager().Execute(TCommandId::Options));
    EXPECT_NE(Read(normal).find("\\margl" + std::to_string(shown)), std::string::npos) << Read(normal);
    EXPECT_EQ(calls, 2);

    Write("Modèles de document/Normal.rtf", original);
    model::TDoc& open = Open("Modèles de document/Normal.rtf", "\\margl1000 Modèle");
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = options(platform::ModalResult::Cancel);
    EXPECT_TRUE(Manager().Execute(TCommandId::Options));
    EXPECT_EQ(open.Sections().At(0)->PageParams.LeftMargin, 1000);
    EXPECT_EQ(editing::UndoListCount(open), 0) << "nothing left to redo either";

    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = nullptr;
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = savedOptions;
    platform::SystemData().WriteTag(platform::TSysData::UserFolderTag, "");
    platform::ResetAppFolders();
}

// "Formats et modèles..." changes the live record at once; Annuler leaves it.
TEST_F(EditingCommandsTest, TheDocumentFormatsCommandEditsTheLiveTemplates)
{
    const platform::TDefDocTemplates before = platform::LiveOptions().DefDocTemplates;
    for (const bool accept : {false, true}) {
        dialogruns::AcceptRun<platform::TForm>() = [&](platform::TForm& form) {
            auto* combo = dynamic_cast<platform::TComboBox*>(form.FindComponent("DefaultCmb"));
            EXPECT_NE(combo, nullptr);
            if (combo) {
                combo->SetItemIndex(4);
                combo->OnChange(combo);
            }
            return accept;
        };
        EXPECT_TRUE(Manager().Execute(TCommandId::DocumentFormats));
        EXPECT_EQ(platform::LiveOptions().DefDocTemplates.DefDocFmt,
                  accept ? dialogs::TemplateFormats()[4] : before.DefDocFmt);
    }
    platform::LiveOptions().DefDocTemplates = before;
    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        return form.ShowModal() == platform::ModalResult::Ok;
    };
}

// "Modifier le dictionnaire" on a misspelt word: with no personal dictionary one is made on yes,
// and its words open in the list editor with the word found ready to be added.
TEST_F(EditingCommandsTest, EditingTheDictionaryOpensItsWordsWithTheWordFound)
{
    const fs::path folder = m_folder / "orthographe";
    fs::create_directories(folder);
    std::ofstream(folder / "mots.txt") << "une\r\nmaison";
    std::ofstream(folder / "Français.cvk") << "[General]\r\nLanguage=1036\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                                              "Lexicon1=mots.txt\r\n";
    auto manager = std::make_unique<language::TSpellcheckManager>(Path16(folder) + u"/");
    manager->PinOptions(0x1F0 | 0x20);
    manager->EnumerateCheckers();
    language::TSpellcheckManager& checkers = *manager;
    language::SetSpellcheckManager(std::move(manager));
    const auto savedRunner = dialogruns::AcceptRun<dialogs::TStrLstEditForm>();
    language::Services().Install(&dialogs::SpellingDialogsService());
    std::vector<std::string> captions;
    std::vector<std::u16string> presets;
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [&](dialogs::TStrLstEditForm& form) {
        captions.push_back(form.Caption());
        presets.push_back(form.Editor().Text());
        form.Editor().Add();
        return true;
    };
    model::TDoc& doc = Open("a.rtf", "\\lang1036 une maisonn");
    PlaceCaret(doc, 0, 7);
    Boxes.Texts.clear();
    EXPECT_TRUE(Manager().Execute(TCommandId::EditDictionary));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0].rfind("Aucun dictionnaire personnel", 0), 0u) << Boxes.Texts[0];
    EXPECT_EQ(captions, std::vector<std::string>{"Dictionnaire personnel \"Mon dictionnaire 1.tlx\""});
    EXPECT_EQ(presets, std::vector<std::u16string>{u"maisonn"});
    language::TSpellchecker* checker = checkers.GetChecker(model::LanguageIdOf(1036), true);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->LexiconWords(0), std::vector<std::u16string>{u"maisonn"});
    EXPECT_TRUE(dialogs::StringListEditorPreset().empty());
    Dispatcher().CloseDocument(&doc, true);
    language::Services().Uninstall(&dialogs::SpellingDialogsService());
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = savedRunner;
    language::SetSpellcheckManager(nullptr);
}

// The spelling menu's commands on the word at the caret: "Toujours ignorer" and "Ajouter au
// dictionnaire" (a personal dictionary made on yes) leave the word accepted; "Supprimer le doublon"
// takes the repeated word with its space, and one undo brings it back.
TEST_F(EditingCommandsTest, TheSpellingMenuCommandsActOnTheWordAtTheCaret)
{
    const fs::path folder = m_folder / "orthographe-menu";
    fs::create_directories(folder);
    std::ofstream(folder / "mots.txt") << "il\r\nvoit\r\nle\r\nchat";
    std::ofstream(folder / "Français.cvk") << "[General]\r\nLanguage=1036\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                                              "Lexicon1=mots.txt\r\n";
    auto manager = std::make_unique<language::TSpellcheckManager>(Path16(folder) + u"/");
    manager->PinOptions(0x1F0 | 0x20);
    manager->EnumerateCheckers();
    language::TSpellcheckManager& checkers = *manager;
    language::SetSpellcheckManager(std::move(manager));
    struct TCase {
        const char* Name;
        TCommandId Command;
        int32_t Caret;
        std::u16string Text; // after the command
        bool MisspeltAfter;  // the word at the caret
    };
    const TCase cases[] = {
        {"ignored everywhere", TCommandId::IgnoreAlways, 23, u"il voit le le chat tecxte gatto¶", false},
        {"added to a new personal dictionary", TCommandId::AddToDictionary, 28,
         u"il voit le le chat tecxte gatto¶", false},
        {"the repeated word deleted", TCommandId::DeleteDoubledWord, 12, u"il voit le chat tecxte gatto¶",
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open("menu.rtf", "\\lang1036 il voit le le chat tecxte gatto");
        // "Ajouter au dictionnaire" waits for a word the check marked.
        PlaceCaret(doc, 0, c.Caret);
        EXPECT_FALSE(Manager().IsEnabled(TCommandId::AddToDictionary));
        language::CheckParagraphRange(checkers, doc, 0, 0, doc.ParagraphLength(0));
        EXPECT_TRUE(Manager().IsEnabled(TCommandId::AddToDictionary));
        PlaceCaret(doc, 0, 4);
        EXPECT_FALSE(Manager().IsEnabled(TCommandId::AddToDictionary)) << "\"voit\" is right";
        doc.Select().SetSelection(0, 0, 0, 22, 0);
        EXPECT_TRUE(Manager().IsEnabled(TCommandId::AddToDictionary)) << "a selection holding a marked word";
        PlaceCaret(doc, 0, c.Caret);
        const language::TSpellingWord before = language::CheckWordAtCaret(doc);
        EXPECT_TRUE(before.Misspelt || before.Doubled) << host::Utf16ToUtf8(before.Text);
        Boxes.Texts.clear();
        Boxes.Answers = {platform::ModalResult::Yes};
        EXPECT_TRUE(Manager().Execute(c.Command));
        EXPECT_EQ(Text(doc, 0), c.Text);
        if (c.Command != TCommandId::DeleteDoubledWord) {
            PlaceCaret(doc, 0, c.Caret);
            const language::TSpellingWord after = language::CheckWordAtCaret(doc);
            EXPECT_EQ(after.Text, before.Text);
            EXPECT_EQ(after.Misspelt, c.MisspeltAfter);
        } else {
            Manager().Execute(TCommandId::Undo);
            EXPECT_EQ(Text(doc, 0), u"il voit le le chat tecxte gatto¶");
        }
        Dispatcher().CloseDocument(&doc, true);
    }
    language::ClearIgnoredWords();
    language::SetSpellcheckManager(nullptr);
}

TEST_F(CommandHandlersTest, StatisticsMarksAndTheBackupFolderShowThemselves)
{
    TLinkRecorder links;
    model::TDoc& doc = Open("a.rtf", "Trois petits mots");
    Boxes.Texts.clear();
    EXPECT_TRUE(Manager().Execute(TCommandId::Statistics));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("Mots : 3"), std::string::npos) << Boxes.Texts[0];

    const bool marks = layout::PaintSettings().ShowMarks;
    EXPECT_TRUE(Manager().Execute(TCommandId::ShowFormattingMarks));
    EXPECT_NE(layout::PaintSettings().ShowMarks, marks);
    EXPECT_EQ(Manager().GetChecked(TCommandId::ShowFormattingMarks) == shell::TChecked::Yes,
              layout::PaintSettings().ShowMarks);
    EXPECT_TRUE(Manager().Execute(TCommandId::ShowFormattingMarks));
    EXPECT_EQ(layout::PaintSettings().ShowMarks, marks);

    EXPECT_TRUE(Manager().Execute(TCommandId::ViewBackups));
    ASSERT_EQ(links.Opened.size(), 1u);
    EXPECT_TRUE(links.Opened[0].starts_with(u"file://"));
    EXPECT_TRUE(fs::is_directory(host::Utf16ToUtf8(links.Opened[0].substr(7)))) << "the folder is made";
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CommandHandlersTest, InsertingPicturesPastesEachChosenFile)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour");
    const fs::path first = Write("un.png", SmallPng());
    const fs::path second = Write("deux.png", SmallPng());
    host::TFileDialogRequest asked;
    host::SetFileDialogRunner([&](const host::TFileDialogRequest& request) {
        asked = request;
        host::TFileDialogResult result;
        result.Accepted = true;
        result.Files = {Path16(first), Path16(second)};
        return result;
    });
    Manager().ExecuteParam(TCommandId::InsertPictureDialog, shell::TCommandArg{Path16(m_folder)});
    host::SetFileDialogRunner({});
    EXPECT_TRUE(asked.MultiSelect);
    EXPECT_EQ(asked.Folder, Path16(m_folder)) << "the folder given starts the dialog";
    EXPECT_EQ(doc.Shapes().All().size(), 2u) << "each chosen file";
}

TEST_F(EditingCommandsTest, TheSelectedInsertIsPlacedAtTheCaretOrCopiedThroughADocumentOfItsOwn)
{
    TInsertsPage panels;
    model::TDoc& doc = Open("a.rtf", "Bonjour");
    PlaceCaret(doc, 0, 0);
    doc.Select().SelectionChanged();
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::PlaceInsert));
    EXPECT_EQ(Manager().GetDisabledReason(), 72);
    panels.Select(Path16(Write("inserts/salut.rtf", "{\\rtf1\\ansi Salut }")));

    EXPECT_TRUE(Manager().Execute(TCommandId::PlaceInsert));
    EXPECT_EQ(Text(doc, 0).substr(0, 5), u"Salut") << host::Utf16ToUtf8(Text(doc, 0));
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(Text(doc, 0), u"Bonjour¶");

    // The copy goes through a document of its own, freed afterwards; the target comes back.
    const size_t open = Dispatcher().OpenDocuments().size();
    EXPECT_TRUE(Manager().Execute(TCommandId::CopyInsert));
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), open);
    EXPECT_EQ(Dispatcher().ActiveDoc(), &doc);
    EXPECT_EQ(shell::GetTargetDoc(), &doc);
    PlaceCaret(doc, 0, 7);
    doc.Select().SelectionChanged();
    Manager().SetStateBits(shell::ShellState::ClipboardChanged, true); // as the clipboard's watcher does
    EXPECT_TRUE(Manager().Execute(TCommandId::EditPaste));
    EXPECT_NE(Text(doc, 0).find(u"Salut"), std::u16string::npos) << host::Utf16ToUtf8(Text(doc, 0));
}

TEST_F(EditingCommandsTest, TheDropCapAtTheCaretIsSelectedWholeAndRemovedWithUndo)
{
    model::TDoc& doc = Open("dropcap.rtf", "Bonjour le monde");
    PlaceCaret(doc, 0, 0);
    doc.Select().SelectionChanged();
    editing::actions::SetDropCap(doc, editing::TDropCapSettings{});
    const auto dropCaps = [&doc] {
        return std::count_if(doc.Fields().All().begin(), doc.Fields().All().end(), [](const auto& field) {
            return field && field->Kind == model::ObjectKind::DropCap;
        });
    };
    ASSERT_EQ(dropCaps(), 1);

    PlaceCaret(doc, 0, 0);
    doc.Select().SelectionChanged();
    EXPECT_TRUE(Manager().Execute(TCommandId::SelectDropCap));
    ASSERT_TRUE(doc.Select().HasSelection());
    model::TDocRange span;
    doc.Select().Ranges().GetSpan(span);
    EXPECT_EQ(span.Start.Offset, 0);
    EXPECT_EQ(span.End.Offset, 1) << "the letter of the drop cap";

    EXPECT_TRUE(Manager().Execute(TCommandId::DeleteDropCap));
    EXPECT_EQ(dropCaps(), 0);
    EXPECT_EQ(Text(doc, 0), u"Bonjour le monde¶");
    Manager().Execute(TCommandId::Undo);
    EXPECT_EQ(dropCaps(), 1);
}

TEST_F(EditingCommandsTest, FullScreenStopsCopyingAFormatUnlessTheControlBoardStaysInFullScreen)
{
    Open("un.rtf");
    const uint8_t kept = platform::ViewOptions().FSGui;
    for (const uint8_t gui : {uint8_t(0), uint8_t(0x10)}) {
        SCOPED_TRACE(int(gui));
        platform::ViewOptions().FSGui = gui;
        Manager().SetMouseTool(shell::TMouseTool::CopyingFormat);
        EXPECT_TRUE(Manager().Execute(TCommandId::FullScreen));
        EXPECT_EQ(Manager().MouseTool() == shell::TMouseTool::CopyingFormat, gui != 0);
        Manager().Execute(TCommandId::FullScreen);
        Manager().SetMouseTool(shell::TMouseTool::Normal);
    }
    platform::ViewOptions().FSGui = kept;
}

namespace {

/// An 8 x 8 PNG as RTF picture data.
constexpr const char* PicturePng =
    "89504e470d0a1a0a0000000d49484452000000080000000808020000004b6d29dc0000001249444154789c63f8cfc0801561"
    "171db4120028ff3fc16eecdf610000000049454e44ae426082";

TEST_F(EditingCommandsTest, PicturesAndRulesOfTheSelectionAreSelectedAndDeletedApart)
{
    const std::string picture =
        "{\\pict\\pngblip\\picw8\\pich8\\picwgoal120\\pichgoal120 "s + PicturePng + "}";
    const std::string rule =
        "{\\pict{\\*\\picprop{\\sp{\\sn fHorizRule}{\\sv 1}}}\\pngblip\\picwgoal3000\\pichgoal20 "s +
        PicturePng + "}";
    model::TDoc& doc = Open("objects.rtf", "a" + picture + "b\\par " + rule + "\\par c");
    ASSERT_EQ(doc.Shapes().All().size(), 2u);
    const int32_t last = doc.ParagraphCount() - 1;
    const auto selectAll = [&] {
        doc.Select().SetSelection(0, 0, last, doc.ParagraphLength(last) - 1, 0);
        doc.Select().SelectionChanged();
    };
    // The selection afterwards: one object character, a rule or not.
    const auto selectedObject = [&doc](bool rule) {
        if (!doc.Select().HasSelection() || doc.Select().Ranges().GetCount() != 1)
            return false;
        const model::TDocRange range = doc.Select().Ranges().GetRange(0);
        if (range.Start.Paragraph != range.End.Paragraph || range.End.Offset != range.Start.Offset + 1)
            return false;
        if (doc.Paragraph(range.Start.Paragraph)->GetCharAt(range.Start.Offset) !=
            model::PlainChar::InlineShape)
            return false;
        return (range.Start.Paragraph != 0) == rule;
    };
    const auto objects = [&doc](int32_t paragraph) {
        const std::u16string text = Text(doc, paragraph);
        return std::count(text.begin(), text.end(), model::PlainChar::InlineShape);
    };
    struct TCase {
        int32_t Select;
        int32_t Delete;
        bool Rule;
    };
    // An inline picture in the text selection is enough to enable the picture commands.
    doc.Select().SetSelection(last, 0, last, 1, 0);
    doc.Select().SelectionChanged();
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::SelectPicture));
    EXPECT_EQ(Manager().GetDisabledReason(), 83);
    selectAll();
    EXPECT_TRUE(Manager().IsEnabled(TCommandId::DeletePicture));

    for (const TCase c : {TCase{Id(TCommandId::SelectPicture), Id(TCommandId::DeletePicture), false},
                          TCase{Id(TCommandId::SelectRule), Id(TCommandId::DeleteRule), true}}) {
        SCOPED_TRACE(c.Select);
        selectAll();
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Select)));
        EXPECT_TRUE(selectedObject(c.Rule));

        selectAll();
        const std::u16string before = Text(doc, 0);
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Delete)));
        EXPECT_EQ(objects(0), c.Rule ? 1 : 0);
        EXPECT_EQ(objects(1), c.Rule ? 0 : 1);
        EXPECT_EQ(Text(doc, doc.ParagraphCount() - 1).substr(0, 1), u"c") << "the text stays";
        Manager().Execute(TCommandId::Undo);
        EXPECT_EQ(Text(doc, 0), before);
        EXPECT_EQ(objects(0) + objects(1), 2) << "one undo step brings the object back";
    }

    // Copying the pictures leaves the selection as it was.
    doc.Select().SetSelection(0, 0, 0, 3, 0);
    doc.Select().SelectionChanged();
    EXPECT_TRUE(Manager().Execute(TCommandId::CopyPicture));
    ASSERT_TRUE(doc.Select().HasSelection());
    EXPECT_EQ(doc.Select().Ranges().GetRange(0).Start.Offset, 0);
    EXPECT_EQ(doc.Select().Ranges().GetRange(0).End.Offset, 3);
}

TEST_F(EditingCommandsTest, TightWrappingEditsTheWrapPointsOfALoneShapeUntilAskedAgain)
{
    model::TDoc& doc = Open("wrap.rtf");
    model::TShape* shape = doc.Shapes().NewShape();
    shape->Props().WrapType = 2;
    doc.Select().SelectedShapes() = {shape};
    model::TShape*& edited = layout::DocPaint(doc).WrapPolygonShape;
    uint32_t& options = platform::GeneralOptions().FlagsDOff;
    const uint32_t kept = options;

    options &= ~0x8u;
    EXPECT_TRUE(Manager().Execute(TCommandId::WrapThrough));
    EXPECT_EQ(shape->Props().WrapType, 5);
    EXPECT_EQ(edited, nullptr) << "the option is off";
    options |= 0x8;
    EXPECT_TRUE(Manager().Execute(TCommandId::WrapTight));
    EXPECT_EQ(shape->Props().WrapType, 4);
    EXPECT_EQ(edited, shape);
    Manager().Execute(TCommandId::EditWrapPoints);
    EXPECT_EQ(edited, nullptr) << "asked again, the editing stops";
    Manager().Execute(TCommandId::EditWrapPoints);
    EXPECT_EQ(edited, shape);

    shape->Props().WrapPolygon = {{0, 0}, {21600, 0}, {0, 21600}};
    ASSERT_TRUE(shape->Props().HasWrapPolygon());
    EXPECT_TRUE(Manager().Execute(TCommandId::ResetWrapPoints));
    EXPECT_FALSE(shape->Props().HasWrapPolygon());
    Manager().Execute(TCommandId::Undo);
    EXPECT_TRUE(shape->Props().HasWrapPolygon()) << "the reset is undone";

    options = kept;
    edited = nullptr;
    doc.Select().SelectedShapes().clear();
}

TEST_F(EditingCommandsTest, AShapeMovesWithTheTextOrStaysOnThePage)
{
    model::TDoc& doc = Open("anchor.rtf");
    model::TShape* shape = doc.Shapes().NewShape();
    doc.Select().SelectedShapes() = {shape};
    struct TCase {
        int32_t Wrap;
        int32_t Reference;
        int32_t Id;
        int32_t After;
    };
    const TCase cases[] = {
        {2, 0, Id(TCommandId::MoveWithText), 2}, {2, 1, Id(TCommandId::MoveWithText), 2},
        {2, 3, Id(TCommandId::MoveWithText), 3}, {2, 2, Id(TCommandId::FixOnPage), 0},
        {2, 3, Id(TCommandId::FixOnPage), 0},    {2, 1, Id(TCommandId::FixOnPage), 1},
        {0, 0, Id(TCommandId::MoveWithText), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Id) + " from " + std::to_string(c.Reference));
        shape->Props().WrapType = c.Wrap;
        shape->Props().SetProp(model::ShapeProp::PosRelV, c.Reference);
        EXPECT_EQ(Manager().Execute(platform::TCommandId(c.Id)), c.Wrap != 0)
            << "an inline shape has no vertical reference";
        EXPECT_EQ(shape->Props().GetProp(model::ShapeProp::PosRelV), c.After);
    }
    doc.Select().SelectedShapes().clear();
}

TEST_F(EditingCommandsTest, ThePainterCommandFormatsTheSelectionAndTheTemplateGoesToItsDialog)
{
    TStringEntry dialogs;
    model::TDoc& doc = Open("painter.rtf", "Une phrase.");
    Manager().Painter().CharFormat[model::CharAttr::Bold] = 1;
    doc.Select().SetSelection(0, 0, 0, 3, 0);
    EXPECT_TRUE(Manager().Execute(TCommandId::ApplyFormatPainter));
    model::TCharFormat format;
    doc.CharFormatInParagraph(0, 1, format);
    EXPECT_EQ(format[model::CharAttr::Bold], 1);
    doc.CharFormatInParagraph(0, 5, format);
    EXPECT_NE(format[model::CharAttr::Bold], 1);
    // The template dialog lists the templates and the other open documents, never the active one.
    Open("modele-source.rtf", "Source.");
    model::TDoc& active = Open("actif.rtf", "Actif.");
    std::vector<std::u16string> listed;
    dialogruns::AcceptRun<dialogs::TApplyTemplateForm>() = [&](dialogs::TApplyTemplateForm& form) {
        auto* list = form.Find<platform::TListBox>("LstBx");
        for (int32_t i = 0; list && i < list->Items().Count(); ++i)
            listed.push_back(list->Items().GetW(i));
        return false;
    };
    EXPECT_TRUE(Manager().Execute(TCommandId::ApplyTemplate));
    dialogruns::AcceptRun<dialogs::TApplyTemplateForm>() = [](dialogs::TApplyTemplateForm& form) {
        return form.ShowModal() == platform::ModalResult::Ok;
    };
    EXPECT_NE(std::find(listed.begin(), listed.end(), u"modele-source.rtf"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), u"actif.rtf"), listed.end());
    EXPECT_FALSE(active.IsModified()) << "cancelled: nothing applied";
}

} // namespace

namespace {

TEST_F(CommandHandlersTest, WrapPointOrderAndAnchorCommandsSayWhyTheyAreRefused)
{
    model::TDoc& doc = Open("reasons.rtf");
    model::TShape* first = doc.Shapes().NewShape();
    model::TShape* second = doc.Shapes().NewShape();
    struct TCase {
        std::vector<model::TShape*> Selected;
        int32_t FirstWrap;
        bool Polygon;
        int32_t Id;
        int32_t Reason; // -1 enabled
    };
    const std::vector<model::TShape*> one{first};
    const std::vector<model::TShape*> both{first, second};
    const TCase cases[] = {
        {{}, 2, false, Id(TCommandId::EditWrapPoints), 83},
        {both, 4, false, Id(TCommandId::EditWrapPoints), Id(TCommandId::FileNewFromTemplate)},
        {one, 0, false, Id(TCommandId::EditWrapPoints), -1},
        {one, 4, false, Id(TCommandId::ResetWrapPoints), 106},
        {one, 4, true, Id(TCommandId::ResetWrapPoints), -1},
        {one, 0, false, Id(TCommandId::BringToFront), 84},
        {one, 0, false, Id(TCommandId::MoveWithText), 84},
        {both, 2, false, Id(TCommandId::FixOnPage), -1},
        {one, 2, false, Id(TCommandId::BringForward), -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        doc.Select().SelectedShapes() = c.Selected;
        first->Props().WrapType = c.FirstWrap;
        first->Props().WrapPolygon = c.Polygon ? std::vector<host::TPoint>{{0, 0}, {21600, 0}, {0, 21600}}
                                               : std::vector<host::TPoint>{};
        EXPECT_EQ(Manager().IsEnabled(platform::TCommandId(c.Id)), c.Reason < 0);
        if (c.Reason >= 0) {
            EXPECT_EQ(Manager().GetDisabledReason(), c.Reason);
        }
    }
    doc.Select().SelectedShapes().clear();
}

} // namespace

namespace {

/// A rich hint box that records its menu's commands.
class TRecordingHintBox final : public shell::THintBoxMenuTarget {
public:
    void HintBoxMenuCommand(int32_t id) override { Commands.push_back(id); }
    std::vector<int32_t> Commands;
};

TEST_F(CommandHandlersTest, TheHintBoxMenuReachesTheBoxThatShowsItAndNothingElse)
{
    Open("hint.rtf");
    const size_t boxes = Boxes.Texts.size();
    // No box: nothing happens, and nothing is said.
    EXPECT_TRUE(Manager().Execute(TCommandId::MapExpandAll));
    EXPECT_EQ(Boxes.Texts.size(), boxes);
    {
        TRecordingHintBox first;
        TRecordingHintBox second;
        shell::SetHintBoxMenuTarget(&first);
        Manager().Execute(TCommandId::MapExpandAll);
        shell::SetHintBoxMenuTarget(&second);
        Manager().Execute(TCommandId::MapCollapseAll);
        shell::ClearHintBoxMenuTarget(&first); // not the box whose menu is open: it stays
        Manager().Execute(TCommandId::MapExpandAll);
        EXPECT_EQ(first.Commands, std::vector<int32_t>{Id(TCommandId::MapExpandAll)});
        EXPECT_EQ(second.Commands,
                  (std::vector<int32_t>{Id(TCommandId::MapCollapseAll), Id(TCommandId::MapExpandAll)}));
    }
    EXPECT_EQ(shell::HintBoxMenuTarget(), nullptr) << "a box that goes takes its menu with it";
    EXPECT_TRUE(Manager().Execute(TCommandId::MapCollapseAll));
    EXPECT_EQ(Boxes.Texts.size(), boxes);
}

/// Two sections made by a break at `breakAt` in one paragraph, told apart by their left margins
/// (1111 and 2222), with the text of each.
class SectionCommandsTest : public EditingCommandsTest {
protected:
    model::TDoc& OpenTwoSections(const char* name, const char* text, int32_t breakAt)
    {
        model::TDoc& doc = Open(name, text);
        PlaceCaret(doc, 0, breakAt);
        EXPECT_TRUE(Manager().Execute(TCommandId::InsertSectionBreakNextPage));
        doc.Sections().UpdateSectionRanges();
        EXPECT_EQ(doc.Sections().Count(), 2);
        if (doc.Sections().Count() == 2) {
            doc.Sections().SectionOfParagraph(0)->PageParams.LeftMargin = 1111;
            doc.Sections().SectionOfParagraph(1)->PageParams.LeftMargin = 2222;
        }
        First = Text(doc, 0);
        Second = Text(doc, 1);
        return doc;
    }
    /// After an undo: both sections with their margins and texts as they were made.
    void ExpectTwoSectionsBack(model::TDoc& doc)
    {
        doc.Sections().UpdateSectionRanges();
        ASSERT_EQ(doc.Sections().Count(), 2);
        EXPECT_EQ(doc.Sections().SectionOfParagraph(0)->PageParams.LeftMargin, 1111);
        EXPECT_EQ(doc.Sections().SectionOfParagraph(1)->PageParams.LeftMargin, 2222);
        EXPECT_EQ(Text(doc, 0), First);
        EXPECT_EQ(Text(doc, 1), Second);
    }
    std::u16string First, Second;
};

TEST_F(SectionCommandsTest, RemovingASectionBreakKeepsTheFormatOfTheSideAsked)
{
    model::TDoc& doc = OpenTwoSections("merge.rtf", "Avant apr\\'e8s", 5);
    ASSERT_EQ(doc.Sections().Count(), 2);
    struct TCase {
        int32_t Id;
        int32_t Caret; // paragraph of the caret
        int32_t Margin;
    };
    // 15641 keeps the caret's section's format, 15642 the following one's; in the last section
    // there is no following one.
    for (const TCase c : {TCase{Id(TCommandId::SectionBreakNextPage), 0, 1111},
                          TCase{Id(TCommandId::SectionBreakEvenPage), 0, 2222},
                          TCase{Id(TCommandId::SectionBreakNextPage), 1, 0},
                          TCase{Id(TCommandId::SectionBreakEvenPage), 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.Id) + " in paragraph " + std::to_string(c.Caret));
        PlaceCaret(doc, c.Caret, 0);
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Id)));
        doc.Sections().UpdateSectionRanges();
        if (!c.Margin) {
            EXPECT_EQ(doc.Sections().Count(), 2);
            continue;
        }
        ASSERT_EQ(doc.Sections().Count(), 1);
        EXPECT_EQ(doc.Sections().SectionOfParagraph(0)->PageParams.LeftMargin, c.Margin);
        EXPECT_EQ(Text(doc, 0), u"Avant¶") << "the break became a paragraph end";
        Manager().Execute(TCommandId::Undo);
        ExpectTwoSectionsBack(doc);
    }
}

TEST_F(SectionCommandsTest, TheHighlightedSectionMergesWithANeighbourOrGoesAndOneUndoBringsItBack)
{
    shell::TBoardOfDocument board;
    model::TDoc& doc = OpenTwoSections("sections-page.rtf", "Un deux trois", 2);
    ASSERT_EQ(doc.Sections().Count(), 2);
    board.Doc = &doc;
    const std::u16string second = Second;
    struct TCase {
        int32_t Id;
        int32_t Section;
        int32_t Margin;           // of the one section left
        std::u16string FirstText; // its first paragraph
    };
    const TCase cases[] = {
        {Id(TCommandId::DeleteSection), 1, 1111,
         u"Un¶"}, // the last section: the text before keeps its format
        {Id(TCommandId::DeleteSection), 0, 2222, second}, // the first: the text after keeps its own
        {Id(TCommandId::MergeSectionWithPrevious), 1, 1111, u"Un¶"}, // with the one before, taking its format
        {Id(TCommandId::MergeSectionWithNext), 0, 2222, u"Un¶"},     // with the one after, taking its format
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Id) + " on section " + std::to_string(c.Section));
        panels::board::HighlightSection(doc, c.Section);
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Id)));
        doc.Sections().UpdateSectionRanges();
        ASSERT_EQ(doc.Sections().Count(), 1);
        EXPECT_EQ(doc.Sections().SectionOfParagraph(0)->PageParams.LeftMargin, c.Margin);
        EXPECT_EQ(Text(doc, 0), c.FirstText);
        if (c.Id == TCommandId::DeleteSection) {
            EXPECT_EQ(doc.LastParagraphOfStory(model::TStory::Main), 0) << "the section's text went with it";
        }
        Manager().Execute(TCommandId::Undo);
        ExpectTwoSectionsBack(doc);
    }
    // Without a highlighted section nothing happens.
    board.Doc = nullptr;
    Manager().Execute(TCommandId::DeleteSection);
    doc.Sections().UpdateSectionRanges();
    EXPECT_EQ(doc.Sections().Count(), 2);
}

using shell::SilentWave;

TEST_F(EditingCommandsTest, ThePainterKeepsTheCaretInPlaceWithItsPointComputedAndSoundsEachTime)
{
    const auto fonts = std::make_unique<layout::TFontManager>();
    model::TDoc& doc = Open("painter-caret.rtf", "Une phrase assez longue.");
    auto output = std::make_unique<host::TRecordingAudioOutput>();
    host::TRecordingAudioOutput& voices = *output;
    auto sounds = std::make_unique<shell::TSoundManager>(std::move(output), [](int32_t) {});
    sounds->Settings().Overrides.emplace_back(editing::Id(shell::TSoundId::FormatPainter),
                                              Path16(Write("peinture.wav", SilentWave(8000))));
    shell::SetSoundManager(std::move(sounds));
    Manager().Painter().CharFormat[model::CharAttr::Bold] = 1;

    layout::PaginateAll(doc);
    const host::TPoint stale{-12345, -12345};
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Manager().SetStateBits(shell::ShellState::KeepCaretAfterPainter, keep);
        doc.Select().SetSelection(0, 4, 0, 10, 0);
        model::MakePosition(0, 10, doc.Select().Caret);
        layout::DocPaint(doc).CaretPoint = stale;
        const size_t played = voices.Voices().size();
        EXPECT_TRUE(Manager().Execute(TCommandId::ApplyFormatPainter));
        EXPECT_EQ(voices.Voices().size(), played + 1) << "the painter's sound plays";
        const host::TPoint point = layout::DocPaint(doc).CaretPoint;
        EXPECT_FALSE(point.X == stale.X && point.Y == stale.Y) << "the caret's point is computed anew";
        EXPECT_EQ(std::make_pair(doc.Select().Caret.Paragraph, doc.Select().Caret.Offset),
                  std::make_pair(0, 10))
            << "the caret stays at the selection's end";
    }
    Manager().SetStateBits(shell::ShellState::KeepCaretAfterPainter, false);
    shell::SetSoundManager(nullptr);
}

namespace {

/// The lists of the program's gallery, by kind (0 bullets, 1 numbers, 2 multilevel lists).
struct TListGallery {
    TListGallery() : Doc(shell::LoadListGalleryDocument())
    {
        for (int32_t kind = 0; kind < 3 && Doc; ++kind)
            Entries[size_t(kind)] = shell::GalleryEntries(*Doc, model::ListKind(kind));
    }
    const model::TAutoList& Entry(int32_t kind, int32_t index) const
    {
        return *Entries[size_t(kind)][size_t(index)];
    }
    model::TDoc* Doc;
    std::array<std::vector<const model::TAutoList*>, 3> Entries;
};

} // namespace

TEST_F(EditingCommandsTest, TheListButtonsSwitchTheSelectionsListOffOrApplyTheirGalleryEntry)
{
    const TListGallery gallery;
    ASSERT_NE(gallery.Doc, nullptr);
    for (const auto& entries : gallery.Entries)
        ASSERT_GE(entries.size(), 3u);
    auto output = std::make_unique<host::TRecordingAudioOutput>();
    host::TRecordingAudioOutput& voices = *output;
    auto sounds = std::make_unique<shell::TSoundManager>(std::move(output), [](int32_t) {});
    sounds->Settings().Overrides.emplace_back(editing::Id(shell::TSoundId::InsertBullets),
                                              Path16(Write("puce.wav", SilentWave(8000))));
    shell::SetSoundManager(std::move(sounds));

    constexpr int32_t None = -1, Bullets = 0, Numbers = 1, Multilevel = 2;
    constexpr int32_t Button = -2, Key = -3; // how the command runs when no entry is picked
    using enum shell::TChecked;
    struct TCase {
        const char* Name;
        std::array<int32_t, 2> Start; // the list kind of the two selected paragraphs (gallery entry 0)
        int32_t Id;
        int32_t Pick;            // Button, Key (Ctrl+Maj+B), else the entry picked in the button's gallery
        int32_t End;             // the kind of the list both paragraphs end in
        int32_t EndEntry;        // its gallery entry; -1: the kind's current one
        shell::TChecked Checked; // the button's state before
    };
    const TCase cases[] = {
        {"Ctrl+Maj+B on plain paragraphs", {None, None}, Id(TCommandId::Bullets), Key, Bullets, -1, No},
        {"bullets on plain paragraphs", {None, None}, Id(TCommandId::Bullets), Button, Bullets, -1, No},
        {"numbers on plain paragraphs", {None, None}, Id(TCommandId::Numbering), Button, Numbers, -1, No},
        {"multilevel on plain paragraphs",
         {None, None},
         Id(TCommandId::OutlineList),
         Button,
         Multilevel,
         -1,
         No},
        {"bullets again", {Bullets, Bullets}, Id(TCommandId::Bullets), Button, None, -1, Yes},
        {"Ctrl+Maj+B again", {Bullets, Bullets}, Id(TCommandId::Bullets), Key, None, -1, Yes},
        {"numbers again", {Numbers, Numbers}, Id(TCommandId::Numbering), Button, None, -1, Yes},
        {"multilevel again", {Multilevel, Multilevel}, Id(TCommandId::OutlineList), Button, None, -1, Yes},
        {"bullets replace numbers", {Numbers, Numbers}, Id(TCommandId::Bullets), Button, Bullets, -1, No},
        {"numbers replace bullets", {Bullets, Bullets}, Id(TCommandId::Numbering), Button, Numbers, -1, No},
        {"multilevel over a simple list",
         {Numbers, Numbers},
         Id(TCommandId::OutlineList),
         Button,
         Multilevel,
         -1,
         No},
        {"bullets over mixed lists", {Bullets, Numbers}, Id(TCommandId::Bullets), Button, None, -1, Mixed},
        {"numbers over a list and none", {Numbers, None}, Id(TCommandId::Numbering), Button, None, -1, Mixed},
        {"a picked bullet entry on bullets", {Bullets, Bullets}, Id(TCommandId::Bullets), 2, Bullets, 2, Yes},
        {"a picked number entry on numbers",
         {Numbers, Numbers},
         Id(TCommandId::Numbering),
         2,
         Numbers,
         2,
         Yes},
        {"a picked multilevel entry on one",
         {Multilevel, Multilevel},
         Id(TCommandId::OutlineList),
         1,
         Multilevel,
         1,
         Yes},
        {"the picked no-list entry", {Bullets, Bullets}, Id(TCommandId::Bullets), -1, None, -1, Yes},
        {"the picked no-list entry on mixed lists",
         {Bullets, Numbers},
         Id(TCommandId::Numbering),
         -1,
         None,
         -1,
         Mixed},
    };
    int32_t file = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open("puces" + std::to_string(file++) + ".rtf", "Un\\par Deux\\par Trois");
        std::array<model::TAutoList*, 3> made{};
        for (int32_t p = 0; p < 2; ++p) {
            const int32_t start = c.Start[size_t(p)];
            if (start == None)
                continue;
            model::TAutoList*& list = made[size_t(start)];
            if (!list) {
                list = doc.NewList();
                list->AssignToDocument(gallery.Entry(start, 0), doc);
            }
            model::TParFormat& format = doc.Paragraph(p)->Format();
            format.List = uint32_t(list->Handle());
            format.ListLevel = 0;
        }
        doc.Select().SetSelection(0, 0, 1, 2, 0);
        doc.Select().SelectionChanged();
        const std::array<model::TListHandle, 2> before = {model::ListOf(doc.Paragraph(0)->Format()),
                                                          model::ListOf(doc.Paragraph(1)->Format())};
        const int32_t undo = doc.UndoIndex;
        const size_t played = voices.Voices().size();
        EXPECT_EQ(Manager().GetChecked(platform::TCommandId(c.Id)), c.Checked) << "the button's state";

        if (c.Pick == Key) {
            EXPECT_TRUE(shell::GetHotKeyManager().HandleKey(
                shell::HotKeyModifier::Ctrl | shell::HotKeyModifier::Shift, 'B'));
        } else if (c.Pick == Button) {
            EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Id)));
        } else {
            shell::ApplyGalleryEntry(c.Id, c.Pick);
        }
        EXPECT_FALSE(Manager().StateWord() & shell::ShellState::GalleryPick) << "the pick bit is put back";

        const int32_t entry =
            c.EndEntry >= 0 ? c.EndEntry
                            : shell::CurrentGalleryEntry(model::ListKind(std::max(c.End, 0)),
                                                         gallery.Entries[size_t(std::max(c.End, 0))].size());
        for (int32_t p = 0; p < 2; ++p) {
            const model::TListHandle handle = model::ListOf(doc.Paragraph(p)->Format());
            if (c.End == None) {
                EXPECT_EQ(handle, model::TListHandle::None) << "paragraph " << p;
                continue;
            }
            const model::TAutoList* list = model::TAutoList::FromHandle(handle);
            EXPECT_TRUE(list && doc.OwnsList(handle)) << "paragraph " << p << " list " << uint32_t(handle);
            EXPECT_TRUE(list && list->SameLevels(gallery.Entry(c.End, entry), 0)) << "paragraph " << p;
        }
        EXPECT_EQ(model::ListOf(doc.Paragraph(2)->Format()), model::TListHandle::None)
            << "outside the selection";
        EXPECT_EQ(voices.Voices().size(), played + (c.End == Bullets ? 1u : 0u)) << "bullets sound";

        // One undo step gives the paragraphs their lists back.
        EXPECT_EQ(doc.UndoIndex, undo + 1);
        Manager().Execute(TCommandId::Undo);
        for (int32_t p = 0; p < 2; ++p)
            EXPECT_EQ(model::ListOf(doc.Paragraph(p)->Format()), before[size_t(p)])
                << "undone, paragraph " << p;
    }
    shell::SetSoundManager(nullptr);
}

TEST_F(EditingCommandsTest, AListButtonReusesTheDocumentsListOfTheSameLevels)
{
    const TListGallery gallery;
    ASSERT_NE(gallery.Doc, nullptr);
    model::TDoc& doc = Open("reprise.rtf", "Un\\par Deux\\par Trois\\par Quatre");
    for (const int32_t id :
         {Id(TCommandId::Bullets), Id(TCommandId::Numbering), Id(TCommandId::OutlineList)}) {
        SCOPED_TRACE(id);
        PlaceCaret(doc, 0, 0);
        doc.Select().SelectionChanged();
        const size_t lists = doc.Lists().size();
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(id)));
        EXPECT_EQ(doc.Lists().size(), lists + 1) << "the first time the gallery's list is added";
        const model::TListHandle first = model::ListOf(doc.Paragraph(0)->Format());
        ASSERT_NE(first, model::TListHandle::None);

        // Far from the first paragraph, with a plain paragraph between.
        PlaceCaret(doc, 3, 0);
        doc.Select().SelectionChanged();
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(id)));
        EXPECT_EQ(doc.Lists().size(), lists + 1) << "the second time the document's list is reused";
        EXPECT_EQ(model::ListOf(doc.Paragraph(3)->Format()), first);

        // Both off again for the next kind.
        for (const int32_t p : {0, 3}) {
            PlaceCaret(doc, p, 0);
            doc.Select().SelectionChanged();
            EXPECT_TRUE(Manager().Execute(platform::TCommandId(id)));
            EXPECT_EQ(model::ListOf(doc.Paragraph(p)->Format()), model::TListHandle::None);
        }
    }
}

TEST_F(EditingCommandsTest, CopyingThePictureOfASelectionCopiesOnlyThePicture)
{
    const std::string picture =
        "{\\pict\\pngblip\\picw8\\pich8\\picwgoal120\\pichgoal120 "s + PicturePng + "}";
    model::TDoc& doc = Open("copy-picture.rtf", "texte avant " + picture + " texte apr\\'e8s");
    host::WriteSystemClipboard({{"text/plain;charset=utf-8", "ancien"}});
    doc.Select().SetSelection(0, 0, 0, doc.ParagraphLength(0) - 1, 0);
    doc.Select().SelectionChanged();
    ASSERT_TRUE(Manager().Execute(TCommandId::CopyPicture));
    const std::vector<host::TClipboardItem> items = host::ReadSystemClipboard();
    const auto find = [&items](std::string_view prefix) -> const host::TClipboardItem* {
        for (const host::TClipboardItem& item : items)
            if (item.MimeType.starts_with(prefix))
                return &item;
        return nullptr;
    };
    const host::TClipboardItem* png = find("image/png");
    ASSERT_NE(png, nullptr) << "the picture is on the clipboard";
    EXPECT_EQ(png->Data.substr(1, 3), "PNG");
    for (const char* type : {"text/plain", "text/rtf", "text/html"})
        if (const host::TClipboardItem* text = find(type)) {
            EXPECT_EQ(text->Data.find("texte"), std::string::npos) << type << ": the text stays behind";
            EXPECT_EQ(text->Data.find("ancien"), std::string::npos) << type;
        }
    // The selection is the whole paragraph again.
    ASSERT_TRUE(doc.Select().HasSelection());
    EXPECT_EQ(doc.Select().Ranges().GetRange(0).End.Offset, doc.ParagraphLength(0) - 1);
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, SimilarFormatsAreSelectedOrTheSearchSaysThereAreNone)
{
    const std::string found = "Corvalen a trouvé %d fragment(s) à la mise en forme identique.";
    const std::string none =
        "Ce document ne contient aucun fragment dont la mise en forme serait identique à "
        "celle de la sélection actuelle.";
    // Paragraph 0 ends in bold (its mark too) and paragraph 1 starts in bold: one run across the
    // paragraph end. Paragraph 2 is centred, paragraphs 3 and 4 have the same spacing value, once
    // as a multiple of a line and once in twips.
    model::TDoc& doc = Open("similar.rtf", "Un {\\b gras\\par suite} puis {\\b fin}\\par "
                                           "\\pard\\qc Centr\\'e9 {\\b mot}\\par "
                                           "\\pard\\sl360\\slmult1 Double\\par \\pard\\sl360\\slmult0 Exact");
    struct TCase {
        const char* Name;
        int32_t Paragraph;
        int32_t Offset;
        int32_t Id;
        std::vector<std::pair<int32_t, int32_t>> Ranges; // start and end paragraphs; empty: none
    };
    const TCase cases[] = {
        {"bold", 0, 5, Id(TCommandId::FindSameFontFormat), {{0, 1}, {1, 1}, {2, 2}}},
        {"bold in a centred paragraph", 2, 10, Id(TCommandId::FindSameFormat), {{2, 2}}},
        {"the only centred paragraph", 2, 2, Id(TCommandId::FindSameParagraphFormat), {}},
        {"spacing as a multiple", 3, 2, Id(TCommandId::FindSameParagraphFormat), {}},
        {"spacing in twips", 4, 2, Id(TCommandId::FindSameParagraphFormat), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaceCaret(doc, c.Paragraph, c.Offset);
        doc.Select().SelectionChanged();
        Boxes.Texts.clear();
        EXPECT_TRUE(Manager().Execute(platform::TCommandId(c.Id)));
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        if (c.Ranges.empty()) {
            EXPECT_EQ(Boxes.Texts[0], none);
            EXPECT_FALSE(doc.Select().HasSelection());
            continue;
        }
        std::vector<std::pair<int32_t, int32_t>> ranges;
        for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
            ranges.emplace_back(doc.Select().Ranges().GetRange(i).Start.Paragraph,
                                doc.Select().Ranges().GetRange(i).End.Paragraph);
        EXPECT_EQ(ranges, c.Ranges);
        std::string message = found;
        message.replace(message.find("%d"), 2, std::to_string(doc.Select().Ranges().GetCount()));
        EXPECT_EQ(Boxes.Texts[0], message);
        EXPECT_TRUE(model::SamePosition(doc.Select().Caret, doc.Select().Ranges().GetRange(0).Start));
    }
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, TheBulletPictureIsCopiedAloneAndOnlyFromAPictureBullet)
{
    const std::string picture =
        "{\\pict\\pngblip\\picw8\\pich8\\picwgoal120\\pichgoal120 "s + PicturePng + "}";
    model::TDoc& plain = Open("sans-puces.rtf", "Texte");
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::CopyBulletPicture));
    EXPECT_EQ(Manager().GetDisabledReason(), 87) << "not in a bulleted list";
    Dispatcher().CloseDocument(&plain, true);
    model::TDoc& doc = Open(
        "puces.rtf", "{\\*\\listtable{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23"
                     "\\levelstartat1{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\fi-360\\li720}\\listid1}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
                     "\\pard\\ls1\\ilvl0 Point " +
                         picture + "\\par\\pard Fin");
    PlaceCaret(doc, 0, 0);
    model::TAutoList* list = shell::CurrentListOf(doc);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::CopyBulletPicture));
    EXPECT_EQ(Manager().GetDisabledReason(), 41) << "a bullet without a picture";

    ASSERT_FALSE(doc.Shapes().All().empty());
    list->Level(0).PictureBullet = doc.Shapes().All().front().get();
    host::WriteSystemClipboard({{"text/plain;charset=utf-8", "ancien"}});
    ASSERT_TRUE(Manager().Execute(TCommandId::CopyBulletPicture));
    list->Level(0).PictureBullet = nullptr;
    const std::vector<host::TClipboardItem> items = host::ReadSystemClipboard();
    bool png = false;
    for (const host::TClipboardItem& item : items) {
        png = png || (item.MimeType.starts_with("image/png") && item.Data.substr(1, 3) == "PNG");
        if (item.MimeType.starts_with("text/")) {
            EXPECT_EQ(item.Data.find("Point"), std::string::npos) << item.MimeType << ": only the picture";
        }
    }
    EXPECT_TRUE(png) << "the bullet's picture is on the clipboard";
    ASSERT_EQ(Dispatcher().OpenDocuments().size(), 1u) << "the scratch document is gone";
    EXPECT_EQ(Dispatcher().ActiveDoc(), &doc);
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, PasteSpecialPastesInTheChosenFormatAndCancelPastesNothing)
{
    model::TDoc& doc = Open("paste-special.rtf", "fin");
    host::WriteSystemClipboard({{"text/rtf", "{\\rtf1 {\\b Gras}}"}, {"text/plain;charset=utf-8", "Gras"}});
    struct TCase {
        const char* Name;
        int32_t Row; // -1: Annuler
        std::u16string Text;
        bool Bold;
    };
    const TCase cases[] = {
        {"Annuler", -1, u"fin¶", false},
        {"plain text", 0, u"Gras fin¶", false},
        {"RTF", 1, u"Gras fin¶", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaceCaret(doc, 0, 0);
        dialogruns::AcceptRun<dialogs::TPasteSpecialForm>() = [&c](dialogs::TPasteSpecialForm& form) {
            if (c.Row < 0)
                return false;
            form.Find<platform::TListBox>("LstBx")->SetItemIndex(c.Row);
            return true;
        };
        EXPECT_TRUE(Manager().Execute(TCommandId::PasteSpecial));
        EXPECT_EQ(Text(doc, 0), c.Text);
        model::TDocPosition position;
        model::MakePosition(0, 1, position);
        model::TCharFormat format{};
        doc.CharFormatAtPosition(position, format);
        EXPECT_EQ(format[model::CharAttr::Bold] == 1, c.Bold);
        if (c.Row >= 0) {
            editing::UndoLast(doc);
            EXPECT_EQ(Text(doc, 0), u"fin¶") << "the paste is one undo step";
        }
    }
    dialogruns::AcceptRun<dialogs::TPasteSpecialForm>() = nullptr;
    dialogs::RememberedPasteFormat() = 0;
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, TablePastesNeedCellsFromATableAndTheCaretInOne)
{
    // A table of two rows, then a paragraph after it.
    model::TDoc& doc =
        Open("table-paste.rtf", "\\trowd\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row"
                                "\\trowd\\cellx2000\\cellx4000\\intbl c\\cell d\\cell\\row\\pard fin");
    ASSERT_TRUE(doc.IsInTable(0));
    const int32_t after = doc.ParagraphCount() - 1;
    ASSERT_FALSE(doc.IsInTable(after));
    const auto enabled = [this](TCommandId id) {
        Manager().SetStateBits(shell::ShellState::ClipboardChanged, true);
        return Manager().IsEnabled(id);
    };
    struct TCase {
        const char* Name;
        const char* Kind; // the table selection byte the clip carries; nullptr: plain text
        int32_t Caret;    // the caret's paragraph; -1: the whole first cell selected
        bool Cells, Columns;
    };
    const TCase cases[] = {
        {"plain text in a table", nullptr, 0, false, false},
        {"cells outside a table", "\x00", after, false, false},
        {"cells in the first row", "\x00", 0, true, false},
        {"cells over a selection", "\x00", -1, false, false},
        {"whole columns in the first row", "\x01", 0, true, true},
        {"whole columns in the second row", "\x01", 3, true, false},
        {"a whole table in the first row", "\x03", 0, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<host::TClipboardItem> items = {{"text/plain;charset=utf-8", "a\tb"}};
        if (c.Kind)
            items.push_back({"application/x-corvalen-table-selection-type", std::string(c.Kind, 1)});
        host::WriteSystemClipboard(items);
        if (c.Caret < 0) {
            doc.Select().SetSelection(0, 0, 0, 1, 0);
        } else {
            doc.Select().ClearSelection(0);
            PlaceCaret(doc, c.Caret, 0);
        }
        EXPECT_TRUE(enabled(TCommandId::EditPaste));
        EXPECT_EQ(enabled(TCommandId::PasteCells), c.Cells);
        EXPECT_EQ(enabled(TCommandId::PasteAsCellContents), c.Cells);
        EXPECT_EQ(enabled(TCommandId::PasteAsNewColumns), c.Columns);
        // The plain paste item names what it does.
        EXPECT_EQ(Manager().GetPasteCaption(Manager().GetDefaultPasteCommand()) == u"Co&ller", !c.Cells);
    }
    doc.Select().ClearSelection(0);
}

} // namespace

// The list commands on a list that a style carries change nothing directly: each asks, naming itself
// and the style, and Oui opens the style's list format.
TEST_F(CommandHandlersTest, ListCommandsOnAStyleCarriedListAskAboutTheStyleFirst)
{
    model::TDoc& doc = Open("a.rtf");
    model::TAutoList& list = *model::NewAutoList(doc);
    const uint32_t handle = uint32_t(list.Handle());
    doc.Styles().At(0).ParFormat.List = handle;
    doc.Paragraph(0)->Format().List = handle;
    doc.Paragraph(0)->Format().Style = 0;
    int dialogs = 0;
    dialogruns::AcceptRun<dialogs::TListForm>() = [&dialogs](dialogs::TListForm&) {
        ++dialogs;
        return false;
    };
    const std::string style = host::Utf16ToUtf8(doc.Styles().At(0).Name);
    const struct {
        TCommandId Id;
        const char* Named;
    } cases[] = {{TCommandId::RemoveBullets, "Supprimer les puces"},
                 {TCommandId::GrowBullets, "Augmenter la taille des puces"},
                 {TCommandId::BulletsMenu, "Modifier le format de liste"},
                 {TCommandId::EditListFormatMenu, "Modifier le format de liste"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Named);
        doc.Select().CurrentParFormat.List = handle;
        doc.Select().CurrentParFormat.Style = 0;
        Boxes.Texts.clear();
        Manager().Execute(c.Id);
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_EQ(Boxes.Texts[0].rfind("La commande \""s + c.Named, 0), 0u) << Boxes.Texts[0];
        EXPECT_NE(Boxes.Texts[0].find("au style \"" + style + "\" ?"), std::string::npos);
    }
    EXPECT_EQ(dialogs, 4) << "Oui opens the style's list format each time";
    EXPECT_EQ(uint32_t(model::ListOf(doc.Paragraph(0)->Format())), handle) << "nothing changed directly";
    dialogruns::AcceptRun<dialogs::TListForm>() = nullptr;
}
