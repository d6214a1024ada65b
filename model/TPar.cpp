/*
 * Edits a paragraph's content stream, a byte sequence mixing two-byte characters with nine-byte
 * codes, and translates between character positions and byte offsets in it. The insert, append,
 * replace and delete methods change the bytes, adjust m_length to match and finish with
 * ContentChanged, which drops what was derived from the old bytes. Readers walk the stream from
 * its start through StreamOffsetOf, or backwards from its end when only the last element matters.
 * Snapshots let a caller lay the paragraph out temporarily and then put content, flags and lines
 * back. The spell-check state is tied to a checker generation and is reset lazily, on the next
 * write to it.
 */
#include "model/TPar.h"

#include "host/locale/Language.h"
#include "model/ContentStream.h"
#include "model/ModelInternal.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "model/Words.h"

#include <algorithm>
#include <cstring>

namespace model {

TPar::TPar(TDoc* owner) : m_owner(owner)
{
    DefaultParFormat(m_format);
}

TPar::~TPar()
{
    RefreshPinnedText(this, true);
    ClearLines();
}

void TPar::SetListLabel(std::unique_ptr<TPar> label)
{
    m_ownedListLabel = std::move(label);
    m_listLabel = m_ownedListLabel.get();
}

// Frees a label this paragraph owned; the new pointer is only borrowed, so its target must outlive
// its use here.
void TPar::SetListLabelReference(TPar* paragraph)
{
    m_ownedListLabel.reset();
    m_listLabel = paragraph;
}

// LaidOut and the line list are not touched, so a caller that edits a laid-out paragraph has to
// arrange the re-break itself.
void TPar::ContentChanged()
{
    // The spell marks and the checked span name offsets of the old content.
    m_spellSynced = false;
    ClearFlag(ParFlag::Normalised);
    m_screenPositions.Free();
    RefreshPinnedText(this, false);
}

int32_t TPar::GetIndex() const
{
    if (!m_owner)
        return m_index;
    // The stored index is trusted only after the list confirms it; otherwise the list is searched,
    // and the result is not written back. A paragraph absent from the list gets the stored value.
    if (m_index >= 0 && m_index < m_owner->ParagraphCount() && m_owner->Paragraph(m_index) == this)
        return m_index;
    for (int32_t i = 0; i < m_owner->ParagraphCount(); ++i)
        if (m_owner->Paragraph(i) == this)
            return i;
    return m_index;
}

void TPar::AppendCode(uint8_t type, int32_t value)
{
    AppendRunCode(m_content, type, IsAttributeCode(type) ? ClampCharAttr(type, value) : value);
    if (CodeTakesPosition(type))
        ++m_length;
    ContentChanged();
}

void TPar::AppendText(std::u16string_view text)
{
    AppendRunText(m_content, text);
    m_length += int32_t(text.size());
    ContentChanged();
}

// True when `offset` starts an element (or is the end of the stream).
static bool IsElementBoundary(const host::TMemory& content, size_t offset)
{
    const uint8_t* d = content.Data();
    size_t p = 0;
    // The walk has to begin at 0, because bytes inside a code cannot be told from characters on
    // their own. With one character and then one code the boundaries are 0, 2 and 11; for offset 5
    // the walk goes 0, 2, 11 and the answer is false.
    while (p < offset && p + CharBytes <= content.Size())
        p += IsCodeAt(d + p) ? CodeBytes : CharBytes;
    return p == offset;
}

/// Both ends of a range (first <= last) fall between elements; one walk, as
/// removing every code of a long paragraph one by one would otherwise walk
/// it twice per code.
static bool AreElementBoundaries(const host::TMemory& content, size_t first, size_t last)
{
    const uint8_t* d = content.Data();
    size_t p = 0;
    while (p < first && p + CharBytes <= content.Size())
        p += IsCodeAt(d + p) ? CodeBytes : CharBytes;
    if (p != first)
        return false;
    while (p < last && p + CharBytes <= content.Size())
        p += IsCodeAt(d + p) ? CodeBytes : CharBytes;
    return p == last;
}

host::TStatus TPar::SetContent(const uint8_t* bytes, size_t size)
{
    // Validation comes before Clear, so rejected bytes leave the paragraph as it was. It
    // dereferences m_owner, so the paragraph must have a document.
    if (host::TStatus status = ValidateStream(bytes, size, *m_owner, TStreamKind::ParagraphContent); !status)
        return status;
    m_content.Clear();
    m_content.Append(bytes, size);
    ClampAttributeCodes(m_content.Data(), size);
    m_length = CountPositions(bytes, size);
    ContentChanged();
    return host::TStatus::Ok();
}

host::TStatus TPar::InsertContent(size_t byteOffset, const uint8_t* bytes, size_t size)
{
    if (byteOffset > m_content.Size() || !IsElementBoundary(m_content, byteOffset))
        return host::TError{"insertion at byte " + std::to_string(byteOffset) +
                            " is not between two elements"};
    return InsertCheckedContent(byteOffset, bytes, size);
}

// The position is clamped by StreamOffsetOf, so Length() or more inserts before the last counted
// element, not after it. InsertText differs on both points: it refuses positions outside the
// paragraph and takes Length() as the end of the stream.
host::TStatus TPar::InsertContentAtPosition(int32_t position, const uint8_t* bytes, size_t size)
{
    return InsertCheckedContent(StreamOffsetOf(position), bytes, size);
}

host::TStatus TPar::InsertCheckedContent(size_t byteOffset, const uint8_t* bytes, size_t size)
{
    if (host::TStatus status = ValidateStream(bytes, size, *m_owner, TStreamKind::ParagraphContent); !status)
        return status;
    m_content.Insert(byteOffset, bytes, size);
    ClampAttributeCodes(m_content.Data() + byteOffset, size);
    m_length += CountPositions(bytes, size);
    ContentChanged();
    return host::TStatus::Ok();
}

host::TStatus TPar::InsertText(int32_t position, std::u16string_view text)
{
    if (position < 0 || position > m_length)
        return host::TError{"insertion at position " + std::to_string(position) + " outside the paragraph"};
    // StreamOffsetOf would clamp m_length to the last element, so the end of the stream is chosen
    // explicitly.
    const size_t offset = position == m_length ? m_content.Size() : StreamOffsetOf(position);
    WriteSafeText(m_content.Open(offset, text.size() * CharBytes), text);
    m_length += int32_t(text.size());
    ContentChanged();
    return host::TStatus::Ok();
}

host::TStatus TPar::DeleteContent(size_t byteOffset, size_t size)
{
    // The offset is tested first so that the subtraction cannot wrap, which also keeps byteOffset
    // + size within the content.
    if (byteOffset > m_content.Size() || size > m_content.Size() - byteOffset ||
        !AreElementBoundaries(m_content, byteOffset, byteOffset + size))
        return host::TError{"deletion of " + std::to_string(size) + " bytes at " +
                            std::to_string(byteOffset) + " does not cover whole elements"};
    // Counted before the deletion, while the bytes are still there.
    m_length -= CountPositions(m_content.Data() + byteOffset, size);
    m_content.Delete(byteOffset, size);
    ContentChanged();
    return host::TStatus::Ok();
}

// Codes without a position are stepped over and character runs are counted whole. For "ab", an
// attribute code and "c", position 1 falls in the first run and gives byte 2; position 2 passes
// that run (4 bytes) and the code (9 bytes) and gives byte 13.
size_t TPar::StreamOffsetOf(int32_t position) const
{
    if (m_length <= 0)
        return 0;
    const int32_t n = std::clamp(position, 0, m_length - 1);
    const uint8_t* d = m_content.Data();
    const size_t size = m_content.Size();
    int32_t count = 0;
    size_t p = 0;
    while (p + CharBytes <= size) {
        if (IsCodeAt(d + p)) {
            if (CodeTakesPosition(CodeTypeAt(d + p))) {
                if (count == n)
                    return p;
                ++count;
            }
            p += CodeBytes;
        } else {
            const size_t run = CharRunBytes(d, p, size);
            const int32_t chars = int32_t(run / CharBytes);
            if (count + chars > n)
                return p + size_t(n - count) * CharBytes;
            count += chars;
            p += run;
        }
    }
    return size;
}

size_t TPar::StreamOffsetAfter(int32_t position) const
{
    const size_t p = StreamOffsetOf(position);
    if (p + CharBytes > m_content.Size())
        return m_content.Size();
    return p + (IsCodeAt(m_content.Data() + p) ? CodeBytes : CharBytes);
}

char16_t TPar::GetCharAt(int32_t position) const
{
    bool pinned = false;
    const char16_t pinnedChar = PinnedCharAt(this, position, &pinned);
    if (pinned)
        return pinnedChar;
    // Needed because StreamOffsetOf clamps: without it a position past the end would return the
    // last character.
    if (position < 0 || position >= m_length)
        return 0;
    const size_t p = StreamOffsetOf(position);
    if (p + CharBytes > m_content.Size())
        return 0;
    const uint8_t* d = m_content.Data() + p;
    return IsCodeAt(d) ? PlainCharOfCode(CodeTypeAt(d), CodeValueAt(d)) : char16_t(ReadWord(d));
}

char16_t TPar::GetEndChar() const
{
    const uint8_t* d = m_content.Data();
    size_t end = m_content.Size();
    // A code also ends with the word 1, so the last word alone tells a code from a character.
    // Codes that take no position are skipped backwards until a character or a counted code is
    // found.
    while (end >= CharBytes) {
        const uint16_t last = ReadWord(d + end - CharBytes);
        if (last != 1)
            return last; // a character
        if (end < CodeBytes)
            return 0;
        const uint8_t* code = d + end - CodeBytes;
        if (CodeTakesPosition(CodeTypeAt(code)))
            return PlainCharOfCode(CodeTypeAt(code), CodeValueAt(code));
        end -= CodeBytes;
    }
    return 0;
}

TSection* TPar::GetEndedSection() const
{
    const uint8_t* d = m_content.Data();
    size_t end = m_content.Size();
    while (end >= CodeBytes && ReadWord(d + end - CharBytes) == 1) {
        const uint8_t* code = d + end - CodeBytes;
        const uint8_t type = CodeTypeAt(code);
        if (type == CodeType::SectionEnd)
            return TSection::FromHandle(TSectionHandle(uint32_t(CodeValueAt(code))));
        // Only object codes may stand after the section end; an attribute code, another counted
        // code or a character means that no section ends here.
        if (!IsObjectCode(type))
            return nullptr;
        end -= CodeBytes;
    }
    return nullptr;
}

bool TPar::HasBreakChar(bool alsoSectionEnd) const
{
    const TParText text(*this);
    for (int32_t i = 0; i < m_length; ++i)
        if (text[i] == SpecialChar::ColumnBreak || text[i] == SpecialChar::PageBreak)
            return true;
    // Only the last position is looked at for a section end, and the length test keeps the index
    // from becoming -1.
    return alsoSectionEnd && m_length > 0 && text[m_length - 1] == PlainChar::SectionEnd;
}

bool TPar::HasAutoNoteNumber() const
{
    const TParText text(*this);
    for (int32_t i = 0; i < m_length; ++i)
        if (text[i] == SpecialChar::AutoNoteNumber)
            return true;
    return false;
}

bool TPar::OnlyBreaksBefore(int32_t offset) const
{
    const int32_t end = std::min(offset, m_length);
    if (end <= 0)
        return true;
    // Scanned in the stream: the first element that is not a break decides.
    const uint8_t* d = m_content.Data();
    const size_t size = m_content.Size();
    int32_t position = 0;
    for (size_t p = 0; p + CharBytes <= size && position < end;) {
        if (!IsCodeAt(d + p))
            return false;
        if (p + CodeBytes > size)
            break;
        const uint8_t type = CodeTypeAt(d + p);
        if (CodeTakesPosition(type)) {
            const int32_t value = CodeValueAt(d + p);
            // The value is compared only for Special codes, since in a code of another type the
            // same number would not mean a break.
            if (type != CodeType::Special ||
                (value != SpecialChar::ColumnBreak && value != SpecialChar::PageBreak))
                return false;
            ++position;
        }
        p += CodeBytes;
    }
    return true;
}

void TPar::CharFormatAt(int32_t position, TCharFormat& out) const
{
    out = DefaultCharFormatRef();
    // StreamOffsetOf stops past the codes directly before the element, so they count towards its
    // format. Past the end the whole stream is applied, including codes after the last element.
    const size_t end = position >= m_length ? m_content.Size() : StreamOffsetOf(position);
    ApplyAttributeCodes(out, m_content.Data(), end);
}

int32_t TPar::CharAttrAt(int attribute, int32_t position) const
{
    TCharFormat format;
    CharFormatAt(position, format);
    return format[attribute];
}

bool TPar::EndsWordAt(char16_t c, int32_t offset) const
{
    if (IsWordDelimiter(c))
        return true;
    // The language lookup walks the stream, so it is made only for apostrophes.
    return IsApostropheChar(c) && host::IsElisionLanguage(uint16_t(CharAttrAt(CharAttr::Language, offset)));
}

int32_t TPar::IndentAt(int32_t offset) const
{
    int32_t twips = m_format.LeftIndent;
    if (offset == 0 || OnlyBreaksBefore(offset))
        twips += m_format.FirstIndent;
    if (m_owner && m_owner->View().IsDraftView() && !HasFlag(ParFlag::ListLabel)) {
        // Draft view shifts the paragraph right until its leftmost indent is 0. With LeftIndent
        // 360 and FirstIndent -720 leftmost is -360, so the first line moves from -360 to 0 and
        // the others from 360 to 720.
        const int32_t leftmost =
            std::min<int32_t>(m_format.LeftIndent, m_format.LeftIndent + m_format.FirstIndent);
        if (leftmost < 0)
            twips -= leftmost;
    }
    return TwipsToLayoutUnitsH(twips, m_owner);
}

// The lines are moved, not released, so they do not go back to the pool. The flags are copied
// before LaidOut is cleared, so the snapshot remembers whether the saved lines were current.
void TPar::SaveContent(TParSnapshot& snapshot)
{
    snapshot.Lines = std::move(m_lines);
    m_lines.clear();
    snapshot.Content.Assign(m_content);
    snapshot.Length = m_length;
    snapshot.Flags = m_flags;
    ClearFlag(ParFlag::LaidOut);
}

void TPar::RestoreContent(TParSnapshot& snapshot)
{
    ClearLines();
    m_lines = std::move(snapshot.Lines);
    snapshot.Lines.clear();
    m_content.Assign(snapshot.Content);
    m_length = snapshot.Length;
    // The flags return with the content they describe. ContentChanged is not called, as it would
    // clear the restored Normalised flag.
    m_flags = snapshot.Flags;
    m_screenPositions.Free();
    RefreshPinnedText(this, false);
}

// Marks, checked span and per-dictionary words are discarded together when the content changed or
// the checker moved to another generation; otherwise nothing happens.
void TPar::SyncSpellState()
{
    const TSpellcheckFacts& facts = Services().Spellcheck();
    const uint32_t generation = facts.Generation();
    if (m_spellSynced && generation == m_spellGeneration)
        return;
    m_spellSynced = true;
    m_spellGeneration = generation;
    m_checkedStart = 0;
    m_checkedEnd = 0;
    m_spellMarks.clear();
    m_spellMarkWord = 0;
    const size_t dictionaries = size_t(std::max(facts.DictionaryCount(), 0));
    for (std::vector<uint32_t>& words : m_dictionaryWords)
        words.assign(dictionaries, 0);
}

// Does not sync: stale state simply answers false.
bool TPar::IsSpellChecked(int32_t from, int32_t to) const
{
    const uint32_t generation = Services().Spellcheck().Generation();
    return m_spellSynced && generation == m_spellGeneration && from >= m_checkedStart && to <= m_checkedEnd;
}

void TPar::AddCheckedSpan(int32_t from, int32_t to)
{
    if (from == to)
        return;
    SyncSpellState();
    auto inSpan = [this](int32_t x) {
        return x >= m_checkedStart && x <= m_checkedEnd;
    };
    // Only one span is kept. A range that touches or overlaps it extends it: 10 to 20 plus 20 to
    // 30 gives 10 to 30. A separate 40 to 50 is then ignored, so IsSpellChecked stays false for
    // it. The pair 0, 0 stands for no span yet.
    if (inSpan(to) || inSpan(from) || (from <= m_checkedStart && to >= m_checkedEnd)) {
        m_checkedStart = std::min(m_checkedStart, from);
        m_checkedEnd = std::max(m_checkedEnd, to);
    } else if (m_checkedStart == 0 && m_checkedEnd == 0) {
        m_checkedStart = from;
        m_checkedEnd = to;
    }
}

void TPar::AddSpellMark(int32_t start, int32_t end, int32_t kind)
{
    SyncSpellState();
    for (size_t i = m_spellMarks.size(); i-- > 0;)
        if (m_spellMarks[i].Start == start && m_spellMarks[i].End == end)
            return;
    m_spellMarks.push_back({start, end, kind});
    // The count is masked so that it cannot spill into the two kind bits, which accumulate. A
    // first mark of kind 0x800000 gives 0x40000001; a second mark of another kind gives
    // 0xC0000002.
    const uint32_t count = (m_spellMarkWord & 0x3FFFFFFF) + 1;
    m_spellMarkWord = (m_spellMarkWord & 0xC0000000) | (count & 0x3FFFFFFF);
    m_spellMarkWord |= kind == 0x800000 ? 0x40000000u : 0x80000000u;
}

} // namespace model
