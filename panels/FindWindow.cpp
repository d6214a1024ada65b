/*
 * Turns the find commands into calls on the one find and replace form that
 * search::GetFindReplaceForm gives. The form's State holds the flags, formats, page and histories,
 * so the option commands change that state first and then have the form laid out again. Saved
 * searches live in a list of their own: SaveFind captures the form into it, ApplySavedSearch
 * brings an entry back, and RunBatch hands the list to the form. RebuildSearchListItems puts the
 * saved searches and batches into a menu, whose items call back into those last two.
 */
#include "panels/FindWindow.h"

#include "dialogs/format/FontFormat.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/ParFormat.h"
#include "dialogs/format/ParFormatForm.h"
#include "dialogs/format/StringEdit.h"
#include "dialogs/format/StylesForm.h"
#include "dialogs/tools/LanguageDialogs.h"
#include "model/LanguageId.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TParFormat.h"
#include "panels/search/TFindPanel.h"
#include "panels/search/BatchFindReplace.h"
#include "panels/search/BatchFindReplaceForm.h"
#include "editing/search/DocumentSearch.h"
#include "panels/search/EditSavedSearchForm.h"
#include "panels/search/FindReplaceForm.h"
#include "panels/search/FindReplaceState.h"
#include "panels/search/SavedSearches.h"
#include "editing/search/SearchPattern.h"
#include "platform/CommandIds.h"
#include "platform/dialogs/Menus.h"
#include "platform/system/MessageBoxes.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace panels {

void ShowFind(TFindPage page)
{
    search::GetFindReplaceForm().OpenOnPage(page == TFindPage::Find ? search::TSearchPage::Find
                                                                    : search::TSearchPage::Replace);
}

bool IsSearchRunning()
{
    return search::IsSearchRunning();
}

// Only Backward gives true here, so Forward is what the form receives as false.
void RepeatLastSearch(TSearchDirection direction)
{
    search::GetFindReplaceForm().BrowseBySearch(direction == TSearchDirection::Backward);
}

void FindNext()
{
    search::GetFindReplaceForm().RunSearchCommand(search::TSearchCommand::FindNext);
}

void ReplaceNext()
{
    search::GetFindReplaceForm().RunSearchCommand(search::TSearchCommand::ReplaceNext);
}

void RepeatFind()
{
    search::GetFindReplaceForm().RunSearchCommand(search::TSearchCommand::Repeat);
}

void ReplaceAllNext()
{
    search::GetFindReplaceForm().RunSearchCommand(search::TSearchCommand::ReplaceAll);
}

void FindNoAction() {}

// Empties the two history lists and nothing else; the flags, formats and page kept in the same
// state stay as they are.
void ClearFindHistory()
{
    search::TFindReplaceState& state = search::GetFindReplaceForm().State();
    state.FindHistory.clear();
    state.ReplaceHistory.clear();
}

void FindWholeWord()
{
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    // The exclusive or flips this one bit and keeps the others, so a second call restores the
    // first setting. FindMatchCase and FindWildcards work the same way on their own bits.
    form.State().Flags ^= editing::search::FindFlag::WholeWords;
    // Comes after the change, since the layout has to follow the new flags.
    form.Relayout();
}

void FindMatchCase()
{
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    form.State().Flags ^= editing::search::FindFlag::MatchCase;
    form.Relayout();
}

void FindWildcards()
{
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    form.State().Flags ^= editing::search::FindFlag::Wildcards;
    form.Relayout();
}

bool EditFindFormat(TFindFormatSide side, TFindFormatPart part, const model::TDoc& doc,
                    dialogs::TFormatDialogHost& host)
{
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    const bool findSide = side == TFindFormatSide::Find;
    // A reference into the form's own state, so what the dialogs write there needs no copying
    // back.
    editing::search::TFindFormat& format = findSide ? form.State().FindFormat : form.State().ReplaceFormat;
    bool accepted = false;
    switch (part) {
    case TFindFormatPart::Font: {
        // The font dialog gives its record back without a language; the side's language is the
        // language bar's own.
        const int32_t language = format.Char[model::CharAttr::Language];
        // On both sides attributes may stay unset; only the find side may also ask for any
        // highlight, a condition that makes sense for matching and not for replacing.
        uint32_t flags = dialogs::FontDialogFlag::MayStayUnset;
        if (findSide)
            flags |= dialogs::FontDialogFlag::AnyHighlight;
        accepted = dialogs::ShowFontFormatDialog(format.Char, flags, 9000, host);
        // Put back whether or not the dialog was accepted, because the record may have lost its
        // language in either case.
        format.Char[model::CharAttr::Language] = language;
        break;
    }
    case TFindFormatPart::Paragraph:
        accepted =
            dialogs::ShowParagraphFormatDialog(format.Par, dialogs::ParDialogFlag::MayStayUnset, 10000, host);
        break;
    case TFindFormatPart::Style:
        accepted = dialogs::ShowStyleNameDialog(format.Style, doc.Styles());
        break;
    case TFindFormatPart::Language: {
        // The dialog works on a converted local value, so the record takes a new language only on
        // acceptance.
        model::TLanguageId language = model::LanguageOfAttribute(format.Char[model::CharAttr::Language]);
        accepted = dialogs::ShowChooseLanguageDialog(
            language, dialogs::chooselang::OfferNone | dialogs::chooselang::AlwaysAccept, "Langue du texte",
            16000);
        if (accepted)
            format.Char[model::CharAttr::Language] = model::AttributeOf(language);
        break;
    }
    }
    // A refused dialog ends here: the results stay valid and the window keeps its layout.
    if (!accepted)
        return false;
    // Results depend on what is searched for, so a change on the replace side leaves them alone.
    // The panel may not exist, hence the test on the pointer.
    if (findSide)
        if (search::TFindPanel* panel = search::GetFindPanel())
            panel->InvalidateResults();
    form.Relayout();
    return true;
}

