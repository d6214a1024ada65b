// The spelling menu of a word the checker rejects, and the context menu of the keyboard: a right
// click at the caret.

#include "docwindow/menus/ContextMenus.h"

#include "docwindow/TDocForm.h"
#include "docwindow/TDocFormContextMenus.h"
#include "host/base/Utf.h"
#include "host/window/Menu.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "layout/Caret.h"
#include "model/TDoc.h"
#include "platform/dialogs/Menus.h"
#include "model/LanguageId.h"

#include <algorithm>
#include <filesystem>

namespace docwindow {

using host::TPoint;
using host::TRect;
using platform::TMenuItem;
using platform::TPopupMenu;

// Builds, shows and runs the spelling menu, and turns a keyboard request into a right press at the
// caret. BuildBase lays out the fixed items for the kind of word, some of them separators whose
// command ids serve as place marks; BuildSpellingMenu then finds those marks and inserts
// suggestions, replacements and languages in front of them. CheckWordAtCaret decides whether a
// selection is exactly one rejected word and can leave the caret where ShowSpellingMenu looks the
// word up again. The tracker kept here is shared by the whole program and, when set, takes the
// place of tracking on the screen.
static std::function<void(TSpellingMenu&)>& Tracker()
{
    static std::function<void(TSpellingMenu&)> tracker;
    return tracker;
}

void SetSpellingMenuTracker(std::function<void(TSpellingMenu&)> tracker)
{
    Tracker() = std::move(tracker);
}

/// Every "&" doubled: a caption shown as it stands.
static std::u16string EscapeCaption(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text) {
        out.push_back(c);
        // A single ampersand in a menu caption marks the access key: "R&D" would lose its sign and
        // underline the D, while "R&&D" is shown as R&D.
        if (c == u'&')
            out.push_back(u'&');
    }
    return out;
}

// A negative position appends the item, and an id of 0 leaves the command unset. The new item is
// returned so that a submenu can be hung under it.
static TMenuItem* AddItem(TMenuItem* parent, std::string_view caption, uint16_t id = 0, int32_t at = -1)
{
    auto* item = new TMenuItem(parent);
    item->SetCaption(caption);
    if (id != 0)
        item->SetCommandId(id);
    parent->Insert(at < 0 ? parent->GetCount() : at, item);
    return item;
}

// Searches depth first, each item before its children, and returns the first match; the root
// itself is not tested. Null is an ordinary result, since the variants of the menu do not all
// contain the same ids.
static TMenuItem* FindById(TMenuItem* root, uint16_t id)
{
    for (int32_t i = 0; i < root->GetCount(); ++i) {
        TMenuItem* item = root->GetItem(i);
        if (item->CommandId() == id)
            return item;
        if (TMenuItem* found = FindById(item, id))
            return found;
    }
    return nullptr;
}

// The checking options submenu every variant ends with.
static void AddCheckingOptions(TMenuItem* root)
{
    TMenuItem* options = AddItem(root, "&Options de vérification");
    AddItem(options, "&Pendant la frappe", Id(TCommandId::SpellAsYouType));
    AddItem(options, "&Souligner les erreurs", Id(TCommandId::UnderlineMisspellings));
    AddItem(options, "-");
    AddItem(options, "&Autres options...", Id(TCommandId::SpellingOptions));
}

// The separator carrying the list id is a place mark: BuildSpellingMenu inserts the languages
// above it, and it then divides them from the last item.
static void AddLanguageMenu(TMenuItem* root)
{
    TMenuItem* languages = AddItem(root, "&Langue du texte");
    AddItem(languages, "-", Id(TCommandId::TextLanguageList));
    AddItem(languages, "&Autres options...", Id(TCommandId::TextLanguage));
}

static void AddSynonyms(TMenuItem* root)
{
    AddItem(root, "-");
    AddItem(root, "&Synonymes...", Id(TCommandId::Thesaurus));
}

