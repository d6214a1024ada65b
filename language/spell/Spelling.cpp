/*
 * Joins the document window, the shell and the layers below to the spell-check manager.
 * InstallSpellingServices hands small adapter objects down, through which painting, editing and
 * message boxes call back here, while the window and the shell use the free functions.
 * SpellTimerTick drives the checking in short steps and may start a language count, which
 * LanguageCheckTick later carries on and turns into a question. What must last between calls sits
 * in the document's TDocSpellState, in the manager and in function-local statics such as the pause
 * flag. The manager's generation number tells current results from stale ones.
 */
#include "language/spell/Spelling.h"

#include "language/Services.h"
#include "language/autocorrect/PunctuationSpacing.h"
#include "language/spell/SpellLexicon.h"
#include "language/spell/LanguageStatistics.h"
#include "language/spell/SpellPass.h"
#include "language/spell/SpellRun.h"
#include "language/spell/SpellSeeding.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "layout/Services.h"
#include "layout/SpellingChecks.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"
#include "platform/settings/OptionFlags.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/SpellCheckPause.h"

#include "host/base/TickClock.h"
#include "host/base/Utf.h"

namespace language {

namespace {

// Returned by reference so that TPause can write the same flag that the as-you-type tests read. It
// is a plain switch, not a counter: after two pauses a single SetPaused(false) resumes checking.
bool& PausedFlag()
{
    static bool paused = false;
    return paused;
}

// The pause is tested first, so the manager is not asked for while a message box is open.
bool AsYouType()
{
    return !PausedFlag() && (GetSpellcheckManager().Options() & platform::SpellFlags::AsYouType) != 0;
}

class TParagraphFacts final : public model::TSpellcheckFacts {
public:
    uint32_t Generation() const override
    {
        // Without a manager a fixed 1 is reported, so that asking for the generation does not
        // bring a manager into being.
        return HasSpellcheckManager() ? GetSpellcheckManager().Generation() : 1;
    }
    int32_t DictionaryCount() const override { return 0; }
};

// Called by the painter for the lines it is about to show. This is why SpellTimerTick does not ask
// for a repaint on account of those lines.
class TPainterChecks final : public layout::TSpellingChecks {
public:
    void CheckRange(model::TDoc& doc, int32_t paragraph, int32_t from, int32_t to) override
    {
        CheckParagraphRange(GetSpellcheckManager(), doc, paragraph, from, to);
    }
};

class TEditingLanguage final : public editing::TLanguageTools {
public:
    // The qualified name is needed: inside the class, plain RestartSpellcheck would find this
    // member and call itself without end.
    void RestartSpellcheck(model::TDoc& doc) override { language::RestartSpellcheck(doc); }
    model::TLanguageId KeyboardLanguage() const override { return {}; }
    editing::TSpacingAdjustment AdjustPunctuationSpacing(model::TDoc& doc,
                                                         const model::TDocPosition& position) override
    {
        return language::AdjustPunctuationSpacing(doc, position);
    }
};

class TPause final : public platform::TSpellCheckPause {
public:
    // Lets the message-box code learn whether there is a checker without creating one.
    bool CheckerExists() override { return HasSpellcheckManager(); }
    void SetPaused(bool paused) override { PausedFlag() = paused; }
};

TParagraphFacts& ParagraphFacts()
{
    // Allocated once and not deleted, here and in the three accessors below. The service tables
    // keep plain pointers to these objects, which therefore stay valid while the program shuts
    // down.
    static auto* facts = new TParagraphFacts;
    return *facts;
}

TPainterChecks& PainterChecks()
{
    static auto* checks = new TPainterChecks;
    return *checks;
}

TEditingLanguage& EditingLanguage()
{
    static auto* tools = new TEditingLanguage;
    return *tools;
}

TPause& Pause()
{
    static auto* pause = new TPause;
    return *pause;
}

// Flattens the manager's result, whose place lies in a nested Word, into the plain struct shown to
// the shell, so callers need no internal header.
TSpellingWord FromCaretWord(const TCaretWord& word)
{
    TSpellingWord out;
    out.Paragraph = word.Word.Paragraph;
    out.Offset = word.Word.Offset;
    out.Length = word.Word.Length;
    out.Text = word.Text;
    out.Language = word.Language;
    out.HasChecker = word.HasChecker;
    out.Misspelt = word.Misspelt;
    out.Doubled = word.Doubled;
    out.Suggestions = word.Suggestions;
    return out;
}

} // namespace

// The steps run in a fixed order: the waiting word, a restart when results are stale, then one
// slice of the background pass. Each may add a reason to repaint, and the result is their sum.
bool SpellTimerTick(model::TDoc& doc)
{
    if (!AsYouType())
        return false;
    TSpellcheckManager& manager = GetSpellcheckManager();
    TDocSpellState& state = SpellStateOf(doc);
    bool repaint = false;
    // A word still being typed would be flagged too early, so it waits until PendingWordDelayMs
    // has gone by since it was noted.
    if (state.PendingWord && host::TicksBetween(state.PendingTime, host::TickCount64()) > PendingWordDelayMs)
        repaint = language::CheckPendingWord(manager, doc);
    // A different generation means that the dictionaries or options behind the old results have
    // changed.
    if (state.State == TSpellProgress::NeverStarted || state.Generation != manager.Generation()) {
        RestartSpellcheck(doc);
        // Storing the generation here keeps the next tick from restarting the pass again, which
        // would stop it from ever getting past its first slice.
        state.Generation = manager.Generation();
    }
    // The lines on screen check themselves as they are painted: the view is painted again only for
    // words the background pass marked.
    bool marked = false;
    if (state.State == TSpellProgress::Running && CheckInBackground(manager, doc, 10, &marked)) {
        repaint |= state.RestartedWhileOff;
        state.RestartedWhileOff = false;
        // The pending flag guards a count already under way: StartLanguageStatistics is not called
        // on it a second time when another pass gets this far.
        if (!state.LanguageCheckPending && WantsLanguageStatistics(manager, doc)) {
            state.LanguageCheckPending = true;
            StartLanguageStatistics(manager, state.LanguageCounts);
        }
    }
    repaint |= marked;
    return repaint;
}

// Does at most one thing a call: a counting step while counts.Paragraph is not negative, or the
// closing question once it is. The count therefore spreads over many ticks.
void LanguageCheckTick(model::TDoc& doc, int64_t commandIdleMs)
{
    constexpr int64_t IdleMs = 5000;
    TDocSpellState& state = SpellStateOf(doc);
    // Waits while the background pass or a spell run is busy, and leaves the pending flag set so
    // that a later tick tries again.
    if (!state.LanguageCheckPending || state.State == TSpellProgress::Running || SpellRunActive() ||
        !HasSpellcheckManager())
        return;
    TSpellcheckManager& manager = GetSpellcheckManager();
    TLanguageStatistics& counts = state.LanguageCounts;
    const bool starting = counts.Paragraph == TLanguageStatistics::Starting;
    if (counts.Paragraph >= 0) {
        if (!starting || commandIdleMs >= IdleMs)
            (void)LanguageStatisticsStep(manager, doc, counts, 10);
        return;
    }
    // The question also waits for five idle seconds. The flag is still set at this return, so the
    // finished count is kept and not made again.
    if (commandIdleMs < IdleMs)
        return;
    // Counted once per document, whatever the outcome: a text full of misspelt words that no other
    // checker fits better is not counted again after every edit.
    state.LanguageCheckPending = false;
    state.LanguageAsked = true;
    const model::TLanguageId language = ProposedLanguage(manager, doc, counts, model::FrenchFrance);
    // An empty language means that there is nothing to propose, and the document is left as it is.
    if (language == model::TLanguageId{})
        return;
    if (platform::ShowMessageBox(
            host::Utf16ToUtf8(WrongLanguageQuestion(language)), platform::TMessageKind::Confirmation,
            platform::MessageButtons::Yes | platform::MessageButtons::No) == platform::ModalResult::Yes)
        ApplyProposedLanguage(doc, language);
}

TSpellProgress SpellStateForStatus(const model::TDoc& doc)
{
    return SpellStateOf(doc).State;
}

bool CheckingAsYouType()
{
    // Asking makes no manager: the options say it until one exists.
    const uint32_t options = HasSpellcheckManager() ? GetSpellcheckManager().Options()
                                                    : uint32_t(platform::GeneralOptions().SCFlags);
    return !PausedFlag() && (options & platform::SpellFlags::AsYouType) != 0;
}

bool SpellingWavesShown()
{
    const uint32_t options = GetSpellcheckManager().Options();
    return (options & platform::SpellFlags::AsYouType) && (options & platform::SpellFlags::ShowWaves);
}

bool HasSpellMarks(const model::TDoc& doc)
{
    if (!HasSpellcheckManager())
        return false;
    const uint32_t generation = GetSpellcheckManager().Generation();
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        const model::TPar& par = *doc.Paragraph(p);
        // Marks made under an older generation may belong to words that are correct by now, so
        // they do not count.
        if (par.SpellGeneration() == generation && !par.SpellMarks().empty())
            return true;
    }
    return false;
}

