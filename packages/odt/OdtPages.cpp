// OpenDocument master pages and page layouts as sections: page setup,
// columns, headers and footers, and text sections.

#include "packages/odt/OdtReaderInternal.h"
#include "packages/odt/OdtVocabulary.h"

#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <algorithm>
#include <charconv>

namespace packages {

using namespace model;

// A negative length becomes 0 and a very large one stops at OdtMaxTwips, so sums of margins start
// from bounded values.
static int32_t OdtPageLength(const TXML& element, const char* name)
{
    return std::clamp(OdtLengthToTwips(element.Attr(name)), 0, OdtMaxTwips);
}

// Ends a section by replacing the paragraph's final paragraph-end code with a section-end code
// that carries the section's handle. A paragraph that does not finish with a paragraph end is left
// unchanged.
void TOdtReader::EndSectionAt(int32_t index, TSection& section)
{
    TPar& paragraph = *(*m_ctx.List)[size_t(index)];
    const host::TMemory& content = paragraph.Content();
    if (content.Size() < CodeBytes)
        return;
    const uint8_t* last = content.Data() + content.Size() - CodeBytes;
    if (!IsCodeAt(last) || CodeTypeAt(last) != CodeType::Special ||
        CodeValueAt(last) != SpecialChar::ParagraphEnd)
        return;
    (void)paragraph.DeleteContent(content.Size() - CodeBytes, CodeBytes);
    paragraph.AppendCode(CodeType::SectionEnd, int32_t(uint32_t(section.Handle())));
}

static bool OdtEndsSection(const TPar& paragraph)
{
    return paragraph.GetEndedSection() != nullptr;
}

// Starts a new page section when the coming paragraph calls for another master page. A master that
// is already pending wins; otherwise it comes from the paragraph's style or a style it is based
// on, and in some cases falls back to "Standard". Text sections, headers, footers and notes do not
// start one.
void TOdtReader::StartSectionIfPending(const TStyle* style)
{
    if (m_mode != TOdtMode::Body || m_doc.GetStateFlag(TStateFlag::TargetNotMainText) || m_inSection)
        return;
    TSection* last = m_doc.Sections().At(m_doc.Sections().Count() - 1);
    if (!m_masterPending) {
        // The master page the style names, or the nearest style it is based on.
        auto own = style ? m_masterPages.find(style) : m_masterPages.end();
        const TStyle* base = style;
        // The limit of 64 steps ends the search when styles are based on each other in a circle.
        for (int guard = 0; own == m_masterPages.end() && base && guard < 64; ++guard) {
            const int32_t parent = FindStyle(*m_ctx.Styles, false, base->PackageBasedOn, 0);
            base = parent >= 0 ? &m_ctx.Styles->At(parent) : nullptr;
            if (base)
                own = m_masterPages.find(base);
        }
        if (own != m_masterPages.end() && !own->second.empty()) {
            m_pendingMaster = own->second;
            // The fallback applies to a style that breaks the page once the last section has a
            // master, and to the very first paragraph, so that the document's first section gets
            // its page setup.
            m_masterPending = true;
        } else if ((style && style->ResolvedPar.PageBreakBefore == 1 && m_sectionMasters.count(last) != 0) ||
                   (m_ctx.List == &m_ctx.Main && m_ctx.Main.size() == 1)) {
            m_pendingMaster = u"Standard";
            m_masterPending = true;
        }
    }
    if (!m_masterPending)
        return;
    const int32_t before = m_ctx.ParagraphIndex() - 1;
    // The paragraph before closes the old section. If there is none, or it already ends a section,
    // the last section is still unused and takes the master page itself, so no empty section
    // appears.
    if (before >= 0 && !OdtEndsSection(*(*m_ctx.List)[size_t(before)])) {
        EndSectionAt(before, *last);
        last = m_doc.Sections().NewSection();
        last->SetDefaults();
        last->Format.BreakKind = TBreakKind::NewPage;
    }
    m_sectionMasters[last] = m_pendingMaster;
    // Applying the master page walks header and footer content, so the formatting and list of the
    // body paragraph are kept aside meanwhile.
    const TCharFormat current = m_current, base = m_base, emitted = m_emitted;
    TAutoList* const list = m_list;
    m_list = nullptr;
    ApplyMasterPage(m_pendingMaster, *last);
    m_current = current;
    m_base = base;
    m_emitted = emitted;
    m_list = list;
    // The request is cleared once applied; otherwise the next paragraph would start a section
    // again.
    m_masterPending = false;
    m_pendingMaster.clear();
}

// Copies a master page into a section: first its headers and footers, then the page size, margins,
// numbering and columns of the page layout it names. Values the layout does not give stay as the
// section had them.
void TOdtReader::ApplyMasterPage(const std::u16string& name, TSection& section)
{
    const int32_t count = m_doc.Sections().Count();
    // The first section has no predecessor. For the last section it is the one before it, which
    // decides below whether a header must be blanked and whether page numbering restarts.
    TSection* previous = nullptr;
    if (count >= 2 && &section != m_doc.Sections().At(0))
        previous = &section == m_doc.Sections().At(count - 1) ? m_doc.Sections().At(count - 2)
                                                              : m_doc.Sections().At(count - 1);
    const std::string key = host::Utf16ToUtf8(name);
    const TXML& master =
        m_styles->FindChild("office:master-styles").FindChildByAttr("style:master-page", "style:name", key);
    if (!m_doc.GetStateFlag(TStateFlag::TargetNotMainText)) {
        ReadHeaderFooter(master.FindChild("style:header"), HeaderFooterSlot::RightHeader, section, previous);
        ReadHeaderFooter(master.FindChild("style:header-left"), HeaderFooterSlot::LeftHeader, section,
                         previous);
        ReadHeaderFooter(master.FindChild("style:footer"), HeaderFooterSlot::RightFooter, section, previous);
        ReadHeaderFooter(master.FindChild("style:footer-left"), HeaderFooterSlot::LeftFooter, section,
                         previous);
        // Different odd and even pages are switched on through the first section only, when it has
        // a left header or footer.
        if (&section == m_doc.Sections().At(0))
            section.PageParams.OddEvenHeaders = section.HeadersFooters[HeaderFooterSlot::LeftHeader] ||
                                                        section.HeadersFooters[HeaderFooterSlot::LeftFooter]
                                                    ? 1
                                                    : 0;
    }
    if (!master.HasAttr("style:page-layout-name"))
        return;
    const TXML& layout =
        m_styles->FindChild("office:automatic-styles")
            .FindChildByAttr("style:page-layout", "style:name", master.Attr("style:page-layout-name"));
    const TXML& properties = layout.FindChild("style:page-layout-properties");
    TPageParams& page = section.PageParams;
    // A page side is kept at 1 or more, since a length that reads as 0 would leave no page.
    if (properties.HasAttr("fo:page-width"))
        page.PaperWidth = std::max(OdtPageLength(properties, "fo:page-width"), 1);
    if (properties.HasAttr("fo:page-height"))
        page.PaperHeight = std::max(OdtPageLength(properties, "fo:page-height"), 1);
    if (properties.HasAttr("fo:margin-left"))
        page.LeftMargin = OdtPageLength(properties, "fo:margin-left");
    if (properties.HasAttr("fo:margin-right"))
        page.RightMargin = OdtPageLength(properties, "fo:margin-right");
    if (properties.HasAttr("fo:margin-top"))
        page.TopMargin = OdtPageLength(properties, "fo:margin-top");
    if (properties.HasAttr("fo:margin-bottom"))
        page.BottomMargin = OdtPageLength(properties, "fo:margin-bottom");
    if (properties.HasAttr("style:print-orientation"))
        page.Orientation = properties.Attr("style:print-orientation") != "portrait" ? 1 : 0;
    if (properties.HasAttr("style:num-format")) {
        section.PageNumberFormat = uint8_t(OdtNumFormatKind(properties.Attr("style:num-format")));
        // A change of number format, such as from roman to arabic, starts counting again at 1.
        if (previous && previous->PageNumberFormat != section.PageNumberFormat)
            section.PageNumberStart = 1;
    }
    // Column widths are worked out from the paper width and side margins, so those have to be set
    // before this call.
    ReadColumns(properties, section);

    const TXML& header = layout.FindPath({"style:header-style", "style:header-footer-properties"});
    if (header.HasAttr("fo:margin-bottom")) {
        // Here the layout's margin reaches only to the header, while TopMargin has to reach the
        // text. With a margin of 1134, a gap of 283 and a minimum height of 567, the header
        // distance is 1134 and the top margin becomes 1134 + 567 = 1701. The distance must be
        // copied before the margin grows.
        page.HeaderDistance = page.TopMargin;
        page.TopMargin = std::min(page.TopMargin + std::max(OdtPageLength(header, "fo:margin-bottom"),
                                                            OdtPageLength(header, "fo:min-height")),
                                  OdtMaxTwips);
    }
    const TXML& footer = layout.FindPath({"style:footer-style", "style:header-footer-properties"});
    if (footer.HasAttr("fo:margin-top")) {
        // The footer mirrors the header: the distance takes the old bottom margin first, and then
        // the margin grows by the larger of gap and minimum height.
        page.FooterDistance = page.BottomMargin;
        page.BottomMargin = std::min(page.BottomMargin + std::max(OdtPageLength(footer, "fo:margin-top"),
                                                                  OdtPageLength(footer, "fo:min-height")),
                                     OdtMaxTwips);
    }
}

// Fills one header or footer slot. The content is walked into a list of its own, enclosed by the
// open and close codes of a container field, and then handed to the context's header and footer
// paragraphs. The reader's state is the same afterwards as before.
void TOdtReader::ReadHeaderFooter(const TXML& element, int slot, TSection& section, TSection* previous)
{
    // The replaced field is only queued for deletion, which takes place after loading.
    if (TField* old = section.HeadersFooters[size_t(slot)])
        m_ctx.DeleteAfterLoad.push_back(old);
    section.HeadersFooters[size_t(slot)] = nullptr;
    if (element.IsNull()) {
        // A header of the previous master page does not carry over into this one.
        if (!previous || !previous->HeadersFooters[size_t(slot)])
            return;
        // The blank header is a container around a single empty paragraph. With the slot filled,
        // the section has a header of its own instead of the previous one.
        TField* container = NewFieldOfKind(m_doc, ObjectKind::Container);
        std::unique_ptr<TPar> paragraph = m_doc.CreateParagraph();
        paragraph->Format() = m_ctx.DefaultPar;
        paragraph->AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(container->Handle())));
        paragraph->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        paragraph->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(container->Handle())));
        m_ctx.HeadersFooters.push_back(std::move(paragraph));
        section.HeadersFooters[size_t(slot)] = container;
        return;
    }
    files::TParList* const savedList = m_ctx.List;
    TPar* const savedParagraph = m_ctx.Paragraph;
    const bool savedInParagraph = m_inParagraph;
    const TOdtMode savedMode = m_mode;
    const TCharFormat current = m_current, base = m_base, emitted = m_emitted;
    TAutoList* const savedList2 = m_list;
    const int32_t savedDepth = m_listDepth;
    m_inParagraph = false;
    m_mode = TOdtMode::HeaderFooter;
    m_list = nullptr;
    m_listDepth = -1;
    files::TParList list;
    // As in ReadNote, the context points at a local list until it is restored at the end.
    m_ctx.List = &list;
    TPar& first = *m_ctx.NewParagraph(m_ctx.DefaultPar);
    TField* container = NewFieldOfKind(m_doc, ObjectKind::Container);
    first.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(container->Handle())));
    Walk(element);
    // The empty paragraph left at the end is dropped, except behind a table, where a paragraph has
    // to follow the last cell.
    if (!list.empty() && list.back()->Length() == 0 && list.size() >= 2 &&
        list[list.size() - 2]->Format().InTable != 1)
        list.pop_back();
    else if (list.size() == 1 && list.back()->Length() == 0)
        list.clear();
    if (!list.empty()) {
        TPar& last = *list.back();
        // The container's close code comes after a paragraph end, so one is added if the content
        // did not finish with it.
        if (last.Length() == 0 || last.GetEndChar() != SpecialChar::ParagraphEnd)
            last.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        last.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(container->Handle())));
        section.HeadersFooters[size_t(slot)] = container;
        for (auto& paragraph : list)
            m_ctx.HeadersFooters.push_back(std::move(paragraph));
    } else {
        m_doc.Fields().DeleteField(container);
    }
    m_ctx.List = savedList;
    m_ctx.Paragraph = savedParagraph;
    m_inParagraph = savedInParagraph;
    m_mode = savedMode;
    m_current = current;
    m_base = base;
    m_emitted = emitted;
    m_list = savedList2;
    m_listDepth = savedDepth;
}

