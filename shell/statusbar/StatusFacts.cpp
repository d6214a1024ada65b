// What the status bar tells of the active document: the caret's page, section, line and column,
// the counts of words and characters, the file's size and the writing speed.

#include "shell/statusbar/TStatusBar.h"

#include "editing/EditingInternal.h"
#include "editing/LayoutView.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "shell/statusbar/BackgroundCounts.h"
#include "files/SaveCommands.h"
#include "model/DocTypes.h"
#include "shell/ShellState.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/statusbar/WritingGoal.h"
#include "shell/commands/TCommandManager.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace shell {

namespace {

// Collects, for one document, the values the status bar displays, and picks which context menu
// belongs to each field. StatusFactsOf fills one TStatusFacts from the caret, the view, the
// laid-out pages, the background counts, the writing goal and the file on disk. It is more than a
// read: it counts a document that has no counts yet, follows the writing goal and may play the
// goal's sound. PlaceCaretLine supplies the line and column, for which it needs lines that are
// already placed. The menu functions at the end depend only on their arguments.
int32_t SectionIndex(model::TDoc& doc, int32_t paragraph)
{
    // The section is matched by address against the list; a section that is not found counts as
    // the first, index 0.
    const model::TSection* section = doc.Sections().PageSectionOfParagraph(paragraph);
    for (int32_t i = 0; i < doc.Sections().Count(); ++i)
        if (doc.Sections().At(i) == section)
            return i;
    return 0;
}

/// The caret line's number: on its page in the page layout, from the document's start in drafts.
void PlaceCaretLine(model::TDoc& doc, TStatusFacts& facts)
{
    const model::TDocPosition caret = doc.Select().Caret;
    if (caret.Paragraph < 0 || caret.Paragraph >= doc.ParagraphCount())
        return;
    const model::TLine* line = editing::PlacedLineAt(doc, caret);
    // Without a placed line the column is counted from the paragraph's start, and Line and LineTop
    // keep their defaults.
    if (!line) {
        facts.Column = caret.Offset + 1;
        return;
    }
    facts.Column = caret.Offset - line->First + 1;
    facts.LineTop = line->Top;
    // Page -1 switches the page test below off, so in drafts the walk goes back to the document's
    // first line.
    const int32_t page = facts.DraftView ? -1 : editing::PageOfPlacedLine(line);
    int32_t number = 1;
    bool done = false;
    // Walks backwards from the caret's line and adds one for each line above it. With the caret on
    // the third line of its paragraph and one paragraph of four lines before it on the same page,
    // the result is 1 + 2 + 4 = 7.
    for (int32_t p = caret.Paragraph; p >= 0 && !done; --p) {
        const model::TPar* paragraph = doc.Paragraph(p);
        for (int32_t i = paragraph->GetLineCount() - 1; i >= 0; --i) {
            const model::TLine* other = paragraph->GetLine(i);
            if (p == caret.Paragraph && other->First >= line->First)
                continue;
            // The first line found on another page ends the count. The break leaves only the inner
            // loop, so `done` is what stops the walk over the paragraphs.
            if (page >= 0 && editing::PageOfPlacedLine(other) != page) {
                done = true;
                break;
            }
            ++number;
        }
    }
    facts.Line = number;
}

} // namespace

uint8_t StatusIconsOf(const model::TDoc& doc)
{
    uint8_t icons = 0;
    // A recovery file counts only while the document has not changed since it was written; an
    // outdated one shows no icon.
    if (!files::RecoveryFileOf(doc).empty() && !doc.GetStateFlag(model::TStateFlag::ChangedSinceRecovery))
        icons |= StatusIcon::RecoveryCopy;
    if (const TDocDispatcher* dispatcher = GetDocDispatcher(); dispatcher && dispatcher->IsRecoveredCopy(doc))
        icons |= StatusIcon::Restored;
    if (doc.FormatCode == model::DocFormat::EncryptedRtf)
        icons |= StatusIcon::Encrypted;
    return icons;
}

