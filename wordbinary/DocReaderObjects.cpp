// What special characters of a Word binary file stand for: inline pictures,
// floating drawings with their pictures and text boxes, note numbers, fields and
// symbols.

#include "wordbinary/DocReader.h"
#include "wordbinary/EscherRecord.h"
#include "wordbinary/LittleEndian.h"

#include "wordbinary/WordPictures.h"

#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/rtf/RtfPictures.h"

#include "host/base/TResult.h"
#include "host/base/Zlib.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/Dib.h"
#include "layout/FontManager.h"
#include "graphics/Metafile.h"
#include "graphics/ShapePictures.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstring>

namespace wordbinary {

using namespace model;
using files::TParList;

/// A coordinate of an FSPA's rectangle, kept within what a page could hold many times over.
static int32_t FspaCoordinate(const uint8_t* p)
{
    // The four bytes are read as unsigned and reinterpreted as signed, so 0xFFFFFFFF becomes -1
    // and is not cut to the upper limit.
    return std::clamp(int32_t(LoadU32(p)), -MaxFspaCoordinate, MaxFspaCoordinate);
}

// Object codes carry a field as its 32-bit handle. ObjectOpen and ObjectClose of one field must
// carry the same value, so both are built through this function.
static int32_t FieldValue(const TField& field)
{
    return int32_t(uint32_t(field.Handle()));
}

/// Fields nest at most this deep; deeper ones are read as their text.
static constexpr size_t MaxFieldDepth = 500;
/// The most picture data one load decodes (the program's budget of loaded pictures).
static constexpr int64_t PictureBudget = int64_t(256) << 20;
/// The field code of SHAPE fields.
static constexpr uint8_t ShapeFieldCode = 95;

// Control characters with a fixed meaning are dispatched first; what remains may be a symbol from
// the character properties or a special kind of its own. cp matters because fields, shape anchors
// and the note's own mark are looked up by position.
void TDocReader::HandleSpecialChar(char16_t c, int32_t cp)
{
    switch (c) {
    case 1:
        CreateInlinePicture();
        return;
    case 2:
        // Clearing m_ownMarkCp afterwards means that the own mark is wrapped in a NoteMark field
        // just once; a later character 2 falls through to a plain automatic number.
        if ((m_story == Story::Footnotes || m_story == Story::Endnotes) && cp == m_ownMarkCp) {
            // The note's own number at the start of its text.
            TField* mark = NewFieldOfKind(m_doc, ObjectKind::NoteMark);
            m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, FieldValue(*mark));
            files::LoaderAppendParEnd(m_ctx, SpecialChar::AutoNoteNumber);
            m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, FieldValue(*mark));
            m_ownMarkCp = -1;
            return;
        }
        files::LoaderAppendParEnd(m_ctx, SpecialChar::AutoNoteNumber);
        return;
    case 8:
        if (m_word97)
            ReadFloatingShape(cp);
        return;
    case 19:
        FieldBegin(cp);
        return;
    case 20:
        FieldSeparator();
        return;
    case 21:
        FieldEnd();
        return;
    default:
        break;
    }
    // Codes outside this list put nothing in the text: 5 or 41 is dropped here, while 40 and
    // anything from 42 up goes on to the symbol test.
    if (!(c == 9 || c == 13 || c == 17 || c == 18 || c == 31 || c == 32 || c == 40 || c > 41))
        return;
    // The high half of Symbol is the character and the low half an index into the font table:
    // 0xF0B70003 gives character 0xF0B7 in font 3. A high half of zero keeps c itself. The value
    // is made unsigned first, because shifting a negative number would bring in sign bits.
    if (m_charProps.Symbol != 0 && m_charProps.Symbol != NotSet) {
        const uint32_t symbol = uint32_t(m_charProps.Symbol);
        const char16_t code = symbol >> 16 ? char16_t(symbol >> 16) : c;
        if (code >= 32)
            AppendSymbol(code, int32_t(symbol & 0xFFFF));
        return;
    }
    // Reached only when the character has no symbol property. Kind 0 means that the character has
    // no special kind, and nothing is appended for it.
    if (m_word97 && m_pieceWidth == 1)
        if (const int32_t kind = files::SpecialKindOfChar(c); kind != 0)
            files::LoaderAppendParEnd(m_ctx, kind);
}

// Writes the character as the result of a newly made symbol field: the instruction text is built
// from the character and the font name, then open code, character and close code follow in that
// order.
void TDocReader::AppendSymbol(char16_t c, int32_t fontIndex)
{
    // An index outside the font table falls back to the font of the current character format.
    // Without a font manager the name stays empty and the field is still made.
    const int32_t font = fontIndex >= 0 && size_t(fontIndex) < m_fonts.size() ? m_fonts[size_t(fontIndex)]
                                                                              : m_char[CharAttr::Font];
    std::u16string name;
    if (layout::TFontManager* manager = layout::TFontManager::Instance())
        name = manager->NameOfFont(TFontHandle(uint32_t(font)));
    TField* field = NewFieldOfCode(m_doc, FieldCode::Symbol);
    field->Text = BuildSymbolInstruction(c, name);
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, FieldValue(*field));
    files::LoaderAppendChar(m_ctx, c);
    m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, FieldValue(*field));
}

// ---- fields

int TDocReader::FieldTypeAt(int32_t cp) const
{
    // Field positions count from the start of their story, so cp is made relative before the
    // search. The search needs them in rising order and ends at the first one not below the
    // target: with 5, 12 and 30 and a target of 12, it ends with low = 1. Without an exact match
    // the answer is Any, which leaves the caller to work from the instruction text.
    const int32_t relative = cp - StoryStart(m_story);
    size_t low = 0, high = m_fields.Count;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (m_fields.Cp(middle) < relative)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_fields.Count && m_fields.Cp(low) == relative)
        return m_fields.Element(low)[1];
    return FieldCode::Any;
}

