/*
 * Shows the autocorrect options of a language on a form, together with two small dialogs for the
 * spacing rules and the language's own switches. The main form edits live data: a control event
 * reaches ControlChange, which copies the controls into the language's options and the shared
 * switches, then UpdateControls sets the controls again from that data. Because of this,
 * ShowAutocorrectOptions copies both sets of options before the form opens and puts them back
 * unless the dialog ends with OK. Setup has to run before the form is used, since most handlers do
 * nothing until it has set m_options. The two small dialogs work the other way round and write
 * their values after OK.
 */
#include "dialogs/tools/AutocorrectOptions.h"

#include "dialogs/CommandPictures.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/SymbolsForm.h"
#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/tools/StringListEditor.h"
#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/spell/SpellcheckManager.h"

#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "model/Languages.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace dialogs {

using namespace platform;

namespace {

/// The switch each check box shows.
struct TSwitchBox {
    // Component name in the stored layout, looked up through Find.
    const char* Name;
    // Mask of the box in the shared switches word.
    int32_t Bit;
};
// Together these masks make 0x17FF, the same value as AutocorrectDialogSwitches. 0x0800 has no box
// here, so it has to survive an edit through RebuildAutocorrectSwitches. A box added to this table
// needs its bit in that constant too.
constexpr TSwitchBox SwitchBoxes[] = {
    {"AsYouTypeChkBx", 0x0001}, {"InitCapsChkBx", 0x0002},  {"CapSentChkBx", 0x0004},
    {"CapsLockChkBx", 0x0008},  {"RmvSpacesChkBx", 0x0010}, {"RplcChkBx", 0x0020},
    {"OrdinalChkBx", 0x0040},   {"FractChkBx", 0x0080},     {"FmtUrlChkBx", 0x0100},
    {"NumberingChkBx", 0x0200}, {"SplchkChkBx", 0x0400},    {"HRChkBx", 0x1000},
};
// The position in this array is the value kept in the options' Quotes, so the order must not
// change. The last entry, 3, also stands for "none of the others is checked".
constexpr const char* QuoteButtons[] = {"SmartQuotesRadBtn", "FrQuotesRadBtn", "GerQuotesRadBtn",
                                        "GerGuillQuotesRadBtn"};

} // namespace

/// The switches shared by every language, which the dialog changes in place.
static int32_t& Switches()
{
    // Handed out by reference, so ControlChange can assign the rebuilt word straight into the
    // options holder.
    return GetOptionsHolder().Autocorrect.Flags;
}

template <typename T> T* TAutocorrectOptionsForm::Find(const char* name) const
{
    // Gives nullptr when the layout has no component of that name or it is of another type.
    // Callers test the result, so a control absent from the layout is passed over.
    return dynamic_cast<T*>(FindComponent(name));
}

// The controls come from the stored layout, so ConnectControls, which finds them by name, has to
// come after LoadStoredLayout. A failed load is kept in LayoutStatus for the caller to look at.
TAutocorrectOptionsForm::TAutocorrectOptionsForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(20150);
    ConnectControls();
}

TAutocorrectOptionsForm::~TAutocorrectOptionsForm() = default;

