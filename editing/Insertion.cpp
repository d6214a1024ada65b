// Inserting transfer runs and plain text, finding a font for a character, and
// replacing ranges.

#include "editing/Insertion.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/InsDel.h"
#include "editing/sections/Notes.h"
#include "editing/paste/Paste.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "layout/FontManager.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/Keywords.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <algorithm>
#include <map>

namespace editing {

using namespace model;

// Puts content into a document and replaces ranges of it. InsertPlainText turns text into a
// transfer run of characters, paragraph marks and format codes, and InsertRun executes that run as
// one TInsDelOperation, records it, and then repairs the caret, links, drop caps and notes around
// it. The replacing functions delete first and insert afterwards; in between they hand the format
// of the text behind the gap to doc.Select(), and a state flag keeps InsertRun from lifting fields
// that they lift themselves. The font search serves InsertPlainText when the font in use cannot
// show a character.
std::u16string HyperlinkAddress(std::u16string_view instruction)
{
    std::u16string target;
    std::u16string location;
    ParseHyperlinkInstruction(instruction, target, location, nullptr);
    return location.empty() ? target : target + u"#" + location;
}

// Finds the links that show their own address, so that UpdateAddressLinks can make the address
// follow the text. It has to run before the edit, because it compares the text as it stands with
// the address. A link that spans paragraphs, or that is exactly the given range, is left out.
std::vector<TField*> AddressLinksAround(TDoc& doc, const TDocRange& range)
{
    std::vector<TField*> links;
    if (doc.Fields().All().empty())
        return links;
    std::vector<TField*> candidates;
    FieldsNearRange(doc, range, candidates);
    for (TField* field : candidates) {
        if (field->Kind != ObjectKind::Field || field->Code != FieldCode::Hyperlink ||
            field->Start.Paragraph != field->End.Paragraph)
            continue;
        TDocRange link;
        MakeRangeFromPositions(field->Start, field->End, link);
        if (SameRange(link, range) || !PositionInRangeInclusive(range.Start, link))
            continue;
        // A link whose text is a label rather than its address is not collected, so editing the
        // label leaves its target alone.
        if (doc.GetRangeText(link, 0) == HyperlinkAddress(field->Text))
            links.push_back(field);
    }
    return links;
}

// Second half of the pair with AddressLinksAround: run after the edit, it rebuilds the instruction
// of each link whose text no longer equals its address. The change is recorded as a sub-operation.
void UpdateAddressLinks(TDoc& doc, const std::vector<TField*>& links)
{
    for (TField* field : links) {
        // The edit may have removed a collected field, so its pointer is only compared with the
        // current list and not followed until it is found there.
        const std::vector<TField*>& all = FieldList(doc);
        if (std::find(all.begin(), all.end(), field) == all.end())
            continue;
        const std::u16string text = doc.GetRangeText(GetFieldRange(doc, *field), 0);
        const std::u16string address = HyperlinkAddress(field->Text);
        if (text == address)
            continue;
        std::u16string target;
        std::u16string location;
        std::u16string tooltip;
        ParseHyperlinkInstruction(field->Text, target, location, &tooltip);
        // The first '#' divides target and location: "page#a#b" gives "page" and "a#b". Without a
        // '#', substr takes the whole text as target and the location is empty.
        const size_t hash = text.find(u'#');
        const std::u16string newTarget = text.substr(0, hash);
        const std::u16string newLocation = hash == std::u16string::npos ? u"" : text.substr(hash + 1);
        // A tooltip that merely repeated the old address changes along with it; one with other
        // wording is kept, and an empty one is passed on as null.
        const std::u16string newTooltip = tooltip == address ? text : tooltip;
        RecordSubOperation(std::make_unique<TChangeFieldPropsOperation>(
            doc, *field, uint8_t(FieldCode::Hyperlink),
            BuildHyperlinkInstruction(newTarget, newLocation, tooltip.empty() ? nullptr : &newTooltip)));
    }
}

static bool HasNotes(const TDoc& doc)
{
    return doc.StoryParagraphCount(TStory::Footnotes) + doc.StoryParagraphCount(TStory::Endnotes) > 0;
}

static void CheckDropCap(TDoc& doc, int32_t paragraph)
{
    // The index is checked first because the lookup of the paragraph needs one inside the
    // document; a paragraph outside it is ignored.
    if (paragraph >= 0 && paragraph < doc.ParagraphCount() &&
        doc.Paragraph(paragraph)->HasFlag(ParFlag::DropCap))
        ValidateDropCaps(doc, paragraph);
}

/// The spaces around punctuation at both ends of inserted words, the end first so that the start
/// keeps its place; where the inserted text now ends, which is where the caret goes.
static TDocPosition AdjustInsertedSeams(TDoc& doc, const TDocPosition& start, const TDocPosition& end)
{
    TLanguageTools& language = Services().Language();
    const TSpacingAdjustment atEnd = language.AdjustPunctuationSpacing(doc, end);
    // Characters removed in front of the end pull it to the left. With the end at offset 12, one
    // character removed there and one removed after the start in the same paragraph, the result is
    // 12 - 1 - 1 = 10.
    int32_t endOffset = end.Offset - atEnd.RemovedBefore;
    const TSpacingAdjustment atStart = language.AdjustPunctuationSpacing(doc, start);
    // Changes at the start shift the end only when both lie in one paragraph; otherwise the end's
    // offset counts from a later paragraph's beginning.
    if (end.Paragraph == start.Paragraph)
        endOffset += atStart.Inserted - atStart.RemovedBefore - atStart.RemovedAfter;
    TDocPosition adjusted;
    MakePosition(end.Paragraph, std::max(0, endOffset), adjusted);
    doc.Select().Caret = adjusted;
    doc.CurrentPostActions().Caret = adjusted;
    return adjusted;
}

// Returns the position after the inserted content, where the caret is left too. paragraphCount
// must equal the paragraph ends in the run, since the operation takes it as given. Objects named
// by the run's codes are handed over through objects, which may be null.
TDocPosition InsertRun(TDoc& doc, const host::TMemory& run, const TDocPosition& at, uint32_t flags,
                       TStory story, int32_t paragraphCount, TRunObjects* objects)
{
    // Callers pass the caret itself, which moves past the run below: the start is kept apart.
    const TDocPosition position = at;
    std::vector<TField*> links;
    // AddressLinksAround accepts only links within one paragraph, so a run that brings paragraph
    // ends does not look for them.
    if (paragraphCount == 0) {
        TDocRange at;
        MakeRangeFromPositions(position, position, at);
        links = AddressLinksAround(doc, at);
    }
    // When the flag is set, the caller has lifted the fields around its own deletion and restores
    // them after this call; the lifting and restoring here are then both skipped.
    const bool fixFields = !doc.GetStateFlag(TStateFlag::CallerFixesFields);
    if (fixFields) {
        TStateFlagScope paragraphs(doc);
        if (paragraphCount > 0)
            paragraphs.Push(TStateFlag::InsertingParagraphs);
        TDocRange at;
        MakeRangeFromPositions(position, position, at);
        LiftFieldsBeforeRemoval(doc, at, true);
    }
    auto op = std::make_unique<TInsDelOperation>(doc);
    op->Run.Assign(run);
    // The closing codes return the text behind the insertion to its own format; otherwise it would
    // take on the format the run ends with. InsertPlainText appends its own and says so with
    // RunEndsFormatted.
    if (!(flags & InsertFlag::RunEndsFormatted))
        AppendCharFormatCodes(op->Run, doc.Select().FormatAfterCaret, nullptr);
    op->State = 0;
    op->Start = position;
    op->ParagraphCount = paragraphCount;
    op->HoldsObjects = !(flags & InsertFlag::NoObjects);
    op->TracksEditPosition =
        doc.GetStateFlag(TStateFlag::TracksLastEdit) && !doc.GetStateFlag(TStateFlag::AdjustingPunctuation);
    op->Story = story;
    if (objects)
        op->Adopt(*objects);
    // This performs the insertion, so the run, start, story and objects must all be set before it.
    // The edit position is read before the operation is moved into the undo record, after which op
    // is null.
    op->Redo();
    const TDocPosition end = op->EditPosition();
    AddSubOperation(doc, std::move(op));
    TPostActions& post = doc.CurrentPostActions();
    post.Selection->Reset();
    if (fixFields)
        RestoreFieldsAfterRemoval(doc, end, end);
    doc.Select().Caret = end;
    if (flags & InsertFlag::SelectInserted)
        post.Selection->SetSingleRange(position.Paragraph, position.Offset, end.Paragraph, end.Offset);
    post.Caret = doc.Select().Caret;
    post.Caret.Line = 0;
    UpdateAddressLinks(doc, links);
    CheckDropCap(doc, position.Paragraph);
    // An insertion with paragraph ends leaves the caret in another paragraph, so both the first
    // and the last one touched are checked.
    if (doc.Select().Caret.Paragraph != position.Paragraph)
        CheckDropCap(doc, doc.Select().Caret.Paragraph);
    if (HasNotes(doc))
        ReorderNoteParagraphs(doc);
    // While punctuation is being adjusted this is skipped, so an insertion made under that flag
    // does not start another adjustment.
    if ((flags & InsertFlag::SmartSpacing) && !doc.GetStateFlag(TStateFlag::AdjustingPunctuation))
        return AdjustInsertedSeams(doc, position, end);
    return end;
}

// ---- fonts for characters

namespace {
struct TCoverage {
    std::vector<uint16_t> Codes;
};
std::map<uint32_t, TCoverage>& CoverageCache()
{
    // The map is allocated once and not destroyed at exit. Adding entries to a std::map does not
    // move the others, so references handed out by CoverageOf stay valid as the cache grows.
    static auto* cache = new std::map<uint32_t, TCoverage>;
    return *cache;
}
} // namespace

/// The characters a registered font covers, computed once per font for the run of the program.
static const std::vector<uint16_t>& CoverageOf(layout::TFontManager& manager, TFontHandle font)
{
    TCoverage& coverage = CoverageCache()[uint32_t(font)];
    static const std::vector<uint16_t> none;
    // An empty list counts as not yet computed: a font that is not installed, or for which no
    // characters were found, is looked up again on the next call.
    if (!coverage.Codes.empty())
        return coverage.Codes;
    const layout::TRegFont* reg =
        manager.FontOf(font == TFontHandle::None ? manager.DefaultFormatFont() : font);
    if (!reg || !reg->Installed)
        return none;
    host::TLogFont logFont;
    logFont.FaceName = reg->Name;
    logFont.Height = -16;
    host::TGdiFont gdiFont(logFont);
    host::TDeviceContext dc;
    dc.SelectFont(&gdiFont);
    bool found = false;
    coverage.Codes = layout::GetFontCharCoverage(dc, found);
    dc.SelectFont(nullptr);
    return coverage.Codes;
}

// Without a font manager every character counts as shown, so no replacement font is sought. The
// binary search relies on the coverage being in ascending order.
bool FontShowsChar(TFontHandle font, char16_t character)
{
    layout::TFontManager* manager = layout::TFontManager::Instance();
    if (!manager)
        return true;
    const std::vector<uint16_t>& codes = CoverageOf(*manager, font);
    return std::binary_search(codes.begin(), codes.end(), uint16_t(character));
}

// Tries the current font, then fonts named in the document from its last paragraph back, the
// favourites, the fixed fallbacks and finally the whole font list. On failure name is empty. On
// success character may have been changed, so the caller must insert the value it gets back.
bool FindFontForChar(TDoc& doc, char16_t& character, TFontHandle current, std::u16string& name)
{
    name.clear();
    layout::TFontManager* manager = layout::TFontManager::Instance();
    if (!manager)
        return false;
    std::vector<TFontHandle> tried;
    auto attempt = [&](TFontHandle font) {
        // The same font can turn up in several of the sources; it is tested once and rejected
        // without a lookup after that.
        if (std::find(tried.begin(), tried.end(), font) != tried.end())
            return false;
        tried.push_back(font);
        const layout::TRegFont* reg =
            manager->FontOf(font == TFontHandle::None ? manager->DefaultFormatFont() : font);
        if (!reg || !reg->Installed)
            return false;
        if (FontShowsChar(font, character)) {
            name = reg->Name;
            return true;
        }
        // Symbol fonts may hold their glyphs at low codes while the text uses the range from
        // 0xF000: 0xF041 is tried as 0x41, and the caller's character becomes 0x41 if the font has
        // it.
        if (reg->Symbol && character >= 0xF000 && FontShowsChar(font, char16_t(character - 0xF000))) {
            character = char16_t(character - 0xF000);
            name = reg->Name;
            return true;
        }
        return false;
    };
    if (attempt(current))
        return true;
    for (int32_t p = doc.ParagraphCount() - 1; p >= 0; --p) {
        const TPar& par = *doc.Paragraph(p);
        const uint8_t* d = par.Content().Data();
        // Codes and characters differ in length, so the step depends on what stands at the current
        // offset; a wrong step would read the inside of a code as text.
        for (size_t at = 0; at + CharBytes <= par.Content().Size();
             at += IsCodeAt(d + at) ? CodeBytes : CharBytes)
            if (IsCodeAt(d + at) && CodeTypeAt(d + at) == CharAttr::Font &&
                attempt(TFontHandle(uint32_t(CodeValueAt(d + at)))))
                return true;
    }
    for (const std::u16string& favourite : Services().Options().FavouriteFonts())
        if (const layout::TRegFont* reg = manager->FindFont(favourite, 1); reg && attempt(reg->Handle))
            return true;
    static const char16_t* const fallbacks[] = {
        u"Arial",   u"Times New Roman", u"Verdana", u"Tahoma",          u"Microsoft Sans Serif",
        u"Georgia", u"Cambria",         u"Calibri", u"Arial Unicode MS"};
    for (const char16_t* fallback : fallbacks)
        if (const layout::TRegFont* reg = manager->FindFont(fallback, 1); reg && attempt(reg->Handle))
            return true;
    // The last resort takes the first font in list order that shows the character, whatever it
    // looks like. Entries without a registered font are passed over.
    for (const auto& entry : manager->FillFontList())
        if (entry.second && attempt(entry.second->Handle))
            return true;
    return false;
}

// ---- plain text

void InsertPlainText(TDoc& doc, std::u16string_view text, const TDocPosition& position, uint32_t flags,
                     const std::vector<TSectionBreak>* breaks)
{
    // Holds the format in force at the end of the run built so far. Each font code appended below
    // must be matched by a change here, because later paragraph starts and the closing codes are
    // worked out from it.
    TCharFormat running = doc.Select().TypingFormat;
    host::TMemory run;
    AppendCharFormatCodes(run, running, nullptr);
    // Inside a table, unless the caller allows breaks there, page and column breaks turn into line
    // breaks and section breaks are dropped.
    const bool inTable = doc.IsInTable(position.Paragraph) && !(flags & InsertFlag::BreaksInTables);
    const TFontHandle typingFont = TFontHandle(uint32_t(doc.Select().TypingFormat[CharAttr::Font]));
    const bool keepFont = flags & InsertFlag::KeepFont;
    TRunObjects objects;
    // Null outside the main story, which makes sectionBreak do nothing there.
    TSection* startSection = doc.StoryOfParagraph(position.Paragraph) == TStory::Main
                                 ? doc.Sections().SectionOfParagraph(position.Paragraph)
                                 : nullptr;
    bool headersTaken = false;
    int32_t paragraphs = 0;
    int32_t positions = 0;
    size_t nextBreak = 0;

    // Each new paragraph states the running format against the default one, so its text does not
    // depend on codes in the paragraph before.
    auto startParagraph = [&] {
        run.AppendU16(RunParagraphMark);
        ++paragraphs;
        AppendCharFormatCodes(run, running, &DefaultCharFormatRef());
    };
    // The new section ends at the break and so takes the text in front of it, with the start
    // section's format; the start section goes on behind the break. The code in the run names the
    // new section by its handle.
    auto sectionBreak = [&](TBreakKind kind) {
        if (inTable || !startSection)
            return;
        TSection* section = doc.Sections().NewSection();
        section->AssignFormat(*startSection);
        section->Format.BreakKind = kind;
        // Ownership passes to objects until the insertion takes the section over; the raw pointer
        // stays usable because owned keeps the section alive.
        std::unique_ptr<TSection> owned = doc.Sections().DetachSection(section);
        // The first new section now precedes the start section, so it receives the headers and
        // footers and the start section's six slots are emptied. This happens once, however many
        // breaks follow, and both changes are recorded.
        if (!headersTaken) {
            headersTaken = true;
            RecordSubOperation(
                std::make_unique<TChangeSectHeadersOperation>(doc, *section, startSection->HeadersFooters));
            RecordSubOperation(
                std::make_unique<TChangeSectHeadersOperation>(doc, *startSection, std::array<TField*, 6>{}));
        }
        AppendRunCode(run, CodeType::SectionEnd, int32_t(uint32_t(section->Handle())));
        ++positions;
        objects.Sections.push_back(std::move(owned));
        startParagraph();
    };

    for (size_t i = 0; i < text.size(); ++i) {
        // Breaks must be sorted by offset; one at offset i goes in front of character i. The
        // comparison is <= because a line end of two characters is skipped as one: in
        // "Hello\r\nWorld" a break at 6 is placed before the W at 7.
        while (breaks && nextBreak < breaks->size() && (*breaks)[nextBreak].Offset <= i)
            sectionBreak((*breaks)[nextBreak++].Kind);
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // Two different line end characters in a row make one paragraph end, two equal ones
            // make two: "\r\n" gives one, "\r\r" gives two.
            if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
                ++i;
            AppendRunCode(run, CodeType::Special, SpecialChar::ParagraphEnd);
            ++positions;
            startParagraph();
            continue;
        }
        const int32_t kind = SpecialCharKind(c);
        if (kind > 0) {
            int32_t special = kind;
            if (inTable && (kind == SpecialChar::PageBreak || kind == SpecialChar::ColumnBreak))
                special = SpecialChar::LineBreak;
            AppendRunCode(run, CodeType::Special, special);
            ++positions;
            continue;
        }
        // Control characters without a special kind are dropped and take up no position.
        if (c < 0x20)
            continue;
        const TFontHandle runningFont = TFontHandle(uint32_t(running[CharAttr::Font]));
        if (!keepFont) {
            // Goes back to the typing font as soon as it can show the character, so a substitute
            // font covers only the characters that need it and those after it that the typing font
            // lacks too.
            if (runningFont != typingFont && FontShowsChar(typingFont, c)) {
                running[CharAttr::Font] = int32_t(uint32_t(typingFont));
                AppendRunCode(run, CharAttr::Font, running[CharAttr::Font]);
            } else if (!FontShowsChar(runningFont, c)) {
                std::u16string name;
                // May replace c by its symbol font code, which is why the character is appended
                // only after this. If no font is found the running font stays.
                FindFontForChar(doc, c, runningFont, name);
                if (layout::TFontManager* manager = layout::TFontManager::Instance();
                    manager && !name.empty())
                    running[CharAttr::Font] = int32_t(uint32_t(manager->FindFont(name, 1)->Handle));
                AppendRunCode(run, CharAttr::Font, running[CharAttr::Font]);
            }
        }
        AppendRunText(run, std::u16string_view(&c, 1));
        ++positions;
    }
    // Breaks at or beyond the end of the text were not reached by the loop and are placed here.
    while (breaks && nextBreak < breaks->size())
        sectionBreak((*breaks)[nextBreak++].Kind);
    // Leads from the running format to that of the text behind the caret, which is why the run is
    // passed on with RunEndsFormatted.
    AppendCharFormatCodes(run, doc.Select().FormatAfterCaret, &running);
    // Empty text, or text of dropped control characters alone, records no insertion; only the
    // caret is handed on.
    if (positions == 0) {
        doc.CurrentPostActions().Caret = doc.Select().Caret;
        return;
    }
    InsertRun(doc, run, position, flags | InsertFlag::RunEndsFormatted,
              doc.StoryOfParagraph(position.Paragraph), paragraphs, &objects);
}