// Opens a level by pushing one entry on each of seven parallel stacks; FieldEnd pops all seven.
// They must keep the same height, as the other field methods read their backs together. No model
// field is made yet, because its instruction has still to be read.
void TDocReader::FieldBegin(int32_t cp)
{
    // Fields beyond the limit are counted instead of pushed, so their end characters can be
    // matched. With 500 levels open, the next begin raises the count to 1 and the next end lowers
    // it again, leaving level 500 open.
    if (m_fieldStack.size() >= MaxFieldDepth) {
        ++m_ignoredFields;
        return;
    }
    // A null entry means that no model field exists yet. It stays null for a field nested in
    // another one's instruction.
    m_fieldStack.push_back(nullptr);
    m_instructions.emplace_back();
    m_inInstruction.push_back(true);
    m_fieldBeginCp.push_back(cp);
    m_fieldOpenedAt.emplace_back(0, 0);
    // Remembers the paragraph and its content size before the field adds anything;
    // DropEmptyResultCodes later takes this as the point where the field began.
    m_fieldResultAt.push_back({m_ctx.Paragraph, m_ctx.Paragraph->Content().Size()});
    // Form fields keep their data where the begin character's picture location says, or where
    // that of a picture character inside the instruction does.
    m_formData.push_back(m_charProps.Data == 1 && m_charProps.PicLocation >= 0 ? m_charProps.PicLocation
                                                                               : -1);
}

// Finds the state of a check box from its form data; a failed read, another version word or
// another type of form field counts as not ticked.
bool TDocReader::CheckBoxTicked(int64_t location)
{
    // The form data follow a picture-like header of cbHeader bytes: a version word 0xFFFFFFFF,
    // the bits (iType in bits 0-1, 1 for a check box; iRes in bits 2-6, 25 for the default),
    // cch, hps, the name (a counted string with its end), then the default state wDef.
    if (location < 0 || !m_hasData)
        return false;
    // The last two of these six bytes are cbHeader, the distance from the location to the form
    // data.
    uint8_t head[6];
    if (!m_data.ReadAt(uint64_t(location), head, sizeof head))
        return false;
    const uint64_t start = uint64_t(location) + LoadU16(head + 4);
    uint8_t fixed[12];
    if (!m_data.ReadAt(start, fixed, sizeof fixed) || LoadU32(fixed) != 0xFFFFFFFFu)
        return false;
    const uint16_t bits = LoadU16(fixed + 4);
    if ((bits & 3) != 1)
        return false;
    // The explicit result wins over the default. Bits 0x0005 give type 1 and result 1, so ticked;
    // bits 0x0065 give type 1 and result 25, so the default state has to be read.
    const int result = bits >> 2 & 31;
    if (result != 25)
        return result == 1;
    uint8_t count[2];
    if (!m_data.ReadAt(start + 10, count, sizeof count))
        return false;
    uint8_t def[2];
    // The name starts at offset 12, after its two-byte count, and takes two bytes a character plus
    // a two-byte end. A name of 3 characters puts wDef at start + 12 + 6 + 2 = start + 20.
    const uint64_t defAt = start + 12 + uint64_t(LoadU16(count)) * 2 + 2;
    return m_data.ReadAt(defAt, def, sizeof def) && LoadU16(def) == 1;
}

/// True when a level below the top one still reads its instruction.
static bool EnclosingInInstruction(const std::vector<bool>& levels)
{
    // The vector must not be empty, since its last element is left out of the search by end() - 1.
    // Both callers return early when no field is open.
    return std::find(levels.begin(), levels.end() - 1, true) != levels.end() - 1;
}

// Ends the instruction of the innermost field and turns the collected text into a model field, so
// that what follows becomes its result.
void TDocReader::FieldSeparator()
{
    if (m_ignoredFields > 0 || m_fieldStack.empty())
        return;
    m_inInstruction.back() = false;
    // A field inside another one's instruction gets no model field; FieldEnd makes the same test
    // and skips it too.
    if (EnclosingInInstruction(m_inInstruction))
        return;
    const files::TFieldPlace place =
        m_story == Story::Headers ? files::TFieldPlace::HeaderFooter : files::TFieldPlace::Body;
    TField* field = files::AddImportedFieldInstruction(m_ctx, m_instructions.back(),
                                                       FieldTypeAt(m_fieldBeginCp.back()), place);
    m_fieldStack.back() = field;
    // The number of paragraphs and the length at this point mark where the result begins. FieldEnd
    // compares them with its own position to tell whether the result is empty.
    m_fieldOpenedAt.back() = {m_ctx.List->size(), m_ctx.Paragraph->Length()};
}

// Works in two passes: collect the offsets of the format codes from the field's start on and just
// before it, then delete them. Object codes are stepped over and kept. It gives up without changes
// if anything other than codes has been written since the field began.
void TDocReader::DropEmptyResultCodes()
{
    // Character formats set for a field that shows nothing, with those just before it, format
    // nothing: they go, and the next character gets its format anew.
    TPar& par = *m_ctx.Paragraph;
    const TFieldStart& start = m_fieldResultAt.back();
    const host::TMemory& content = par.Content();
    // The stored size is an offset that makes sense only in the paragraph where the field began,
    // and only while the content has not become shorter. A start that is no multiple of CodeBytes
    // cannot lie behind a run of codes alone.
    if (start.Paragraph != &par || start.ContentSize > content.Size() || start.ContentSize % CodeBytes != 0)
        return;
    std::vector<size_t> formats;
    for (size_t p = start.ContentSize; p < content.Size(); p += CodeBytes) {
        if (p + CodeBytes > content.Size() || !IsCodeAt(content.Data() + p))
            return;
        const uint8_t type = CodeTypeAt(content.Data() + p);
        if (type < CharAttr::Count)
            formats.push_back(p);
        else if (!IsObjectCode(type))
            return;
    }
    // The codes before the field, back to the paragraph's last character (a content of codes
    // alone is a run of whole codes from its start).
    size_t first = start.ContentSize;
    // Steps back over whole codes. Only a walk that reaches offset 0 proves that nothing but codes
    // stands before the field; a walk that stops earlier is discarded, and the codes before the
    // field stay.
    while (first >= CodeBytes && IsCodeAt(content.Data() + first - CodeBytes) &&
           (CodeTypeAt(content.Data() + first - CodeBytes) < CharAttr::Count ||
            IsObjectCode(CodeTypeAt(content.Data() + first - CodeBytes))))
        first -= CodeBytes;
    if (first != 0 && first != start.ContentSize)
        first = start.ContentSize; // a character may end with bytes that look like a code
    // Walking backwards and inserting at the front keeps the offsets in rising order, which the
    // deletion below relies on.
    for (size_t p = start.ContentSize; p > first;) {
        p -= CodeBytes;
        if (CodeTypeAt(content.Data() + p) < CharAttr::Count)
            formats.insert(formats.begin(), p);
    }
    if (formats.empty())
        return;
    // The types are noted before anything is deleted, because afterwards the offsets no longer
    // point to these codes.
    std::vector<uint8_t> types;
    for (size_t p : formats)
        types.push_back(CodeTypeAt(content.Data() + p));
    // Deletes from the last offset to the first, so that the offsets still to be handled do not
    // shift.
    for (size_t i = formats.size(); i-- > 0;)
        if (!par.DeleteContent(formats[i], CodeBytes).IsOk())
            return;
    // The codes that had put these formats into the paragraph are gone, so m_emitted must no
    // longer claim that they are in force. The collected types are all below CharAttr::Count and
    // so valid indexes.
    for (uint8_t type : types)
        m_emitted[type] = EmitAgain;
}

