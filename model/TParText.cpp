// Plain text of paragraphs: one character per position, produced into a stack
// of scratch buffers shared by the whole program, with one pinned paragraph.

#include "model/TPar.h"

#include "host/locale/CodePage.h"
#include "host/locale/Language.h"
#include "model/ContentStream.h"
#include "model/TCharFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace model {

namespace {
// Texts are handed out as a stack: each request takes the slot at the current depth and each
// release frees the topmost. The UTF-16 and the ANSI texts have separate stacks and separate
// pinned copies.
struct TScratchText {
    // Each buffer is held by pointer, so that adding a slot does not move the texts already handed
    // out.
    std::vector<std::unique_ptr<std::vector<char16_t>>> Buffers;
    int Depth = 0;
    const TPar* Pinned = nullptr;
    std::vector<char16_t> PinnedText;
    // The text of the paragraph last pinned stays after it is unpinned, until its
    // content changes: the flow pins a long paragraph again for every page it fills.
    const TPar* Kept = nullptr;

    std::vector<std::unique_ptr<std::string>> AnsiBuffers;
    int AnsiDepth = 0;
    const TPar* PinnedAnsi = nullptr;
    std::string PinnedAnsiText;
};
} // namespace

static TScratchText& Scratch()
{
    // Allocated once and not deleted, so it can still be used while other static objects are being
    // destroyed.
    static auto* scratch = new TScratchText;
    return *scratch;
}

static void FillText(const TPar& par, std::vector<char16_t>& out)
{
    // One more than the length leaves room for the closing zero. A reused buffer is not cleared,
    // so the text ends at the zero written last.
    out.resize(size_t(par.Length()) + 1);
    const uint8_t* d = par.Content().Data();
    const size_t size = par.Content().Size();
    size_t n = 0;
    const size_t limit = size_t(par.Length());
    for (size_t p = 0; p + CharBytes <= size;) {
        if (IsCodeAt(d + p)) {
            const uint8_t type = CodeTypeAt(d + p);
            // Only codes that take a position yield a character; attribute changes and the like
            // add nothing. This keeps the index in the text equal to the position in the
            // paragraph.
            if (CodeTakesPosition(type) && n < limit)
                out[n++] = PlainCharOfCode(type, CodeValueAt(d + p));
            p += CodeBytes;
        } else {
            // A run of characters is copied whole: the stream keeps them as
            // little-endian UTF-16 words.
            const size_t run = CharRunBytes(d, p, size);
            // The count is cut to the room left, so a stream with more characters than the
            // paragraph's length cannot write past the buffer.
            const size_t count = std::min(run / CharBytes, limit - n);
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(out.data() + n, d + p, count * CharBytes);
            } else {
                for (size_t i = 0; i < count; ++i)
                    out[n + i] = ReadWord(d + p + i * CharBytes);
            }
            n += count;
            p += run;
        }
    }
    out[n] = 0;
}

// Gives one byte per position, like the UTF-16 text. Conversion starts in the code page of the
// default format's language, and each language code in the stream switches it for the characters
// after it.
static void FillAnsiText(const TPar& par, std::string& out)
{
    out.assign(size_t(par.Length()) + 1, '\0');
    const uint8_t* d = par.Content().Data();
    const size_t size = par.Content().Size();
    const size_t limit = size_t(par.Length());
    uint16_t codePage = host::AnsiCodePageOf(uint16_t(DefaultCharFormatRef()[CharAttr::Language]));
    size_t n = 0;
    for (size_t p = 0; p + CharBytes <= size;) {
        if (IsCodeAt(d + p)) {
            const uint8_t type = CodeTypeAt(d + p);
            if (type == CharAttr::Language)
                codePage = host::AnsiCodePageOf(uint16_t(CodeValueAt(d + p)));
            else if (CodeTakesPosition(type) && n < limit)
                out[n++] = char(PlainCharOfCode(type, CodeValueAt(d + p)));
            p += CodeBytes;
        } else {
            if (n < limit)
                out[n++] = char(host::CharToCodePageByte(ReadWord(d + p), codePage));
            p += CharBytes;
        }
    }
    out.resize(n + 1);
    out[n] = '\0';
}