// Runs in the constructor, when m_options is still null. The handlers therefore look at m_options
// when they are called, directly or in the method they go to, and must not capture its value here.
void TAutocorrectOptionsForm::ConnectControls()
{
    // One handler serves all the boxes, radio buttons and edits: ControlChange reads every control
    // again, whichever one sent the event.
    auto change = [this](TComponent* sender) {
        ControlChange(sender);
    };
    for (const TSwitchBox& box : SwitchBoxes)
        if (auto* control = Find<TCheckBox>(box.Name))
            control->OnClick = change;
    if (auto* control = Find<TCheckBox>("RplcQuotesChkBx"))
        control->OnClick = change;
    for (const char* name : QuoteButtons)
        if (auto* control = Find<TRadioButton>(name))
            control->OnClick = change;
    for (const char* name : {"RplcEdt", "WithEdt"})
        if (auto* edit = Find<TEdit>(name))
            edit->OnChange = change;
    // Looks the button up as a TControl, so plain buttons and speed buttons are connected alike.
    // The action is moved into the handler because the handler outlives this call.
    auto onClick = [this](const char* name, std::function<void()> action) {
        if (auto* button = Find<TControl>(name))
            button->OnClick = [action = std::move(action)](TComponent*) {
                action();
            };
    };
    onClick("AddBtn", [this] { AddClick(); });
    onClick("RplcBtn", [this] { ReplaceClick(); });
    onClick("DelBtn", [this] { DeleteClick(); });
    onClick("RestoreBtn", [this] { RestoreDefaultsClick(); });
    onClick("LoadBtn", [this] {
        TOpenDialog dialog(nullptr);
        dialog.Title = "Importer";
        dialog.Filter = "Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*";
        dialog.Options |= openoption::ofPathMustExist | openoption::ofFileMustExist;
        if (dialog.Execute() && !dialog.Files.empty())
            ImportFile(dialog.Files.front());
    });
    onClick("SaveBtn", [this] {
        TSaveDialog dialog(nullptr);
        dialog.Title = "Sauvegarder";
        dialog.Filter = "Fichiers texte (*.txt)|*.txt";
        dialog.Options |=
            openoption::ofOverwritePrompt | openoption::ofHideReadOnly | openoption::ofPathMustExist;
        // The proposed name comes from the form's caption, which contains " : "; the colon is
        // among the characters ProposedReplacementFileName takes out.
        dialog.FileName = ProposedReplacementFileName(host::Utf8ToUtf16(Caption()));
        // The result can be dropped because ExportFile reports a failed write itself.
        if (dialog.Execute() && !dialog.Files.empty())
            (void)ExportFile(dialog.Files.front());
    });
    // The language's word lists in the list editor; cancelling the options puts them back too.
    auto editWords = [this](language::TSortedWords language::TAutocorrectLangOptions::*words,
                            std::u16string_view label, const TEntryCheck& check) {
        if (!m_options)
            return;
        // The editor works on a copy of the list, which is assigned back on its OK, so cancelling
        // the editor leaves the words as they were.
        std::vector<std::u16string> items = (m_options->*words).Items();
        if (ShowStringListEditor(items, u"Correction automatique - Exceptions", label, 0, 0, check, true))
            (m_options->*words).Assign(std::move(items));
    };
    // editWords is captured by value: it is a local of ConnectControls and would be gone when the
    // button is clicked.
    onClick("CapSentExceptBtn", [editWords] {
        editWords(&language::TAutocorrectLangOptions::CapSentEx, u"&Pas de majuscule après :",
                  IsSentenceException);
    });
    onClick("OtherExBtn", [editWords] {
        editWords(&language::TAutocorrectLangOptions::OtherEx, u"&Ne pas modifier les chaînes :", {});
    });
    onClick("OrdinalBtn", [this] {
        if (!m_options)
            return;
        std::vector<std::u16string> items = m_options->Ordinals;
        if (!ShowStringListEditor(items, u"Auto correction - Ordinaux",
                                  u"&Ordinaux se terminant en exposant :", 20200, 0, {}, true))
            return;
        m_options->Ordinals = std::move(items);
        // The new list comes in the order the editor left it, so the sorted mark has to be dropped
        // with it.
        m_options->OrdinalsSorted = false;
        // Needed because the ordinals box is enabled only while the list has entries.
        UpdateControls();
    });
    onClick("FileExtBtn", [this] { EditFileTypes(); });
    for (const char* name : {"RplcSymBtn", "WithSymBtn"})
        if (auto* button = Find<TSpeedButton>(name))
            ShowPictureOnButton(*button, CharacterTablePicture);
    onClick("RplcSymBtn", [this] { PickCharacter("RplcEdt"); });
    onClick("WithSymBtn", [this] { PickCharacter("WithEdt"); });
    onClick("RulesBtn", [this] {
        if (m_options)
            (void)ShowSpacingRulesDialog(*m_options);
    });
    onClick("MoreOptBtn", [this] {
        if (!m_options)
            return;
        // The names are listed in bit order: item i of the dialog stands for bit i of the
        // language's own Flags, a word separate from the shared switches.
        std::vector<std::string> names;
        for (const char* name : LanguageCorrectionOptions(m_options->LangId))
            names.emplace_back(name);
        (void)ShowLanguageOwnFlagsDialog(u"Correction automatique - Autres options", names, m_options->Flags);
    });
    // The list box items hold just the text to replace. Owner drawing adds the replacement as a
    // second column, read from the options by item index.
    if (auto* list = Find<TListBox>("RplcLstBx")) {
        list->SetStyle(lbOwnerDrawFixed);
        list->OnClick = [this](TComponent*) {
            ListClick();
        };
        list->OnDrawItem = [this, list](TComponent*, int32_t index, const host::TRect& rect,
                                        TOwnerDrawState) {
            // The options and the list box are changed one after the other, for example in
            // DeleteClick, so a paint in between could ask for an index the options no longer
            // have.
            if (!m_options || index < 0 || size_t(index) >= m_options->RplcTxt.Size())
                return;
            const language::TReplaceTextPair pair = m_options->GetReplacement(size_t(index));
            graphics::TCanvas& canvas = list->Canvas();
            canvas.FillRect(rect);
            canvas.TextOutW(rect.Left + 1, rect.Top, pair.From);
            auto* from = Find<TEdit>("RplcEdt");
            auto* with = Find<TEdit>("WithEdt");
            // Lines the second column up with the replacement field above it; 200 is the offset
            // used when one of the edits is missing.
            const int32_t toX = rect.Left + (from && with ? with->Left() - from->Left() : 200);
            std::u16string to = pair.To;
            // A no-break space would look like an ordinary blank, so it is drawn as a degree sign.
            // This changes the local copy, not the stored entry.
            std::replace(to.begin(), to.end(), u'\u00A0', u'°');
            // "^^" marks where raised text begins. For "1^^er", "1" is drawn normally, then "er"
            // one size smaller and two pixels higher, and the mark itself is not drawn. Without a
            // mark the find gives npos and the whole text is drawn at once.
            const size_t raise = to.find(u"^^");
            canvas.TextOutW(toX, rect.Top, to.substr(0, raise));
            if (raise == std::u16string::npos)
                return;
            // Measured before the font shrinks, since the first part was drawn at the normal size.
            const int32_t afterX = toX + canvas.TextWidthW(to.substr(0, raise));
            const int32_t size = canvas.Font().Size();
            canvas.Font().SetSize(std::max(1, size - 1));
            canvas.TextOutW(afterX, rect.Top - 2, to.substr(raise + 2));
            // The canvas serves the following items as well, so the size has to be put back.
            canvas.Font().SetSize(size);
        };
    }
    // From the text field, an arrow or page key first goes to the entry that matches the typed
    // text. The key is then set to 0 so that it does not also move the selection. When that entry
    // is already selected, or there is none, the key keeps its usual effect.
    if (auto* edit = Find<TEdit>("RplcEdt"))
        edit->OnKeyDown = [this, edit](TComponent*, uint16_t& key, TShiftState) {
            constexpr uint16_t PageUp = 0x21, PageDown = 0x22, Up = 0x26, Down = 0x28;
            auto* list = Find<TListBox>("RplcLstBx");
            if (!m_options || !list || (key != PageUp && key != PageDown && key != Up && key != Down))
                return;
            const int32_t index = m_options->FindReplacement(edit->GetWideCaption());
            if (index >= 0 && index != list->ItemIndex()) {
                list->SetItemIndex(index);
                ListClick();
                key = 0;
            }
        };
}