TStatusFacts StatusFactsOf(model::TDoc& doc)
{
    TStatusFacts facts;
    facts.DraftView = doc.View().IsDraftView();
    facts.Pages = std::max(1, model::Services().View().LaidOutPageCount(doc));
    // Past the background's limit, the count is only what was built so far.
    facts.PagesOpen = doc.GetStateFlag(model::TStateFlag::PaginationAtLimit) ||
                      (!doc.GetStateFlag(model::TStateFlag::FullyPaginated) && facts.Pages > 1000);
    const model::TDocPosition caret = doc.Select().Caret;
    if (caret.Paragraph >= 0 && caret.Paragraph < doc.ParagraphCount()) {
        // Page is zero-based. Pages is at least 1 by now, so the bounds of the clamp are in order
        // even when nothing is laid out.
        if (!facts.DraftView)
            facts.Page = std::clamp(editing::PageOfPosition(doc, caret), 0, facts.Pages - 1);
        facts.Section = SectionIndex(doc, caret.Paragraph);
    }
    facts.Sections = std::max(1, doc.Sections().Count());
    PlaceCaretLine(doc, facts);
    facts.Modified = doc.IsModified();
    facts.Overtype = GetCommandManager().Overtype();
    model::TCharFormat atCaret = doc.Select().CurrentCharFormat;
    // With a selection its current format gives the language; without one the format is looked up
    // at the caret, provided the caret lies in an existing paragraph.
    if (!doc.Select().HasSelection() && caret.Paragraph >= 0 && caret.Paragraph < doc.ParagraphCount())
        doc.CharFormatAtPosition(caret, atCaret);
    facts.Language = model::LanguageIdOf(uint32_t(atCaret[model::CharAttr::Language]));
    // A document shown for the first time is counted at once; after that the counts follow it in
    // the idle work's slices.
    if (!HasCounts(doc))
        CountSlice(doc, -1);
    TTextCounts counts = ShownCounts(doc);
    // Two documents compared side by side show the sums of both, unless a part is selected.
    if (const TDocDispatcher* dispatcher = GetDocDispatcher();
        dispatcher && !doc.Select().HasSelection() &&
        (&doc == dispatcher->SideBySideFirst() || &doc == dispatcher->SideBySideSecond())) {
        // The partner is whichever of the two compared documents this one is not.
        model::TDoc* other = &doc == dispatcher->SideBySideFirst() ? dispatcher->SideBySideSecond()
                                                                   : dispatcher->SideBySideFirst();
        if (!HasCounts(*other))
            CountSlice(*other, -1);
        // DocumentCounts, not ShownCounts: a selection in the other document must not reduce the
        // sum.
        const TTextCounts more = DocumentCounts(*other);
        counts.CharactersWithoutSpaces += more.CharactersWithoutSpaces;
        counts.CharactersWithSpaces += more.CharactersWithSpaces;
        counts.Words += more.Words;
    }
    facts.CharactersWithoutSpaces = counts.CharactersWithoutSpaces;
    facts.CharactersWithSpaces = counts.CharactersWithSpaces;
    facts.Words = counts.Words;
    const model::TWritingTarget& goal = doc.Settings.WritingTarget;
    if (goal.Value > 0) {
        facts.GoalTarget = goal.Value;
        facts.GoalKind = std::clamp(goal.Kind, 0, 2);
        // Progress is measured on the whole text, so selecting a few words changes the counts
        // shown but not the goal.
        const TTextCounts whole = DocumentCounts(doc);
        const int64_t count = facts.GoalKind == 0   ? whole.CharactersWithoutSpaces
                              : facts.GoalKind == 1 ? whole.CharactersWithSpaces
                                                    : whole.Words;
        bool reachedNow = false;
        facts.GoalProgress = FollowWritingGoal(&doc, goal, count, reachedNow);
        if (reachedNow)
            PlaySoundEvent(TSoundId::WritingGoalReached);
    } else {
        // A goal cleared: the next one starts unreached even with the same values.
        ForgetWritingGoal(&doc);
    }
    std::error_code error;
    // Only a name that starts with a slash is looked up on disk. The overload with an error code
    // does not throw for a missing file; FileSize then keeps its default.
    if (!doc.FileName.empty() && doc.FileName.front() == u'/') {
        const uintmax_t size = std::filesystem::file_size(host::Utf16ToUtf8(doc.FileName), error);
        if (!error)
            facts.FileSize = int64_t(size);
    }
    facts.TypingTimeMs = doc.TypingTimeMs;
    facts.TypedCharacters = doc.TypedCharacters;
    facts.Zoom = doc.View().Zoom();
    return facts;
}

// The conditions are tried in turn and whatever matches none gets the bar's own menu, for example
// field 0 in a document without bookmarks, or field 5 when no language is known.
TStatusMenu StatusMenuOfField(uint8_t field, const TStatusHintFacts& facts, bool languagesKnown)
{
    if ((field == 0 || field == 1) && facts.Bookmarks)
        return TStatusMenu::Bookmarks;
    if (field == 5 && languagesKnown)
        return TStatusMenu::Languages;
    if (field == 6 && facts.SpellState != TStatusSpell::Hidden)
        return TStatusMenu::SpellCheck;
    if (field == 11 || field == 12)
        return TStatusMenu::WritingData;
    return TStatusMenu::Bar;
}

std::string_view StatusMenuName(TStatusMenu menu)
{
    switch (menu) {
    // Bookmarks are shown as a list, not as a named menu, hence the empty name.
    case TStatusMenu::Bookmarks:
        return {};
    case TStatusMenu::Languages:
        return "LNGHIST";
    case TStatusMenu::SpellCheck:
        return "STATBAR_SPLCHCK";
    case TStatusMenu::WritingData:
        return "STATBAR_WRITINGDATA";
    case TStatusMenu::Bar:
        break;
    }
    return "STATBAR";
}

} // namespace shell