// The menu of a kind of word, as its resource lays it out.
static void BuildBase(TMenuItem* root, const TCheckedWord& word)
{
    // Tested first, so a doubled word gets this menu even if its language has no checker. It holds
    // no marks for suggestions or languages, and the later steps find nothing to fill in.
    if (word.Doubled) {
        AddItem(root, "&Supprimer le doublon", Id(TCommandId::DeleteDoubledWord));
        AddItem(root, "Toujours &ignorer", Id(TCommandId::IgnoreAlways));
        AddItem(root, "Vider la liste des mots à i&gnorer", Id(TCommandId::ClearIgnoredWords));
        AddItem(root, "&Ajouter ce doublon au dictionnaire", Id(TCommandId::AddToDictionary));
        AddItem(root, "Modifier le &dictionnaire", Id(TCommandId::EditDictionary));
        AddItem(root, "-");
        AddItem(root, "Orthographe du &mot...", Id(TCommandId::SpellWord));
        AddCheckingOptions(root);
        return;
    }
    if (!word.HasChecker) {
        char caption[256];
        // The buffer takes 255 bytes and the terminator; snprintf cuts a longer caption instead of
        // writing past the end.
        std::snprintf(caption, sizeof(caption), "< pas de vérificateur pour %s >",
                      host::Utf16ToUtf8(Services().Language().LanguageName(word.Language)).c_str());
        AddItem(root, caption, Id(TCommandId::SpellingLanguage));
        AddItem(root, "-");
        AddLanguageMenu(root);
        AddCheckingOptions(root);
        AddSynonyms(root);
        return;
    }
    const bool suggestions = !word.Suggestions.empty();
    // With suggestions, one separator is both the insertion mark and the line beneath them.
    // Without any, a placeholder item is shown and a plain separator follows it.
    if (suggestions)
        AddItem(root, "-", Id(TCommandId::SuggestionsEnd));
    else
        AddItem(root, "(aucune suggestion)", Id(TCommandId::NoSuggestions));
    if (!suggestions)
        AddItem(root, "-");
    AddItem(root, "Toujours &ignorer", Id(TCommandId::IgnoreAlways));
    AddItem(root, "Vider la liste des mots à i&gnorer", Id(TCommandId::ClearIgnoredWords));
    AddItem(root, "&Ajouter au dictionnaire", Id(TCommandId::AddToDictionary));
    AddItem(root, "Modifier le &dictionnaire", Id(TCommandId::EditDictionary));
    AddItem(root, "-");
    // Only suggestions give the submenu something to list. Without them a direct item opens the
    // same options command.
    if (suggestions) {
        TMenuItem* replacement = AddItem(root, "&Remplacement automatique");
        AddItem(replacement, "-", Id(TCommandId::ReplacementsEnd));
        AddItem(replacement, "&Autres options...", Id(TCommandId::AutoReplaceOptions));
    } else {
        AddItem(root, "&Remplacement automatique...", Id(TCommandId::AutoReplaceOptions));
    }
    AddLanguageMenu(root);
    AddItem(root, "Orthographe du &mot...", Id(TCommandId::SpellWord));
    AddCheckingOptions(root);
    AddSynonyms(root);
}

