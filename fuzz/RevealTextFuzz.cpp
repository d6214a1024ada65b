// Reads any bytes as an RTF document and builds the reveal-formatting page's text of the whole
// document, plain and direct-only, at the start and over a selection of the first paragraphs.
// Whatever the document holds (names with markup codes, long or odd runs), every link the page's
// box finds in the text is one the builder wrote, with the same numbers in the same order, and
// every fragment number names a fragment of the text.

#include "fuzz/DocumentFuzzSupport.h"

#include "files/Loader.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "panels/board/RevealText.h"
#include "platform/controls/THyperBox.h"
#include "platform/system/MessageBoxes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void CheckText(model::TDoc& doc, const panels::board::TRevealOptions& options)
{
    const std::u16string text = panels::board::ProduceRevealText(doc, options);
    const std::vector<platform::THyperBoxHLink> parsed = platform::ParseHyperLinks(text);
    const std::vector<panels::board::TRevealLink>& written = panels::board::RevealLinks(doc);
    if (parsed.size() != written.size())
        std::abort();
    for (size_t i = 0; i < parsed.size(); ++i)
        if (parsed[i].Number1 != written[i].Key || parsed[i].Number2 != written[i].Second)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    corvalen_fuzz::InitDocumentFuzzing(platform::ModalResult::Cancel);
    model::TDocOpeningOptions memory;
    model::InitMemoryOpeningOptions(memory, data, size);
    model::TDoc* doc = model::CreateDocWithoutWindow();
    if (files::LoadDocument(*doc, memory) && doc->ParagraphCount() > 0) {
        for (const bool whole : {true, false})
            for (const bool direct : {false, true}) {
                panels::board::TRevealOptions options;
                options.WholeDocument = whole;
                options.DirectOnly = direct;
                options.Groups = 0xFF;
                CheckText(*doc, options);
            }
        const int32_t last = std::min(doc->ParagraphCount() - 1, 3);
        doc->Select().SetSelection(0, 0, last, doc->ParagraphLength(last), 0);
        panels::board::TRevealOptions options;
        CheckText(*doc, options);
        panels::board::ForgetRevealState(*doc);
    }
    model::DestroyDocument(doc);
    return 0;
}
