#pragma once

// Shared by the paste engine's sources: one paste's state and the steps the
// mode workers share.

#include "editing/EditingServices.h"
#include "editing/paste/Paste.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDocPosition.h"
#include "model/TParFormat.h"

#include <bitset>
#include <cstdint>
#include <set>
#include <vector>

namespace host {
class TMemory;
}
namespace model {
class TDoc;
class TPar;
class TAutoList;
} // namespace model

namespace editing {

struct TRunObjects;

/// One paste, from decoding to the end.
struct TPasteSession {
    explicit TPasteSession(model::TDoc& target, const TPasteData& data) : Target(target), Data(data) {}
    ~TPasteSession();
    TPasteSession(const TPasteSession&) = delete;
    TPasteSession& operator=(const TPasteSession&) = delete;

    model::TDoc& Target;
    TPasteData Data;
    /// The paste document (windowless); owned, freed by FreeSource.
    model::TDoc* Source = nullptr;
    bool Failed = false;
    bool Picture = false;
    bool ContainsTable = false;
    bool WholeTable = false;
    int32_t ParagraphCount = 0;
    int32_t Format = 0;
    bool PlainText = false;
    int32_t ShapeCounter = int32_t(0x80000000);
    model::TFragmentPtr SelectionClone;
    int32_t SpaceWidth = 0;
    int32_t SpaceHeight = 0;
    std::bitset<96> FieldCodes;
    int32_t Mode = 0;
    bool ClipboardOpen = false;
    /// Fields of the paste document already handed to the target: a second
    /// copy of a range leaves their codes out.
    std::set<uint32_t> HandedFields;

    void FreeSource();
};

/// Builds a new paste document for the session (the previous one freed) and
/// fills the result; with keepTables false its tables are flattened.
void DecodeClipboard(TPasteSession& session, int32_t caretParagraph, bool keepTables);
/// Copies one range of the paste document to a target position, plain or
/// rich. A target on a row-end marker moves into the cell before it unless
/// `exactTarget` (whole cells inserted before the marker).
void InsertTempRange(TPasteSession& session, const model::TDocRange& source,
                     const model::TDocPosition& target, bool exactTarget = false);
/// Applies the target's formats to an inserted range.
void AdaptPastedFormat(TPasteSession& session, const model::TDocRange& inserted,
                       const model::TParFormat& before, const model::TCharFormat& charBefore);
/// The ordinary paste (modes Ordinary and PlainText).
void PasteOrdinary(TPasteSession& session);

/// The table modes (PasteTables.cpp).
void PasteAsNewRows(TPasteSession& session);
void PasteAsNewColumns(TPasteSession& session);
void PasteCells(TPasteSession& session);
void PasteAsCellContents(TPasteSession& session);
void PasteIntoSelectedCells(TPasteSession& session);
void PasteTextIntoCells(TPasteSession& session);
void PasteIntoEachRange(TPasteSession& session);
void PasteColumnBlock(TPasteSession& session);

/// Appends a paragraph to a run: content, mark, and its format when it
/// differs from the last one appended.
void AppendParagraphToRun(const model::TPar& par, host::TMemory& run, model::TParFormat& lastFormat);
/// The list definitions the last document insertion added to a target.
std::vector<model::TAutoList*>& AddedLists(model::TDoc& target);

} // namespace editing
