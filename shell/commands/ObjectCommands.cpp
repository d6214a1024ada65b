// The object commands (15000 to 17999) this group runs so far: the wrapping and placement of the
// selected shapes, and splitting a table.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "model/TDoc.h"
#include "model/TShape.h"
#include "shell/TMainForm.h"

namespace shell {

/// The property that puts a shape behind the text ("fBehindDocument").
constexpr int32_t BehindText = 954;

/// The new wrapping of one shape's properties for commands 15081 to 15085 and 15097 to 15105;
/// false for an id that changes nothing on it.
static bool ChangeWrapping(int32_t id, model::TShapeProps& props)
{
    const bool tightOrThrough = props.WrapType == 4 || props.WrapType == 5;
    switch (id) {
    case 15081:
    case 15082:
    case 15083:
    case 15085:
        props.WrapType = id == 15081 ? 0 : id == 15082 ? 2 : id == 15083 ? 1 : 3;
        props.DeleteProp(BehindText);
        return true;
    case 15084:
        props.WrapType = 3;
        props.SetProp(BehindText, 1);
        return true;
    default:
        if (id < 15097 || id > 15105 || tightOrThrough)
            return false;
        // Nine positions on the page: rows from the top, columns from the left.
        props.WrapType = 2;
        props.DeleteProp(BehindText);
        props.SetProp(911, 1 + (id - 15097) / 3);
        props.SetProp(913, 1 + (id - 15097) % 3);
        props.SetProp(912, 0);
        props.SetProp(914, 0);
        return true;
    }
}

static void WrapSelectedShapes(model::TDoc& doc, int32_t id)
{
    std::vector<model::TShape*> shapes;
    std::vector<model::TShapeProps> props;
    for (model::TShape* shape : doc.SelectedShapes()) {
        model::TShapeProps copy = shape->Props();
        if (ChangeWrapping(id, copy) && !copy.SameAs(shape->Props())) {
            shapes.push_back(shape);
            props.push_back(std::move(copy));
        }
    }
    if (!shapes.empty())
        editing::actions::SetShapeProperties(doc, shapes, props);
}

void ExecuteObjectGroup(TCommandManager&, int32_t id)
{
    model::TDoc* doc = GetTargetDoc();
    if (doc) {
        if ((id >= 15081 && id <= 15085) || (id >= 15097 && id <= 15105))
            WrapSelectedShapes(*doc, id);
        else if (id == 16112)
            editing::actions::SplitTable(*doc);
    }
    RequestUIUpdate();
}

} // namespace shell