void TAutocorrectOptionsForm::Setup(model::TLanguageId language)
{
    // Points at the environment's own object, not a copy, so edits take effect as they are made.
    m_options = &language::AutocorrectEnvironment().LangOptions(language);
    SetCaption("Options de correction automatique : " + host::Utf16ToUtf8(model::LanguageName(language)));
    auto* from = Find<TEdit>("RplcEdt");
    auto* with = Find<TEdit>("WithEdt");
    auto* list = Find<TListBox>("RplcLstBx");
    if (from)
        from->SetMaxLength(32);
    if (from && with && list) {
        const int32_t gap = graphics::ScaleFrom96DPI(3);
        const int32_t image = graphics::ScaleFrom96DPI(16);
        // The picture buttons are squares a little higher than the edit. Their side gets the same
        // parity as the picture so that it can be centred on whole pixels: at 96 DPI an edit 21
        // high gives 23, and with a picture of 16 this becomes 24, leaving 4 on each side.
        int32_t square = std::max(from->Height() + 2, graphics::ScaleFrom96DPI(20));
        if ((square & 1) != (image & 1))
            ++square;
        // A row is edit, gap, button, two gaps, edit, gap, button, hence two squares and four
        // gaps. With a list 400 wide, squares of 24 and gaps of 3, each edit gets (400 - 48 - 12)
        // / 2 = 170; the second edit starts at 203 and its button ends at 400, flush with the
        // list.
        const int32_t width = (list->Width() - 2 * square - 4 * gap) / 2;
        from->SetLeft(list->Left());
        from->SetWidth(width);
        with->SetLeft(from->Left() + width + 3 * gap + square);
        with->SetWidth(width);
        const struct {
            TEdit* Edit;
            const char* Button;
        } pairs[] = {{from, "RplcSymBtn"}, {with, "WithSymBtn"}};
        for (const auto& pair : pairs)
            if (auto* button = Find<TControl>(pair.Button))
                button->SetBounds(pair.Edit->Left() + pair.Edit->Width() + gap,
                                  pair.Edit->Top() + (pair.Edit->Height() - square) / 2, square, square);
        if (auto* label = Find<TControl>("WithLbl"))
            label->SetLeft(with->Left());
        from->ListBox = list;
    }
    FillList();
    // Sets the controls even for an empty list, for which the ListClick below is skipped.
    UpdateControls();
    if (list && list->Items().Count() > 0) {
        // With no item selected, ListClick empties both fields and focuses the first one.
        list->SetItemIndex(-1);
        ListClick();
    }
}

