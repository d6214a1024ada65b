#pragma once

// Finding and replacing in a document: the next occurrence selected, the selected occurrence
// replaced, every occurrence replaced (one undo step a pass, the pass after the wrap ending where
// the run began) or selected together. The window that drives these answers the questions and
// shows the messages through TSearchPrompts.

#include "panels/search/PatternMatcher.h"
#include "panels/search/SearchPattern.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace model {
class TDoc;
}

namespace panels::search {

/// The search option byte.
namespace FindFlag {
enum : uint8_t { MatchCase = 1, WholeWords = 2, Upward = 4, Wildcards = 8 };
}

struct TSearchSettings {
    std::u16string FindText;
    std::u16string ReplaceText;
    uint8_t Flags = 0;
    uint16_t AnsiCodePage = 1252;
    uint16_t OemCodePage = 850;
};

/// What a search asks and tells its user.
class TSearchPrompts {
public:
    virtual ~TSearchPrompts() = default;
    /// Going on from the other end of the document.
    virtual bool AskWrapAround(bool upward) = 0;
    virtual void ShowInformation(std::u16string_view text) = 0;
    /// Escape pressed: the run stops, what was done stays.
    virtual bool Cancelled() { return false; }
};

/// A document's paragraphs as searches read them.
class TDocSearchText : public TSearchText {
public:
    explicit TDocSearchText(model::TDoc& doc) : m_doc(doc) {}
    int32_t ParagraphCount() override;
    std::u16string_view Paragraph(int32_t paragraph) override;
    int32_t StoryOf(int32_t paragraph) override;
    int32_t LastOfStory(int32_t paragraph) override;
    bool InTable(int32_t paragraph) override;
    bool IsFootnoteMark(int32_t paragraph, int32_t offset) override;
    /// The document changed: the kept text goes.
    void Forget() { m_cached = -1; }

private:
    model::TDoc& m_doc;
    int32_t m_cached = -1;
    std::u16string m_text;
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

private:
    struct TPrepared;
    TSearchSpan Scope(model::TDoc& doc) const;
    TMatchResult Search(TDocSearchText& text, const TSearchPosition& at, const TSearchSpan& scope,
                        bool upward);
    /// Replaces one occurrence inside the open operation; where the new text ends.
    TSearchPosition Execute(model::TDoc& doc, const TMatchResult& match);
    bool Refused(model::TDoc& doc, const TSearchSpan& occurrence, std::u16string* message) const;

    TSearchPrompts& m_prompts;
    std::unique_ptr<TPrepared> m_prepared;
    bool m_interrupted = false;
};

/// "%d" of a message replaced by a number.
std::u16string WithNumber(std::u16string_view message, int32_t number);

} // namespace panels::search
