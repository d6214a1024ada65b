#pragma once

// The one primitive through which text enters and leaves a document: a
// sub-operation holding a transfer run and a range, moving the content between
// the two each time it is executed.

#include "editing/Undo.h"
#include "host/base/TMemory.h"
#include "model/DocTypes.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace model {
class TField;
class TPar;
class TSection;
class TTableRow;
} // namespace model

namespace editing {

/// Objects made for a run (new sections, rows, fields) that its insertion takes over.
struct TRunObjects {
    std::vector<std::unique_ptr<model::TSection>> Sections;
    std::vector<std::unique_ptr<model::TTableRow>> Rows;
    std::vector<std::unique_ptr<model::TField>> Fields;
};

/// Positions of a stretch of content without run marks: one per character and
/// per code of types 23 to 27.
int32_t CountRunPositions(const uint8_t* bytes, size_t size);

/// Moves content between its transfer run and the document: in state 0 the
/// run holds it and executing inserts it at Start; in state 1 it is in the
/// document from Start to End and executing removes it into the run. The
/// objects the run's codes name travel with it (owned by the operation while
/// the run holds them) and keep their handles.
class TInsDelOperation final : public TSubOperation {
public:
    explicit TInsDelOperation(model::TDoc& doc);
    ~TInsDelOperation() override;

    void Undo() override;
    size_t HeldBytes() const override;
    /// The position that stands for the change: the end of what was inserted,
    /// or the start of what was removed.
    model::TDocPosition EditPosition() const;

    /// Objects made for the run (a new section, row or field): the operation
    /// owns them until the run is inserted.
    void AdoptSection(std::unique_ptr<model::TSection> section);
    void AdoptRow(std::unique_ptr<model::TTableRow> row);
    void AdoptField(std::unique_ptr<model::TField> field);
    void Adopt(TRunObjects& objects);

    /// Objects whose codes stood at the insertion point; their codes stay when
    /// the content is removed again.
    std::vector<model::TField*> KeptObjects;
    model::TStory Story = model::TStory::Main;
    /// 1: the content is in the document.
    uint8_t State = 0;
    bool HoldsObjects = true;
    bool TracksEditPosition = false;
    model::TDocPosition Start;
    /// Excluded; a paragraph equal to the end of the story stands for the point
    /// after its last paragraph.
    model::TDocPosition End;
    /// Paragraph ends (character 29) in the run: paragraphs added or removed.
    int32_t ParagraphCount = 0;
    /// Made while a run goes to the start of a story: whole paragraphs go in
    /// front of the first one's codes, so the object that opens the story (a
    /// header's container) stays in front of its own text.
    bool BeforeLeadingCodes = false;
    host::TMemory Run;

private:
    void InsertWithin();
    void RemoveWithin();
    void InsertAcross();
    void RemoveAcross();
    /// The byte offset where a run goes at a position, and the kept objects there.
    size_t InsertionOffset(model::TPar& par, int32_t position);
    bool PutObjectsBack();
    void TakeObjectsOut();
    void AfterChange(int32_t paragraph, bool listBreak);

    std::vector<std::unique_ptr<model::TSection>> m_sections;
    std::vector<std::unique_ptr<model::TTableRow>> m_rows;
    std::vector<std::unique_ptr<model::TField>> m_fields;
};

} // namespace editing