// Call it after Setup, whose ListClick would otherwise wipe the word and whose m_options
// UpdateControls needs. The word then also scrolls the list to the entry that fits it.
void TAutocorrectOptionsForm::Preset(std::u16string_view word)
{
    if (auto* from = Find<TEdit>("RplcEdt"))
        from->SetWideCaption(word);
    if (auto* with = Find<TEdit>("WithEdt")) {
        SetActiveControl(with);
    }
    UpdateControls();
}

// Item i must stay entry i of RplcTxt: drawing, ListClick and DeleteClick all use the list index
// directly on the options.
void TAutocorrectOptionsForm::FillList()
{
    auto* list = Find<TListBox>("RplcLstBx");
    if (!list || !m_options)
        return;
    list->Items().BeginUpdate();
    list->Items().Clear();
    for (size_t i = 0; i < m_options->RplcTxt.Size(); ++i)
        list->Items().AddW(m_options->GetReplacement(i).From);
    list->Items().EndUpdate();
}

// Goes from data to controls and saves no option. It also uses up the two one-time flags,
// m_fromList and m_scrollByTarget, so they must be set just before the call they are meant for.
void TAutocorrectOptionsForm::UpdateControls()
{
    if (!m_options)
        return;
    // Setting a box or button may fire its handler; while this flag is on, ControlChange returns
    // at once instead of reading half-updated controls back into the options.
    m_suspended = true;
    const int32_t switches = Switches();
    for (const TSwitchBox& box : SwitchBoxes)
        if (auto* control = Find<TCheckBox>(box.Name))
            control->SetChecked((switches & box.Bit) != 0);
    auto enable = [this](const char* name, bool enabled) {
        if (auto* control = Find<TControl>(name))
            control->SetEnabled(enabled);
    };
    auto show = [this](const char* name, bool visible) {
        if (auto* control = Find<TControl>(name))
            control->SetVisible(visible);
    };
    enable("CapSentExceptBtn", (switches & 0x0004) != 0);
    enable("RulesBtn", (switches & 0x0010) != 0);
    enable("OrdinalChkBx", !m_options->Ordinals.empty());
    show("OrdinalBtn", OrdinalEditorOffered(*m_options));
    show("MoreOptBtn", m_options->SpecificIndex >= 0);
    if (auto* control = Find<TCheckBox>("RplcQuotesChkBx"))
        control->SetChecked(m_options->AllowQuotes);
    // Limits a stored value above 3 to the last button, so one of the four is checked in any case.
    const size_t quotes = std::min<size_t>(m_options->Quotes, 3);
    for (size_t i = 0; i < std::size(QuoteButtons); ++i)
        if (auto* button = Find<TRadioButton>(QuoteButtons[i])) {
            button->SetEnabled(m_options->AllowQuotes);
            button->SetChecked(i == quotes);
        }

    auto* from = Find<TEdit>("RplcEdt");
    auto* with = Find<TEdit>("WithEdt");
    auto* list = Find<TListBox>("RplcLstBx");
    const std::u16string fromText = from ? from->GetWideCaption() : std::u16string();
    const std::u16string withText = with ? with->GetWideCaption() : std::u16string();
    // After a click in the list the chosen entry is already in view, and scrolling would shift the
    // list under the mouse.
    if (list && !m_fromList) {
        const int32_t top = m_scrollByTarget ? FindReplacementByTarget(m_options->RplcTxt, withText)
                                             : FindReplacementByStart(m_options->RplcTxt, fromText);
        if (top >= 0)
            list->SetTopIndex(top);
    }
    m_scrollByTarget = false;
    const TReplaceButtonStates states = GetReplaceButtonStates(*m_options, fromText, withText);
    enable("AddBtn", states.Add);
    enable("RplcBtn", states.Replace);
    // Deleting acts on the selected item, not on the typed text.
    enable("DelBtn", list && list->ItemIndex() >= 0);
    m_fromList = false;
    m_suspended = false;
}

