// The passes about styles: chains and toggles, normalised loaded styles, and
// the styles of note reference marks.

#include "files/PostLoad.h"

#include "files/LoadContext.h"
#include "files/PostLoadInternal.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>
#include <unordered_set>

namespace files {

using namespace model;

/// Character attributes that switch on and off, and the one-byte paragraph
/// attributes of the same kind.
static constexpr int CharToggles[] = {
    CharAttr::Bold,    CharAttr::Italic, CharAttr::Strike,  CharAttr::DoubleStrike, CharAttr::SmallCaps,
    CharAttr::AllCaps, CharAttr::Shadow, CharAttr::Outline, CharAttr::Emboss,       CharAttr::Engrave};
static constexpr int ParToggles[] = {ParAttr::KeepWithNext,      ParAttr::KeepTogether,
                                     ParAttr::PageBreakBefore,   ParAttr::NoHyphenation,
                                     ParAttr::ContextualSpacing, ParAttr::NoLineNumbers};

static bool ValidIndex(const TStyleList& styles, int32_t index)
{
    return index >= 0 && index < styles.Count();
}

// Leaves BasedOn as -1 or a valid index on every style and turns toggle values into plain 0 or 1.
// The cutting has to come first: the toggle step follows BasedOn until it is negative without
// checking the index, so a bad link would lead it out of the list and a cycle would never end.
void NormaliseStyleChains(TStyleList& styles)
{
    styles.Normalize();
    const int32_t count = styles.Count();
    // Each chain is walked once: a walk marks the styles it passes with its start, and stops at a
    // style an earlier walk finished (whose chain is cut already) or at one of its own (a cycle).
    std::vector<int32_t> walkedFrom(size_t(count), -1);
    std::vector<bool> finished(size_t(count), false);
    // Say style 2 is based on 0, 0 on 1 and 1 on 2. The walk from 2 marks 2, 0 and 1, finds 2
    // marked by itself and sets the BasedOn of 1 to -1, while 2 and 0 keep their bases. A style
    // based on itself is caught at once, because the start is marked before the walk.
    for (int32_t i = count; i-- > 0;) {
        int32_t current = i;
        walkedFrom[size_t(i)] = i;
        while (!finished[size_t(current)]) {
            TStyle& style = styles.At(current);
            if (!ValidIndex(styles, style.BasedOn)) {
                style.BasedOn = -1;
                break;
            }
            if (walkedFrom[size_t(style.BasedOn)] == i) {
                style.BasedOn = -1; // the link that closes a cycle is cut
                break;
            }
            if (finished[size_t(style.BasedOn)])
                break;
            walkedFrom[size_t(style.BasedOn)] = i;
            current = style.BasedOn;
        }
        // The chain of i now ends in -1 or in a finished style, so this loop ends as well.
        for (int32_t s = i; s >= 0 && !finished[size_t(s)]; s = styles.At(s).BasedOn)
            finished[size_t(s)] = true;
    }
    TCharFormat defaultChar;
    DefaultCharFormat(defaultChar);
    TParFormat defaultPar;
    DefaultParFormat(defaultPar);
    // Based-on styles first, so that a toggle finds its base already resolved.
    std::vector<bool> done(size_t(count), false);
    for (int32_t i = count; i-- > 0;) {
        std::vector<int32_t> chain;
        for (int32_t s = i; s >= 0 && !done[size_t(s)]; s = styles.At(s).BasedOn)
            chain.push_back(s);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            TStyle& style = styles.At(*it);
            for (int a : CharToggles) {
                // 129 asks for the opposite of the inherited value. With Bold 1 in a base, a style
                // holding 129 becomes 0, and a style based on that one and also holding 129
                // becomes 1 again. Bases that leave the attribute unset are passed over, and the
                // default counts when none sets it.
                if (style.CharFormat[a] != 129)
                    continue;
                int32_t inherited = defaultChar[a];
                for (int32_t b = style.BasedOn; b >= 0; b = styles.At(b).BasedOn)
                    if (styles.At(b).CharFormat[a] != Unset) {
                        inherited = styles.At(b).CharFormat[a];
                        break;
                    }
                style.CharFormat[a] = inherited != 0 ? 0 : 1;
            }
            for (int a : ParToggles) {
                // In the one-byte paragraph attributes the same request is written as 127.
                if (GetParAttr(style.ParFormat, a) != 127)
                    continue;
                int32_t inherited = GetParAttr(defaultPar, a);
                for (int32_t b = style.BasedOn; b >= 0; b = styles.At(b).BasedOn)
                    if (!IsParAttrUnset(styles.At(b).ParFormat, a)) {
                        inherited = GetParAttr(styles.At(b).ParFormat, a);
                        break;
                    }
                SetParAttr(style.ParFormat, a, inherited != 0 ? 0 : 1);
            }
            done[size_t(*it)] = true;
        }
    }
}