TSpellingWord CheckWordAtCaret(model::TDoc& doc)
{
    return FromCaretWord(
        CheckWordAt(GetSpellcheckManager(), doc, doc.Select().Caret.Paragraph, doc.Select().Caret.Offset));
}

// With checking off or paused no word is noted, so none is left waiting for the timer.
void NoteTypedWord(model::TDoc& doc)
{
    if (AsYouType())
        language::NoteTypedWord(GetSpellcheckManager(), doc, doc.Select().Caret.Paragraph,
                                doc.Select().Caret.Offset);
}

// Leaves out the delay and the option test of SpellTimerTick: the waiting word is checked at once.
bool CheckPendingWord(model::TDoc& doc)
{
    return language::CheckPendingWord(GetSpellcheckManager(), doc);
}

// The three places are written even when the result is false. They mean something only when it is
// true.
bool PendingWord(const model::TDoc& doc, int32_t& paragraph, int32_t& offset, int32_t& length)
{
    const TDocSpellState& state = SpellStateOf(doc);
    paragraph = state.PendingParagraph;
    offset = state.PendingOffset;
    length = state.PendingLength;
    return state.PendingWord;
}

bool AddToDictionary(const TSpellingWord& word, int32_t dictionary)
{
    TSpellchecker* checker = GetSpellcheckManager().GetChecker(word.Language, true);
    if (!checker)
        return false;
    // A word with capitals goes in with the capitalisation the user says it takes.
    std::u16string form = word.Text;
    const TCaseSchemeQuestion question = CaseSchemeFor(word.Text, word.Language);
    // A zero preselection means that there is nothing to ask, and the word is stored as it was
    // typed.
    if (question.Preselected != 0) {
        int32_t choice = question.Preselected;
        // A cancelled question adds nothing, and the caller sees the same false as for a missing
        // checker.
        if (!Services().Dialogs().AskWordCase(question, choice))
            return false;
        // Choice 1 stores the lower-case form, 3 the capitals, another non-zero value the initial
        // capital. Choice 0 keeps the typed text.
        if (choice != 0)
            form = choice == 1 ? question.Lower : choice == 3 ? question.Capitals : question.Initial;
    }
    return checker->AddToLexicon(form, dictionary);
}