// Goes from controls to data and then calls UpdateControls for whatever depends on the new values.
// The sender matters only for choosing how the list scrolls.
void TAutocorrectOptionsForm::ControlChange(TComponent* sender)
{
    if (m_suspended || !m_options)
        return;
    int32_t checked = 0;
    for (const TSwitchBox& box : SwitchBoxes)
        if (auto* control = Find<TCheckBox>(box.Name); control && control->Checked())
            checked |= box.Bit;
    // Passes the old word along so that switches without a box here, such as 0x0800, keep their
    // value.
    Switches() = RebuildAutocorrectSwitches(Switches(), checked);
    if (auto* control = Find<TCheckBox>("RplcQuotesChkBx"))
        m_options->AllowQuotes = control->Checked();
    // The loop tests the first three buttons and leaves 3 when none of them is checked. With the
    // second button checked, Quotes becomes 1.
    m_options->Quotes = 3;
    for (size_t i = 0; i + 1 < std::size(QuoteButtons); ++i)
        if (auto* button = Find<TRadioButton>(QuoteButtons[i]); button && button->Checked()) {
            m_options->Quotes = uint8_t(i);
            break;
        }
    auto* from = Find<TEdit>("RplcEdt");
    auto* with = Find<TEdit>("WithEdt");
    // Typing a replacement while the other field is empty searches the list by replacement text;
    // otherwise the text to replace leads the search.
    if (sender && sender == with && from && from->GetWideCaption().empty() && !with->GetWideCaption().empty())
        m_scrollByTarget = true;
    UpdateControls();
}

// Also called from code after the selection was set, since that path has to fill the fields too.
// An index of -1 empties both.
void TAutocorrectOptionsForm::ListClick()
{
    if (m_suspended || !m_options)
        return;
    auto* list = Find<TListBox>("RplcLstBx");
    auto* from = Find<TEdit>("RplcEdt");
    auto* with = Find<TEdit>("WithEdt");
    if (!list || !from || !with)
        return;
    const int32_t index = list->ItemIndex();
    // Both fields change together; without the flag, the change of the first could run
    // ControlChange on a new text paired with the old replacement.
    m_suspended = true;
    if (index >= 0 && size_t(index) < m_options->RplcTxt.Size()) {
        const language::TReplaceTextPair pair = m_options->GetReplacement(size_t(index));
        from->SetWideCaption(pair.From);
        with->SetWideCaption(pair.To);
    } else {
        from->SetWideCaption(u"");
        with->SetWideCaption(u"");
    }
    m_suspended = false;
    SetActiveControl(from);
    from->SelectAll();
    // Set right before UpdateControls, which reads it to skip scrolling and then clears it.
    m_fromList = true;
    UpdateControls();
}

// Has to follow each change the form makes to RplcTxt, as adding, deleting, importing and
// restoring do. It does not test m_options, so callers must have done so.
void TAutocorrectOptionsForm::AfterListChange()
{
    m_options->UpdateMaxReplaceLen();
    m_options->ReplacementsChanged = true;
}

void TAutocorrectOptionsForm::AddClick()
{
    StoreReplacement(false);
}

void TAutocorrectOptionsForm::ReplaceClick()
{
    StoreReplacement(true);
}

// Works out the button states again instead of relying on the buttons, so a direct call obeys the
// same conditions as a click. If the states or SetReplacement refuse the pair, list and fields
// stay as they are.
void TAutocorrectOptionsForm::StoreReplacement(bool replacing)
{
    auto* from = Find<TEdit>("RplcEdt");
    auto* with = Find<TEdit>("WithEdt");
    auto* list = Find<TListBox>("RplcLstBx");
    if (!m_options || !from || !with || !list)
        return;
    const std::u16string fromText = from->GetWideCaption();
    const TReplaceButtonStates states = GetReplaceButtonStates(*m_options, fromText, with->GetWideCaption());
    if (!(replacing ? states.Replace : states.Add) ||
        !m_options->SetReplacement(fromText, with->GetWideCaption()))
        return;
    AfterListChange();
    // Looked up after storing because the entry's position is known only then.
    const int32_t index = m_options->FindReplacement(fromText);
    FillList();
    list->SetItemIndex(index);
    ListClick();
    // When a replacement changes, the item's own text stays the same and only the drawn second
    // column differs, so a repaint is asked for.
    if (replacing)
        list->Invalidate();
}