void StartStandardFind()
{
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    // The window opens whatever the preference for the find page says: this is the command that
    // asks for it.
    form.OpenOnPage(form.State().Page, false, false);
}

namespace {

// The %s receives the name of the saved search that equals the current one. Yes goes on to the
// name prompt, and any other answer ends the save.
const char* const SameSearchQuestion =
    "Cette recherche a déjà été enregistrée avec le nom \"%s\". Voulez-vous changer le nom de cette "
    "recherche ?";
const char* const NameTakenQuestion =
    "Ce nom est déjà utilisé par une autre recherche enregistrée. Voulez-vous remplacer la recherche "
    "déjà enregistrée par la recherche courante ?";

// Every answer other than Yes counts as a refusal, so a question left without a clear agreement
// changes nothing.
bool YesTo(platform::ModalResult answer)
{
    return answer == platform::ModalResult::Yes;
}

// Gives the form's document as a list of one, or an empty list when the form has none, which is
// the shape RunBatch needs.
std::vector<model::TDoc*> SearchedDocuments()
{
    std::vector<model::TDoc*> documents;
    if (model::TDoc* doc = search::GetFindReplaceForm().Document())
        documents.push_back(doc);
    return documents;
}

/// The item standing for a command under `root`, depth first; nullptr when none.
platform::TMenuItem* FindCommandItem(platform::TMenuItem& root, platform::TCommandId id)
{
    // The root itself is not tested, only what lies below it. Each item is compared before its own
    // children are searched, so the first match in menu order wins.
    for (int32_t i = 0; i < root.GetCount(); ++i) {
        platform::TMenuItem* item = root.GetItem(i);
        if (item->Tag() == intptr_t(id))
            return item;
        if (platform::TMenuItem* found = FindCommandItem(*item, id))
            return found;
    }
    return nullptr;
}

/// A name as a menu caption: an ampersand shows as itself.
std::u16string MenuCaption(std::u16string_view name)
{
    // The name "A&B" becomes "A&&B"; a single ampersand would mark the next letter as the menu's
    // access key.
    std::u16string caption;
    for (const char16_t c : name) {
        caption += c;
        if (c == u'&')
            caption += u'&';
    }
    return caption;
}

/// One item a value in front of the separator; `caption` gives its caption, `choose` acts on it.
void FillBefore(platform::TMenuItem& root, platform::TCommandId separatorId,
                const std::vector<std::u16string>& values,
                std::u16string (*caption)(std::u16string_view value),
                void (*choose)(std::u16string_view value))
{
    // Without the separator, or with one that has no parent, there is no place for the items and
    // the menu stays untouched.
    platform::TMenuItem* separator = FindCommandItem(root, separatorId);
    if (!separator || !separator->Parent())
        return;
    platform::TMenuItem& parent = *separator->Parent();
    // Removes everything in front of the separator. The loop relies on a deleted item leaving its
    // parent: each deletion moves the separator one place down until it stands at 0.
    while (parent.IndexOf(separator) > 0)
        delete parent.GetItem(0);
    for (size_t i = 0; i < values.size(); ++i) {
        auto* item = new platform::TMenuItem(nullptr);
        // The caption is escaped only after `caption` has shortened the value; the handler below
        // gets the value itself, since a lookup by name needs the unescaped text.
        item->SetCaptionW(MenuCaption(caption(values[i])));
        // The handler holds its own copy of the string, because the caller's list is gone by the
        // time the item is clicked.
        item->OnClick = [choose, value = values[i]](platform::TMenuItem*) {
            choose(value);
        };
        // The separator is at 0 now, so inserting at 0, 1, 2 keeps the order of the values; after
        // three of them it stands at 3.
        parent.Insert(int32_t(i), item);
    }
    // With no values the separator would divide nothing, so it is hidden, and shown again once
    // there are some. It stays in the menu because the next rebuild finds its place by it.
    separator->SetVisible(!values.empty());
}

} // namespace