/// Moves the Normal style to index 0; every index held by paragraphs (their
/// style and character-style codes) and styles follows.
static void MoveNormalFirst(TDoc& doc, int32_t normal)
{
    // With normal 3, remap turns 3 into 0 and 0, 1, 2 into 1, 2, 3, while 4 and above and negative
    // values stay. This holds only because the other styles are copied in their old order.
    TStyleList& styles = doc.Styles();
    auto remap = [normal](int32_t index) {
        if (index == normal)
            return 0;
        if (index >= 0 && index < normal)
            return index + 1;
        return index;
    };
    std::vector<std::unique_ptr<TStyle>> order;
    TStyleList moved(&doc);
    moved.Add(TStyle::CreateCopy(&moved, styles.At(normal)));
    for (int32_t i = 0; i < styles.Count(); ++i)
        if (i != normal)
            moved.Add(TStyle::CreateCopy(&moved, styles.At(i)));
    // The copies still hold old indices in BasedOn and Next, so these go through remap; i is
    // already a new index and is stored as it is.
    for (int32_t i = 0; i < moved.Count(); ++i) {
        TStyle& style = moved.At(i);
        style.BasedOn = remap(style.BasedOn);
        style.Next = remap(style.Next);
        style.ParFormat.Style = int16_t(i);
    }
    styles.Assign(moved);
    // Each index must be remapped exactly once. With normal 3, a second pass would turn 0 into 2
    // instead of 1.
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        TPar& par = *doc.Paragraph(p);
        par.Format().Style = int16_t(remap(par.Format().Style));
        // Most paragraphs hold no character style: their content is left unread.
        if (!HasCodeOfType(par, CharAttr::CharStyle))
            continue;
        std::vector<TElement> elements = ReadElements(par);
        bool changed = false;
        for (TElement& e : elements)
            if (e.IsCode && e.Type == CharAttr::CharStyle && e.Value >= 0) {
                e.Value = remap(e.Value);
                changed = true;
            }
        if (changed)
            WriteElements(par, elements);
    }
}

/// The document list that owns an override number, 0 when none does.
static uint32_t ListOfOverride(const TDoc& doc, int32_t number)
{
    // The search runs from the last list to the first, so the later list wins when two hold the
    // same number.
    const auto& lists = doc.Lists();
    for (size_t i = lists.size(); i-- > 0;) {
        const auto& numbers = lists[i]->OverrideNumbers;
        if (std::find(numbers.begin(), numbers.end(), number) != numbers.end())
            return uint32_t(lists[i]->Handle());
    }
    return 0;
}