bool EditDictionary(const TSpellingWord& word, int32_t dictionary)
{
    TSpellchecker* checker = GetSpellcheckManager().GetChecker(word.Language, true);
    return checker && checker->EditLexicon(dictionary);
}

void IgnoreEverywhere(const TSpellingWord& word)
{
    if (TSpellchecker* checker = GetSpellcheckManager().GetChecker(word.Language, true))
        checker->IgnoreAll(word.Text);
}

bool HasDictionaryFor(model::TLanguageId language)
{
    // Asked while menus and lists are drawn: the checkers are not looked for here the first time.
    return HasSpellcheckManager() && GetSpellcheckManager().SupportsLanguage(language);
}

bool HasIgnoredWords(model::TLanguageId language)
{
    if (!HasSpellcheckManager())
        return false;
    TSpellcheckManager& manager = GetSpellcheckManager();
    // With a language given, only its own checker is asked; the empty language falls through to
    // the loop over the manager's checkers.
    if (language != model::TLanguageId{}) {
        TSpellchecker* checker = manager.GetChecker(language, false);
        return checker && checker->HasIgnoredWords();
    }
    for (const std::unique_ptr<TSpellchecker>& checker : manager.Checkers())
        if (checker->HasIgnoredWords())
            return true;
    return false;
}

