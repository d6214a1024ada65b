// The file-menu commands that work on the target document's templates, backups, page setup, print
// preview and statistics, the thesaurus, and pictures inserted from files.

#include "shell/commands/CommandsInternal.h"
#include "shell/UiRefresh.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/paste/Paste.h"
#include "editing/Statistics.h"
#include "editing/Typing.h"
#include "editing/sections/Sections.h"
#include "files/Backup.h"
#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "model/LanguageId.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "platform/Services.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/system/AppFolders.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TempFiles.h"
#include "shell/commands/ShellToolDialogHost.h"
#include "shell/documents/Backups.h"
#include "shell/documents/DocumentResources.h"
#include "dialogs/format/PageSetupForm.h"
#include "dialogs/tools/FileDialogs.h"
#include "dialogs/tools/OpenDialogs.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/sound/SoundManager.h"
#include "dialogs/tools/ThesaurusDialog.h"
#include "dialogs/tools/ToolDialogs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

namespace shell {

/// The backup folder (the one the options name, else the default one), made when missing, shown by
/// the desktop's file manager.
static void ShowBackupFolder()
{
    // An empty stored folder means none was chosen, and the default one under the user folder is
    // used.
    std::u16string folder = StoredBackupSettings().Folder;
    if (folder.empty())
        folder = platform::GetAppFolder(platform::TAppFolder::User) + u"Sauvegardes";
    // The folder is created before the file manager is called, so a first use, when no backup was
    // ever made, still has something to show.
    if (!platform::ForceFolders(folder)) {
        platform::ShowErrorFmtW("Impossible de créer le dossier \"%s\".", folder);
        return;
    }
    // The folder cannot be empty here, so back() is valid. "/a/b" becomes "/a/b/", and a path that
    // already ends with a slash is left alone.
    if (folder.back() != u'/')
        folder += u'/';
    if (platform::Services().LinkHost().OpenUrl(u"file://" + folder) != platform::TLinkOpenResult::Opened)
        platform::ShowErrorFmtW("Impossible d'ouvrir le dossier \"%s\".", folder);
}

/// A backup copy made now: of the document as it is when it holds changes not saved (written to a
/// temporary file that the copy then takes), else of its file.
static void MakeManualBackup(model::TDoc& doc)
{
    if (doc.IsModified()) {
        const std::u16string temporary = platform::NewTempFileNameFor(platform::TTempPurpose::Scratch);
        // When no temporary name is available or the writing fails, control falls through to the
        // last call, which copies the document's file without the unsaved changes.
        if (!temporary.empty() && files::WriteToFile(doc, temporary, 0).IsOk()) {
            files::MakeBackupCopy(doc, temporary,
                                  files::BackupFlag::IgnoreInterval | files::BackupFlag::Move |
                                      files::BackupFlag::Manual);
            // The Move flag lets the copy take the temporary file over, so it is normally gone by
            // now. The removal covers the case where it was left behind, and its error is ignored
            // because a missing file is the expected state.
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::path(host::Utf16ToUtf8(temporary)), ignored);
            return;
        }
    }
    files::MakeBackupCopy(doc, {}, files::BackupFlag::IgnoreInterval | files::BackupFlag::Manual);
}

/// Each field of `setup` that differs in `other` becomes unset.
static void UnsetDifferingFields(model::TPageParams& setup, const model::TPageParams& other)
{
    // Marks outside the ordinary values stand for "unset". A field that became unset stays so,
    // because a later real value differs from the mark and sets it again: left margins of 1000,
    // 1000 and 1500 end unset, and a fourth section with 1000 does not bring the value back. The
    // order of the sections therefore does not matter.
    constexpr int32_t UnsetWord = int32_t(0x80000000);
    constexpr uint8_t UnsetByte = 0x80;
    auto word = [](int32_t& mine, int32_t theirs) {
        if (mine != theirs)
            mine = UnsetWord;
    };
    auto byte = [](uint8_t& mine, uint8_t theirs) {
        if (mine != theirs)
            mine = UnsetByte;
    };
    word(setup.PaperWidth, other.PaperWidth);
    word(setup.PaperHeight, other.PaperHeight);
    byte(setup.Orientation, other.Orientation);
    word(setup.LeftMargin, other.LeftMargin);
    word(setup.RightMargin, other.RightMargin);
    word(setup.TopMargin, other.TopMargin);
    word(setup.BottomMargin, other.BottomMargin);
    word(setup.HeaderDistance, other.HeaderDistance);
    word(setup.FooterDistance, other.FooterDistance);
    byte(setup.MirrorMargins, other.MirrorMargins);
    byte(setup.OddEvenHeaders, other.OddEvenHeaders);
    byte(setup.TitlePage, other.TitlePage);
    byte(setup.EndnotesNotAtEnd, other.EndnotesNotAtEnd);
    word(setup.LineNumberCountBy, other.LineNumberCountBy);
    word(setup.LineNumberDistance, other.LineNumberDistance);
    word(setup.LineNumberStart, other.LineNumberStart);
    byte(setup.LineNumberRestart, other.LineNumberRestart);
}

