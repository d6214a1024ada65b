// What a paragraph reads of the document's styles, lists, borders and notes.

#include "model/TPar.h"

#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TSection.h"
#include "model/TStyle.h"

namespace model {

// Yields null for a paragraph without a document, with no style set, or with a style number
// outside the document's list, so callers have to test the result. The pointer refers to the entry
// in the document's own list and is not the caller's to delete.
TStyle* TPar::GetStyle() const
{
    if (!m_owner || m_format.Style == UnsetWord)
        return nullptr;
    TStyleList& styles = m_owner->Styles();
    return m_format.Style >= 0 && m_format.Style < styles.Count() ? &styles.At(m_format.Style) : nullptr;
}

// A paragraph whose list level is unset is treated as being on level 0, so the result can index a
// list's levels without meeting the unset mark.
static int LevelOf(const TParFormat& format)
{
    return format.ListLevel == UnsetByte ? 0 : format.ListLevel;
}

bool TPar::HasNumberedLevel() const
{
    const TAutoList* list = TAutoList::FromHandle(ListOf(m_format));
    return list && list->IsNumberLevel(LevelOf(m_format));
}

std::u16string TPar::GetListNumberText() const
{
    if (!HasNumberedLevel())
        return {};
    // Stale lists are renumbered before the label is fetched below, because the text returned is
    // read from the label paragraph and not computed here.
    if (m_owner && m_owner->GetStateFlag(TStateFlag::ListsStale))
        Services().Editing().RenumberLists(*m_owner);
    const TPar* label = m_listLabel;
    // A label paragraph carries no number of its own, so asking it for one gives an empty string.
    if (!label || HasFlag(ParFlag::ListLabel))
        return {};
    std::u16string text;
    {
        TParText plain(*label);
        text.assign(plain.Data(), size_t(label->Length()));
    }
    const TAutoList* list = TAutoList::FromHandle(ListOf(m_format));
    // When the level has a follower, the label's last character is taken to be that follower. It
    // is dropped, and a space replaces it only if the paragraph holds more than one position. A
    // label of "1." and a tab gives "1. " before text, but "1." in a paragraph of length 1.
    const bool follower = list && list->Level(LevelOf(m_format)).Follower != ListFollower::Nothing;
    if (follower) {
        if (!text.empty())
            text.pop_back();
        if (m_length > 1)
            text.push_back(u' ');
    }
    return text;
}

int32_t TPar::TopBorderSpace() const
{
    if (HasFlag(ParFlag::ListLabel) || m_format.BorderSet == 0 || m_format.BorderSet == UnsetWord)
        return 0;
    const TBorderSet& set = BorderSetAt(m_format.BorderSet);
    // Paragraphs of one border group share a frame: the first uses the top border, later ones the
    // line between. Without a document there are no neighbours to ask about, so the paragraph
    // counts as first. A border of width 15 and spacing 20 takes 35; one without a style takes
    // nothing, whatever its spacing.
    const bool first = !m_owner || Services().Editing().IsFirstOfBorderGroup(*m_owner, GetIndex());
    const TBorder& border = first ? set.Top : set.Between;
    return border.Style == NoBorderStyle ? 0 : border.Width + border.Spacing;
}

static TField* ObjectOfCode(const uint8_t* p)
{
    return TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(p))));
}