// Reads the column count, gaps, separator and widths. Relative widths are turned into absolute
// ones using the section's paper width and side margins; without them the columns are marked as
// equal.
void TOdtReader::ReadColumns(const TXML& properties, TSection& section)
{
    for (const TXML& columns : properties.Children()) {
        if (columns.Name() != "style:columns" || !columns.HasAttr("fo:column-count"))
            continue;
        int64_t count = 1;
        const std::string_view countText = columns.Attr("fo:column-count");
        if (std::from_chars(countText.data(), countText.data() + countText.size(), count).ec != std::errc())
            count = 1;
        TSectionFormat& format = section.Format;
        // The clamp also limits the size of the two vectors below and the index into
        // format.Columns.
        format.ColumnCount = int32_t(std::clamp<int64_t>(count, 1, MaxColumns));
        format.Spacing = std::clamp(OdtLengthToTwips(columns.Attr("fo:column-gap")), 0, OdtMaxTwips);
        format.LineBetween = 0;
        std::vector<int64_t> relative(size_t(format.ColumnCount), 0);
        std::vector<int32_t> after(size_t(format.ColumnCount), format.Spacing);
        int n = 0;
        for (const TXML& child : columns.Children()) {
            if (child.Name() == "style:column-sep") {
                format.LineBetween = child.Attr("style:style") != "none" ? 1 : 0;
                continue;
            }
            if (child.Name() != "style:column" || n >= format.ColumnCount)
                continue;
            const std::string_view width = child.Attr("style:rel-width");
            int64_t value = 0;
            // The last character is the "*" of a relative width and is not parsed, so "3213*"
            // gives 3213. The clamp keeps the later multiplication well within 64 bits.
            if (width.size() > 1 &&
                std::from_chars(width.data(), width.data() + width.size() - 1, value).ec == std::errc())
                relative[size_t(n)] = std::clamp<int64_t>(value, 0, 1000000);
            if (child.HasAttr("fo:end-indent"))
                after[size_t(n)] = std::clamp(OdtLengthToTwips(child.Attr("fo:end-indent")), 0, OdtMaxTwips);
            // The gap between two columns is the end indent of the left one plus the start indent
            // of the right one: 200 and 150 give 350, stored with the left column.
            if (n > 0)
                after[size_t(n - 1)] =
                    std::min(after[size_t(n - 1)] +
                                 std::clamp(OdtLengthToTwips(child.Attr("fo:start-indent")), 0, OdtMaxTwips),
                             OdtMaxTwips);
            ++n;
        }
        int64_t total = 0;
        for (int64_t r : relative)
            total += r;
        if (total <= 0) {
            // No relative widths (the usual form of one column): equal columns.
            format.EqualColumns = 1;
            continue;
        }
        format.EqualColumns = 0;
        const TPageParams& page = section.PageParams;
        const int64_t available =
            std::max<int64_t>(int64_t(page.PaperWidth) - page.LeftMargin - page.RightMargin, 0);
        for (int i = 0; i < format.ColumnCount; ++i) {
            // Doubling and adding the total rounds to the nearest unit. With parts 1 and 3 of
            // 9000, the shares are 2250 and 6750; a gap of 400 takes 200 from each side, leaving
            // 2050 and 6550, which with the gap add up to 9000 again.
            int64_t width = (relative[size_t(i)] * available * 2 + total) / (2 * total);
            if (i + 1 < format.ColumnCount)
                width -= after[size_t(i)] / 2;
            if (i > 0)
                width -= after[size_t(i - 1)] / 2;
            format.Columns[size_t(i)].Width = int32_t(std::clamp<int64_t>(width, 0, OdtMaxTwips));
            format.Columns[size_t(i)].SpaceAfter = after[size_t(i)];
        }
    }
}