/// The page setup dialog on the setup of the caret's section (fields that differ among the selected
/// sections unset); on OK the result goes to the chosen scope.
static void OpenPageSetup(model::TDoc& doc)
{
    model::TSection* current = doc.Sections().SectionOfParagraph(doc.Select().CurrentParagraphIndex());
    if (!current)
        return;
    // A copy, so that neither the merging below nor a cancelled dialog touches the section itself.
    model::TPageParams setup = current->PageParams;
    if (doc.Select().HasSelection()) {
        const model::TCompoundFragment& selection = doc.Select().Ranges();
        for (int32_t i = 0; i < selection.GetCount(); ++i) {
            const model::TDocRange& range = selection.GetRange(i);
            // Goes paragraph by paragraph, both ends included, so each section under the selection
            // is met at least once. Meeting the same section again changes nothing, since its
            // fields are either equal or already unset.
            for (int32_t paragraph = range.Start.Paragraph; paragraph <= range.End.Paragraph; ++paragraph)
                if (const model::TSection* section = doc.Sections().SectionOfParagraph(paragraph))
                    UnsetDifferingFields(setup, section->PageParams);
        }
    }
    // The scope the dialog starts with; the dialog replaces it with the user's choice.
    model::TApplyTo scope = model::TApplyTo::WholeDocument;
    if (dialogs::ShowPageFormatDialog(doc, setup, scope, ShellPageSetupHost(), SectionPanelScope()))
        editing::ApplyPageSetup(doc, scope, setup);
}

/// The page's orientation turned, in the scope that applies at the caret or the selection.
static void ToggleOrientation(model::TDoc& doc)
{
    const model::TSection* current = doc.Sections().SectionOfParagraph(doc.Select().CurrentParagraphIndex());
    if (!current)
        return;
    // The scopes this command accepts. FillApplyToList is given no list to fill and is called for
    // the scope it returns; without one, nothing is done.
    constexpr uint32_t Allowed = model::ApplyToBit(model::TApplyTo::WholeDocument) |
                                 model::ApplyToBit(model::TApplyTo::ThisSection) |
                                 model::ApplyToBit(model::TApplyTo::SelectedSections);
    const std::optional<model::TApplyTo> scope = doc.Sections().FillApplyToList(nullptr, Allowed);
    if (!scope)
        return;
    // Every field is cleared before the orientation is set, so the orientation is the one value
    // this setup carries and the margins and other settings of the sections are left out of the
    // change.
    model::TPageParams setup;
    model::ClearPageParams(setup);
    // The turn is computed from the caret's section and applied to the whole scope: sections of
    // mixed orientation all end with the same one, the opposite of the caret's.
    setup.Orientation = current->PageParams.Orientation == 1 ? 0 : 1;
    // The section scopes need to be told which sections they cover; the whole document does not,
    // and takes the plain call at the end.
    if (*scope == model::TApplyTo::ThisSection || *scope == model::TApplyTo::SelectedSections) {
        model::TDocRange range;
        if (*scope == model::TApplyTo::ThisSection || !doc.Select().HasSelection()) {
            const int32_t paragraph = doc.Select().CurrentParagraphIndex();
            range.Start.Paragraph = paragraph;
            range.End.Paragraph = paragraph;
        } else {
            // Several ranges are treated as one span, from the start of the first to the end of
            // the last, so sections lying between two separate ranges are turned as well.
            const model::TCompoundFragment& selection = doc.Select().Ranges();
            range.Start = selection.GetRange(0).Start;
            range.End = selection.GetRange(selection.GetCount() - 1).End;
        }
        // Widened from paragraphs to entire sections, since a page setup belongs to a section and
        // not to a part of it.
        model::TDocRange sections;
        doc.Sections().ExtendRangeToSections(range, sections);
        editing::ApplyPageSetup(doc, *scope, setup, &sections);
        return;
    }
    editing::ApplyPageSetup(doc, *scope, setup);
}