void ClearIgnoredWords(model::TLanguageId language)
{
    TSpellcheckManager& manager = GetSpellcheckManager();
    bool cleared = false;
    // Compares checkers, not language ids, because several ids can be served by one checker.
    for (const std::unique_ptr<TSpellchecker>& checker : manager.Checkers())
        if (checker->HasIgnoredWords() &&
            (language == model::TLanguageId{} || checker.get() == manager.GetChecker(language, false))) {
            checker->ClearIgnored();
            cleared = true;
        }
    // Invalidates once after the loop, since ClearIgnored leaves that to its caller, and not at
    // all when nothing was forgotten.
    if (cleared)
        manager.Invalidate();
}

static bool GoToNextMarkedWord(model::TDoc& doc, bool noChecker)
{
    const model::TDocPosition caret = doc.Select().SelectionStartOrCaret();
    TCheckWord word;
    // Returns before the selection is touched, so a failed search leaves caret and selection where
    // they were.
    if (!FindNextMarkedWord(GetSpellcheckManager(), doc, caret.Paragraph, caret.Offset, noChecker, word))
        return false;
    doc.Select().Ranges().Reset();
    // A misspelling puts the caret behind the word, so repeating the command goes on from there. A
    // word without a checker gets the caret at its start.
    model::MakePosition(word.Paragraph, noChecker ? word.Offset : word.End(), doc.Select().Caret);
    doc.Select().SelectionChanged();
    return true;
}

bool GoToNextMisspelling(model::TDoc& doc)
{
    return GoToNextMarkedWord(doc, false);
}

bool GoToNextWordWithoutChecker(model::TDoc& doc)
{
    return GoToNextMarkedWord(doc, true);
}

/// How many of the missing languages were offered in the session.
static size_t& OfferedMissingLanguages()
{
    static size_t offered = 0;
    return offered;
}

bool EveryMissingLanguageOffered(TSpellcheckManager& manager)
{
    return OfferedMissingLanguages() >= manager.MissingLanguages().size();
}

void OfferMissingDictionaries()
{
    if (!HasSpellcheckManager())
        return;
    (void)language::OfferMissingDictionaries(
        GetSpellcheckManager().MissingLanguages(), OfferedMissingLanguages(),
        [](const std::string& question) {
            return platform::ShowMessageBox(question, platform::TMessageKind::Confirmation,
                                            platform::MessageButtons::Yes | platform::MessageButtons::No) ==
                   platform::ModalResult::Yes;
        },
        [](const std::string& text) { platform::ShowInformation(text); });
}

std::vector<std::u16string> PersonalDictionaries(model::TLanguageId language)
{
    std::vector<std::u16string> out;
    if (TSpellchecker* checker = GetSpellcheckManager().GetChecker(language, false))
        for (const TLexiconEntry& entry : checker->EditableLexicons())
            out.push_back(entry.Path.substr(entry.Path.find_last_of(u'/') + 1));
    return out;
}

void InstallSpellingServices()
{
    model::Services().Install(static_cast<const model::TSpellcheckFacts*>(&ParagraphFacts()));
    layout::Services().Install(&PainterChecks());
    editing::Services().Install(&EditingLanguage());
    platform::Services().Install(&Pause());
}

} // namespace language
