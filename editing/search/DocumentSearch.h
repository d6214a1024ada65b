#pragma once

// Finding and replacing in a document: the next occurrence selected, the selected occurrence
// replaced, every occurrence replaced (one undo step a pass, the pass after the wrap ending where
// the run began) or selected together. The window that drives these answers the questions and
// shows the messages through TSearchPrompts.

#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "editing/search/PatternMatcher.h"
#include "editing/search/SearchPattern.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace editing::search {

/// The search option byte.
namespace FindFlag {
enum : uint8_t { MatchCase = 1, WholeWords = 2, Upward = 4, Wildcards = 8 };
}

/// Formats searched for, or applied to what is replaced: a partial character format, a partial
/// paragraph format and a style's display name. Empty when nothing is set.
struct TFindFormat {
    TFindFormat();
    model::TCharFormat Char;
    model::TParFormat Par;
    std::u16string Style;

    bool IsEmpty() const;
    /// A paragraph attribute or a style is set: an empty find text then takes whole paragraphs.
    bool SearchesParagraphs() const;
    void Clear();
};

bool SameFindFormat(const TFindFormat& a, const TFindFormat& b);

/// A searched highlight that any highlight matches (text without highlight does not).
constexpr int32_t AnyHighlight = int32_t(0xFE000000);

struct TSearchSettings {
    std::u16string FindText;
    std::u16string ReplaceText;
    /// Searched with the find text; an empty find text then finds runs in these formats.
    TFindFormat FindFormat;
    /// Applied to each replacement; with an empty replacement text the found text stays.
    TFindFormat ReplaceFormat;
    uint8_t Flags = 0;
    uint16_t AnsiCodePage = 1252;
    uint16_t OemCodePage = 850;
};

/// Where a run of searches looks: the whole document, the selection it started from, or the rest
/// of the document once the selection was searched.
enum class TScopeState : uint8_t { Document = 0, Selection = 1, Rest = 2 };

/// A run's scope, kept by the window from one search command to the next.
struct TSearchScope {
    TScopeState State = TScopeState::Document;
    /// The ranges searched in the other states, in document order.
    std::vector<TSearchSpan> Ranges;
};

/// The scope a document's selection calls for: the selection when it holds several ranges, runs
/// over several paragraphs, or is long (128 positions or 6 words) and is not the find text itself;
/// else the document.
TScopeState DetermineSearchScope(model::TDoc& doc, std::u16string_view findText, bool wildcards);
/// The scope's label: empty for the document.
const char* ScopeLabel(TScopeState state);

/// What a search asks and tells its user.
class TSearchPrompts {
public:
    virtual ~TSearchPrompts() = default;
    /// The search runs in the header or footer being edited: the questions name it.
    bool InHeaderFooter = false;
    /// Going on from the other end of the document.
    virtual bool AskWrapAround(bool upward) = 0;
    /// Going on through the rest of the document once the selection was searched.
    virtual bool AskRestOfDocument() { return false; }
    virtual void ShowInformation(std::u16string_view text) = 0;
    /// Escape pressed: the run stops, what was done stays.
    virtual bool Cancelled() { return false; }
};

/// A document's paragraphs as searches read them.
class TDocSearchText : public TSearchText {
public:
    explicit TDocSearchText(model::TDoc& doc) : m_doc(doc) {}
    /// Every character found must have these formats (nothing is tested when it is empty).
    void SetFormats(const TFindFormat& format);
    bool HasFormats() const { return m_formatsSet; }
    int32_t ParagraphCount() override;
    std::u16string_view Paragraph(int32_t paragraph) override;
    int32_t StoryOf(int32_t paragraph) override;
    int32_t LastOfStory(int32_t paragraph) override;
    bool InTable(int32_t paragraph) override;
    bool IsFootnoteMark(int32_t paragraph, int32_t offset) override;
    bool TestsFormats() override { return m_testsChar || m_testsPar; }
    bool FormatAt(int32_t paragraph, int32_t offset) override;
    /// The document changed: the kept text goes.
    void Forget()
    {
        m_cached = -1;
        m_formatParagraph = -1;
    }

private:
    bool ParagraphPasses(int32_t paragraph) const;
    bool CharacterPasses(int32_t paragraph, int32_t offset) const;