// The order of the steps matters: Normal moves before any loop here uses a style index, and the
// paragraphs come last because they copy the list and level that the style loop has settled. When
// keepLanguage is false, every style loses its own language.
void NormaliseLoadedStyles(TLoadContext& context, bool keepLanguage)
{
    TDoc& doc = context.Doc;
    TStyleList& styles = doc.Styles();
    if (styles.IndexOfName(u"Normal") < 0)
        StyleManager().EnsureNormalStyle(styles);
    // The built-in id decides before the name, so a style with id 0 is taken as Normal even under
    // another name.
    const int32_t normal =
        styles.IndexOfBuiltIn(0) >= 0 ? styles.IndexOfBuiltIn(0) : styles.IndexOfName(u"Normal");
    if (normal > 0)
        MoveNormalFirst(doc, normal);

    if (!context.StylesHoldDifferences) {
        // Complete formats: each style keeps what differs from its based-on style.
        std::vector<TCharFormat> chars(size_t(styles.Count()));
        std::vector<TParFormat> pars(size_t(styles.Count()));
        // All formats are resolved into chars and pars before any style is cut down. The next loop
        // can then compare with a base's full format, whether that base has been reduced already
        // or not.
        for (int32_t i = 0; i < styles.Count(); ++i)
            styles.At(i).ResolveFormat(&chars[size_t(i)], &pars[size_t(i)], 0);
        TCharFormat defaultChar;
        DefaultCharFormat(defaultChar);
        TParFormat defaultPar;
        DefaultParFormat(defaultPar);
        for (int32_t i = 0; i < styles.Count(); ++i) {
            TStyle& style = styles.At(i);
            const int32_t base = ValidIndex(styles, style.BasedOn) ? style.BasedOn : -1;
            TCharFormat baseChar = base >= 0 ? chars[size_t(base)] : defaultChar;
            TParFormat basePar = base >= 0 ? pars[size_t(base)] : defaultPar;
            // These three are cleared in the copy of the base, so a style keeps its own values for
            // them even when they match the base's.
            UnsetParAttr(basePar, ParAttr::Style);
            UnsetParAttr(basePar, ParAttr::List);
            UnsetParAttr(basePar, ParAttr::ListLevel);
            UnsetEqualCharAttrs(style.CharFormat, baseChar);
            UnsetEqualParAttrs(style.ParFormat, basePar);
        }
    }

    const bool listTable = (doc.FormatCode == DocFormat::Rtf || doc.FormatCode == DocFormat::EncryptedRtf) &&
                           context.ListTableRead;
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TStyle& style = styles.At(i);
        TParFormat& format = style.ParFormat;
        if (!keepLanguage)
            style.CharFormat[CharAttr::Language] = Unset;
        if (style.IsHeading())
            format.OutlineLevel = int8_t(style.BuiltInId - 1);
        // After these branches List is 0 or the handle of a list of this document. 0x80000000 is
        // compared as a whole before the mark is tested, so it is not looked up as an override
        // number, and marked numbers become 0 unless an RTF list table was read.
        if (format.List == 0x80000000u) {
            format.List = 0;
        } else if (format.List & OverrideNumberMark) {
            const int32_t number = int32_t(format.List & ~OverrideNumberMark);
            format.List = listTable ? ListOfOverride(doc, number) : 0;
        } else if (format.List != 0 && !doc.OwnsList(TListHandle(format.List))) {
            format.List = 0;
        }
        // Levels run from 0 to 8. A style without a list gets an unset level, not level 0.
        if (format.List != 0) {
            if (format.ListLevel < 0 || format.ListLevel > 8)
                format.ListLevel = 0;
        } else {
            format.ListLevel = UnsetByte;
        }
    }

    // In a package a paragraph's list 0 takes its style's list away ("w:numId" 0), as it does in a
    // Word document (whose paragraphs start from their style's list, and list override 0 takes it
    // away); in RTF the paragraph names no list ("\ls0" takes it away).
    const bool listZeroRemoves = doc.FormatCode == DocFormat::Docx || doc.FormatCode == DocFormat::Doc;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        TPar& par = *doc.Paragraph(p);
        par.SetIndex(p);
        const TStyle* style = styles.Find(par.Format().Style);
        // A paragraph marked ListTakenAwayMark ends with list 0 and is not filled again.
        // 0x80000000 takes the list and level of the style if it has a list, and so does a plain
        // 0, except in Docx and Doc, where 0 stays.
        if (par.Format().List == ListTakenAwayMark) {
            par.Format().List = 0;
        } else if (style && style->HasList() &&
                   ((par.Format().List == 0 && !listZeroRemoves) || par.Format().List == 0x80000000u)) {
            par.Format().List = style->ParFormat.List;
            par.Format().ListLevel = style->ParFormat.ListLevel;
        }
        if (style && style->IsHeading())
            par.Format().OutlineLevel = int8_t(style->BuiltInId - 1);
        if (par.Length() == 1 && par.GetEndChar() == PlainChar::RowEnd) {
            // A bare row end carries nothing but its mark.
            DefaultParFormat(par.Format());
            par.Format().InTable = 1;
            std::vector<TElement> elements = ReadElements(par);
            std::vector<TElement> kept;
            bool seenPosition = false;
            // Only attribute codes before the first element that takes a position are dropped. The
            // flag is updated before the test, so that element and all after it are kept, as are
            // leading codes that are not attributes.
            for (const TElement& e : elements) {
                seenPosition |= e.TakesPosition();
                if (!seenPosition && e.IsCode && IsAttributeCode(e.Type))
                    continue;
                kept.push_back(e);
            }
            if (kept.size() != elements.size())
                WriteElements(par, kept);
        }
    }
}