// Turns a text section into a continuous section of its own, with the text before and after it in
// separate sections. Nested sections are merged into the outermost one, and content outside the
// main text is walked without any section.
void TOdtReader::ReadTextSection(const TXML& element)
{
    if (m_inSection || m_mode != TOdtMode::Body || m_doc.GetStateFlag(TStateFlag::TargetNotMainText)) {
        Walk(element);
        return;
    }
    // While this is set, StartSectionIfPending does nothing, so no page section can begin in the
    // middle of the text section.
    m_inSection = true;
    const size_t before = m_ctx.List->size();
    Walk(element);
    m_inSection = false;
    // If the list has not grown, no paragraph was completed inside, and there is nothing a section
    // could end on.
    if (m_ctx.List->size() == before)
        return;
    TSection* outer = m_doc.Sections().At(m_doc.Sections().Count() - 1);
    // The last paragraph in the list before the walk is the one the section starts filling, so the
    // text ahead of it ends at index before - 2.
    if (before > 1 && !OdtEndsSection(*(*m_ctx.List)[before - 2])) {
        EndSectionAt(int32_t(before - 2), *outer);
        outer->Format.BreakKind = TBreakKind::Continuous;
        TSection* inner = m_doc.Sections().NewSection();
        inner->AssignFormat(*outer);
    }
    // If no new section was made above, outer and inner are the same object, and reading the
    // columns would overwrite the outer format. This copy lets the following section return to it.
    const TSectionFormat outerFormat = outer->Format;
    TSection* inner = m_doc.Sections().At(m_doc.Sections().Count() - 1);
    if (element.HasAttr("text:style-name")) {
        const TXML& style =
            m_content->FindChild("office:automatic-styles")
                .FindChildByAttr("style:style", "style:name", element.Attr("text:style-name"));
        ReadColumns(style.FindChild("style:section-properties"), *inner);
    }
    inner->Format.BreakKind = TBreakKind::Continuous;
    // The current paragraph is the one that follows the section, so the section ends on the
    // paragraph before it.
    EndSectionAt(m_ctx.ParagraphIndex() - 1, *inner);
    TSection* after = m_doc.Sections().NewSection();
    after->AssignFormat(*outer);
    after->Format = outerFormat;
    after->Format.BreakKind = TBreakKind::Continuous;
}

