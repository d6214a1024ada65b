#pragma once

#include "model/Handles.h"

#include <memory>
#include <vector>

namespace model {

class TDoc;
class TShape;

/// The shapes of a document: pictures, drawings, text boxes and horizontal rules, in line or
/// floating, each with its picture (`TDocGraphic`, which its shape owns). The document owns it
/// (`TDoc::Shapes()`); it reaches back to the document for the selected shapes, which must never
/// name a shape the document no longer has.
class TDocShapes {
public:
    explicit TDocShapes(TDoc& doc);
    ~TDocShapes();
    TDocShapes(const TDocShapes&) = delete;
    TDocShapes& operator=(const TDocShapes&) = delete;

    /// Every shape the document owns, in the order they were made or handed over.
    const std::vector<std::unique_ptr<TShape>>& All() const { return m_shapes; }
    TShape* NewShape();
    /// Frees a shape of the document (when its codes are gone for good); it leaves the
    /// selected shapes first.
    void DeleteShape(TShape* shape);
    /// Hands a shape to another document, keeping its handle, so that the codes naming it are
    /// valid there: it goes straight into the target's list. False when the shape is not this
    /// document's.
    bool HandOverShape(TShape* shape, TDoc& target);
    bool OwnsShape(TShapeHandle handle) const;

private:
    TDoc& m_doc;
    std::vector<std::unique_ptr<TShape>> m_shapes;
};

} // namespace model