/// Print preview on or off; the header or footer being edited is left first.
static void TogglePrintPreview(TCommandManager& manager, model::TDoc& doc)
{
    // Read once before anything changes, because the command run below could otherwise be followed
    // by a different answer.
    const bool entering = !doc.View().IsPrintPreview();
    // HeaderFooter is run only while a header or footer is being edited, where it serves to leave
    // it. This comes before the preview is switched on; leaving the preview needs no such step.
    if (entering && editing::IsEditingHeaderFooter(doc))
        manager.Execute(TCommandId::HeaderFooter);
    doc.View().SetPrintPreview(entering);
    PlaySoundEvent(TSoundId::PrintPreview);
}

/// The word the thesaurus looks up: the selection when it is one range inside one paragraph,
/// shorter than 64 characters, on word boundaries; else the word at the caret.
static bool ThesaurusWord(model::TDoc& doc, model::TDocRange& range)
{
    // The limit is exclusive: 63 characters are accepted, 64 are not. `range` is meaningful to the
    // caller only when the result is true.
    constexpr int32_t Longest = 64;
    if (doc.Select().HasSelection()) {
        const model::TCompoundFragment& selection = doc.Select().Ranges();
        if (selection.GetCount() != 1)
            return false;
        range = selection.GetRange(0);
        if (range.Start.Paragraph != range.End.Paragraph || range.End.Offset - range.Start.Offset >= Longest)
            return false;
        // GetWordAt gives the word around the start of the selection. When that word begins
        // earlier, the selection starts in the middle of it and is refused.
        const model::TDocSpan first = doc.GetWordAt(range.Start);
        return first.Position.Offset == range.Start.Offset;
    }
    const model::TDocSpan word = doc.GetWordAt(doc.Select().Caret);
    if (word.Length <= 0 || word.Length >= Longest)
        return false;
    // The end is exclusive: a word of 5 characters at offset 10 gives the range 10 to 15.
    range.Start = word.Position;
    range.End = word.Position;
    range.End.Offset += word.Length;
    return true;
}

// The straight apostrophe, the two curly single quotes and the modifier letter apostrophe.
static bool IsApostrophe(char16_t c)
{
    return c == u'\'' || c == u'\u2019' || c == u'\u2018' || c == u'\u02BC';
}