// Removes the empty section left when the body finishes with a section end. The blank last
// paragraph and its section go away, and the section before becomes the document's last, closed by
// a normal paragraph end.
void TOdtReader::EndBody()
{
    files::TParList& main = m_ctx.Main;
    if (main.size() < 2 || main.back()->Length() != 0 || !OdtEndsSection(*main[main.size() - 2]))
        return;
    TSection* ended = main[main.size() - 2]->GetEndedSection();
    TSection* last = m_doc.Sections().At(m_doc.Sections().Count() - 1);
    // The section that follows holds nothing; one with headers of its own stays.
    if (last == ended || m_doc.Sections().Count() < 2 ||
        m_doc.Sections().At(m_doc.Sections().Count() - 2) != ended ||
        std::any_of(last->HeadersFooters.begin(), last->HeadersFooters.end(), [](TField* f) { return f; }))
        return;
    main.pop_back();
    // The paragraph just removed may still be the current one, so the context is moved to the new
    // last paragraph.
    m_ctx.Paragraph = main.back().get();
    m_doc.Sections().DeleteSection(last);
    TPar& paragraph = *m_ctx.Paragraph;
    const host::TMemory& content = paragraph.Content();
    (void)paragraph.DeleteContent(content.Size() - CodeBytes, CodeBytes);
    // The code deleted above was the section end confirmed by OdtEndsSection; a paragraph end
    // takes its place because the last section needs no end code.
    paragraph.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
}

} // namespace packages
