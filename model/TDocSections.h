#pragma once

#include "model/DocTypes.h"
#include "model/Handles.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace model {

class TCompoundFragment;
class TDoc;
class TSection;
struct TDocRange;
struct TPageParams;
struct TSectionFormat;

/// The sections of a document: their records in text order, the paragraph and page ranges they
/// cover, the lookups from paragraphs and pages to them, the largest page they give and the
/// "apply to" choices of the dialogs that change them. The document owns it (`TDoc::Sections()`);
/// it reaches back to the document for its paragraphs, state flags, selection and view state.
class TDocSections {
public:
    explicit TDocSections(TDoc& doc);
    ~TDocSections();
    TDocSections(const TDocSections&) = delete;
    TDocSections& operator=(const TDocSections&) = delete;

    // ---- the records; the document owns them
    int32_t Count() const { return int32_t(m_sections.size()); }
    /// The section at an index of the list: its number once the ranges are up to date.
    TSection* At(int32_t index) const { return m_sections[size_t(index)].get(); }
    TSection* NewSection();
    /// Frees a section of the document (when its codes are gone for good).
    void DeleteSection(TSection* section);
    /// Moves a section whose codes leave the document with a transfer run out of
    /// the list; it keeps its handle and owner, so the run is accepted back.
    std::unique_ptr<TSection> DetachSection(TSection* section);
    /// Puts a section back at the front of the list (the last section stays last).
    void AttachSection(std::unique_ptr<TSection> section);
    /// Detaches a section for another document, which becomes its owner and attaches it
    /// with the run that names it; nullptr when the section is not this document's.
    std::unique_ptr<TSection> HandOverSection(TSection* section, TDoc& target);
    bool OwnsSection(TSectionHandle handle) const;

    // ---- ranges and lookups
    void UpdateSectionRanges();
    TSection* SectionOfParagraph(int32_t index);
    /// The section whose page setup the paragraph's page takes: sections after a
    /// continuous break stay on the page of the section that started it.
    TSection* PageSectionOfParagraph(int32_t index);
    TSection* SectionOfPage(int32_t pageIndex);
    void GetPageParamsAtCaret(TPageParams& out);
    void GetMaxPageExtents(TPageMaxima& out);
    void UpdatePageMaxima();
    void RefreshSectionPageRanges(TSection* section);
    std::vector<TSection*> GetSectionsOfRange(const TDocRange& range);
    std::vector<TSection*> GetSectionsOfFragment(const TCompoundFragment& fragment);
    void GetCommonSectionFormat(TSectionFormat& out);
    /// Adds the allowed choices (ApplyToBit of each) and returns the default one,
    /// none when no allowed choice was added.
    std::optional<TApplyTo> FillApplyToList(std::vector<TApplyToChoice>* choices, uint32_t allowed);
    void ExtendRangeToSections(const TDocRange& range, TDocRange& out);

private:
    // The view state scales every section's page sizes and the maxima at its zoom.
    friend class TDocViewState;

    TDoc& m_doc;
    std::vector<std::unique_ptr<TSection>> m_sections;
    /// The same sections ordered by their first paragraph.
    std::vector<TSection*> m_sortedSections;
    TPageMaxima m_maxima;
};

} // namespace model