void TAutocorrectOptionsForm::DeleteClick()
{
    auto* list = Find<TListBox>("RplcLstBx");
    if (!m_options || !list)
        return;
    const int32_t index = list->ItemIndex();
    if (index < 0 || size_t(index) >= m_options->RplcTxt.Size())
        return;
    // The entry leaves the options and the list box at the same index, which keeps the two in
    // step.
    m_options->RplcTxt.RemoveAt(size_t(index));
    AfterListChange();
    list->Items().Delete(index);
    // The following entry moves into the selection. Deleting the last of five, index 4, selects 3;
    // deleting the sole entry gives -1, and ListClick then empties the fields.
    list->SetItemIndex(std::min(index, list->Items().Count() - 1));
    ListClick();
}

void TAutocorrectOptionsForm::ImportFile(std::u16string_view fileName)
{
    if (!m_options)
        return;
    // Reading comes first, so a file that cannot be read leaves the present list untouched.
    const std::optional<std::string> bytes = ReadWholeFile(fileName);
    if (!bytes) {
        ShowErrorFmtW("Impossible de lire le fichier \"%s\".", fileName);
        return;
    }
    // The user's ANSI code page applies to files without a byte-order mark.
    TReplacementImport imported =
        ParseReplacementFile(*bytes, host::AnsiCodePageOf(host::UserDefaultLanguageId()));
    m_options->RplcTxt.Assign(std::move(imported.Entries));
    AfterListChange();
    FillList();
    // An imported file may hold no entry at all; the ListClick below is then skipped, and this
    // call alone brings the buttons up to date.
    UpdateControls();
    if (auto* list = Find<TListBox>("RplcLstBx"); list && list->Items().Count() > 0) {
        list->SetItemIndex(-1);
        ListClick();
    }
    if (imported.Dropped > 0)
        ShowInformation(FormatMessageInt("%d ligne(s) sans tabulation entre le texte à remplacer et son "
                                         "remplacement, ou avec un caractère de contrôle, n'ont pas été "
                                         "importées.",
                                         imported.Dropped));
}

// Writes the stored entries; a pair still in the fields and not yet added is left out. False means
// that no language was set up or that the write failed, the latter after a message.
bool TAutocorrectOptionsForm::ExportFile(std::u16string_view fileName)
{
    if (!m_options)
        return false;
    const host::TStatus status =
        WriteFileAtomically(fileName, FormatReplacementFile(m_options->RplcTxt.Items()));
    if (!status.IsOk()) {
        ShowErrorFmtW("Impossible d'écrire le fichier \"%s\".", fileName);
        return false;
    }
    return true;
}

// Replaces just the replacement list; exceptions, ordinals and quotes are left alone. Cancelling
// the dialog afterwards still brings the earlier list back.
void TAutocorrectOptionsForm::RestoreDefaultsClick()
{
    if (!m_options)
        return;
    if (ShowMessageBox("Voulez-vous revenir aux valeurs par défaut pour les remplacements automatiques ?",
                       TMessageKind::Confirmation,
                       MessageButtons::Yes | MessageButtons::No) != platform::ModalResult::Yes)
        return;
    std::vector<std::u16string> lines;
    // The list name ends in the decimal language number, "RPLCTXT_1036" for a LangId of 1036. A
    // language without a list of its own gets the common one.
    if (!language::GetBuiltInList("RPLCTXT_" + std::to_string(m_options->LangId), lines))
        (void)language::GetBuiltInList("RPLCTXT_DEF", lines);
    m_options->RplcTxt.Assign(std::move(lines));
    AfterListChange();
    FillList();
    UpdateControls();
    if (auto* list = Find<TListBox>("RplcLstBx"); list && list->Items().Count() > 0) {
        list->SetItemIndex(-1);
        ListClick();
    }
}

void TAutocorrectOptionsForm::DlgButtonClick(TComponent* sender)
{
    // The base class runs first because it decides the modal result tested below; buttons that do
    // not close with OK need no question.
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult() != platform::ModalResult::Ok)
        return;
    auto* add = Find<TButton>("AddBtn");
    auto* from = Find<TEdit>("RplcEdt");
    // An enabled add button means that the fields hold a pair not yet in the list, which closing
    // would lose.
    if (!add || !add->Enabled() || !from)
        return;
    if (AskConfirmationFmtW(
            "Voulez-vous vraiment fermer cette boîte de dialogue sans ajouter \"%s\" à la liste ?",
            from->GetWideCaption(), TMessageKind::Confirmation, 35) == platform::ModalResult::No)
        SetModalResult(platform::ModalResult::None);
}