// Starts from the fixed layout and completes it in steps, each of which looks for its item or mark
// and does nothing when the variant lacks it. The position is worked out last. Nothing is shown
// here, so the result can be examined before tracking.
TSpellingMenu BuildSpellingMenu(TDocForm& form, const TCheckedWord& word)
{
    TSpellingMenu result;
    result.Word = word;
    result.Menu = std::make_unique<TPopupMenu>(nullptr);
    TMenuItem* root = result.Menu->Items();
    BuildBase(root, word);
    TLanguageTools& language = Services().Language();
    TDocWindowShell& shell = Services().Shell();
    TCheckedWord* shown = &result.Word;
    model::TDoc* doc = form.Doc();

    // With more than one user dictionary, adding and editing choose one in a submenu.
    const std::vector<std::u16string> dictionaries = language.UserDictionaries();
    for (uint16_t id :
         {uint16_t(Id(TCommandId::AddToDictionary)), uint16_t(Id(TCommandId::EditDictionary))}) {
        TMenuItem* item = FindById(root, id);
        if (!item)
            continue;
        if (dictionaries.size() > 1) {
            // The item now only holds the submenu, so it gives up its command; the entries below
            // do the work through their handlers.
            item->SetCommandId(0);
            for (size_t i = 0; i < dictionaries.size(); ++i) {
                // The caption is the file name without folder and extension: "dicts/perso.dic" is
                // listed as "perso".
                const std::u16string name = std::filesystem::path(dictionaries[i]).stem().u16string();
                auto* entry = new TMenuItem(item);
                entry->SetCaptionW(EscapeCaption(name));
                item->Add(entry);
                // The choice is handed on as a position, so the entries must keep the order
                // UserDictionaries returned.
                const int32_t index = int32_t(i);
                entry->OnClick = [shown, index, id](TMenuItem*) {
                    if (id == TCommandId::AddToDictionary)
                        Services().Language().AddToDictionary(*shown, index);
                    else
                        Services().Language().EditDictionary(*shown, index);
                };
            }
        } else if (id == TCommandId::EditDictionary) {
            item->SetCaption(item->Caption() + "...");
        }
    }
    if (!word.Doubled) {
        if (TMenuItem* before = FindById(root, Id(TCommandId::SuggestionsEnd)))
            for (const std::u16string& suggestion : word.Suggestions) {
                auto* item = new TMenuItem(root);
                item->SetCaptionW(EscapeCaption(suggestion));
                // The mark's index is asked for each time because every insertion pushes it down.
                // With the mark at 0, the first suggestion goes to 0 and the second to 1, which
                // keeps the checker's order.
                root->Insert(root->IndexOf(before), item);
                item->OnClick = [doc, shown, suggestion](TMenuItem*) {
                    if (doc)
                        Services().Language().ReplaceWord(*doc, *shown, suggestion);
                };
            }
        if (TMenuItem* before = FindById(root, Id(TCommandId::ReplacementsEnd)))
            for (const std::u16string& suggestion : word.Suggestions) {
                TMenuItem* parent = before->Parent();
                auto* item = new TMenuItem(parent);
                item->SetCaptionW(EscapeCaption(suggestion));
                parent->Insert(parent->IndexOf(before), item);
                // One choice does two things: it records the automatic replacement and also
                // corrects the word in the text. Without a document only the entry is added.
                item->OnClick = [doc, shown, suggestion](TMenuItem*) {
                    Services().Language().AddAutocorrectEntry(*shown, suggestion);
                    if (doc)
                        Services().Language().ReplaceWord(*doc, *shown, suggestion);
                };
            }
    }
    if (TMenuItem* before = FindById(root, Id(TCommandId::TextLanguageList))) {
        // Six recent languages, then the word's own when the history does not hold it at all.
        std::vector<model::TLanguageId> history = language.LanguageHistory();
        std::vector<model::TLanguageId> listed(history.begin(),
                                               history.begin() + std::min<size_t>(history.size(), 6));
        const model::TLanguageId wordLanguage = word.Language;
        // The search covers the whole history, not just the six shown. With eight entries, a word
        // language in eighth place is not added, while one missing from the history becomes a
        // seventh line.
        if (std::find(history.begin(), history.end(), wordLanguage) == history.end())
            listed.push_back(wordLanguage);
        TMenuItem* parent = before->Parent();
        for (model::TLanguageId id : listed) {
            auto* item = new TMenuItem(parent);
            item->SetCaptionW(EscapeCaption(language.LanguageName(id)));
            item->SetChecked(id == wordLanguage);
            parent->Insert(parent->IndexOf(before), item);
            // The language id is captured by value, since the loop variable is gone by the time
            // the item is chosen.
            item->OnClick = [doc, id](TMenuItem*) {
                if (doc)
                    Services().Language().SetWordLanguage(*doc, id);
            };
        }
    }
    // The editing commands close the menu and have no handlers, so the shell runs them by id and
    // also supplies their captions.
    if (doc && doc->Select().HasSelection()) {
        AddItem(root, "-");
        for (TCommandId id :
             {TCommandId::EditCut, TCommandId::EditCopy, TCommandId::EditPaste, TCommandId::EditClear})
            AddItem(root, host::Utf16ToUtf8(shell.CommandCaption(id)), uint16_t(Id(id)));
    }

    // Below the caret's bottom-left; never over the word's line.
    if (doc) {
        const TPoint caret = form.ViewToWindow(layout::CaretPoint(*doc));
        // With the window at the screen's origin, a caret at (100, 200) and a height of 16, the
        // menu opens at (101, 217) and the excluded band runs from 200 to 216. The band reaches
        // from the window's left edge to the right edge of the screen. Without a document both
        // stay zero.
        const int32_t height = layout::CaretShape(*doc).Height;
        const TPoint screenTop = form.ClientToScreen({0, caret.Y});
        const TPoint screenBottom = form.ClientToScreen({caret.X + 1, caret.Y + height + 1});
        result.Exclusion = {screenTop.X, screenTop.Y, host::GetScreenRect().Right, screenBottom.Y - 1};
        result.Position = screenBottom;
    }
    return result;
}