// The character travels as paste data with its font name, and the state flag is set around the
// PasteData call.
void InsertCharacter(TDoc& doc, char16_t character, std::u16string_view fontName)
{
    TPasteData data;
    data.Kind = TPasteKind::Character;
    data.Command = PasteMode::Ordinary;
    data.Character = character;
    data.FontName.assign(fontName);
    TStateFlagScope inserting(doc, TStateFlag::InsertingCharacter);
    PasteData(doc, data);
}

void PasteText(TDoc& doc, std::u16string_view text, int32_t value)
{
    TPasteData data;
    data.Kind = TPasteKind::File;
    data.Mode = 0;
    data.Command = PasteMode::Ordinary;
    data.Text.assign(text);
    data.Value = value;
    actions::Paste(doc, data);
}

// ---- replacing

/// A range ending at the end of its story's last paragraph stops before the final mark.
static void KeepFinalParagraphEnd(TDoc& doc, const TDocPosition& start, TDocPosition& end, uint32_t flags)
{
    const TStory story = doc.StoryOfParagraph(start.Paragraph);
    const int32_t last = doc.LastParagraphOfStory(story);
    if (end.Paragraph < last || end.Offset < doc.ParagraphLength(std::min(end.Paragraph, last)))
        return;
    // For the Delete key the final mark is spared only if the range starts in the story's first
    // paragraph, inside a paragraph, or in the first paragraph of a section when there are
    // several. Otherwise the end stays as given.
    if (flags & DeleteFlag::DeleteKey) {
        const TSection* section = doc.Sections().SectionOfParagraph(start.Paragraph);
        const bool startsSection =
            section && section->FirstParagraph == start.Paragraph && doc.Sections().Count() > 1;
        if (!(doc.FirstParagraphOfStory(story) == start.Paragraph || start.Offset > 0 || startsSection))
            return;
    }
    // The length of a paragraph counts its end mark: with a length of 20 the range now stops at
    // offset 19, in front of the mark.
    MakePosition(last, doc.ParagraphLength(last) - 1, end);
}

