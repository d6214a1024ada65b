#pragma once

// Page-number formats of sections, envelopes, and the document's hyphenation:
// its settings and the manual pass that inserts optional hyphens where the
// user cuts the word at a line's end.

#include "model/DocTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace model {
class TDoc;
}

namespace editing {

/// The page-number settings of a section (format 0 decimal, 1 and 2 letters,
/// 3 and 4 roman; start -1 continues the previous section).
struct TPageNumberSettings {
    uint8_t Format = 0;
    uint8_t Reserved[3] = {};
    int32_t Start = -1;
};
static_assert(sizeof(TPageNumberSettings) == 8);

/// The sections of the selection (else the caret's) take the settings.
void SetPageNumberFormat(model::TDoc& doc, const TPageNumberSettings& settings);
void SetHyphenationOptions(model::TDoc& doc, const model::THyphenationSettings& settings);

/// The text of an envelope block as it is inserted: the address without final
/// line ends, the return address with exactly one.
std::u16string TrimEnvelopeText(std::u16string_view text, bool address);
/// Adds an envelope page at the caret: its own section (unless `separate` and
/// the caret already starts one), the envelope's paper, the two envelope
/// styles and the two addresses. `returnAddress` may be nullptr.
void InsertEnvelope(model::TDoc& doc, std::u16string_view address, const std::u16string* returnAddress,
                    uint8_t separate);
/// The envelope pages at the document's end (the first page never counts).
int32_t CountEnvelopePages(model::TDoc& doc);
/// Those pages and the paragraph the first of them starts with (-1 when there are none).
struct TEnvelopePages {
    int32_t Count = 0;
    int32_t FirstParagraph = -1;
};
TEnvelopePages FindEnvelopePages(model::TDoc& doc);

/// Sets the hyphenation settings (action 49) and asks the user, line by line
/// over the selection or the current story, where to cut the word that does
/// not fit; the pass undoes with the settings change.
void HyphenateManually(model::TDoc& doc, const model::THyphenationSettings& settings);

} // namespace editing