// Closes the innermost field: makes its model field if no separator did, settles an empty result,
// writes the close code and pops the level. A nested field in an instruction is only popped. An
// end character without an open field is ignored.
void TDocReader::FieldEnd()
{
    if (m_ignoredFields > 0) {
        --m_ignoredFields;
        return;
    }
    if (m_fieldStack.empty())
        return;
    const files::TFieldPlace place =
        m_story == Story::Headers ? files::TFieldPlace::HeaderFooter : files::TFieldPlace::Body;
    const bool enclosing = EnclosingInInstruction(m_inInstruction);
    // Applies only to an outermost field that reached its end without a separator; a symbol field
    // with a result takes the usual way.
    if (m_fieldStack.size() == 1 && m_inInstruction.back() &&
        FieldTypeAt(m_fieldBeginCp.back()) == FieldCode::Symbol) {
        // A symbol without a result: the character in its font, between font codes.
        if (TField* field =
                files::AddImportedFieldInstruction(m_ctx, m_instructions.back(), FieldCode::Symbol, place)) {
            std::u16string fontName;
            const int32_t code = ParseSymbolInstruction(field->Text, fontName);
            // The current font is the fallback when there is no font manager or it does not find
            // the named font.
            int32_t font = m_char[CharAttr::Font];
            if (layout::TFontManager* manager = layout::TFontManager::Instance())
                if (layout::TRegFont* reg = manager->FindFont(fontName, 1))
                    font = int32_t(uint32_t(reg->Handle));
            m_ctx.Paragraph->AppendCode(CharAttr::Font, font);
            files::LoaderAppendChar(m_ctx, char16_t(code));
            // Puts the current font back, so that the text after the symbol is not shown in the
            // symbol's font.
            m_ctx.Paragraph->AppendCode(CharAttr::Font, m_char[CharAttr::Font]);
            // Storing the field keeps the code below from making a second one out of the same
            // instruction.
            m_fieldStack.back() = field;
            // One less than the present length can't equal the length compared below, so the
            // result counts as not empty and the symbol with its font codes is kept.
            m_fieldOpenedAt.back() = {m_ctx.List->size(), m_ctx.Paragraph->Length() - 1};
        }
    }
    m_inInstruction.back() = false;
    if (!enclosing) {
        TField* field = m_fieldStack.back();
        // A field without a separator gets its model field only now. Its result is recorded as
        // starting at the current end, so the test below sees it as empty.
        if (!field) {
            field = files::AddImportedFieldInstruction(m_ctx, m_instructions.back(), FieldCode::Any, place);
            m_fieldOpenedAt.back() = {m_ctx.List->size(), m_ctx.Paragraph->Length()};
        }
        if (field) {
            // An empty result stays empty, as the other readers keep it; a result that ended
            // with its paragraph closes in that paragraph.
            TParList& list = *m_ctx.List;
            TPar* target = m_ctx.Paragraph;
            // No paragraph was added since the result began. Only then can the two lengths be
            // compared, because otherwise they belong to different paragraphs.
            const bool openedHere = m_fieldOpenedAt.back().first == list.size();
            if (openedHere && m_fieldOpenedAt.back().second == m_ctx.Paragraph->Length()) {
                if (field->Code == FieldCode::FormCheckBox) {
                    // Other programs draw the box from its form data and leave the result empty.
                    files::LoaderAppendChar(m_ctx, CheckBoxTicked(m_formData.back()) ? CheckedBoxChar
                                                                                     : UncheckedBoxChar);
                } else if (const std::u16string base = field->Code == FieldCode::Equation
                                                           ? files::RubyBaseOfEquation(field->Text)
                                                           : std::u16string();
                           !base.empty()) {
                    // A ruby drawn by an equation: its base text stays in the line, as text (the
                    // model has no place for the reading, and other programs would draw the base twice).
                    files::LoaderAppendText(m_ctx, base);
                    // The field is taken out of the paragraph and of OpenObjects before it is
                    // deleted, so that neither refers to a deleted object. Its entry in
                    // OpenObjects is set to null instead of being erased, which leaves the other
                    // entries in place.
                    RemoveObjectCodes(*m_ctx.Paragraph, *field);
                    std::replace(m_ctx.OpenObjects.begin(), m_ctx.OpenObjects.end(), field,
                                 static_cast<TField*>(nullptr));
                    m_doc.Fields().DeleteField(field);
                    // Null tells the code below that there is no field left to close.
                    field = nullptr;
                } else {
                    DropEmptyResultCodes();
                }
            }
            if (field) {
                // If the result began in an earlier paragraph and the current one is still empty,
                // the close code goes into the paragraph before. With 4 paragraphs when the result
                // began and 5 now, that is list[3]. Index entries are excepted and close in the
                // current paragraph.
                if (target->Length() == 0 && list.size() > 1 && field->Code != FieldCode::IndexEntry &&
                    !openedHere)
                    target = list[list.size() - 2].get();
                target->AppendCode(CodeType::ObjectClose, FieldValue(*field));
                std::replace(m_ctx.OpenObjects.begin(), m_ctx.OpenObjects.end(), field,
                             static_cast<TField*>(nullptr));
            }
        }
    }
    // All seven stacks are popped together, also for a nested field that was never made.
    m_fieldStack.pop_back();
    m_instructions.pop_back();
    m_inInstruction.pop_back();
    m_fieldBeginCp.pop_back();
    m_fieldOpenedAt.pop_back();
    m_fieldResultAt.pop_back();
    m_formData.pop_back();
    if (m_markPending)
        m_markCloseCp = m_cp + 1;
}