    model::TDoc& m_doc;
    int32_t m_cached = -1;
    std::u16string m_text;
    bool m_formatsSet = false;
    bool m_testsChar = false;
    bool m_testsPar = false;
    model::TCharFormat m_char{};
    /// The searched paragraph format, the style slot holding the style's index.
    model::TParFormat m_par{};
    /// What is known of the paragraph last tested: whether it passes, and per position 1 passes,
    /// 0 fails, -1 not tested yet.
    int32_t m_formatParagraph = -1;
    bool m_paragraphPasses = false;
    std::vector<int8_t> m_charPasses;
};

extern const char16_t* const NotFoundMessage;
extern const char16_t* const ReplacedMessage;        // one %d
extern const char16_t* const SelectedMessage;        // one %d
extern const char16_t* const TooManySelectedMessage; // one %d

/// The most ranges select all puts in one selection.
constexpr int32_t MaxSelectedOccurrences = 32767;

class TDocumentSearch {
public:
    explicit TDocumentSearch(TSearchPrompts& prompts);
    ~TDocumentSearch();

    /// The scope the searches keep to and update; without one they search the whole document.
    void SetScope(TSearchScope* scope) { m_scope = scope; }

    /// Compiles the find text (and the replacement when replacing); a faulty one is reported and
    /// false returned.
    bool Prepare(const TSearchSettings& settings, bool replacing);

    /// Selects the next occurrence (after the selection, or before it upwards); false when none.
    bool FindNext(model::TDoc& doc);
    /// Replaces the selection when it is an occurrence, then finds the next one.
    bool ReplaceNext(model::TDoc& doc, bool findAfter = true);
    /// Replaces every occurrence; the number replaced. Quiet runs ask and tell nothing and do not wrap.
    int32_t ReplaceAll(model::TDoc& doc, bool quiet);
    /// Selects every occurrence together; the number selected.
    int32_t SelectAll(model::TDoc& doc);

    /// The last run met the step budget of its pattern.
    bool WasInterrupted() const { return m_interrupted; }
    /// Browsing by search neither keeps nor goes back to where a run of searches began.
    void SetBrowsing(bool browsing) { m_browsing = browsing; }

private:
    struct TPrepared;
    TSearchSpan Scope(model::TDoc& doc) const;
    bool InRanges() const { return m_scope && m_scope->State != TScopeState::Document; }
    /// The ranges' occurrences replaced, the ranges following the edits; the number replaced.
    int32_t ReplaceInRanges(model::TDoc& doc, std::vector<TSearchSpan>& ranges, bool chained,
                            bool& cancelled);
    /// Ends the selection's part of a run: the rest of the document becomes the scope when the
    /// user wants it; false when the run ends.
    bool GoOnToRest(model::TDoc& doc);
    int32_t ReplaceAllInScope(model::TDoc& doc, bool quiet);
    bool FindNextInScope(model::TDoc& doc);
    TMatchResult Search(TDocSearchText& text, const TSearchPosition& at, const TSearchSpan& scope,
                        bool upward);
    /// Replaces one occurrence inside the open operation; where the new text ends.
    TSearchPosition Execute(model::TDoc& doc, const TMatchResult& match);
    TSearchPosition ExecuteInPlace(model::TDoc& doc, const TMatchResult& match);
    TSearchPosition ReplaceText(model::TDoc& doc, const TMatchResult& match);
    bool Refused(model::TDoc& doc, const TSearchSpan& occurrence, std::u16string* message) const;

    TSearchPrompts& m_prompts;
    TSearchScope* m_scope = nullptr;
    std::unique_ptr<TPrepared> m_prepared;
    bool m_interrupted = false;
    bool m_browsing = false;
};

/// Where a run of searches in a document began: set by the first search of the run (at the caret),
/// moved by the replacements, forgotten when the user moves the caret, and where the caret goes back
/// once a search finds nothing more.
void SetFindOrigin(model::TDoc& doc);
void ResetFindOrigin(const model::TDoc& doc);
void ResetAllFindOrigins();
/// False when no run is under way.
bool GetFindOrigin(const model::TDoc& doc, TSearchPosition& origin);
/// The caret goes back to the origin (kept inside the document), its selection cleared and the caret
/// scrolled into view; false when no run is under way.
bool ReturnToFindOrigin(model::TDoc& doc);

/// "%d" of a message replaced by a number.
std::u16string WithNumber(std::u16string_view message, int32_t number);

} // namespace editing::search