// ---- note reference styles

/// Wraps each note number mark of the note stories in the style of its kind.
static void WrapNoteMarks(TDoc& doc, TStory story, int32_t style)
{
    const int32_t first = doc.FirstParagraphOfStory(story);
    const int32_t last = first + doc.StoryParagraphCount(story);
    for (int32_t p = first; p < last; ++p) {
        TPar& par = *doc.Paragraph(p);
        std::vector<TElement> elements = ReadElements(par);
        std::vector<TElement> out;
        // The current style is tracked so that it can be put back after the mark: with style 7
        // wanted and 0 in force, the mark becomes style 7, mark, style 0. A mark already in the
        // wanted style is left as it is.
        int32_t current = DefaultCharFormatRef()[CharAttr::CharStyle];
        bool changed = false;
        for (const TElement& e : elements) {
            if (e.IsCode && e.Type == CharAttr::CharStyle)
                current = e.Value;
            if (e.IsCode && e.Type == CodeType::Special && e.Value == SpecialChar::AutoNoteNumber &&
                current != style) {
                out.push_back(TElement::Code(CharAttr::CharStyle, style));
                out.push_back(e);
                out.push_back(TElement::Code(CharAttr::CharStyle, current));
                changed = true;
                continue;
            }
            out.push_back(e);
        }
        if (changed)
            WriteElements(par, out);
    }
}