// ---- pictures

bool TDocReader::AttachPicture(TShape& shape, const uint8_t* data, size_t size, TBlipKind kind,
                               int32_t mappingMode, int32_t extentX, int32_t extentY)
{
    // A false result needs no cleaning up by the callers: FinishPictureShape deletes a shape whose
    // picture has no backing file.
    if (size == 0)
        return false;
    TDocGraphic& picture = shape.Picture();
    switch (kind) {
    case TBlipKind::Emf:
        if (!graphics::IsEnhancedMetafile(data, size) || !picture.AttachFile(u"", data, size, false))
            return false;
        picture.SetKind(TPictureKind::Emf);
        return true;
    case TBlipKind::Wmf:
        // Only this kind uses the mapping mode and the extents; the other kinds ignore those
        // arguments.
        return AttachWindowsMetafile(shape, data, size, mappingMode, extentX, extentY);
    case TBlipKind::Png:
    case TBlipKind::Jpeg:
        if (!picture.AttachFile(u"", data, size, false))
            return false;
        picture.SetKind(kind == TBlipKind::Png ? TPictureKind::Png : TPictureKind::Jpeg);
        return true;
    case TBlipKind::Dib: {
        // The header, its colour table, then the rows.
        if (size < 16)
            return false;
        // The first word of a DIB is the size of its header, and it decides where the other values
        // stand and how large a colour table entry is.
        const uint32_t header = LoadU32(data);
        size_t table = 0;
        if (header == 12) {
            // The old 12-byte header has three-byte colours and no count of used ones: 8 bits a
            // pixel give 256 * 3 = 768 bytes, and 24 bits give no table.
            const int bits = LoadU16(data + 10);
            table = bits <= 8 ? (size_t(1) << bits) * 3 : 0;
        } else if (header >= 40 && size >= 40) {
            // Later headers have four-byte colours. A count of used colours, cut to 256, wins over
            // the bit depth: 4 bits with a count of 0 give 16 * 4 = 64 bytes.
            const int bits = LoadU16(data + 14);
            const uint32_t used = LoadU32(data + 32);
            table = (used != 0 ? std::min<size_t>(used, 256) : bits <= 8 ? size_t(1) << bits : 0) * 4;
            // Compression 3 uses colour masks. With a 40-byte header the three masks of four bytes
            // follow it and come before the rows; longer headers contain them.
            if (LoadU32(data + 16) == 3 && header == 40)
                table += 12;
        } else {
            return false;
        }
        // Header and table must fit, or the remaining size computed for the rows below would wrap
        // around.
        if (uint64_t(header) + table > size)
            return false;
        auto decoded = host::DecodeDib(data, header + table, data + header + table, size - header - table);
        if (!decoded)
            return false;
        // The pixels are encoded anew, which is why the shape's picture ends up as a PNG although
        // the source was a DIB.
        const std::vector<uint8_t> png = graphics::EncodePngOfPixels(*decoded.Value().Pixels);
        if (png.empty() || !picture.AttachFile(u"", png.data(), png.size(), false))
            return false;
        picture.SetKind(TPictureKind::Png);
        return true;
    }
    default:
        return false;
    }
}

bool TDocReader::LoadBlip(const uint8_t* bse, size_t size, bool fromDrawing, TShape& shape, int32_t extentX,
                          int32_t extentY)
{
    // The fixed part of a store entry takes 36 bytes; the fields read below, up to offset 33, all
    // lie within it.
    if (size < 36)
        return false;
    const uint32_t blipSize = LoadU32(bse + 20);
    const uint32_t delay = LoadU32(bse + 28);
    const size_t nameBytes = bse[33];
    // Declared out here because record and data point into it until the end of the method.
    std::vector<uint8_t> delayed;
    const uint8_t* record = nullptr;
    size_t available = 0;
    // An entry of a drawing may only point to its picture by an offset into the main stream. With
    // an offset of 0 or 0xFFFFFFFF, or for an inline picture, the record follows the entry's name
    // instead.
    if (fromDrawing && delay != 0 && delay != 0xFFFFFFFF) {
        // The size is checked against the record header, the remaining budget and the stream
        // before memory is reserved for it. The sum is made in 64 bits so that offset plus size
        // can't wrap.
        if (blipSize < 8 || int64_t(blipSize) > PictureBudget - m_pictureBytes ||
            uint64_t(delay) + blipSize > m_main.Size())
            return false;
        delayed.resize(blipSize);
        if (!m_main.ReadAt(delay, delayed.data(), delayed.size()))
            return false;
        record = delayed.data();
        available = delayed.size();
    } else {
        if (36 + nameBytes + 8 > size)
            return false;
        record = bse + 36 + nameBytes;
        available = size - 36 - nameBytes;
    }
    if (available < 8)
        return false;
    const uint16_t instance = LoadU16(record) >> 4;
    const uint16_t type = LoadU16(record + 2);
    // A length beyond the bytes at hand is cut to them; the test above guarantees that available -
    // 8 does not go below zero.
    const size_t length = std::min<size_t>(LoadU32(record + 4), available - 8);
    const uint8_t* data = record + 8;
    // One identifier, or two when the instance is not the single-identifier one.
    auto skipIds = [&](uint16_t single, uint16_t alternate) -> size_t {
        // An identifier takes 16 bytes, so the picture starts 16 or 32 bytes into the data.
        return (instance == single || instance == alternate) ? 16 : 32;
    };
    // The stored bytes are charged to the budget before decoding, so a picture that fails to
    // decode uses it up as well.
    m_pictureBytes += int64_t(length);
    switch (type) {
    case artrecord::BlipEmf:
    case artrecord::BlipWmf: {
        const size_t ids = skipIds(type == artrecord::BlipEmf ? blipinstance::Emf : blipinstance::Wmf, 0);
        // A metafile has a 34-byte header between the identifiers and its bytes; with one
        // identifier the picture begins at offset 16 + 34 = 50.
        if (length < ids + 34)
            return false;
        const uint8_t* header = data + ids;
        const uint32_t uncompressed = LoadU32(header);
        const size_t stored = length - ids - 34;
        const uint8_t* bytes = header + 34;
        // Kept outside the block below because picture may point into it when AttachPicture is
        // called.
        std::string inflated;
        const uint8_t* picture = bytes;
        size_t pictureSize = stored;
        // Zero in this byte marks deflated data; with another value the stored bytes are used as
        // they are.
        if (header[32] == 0) {
            // Deflated: never more than the header says the picture holds.
            if (int64_t(uncompressed) > PictureBudget - m_pictureBytes)
                return false;
            auto result = host::InflateZlib(std::string_view(reinterpret_cast<const char*>(bytes), stored),
                                            uncompressed);
            if (!result)
                return false;
            inflated = result.TakeValue();
            m_pictureBytes += int64_t(inflated.size());
            picture = reinterpret_cast<const uint8_t*>(inflated.data());
            pictureSize = inflated.size();
        }
        if (type == artrecord::BlipWmf && (extentX <= 0 || extentY <= 0)) {
            // The picture's size in EMU, as 0.01 mm.
            extentX = int32_t(std::min<uint32_t>(LoadU32(header + 20) / 360, 0x7FFFFFF));
            extentY = int32_t(std::min<uint32_t>(LoadU32(header + 24) / 360, 0x7FFFFFF));
        }
        return AttachPicture(shape, picture, pictureSize,
                             type == artrecord::BlipEmf ? TBlipKind::Emf : TBlipKind::Wmf, 8, extentX,
                             extentY);
    }
    case artrecord::BlipJpeg:
    case artrecord::BlipPng:
    case artrecord::BlipDib: {
        const size_t ids = type == artrecord::BlipJpeg  ? skipIds(blipinstance::Jpeg, blipinstance::JpegCmyk)
                           : type == artrecord::BlipPng ? skipIds(blipinstance::Png, 0)
                                                        : skipIds(blipinstance::Dib, 0);
        // A single byte stands between the identifiers and the picture's own data, hence the + 1
        // here and in the call below.
        if (length < ids + 1)
            return false;
        const TBlipKind kind = type == artrecord::BlipJpeg  ? TBlipKind::Jpeg
                               : type == artrecord::BlipPng ? TBlipKind::Png
                                                            : TBlipKind::Dib;
        return AttachPicture(shape, data + ids + 1, length - ids - 1, kind, 8, 0, 0);
    }
    default:
        return false;
    }
}

