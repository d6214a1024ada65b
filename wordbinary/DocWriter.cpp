// The DOC writer's file: the preparations in the document, the FIB, and the tables
// of the table stream around the text (style sheet, lists, fonts, bookmarks,
// notes, fields, piece table, document settings and properties).

#include "wordbinary/DocWriter.h"

#include "wordbinary/DocWriterInternal.h"
#include "wordbinary/EscherRecord.h"
#include "wordbinary/Sprms.h"
#include "wordbinary/WordBinaryTables.h"

#include "files/PostLoad.h"
#include "files/SaveContext.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "host/storage/CompoundFileWriter.h"
#include "host/storage/PropertySet.h"
#include "layout/FontManager.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/Handles.h"
#include "model/Keywords.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TabStops.h"
#include "platform/settings/OptionRecords.h"

#include <algorithm>
#include <cstring>

namespace wordbinary {

using namespace model;

/// The longest font name written (its FFN length is one byte).
static constexpr size_t MaxFontName = 107;

TDocWriter::TDocWriter(files::TSaveContext& context) : m_ctx(context), m_doc(context.Doc())
{
    // Paragraph pages keep one more byte free than character pages.
    m_parPage.Low = m_parPage.Free = 510;
}

TDocWriter::~TDocWriter() = default;

// Stores the value low byte first, so 0xA5EC becomes EC A5. Nothing checks the offset: it and the
// byte after it must lie inside m_fib.
void TDocWriter::SetFib16(size_t offset, uint16_t value)
{
    m_fib[offset] = uint8_t(value);
    m_fib[offset + 1] = uint8_t(value >> 8);
}

// The same byte order for four bytes: each pass shifts eight more bits down, so 0x00000600 is
// stored as 00 06 00 00.
void TDocWriter::SetFib32(size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_fib[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

// Appends a finished table to the table stream and records it in the FIB as a pair: where it
// starts at fibOffset, its length four bytes later. The start is the stream's size before the
// insertion, so the pair has to be set first. With 300 bytes already in the stream, a table of 40
// bytes is recorded as 300 and 40.
void TDocWriter::PutTable(uint16_t fibOffset, const std::vector<uint8_t>& bytes)
{
    SetFib32(fibOffset, uint32_t(m_table.size()));
    SetFib32(fibOffset + 4u, uint32_t(bytes.size()));
    m_table.insert(m_table.end(), bytes.begin(), bytes.end());
}

// A writer serves one document once: its last step moves the stream buffers away, so a second
// Write on the same object would start without them.
host::TStatus WriteDocument(files::TSaveContext& context)
{
    TDocWriter writer(context);
    return writer.Write();
}

// The order of the steps carries data. Prepare gives out the numbers of styles, fonts and lists
// that the later steps look up, the text stream comes before the tables that need its character
// counts and positions, and the FIB is copied into the main stream only when all its fields are
// known.
host::TStatus TDocWriter::Write()
{
    // The document is changed for the write (temporary styles, generated bookmarks) and
    // put back whatever happens.
    struct TRestore {
        // Declared before Prepare is called, so its destructor also runs when Prepare stops
        // halfway with an exception. Restore therefore has to cope with preparations that were
        // only partly made.
        TDocWriter& Writer;
        ~TRestore() { Writer.Restore(); }
    } restore{*this};
    Prepare();
    SetFib16(0x00, 0xA5EC);
    SetFib16(0x02, 0x00C1);
    SetFib16(0x06, 0x0409);
    SetFib16(0x0C, 0x0065);
    SetFib16(0x20, 14);
    SetFib16(0x3E, 22);
    // The number of offset and length pairs in the FIB. They start at 0x9A and take eight bytes
    // each, so 0xA4 of them end at 0x9A + 0x520 = 0x5BA, where the words that follow the pairs are
    // put below.
    SetFib16(0x98, 0xA4);
    SetFib16(0x3FA, 2);
    SetFib16(0x3FC, 0x00D9);
    SetFib16(0x5BA, 2);
    SetFib16(0x5BC, 0x010C);
    // Needs the numbers from NumberStyles and must run while the temporary styles are still in the
    // document.
    WriteStyleSheet();
    WriteTextStream();
    // From here on the tables close their position lists with m_counts, and the piece table
    // measures the text by m_fc, so none of them can move ahead of the text.
    WriteNoteTables();
    WriteBookmarkTables();
    WriteFieldTables();
    WriteListTables();
    WritePieceTable();
    WriteFontTable();
    WriteDop();
    WriteAssociatedStrings();
    // fWhichTblStm and fExtChar, and fHasPic once a picture was written.
    SetFib16(0x0A, uint16_t(0x1200 | (m_hasPicture ? 0x0008 : 0)));
    // The length of the main stream is taken before WriteFile pads it, so it counts the bytes
    // really used.
    SetFib32(0x40, uint32_t(m_word.size()));
    // Overwrites the start of the main stream, which must already be at least as long as m_fib. A
    // SetFib16, SetFib32 or PutTable call after this copy would no longer reach the file.
    std::memcpy(m_word.data(), m_fib.data(), m_fib.size());
    WriteFile();
    // The result is taken before the guard's destructor runs, so it tells how the writing went and
    // not how the document was put back.
    return m_ctx.Outcome();
}

void TDocWriter::WriteFile()
{
    host::TCompoundFileWriter storage;
    // Padded, as Word pads it, to the size that keeps it out of the compound file's mini stream:
    // some readers look for the main stream in the file's own sectors only.
    constexpr size_t MiniStreamCutoff = 4096;
    // A main stream of 3000 bytes grows to 4096 with zeros, while the length already stored in the
    // FIB stays 3000. A longer stream is left as it is.
    if (m_word.size() < MiniStreamCutoff)
        m_word.resize(MiniStreamCutoff, 0);
    // The buffers are handed over, not copied. After these calls m_word and m_table no longer hold
    // the document and must not be read.
    storage.AddStream(u"WordDocument", std::move(m_word));
    storage.AddStream(u"1Table", std::move(m_table));
    // The data stream is left out altogether when nothing was put into it.
    if (m_dataUsed)
        storage.AddStream(u"Data", std::move(m_data));
    storage.AddStream(u"\x05SummaryInformation", SummaryInformation());
    storage.AddStream(u"\x05DocumentSummaryInformation", DocumentSummaryInformation());
    // A memory target takes the whole file at once: it grows once.
    if (m_ctx.ToMemory() && m_ctx.Options().Memory)
        m_ctx.Options().Memory->Reserve(m_ctx.Options().Memory->Size() + size_t(storage.FileSize()));
    // The storage gives out the finished file in blocks that go straight to the context. No result
    // is returned here: Write asks the context for the outcome afterwards.
    storage.Build([this](const uint8_t* bytes, size_t size) { m_ctx.WriteBytes(bytes, size); });
}

// ---- preparations

void TDocWriter::Prepare()
{
    // Turns the options into the range, the numberings and the temporary changes that the writing
    // steps rely on. Resources are collected first, styles are added before they are numbered, and
    // picture bullets are gathered before the bookmark that holds them is made.
    const files::TDocSavingOptions& options = m_ctx.Options();
    const int32_t count = m_doc.ParagraphCount();
    // The upper bound is kept at 0 or more so that the clamp stays valid for a count of 0. With 5
    // paragraphs a start of 7 becomes 4.
    m_firstParagraph = std::clamp(options.RangeStart.Paragraph, 0, std::max(count - 1, 0));
    // The first paragraph is the lower bound, so the range never runs backwards: a start of 3 with
    // an end of 1 gives 3 to 3. This needs the first paragraph to be clamped already.
    m_lastParagraph = std::clamp(options.RangeEnd.Paragraph, m_firstParagraph, std::max(count - 1, 0));
    m_startOffset = std::clamp(options.RangeStart.Offset, 0, m_doc.ParagraphLength(m_firstParagraph));
    m_endOffset = std::clamp(options.RangeEnd.Offset, 0, m_doc.ParagraphLength(m_lastParagraph));
    // Tables in the range, or in the notes, headers and footers written with it.
    const int32_t otherStories = m_doc.StoryParagraphCount(TStory::Main);
    for (int32_t p = 0; p < count && !m_rangeHoldsTables; ++p)
        if ((p >= m_firstParagraph && p <= m_lastParagraph) || p >= otherStories)
            m_rangeHoldsTables = m_doc.Paragraph(p)->Format().InTable == 1;
    // The stories of notes, headers and footers are written from their objects' places; the
    // main text is written from its codes.
    files::RefreshObjectPositions(m_doc, m_doc.StoryParagraphCount(TStory::Main));
    files::TUsedResources used;
    files::MarkUsedResources(m_ctx, used);
    // The order of this vector is the numbering of the lists: ListNumber returns a list's place in
    // it, and WriteListTables writes the lists in the same order.
    m_lists = used.Lists;
    NumberFonts();
    // Fonts that NumberFonts has already placed keep their numbers. The others are appended, so
    // they come after the two fixed fonts and the fonts of SYMBOL fields.
    for (const auto& [font, mask] : used.Fonts)
        if (!m_fontNumbers.count(font)) {
            m_fontNumbers[font] = int32_t(m_fontOrder.size());
            m_fontOrder.push_back(font);
        }
    AddTemporaryStyles();
    NumberStyles();
    CollectPictureBullets();
    MakeGeneratedBookmarks();
    // Comes after the last change to the document, when the generated bookmarks and bullet
    // pictures are already in the text.
    ChooseTextEncoding();
}

// Undoes the changes in the document and clears each record once it is used, so a second call
// finds nothing left to do. What was never prepared is passed over.
void TDocWriter::Restore()
{
    // The indexes were noted as the styles were appended. Deleting from the last to the first
    // keeps the indexes still to come valid.
    for (size_t i = m_temporaryStyles.size(); i-- > 0;)
        m_doc.Styles().Delete(m_temporaryStyles[i]);
    m_temporaryStyles.clear();
    // The paragraph gets its old content back before the bookmarks are deleted, so no code in the
    // text is left naming a field that is gone.
    if (m_snapshot && m_bookmarkParagraph) {
        m_bookmarkParagraph->RestoreContent(*m_snapshot);
        m_snapshot.reset();
    }
    for (TField* field : m_createdBookmarks)
        m_doc.Fields().DeleteField(field);
    m_createdBookmarks.clear();
    // Inserting the bookmarks changed positions, so they are worked out again, but only when a
    // paragraph was really touched.
    if (m_bookmarkParagraph)
        files::RefreshObjectPositions(m_doc);
    m_bookmarkParagraph = nullptr;
}

// Fills two structures that must agree: m_fontOrder lists the fonts by number and m_fontNumbers
// gives the number for a handle. A font's number is its index in the order.
void TDocWriter::NumberFonts()
{
    // Times New Roman and Symbol come first, then the fonts the text uses, then those
    // that SYMBOL fields name.
    for (const char16_t* name : {u"Times New Roman", u"Symbol"}) {
        const uint32_t handle = uint32_t(FindRegisteredFont(name));
        // The place is taken even when the font is not registered and the handle is 0, so numbers
        // 0 and 1 stay fixed. Such a font gets no entry in the map, and WriteFontTable supplies
        // its name.
        m_fontOrder.push_back(handle);
        if (handle != 0)
            m_fontNumbers[handle] = int32_t(m_fontOrder.size()) - 1;
    }
    for (const auto& field : m_doc.Fields().All()) {
        if (field->Kind != ObjectKind::Field || field->Code != FieldCode::Symbol)
            continue;
        std::u16string name;
        ParseSymbolInstruction(field->Text, name);
        if (name.empty())
            continue;
        // A registered font is preferred, and the font manager is asked only when there is none.
        // If that gives nothing either, the field's font gets no number.
        uint32_t handle = uint32_t(FindRegisteredFont(name));
        if (handle == 0)
            if (layout::TFontManager* manager = layout::TFontManager::Instance())
                if (layout::TRegFont* font = manager->FindFont(name, 1))
                    handle = uint32_t(font->Handle);
        if (handle != 0 && !m_fontNumbers.count(handle)) {
            // The number is the size before the font is appended: the first font added after the
            // two fixed ones gets 2.
            m_fontNumbers[handle] = int32_t(m_fontOrder.size());
            m_fontOrder.push_back(handle);
        }
    }
}

// Looks the font up by its canonical handle. A font without a number is written as number 0, the
// place kept for Times New Roman, so the result is a valid index into the font table.
int32_t TDocWriter::FontNumber(int32_t font) const
{
    const auto it = m_fontNumbers.find(files::CanonicalFont(font));
    return it == m_fontNumbers.end() ? 0 : it->second;
}

// Translates an index in the document's style list into the number used in the file. An index out
// of range, such as -1 for no style, gives 0, the number NumberStyles keeps for built-in style 0.
int32_t TDocWriter::StyleNumber(int32_t styleIndex) const
{
    return styleIndex >= 0 && size_t(styleIndex) < m_styleNumbers.size() ? m_styleNumbers[size_t(styleIndex)]
                                                                         : 0;
}

// Numbers start at 1, because 0 says that the paragraph has no list: the third entry of m_lists
// gives 3, and a list that is not there gives 0.
int32_t TDocWriter::ListNumber(uint32_t list) const
{
    const auto it = std::find(m_lists.begin(), m_lists.end(), list);
    return it == m_lists.end() ? 0 : int32_t(it - m_lists.begin()) + 1;
}

// Makes sure that the built-in styles 65, 38 and 42, which the written file relies on, are
// present. Only styles added here are noted for deletion; those the document already has are used
// unchanged.
void TDocWriter::AddTemporaryStyles()
{
    TStyleList& styles = m_doc.Styles();
    // Returns the style's index in either case, so that the first call's result can serve as the
    // base of the other two.
    auto add = [&](int32_t id, int32_t basedOn, const TCharFormat* format) {
        if (styles.IndexOfBuiltIn(id) >= 0)
            return styles.IndexOfBuiltIn(id);
        auto style = std::make_unique<TStyle>(&styles);
        style->BuiltInId = id;
        style->Name = std::u16string(BuiltInStyleName(id));
        style->DisplayName = std::u16string(BuiltInStyleDisplayName(id));
        style->Kind = 1;
        style->BasedOn = basedOn;
        // Every attribute is unset first, so a style added without a format sets nothing of its
        // own.
        ClearCharFormat(style->CharFormat);
        ClearParFormat(style->ParFormat);
        if (format) {
            style->CharFormat = *format;
            // A document that never had a mark format gives its marks superscript.
            if (SameCharFormat(*format, TCharFormat{})) {
                ClearCharFormat(style->CharFormat);
                style->CharFormat[CharAttr::VerticalPosition] = 1;
            }
        }
        styles.Add(std::move(style));
        m_temporaryStyles.push_back(styles.Count() - 1);
        return styles.Count() - 1;
    };
    // Has to come first: the two note reference styles are based on the index it returns.
    const int32_t base = add(65, -1, nullptr);
    add(38, base, &m_doc.Settings.FootnoteReferenceFormat);
    add(42, base, &m_doc.Settings.EndnoteReferenceFormat);
}

// Gives each style its number in the file. Numbers 0 to 14 are reserved: built-in styles 0 to 9
// keep their id, while 65, 38 and 42 take 10, 11 and 12. All others count up from 15. Styles with
// ids 0, 65, 38 and 42 and two of the user's own get 0, 10, 11, 12, 15 and 16, with a count of 17.
void TDocWriter::NumberStyles()
{
    const TStyleList& styles = m_doc.Styles();
    m_styleNumbers.assign(size_t(styles.Count()), -1);
    std::vector<bool> taken(15, false);
    int32_t next = 15;
    // Paragraph styles first, then character styles, each in the document's order: the
    // order a reader of the file gives them back in, so that a second save numbers alike.
    std::vector<int32_t> order;
    for (const bool character : {false, true})
        for (int32_t i = 0; i < styles.Count(); ++i)
            if ((styles.At(i).Kind == model::StyleKind::Character) == character)
                order.push_back(i);
    for (const int32_t i : order) {
        const int32_t id = styles.At(i).BuiltInId;
        int32_t number = -1;
        if (id >= 0 && id <= 9)
            number = id;
        else if (id == 65)
            number = 10;
        else if (id == 38)
            number = 11;
        else if (id == 42)
            number = 12;
        // A reserved number goes to the first style that asks for it. A second style with the same
        // built-in id is numbered from 15 on like any other, so no two styles share a number.
        if (number >= 0 && !taken[size_t(number)])
            taken[size_t(number)] = true;
        else
            number = next++;
        m_styleNumbers[size_t(i)] = number;
    }
    m_styleCount = std::max(15, next);
}

// Gathers the bullet pictures of the lists written and stores each one's place in the list level,
// where WriteListLevel reads it. MakeGeneratedBookmarks puts the pictures into the text in this
// same order, so the index finds the right picture.
void TDocWriter::CollectPictureBullets()
{
    for (uint32_t handle : m_lists) {
        TAutoList* list = TAutoList::FromHandle(TListHandle(handle));
        if (!list)
            continue;
        for (int l = 0; l < list->LevelsInUse(); ++l) {
            TListLevel& level = list->Levels[size_t(l)];
            // Only pictures owned by this document are gathered. A level with no picture, or with
            // one of another document, has its index set to 0, so no index from an earlier save
            // remains.
            if (level.PictureBullet && level.PictureBullet->Owner() == &m_doc) {
                m_pictureBullets.push_back(level.PictureBullet);
                level.PictureIndex = int32_t(m_pictureBullets.size()) - 1;
            } else {
                level.PictureIndex = 0;
            }
        }
    }
}

// Puts what the format has no field for into hidden text marks: the caret's place and the writing
// target are kept in the names of empty bookmarks, and bullet pictures are placed inside a
// bookmark of their own. The paragraph changed is saved first so that Restore can put it back.
void TDocWriter::MakeGeneratedBookmarks()
{
    const files::TDocSavingOptions& options = m_ctx.Options();
    const bool keepsDate = (options.Flags & files::SavingFlag::Copy) != 0;
    const bool recovery = options.Purpose == files::TSavePurpose::RecoveryCopy;
    const bool collector = m_doc.GetStateFlag(TStateFlag::ClipCollectorDocument);
    // A bookmark with the prefix may already be in the document, for instance from a file written
    // earlier. It is then kept and no second one is made.
    auto nameUsed = [&](std::u16string_view prefix) {
        for (const auto& field : m_doc.Fields().All())
            if (field->Kind == ObjectKind::Bookmark && field->Text.starts_with(prefix))
                return true;
        return false;
    };
    std::vector<std::u16string> names;
    const int32_t caretParagraph = m_doc.Select().Caret.Paragraph, caretOffset = m_doc.Select().Caret.Offset;
    const bool keepCaret =
        (platform::LoadSaveOptions().Flags & platform::LoadSaveFlags::RememberCaretPlace) != 0;
    // A recovery copy and the clip collector's document keep the caret whatever the user's option
    // says; other saves need the option and must not be copies. A caret at the very start is not
    // recorded. Paragraph 12, offset 34 gives the name _CursorPos_12_34.
    if ((recovery || collector || (keepCaret && !keepsDate)) && (caretParagraph > 0 || caretOffset > 0) &&
        !nameUsed(u"_CursorPos_"))
        names.push_back(u"_CursorPos_" + host::Utf8ToUtf16(std::to_string(caretParagraph) + "_" +
                                                           std::to_string(caretOffset)));
    const TWritingTarget& target = m_doc.Settings.WritingTarget;
    // A target of 0 means none is set. Copies leave it out unless they are made for recovery, for
    // a backup or from the clip collector. Kind 1, value 500, counted from 20 gives
    // _WritingTarget_1_500_20.
    if (target.Value != 0 &&
        (!keepsDate || recovery || collector || options.Purpose == files::TSavePurpose::Backup) &&
        !nameUsed(u"_WritingTarget_"))
        names.push_back(u"_WritingTarget_" +
                        host::Utf8ToUtf16(std::to_string(target.Kind) + "_" + std::to_string(target.Value) +
                                          "_" + std::to_string(target.CountedFrom)));
    // With nothing to insert, the paragraph is not touched and no snapshot is taken, so Restore
    // has no content to put back.
    if (names.empty() && m_pictureBullets.empty())
        return;
    TPar& par = *m_doc.Paragraph(m_lastParagraph);
    // The place is the end of the range, but at the latest one before the paragraph's length, so
    // the insertion comes ahead of its last position. With a length of 10 and an end of 10 it is
    // 9; an empty paragraph gives 0.
    const int32_t at = std::min(m_endOffset, std::max(par.Length() - 1, 0));
    m_snapshot = std::make_unique<TParSnapshot>();
    m_bookmarkParagraph = &par;
    par.SaveContent(*m_snapshot);
    host::TMemory run;
    if (!m_pictureBullets.empty()) {
        TField* bullets = NewBookmark(m_doc, u"_PictureBullets");
        m_createdBookmarks.push_back(bullets);
        AppendRunCode(run, CodeType::ObjectOpen, int32_t(uint32_t(bullets->Handle())));
        // The pictures stand between the opening and closing codes of one bookmark, in the order
        // of m_pictureBullets. Changing that order would make the PictureIndex values of the
        // levels point at wrong pictures.
        for (TShape* shape : m_pictureBullets)
            AppendRunCode(run, CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
        AppendRunCode(run, CodeType::ObjectClose, int32_t(uint32_t(bullets->Handle())));
    }
    for (const std::u16string& name : names) {
        TField* bookmark = NewBookmark(m_doc, name);
        m_createdBookmarks.push_back(bookmark);
        AppendRunCode(run, CodeType::ObjectOpen, int32_t(uint32_t(bookmark->Handle())));
        AppendRunCode(run, CodeType::ObjectClose, int32_t(uint32_t(bookmark->Handle())));
    }
    (void)par.InsertContentAtPosition(at, run.Data(), run.Size());
    // The end moves on by the number of pictures inserted, so they are written as part of the
    // range, but not beyond the paragraph's new length. An end of 9 with two pictures and a new
    // length of 12 becomes 11.
    m_endOffset = std::min(m_endOffset + int32_t(m_pictureBullets.size()), par.Length());
    files::RefreshObjectPositions(m_doc);
}

// ---- style sheet

void TDocWriter::WriteStyle(int32_t index)
{
    // Builds one style record apart from the table stream, because its length is written in front
    // of it. The fixed words come first, then the name, then the formats as differences from the
    // based-on style.
    const TStyleList& styles = m_doc.Styles();
    const TStyle& style = styles.At(index);
    // This local does not hide the namespace of the same name: a name before :: is looked up only
    // among namespaces, types and templates, so std::min still works below.
    std::vector<uint8_t> std;
    const bool builtIn = style.BuiltInId >= 0 && style.BuiltInId <= 90;
    const bool character = style.Kind == model::StyleKind::Character;
    // Ids 0 to 90 are written as built-in styles; all others get 0x0FFE, the mark of a user's
    // style.
    AppendU16(std, uint16_t(builtIn ? (style.BuiltInId | 0x4000) : 0x0FFE));
    int32_t baseIndex = style.BasedOn >= 0 && style.BasedOn < styles.Count() ? style.BasedOn : -1;
    // The note reference styles are made again by every read, on the default paragraph font.
    if (character && (style.BuiltInId == 38 || style.BuiltInId == 42))
        baseIndex = -1;
    int32_t base = baseIndex >= 0 ? StyleNumber(baseIndex) : 0xFFF;
    // A character style of no base of its own is based on the default paragraph font, as in Word.
    if (character && base == 0xFFF && style.BuiltInId != 65 && styles.IndexOfBuiltIn(65) >= 0)
        base = StyleNumber(styles.IndexOfBuiltIn(65));
    // The low four bits hold the kind, the upper twelve the number of the base. A character style
    // based on number 10 gives 2 | 0xA0 = 0xA2; a paragraph style of no base gives 0xFFF1.
    AppendU16(std, uint16_t((character ? 2 : 1) | base << 4));
    // A character style is followed by itself, as the reader makes it.
    const int32_t next = !character && style.Next >= 0 && style.Next < styles.Count()
                             ? StyleNumber(style.Next)
                             : StyleNumber(index);
    // The low four bits tell how many format blocks follow the name, so they must match the calls
    // of upx below: one for a character style, two for a paragraph style.
    AppendU16(std, uint16_t((character ? 1 : 2) | next << 4));
    AppendU16(std, 0); // bchUpe, set below
    AppendU16(std, 0);
    const std::u16string& name =
        style.BuiltInId >= 0 || style.DisplayName.empty() ? style.Name : style.DisplayName;
    AppendU16(std, uint16_t(std::min<size_t>(name.size(), 255)));
    for (size_t i = 0; i < name.size() && i < 255; ++i)
        AppendU16(std, name[i]);
    AppendU16(std, 0);
    // Appends one format block with its length in front. Each block starts and ends at an even
    // offset, and the filling byte is not counted: 5 bytes are written as the length 5, the bytes
    // and one zero.
    auto upx = [&](const std::vector<uint8_t>& bytes) {
        if (std.size() % 2)
            std.push_back(0);
        AppendU16(std, uint16_t(bytes.size()));
        std.insert(std.end(), bytes.begin(), bytes.end());
        if (std.size() % 2)
            std.push_back(0);
    };
    std::vector<uint8_t> grpprl;
    if (character) {
        // What differs from a based-on character style: the reader gives a style its base's formats.
        TCharFormat own = style.CharFormat;
        // A base of another kind is not compared with, so the style's attributes are then written
        // in full.
        if (baseIndex >= 0 && styles.At(baseIndex).Kind == model::StyleKind::Character) {
            TCharFormat base;
            styles.At(baseIndex).ResolveFormat(&base, nullptr,
                                               ResolveFlag::StartUnset | ResolveFlag::KeepLanguage);
            UnsetEqualCharAttrs(own, base);
        }
        EncodeCharProps(own, grpprl);
        upx(grpprl);
    } else {
        // What differs from the based-on style; for a root style, from what a reader
        // assumes: 10 points, widow control.
        TCharFormat ownChar, baseChar;
        TParFormat ownPar, basePar;
        // Both sides are resolved through their bases before they are compared, so what remains is
        // exactly where the style ends up different, whichever style in the chain set it.
        style.ResolveFormat(&ownChar, &ownPar, ResolveFlag::KeepLanguage);
        if (baseIndex >= 0) {
            styles.At(baseIndex).ResolveFormat(&baseChar, &basePar, ResolveFlag::KeepLanguage);
        } else {
            DefaultCharFormat(baseChar);
            // The size is counted in half points, so 20 stands for 10 points.
            baseChar[CharAttr::Size] = 20;
            DefaultParFormat(basePar);
            basePar.WidowControl = 1;
        }
        // Kept aside because the comparison with the base may unset them. They are put back before
        // encoding, so the style names its list even when the base has the same one.
        const uint32_t list = ownPar.List;
        const int8_t level = ownPar.ListLevel;
        const TParFormat whole = ownPar;
        UnsetEqualParAttrs(ownPar, basePar);
        // The reader gives a style with a list what the list's level sets, before the style's own
        // properties: those equal to the level's are left out, the others written even where the
        // based-on style has them.
        if (const TAutoList* autoList = TAutoList::FromHandle(ListOf(whole))) {
            // A style with a list but no level of its own uses the first level, and the level is
            // held to the nine that exist.
            const TParFormat& levelFormat =
                autoList->Level(std::clamp<int>(level == UnsetByte ? 0 : level, 0, 8)).LevelParFormat;
            for (int a = 0; a < ParAttr::Count; ++a) {
                if (a == ParAttr::ListLevel || a == ParAttr::InTable || a == ParAttr::TabTable ||
                    a == ParAttr::Style || a == ParAttr::List || IsParAttrUnset(levelFormat, a))
                    continue;
                // If the level sets an indent of 720, a style with 720 leaves it out, and a style
                // with 360 writes it even if its base has 360 too. Attributes the level leaves
                // unset keep the result of the comparison with the base.
                if (!IsParAttrUnset(whole, a) && GetParAttr(whole, a) != GetParAttr(levelFormat, a))
                    CopyParAttr(ownPar, a, whole);
                else
                    UnsetParAttr(ownPar, a);
            }
        }
        ownPar.List = list;
        ownPar.ListLevel = level;
        ownPar.Style = int16_t(index);
        EncodeParProps(ownPar, grpprl, true, index);
        // The paragraph block has to come before the character block. The buffer is shared by both
        // and is cleared in between.
        upx(grpprl);
        grpprl.clear();
        UnsetEqualCharAttrs(ownChar, baseChar);
        ownChar[CharAttr::CharStyle] = Unset;
        // A root style without a font of its own is read in the file's default font, number 0.
        if (baseIndex < 0 && ownChar[CharAttr::Font] != Unset && FontNumber(ownChar[CharAttr::Font]) == 0)
            ownChar[CharAttr::Font] = Unset;
        EncodeCharProps(ownChar, grpprl);
        upx(grpprl);
    }
    // Fills the word left at 0 above: it is the fourth of the record, at byte 6. The same length
    // goes in front of the record, and neither counts that leading word.
    PutU16(std, 6, uint16_t(std.size()));
    AppendU16(m_table, uint16_t(std.size()));
    m_table.insert(m_table.end(), std.begin(), std.end());
}

// Writes straight into the table stream and sets the FIB pair itself, with no copy through
// PutTable. Entries follow by style number, since a reader finds a style by its place.
void TDocWriter::WriteStyleSheet()
{
    const size_t start = m_table.size();
    // The length of the header that follows: six words and four empty ones make 12 + 8 = 20 bytes.
    AppendU16(m_table, 20);
    AppendU16(m_table, uint16_t(m_styleCount));
    // The fixed part of each style record: the five words WriteStyle puts ahead of the name, 10
    // bytes.
    AppendU16(m_table, 10);
    AppendU16(m_table, 1);
    AppendU16(m_table, 105);
    // The count of reserved style numbers, which must agree with the 15 places in NumberStyles.
    AppendU16(m_table, 15);
    AppendU16(m_table, 3);
    for (int i = 0; i < 4; ++i)
        AppendU16(m_table, 0);
    const TStyleList& styles = m_doc.Styles();
    // Turns the numbering round, from number to style index. It relies on NumberStyles having
    // given each style its own number below m_styleCount and on no style being added since.
    std::vector<int32_t> byNumber(size_t(m_styleCount), -1);
    for (int32_t i = 0; i < styles.Count(); ++i)
        byNumber[size_t(m_styleNumbers[size_t(i)])] = i;
    for (int32_t number = 0; number < m_styleCount; ++number) {
        const int32_t index = byNumber[size_t(number)];
        // A number without a style, such as 13, still takes an entry of length 0; without it all
        // later styles would move down by one.
        if (index < 0) {
            if (m_table.size() % 2)
                m_table.push_back(0);
            AppendU16(m_table, 0);
            continue;
        }
        WriteStyle(index);
    }
    SetFib32(0xA2, uint32_t(start));
    SetFib32(0xA6, uint32_t(m_table.size() - start));
}

// ---- lists

void TDocWriter::WriteListLevel(const TListLevel& level)
{
    // The two property lists are built first because their sizes stand in the fixed part of the
    // level, ahead of the lists themselves.
    std::vector<uint8_t> papx, chpx;
    // Works on a copy without style, list and level, which belong to paragraphs and not to a
    // level's own format. The tabs are taken out as well and written by hand below.
    TParFormat par = level.LevelParFormat;
    UnsetParAttr(par, ParAttr::Style);
    UnsetParAttr(par, ParAttr::List);
    UnsetParAttr(par, ParAttr::ListLevel);
    const int32_t tabs = GetParAttr(par, ParAttr::TabTable);
    UnsetParAttr(par, ParAttr::TabTable);
    EncodeParProps(par, papx, false, -1);
    if (tabs != Unset && tabs > 0) {
        const TTabTable& table = TabManager().Table(tabs);
        // At most 50 tabs are written, which keeps the length byte in range: 2 + 3 * 50 = 152.
        const size_t count = std::min<size_t>(table.size(), 50);
        AppendU16(papx, SprmCode::ParaChangeTabs);
        // The length covers the two count bytes, a two-byte position for each tab and one byte for
        // its kind and leader: two tabs give 8. The first count, of tabs removed, is 0.
        AppendU8(papx, uint8_t(2 + 3 * count));
        AppendU8(papx, 0);
        AppendU8(papx, uint8_t(count));
        for (size_t i = 0; i < count; ++i)
            AppendU16(papx, uint16_t(std::min(TabStopPosition(table[i]), 0x7FFF)));
        for (size_t i = 0; i < count; ++i) {
            const TTabStop stop = UnpackTabStop(table[i]);
            // The kind takes bits 0 to 2 and the leader bits 3 to 5, so kind 2 with leader 1 gives
            // 10.
            AppendU8(papx, uint8_t((int(stop.Kind) & 7) + (stop.Leader & 7) * 8));
        }
    }
    EncodeCharProps(level.NumberCharFormat, chpx);
    // Both picture properties are written for every level; without a picture they are 0.
    AppendU16(chpx, SprmCode::CharPictureBulletIndex);
    AppendU32(chpx, uint32_t(level.PictureBullet ? level.PictureIndex : 0));
    AppendU16(chpx, SprmCode::CharPictureBulletFlags);
    AppendU16(chpx, level.PictureBullet ? 1 : 0);
    // The fixed part of the level starts here and has 28 bytes: 4 + 1 + 1 + 9 + 1 + 8 for the
    // fields up to the sizes, then two sizes and two empty bytes.
    AppendU32(m_table, uint32_t(level.StartValue));
    AppendU8(m_table, uint8_t(level.NumberFormat));
    AppendU8(m_table, uint8_t((level.Alignment & 3) | (level.Legal ? 4 : 0) | (level.NoRestart ? 8 : 0)));
    std::string positions = BuildLevelNumberPositions(level.LevelText);
    // The field has exactly nine bytes, so a shorter list of number places is filled with zeros.
    positions.resize(9, '\0');
    m_table.insert(m_table.end(), positions.begin(), positions.end());
    AppendU8(m_table, level.Follower);
    AppendU32(m_table, 0);
    AppendU32(m_table, 0);
    AppendU8(m_table, uint8_t(std::min<size_t>(chpx.size(), 255)));
    AppendU8(m_table, uint8_t(std::min<size_t>(papx.size(), 255)));
    AppendU8(m_table, 0);
    AppendU8(m_table, 0);
    // The lists are cut to the same limit as the sizes written above; otherwise a reader would
    // look for the level's text at the wrong place.
    papx.resize(std::min<size_t>(papx.size(), 255));
    chpx.resize(std::min<size_t>(chpx.size(), 255));
    m_table.insert(m_table.end(), papx.begin(), papx.end());
    m_table.insert(m_table.end(), chpx.begin(), chpx.end());
    const size_t length = std::min<size_t>(level.LevelText.size(), 255);
    AppendU16(m_table, uint16_t(length));
    // A symbol font's character of the private area as the reader gives it back: its code.
    for (size_t i = 0; i < length; ++i) {
        const char16_t c = level.LevelText[i];
        // For example 0xF0B7 is written as 0xB7. Characters outside 0xF000 to 0xF0FF are
        // unchanged.
        AppendU16(m_table, c >= 0xF000 && c <= 0xF0FF ? uint16_t(c & 0xFF) : c);
    }
}

// Writes the lists in three tables: definitions with their levels, the entries through which
// paragraphs refer to them, and their names. All three keep the order of m_lists. Without lists
// the FIB pairs are not set.
void TDocWriter::WriteListTables()
{
    const size_t count = m_lists.size();
    if (count == 0)
        return;
    const size_t start = m_table.size();
    AppendU16(m_table, uint16_t(count));
    for (size_t i = 0; i < count; ++i) {
        const TAutoList* list = TAutoList::FromHandle(TListHandle(m_lists[i]));
        // The list's id in the file is made from its place: the first gets 0x10000, the second
        // 0x10001. The entries written below must build it the same way, since it ties them to the
        // definitions.
        AppendU32(m_table, uint32_t(i + 1) + 0xFFFF);
        AppendU32(m_table, 0);
        for (int k = 0; k < 9; ++k)
            AppendU16(m_table, 0x0FFF);
        // This flag tells a reader whether one level or nine follow, so it must agree with the
        // count of levels chosen below. A handle without a list is written with nine blank levels,
        // which keeps the numbers of the lists after it.
        AppendU8(m_table, list && list->IsSimple() ? 1 : 0);
        AppendU8(m_table, 0);
    }
    const TListLevel blank;
    for (uint32_t handle : m_lists) {
        const TAutoList* list = TAutoList::FromHandle(TListHandle(handle));
        const int levels = list && list->IsSimple() ? 1 : 9;
        for (int l = 0; l < levels; ++l)
            WriteListLevel(list ? list->Levels[size_t(l)] : blank);
    }
    SetFib32(0x2E2, uint32_t(start));
    SetFib32(0x2E6, uint32_t(m_table.size() - start));
    std::vector<uint8_t> lfo;
    AppendU32(lfo, uint32_t(count));
    for (size_t i = 0; i < count; ++i) {
        // Entry n refers to list n, so the number from ListNumber, counted from 1, finds its list
        // here.
        AppendU32(lfo, uint32_t(i + 1) + 0xFFFF);
        AppendU32(lfo, 0);
        AppendU32(lfo, 0);
        AppendU32(lfo, 0);
    }
    for (size_t i = 0; i < count; ++i)
        AppendU32(lfo, 0xFFFFFFFF);
    PutTable(0x2EA, lfo);
    std::vector<uint8_t> names;
    AppendU16(names, 0xFFFF);
    AppendU16(names, uint16_t(count));
    AppendU16(names, 0);
    // Each list gets a name of length 0, so that the count of names agrees with the count of
    // lists.
    for (size_t i = 0; i < count; ++i)
        AppendU16(names, 0);
    PutTable(0x372, names);
}

// ---- notes, bookmarks, fields

void TDocWriter::WriteNoteTables()
{
    // The places of the FIB pairs, footnotes first and endnotes second, for the references and for
    // the texts.
    static constexpr uint16_t References[2] = {0xAA, 0x20A};
    static constexpr uint16_t Texts[2] = {0xB2, 0x212};
    for (int kind = 0; kind < 2; ++kind) {
        const TNoteTables& notes = m_notes[size_t(kind)];
        if (notes.ReferenceCps.empty())
            continue;
        std::vector<uint8_t> references;
        for (int32_t cp : notes.ReferenceCps)
            AppendU32(references, uint32_t(cp));
        // One position more than there are references closes the list, and a two-byte flag for
        // each reference follows. Three references take 4 * 4 + 3 * 2 = 22 bytes.
        AppendU32(references, uint32_t(m_counts[0] + m_counts[1] + m_counts[2] + 1));
        for (uint8_t automatic : notes.AutoNumbered)
            AppendU16(references, automatic);
        PutTable(References[kind], references);
        std::vector<uint8_t> texts;
        // No closing position is added here: TextCps has to bring all the positions the table
        // needs.
        for (int32_t cp : notes.TextCps)
            AppendU32(texts, uint32_t(cp));
        PutTable(Texts[kind], texts);
    }
}

// Spreads the bookmarks over three tables: names, starts and ends. A name and a start belong
// together by their place, while each start carries the index of its end, because the ends may
// stand in another order.
void TDocWriter::WriteBookmarkTables()
{
    if (m_bookmarkStarts.empty())
        return;
    // The closing position for starts and ends is the length of all four stories together.
    const uint32_t final = uint32_t(m_counts[0] + m_counts[1] + m_counts[2] + m_counts[3]);
    std::vector<uint8_t> names;
    AppendU16(names, 0xFFFF);
    AppendU16(names, uint16_t(m_bookmarkNames.size()));
    AppendU16(names, 0);
    for (const std::u16string& name : m_bookmarkNames) {
        const size_t length = std::min<size_t>(name.size(), 255);
        AppendU16(names, uint16_t(length));
        for (size_t i = 0; i < length; ++i)
            AppendU16(names, name[i]);
    }
    PutTable(0x142, names);
    std::vector<uint8_t> starts;
    for (int32_t cp : m_bookmarkStarts)
        AppendU32(starts, uint32_t(cp));
    AppendU32(starts, final);
    for (int32_t end : m_bookmarkEndIndex) {
        // A negative end index is written as 0, since the field has no sign.
        AppendU16(starts, uint16_t(std::max(end, 0)));
        AppendU16(starts, 0);
    }
    PutTable(0x14A, starts);
    std::vector<uint8_t> ends;
    for (int32_t cp : m_bookmarkEnds)
        AppendU32(ends, uint32_t(cp));
    AppendU32(ends, final);
    PutTable(0x152, ends);
}

void TDocWriter::WriteFieldTables()
{
    // Main text, headers, footnotes, endnotes, each with the length of its story.
    static constexpr struct {
        int Story;
        uint16_t Offset;
        // An index into m_counts, not a count. There the footnotes come before the headers, so the
        // headers use 2 and the footnotes 1.
        int Count;
    } Tables[] = {{WriterStory::Main, 0x11A, 0},
                  {WriterStory::Headers, 0x122, 2},
                  {WriterStory::Footnotes, 0x12A, 1},
                  {WriterStory::Endnotes, 0x21A, 3}};
    for (const auto& table : Tables) {
        const TFieldTable& fields = m_fields[size_t(table.Story)];
        if (fields.Cps.empty())
            continue;
        std::vector<uint8_t> bytes;
        for (int32_t cp : fields.Cps)
            AppendU32(bytes, uint32_t(cp));
        // The list is closed with the length of the field's own story, not of the whole text.
        AppendU32(bytes, uint32_t(m_counts[table.Count]));
        bytes.insert(bytes.end(), fields.Descriptors.begin(), fields.Descriptors.end());
        PutTable(table.Offset, bytes);
    }
}

// ---- piece table, fonts, settings

void TDocWriter::WritePieceTable()
{
    // The text is one piece from 0x600 up to m_fc, in one encoding throughout. If m_fc is 0x700,
    // its 256 bytes are 256 characters in eight-bit text and 128 otherwise.
    const uint32_t characters = (m_fc - 0x600) >> (m_eightBit ? 0 : 1);
    std::vector<uint8_t> clx;
    AppendU8(clx, 2);
    // The size of what follows: two positions of four bytes and one piece of eight, 16 in all.
    AppendU32(clx, 12 * 2 - 8);
    AppendU32(clx, 0);
    AppendU32(clx, characters);
    AppendU16(clx, 0);
    // For eight-bit text the offset is stored doubled and bit 30 is set, giving 0x40000C00;
    // otherwise it is the plain offset.
    AppendU32(clx, m_eightBit ? 0x600 * 2 + 0x40000000u : 0x600);
    AppendU16(clx, 0);
    PutTable(0x1A2, clx);
}

// Writes the fonts in the order of m_fontOrder, so each record's place is the number that
// FontNumber gave to the text and styles.
void TDocWriter::WriteFontTable()
{
    std::vector<uint8_t> table;
    AppendU16(table, uint16_t(m_fontOrder.size()));
    AppendU16(table, 0);
    layout::TFontManager* manager = layout::TFontManager::Instance();
    for (size_t i = 0; i < m_fontOrder.size(); ++i) {
        const TFontHandle handle = TFontHandle(m_fontOrder[i]);
        std::u16string name = handle == TFontHandle::None
                                  ? std::u16string(i == 0 ? u"Times New Roman" : u"Symbol")
                                  : FontNameOf(handle);
        // The second place is Symbol, so it starts with the symbol character set, 2. A font known
        // to the font manager replaces this with its own.
        uint8_t charSet = i == 1 ? 2 : 0;
        if (manager)
            if (const layout::TRegFont* font = manager->FontOf(handle))
                charSet = font->CharSet;
        // What the documents said of the face, not what the face shown in its place has.
        const layout::TFaceDescription said = layout::DescriptionOfFont(handle);
        // The record's length is one byte: longer names are cut.
        name.resize(std::min(name.size(), MaxFontName));
        // The bytes after this one: 1 + 2 + 1 + 1 before the Panose, 10 for it, 24 empty and 2 for
        // the closing zero make 41. A name of 107 characters gives 2 * 107 + 41 = 255, the most
        // the byte can hold.
        AppendU8(table, uint8_t(2 * name.size() + 41));
        // Keeps the pitch in bits 0 and 1 and the family in bits 4 to 6, and clears the rest.
        AppendU8(table, uint8_t(said.PitchAndFamily & 0x73));
        AppendU16(table, 0);
        AppendU8(table, charSet);
        AppendU8(table, 0);
        table.insert(table.end(), said.Panose.begin(), said.Panose.end());
        table.insert(table.end(), 24, 0);
        for (char16_t c : name)
            AppendU16(table, c);
        AppendU16(table, 0);
    }
    PutTable(0x112, table);
}

void TDocWriter::WriteDop()
{
    // All fields not set below stay 0. The format has one value for the whole document where the
    // model has one for each section, so the first section's note and page settings are used.
    std::vector<uint8_t> dop(500, 0);
    const TSection& first = *m_doc.Sections().At(0);
    dop[0] = uint8_t((first.PageParams.OddEvenHeaders ? 1 : 0) | (first.Footnotes.Position & 3) << 5);
    // The restart rule takes the low two bits and the first number the other fourteen, hence the
    // limit of 16383. A start of 5 with restart 1 gives 5 * 4 + 1 = 21.
    PutU16(dop, 0x02,
           uint16_t((first.Footnotes.Restart & 3) | std::clamp(first.Footnotes.Start, 1, 16383) << 2));
    dop[5] = uint8_t((m_doc.Hyphenation.Capitals ? 0x08 : 0) | (m_doc.Hyphenation.Automatic ? 0x10 : 0));
    dop[6] = uint8_t(first.PageParams.MirrorMargins ? 0x20 : 0);
    PutU16(dop, 0x0A, uint16_t(std::clamp(m_doc.DefaultTabWidth(), 0, 0x7FFF)));
    PutU16(dop, 0x0E, uint16_t(std::clamp(m_doc.Hyphenation.ZoneTwips, 0, 0x7FFF)));
    PutU16(dop, 0x10, uint16_t(std::clamp(m_doc.Hyphenation.ConsecutiveLimit, 0, 0x7FFF)));
    PutU16(dop, 0x12, uint16_t(m_doc.Settings.TypingLanguage));
    PutU32(dop, 0x14, PackDateTime(m_doc.Properties.Created));
    PutU32(dop, 0x18, PackDateTime(m_doc.Properties.LastSaved));
    PutU32(dop, 0x1C, PackDateTime(m_doc.Properties.Printed));
    // These are the recorded counts of the document; nothing is counted again for the save.
    const TRecordedStatistics& statistics = m_doc.Settings.Statistics;
    PutU32(dop, 0x26, uint32_t(statistics.Words));
    PutU32(dop, 0x2A, uint32_t(statistics.Characters));
    PutU16(dop, 0x2E, uint16_t(std::clamp(statistics.Pages, 0, 0xFFFF)));
    PutU32(dop, 0x1AA, uint32_t(statistics.CharactersWithSpaces));
    PutU16(dop, 0x34,
           uint16_t((first.Endnotes.Restart & 3) | std::clamp(first.Endnotes.Start, 1, 16383) << 2));
    PutU16(dop, 0x36, uint16_t(first.Endnotes.Position & 3));
    static constexpr uint16_t ZoomKinds[5] = {0, 2, 3, 1, 1};
    // The limit of 500 also protects the bits above: 500 * 8 = 4000 stays below bit 12, where the
    // zoom kind begins. A zoom of 100 with kind 2 gives 0x0320 | 0x2000 = 0x2320.
    const int32_t zoom = std::clamp(m_doc.View().Zoom(), 10, 500);
    PutU16(dop, 0x52,
           uint16_t(zoom << 3 | ZoomKinds[std::min<size_t>(size_t(m_doc.View().GetZoomMode()), 4)] << 12));
    PutU16(dop, 0x19A, 0x12);
    PutU16(dop, 0x1EC, uint16_t(first.Footnotes.NumberFormat));
    PutU16(dop, 0x1EE, uint16_t(first.Endnotes.NumberFormat));
    PutTable(0x192, dop);
}

void TDocWriter::WriteAssociatedStrings()
{
    const TDocProperties& properties = m_doc.Properties;
    const std::u16string& lastAuthor =
        properties.LastAuthor.empty() ? properties.Author : properties.LastAuthor;
    // A string's meaning is its place among the 18, so unused places stay null and are written
    // with length 0. The pointers refer to the document's properties, which must not change until
    // the loop is done.
    const std::u16string* strings[18] = {nullptr,
                                         nullptr,
                                         &properties.Title,
                                         &properties.Subject,
                                         &properties.Keywords,
                                         &properties.Comments,
                                         &properties.Author,
                                         &lastAuthor};
    std::vector<uint8_t> table;
    AppendU16(table, 0xFFFF);
    AppendU16(table, 18);
    AppendU16(table, 0);
    for (const std::u16string* text : strings) {
        const size_t length = text ? std::min<size_t>(text->size(), 256) : 0;
        AppendU16(table, uint16_t(length));
        for (size_t i = 0; i < length; ++i)
            AppendU16(table, (*text)[i]);
    }
    PutTable(0x19A, table);
}

// The text is stored as UTF-8, so a set that uses it must also carry code page 65001 as property
// 1.
static host::TProperty TextProperty(uint32_t id, std::u16string_view text)
{
    host::TProperty property;
    property.Id = id;
    property.Type = host::PropertyType::LpStr;
    property.Bytes = host::Utf16ToUtf8(text);
    return property;
}

static host::TProperty NumberProperty(uint32_t id, uint16_t type, int64_t value)
{
    host::TProperty property;
    property.Id = id;
    property.Type = type;
    property.Integer = value;
    return property;
}

// Gives the title, author and similar properties and the recorded statistics. The last author
// falls back to the author when it is empty, as in WriteAssociatedStrings, so both places in the
// file agree.
std::vector<uint8_t> TDocWriter::SummaryInformation() const
{
    const TDocProperties& properties = m_doc.Properties;
    const std::u16string& lastAuthor =
        properties.LastAuthor.empty() ? properties.Author : properties.LastAuthor;
    std::vector<host::TProperty> set = {
        NumberProperty(1, host::PropertyType::I2, 65001),
        TextProperty(2, properties.Title),
        TextProperty(3, properties.Subject),
        TextProperty(4, properties.Author),
        TextProperty(5, properties.Keywords),
        TextProperty(6, properties.Comments),
        TextProperty(18, u"Corvalen Word Processor 1.3.10.1"),
        TextProperty(8, lastAuthor),
    };
    // The version is left out when the document is written to memory.
    if (!m_ctx.ToMemory())
        set.push_back(TextProperty(9, host::Utf8ToUtf16(std::to_string(m_doc.Settings.Version))));
    const TRecordedStatistics& statistics = m_doc.Settings.Statistics;
    set.push_back(NumberProperty(14, host::PropertyType::I4, statistics.Pages));
    set.push_back(NumberProperty(15, host::PropertyType::I4, statistics.Words));
    set.push_back(NumberProperty(16, host::PropertyType::I4, statistics.Characters));
    return host::WritePropertySet(host::SummaryInformationId(), set);
}

// The paragraph count is that of the whole main text, even when only a range of it is written.
std::vector<uint8_t> TDocWriter::DocumentSummaryInformation() const
{
    const TDocProperties& properties = m_doc.Properties;
    std::vector<host::TProperty> set = {
        NumberProperty(1, host::PropertyType::I2, 65001),
        TextProperty(2, properties.Category),
        NumberProperty(6, host::PropertyType::I4, m_doc.StoryParagraphCount(TStory::Main)),
        TextProperty(14, properties.Manager),
        TextProperty(15, properties.Company),
    };
    return host::WritePropertySet(host::DocumentSummaryInformationId(), set);
}

} // namespace wordbinary