// Deletes the range and inserts the run in its place. Fields are lifted before the deletion and
// restored over the stretch from start to the new caret, so the caret must still stand where
// InsertRun left it.
void ReplaceRange(TDoc& doc, const TDocPosition& start, const TDocPosition& givenEnd, uint32_t flags,
                  int32_t paragraphCount, const host::TMemory& run)
{
    TDocPosition end = givenEnd;
    KeepFinalParagraphEnd(doc, start, end, flags);
    TStateFlagScope replacing(doc, TStateFlag::CallerLiftsFieldCodes);
    // Read once so that lifting and restoring happen as a pair, even if the flag changes in
    // between.
    const bool liftHere = !doc.GetStateFlag(TStateFlag::NoFieldCodeLifting);
    TDocRange range;
    MakeRangeFromPositions(start, end, range);
    if (liftHere)
        LiftFieldsBeforeRemoval(doc, range, false);
    // The deletion runs without smart spacing, while the insertion below gets the flags unmasked.
    DeleteRange(doc, nullptr, start, flags & ~DeleteFlag::SmartSpacing, end);
    // DeleteRange leaves here the format of what followed the removed text. It must be copied
    // before InsertRun, which builds the run's closing codes from FormatAfterCaret.
    doc.Select().FormatAfterCaret = doc.RemovedFollowingFormat;
    if (start.Offset == 0)
        doc.Select().FormatBeforeCaret = doc.RemovedFollowingFormat;
    {
        TStateFlagScope fixes(doc, TStateFlag::CallerFixesFields);
        InsertRun(doc, run, start, flags, doc.StoryOfParagraph(start.Paragraph), paragraphCount);
    }
    // Cleared ahead of the scope's end so that the fields are restored without it.
    doc.SetStateFlag(TStateFlag::CallerLiftsFieldCodes, false);
    if (liftHere)
        RestoreFieldsAfterRemoval(doc, start, doc.Select().Caret);
    if (!(flags & InsertFlag::SelectInserted))
        doc.CurrentPostActions().Selection->Reset();
}