// Reads a table of six-byte entries, whose number is in the upper 12 bits of the record's first
// word. A header word of 0x0033 means 3 entries, so complex data starts at byte 18. blip and
// textBox are written only when the table gives them, so callers must set them beforehand.
void TDocReader::ReadShapeProperties(const uint8_t* table, size_t size, uint16_t headerWord,
                                     TShapeProps& props, int32_t& blip, int32_t& textBox)
{
    const size_t count = headerWord >> 4;
    if (count * 6 > size)
        return;
    size_t complex = count * 6;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = table + 6 * i;
        const uint16_t word = LoadU16(entry);
        // The low 14 bits are the property's number; bit 15 marks complex data and bit 14 a
        // reference to a picture.
        const int32_t id = word & 0x3FFF;
        const uint32_t value = LoadU32(entry + 2);
        if (word & 0x8000) {
            // Complex data follows the fixed part, in the order of the properties.
            const size_t at = complex;
            // For a complex property the value is the length of its data. Once one runs past the
            // table, the places of the following ones can't be known, so reading stops; what was
            // stored before stays.
            if (value > size - std::min(complex, size))
                return;
            // Advances for complex properties that are not used as well, since the next one's data
            // begins where this one's ends.
            complex += value;
            if (id == ShapeProp::WrapPolygonVertices && value >= 6) {
                const uint8_t* data = table + at;
                // The array begins with six bytes, of which the number of elements and the element
                // size are used; the points follow.
                const size_t elements = LoadU16(data);
                size_t element = LoadU16(data + 4);
                // 0xFFF0 is a special value for elements of four bytes, that is two 16-bit
                // coordinates. Elements of eight bytes hold two 32-bit ones, and other sizes are
                // skipped.
                if (element == 0xFFF0)
                    element = 4;
                if (element != 4 && element != 8)
                    continue;
                std::vector<host::TPoint> points;
                // Stops at the stated number of elements, at the end of the data or at the largest
                // allowed polygon, whichever comes first. Data of 22 bytes with 8-byte elements
                // hold two points, as 6 + 2 * 8 = 22, even if more are announced.
                for (size_t k = 0; k < elements && 6 + (k + 1) * element <= value &&
                                   points.size() < files::MaxWrapPolygonPoints;
                     ++k) {
                    const uint8_t* p = data + 6 + k * element;
                    if (element == 8)
                        points.push_back({int32_t(LoadU32(p)), int32_t(LoadU32(p + 4))});
                    else
                        points.push_back({int16_t(LoadU16(p)), int16_t(LoadU16(p + 2))});
                }
                // A last point that repeats the first is left out, so the stored polygon does not
                // hold its starting point twice.
                if (points.size() > 1 && points.front().X == points.back().X &&
                    points.front().Y == points.back().Y)
                    points.pop_back();
                props.WrapPolygon = std::move(points);
            }
            continue;
        }
        if (word & 0x4000) {
            if (id == ShapeProp::PictureReference)
                blip = int32_t(value);
            continue;
        }
        // Boolean groups: bit b stands for property (group - b); the high half says
        // which bits are given.
        auto booleans = [&](int32_t group, std::initializer_list<int> bits) {
            // In group 0x3BF, 0x00200020 sets property 0x3BA to 1 and 0x00200000 sets it to 0. If
            // the high half is empty, the set low bits are taken as given: 0x00000020 also sets
            // 0x3BA to 1, while clear bits leave their properties unset.
            const bool uses = (value >> 16) != 0;
            for (int b : bits) {
                if (uses ? (value >> (16 + b) & 1) : (value >> b & 1))
                    props.SetProp(group - b, int32_t(value >> b & 1));
            }
        };
        switch (id) {
        case 127:
            booleans(127, {7});
            break;
        case 0x1BF:
            booleans(0x1BF, {4});
            break;
        case 0x1FF:
            booleans(0x1FF, {3});
            break;
        case 0x3BF:
            booleans(0x3BF, {5, 11, 12, 13, 15});
            break;
        case 128:
            // The high half counts text boxes from 1 and is turned into an index from 0:
            // 0x00020000 gives 1. Smaller values name no box and leave textBox as it was.
            if (value >= 0x10000)
                textBox = int32_t(value / 0x10000) - 1;
            break;
        case ShapeProp::LockAspectRatio:
        case ShapeProp::FillColor:
        case ShapeProp::WrapDistLeft:
        case ShapeProp::WrapDistTop:
        case ShapeProp::WrapDistRight:
        case ShapeProp::WrapDistBottom:
        case ShapeProp::PosH:
        case ShapeProp::PosRelH:
        case ShapeProp::PosV:
        case ShapeProp::PosRelV:
        case ShapeProp::PercentHR:
        case ShapeProp::AlignHR:
        case ShapeProp::HeightHR:
        case ShapeProp::WidthHR:
            props.SetProp(id, int32_t(value));
            break;
        default:
            break;
        }
    }
}