/// The character chosen last in the table from a replacement field, for the rest of the run.
static uint32_t& LastPickedCharacter()
{
    // Shared by both replacement fields; 0 until a character has been picked.
    static uint32_t code = 0;
    return code;
}

void TAutocorrectOptionsForm::PickCharacter(const char* field)
{
    auto* edit = Find<TEdit>(field);
    if (!edit)
        return;
    std::u16string font = Font().NameW();
    const uint32_t code = ShowSymbolChooser(font, LastPickedCharacter(), nullptr, true);
    // 0 means that nothing was chosen. A code above 0xFFFF would need two UTF-16 units, and the
    // insertion below writes exactly one.
    if (code == 0 || code > 0xFFFF)
        return;
    LastPickedCharacter() = code;
    // Entering the field selects its whole text: the selection the character replaces is the one
    // the field had before.
    const int32_t start = edit->GetSelStart();
    const int32_t length = edit->GetSelLength();
    SetActiveControl(edit);
    edit->SetSelStart(start);
    edit->SetSelLength(length);
    edit->SetSelTextW(std::u16string(1, char16_t(code)));
    // Called with the field as sender, so a character picked into an otherwise unpaired
    // replacement field scrolls the list just as typing does.
    ControlChange(edit);
}

void TAutocorrectOptionsForm::EditFileTypes()
{
    std::vector<std::u16string>& types = GetOptionsHolder().Autocorrect.FileExts;
    // A copy, so cancelling the editor changes nothing. The sort below compares UTF-16 units,
    // which puts "TXT" before "doc".
    std::vector<std::u16string> items = types;
    if (!ShowStringListEditor(
            items, u"Fichiers pris en charge", u"T&ypes de fichier :", 0, 0,
            [](const std::u16string& text) { return IsFileTypeEntry(text); }, true))
        return;
    // Kept in the order the settings load it in, which the look-ups rely on.
    std::sort(items.begin(), items.end());
    types = std::move(items);
}

// Returns true on OK. Every other result, closing the window included, restores both copies.
bool ShowAutocorrectOptions(model::TLanguageId language, std::u16string_view word)
{
    language::TAutocorrectLangOptions& options = language::AutocorrectEnvironment().LangOptions(language);
    // Copied before the form exists, because the form and the editors it opens change the
    // originals directly.
    const language::TAutocorrectLangOptions saved = options;
    TAutocorrectOptions& global = GetOptionsHolder().Autocorrect;
    const TAutocorrectOptions savedGlobal = global;
    TAutocorrectOptionsForm form(nullptr);
    // Setup before Preset: it clears the fields that Preset fills.
    form.Setup(language);
    if (!word.empty())
        form.Preset(word);
    if (platform::RunModal(form) == platform::ModalResult::Ok) {
        language::GetSpellcheckManager().ReloadCheckers();
        return true;
    }
    // Assigns into the same objects, so references and pointers to them held elsewhere stay valid.
    options = saved;
    global = savedGlobal;
    return false;
}

// ---- the spacing rules and the language's own switches

