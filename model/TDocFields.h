#pragma once

#include "model/Handles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {

class TDoc;
class TField;

/// The fields of a document (fields proper, bookmarks, hyperlinks, notes, anchors, drop caps and
/// the other objects whose start and end codes bracket a stretch of content) and the bookmark
/// names. The document owns it (`TDoc::Fields()`); it reaches back to the document for its
/// paragraphs and the editing layer's field lookups.
class TDocFields {
public:
    explicit TDocFields(TDoc& doc);
    ~TDocFields();
    TDocFields(const TDocFields&) = delete;
    TDocFields& operator=(const TDocFields&) = delete;

    /// Every field the document owns, in the order the last full refresh of the field
    /// positions left them (new and attached fields at the end).
    const std::vector<std::unique_ptr<TField>>& All() const { return m_fields; }
    TField* NewField();
    /// Frees a field of the document (when its codes are gone for good).
    void DeleteField(TField* field);
    /// Moves a field whose codes leave the document with a transfer run out of
    /// the list; it keeps its handle and owner, so the run is accepted back.
    std::unique_ptr<TField> DetachField(TField* field);
    /// Puts a field back at the end of the list; the next full refresh of the
    /// field positions orders it.
    void AttachField(std::unique_ptr<TField> field);
    /// Detaches a field for another document, which becomes its owner and attaches it
    /// with the run that names it; nullptr when the field is not this document's.
    std::unique_ptr<TField> HandOverField(TField* field, TDoc& target);
    bool OwnsField(TFieldHandle handle) const;
    /// Bookmark names, sorted; the field registry keeps them.
    std::vector<std::u16string>& BookmarkNames() { return m_bookmarkNames; }
    /// The drop cap that starts a paragraph, nullptr when none.
    TField* GetDropCap(int32_t paragraphIndex);

private:
    TDoc& m_doc;
    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<std::u16string> m_bookmarkNames;
};

} // namespace model