namespace {
/// One OfficeArt record of a buffer: header, data and end.
struct TArtRecord {
    uint16_t Version;
    uint16_t Instance;
    uint16_t Type;
    // Data and End are offsets into the buffer, not pointers; End is one past the record's last
    // byte.
    size_t Data;
    size_t End;
};

/// A table of shape properties: the primary one, or the secondary or tertiary one.
bool IsPropertyTable(uint16_t type)
{
    return type == artrecord::Properties || type == artrecord::SecondaryProperties ||
           type == artrecord::TertiaryProperties;
}
} // namespace

/// The record at `at` of bytes [0, end); false when its header does not fit. Its length is
/// cut to what its parent holds.
static bool ReadArtRecord(const uint8_t* bytes, size_t at, size_t end, TArtRecord& out)
{
    if (at + 8 > end)
        return false;
    const uint16_t word = LoadU16(bytes + at);
    out.Version = word & 15;
    out.Instance = word >> 4;
    out.Type = LoadU16(bytes + at + 2);
    out.Data = at + 8;
    // The sum is made in 64 bits so that a huge length can't wrap. A record at 100 with length 50
    // in a parent ending at 140 gets Data 108 and End 140. End is never below Data, so a loop that
    // goes on at End moves at least 8 bytes.
    out.End = size_t(std::min<uint64_t>(uint64_t(out.Data) + LoadU32(bytes + at + 4), end));
    return true;
}

// Loads the block at the character's picture location from the data stream, fills a new shape from
// it and has FinishPictureShape put it into the paragraph or delete it.
void TDocReader::CreateInlinePicture()
{
    if (m_charProps.Ole2 == 1 || m_charProps.PicLocation < 0 || !m_hasData)
        return;
    const uint32_t location = uint32_t(m_charProps.PicLocation);
    uint8_t lcbBytes[4];
    if (!m_data.ReadAt(location, lcbBytes, 4))
        return;
    const uint32_t lcb = LoadU32(lcbBytes);
    // The length covers header and picture. 68 bytes are the least that holds the header fields
    // read below; the stream's end and the remaining budget are checked before the buffer is
    // reserved.
    if (lcb < 68 || uint64_t(location) + lcb > m_data.Size() || int64_t(lcb) > PictureBudget - m_pictureBytes)
        return;
    std::vector<uint8_t> block(lcb);
    if (!m_data.ReadAt(location, block.data(), block.size()))
        return;
    const uint8_t* picf = block.data();
    // Keeping the header size between 68 and lcb means that lcb - header can't wrap. The clamp
    // needs lcb to be at least 68, which was checked above.
    const size_t header = std::clamp<size_t>(LoadU16(picf + 4), 68, lcb);
    const int32_t mm = int16_t(LoadU16(picf + 6));
    TShape* shape = m_doc.Shapes().NewShape();
    TShapeProps& props = shape->Props();
    props.NaturalWidth = int16_t(LoadU16(picf + 28));
    props.NaturalHeight = int16_t(LoadU16(picf + 30));
    int32_t scaleX = LoadU16(picf + 32), scaleY = LoadU16(picf + 34);
    // A scale other than zero from the reader's own state takes precedence over the one in the
    // picture's header.
    if (m_picScaleX != 0)
        scaleX = m_picScaleX;
    if (m_picScaleY != 0)
        scaleY = m_picScaleY;
    props.FitToWidth = (picf[44] & 15) == 1;
    // For mapping modes 1 to 8 a Windows metafile follows the header directly, with its extents at
    // offsets 8 and 10. Other modes, except 98 and 99, are read as OfficeArt records.
    if (mm >= 1 && mm <= 8) {
        AttachPicture(*shape, block.data() + header, lcb - header, TBlipKind::Wmf, mm,
                      int16_t(LoadU16(picf + 8)), int16_t(LoadU16(picf + 10)));
    } else if (mm != 98 && mm != 99 && m_word97) {
        const uint8_t* bytes = block.data();
        for (size_t at = header; at < lcb;) {
            TArtRecord record;
            if (!ReadArtRecord(bytes, at, lcb, record))
                break;
            if (record.Type == artrecord::ShapeContainer) {
                for (size_t child = record.Data; child < record.End;) {
                    TArtRecord inner;
                    if (!ReadArtRecord(bytes, child, record.End, inner))
                        break;
                    if (IsPropertyTable(inner.Type)) {
                        // Both values are discarded: in an inline block the picture comes from a
                        // store entry beside the shape container, not through a number.
                        int32_t blip = 0, box = -1;
                        ReadShapeProperties(bytes + inner.Data, inner.End - inner.Data,
                                            uint16_t(inner.Instance << 4 | inner.Version), props, blip, box);
                    }
                    child = inner.End;
                }
            } else if (record.Type == artrecord::BlipStoreEntry) {
                // Passing false makes LoadBlip take the picture from the entry itself and not from
                // the main stream.
                LoadBlip(bytes + record.Data, record.End - record.Data, false, *shape, 0, 0);
            } else {
                break;
            }
            at = record.End;
        }
    }
    // The properties decide whether this is a rule, so the test has to wait until the records are
    // read. It must also come before FinishPictureShape, which deletes shapes without a picture
    // file. A rule without a fill colour is made with colour 0.
    if (shape->IsHorizontalRule()) {
        const int32_t color = props.HasProp(ShapeProp::FillColor) ? props.GetProp(ShapeProp::FillColor) : 0;
        files::MakeSolidFillPicture(*shape, uint32_t(color) & 0xFFFFFF);
    }
    // The scales are in tenths of a percent: 1000 becomes 100 and 505 becomes 50. A scale of 0 is
    // raised to 1.
    props.HorizontalScale = std::clamp(scaleX / 10, 1, 1000);
    props.VerticalScale = std::clamp(scaleY / 10, 1, 1000);
    if (props.FitToWidth)
        props.FitScale = props.HorizontalScale;
    if (!FinishPictureShape(*shape, nullptr))
        return;
}