/// Runs in the reference styles become note marks, unless a reference mark
/// already holds them; custom reference marks take their superscript code in.
static void MarkStyledRuns(TDoc& doc, const std::vector<int32_t>& styles)
{
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        TPar& par = *doc.Paragraph(p);
        std::vector<TElement> elements = ReadElements(par);
        std::vector<TElement> out;
        int32_t current = DefaultCharFormatRef()[CharAttr::CharStyle];
        std::vector<const TField*> open;
        bool changed = false;
        // runStart is the index in out just after the opening code of the run, and SIZE_MAX means
        // that no run is open. It changes together with runMark.
        size_t runStart = SIZE_MAX;
        TField* runMark = nullptr;
        auto endRun = [&] {
            if (runMark) {
                // The mark closes after the run's last position element.
                size_t at = out.size();
                // Codes at the end of the run stay outside the mark: open, a, b, bold becomes
                // open, a, b, close, bold. A run opens only at an element that takes a position,
                // so there is always one to stop at.
                while (at > runStart && !out[at - 1].TakesPosition())
                    --at;
                out.insert(out.begin() + std::ptrdiff_t(at),
                           TElement::Code(CodeType::ObjectClose, ValueOfField(*runMark)));
                changed = true;
            }
            runStart = SIZE_MAX;
            runMark = nullptr;
        };
        for (const TElement& e : elements) {
            // The run closes before the code is copied to out, so a mark never overlaps the start
            // or end of another object, and a change between two reference styles gives two marks.
            if (e.IsCode && (e.Type == CharAttr::CharStyle || IsObjectCode(e.Type)))
                endRun();
            if (e.IsCode && e.Type == CharAttr::CharStyle)
                current = e.Value;
            if (e.IsCode && IsObjectCode(e.Type)) {
                const TField* field = FieldOfValue(e.Value);
                if (e.Type == CodeType::ObjectOpen)
                    open.push_back(field);
                else
                    std::erase(open, field);
            }
            const bool styled = std::find(styles.begin(), styles.end(), current) != styles.end();
            // Only objects read from the paragraph are in open. The marks made here go to out
            // alone, and the runStart test below keeps them from nesting.
            const bool held = std::any_of(open.begin(), open.end(), [](const TField* f) {
                return f && (f->Kind == ObjectKind::NoteReference || f->Kind == ObjectKind::NoteMark);
            });
            if (styled && e.TakesPosition() && !held && runStart == SIZE_MAX) {
                runMark = NewFieldOfKind(doc, ObjectKind::NoteMark);
                out.push_back(TElement::Code(CodeType::ObjectOpen, ValueOfField(*runMark)));
                runStart = out.size();
            }
            out.push_back(e);
        }
        endRun();

        // A custom reference mark takes in the superscript code that starts it.
        for (size_t k = 0; k < out.size(); ++k) {
            if (!out[k].IsCode || out[k].Type != CodeType::ObjectOpen)
                continue;
            const TField* field = FieldOfValue(out[k].Value);
            if (!field || field->Kind != ObjectKind::NoteReference ||
                (field->Flags & FieldFlag::AutoNumbered))
                continue;
            // The search goes back to the nearest vertical position code and stops at any object
            // code. With value 1 the opening code moves in front of it: superscript, bold, open
            // becomes open, superscript, bold. Any other value ends the search without a move.
            for (size_t j = k; j-- > 0;) {
                if (out[j].IsCode && IsObjectCode(out[j].Type))
                    break;
                if (out[j].IsCode && out[j].Type == CharAttr::VerticalPosition) {
                    if (out[j].Value == 1) {
                        // The element is copied before the erase. As j is below k, the erase does
                        // not shift the place of insertion.
                        const TElement moving = out[k];
                        out.erase(out.begin() + std::ptrdiff_t(k));
                        out.insert(out.begin() + std::ptrdiff_t(j), moving);
                        changed = true;
                    }
                    break;
                }
            }
        }
        if (changed)
            WriteElements(par, out);
    }
}

// The first style of each name counts, and its character format goes into the settings even when
// the document has no notes. Marks are wrapped before MarkStyledRuns, which then finds the style
// codes just written.
void ApplyNoteReferenceStyles(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    TStyleList& styles = doc.Styles();
    int32_t footnote = -1, endnote = -1;
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const std::u16string& name = styles.At(i).Name;
        if (footnote < 0 && host::EqualIgnoringAsciiCase(name, u"Footnote Reference")) {
            footnote = i;
            doc.Settings.FootnoteReferenceFormat = styles.At(i).CharFormat;
        } else if (endnote < 0 && host::EqualIgnoringAsciiCase(name, u"Endnote Reference")) {
            endnote = i;
            doc.Settings.EndnoteReferenceFormat = styles.At(i).CharFormat;
        }
    }
    const bool notes =
        doc.StoryParagraphCount(TStory::Footnotes) + doc.StoryParagraphCount(TStory::Endnotes) > 0;
    if ((footnote < 0 && endnote < 0) || !notes)
        return;
    if (footnote >= 0)
        WrapNoteMarks(doc, TStory::Footnotes, footnote);
    if (endnote >= 0)
        WrapNoteMarks(doc, TStory::Endnotes, endnote);
    std::vector<int32_t> ids;
    // A style that was not found is left out, since -1 in the list could match a run whose
    // character style is -1.
    for (int32_t id : {footnote, endnote})
        if (id >= 0)
            ids.push_back(id);
    MarkStyledRuns(doc, ids);
    doc.SetStateFlag(TStateFlag::BookmarkListChanged, true);
    RefreshObjectPositions(doc);
}

} // namespace files