// The pointer holds until the matching release, and releases must come in reverse order. With
// texts A and B out, one release frees B's slot, and the next request overwrites it even if B is
// still being read.
const char16_t* TPar::GetText() const
{
    TScratchText& s = Scratch();
    if (s.Pinned == this) {
        // The pinned text needs no slot, yet it counts in the depth, because the caller releases
        // it like any other.
        ++s.Depth;
        return s.PinnedText.data();
    }
    if (size_t(s.Depth) >= s.Buffers.size())
        s.Buffers.push_back(std::make_unique<std::vector<char16_t>>());
    std::vector<char16_t>& buffer = *s.Buffers[size_t(s.Depth)];
    FillText(*this, buffer);
    ++s.Depth;
    return buffer.data();
}

const char* TPar::GetAnsiText() const
{
    TScratchText& s = Scratch();
    if (s.PinnedAnsi == this) {
        ++s.AnsiDepth;
        return s.PinnedAnsiText.c_str();
    }
    if (size_t(s.AnsiDepth) >= s.AnsiBuffers.size())
        s.AnsiBuffers.push_back(std::make_unique<std::string>());
    std::string& buffer = *s.AnsiBuffers[size_t(s.AnsiDepth)];
    FillAnsiText(*this, buffer);
    ++s.AnsiDepth;
    return buffer.c_str();
}

void ReleaseScratchText()
{
    TScratchText& s = Scratch();
    if (s.Depth > 0)
        --s.Depth;
}

void ReleaseScratchAnsiText()
{
    TScratchText& s = Scratch();
    if (s.AnsiDepth > 0)
        --s.AnsiDepth;
}

// Counts UTF-16 texts that are out, pinned ones included; ANSI texts are not in it.
int ScratchTextDepth()
{
    return Scratch().Depth;
}

void PinParagraphText(const TPar* paragraph)
{
    TScratchText& s = Scratch();
    if (s.Pinned == paragraph)
        return;
    s.Pinned = paragraph;
    // Pinning the paragraph that was pinned last finds its text still in place and skips the
    // filling. Pinning another one overwrites the text, so pointers to the earlier pinned text
    // must no longer be in use.
    if (paragraph && s.Kept != paragraph)
        FillText(*paragraph, s.PinnedText);
    s.Kept = paragraph;
}

void UnpinParagraphText()
{
    Scratch().Pinned = nullptr;
}

// Unlike the UTF-16 text, the ANSI text is not kept after unpinning: pinning the same paragraph
// again fills it anew.
void PinParagraphAnsiText(const TPar* paragraph)
{
    TScratchText& s = Scratch();
    if (s.PinnedAnsi == paragraph)
        return;
    s.PinnedAnsi = paragraph;
    if (paragraph)
        FillAnsiText(*paragraph, s.PinnedAnsiText);
}

void UnpinParagraphAnsiText()
{
    Scratch().PinnedAnsi = nullptr;
}

// A pinned paragraph whose content changes gets its text again; one that goes
// away is unpinned. Called by the paragraph itself.
void RefreshPinnedText(const TPar* paragraph, bool destroyed)
{
    TScratchText& s = Scratch();
    if (s.Pinned == paragraph) {
        // Both pointers are cleared, since a new paragraph could be created at the same address
        // and would otherwise be given the old text.
        if (destroyed)
            s.Pinned = s.Kept = nullptr;
        else
            FillText(*paragraph, s.PinnedText);
    } else if (s.Kept == paragraph) {
        // An unpinned text is only forgotten, not filled again; the work waits until the paragraph
        // is next pinned.
        s.Kept = nullptr;
    }
    if (s.PinnedAnsi == paragraph) {
        if (destroyed)
            s.PinnedAnsi = nullptr;
        else
            FillAnsiText(*paragraph, s.PinnedAnsiText);
    }
}

char16_t PinnedCharAt(const TPar* paragraph, int32_t position, bool* found)
{
    TScratchText& s = Scratch();
    *found = s.Pinned == paragraph && paragraph;
    if (!*found)
        return 0;
    // A position outside the paragraph gives 0 while found stays true, so the caller can tell it
    // from a paragraph that is not pinned.
    return position >= 0 && position < paragraph->Length() ? s.PinnedText[size_t(position)] : 0;
}

} // namespace model
