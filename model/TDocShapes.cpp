/*
 * Keeps the shapes of a document in a list of owning pointers and gives callers plain pointers,
 * which stay valid while the list grows. Deleting a shape or handing it over first takes it out of
 * the selected shapes, which hold plain pointers as well.
 */
#include "model/TDocShapes.h"

#include "model/TDoc.h"
#include "model/TDocSelection.h"
#include "model/TShape.h"

#include <algorithm>
#include <memory>

namespace model {

TDocShapes::TDocShapes(TDoc& doc) : m_doc(doc) {}

TDocShapes::~TDocShapes() = default;

TShape* TDocShapes::NewShape()
{
    m_shapes.push_back(std::make_unique<TShape>(&m_doc));
    return m_shapes.back().get();
}

void TDocShapes::DeleteShape(TShape* shape)
{
    std::erase(m_doc.Select().SelectedShapes(), shape);
    std::erase_if(m_shapes, [shape](const auto& s) { return s.get() == shape; });
}

bool TDocShapes::HandOverShape(TShape* shape, TDoc& target)
{
    for (auto it = m_shapes.begin(); it != m_shapes.end(); ++it) {
        if (it->get() != shape)
            continue;
        std::erase(m_doc.Select().SelectedShapes(), shape);
        shape->ChangeOwner(&target);
        target.Shapes().m_shapes.push_back(std::move(*it));
        // The slot is null after the move, so it goes at once; `it` is invalid from here on.
        m_shapes.erase(it);
        return true;
    }
    return false;
}

bool TDocShapes::OwnsShape(TShapeHandle handle) const
{
    const TShape* shape = TShape::FromHandle(handle);
    return shape && shape->Owner() == &m_doc;
}

} // namespace model
