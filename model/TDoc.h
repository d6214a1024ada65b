#pragma once

#include "host/base/Geometry.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TPar;
class TSection;
class TField;
class TShape;
class TAutoList;
class TPostActions;

/// Stories of a document, in the order their paragraphs follow one another.
namespace Story {
enum : int { Main = 0, Footnotes = 1, Endnotes = 2, HeadersFooters = 3, Count = 4 };
}

/// View modes.
namespace ViewMode {
enum : uint8_t { PageLayout = 0, DraftPartial = 1, Draft = 2 };
}

/// Numbered state flags of a document that the paragraph code reads.
namespace StateFlag {
enum : int { Constructing = 0, DirectPainting = 3, NoFieldEdgeRule = 88, ListsStale = 150 };
}

/// One open document: its paragraphs in four stories, the objects they name
/// (sections, fields, shapes, list definitions), its interned character formats,
/// view state and state flags.
class TDoc {
public:
    TDoc();
    ~TDoc();
    TDoc(const TDoc&) = delete;
    TDoc& operator=(const TDoc&) = delete;

    // Paragraphs of all stories in one list: main text, the two note stories,
    // headers and footers.
    int32_t ParagraphCount() const { return int32_t(m_paragraphs.size()); }
    TPar* Paragraph(int32_t index) const { return m_paragraphs[size_t(index)].get(); }
    /// A new empty paragraph of this document; the caller puts it in the list.
    std::unique_ptr<TPar> CreateParagraph();
    /// Inserts a paragraph at `index` into `story` (whose count grows) and sets its index.
    TPar* InsertParagraph(int32_t index, int story, std::unique_ptr<TPar> paragraph);
    /// Removes a paragraph from the list and from its story's count; the caller owns it.
    std::unique_ptr<TPar> RemoveParagraph(int32_t index);
    int32_t StoryParagraphCount(int story) const { return m_storyCounts[size_t(story)]; }
    int32_t FirstParagraphOfStory(int story) const;
    int StoryOfParagraph(int32_t index) const;
    int32_t ParagraphLength(int32_t index) const;

    /// Re-breaks one paragraph after an edit inside it; keeps the pages when no
    /// line changed height, else marks the document for re-pagination.
    void RelayoutParagraph(int32_t paragraphIndex);
    /// Forgets the lines of every paragraph.
    void DiscardLineLayouts();
    /// Stores each paragraph's place as its index, from `start` (but not before
    /// the note stories: main-text paragraphs get theirs when they are placed).
    void RenumberParagraphs(int32_t start);
    /// The view rectangle of a page: the laid-out page's, else the cached one.
    void GetPageViewRect(int32_t pageIndex, host::TRect& out);

    TCharFormatTable& CharFormats() { return m_charFormats; }
    /// A record of the interned table, with size and a positive kerning threshold
    /// turned back from sixteenths into half-points (halves rounded up).
    void GetInternedCharFormat(TCharFormat& out, int32_t index) const;

    // Objects named by the content stream; the document owns them.
    TSection* NewSection();
    TField* NewField();
    TShape* NewShape();
    TAutoList* NewList();
    bool OwnsSection(TSectionHandle handle) const;
    bool OwnsField(TFieldHandle handle) const;
    bool OwnsShape(TShapeHandle handle) const;
    bool OwnsList(TListHandle handle) const;
    const std::vector<std::unique_ptr<TField>>& Fields() const { return m_fields; }

    uint8_t GetViewMode() const { return m_viewMode; }
    void SetViewModeValue(uint8_t mode) { m_viewMode = mode; }
    bool IsDraftView() const { return m_viewMode == ViewMode::DraftPartial || m_viewMode == ViewMode::Draft; }

    bool GetStateFlag(int flag) const { return m_stateFlags[size_t(flag)] != 0; }
    void SetStateFlag(int flag, bool on) { m_stateFlags[size_t(flag)] = on ? 1 : 0; }

    /// Vertical and horizontal zoom, percent.
    int32_t Zoom() const { return m_zoom; }
    int32_t HorizontalZoom() const { return m_horizontalZoom; }
    /// While set, layout-unit conversions use the zoom instead of sixteenths.
    bool IsMeasuringAtZoom() const { return m_measuringAtZoom; }
    void SetMeasuringAtZoom(bool on) { m_measuringAtZoom = on; }

    /// While set, line fitting measures at a fixed size (drop caps).
    bool IsFixedMeasure() const { return m_fixedMeasure; }
    void SetFixedMeasure(bool on) { m_fixedMeasure = on; }

    /// The post-actions of the edit being recorded, and of changes no operation records.
    TPostActions& CurrentPostActions() { return *m_postActions[m_currentPostActions]; }
    TPostActions& PostActions(int which) { return *m_postActions[size_t(which)]; }
    void SelectPostActions(int which) { m_currentPostActions = size_t(which); }

    /// Page rectangles for pages not laid out yet, in view pixels.
    std::vector<host::TRect>& PageRectCache() { return m_pageRects; }

private:
    std::vector<std::unique_ptr<TPar>> m_paragraphs;
    std::array<int32_t, Story::Count> m_storyCounts{};
    TCharFormatTable m_charFormats;
    std::vector<std::unique_ptr<TSection>> m_sections;
    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<std::unique_ptr<TShape>> m_shapes;
    std::vector<std::unique_ptr<TAutoList>> m_lists;
    std::array<uint8_t, 256> m_stateFlags{};
    uint8_t m_viewMode = ViewMode::PageLayout;
    bool m_fixedMeasure = false;
    bool m_measuringAtZoom = false;
    int32_t m_zoom = 100;
    int32_t m_horizontalZoom = 100;
    std::array<std::unique_ptr<TPostActions>, 2> m_postActions;
    size_t m_currentPostActions = 0;
    std::vector<host::TRect> m_pageRects;
};