/// The thesaurus on the word; its answer replaces the word, in the word's case, as typed text.
static void OpenThesaurus(model::TDoc& doc)
{
    model::TDocRange range;
    if (!ThesaurusWord(doc, range))
        return;
    std::u16string word = doc.GetRangeText(range, 0);
    // GetRangeText may bring the space or paragraph mark after the word. They are cut from the
    // looked-up word, and since the replaced range is measured from its length, they also stay in
    // the document.
    while (!word.empty() && (word.back() == u' ' || word.back() == u'\r'))
        word.pop_back();
    if (word.empty())
        return;
    // The word is looked up with straight apostrophes, and the form found in the text is
    // remembered to be put back into the answer. When a word mixes several forms, the last one is
    // kept. Zero means there was none.
    char16_t apostrophe = 0;
    for (char16_t& c : word)
        if (IsApostrophe(c)) {
            apostrophe = c;
            c = u'\'';
        }
    // The word's own language, whatever the caret's typing format says.
    model::TCharFormat format;
    doc.Paragraph(range.Start.Paragraph)->CharFormatAt(range.Start.Offset, format);
    const model::TLanguageId language = model::LanguageOfAttribute(format[model::CharAttr::Language]);
    const std::optional<std::u16string> chosen = dialogs::ShowThesaurusDialog(word, language);
    if (!chosen || chosen->empty())
        return;
    std::u16string answer = *chosen;
    // Needed because a character without case equals its own capital: without this test, a word
    // made of digits would count as all capitals and turn the answer into capitals.
    const bool hasLetters =
        std::any_of(word.begin(), word.end(), [](char16_t c) { return host::IsAlphaChar(c); });
    const bool allUpper = hasLetters && std::all_of(word.begin(), word.end(),
                                                    [](char16_t c) { return host::ToUpperChar(c) == c; });
    // The answer follows the case of the word: "MAISON" turns "logis" into "LOGIS", "Maison" turns
    // it into "Logis", and "maison" leaves it as it came. The second branch also checks that the
    // first character has a lower-case form, so that a digit or a sign does not count as a
    // capital.
    if (allUpper) {
        for (char16_t& c : answer)
            c = host::ToUpperChar(c);
    } else if (host::ToUpperChar(word.front()) == word.front() &&
               host::ToLowerChar(word.front()) != word.front() &&
               host::ToLowerChar(answer.front()) == answer.front()) {
        answer.front() = host::ToUpperChar(answer.front());
    }
    // Comes after the case changes and puts back the typographic form used in the document, so
    // that a curly apostrophe is not replaced by a straight one.
    if (apostrophe)
        std::replace(answer.begin(), answer.end(), u'\'', apostrophe);
    // Selects exactly the characters looked up, so that the typing replaces them. For "maison "
    // starting at 10, the trimmed word has 6 characters and 10 to 16 is selected, leaving the
    // space in place.
    doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                              range.Start.Offset + int32_t(word.size()), 0);
    // Set before the typing, so that the edit is of the Synonyms kind rather than ordinary typing.
    editing::SetKindOverride(doc, model::TOperationKind::Synonyms);
    editing::actions::TypeText(doc, answer);
}

// `folder` may be null; it is then the dialog that decides where to start.
void InsertChosenPictures(model::TDoc& doc, const std::u16string* folder)
{
    // The picture chosen shows in the dialog's preview; the folders of pictures have their history.
    dialogs::TExOpenDialog dialog(nullptr);
    dialog.PictureMode = true;
    // Added to the options the dialog already has, not put in their place.
    dialog.Options |= platform::openoption::ofAllowMultiSelect | platform::openoption::ofFileMustExist;
    dialog.Title = "Ouvrir l'image";
    dialog.Filter = dialogs::BuildPictureFilter(true, true);
    // Every picture type, unless a folder is given to start in.
    if (folder)
        dialog.InitialDir = *folder;
    else
        dialog.FilterIndex = 8;
    if (!dialog.Execute())
        return;
    // A dialog that leaves its list of files empty may still have a single FileName, which then
    // makes a list of one.
    std::vector<std::u16string> files = dialog.Files;
    if (files.empty() && !dialog.FileName.empty())
        files.push_back(dialog.FileName);
    // Each picture is a paste of its own, made in the order the dialog gives, so each one goes in
    // where the paste before it left the document.
    for (const std::u16string& path : files) {
        editing::TPasteData data;
        data.Kind = editing::TPasteKind::File;
        data.Command = editing::PasteMode::Ordinary;
        data.Value = 7;
        data.Text = path;
        editing::actions::Paste(doc, data);
    }
}

void RunViewBackups(TCommandManager&)
{
    // Showing the folder needs no document, so this does not go through RunOnTarget and asks for
    // the interface update itself.
    ShowBackupFolder();
    RequestUIUpdate();
}

void RunCreateBackup(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) { MakeManualBackup(doc); });
}

void RunDocumentProperties(TCommandManager& manager)
{
    RunOnTarget(manager,
                [](TCommandManager&, model::TDoc& doc) { dialogs::ShowDocumentPropertiesDialog(doc); });
}

void RunPageSetup(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) { OpenPageSetup(doc); });
}

void RunToggleOrientation(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) { ToggleOrientation(doc); });
}

/// PrintPreview and ClosePrintPreview.
void RunTogglePrintPreview(TCommandManager& manager)
{
    // The lambda captures nothing and uses the manager handed to it, which TogglePrintPreview
    // needs to run the HeaderFooter command.
    RunOnTarget(manager,
                [](TCommandManager& manager, model::TDoc& doc) { TogglePrintPreview(manager, doc); });
}

void RunStatistics(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) { editing::ShowStatistics(doc); });
}

void RunThesaurus(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) { OpenThesaurus(doc); });
}

} // namespace shell