void SaveFind()
{
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    search::TSavedSearchList& list = search::TSavedSearchList::Instance();
    // Captured before any question is asked, so what is saved is the search as it stood when the
    // command ran.
    search::TSavedSearch capture = form.CaptureSearch();
    if (const std::optional<size_t> same = search::FindSameSavedSearch(list.Searches(), capture))
        if (!YesTo(platform::ShowMessageBoxFmtW(
                SameSearchQuestion, list.Searches()[*same].Name, platform::TMessageKind::Confirmation,
                platform::MessageButtons::Yes | platform::MessageButtons::No)))
            return;
    // The find text is proposed as the name; the user may change it before accepting.
    std::u16string name = capture.FindText;
    // The check refuses a faulty name after telling why, and a name already in use unless the user
    // agrees to replace that search. It changes nothing in the list itself; the only write is the
    // Save at the end.
    const bool named =
        dialogs::EditString(name, u"Enregistrer la recherche...", 0, [&list](const std::u16string& text) {
            if (const std::string fault = search::SavedSearchNameFault(text); !fault.empty()) {
                platform::ShowInformation(fault);
                return false;
            }
            if (search::FindSavedSearch(list.Searches(), text))
                return YesTo(
                    platform::ShowMessageBox(NameTakenQuestion, platform::TMessageKind::Confirmation,
                                             platform::MessageButtons::Yes | platform::MessageButtons::No));
            return true;
        });
    if (!named)
        return;
    capture.Name = name;
    list.Save(std::move(capture));
}

bool CanSaveFind()
{
    // Reads the form through the same capture as SaveFind, so the answer concerns exactly what
    // would be saved.
    const search::TSavedSearch capture = search::GetFindReplaceForm().CaptureSearch();
    // Without text there is nothing to compile, so a style name or a format that is not empty has
    // to give the search its content.
    if (capture.FindText.empty())
        return !capture.FindStyle.empty() || !search::GetFindReplaceForm().State().FindFormat.IsEmpty();
    editing::search::TPatternOptions options;
    // Wildcards change how the text is read, so the flag has to reach the compiler. The pattern
    // and the detail are thrown away; only success counts.
    options.Wildcards = (capture.Flags & editing::search::FindFlag::Wildcards) != 0;
    editing::search::TFindPattern pattern;
    std::u16string detail;
    return editing::search::CompileFindText(capture.FindText, options, pattern, detail);
}

bool HasSavedFinds()
{
    return !search::TSavedSearchList::Instance().Searches().empty();
}

void EditSavedFinds()
{
    search::EditSavedSearches(search::TSavedSearchEditor::TMode::Edit, nullptr);
}

void EditSavedSelections()
{
    search::EditBatchFindReplace(u"", 0);
}

void ApplySavedSearch(std::u16string_view name)
{
    search::TSavedSearchList& list = search::TSavedSearchList::Instance();
    const std::optional<size_t> found = search::FindSavedSearch(list.Searches(), name);
    // A menu item can outlive the search it names, so an unknown name is quietly ignored.
    if (!found)
        return;
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    const search::TSavedSearch& saved = list.Searches()[*found];
    form.ApplySearch(saved);
    // A search with a replacement text opens the replace page; one without keeps the page the form
    // is on. The search is applied first, so the window opens with it in place.
    form.OpenOnPage(saved.ReplaceText.empty() ? form.State().Page : search::TSearchPage::Replace, false);
}

void RunBatch(std::u16string_view batch)
{
    search::TSavedSearchList& list = search::TSavedSearchList::Instance();
    const search::TBatchRun run =
        search::GetFindReplaceForm().RunBatch(batch, list.Searches(), SearchedDocuments());
    // The dialog opens on the batch's name, cut out of the whole line, and on the entry whose
    // search could not be found, so that the user can correct it there.
    if (run.Problem.Kind == search::TBatchProblem::TKind::MissingSearch)
        search::EditBatchFindReplace(search::BatchNameOf(batch), int32_t(run.Problem.Entry));
}

void RebuildSearchListItems(platform::TMenuItem& root)
{
    std::vector<std::u16string> names;
    for (const search::TSavedSearch& saved : search::TSavedSearchList::Instance().Searches())
        names.push_back(saved.Name);
    // Captures nothing, which lets it convert to the plain function pointer FillBefore takes. A
    // saved search shows its whole name, while a batch shows only the part BatchNameOf gives.
    auto itself = [](std::u16string_view name) {
        return std::u16string(name);
    };
    FillBefore(root, platform::TCommandId::SavedSearchesMenu, names, itself, ApplySavedSearch);
    FillBefore(root, platform::TCommandId::BatchFindReplaceMenu, search::LoadBatchList(), search::BatchNameOf,
               RunBatch);
}

} // namespace panels