namespace {

// Adds the sign buttons to the layout; ShowSpacingRulesDialog fills the fields and reads them
// back.
class TAutocorrectRulesForm : public TStdDlgForm {
public:
    explicit TAutocorrectRulesForm(TComponent* owner) : TStdDlgForm(owner)
    {
        RegisterToolLayouts();
        LayoutStatus = LoadStoredLayout();
        Buttons().RebuildButtons();
        SetHelpContext(20175);
        const struct {
            const char* Button;
            const char* Edit;
        } pairs[] = {{"RSymBtn", "REdt"}, {"LSymBtn", "LEdt"}};
        for (const auto& pair : pairs)
            if (auto* button = dynamic_cast<TSpeedButton*>(FindComponent(pair.Button))) {
                ShowPictureOnButton(*button, CharacterTablePicture);
                // The field name is captured by value since the pair array ends with the
                // constructor; the string literal it points to lives on.
                button->OnClick = [this, edit = pair.Edit](TComponent*) {
                    PickSign(edit);
                };
            }
    }
    /// The character table on the editable signs: the sign chosen joins the field and is selected.
    void PickSign(const char* field)
    {
        auto* edit = dynamic_cast<TEdit*>(FindComponent(field));
        if (!edit)
            return;
        const std::u16string& signs = EditableSpacingSigns();
        // The chooser is limited to the editable signs and starts on the first of them.
        const std::vector<uint16_t> codes(signs.begin(), signs.end());
        std::u16string font = u"Times New Roman";
        const uint32_t code = ShowSymbolChooser(font, codes.front(), &codes, true);
        if (code == 0 || signs.find(char16_t(code)) == std::u16string::npos)
            return;
        std::u16string text = edit->GetWideCaption();
        // Gives the sign's index whether or not it had to be added. With "! ?", choosing ";" makes
        // "! ? ;" and gives 4, while choosing "?" leaves the text alone and gives 2.
        const size_t at = AddSpacingSign(text, char16_t(code));
        SetActiveControl(edit);
        if (text != edit->GetWideCaption())
            edit->SetWideCaption(text);
        // Selected after the field has the focus, because entering a field selects its whole text.
        edit->SetSelStart(int32_t(at));
        edit->SetSelLength(1);
    }
    const char* ClassName() const override { return "TAutocorrectRulesForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
};

// Holds the layout alone; ShowLanguageOwnFlagsDialog fills the check list and reads it.
class TLanguageOwnFlagsForm : public TStdDlgForm {
public:
    explicit TLanguageOwnFlagsForm(TComponent* owner) : TStdDlgForm(owner)
    {
        RegisterToolLayouts();
        LayoutStatus = LoadStoredLayout();
        Buttons().RebuildButtons();
    }
    const char* ClassName() const override { return "TLanguageOwnFlagsForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
};

} // namespace

// The fields show the editable signs that are not in the sets, "REdt" for SR and "LEdt" for SL. If
// SR holds just "!", its field lists the other 44 signs, and deleting "?" there puts "?" into SR.
// When one of the four controls is missing, it returns false without showing anything.
bool ShowSpacingRulesDialog(language::TAutocorrectLangOptions& options)
{
    TAutocorrectRulesForm form(nullptr);
    auto* before = dynamic_cast<TEdit*>(form.FindComponent("REdt"));
    auto* after = dynamic_cast<TEdit*>(form.FindComponent("LEdt"));
    auto* twoSpaces = dynamic_cast<TCheckBox*>(form.FindComponent("TwoSpacesBox"));
    auto* noBreak = dynamic_cast<TCheckBox*>(form.FindComponent("NbspBox"));
    if (!before || !after || !twoSpaces || !noBreak)
        return false;
    before->SetWideCaption(SpacingSignsText(options.SR));
    after->SetWideCaption(SpacingSignsText(options.SL));
    twoSpaces->SetChecked(options.TwoSentSpcs);
    noBreak->SetChecked(options.NonbrSpcs);
    // Starting on OK keeps a first keystroke from replacing the text of a sign field, which is
    // selected whole on entry.
    if (TDlgButton* ok = form.Buttons().ButtonCtl(TDlgButtonKind::Ok))
        form.SetActiveControl(ok);
    if (platform::RunModal(form) != platform::ModalResult::Ok)
        return false;
    // The options are first touched here, after OK, so no saved copy is needed. Cancelling the
    // main options dialog later still undoes these changes.
    ApplySpacingSignsText(options.SR, before->GetWideCaption());
    ApplySpacingSignsText(options.SL, after->GetWideCaption());
    options.TwoSentSpcs = twoSpaces->Checked();
    options.NonbrSpcs = noBreak->Checked();
    return true;
}

bool ShowLanguageOwnFlagsDialog(std::u16string_view caption, const std::vector<std::string>& switches,
                                int32_t& word)
{
    TLanguageOwnFlagsForm form(nullptr);
    form.SetCaption(host::Utf16ToUtf8(caption));
    auto* list = dynamic_cast<TCheckListBox*>(form.FindComponent("ChkLstBx"));
    if (!list)
        return false;
    for (size_t i = 0; i < switches.size(); ++i) {
        list->Items().Add(switches[i]);
        // Bit i belongs to item i: a word of 5 checks items 0 and 2.
        list->SetChecked(int32_t(i), (word >> i) & 1 ? TCheckListBox::Checked : TCheckListBox::Unchecked);
    }
    if (platform::RunModal(form) != platform::ModalResult::Ok)
        return false;
    std::vector<bool> states;
    for (size_t i = 0; i < switches.size(); ++i)
        states.push_back(list->GetChecked(int32_t(i)) == TCheckListBox::Checked);
    // Bits beyond the listed items are kept. With three items, a word of 0x15 and only the middle
    // item checked, the low bits 101 become 010 and the result is 0x12.
    word = ApplyLanguageSwitchStates(word, states);
    return true;
}

} // namespace dialogs