// True when the selection is a single range within one paragraph and covers exactly one rejected
// word. It has a side effect that callers rely on: after a true result the caret normally stays at
// the end of that word.
bool TDocFormContextMenus::CheckWordAtCaret()
{
    if (!m_form.Doc())
        return false;
    model::TDoc& doc = *m_form.Doc();
    const TDocFormOptions options = Services().Shell().Options();
    if (doc.Select().Ranges().GetCount() != 1 || !doc.Select().HasSelection() || !options.CheckAsYouType ||
        !options.UnderlineErrors)
        return false;
    const model::TDocRange range = doc.Select().Ranges().GetRange(0);
    if (range.Start.Paragraph != range.End.Paragraph)
        return false;
    const model::TDocPosition saved = doc.Select().Caret;
    // WordAtCaret works from the caret, so the caret is set to the end of the range for the
    // lookup. It is assigned directly, without going through the window's caret placement.
    doc.Select().Caret = range.End;
    const TCheckedWord word = Services().Language().WordAtCaret(doc);
    // A word whose language has no checker also passes, as it has a menu of its own. The bounds
    // must match exactly: a selection from 4 to 9 needs a word at offset 4 with length 5, and one
    // that also takes in the following space, 4 to 10, fails.
    const bool rejected = (word.Misspelled || !word.HasChecker) && word.Language != model::NoLanguage &&
                          !word.Text.empty() && word.Paragraph == range.Start.Paragraph &&
                          word.Offset == range.Start.Offset && word.Offset + word.Length == range.End.Offset;
    // The caret goes back unless the word was rejected and the window is not tracking. In that
    // case it stays, and ShowSpellingMenu finds the same word.
    if (!rejected || m_form.IsTracking(true))
        doc.Select().Caret = saved;
    return rejected;
}

// The press point is ignored: the menu opens where BuildSpellingMenu placed it from the caret. The
// word is looked up again here, so the caret must already stand at it.
void TDocFormContextMenus::ShowSpellingMenu(host::TPoint)
{
    if (!m_form.Doc())
        return;
    const TCheckedWord word = Services().Language().WordAtCaret(*m_form.Doc());
    TSpellingMenu menu = BuildSpellingMenu(m_form, word);
    Services().Shell().StampActivityTime();
    if (Tracker()) {
        Tracker()(menu);
        return;
    }
    // The excluded rectangle together with TPM_VERTICAL makes the system prefer another height to
    // another side, so a menu without room below the line can open above it.
    const host::TTpmParams params{menu.Exclusion};
    const int32_t command =
        host::TrackPopupMenuEx(menu.Menu->GetHandle(), host::TPM_VERTICAL | host::TPM_RETURNCMD,
                               menu.Position.X, menu.Position.Y, platform::PopupList().Window(), &params);
    if (command == 0)
        return;
    // Suggestions, languages and dictionary entries bring their own handler; the fixed items have
    // none and go to the shell as commands.
    if (TMenuItem* item = menu.Menu->FindItem(uint32_t(command), false); item && item->OnClick)
        item->OnClick(item);
    else
        Services().Shell().ExecuteCommand(TCommandId(command));
}

// Sends the window a right-button message at the caret, so the keyboard takes the same path as the
// mouse, tools and focus included. The document must exist.
void TDocFormContextMenus::OpenAtCaret()
{
    model::TDoc& doc = *m_form.Doc();
    if (doc.Select().HasSelection()) {
        // The menu opens at the end of the selection's last range.
        const model::TDocRange last = doc.Select().Ranges().LastRange();
        if (!model::SamePosition(doc.Select().Caret, last.End))
            m_form.PlaceCaretAt(last.End);
    }
    // The caret may just have been moved, so its point is computed anew before it is read.
    layout::ComputeCaretPoint(doc);
    const TPoint caret = m_form.ViewToWindow(layout::CaretPoint(doc));
    const int32_t height = layout::CaretShape(doc).Height;
    const TPoint top = m_form.ClientToScreen({0, caret.Y});
    const TPoint bottom = m_form.ClientToScreen({0, caret.Y + height});
    const TRect exclusion{top.X, top.Y, host::GetScreenRect().Right, bottom.Y};
    // Perform returns only when the press has been handled, so the pointer to this local stays
    // valid for the call. The pointer and the mode bit are both reset afterwards; a bit left set
    // would make Press treat later mouse clicks as keyboard requests.
    KeyboardMenuExclusion = &exclusion;
    m_form.ModeWord |= mm::CaretHitTest;
    // Aims at the middle of the caret's height: 16 gives 8 below its top, and a height of 0 or 1
    // still gives 1.
    const int32_t y = caret.Y + std::max(height / 2, 1);
    m_form.Perform(host::WM_RBUTTONDOWN, host::MK_RBUTTON, host::MakeLParam(caret.X + 1, y));
    m_form.ModeWord &= ~mm::CaretHitTest;
    KeyboardMenuExclusion = nullptr;
}

} // namespace docwindow