// Does for plain text what ReplaceRange does for a finished run, and also looks after a link, a
// drop cap and paragraph formats that the deletion would take away.
void ReplaceSelectionWithRun(TDoc& doc, const TDocPosition& start, const TDocPosition& givenEnd,
                             uint32_t flags, std::u16string_view text)
{
    TDocPosition end = givenEnd;
    KeepFinalParagraphEnd(doc, start, end, flags);
    TDocRange range;
    MakeRangeFromPositions(start, end, range);
    // A hyperlink covering exactly the replaced range is deleted first, so the new text does not
    // become its text. KeepCoveringHyperlink turns this off.
    if (!doc.GetStateFlag(TStateFlag::KeepCoveringHyperlink) && !doc.Fields().All().empty()) {
        TDocRange link;
        if (TField* hyperlink =
                FieldAtPosition(doc, start, &link, nullptr, FieldCode::Hyperlink, ObjectKind::Field);
            hyperlink && SameRange(link, range))
            DeleteField(doc, *hyperlink);
    }
    // Typing over a drop cap's letters keeps a drop cap of as many letters on the new text.
    const bool dropCap = start.Paragraph >= 0 && start.Paragraph < doc.ParagraphCount() &&
                         doc.Paragraph(start.Paragraph)->HasFlag(ParFlag::DropCap);
    // Has to precede the deletion, which removes the letters it works from;
    // RestoreDropCapAfterReplace is the counterpart at the end.
    if (dropCap)
        SaveDropCapBeforeReplace(doc, range);
    // Text of several lines over several paragraphs may keep their formats in order.
    std::vector<TParFormat> keptFormats;
    // Formats are copied before their paragraphs go, and only if the text contains '\r' and the
    // range covers several paragraphs or reaches an end mark. Otherwise keptFormats stays empty
    // and the step at the end is skipped.
    if (doc.GetStateFlag(TStateFlag::KeepReplacedFormats) && text.find(u'\r') != std::u16string_view::npos &&
        (end.Paragraph > start.Paragraph || end.Offset >= doc.ParagraphLength(end.Paragraph) - 1))
        for (int32_t p = start.Paragraph; p <= end.Paragraph; ++p)
            keptFormats.push_back(doc.Paragraph(p)->Format());
    doc.Select().UpdateTypingFormat(start, true);
    TStateFlagScope replacing(doc, TStateFlag::CallerLiftsFieldCodes);
    const bool liftHere = !doc.GetStateFlag(TStateFlag::NoFieldCodeLifting);
    if (liftHere)
        LiftFieldsBeforeRemoval(doc, range, false);
    DeleteRange(doc, nullptr, start, flags & ~DeleteFlag::SmartSpacing, end);
    doc.Select().FormatAfterCaret = doc.RemovedFollowingFormat;
    if (start.Offset == 0)
        doc.Select().FormatBeforeCaret = doc.RemovedFollowingFormat;
    // The new text takes the format of the first removed text, but the highlight chosen for typing
    // is kept. This must come before InsertPlainText, which starts from the typing format.
    if (!doc.GetStateFlag(TStateFlag::KeepTypingFormatOnReplace)) {
        const int32_t highlight = doc.Select().TypingFormat[CharAttr::Highlight];
        doc.Select().TypingFormat = doc.RemovedFirstFormat;
        doc.Select().TypingFormat[CharAttr::Highlight] = highlight;
    }
    {
        TStateFlagScope fixes(doc, TStateFlag::CallerFixesFields);
        InsertPlainText(doc, text, start, flags);
    }
    doc.SetStateFlag(TStateFlag::CallerLiftsFieldCodes, false);
    if (liftHere)
        RestoreFieldsAfterRemoval(doc, start, doc.Select().Caret);
    if (!keptFormats.empty()) {
        // FIXME: the character formats of the replaced paragraph ends go with them once the
        // formatting actions give the paragraph mark its own format.
        const int32_t last = doc.Select().Caret.Paragraph;
        // The last new paragraph takes the last kept format, and extra ones in the middle repeat
        // the last but one. Formats A, B, C over five paragraphs give A, B, B, B, C; over two they
        // give A, C. A single kept format serves them all.
        for (int32_t p = start.Paragraph; p <= last; ++p) {
            const size_t i = size_t(p - start.Paragraph);
            const size_t count = keptFormats.size();
            const TParFormat& format = p == last       ? keptFormats.back()
                                       : i + 1 < count ? keptFormats[i]
                                                       : keptFormats[count >= 2 ? count - 2 : 0];
            std::vector<TParChange> changes;
            // Only attributes that differ are collected, so a paragraph that already has the right
            // format records nothing.
            for (int a = 0; a < ParAttr::Count; ++a)
                if (GetParAttr(doc.Paragraph(p)->Format(), a) != GetParAttr(format, a))
                    changes.push_back({p, a, GetParAttr(format, a)});
            if (!changes.empty())
                RecordSubOperation(std::make_unique<TFormatParsOperation>(doc, std::move(changes)));
        }
    }
    if (dropCap) {
        // The caret is put back after the drop cap is restored, both in the selection and in the
        // post actions, so it stays behind the new text.
        const TDocPosition caret = doc.Select().Caret;
        RestoreDropCapAfterReplace(doc);
        doc.Select().Caret = caret;
        doc.CurrentPostActions().Caret = caret;
    }
    if (!(flags & InsertFlag::SelectInserted))
        doc.CurrentPostActions().Selection->Reset();
}

} // namespace editing
