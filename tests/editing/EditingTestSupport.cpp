/*
 * Builds the document that the editing tests work on and drives it as a user would. Construction
 * sets up services before the document; SetText then fills the model directly, while Type and
 * Backspace go through the real actions and afterwards mark the recorded operation as the window's
 * key handling would. All helpers work on the same Doc and its selection, so a caret or selection
 * has to be placed before the action that uses it.
 */
#include "EditingTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/Insertion.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TPar.h"

namespace editing {

using namespace model;

// Joins the text of the ranges with nothing between them. The two unnamed parameters have no
// effect, and the call reports success even for an empty fragment.
bool TFakeWriter::WriteRichText(TDoc& doc, const TCompoundFragment& fragment, uint32_t, uint8_t,
                                std::string& out)
{
    ++Writes;
    out.clear();
    for (int32_t i = 0; i < fragment.GetCount(); ++i)
        out += host::Utf16ToUtf8(doc.GetMultiParagraphText(fragment.GetRange(i), 0));
    return true;
}

TEditingFixture::TEditingFixture()
{
    layout::InstallDefaultServices();
    InstallDefaultServices();
    // Lines and the view's answers come from the fakes.
    model::Services().Install(&Fitting);
    // These installs follow the default services and precede the document, so the fakes are in
    // place when it is created.
    model::Services().Install(&ModelView);
    DocPtr = std::make_unique<TDoc>(TDocKind::WithWindow);
    Doc = DocPtr.get();
}

TEditingFixture::~TEditingFixture()
{
    // The document goes while the member fakes are still installed; they uninstall themselves
    // after this body.
    DocPtr.reset();
}

void TEditingFixture::SetText(const std::vector<std::u16string>& paragraphs)
{
    // Paragraph 0 is emptied rather than removed, so the main story keeps at least one paragraph.
    // An empty list therefore leaves one empty paragraph.
    while (Doc->StoryParagraphCount(TStory::Main) > 1)
        Doc->RemoveParagraph(1);
    TPar& first = *Doc->Paragraph(0);
    (void)first.DeleteContent(0, first.Content().Size());
    TParBuilder(first).Text(paragraphs.empty() ? u"" : paragraphs[0]).End();
    for (size_t i = 1; i < paragraphs.size(); ++i) {
        TPar& par = *Doc->InsertParagraph(int32_t(i), TStory::Main, Doc->CreateParagraph());
        par.Format() = first.Format();
        TParBuilder(par).Text(paragraphs[i]).End();
    }
    Doc->RenumberParagraphs(0);
    // The old caret and ranges may name paragraphs that are now gone.
    MakePosition(0, 0, Doc->Select().Caret);
    Doc->Select().Ranges().Reset();
}

std::u16string TEditingFixture::Text(int32_t paragraph)
{
    TDocRange range;
    Doc->ParagraphRange(paragraph, range);
    // Leaves out the paragraph end: for "abc" the range ends at 4 and is read up to 3.
    range.End.Offset = std::max(0, range.End.Offset - 1);
    return Doc->GetRangeText(range, 0x10);
}

std::u16string TEditingFixture::Text()
{
    std::u16string out;
    for (int32_t p = 0; p < Doc->ParagraphCount(); ++p) {
        if (p > 0)
            out += u"|";
        out += Text(p);
    }
    return out;
}

void TEditingFixture::Type(std::u16string_view text)
{
    for (char16_t c : text) {
        actions::TypeText(*Doc, std::u16string_view(&c, 1));
        // If nothing was recorded, the operation at UndoIndex would be an earlier one and must not
        // be flagged.
        if (Doc->GetStateFlag(TStateFlag::LastActionRecorded))
            if (TOperation* op = OperationAt(*Doc, Doc->UndoIndex))
                op->Flags |= c == u' ' ? OperationFlag::TypedSpace : OperationFlag::TypedCharacter;
    }
}

void TEditingFixture::Backspace()
{
    // The caret must be at offset 1 or more, since the range starts one character before it in the
    // same paragraph.
    const TDocPosition end = Doc->Select().Caret;
    TDocPosition start = end;
    --start.Offset;
    // Read before the deletion, because the flag below depends on the character that goes away.
    const char16_t c = Doc->Paragraph(start.Paragraph)->GetCharAt(start.Offset);
    actions::DeleteRange(*Doc, TDocRange{start, end}, DeleteFlag::BackspaceKey);
    if (TOperation* op = OperationAt(*Doc, Doc->UndoIndex)) {
        op->KeyDeletion = 1;
        if (c == u' ' || c == 7)
            op->Flags |= OperationFlag::TypedSpace;
        else if (c > u' ')
            op->Flags |= OperationFlag::TypedCharacter;
    }
}

void TEditingFixture::SetCaret(int32_t paragraph, int32_t offset)
{
    Doc->Select().Ranges().Reset();
    MakePosition(paragraph, offset, Doc->Select().Caret);
    Doc->Select().SelectionChanged();
}

void TEditingFixture::Select(int32_t startParagraph, int32_t startOffset, int32_t endParagraph,
                             int32_t endOffset)
{
    Doc->Select().SetSelection(startParagraph, startOffset, endParagraph, endOffset, 0);
    // Taken from the stored range, so the caret agrees with what SetSelection kept.
    Doc->Select().Caret = Doc->Select().Ranges().GetRange(0).End;
}

} // namespace editing