// Decides between a floating and an inline place and writes the matching code into the current
// paragraph. A false result means that the shape has been deleted and must not be used again. A
// null fspa gives an inline shape.
bool TDocReader::FinishPictureShape(TShape& shape, const uint8_t* fspa)
{
    TShapeProps& props = shape.Props();
    if (!shape.Picture().HasBackingFile()) {
        m_doc.Shapes().DeleteShape(&shape);
        return false;
    }
    props.NaturalWidth = std::max(props.NaturalWidth, 1);
    props.NaturalHeight = std::max(props.NaturalHeight, 1);
    bool floating = false;
    if (fspa && !m_doc.GetStateFlag(TStateFlag::TargetNote) &&
        (m_story == Story::Main || m_story == Story::Headers)) {
        // The innermost field may still be null while its instruction is read. A picture in the
        // result of a SHAPE field stays inline even though it has an anchor.
        const TField* top = m_fieldStack.empty() ? nullptr : m_fieldStack.back();
        const bool inShapeField = top && top->Code == ShapeFieldCode;
        const uint16_t flags = LoadU16(fspa + 20);
        // Flags of 0x4062 give wrap 3 from bits 5 to 8, PosRelH 1 from bits 1 and 2, PosRelV 0
        // from bits 3 and 4, side 0 from bits 9 to 12, and a place behind the text from bit 14. A
        // wrap of 0 keeps the shape inline.
        const int32_t wrap = flags >> 5 & 15;
        if (!inShapeField && wrap != 0) {
            props.WrapType = std::min(wrap, 5);
            props.Rect = {FspaCoordinate(fspa + 4), FspaCoordinate(fspa + 8), FspaCoordinate(fspa + 12),
                          FspaCoordinate(fspa + 16)};
            props.WrapSide = flags >> 9 & 15;
            props.SetProp(ShapeProp::PosRelH, flags >> 1 & 3);
            props.SetProp(ShapeProp::PosRelV, flags >> 3 & 3);
            if (flags & 0x4000)
                props.SetProp(ShapeProp::BehindDocument, 1);
            floating = true;
        }
    }
    if (!floating)
        props.WrapType = model::ShapeWrap::Inline;
    if (floating) {
        // A floating shape hangs on an anchor field with nothing between its open and close codes,
        // while an inline one is a single code with the shape's own handle.
        TField* anchor = NewFieldOfKind(m_doc, ObjectKind::ShapeAnchor);
        anchor->Shape = &shape;
        m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, FieldValue(*anchor));
        m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, FieldValue(*anchor));
    } else {
        m_ctx.Paragraph->AppendCode(CodeType::InlineShape, int32_t(uint32_t(shape.Handle())));
    }
    return true;
}

// ---- drawings

void TDocReader::ReadDrawings()
{
    // Set before reading, so the blocks are read once for the document even if they turn out
    // empty.
    m_drawingsRead = true;
    m_dggInfo = ReadFibBlock(0x22A, 0);
    m_spaMom.Bytes = ReadFibBlock(0x1DA, 0);
    m_spaMom.SetCountFromSize(26);
    m_spaHdr.Bytes = ReadFibBlock(0x1E2, 0);
    m_spaHdr.SetCountFromSize(26);
    const uint8_t* bytes = m_dggInfo.data();
    const size_t size = m_dggInfo.size();
    // Containers are entered down to a fixed depth; a byte that starts no record is passed.
    int depth = 0;
    // Collects store entries and shapes as offsets into m_dggInfo, which must therefore stay
    // unchanged while m_bses and m_drawnShapes are in use.
    int32_t rank = 0; // of the next shape in its drawing: its place from the back
    auto walk = [&](auto&& self, size_t from, size_t end) -> void {
        if (++depth > 32) {
            --depth;
            return;
        }
        for (size_t at = from; at + 8 <= end;) {
            TArtRecord record;
            if (!ReadArtRecord(bytes, at, end, record))
                break;
            if (record.Type < artrecord::First) {
                // Moves on by one byte instead of a record's length, since the length of something
                // that is not a record means nothing.
                ++at;
                continue;
            }
            switch (record.Type) {
            case artrecord::DrawingContainer:
                // The order of shapes is counted anew in each drawing, but runs on through the
                // groups inside it.
                rank = 0;
                self(self, record.Data, record.End);
                break;
            case artrecord::DrawingGroupContainer:
            case artrecord::BlipStoreContainer:
            case artrecord::GroupShapeContainer:
                self(self, record.Data, record.End);
                break;
            case artrecord::BlipStoreEntry:
                // The order of this list matters: a shape refers to its picture by its place here,
                // counted from 1.
                m_bses.emplace_back(record.Data, record.End);
                break;
            case artrecord::ShapeContainer: {
                TArtRecord fsp;
                for (size_t child = record.Data; child < record.End; child = fsp.End) {
                    if (!ReadArtRecord(bytes, child, record.End, fsp))
                        break;
                    // A group found inside a shape container is walked from its own header, so
                    // that the walk enters it as a group and finds the shapes in it.
                    if (fsp.Type == artrecord::GroupShapeContainer) {
                        self(self, child, record.End);
                        break;
                    }
                    if (fsp.Type == artrecord::Shape && fsp.End - fsp.Data >= 4) {
                        // The shape record starts with the shape's identifier, and its instance is
                        // the shape's type. The container's range is kept so that
                        // ReadFloatingShape can read the properties when an anchor asks for them.
                        m_drawnShapes.push_back(
                            {LoadU32(bytes + fsp.Data), fsp.Instance, record.Data, record.End, rank++});
                        break;
                    }
                }
                break;
            }
            default:
                break;
            }
            at = std::max(record.End, at + 1);
        }
        --depth;
    };
    walk(walk, 0, size);
}