// Walks the codes from a line's start to the paragraph's end and hands out numbers from the
// caller's two counters, which are left ready for the next paragraph. They must already count the
// references before that line. A line index of 0 or out of range starts at the beginning. The
// result tells whether an automatic number changed.
bool TPar::NumberNoteReferences(int32_t lineIndex, int32_t& footnoteCounter, int32_t& endnoteCounter)
{
    const uint8_t* data = m_content.Data();
    const size_t size = m_content.Size();
    size_t offset = 0;
    if (lineIndex > 0 && lineIndex < GetLineCount())
        offset = std::min<size_t>(m_lines[size_t(lineIndex)]->StreamOffset, size);
    // Codes directly before the line's start belong to its first position.
    while (offset >= CodeBytes && ReadWord(data + offset - 2) == 1 && IsCodeAt(data + offset - CodeBytes) &&
           (IsAttributeCode(CodeTypeAt(data + offset - CodeBytes)) ||
            IsObjectCode(CodeTypeAt(data + offset - CodeBytes))))
        offset -= CodeBytes;

    bool changed = false;
    const TSection* section = nullptr;
    for (size_t p = offset; p + CharBytes <= size;) {
        if (!IsCodeAt(data + p)) {
            p += CharBytes;
            continue;
        }
        if (CodeTypeAt(data + p) == CodeType::ObjectOpen) {
            TField* mark = ObjectOfCode(data + p);
            if (mark && mark->Kind == ObjectKind::NoteReference) {
                const uint8_t noteKind = mark->Partner ? mark->Partner->NoteKind : mark->NoteKind;
                int32_t& counter = noteKind == 0 ? footnoteCounter : endnoteCounter;
                // With the counter at 5, an automatic reference gets 5 and moves the counter to 6.
                // A reference with its own mark then stores 5, the last number given, and uses
                // none up.
                if (mark->Flags & FieldFlag::AutoNumbered) {
                    // The section is looked up at the first automatic reference and reused for the
                    // rest, as the whole paragraph lies in one section.
                    if (!section && m_owner)
                        section = m_owner->Sections().SectionOfParagraph(GetIndex());
                    if (section && mark->SetNoteNumber(*section, counter)) {
                        changed = true;
                        // The note's text shows the number too: lay it out again.
                        if (const TField* note = mark->Partner; note && m_owner)
                            for (int32_t i = std::max(0, note->Start.Paragraph);
                                 i <= note->End.Paragraph && i < m_owner->ParagraphCount(); ++i)
                                m_owner->Paragraph(i)->ResetLayout(false, 0);
                    }
                    ++counter;
                } else {
                    mark->Number = counter - 1;
                }
            }
        }
        p += CodeBytes;
    }
    return changed;
}

// The note whose text holds a paragraph: the last note opened, and not closed,
// from the start of the paragraph's story up to the paragraph's start.
static TField* NoteAroundStart(const TDoc& doc, int32_t index)
{
    const TStory story = doc.StoryOfParagraph(index);
    const int32_t first = doc.FirstParagraphOfStory(story);
    // The search runs backwards, so the first note code it meets is the nearest. An opening code
    // means the paragraph starts inside that note; a closing one means the note ended earlier.
    // Stopping at the story's first paragraph keeps notes of other stories out.
    for (int32_t i = index; i >= first; --i) {
        const TPar& par = *doc.Paragraph(i);
        const uint8_t* data = par.Content().Data();
        // In the paragraph itself only the codes before its first position count.
        const size_t end = i == index ? par.StreamOffsetOf(0) : par.Content().Size();
        for (size_t p = end; p >= CodeBytes;) {
            // Read backwards, a code is recognised by its last word, 1, and confirmed at its
            // presumed start; anything else is stepped over as one character.
            if (ReadWord(data + p - 2) != 1 || !IsCodeAt(data + p - CodeBytes)) {
                p -= CharBytes;
                continue;
            }
            p -= CodeBytes;
            const uint8_t type = CodeTypeAt(data + p);
            if (!IsObjectCode(type))
                continue;
            TField* field = ObjectOfCode(data + p);
            if (!field || field->Kind != ObjectKind::Note)
                continue;
            return type == CodeType::ObjectOpen ? field : nullptr;
        }
    }
    return nullptr;
}

// Copies the number text of the note's reference into the marks inside this paragraph. It
// therefore has to run after the references are numbered. Paragraphs outside a note, and notes
// whose reference is not automatic, are left alone, and true is returned only if some mark's text
// differed.
bool TPar::SyncNoteMarks()
{
    if (!m_owner)
        return false;
    const TField* note = NoteAroundStart(*m_owner, GetIndex());
    const TField* reference = note ? note->Partner : nullptr;
    if (!reference || !(reference->Flags & FieldFlag::AutoNumbered))
        return false;
    bool changed = false;
    const uint8_t* data = m_content.Data();
    for (size_t p = 0; p + CharBytes <= m_content.Size();) {
        if (!IsCodeAt(data + p)) {
            p += CharBytes;
            continue;
        }
        if (CodeTypeAt(data + p) == CodeType::ObjectOpen) {
            TField* mark = ObjectOfCode(data + p);
            if (mark && mark->Kind == ObjectKind::NoteMark && mark->NumberText != reference->NumberText) {
                mark->NumberText = reference->NumberText;
                changed = true;
            }
        }
        p += CodeBytes;
    }
    return changed;
}

} // namespace model
