#pragma once

// The display texts of the find panel's results: each occurrence in bold between grey pieces of its
// context, every piece cut to about 32 characters at word ends, as hyper-box markup.

#include "editing/search/PatternMatcher.h"

#include <string>
#include <string_view>

namespace model {
class TDoc;
}

namespace panels::search {

/// The longest piece of a snippet, in characters, before the cut mark.
constexpr size_t SnippetPieceLength = 32;

/// Which end of a text a cut keeps.
enum class TSnippetSide : bool { KeepEnd, KeepStart };

/// A text longer than 32 characters cut from the other side: whole words and the character before
/// them go while at least 9 characters stay (else single characters), then " ... " follows the kept
/// start, or U+00A0 "..." U+00A0 precedes the kept end. Shorter texts come back as they are.
std::u16string TrimSnippet(std::u16string_view text, TSnippetSide side);

/// The text of a span for a snippet (breaks as spaces, objects as "*"): within one paragraph, the
/// span trimmed; over several, the part at the kept side and the next (or previous) paragraph's
/// text after a carriage return while the first part is short.
std::u16string SnippetText(model::TDoc& doc, const editing::search::TSearchSpan& span, TSnippetSide side);

/// An occurrence's display text: grey context before, the occurrence in bold, grey context after,
/// the contexts never reaching into another story; markup codes of the document's text are made
/// harmless.
std::u16string BuildResultSnippet(model::TDoc& doc, const editing::search::TSearchSpan& occurrence);

} // namespace panels::search