// Goes from the character's position to its anchor, from the anchor's identifier to a drawn shape,
// and from that shape's properties to a picture or a text box. If one of these steps finds
// nothing, the character leaves no trace.
void TDocReader::ReadFloatingShape(int32_t cp)
{
    if (!m_drawingsRead)
        ReadDrawings();
    const bool header = m_story == Story::Headers;
    const TPlc& anchors = header ? m_spaHdr : m_spaMom;
    // Anchors of headers count from the start of the header story, the others are compared with cp
    // as it is.
    const int32_t relative = header ? cp - StoryStart(Story::Headers) : cp;
    const uint8_t* fspa = nullptr;
    for (size_t i = 0; i < anchors.Count; ++i)
        if (anchors.Cp(i) == relative) {
            fspa = anchors.Element(i);
            break;
        }
    if (!fspa)
        return;
    const uint32_t anchorId = LoadU32(fspa);
    // The identifier is tried as it stands and then less 1024: 2050 is looked up as 2050 and then
    // as 1026. Below 1025 the second try is 0 and is skipped. The second is also tried when the
    // first shape has neither a usable picture nor a text box.
    for (uint32_t id : {anchorId, anchorId >= 1025 ? anchorId - 1024 : 0u}) {
        if (id == 0)
            continue;
        auto found = std::find_if(m_drawnShapes.begin(), m_drawnShapes.end(),
                                  [id](const TDrawnShape& s) { return s.Id == id; });
        if (found == m_drawnShapes.end())
            continue;
        // Properties are gathered apart from the document, so a shape is made only once a usable
        // picture reference is known.
        TShapeProps gathered;
        gathered.SetProp(ShapeProp::ShapeType, PictureFrameShapeType);
        int32_t blip = 0, textBox = -1;
        const uint8_t* bytes = m_dggInfo.data();
        TArtRecord record;
        for (size_t at = found->Container; at < found->End; at = record.End) {
            if (!ReadArtRecord(bytes, at, found->End, record))
                break;
            if (IsPropertyTable(record.Type))
                ReadShapeProperties(bytes + record.Data, record.End - record.Data,
                                    uint16_t(record.Instance << 4 | record.Version), gathered, blip, textBox);
        }
        if (found->Type == PictureFrameShapeType && blip >= 1 && size_t(blip) <= m_bses.size()) {
            TShape* shape = m_doc.Shapes().NewShape();
            shape->Props().Assign(gathered);
            TShapeProps& props = shape->Props();
            // The anchor's rectangle gives the natural size, at least 1 each way, so the scales
            // start at 100 and change only when the text sets its own.
            props.NaturalWidth = std::max(FspaCoordinate(fspa + 12) - FspaCoordinate(fspa + 4), 1);
            props.NaturalHeight = std::max(FspaCoordinate(fspa + 16) - FspaCoordinate(fspa + 8), 1);
            props.HorizontalScale = props.VerticalScale = 100;
            // Shapes are drawn in their order in their drawing; the shapes of headers count
            // apart. FinishDocument numbers the shapes read from 1 in that order.
            props.ZOrder = found->Rank + (header ? HeaderShapeRanks : 0);
            if (m_picScaleX != 0)
                props.HorizontalScale = std::clamp(m_picScaleX / 10, 1, 1000);
            if (m_picScaleY != 0)
                props.VerticalScale = std::clamp(m_picScaleY / 10, 1, 1000);
            const auto [from, to] = m_bses[size_t(blip) - 1];
            LoadBlip(bytes + from, to - from, true, *shape, 0, 0);
            // The result needs no test, because a shape that got no picture is already deleted.
            FinishPictureShape(*shape, fspa);
            return;
        }
        if (textBox >= 0 && (m_story == Story::Main || m_story == Story::Headers)) {
            PlaceTextBox(size_t(textBox), header);
            return;
        }
    }
}

// Moves a text box's paragraphs into the text at the anchor: the first is joined to the anchor
// paragraph, the others follow it, and a new paragraph takes what comes next.
void TDocReader::PlaceTextBox(size_t index, bool header)
{
    auto& boxes = m_textBoxes[header ? 1 : 0];
    if (index >= boxes.size() || boxes[index].empty())
        return;
    TParList box = std::move(boxes[index]);
    // Emptying the stored box makes a second anchor for it return above without inserting
    // anything.
    boxes[index].clear();
    // The reference stays valid while paragraphs are added below, since the list holds pointers
    // and the paragraphs themselves do not move.
    TPar& anchor = *m_ctx.Paragraph;
    // The box's paragraphs take over the anchor's table state, so they do not break up a table
    // they are placed in.
    const int8_t inTable = anchor.Format().InTable;
    for (auto& par : box)
        par->Format().InTable = inTable;
    // The box's text starts from the default format, as its paragraphs were read.
    for (int a = CharAttr::Count - 1; a >= 0; --a)
        if (m_emitted[a] != m_ctx.DefaultChar[a])
            anchor.AppendCode(uint8_t(a), m_ctx.DefaultChar[a]);
    const host::TMemory& first = box.front()->Content();
    if (first.Size() > 0)
        (void)anchor.InsertContent(anchor.Content().Size(), first.Data(), first.Size());
    // The joined paragraph takes the box's format. Its InTable value was set to the anchor's in
    // the loop above and so survives.
    anchor.Format() = box.front()->Format();
    for (size_t i = 1; i < box.size(); ++i)
        m_ctx.List->push_back(std::move(box[i]));
    // The paragraph after the box takes the rest of the anchor's text.
    m_ctx.Paragraph = m_ctx.List->back().get();
    // The formats in force at the end of the anchor's text no longer apply here; the new paragraph
    // starts from the defaults, and m_emitted has to say so before further text is added.
    m_emitted = m_ctx.DefaultChar;
    m_ctx.NewParagraph(m_ctx.DefaultPar);
    m_emitted = m_ctx.DefaultChar;
    StartParagraphRuns();
}

} // namespace wordbinary
