// The menu refresh rows that read the state of the document, the options and the tools: items
// shown only when a list has entries, captions that follow the selection, default items and the
// checked cells of the picture grids.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/CommandRows.h"

#include "docwindow/Services.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/tables/Tables.h"
#include "host/base/Utf.h"
#include "language/spell/Spelling.h"
#include "model/FieldInstructions.h"
#include "model/Languages.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/commands/TCommandContext.h"

#include <algorithm>
#include <string>

namespace shell {

namespace {

// A signed 64-bit value is taken so that the callers' `size_t` counts fit after their cast. The
// digits carry no grouping: 1234 becomes "1234".
std::u16string Number(int64_t value)
{
    return host::Utf8ToUtf16(std::to_string(value));
}

/// The caption with its first "%s" replaced by `value`; the caption is never read as a format.
std::u16string Substitute(std::u16string caption, std::u16string_view value)
{
    // A caption without "%s" comes back unchanged. The search runs once, on the original caption,
    // so a "%s" inside `value` stays as plain text.
    const size_t at = caption.find(u"%s");
    if (at != std::u16string::npos)
        caption.replace(at, 2, value);
    return caption;
}

/// Fields of the codes the field update (FieldUpdate) recomputes from the document or the system.
bool UpdatableCode(uint8_t code)
{
    // The list belongs to the field evaluation, so a code it gains there makes the update item
    // appear here without a change.
    return editing::HasCode(editing::EvaluatedFieldCodes(), code);
}

/// Fields of the codes the field insertion dialog offers (FieldEdit edits them there).
bool InsertableCode(uint8_t code)
{
    using namespace model::FieldCode;
    // This list is kept by hand: the menu item stays hidden for a code that is missing here,
    // whatever the dialog offers.
    constexpr uint8_t codes[] = {Title,        Subject,  Comments,   Keywords, Author,    LastSavedBy,
                                 FileName,     FileSize, CreateDate, SaveDate, PrintDate, Date,
                                 Time,         NumPages, NumWords,   NumChars, Page,      Section,
                                 SectionPages, PageRef,  StyleRef,   NoteRef};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

/// The code of the first typed field of the selection (or at the caret); -1 when none.
int32_t FirstFieldCode(model::TDoc* doc)
{
    // Null is accepted so that a caller can pass the result of GetTargetDoc() straight in.
    if (!doc)
        return -1;
    // The object kind narrows the search to typed fields. Drop caps are fetched through the same
    // function under a kind of their own, and so do not count here.
    const std::vector<model::TField*> fields =
        FieldsOfSelection(*doc, model::FieldCode::Any, model::ObjectKind::Field);
    return fields.empty() ? -1 : fields.front()->Code;
}

/// "singular" or "plural" by the number of notes of a kind (a `model::NoteType`) selected.
std::u16string ByNoteCount(uint8_t kind, std::u16string_view singular, std::u16string_view plural)
{
    model::TDoc* doc = GetTargetDoc();
    // Without a target document the count is 0, which leads to the singular wording below.
    const size_t count = doc ? NotesOfSelection(*doc, kind, false).size() : 0;
    // Both 0 and 1 give the singular, and 2 is the first count that gives the plural.
    return std::u16string(count > 1 ? plural : singular);
}

/// The note captions of ConvertToFootnote to SelectEndnote; empty for another id.
std::u16string NoteCaption(int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::ConvertToFootnote:
        // The notes counted are those the command starts from, not those it makes: converting to
        // footnotes looks at the selected endnotes, and the next case does the reverse.
        return ByNoteCount(model::NoteType::Endnote, u"&Convertir en note de bas de page",
                           u"&Convertir en notes de bas de page");
    case TCommandId::ConvertToEndnote:
        return ByNoteCount(model::NoteType::Footnote, u"&Convertir en note de fin",
                           u"&Convertir en notes de fin");
    case TCommandId::DeleteFootnote:
        return ByNoteCount(model::NoteType::Footnote, u"Su&pprimer la note de bas de page",
                           u"Su&pprimer les notes de bas de page");
    case TCommandId::DeleteEndnote:
        return ByNoteCount(model::NoteType::Endnote, u"Su&pprimer la note de fin",
                           u"Su&pprimer les notes de fin");
    case TCommandId::SelectFootnoteReference:
        return ByNoteCount(model::NoteType::Footnote, u"&Sélectionner l'appel de note de bas de page",
                           u"&Sélectionner les appels de note de bas de page");
    case TCommandId::SelectEndnoteReference:
        return ByNoteCount(model::NoteType::Endnote, u"&Sélectionner l'appel de note de fin",
                           u"&Sélectionner les appels de note de fin");
    case TCommandId::SelectFootnote:
        return ByNoteCount(model::NoteType::Footnote, u"Sé&lectionner la note de bas de page",
                           u"Sé&lectionner les notes de bas de page");
    case TCommandId::SelectEndnote:
        return ByNoteCount(model::NoteType::Endnote, u"Sélec&tionner la note de fin",
                           u"Sélec&tionner les notes de fin");
    case TCommandId::ShowFootnote:
    case TCommandId::ShowEndnote: {
        const model::TDoc* doc = GetTargetDoc();
        // Each of the two commands is tied to its own story. With the caret among the endnotes,
        // ShowFootnote still offers to go to the footnote.
        const model::TStory notes =
            id == TCommandId::ShowFootnote ? model::TStory::Footnotes : model::TStory::Endnotes;
        // When the selection already starts inside the notes of this kind, the caption offers the
        // opposite way, from the note back to its reference in the text.
        if (doc && doc->StoryOfParagraph(doc->Select().SelectionStartOrCaret().Paragraph) == notes)
            return u"&Atteindre l'appel de note";
        return id == TCommandId::ShowFootnote ? u"&Atteindre la note de bas de page"
                                              : u"&Atteindre la note de fin";
    }
    default:
        return {};
    }
}

/// ToggleSpaceBefore, ToggleSpaceAfter and ToggleSpaceBeforeAfter by the selection's spacing before and after
/// (240: one line).
std::u16string SpacingCaption(TCommandManager& manager, int32_t id, bool& visible)
{
    // The format comes from the command context, not from the target document, so this function
    // needs no check for a missing document.
    const model::TParFormat& format = manager.Context().ParFormat;
    // Only exactly 240 counts as spacing that is present. A paragraph with 120 or 480 before it
    // still gets the "Augmenter" wording.
    const bool before = format.SpaceBefore == 240, after = format.SpaceAfter == 240;
    std::u16string caption;
    if (id == TCommandId::ToggleSpaceBefore) {
        caption = before ? u"Supprimer l'espacement &avant" : u"Augmenter l'espacement &avant";
    } else if (id == TCommandId::ToggleSpaceAfter) {
        caption = after ? u"Supprimer l'espacement &après" : u"Augmenter l'espacement &après";
    } else {
        // Only the combined command touches `visible`; for the other two the row keeps what it
        // had. The item is hidden when exactly one side is one line: 240 and 0 hide it, while 240
        // and 240, 0 and 0, or 120 and 60 show it.
        visible = format.SpaceBefore == format.SpaceAfter || (!before && !after);
        // Removal is offered only when both sides are one line. The doubled "&&" shows as one
        // ampersand in a menu, where a single one would mark an access key.
        caption =
            before && after ? u"Supprimer espacement avant && après" : u"Ajouter espacement avant && après";
    }
    // The result replaces the row's whole caption, so the shortcut text has to be added again,
    // after the tab that sets it apart in a menu.
    const std::u16string key = manager.GetHotKeyText(TCommandId(id));
    return key.empty() ? caption : caption + u"\t" + key;
}

/// DeleteCells by what the table selection covers.
std::u16string TableDeletionCaption()
{
    model::TDoc* doc = GetTargetDoc();
    // A missing document is treated like a selection that covers neither whole rows nor the whole
    // table. The three wordings match RunDeleteCells, which deletes directly in the first two
    // cases and opens a dialog in the default one, hence the dots.
    switch (doc ? editing::TableSelectionKind(*doc) : editing::TTableSelection::None) {
    case editing::TTableSelection::WholeRows:
        return u"Supprimer les lignes";
    case editing::TTableSelection::WholeTable:
        return u"Supprimer le tableau";
    default:
        return u"Supprimer les cellules...";
    }
}

/// `one` for a single object, else `many` with the count in brackets.
std::u16string Counted(size_t count, std::u16string_view one, std::u16string_view many)
{
    // Only a count of exactly 1 drops the number. Zero takes the plural form, so an empty
    // selection reads for example "&Images (0)".
    if (count == 1)
        return std::u16string(one);
    return std::u16string(many) + u" (" + Number(int64_t(count)) + u")";
}

/// The type name of a field as a caption shows it: a style reference names its style, a page
/// reference its bookmark, in double quotes; the names are the document's, shown as they stand.
std::u16string FieldCaptionName(const model::TDoc& doc, const model::TField& field)
{
    std::u16string name = host::Utf8ToUtf16(field.GetTypeName());
    std::u16string argument;
    if (field.Code == model::FieldCode::StyleRef) {
        // The parser fills in the style and the list-number flag as well, but the caption uses
        // only `argument`, the text put in quotes.
        int32_t style = -1;
        bool listNumber = false;
        model::ParseStyleRefInstruction(doc.Styles(), field.Text, style, listNumber, argument);
        name += u" \"" + argument + u"\"";
    } else if (field.Code == model::FieldCode::PageRef) {
        // The two null pointers stand for results of the instruction that the caption has no use
        // for.
        model::ParsePageRefInstruction(field.Text, nullptr, nullptr, argument);
        name += u" \"" + argument + u"\"";
    }
    // The conversion comes last and covers the finished text, so that characters from a style or
    // bookmark name go through it together with the type name.
    return LiteralCaption(name);
}

/// The captions of the selection's pop-up menu that name what the selection holds and how many;
/// empty for another id.
std::u16string SelectionObjectsCaption(model::TDoc* doc, int32_t id)
{
    switch (id) {
    case Id(TCommandId::RulesMenu):
        // The call yields a count and not a list, unlike the field and note queries below, so it
        // goes to Counted() directly.
        return Counted(doc ? InlineObjectsOfSelection(*doc, true) : 0, u"L&igne horizontale",
                       u"L&ignes horizontales");
    case Id(TCommandId::DropCapsMenu):
        return Counted(doc ? FieldsOfSelection(*doc, model::FieldCode::Any, model::ObjectKind::DropCap).size()
                           : 0,
                       u"Lettrine", u"Lettrines");
    case Id(TCommandId::BulletListMenu):
    case Id(TCommandId::NumberedListMenu): {
        // The list is the one of the current paragraph format. With no document or no list, the
        // wording is that of a simple list.
        const model::TAutoList* list = doc ? CurrentListOf(*doc) : nullptr;
        const bool multilevel = list && list->GetKind() == model::ListKind::Multilevel;
        if (id == TCommandId::BulletListMenu)
            return multilevel ? u"&Liste hiérarchisée à puces" : u"&Liste à puces";
        return multilevel ? u"&Liste hiérarchisée numérotée" : u"&Liste numérotée";
    }
    case Id(TCommandId::FieldsMenu): {
        // An empty vector stands in for a missing document, so the lines below need to test only
        // the vector before they use `doc`.
        const std::vector<model::TField*> fields =
            doc ? FieldsOfSelection(*doc, model::FieldCode::Any, model::ObjectKind::Field)
                : std::vector<model::TField*>{};
        // The first field gives its name to the whole caption. Three fields whose first is named X
        // read "&Champs (X) (3)", even when the other two are of different types.
        const std::u16string name =
            fields.empty() ? std::u16string() : FieldCaptionName(*doc, *fields.front());
        // No field at all also falls through to the plural form, with an empty name and a count of
        // 0.
        if (fields.size() == 1)
            return u"&Champ (" + name + u")";
        return u"&Champs (" + name + u") (" + Number(int64_t(fields.size())) + u")";
    }
    case Id(TCommandId::HyperlinksMenu):
        return Counted(
            doc ? FieldsOfSelection(*doc, model::FieldCode::Hyperlink, model::ObjectKind::Field).size() : 0,
            u"H&yperlien", u"H&yperliens");
    case Id(TCommandId::FootnotesMenu):
        return Counted(doc ? NotesOfSelection(*doc, model::NoteType::Footnote, false).size() : 0,
                       u"&Note de bas de page", u"&Notes de bas de page");
    case Id(TCommandId::EndnotesMenu):
        return Counted(doc ? NotesOfSelection(*doc, model::NoteType::Endnote, false).size() : 0,
                       u"&Note de fin", u"&Notes de fin");
    case Id(TCommandId::NotesMenu):
        // Both counts are shown whatever they are, 0 and 1 included, because the item covers the
        // two kinds of note together.
        return u"&Notes de bas de page (" +
               Number(doc ? int64_t(NotesOfSelection(*doc, model::NoteType::Footnote, false).size()) : 0) +
               u") et de fin (" +
               Number(doc ? int64_t(NotesOfSelection(*doc, model::NoteType::Endnote, false).size()) : 0) +
               u")";
    case Id(TCommandId::HeadingsMenu): {
        if (!doc)
            return Counted(0, u"Titre", u"Titres");
        // This has to come before the next line, which reads the headings from the lists kept in
        // the editing state and not from a returned value.
        editing::CollectSelectionObjects(*doc);
        return Counted(editing::State(*doc).FieldLists.Headings.size(), u"Titre", u"Titres");
    }
    default:
        return {};
    }
}

/// The kind of the section break that ends the caret's paragraph; -1 when it ends none.
int32_t CaretSectionBreak()
{
    const model::TDoc* doc = GetTargetDoc();
    // The caret's paragraph is used as an index just below, so it is checked against both ends of
    // the document first.
    if (!doc || doc->Select().Caret.Paragraph < 0 || doc->Select().Caret.Paragraph >= doc->ParagraphCount())
        return -1;
    // A paragraph that ends no section gives null here, and the function then answers -1, which
    // matches no break kind in the menu.
    const model::TSection* section = doc->Paragraph(doc->Select().Caret.Paragraph)->GetEndedSection();
    return section ? int32_t(section->Format.BreakKind) : -1;
}

} // namespace

// Applies the menu rule of the command `id` to `row` and returns whether there was one. Each rule
// writes only the parts of the row it governs, so the others keep the values the caller set.
// `enabled` and `mainMenu` matter only to the default-item and checked-item rules.
bool ApplyStateRow(TCommandManager& manager, int32_t id, bool enabled, bool mainMenu, TMenuItemRow& row)
{
    const platform::TOptionsHolder& options = platform::GetOptionsHolder();
    // Read once for two rules: while this option is on, the menu commands that drop missing
    // entries are hidden.
    const bool dropsMissing =
        platform::GeneralOptions().FlagsDOff & platform::FlagsDOff::DropMissingFromHistories;
    switch (CommandRowOf(id).Menu) {
    case TMenuRule::None:
        return false;
    case TMenuRule::AlwaysShown:
        // The desktop's colour scheme is always read: automatic is always offered.
        row.Visible = true;
        return true;
    case TMenuRule::Overtype:
        // The tick is the inverse of the mode: the item is checked while typing inserts and
        // unchecked while it overwrites.
        row.Checked = !manager.Overtype();
        return true;
    case TMenuRule::DropMissing:
        row.Visible = !dropsMissing;
        return true;
    case TMenuRule::RecentPictures:
        // An empty history hides the rows of this rule. The command that drops missing pictures
        // needs a second condition, that the option does not already do it.
        row.Visible = !options.InsertPics.Entries().empty() &&
                      !(id == TCommandId::InsertPicsDropMissing && dropsMissing);
        return true;
    case TMenuRule::DocBarInToolbars:
        // Place 0 of the document bar is among the command bars (the bar reads any other as its own).
        row.Visible = platform::ViewOptions().DocBar[1] == 0;
        return true;
    case TMenuRule::SpellingLanguage: {
        // The spelling menus are made as they pop up: the caption still holds its "%s".
        model::TDoc* doc = GetTargetDoc();
        // Without a document a default-made language identifier is looked up, so the caption is
        // filled in either way.
        const model::TLanguageId language =
            doc ? docwindow::Services().Language().WordAtCaret(*doc).Language : model::TLanguageId{};
        // The "%s" is used up by this step. On a caption already filled in, Substitute would find
        // nothing to replace and the earlier language would stay.
        row.Caption = Substitute(row.Caption, LiteralCaption(model::LanguageName(language)));
        return true;
    }
    case TMenuRule::IgnoredWords:
        row.Visible = language::HasIgnoredWords();
        return true;
    case TMenuRule::FindHistory:
        // One history with entries is enough, whether of searched or of replacing texts.
        row.Visible = !options.FindReplace.FindHistory.empty() || !options.FindReplace.ReplaceHistory.empty();
        return true;
    case TMenuRule::SavedSearches:
        row.Visible = !platform::GeneralOptions().SavedSearches.empty();
        return true;
    case TMenuRule::BatchFindReplace:
        row.Visible = !platform::GeneralOptions().BatchFindReplace.empty();
        return true;
    case TMenuRule::Bookmarks: {
        model::TDoc* doc = GetTargetDoc();
        // The document is tested first, since the bookmark list is read through it.
        row.Visible = doc && !editing::GetBookmarkList(*doc).empty();
        return true;
    }
    case TMenuRule::FieldCode: {
        // Only the first field of the selection decides, even when later ones have other codes.
        const int32_t code = FirstFieldCode(GetTargetDoc());
        // The sign test must come before the narrowing: -1, the sign of no field, would become 255
        // as a `uint8_t` and be looked up as a code.
        row.Visible = code >= 0 && (id == TCommandId::FieldUpdate ? UpdatableCode(uint8_t(code))
                                                                  : InsertableCode(uint8_t(code)));
        return true;
    }
    case TMenuRule::NoteCaption:
        // NoteCaption gives an empty text for an id outside its switch, which would blank the row.
        // A command given this rule needs a case there.
        row.Caption = NoteCaption(id);
        return true;
    case TMenuRule::CollectorCaption:
        row.Caption = manager.Context().CollectorShown ? u"&Masquer" : u"&Afficher";
        return true;
    case TMenuRule::SpacingCaption:
        // The visibility is passed by reference and may be changed along with the caption, but
        // only for the command that handles both spacings.
        row.Caption = SpacingCaption(manager, id, row.Visible);
        return true;
    case TMenuRule::LanguageHistory:
        row.Visible = !model::GetLangManager().History().empty();
        return true;
    case TMenuRule::PictureDialogDefault:
        // The picture dialog is modal: no menu of the program is made while it shows.
        row.Default = !mainMenu && enabled;
        return true;
    case TMenuRule::TableDeletionCaption:
        row.Caption = TableDeletionCaption();
        return true;
    case TMenuRule::PicturesCaption: {
        model::TDoc* doc = GetTargetDoc();
        row.Caption = Counted(doc ? doc->Select().SelectedShapes().size() : 0, u"&Image", u"&Images");
        return true;
    }
    case TMenuRule::SelectionObjectsCaption:
        row.Caption = SelectionObjectsCaption(GetTargetDoc(), id);
        return true;
    case TMenuRule::NewDocumentDefault:
        // The commands from NewRtfDocument on must keep the order of the format numbers: the one
        // at distance 2 is the default when DefDocFmt is 2. An id inserted between them would
        // shift the mark.
        row.Default = !mainMenu && id - TCommandId::NewRtfDocument ==
                                       int32_t(platform::LiveOptions().DefDocTemplates.DefDocFmt);
        return true;
    case TMenuRule::SectionBreakKind:
        // The distance from the first command is compared with the break kind, so the ids must
        // follow the order of the kinds. A caret that ends no section gives -1, and no item is
        // checked.
        row.Checked = enabled && CaretSectionBreak() == id - TCommandId::SectionBreakContinuousKind;
        return true;
    case TMenuRule::CellAlignment: {
        int32_t vertical = -1, horizontal = -1;
        GetTableCellAlignment(vertical, horizontal);
        // The nine choices are cells of a picture grid, so the row carries no text.
        row.Caption.clear();
        // The nine ids run row by row from top left. Distance 5 means row 1 and column 2, so it is
        // checked when the vertical alignment is 1 and the horizontal is 2. The values for "none"
        // and "mixed" are negative and match no cell.
        row.Checked = enabled && vertical == (id - TCommandId::AlignCellsTopLeft) / 3 &&
                      horizontal == (id - TCommandId::AlignCellsTopLeft) % 3;
        return true;
    }
    }
    // Reached only for a rule value without a case above; the row is then reported as not handled.
    return false;
}

// Gives the text of a bar's name label, adapted to what is selected, or `name` when there is
// nothing to add. A "\r" in a text starts its second line.
std::u16string BarNameLabelText(int32_t bar, std::u16string_view name, bool customising)
{
    // While the bars are being customised the document is ignored, so each label shows its plain
    // name whatever is selected.
    model::TDoc* doc = customising ? nullptr : GetTargetDoc();
    if (!doc)
        return std::u16string(name);
    // A count shows when the selection holds more than one object of the bar's kind.
    auto counted = [name](size_t count, std::u16string_view many) {
        // Unlike Counted(), this keeps the plain name for 0 as well as for 1. Two pictures give
        // "Images (2)".
        return count > 1 ? std::u16string(many) + u" (" + Number(int64_t(count)) + u")"
                         : std::u16string(name);
    };
    switch (bar) {
    case 11:
        return counted(FieldsOfSelection(*doc, model::FieldCode::Hyperlink, model::ObjectKind::Field).size(),
                       u"Hyperliens");
    case 16:
    case 17: {
        // The two list bars change their wording only for a multilevel list; a simple list, or
        // none, leaves the name as given.
        const model::TAutoList* list = CurrentListOf(*doc);
        if (list && list->GetKind() == model::ListKind::Multilevel)
            return bar == 16 ? u"Liste hiérarchisée\rà puces" : u"Liste hiérarchisée\rnumérotée";
        return std::u16string(name);
    }
    case 20:
        return counted(doc->Select().SelectedShapes().size(), u"Images");
    case 21:
        return counted(InlineObjectsOfSelection(*doc, true), u"Lignes\rHorizontales");
    case 22:
        return counted(NotesOfSelection(*doc, model::NoteType::Footnote, false).size(),
                       u"Notes de bas de page");
    case 23:
        return counted(NotesOfSelection(*doc, model::NoteType::Endnote, false).size(), u"Notes de fin");
    case 24:
        // This label always carries both numbers, even when one of them is 0, since it stands for
        // footnotes and endnotes at once.
        return u"Notes de bas de page (" +
               Number(int64_t(NotesOfSelection(*doc, model::NoteType::Footnote, false).size())) +
               u") &\rNotes de fin (" +
               Number(int64_t(NotesOfSelection(*doc, model::NoteType::Endnote, false).size())) + u")";
    case 28:
        return counted(FieldsOfSelection(*doc, model::FieldCode::Any, model::ObjectKind::DropCap).size(),
                       u"Lettrines");
    default:
        return std::u16string(name);
    }
}

} // namespace shell
