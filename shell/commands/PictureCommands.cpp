// The picture and horizontal-rule commands: selecting, copying and deleting them, tight and through
// wrapping with its wrap points, moving with the text or staying on the page, applying a document
// template and the format painter.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/Insertion.h"
#include "editing/LayoutView.h"
#include "layout/Painting.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "platform/settings/OptionRecords.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/tools/ApplyTemplate.h"
#include "model/DocumentList.h"
#include "shell/documents/DocumentResources.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/sound/SoundManager.h"
#include "shell/UiRefresh.h"

#include <algorithm>

namespace shell {

namespace {

/// The inline shapes of the paragraph between two offsets (end excluded), each with its offset.
void InlineShapesOf(model::TDoc& doc, int32_t paragraph, int32_t from, int32_t to,
                    std::vector<std::pair<model::TShape*, model::TDocPosition>>& out)
{
    int32_t offset = 0;
    for (const model::TContentItem& item : model::TContentCursor(*doc.Paragraph(paragraph))) {
        if (offset >= to || item.Kind == model::TContentKind::Truncated)
            return;
        if (item.IsText()) {
            offset += int32_t(item.CharCount());
            continue;
        }
        if (item.Kind == model::TContentKind::InlineShape && offset >= from) {
            model::TShape* shape = model::TShape::FromHandle(item.Shape());
            if (shape && doc.Shapes().OwnsShape(shape->Handle())) {
                model::TDocPosition position;
                model::MakePosition(paragraph, offset, position);
                out.emplace_back(shape, position);
            }
        }
        if (item.TakesPosition())
            ++offset;
    }
}

/// A paragraph whose content flags are current and say it holds no inline shape is skipped.
bool MayHoldInlineShapes(const model::TPar& par)
{
    return !par.HasFlag(model::ParFlag::Normalised) ||
           par.HasFlag(model::ParFlag::InlineShape | model::ParFlag::HorizontalRule);
}

/// The inline shapes in the selection's ranges, in order.
std::vector<std::pair<model::TShape*, model::TDocPosition>> InlineShapesOfSelection(model::TDoc& doc)
{
    std::vector<std::pair<model::TShape*, model::TDocPosition>> shapes;
    if (!doc.Select().HasSelection())
        return shapes;
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& range = selection.GetRange(i);
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p) {
            if (!MayHoldInlineShapes(*doc.Paragraph(p)))
                continue;
            InlineShapesOf(doc, p, p == range.Start.Paragraph ? range.Start.Offset : 0,
                           p == range.End.Paragraph ? range.End.Offset : INT32_MAX, shapes);
        }
    }
    return shapes;
}

/// 15045 the pictures of the selection, 15115 its horizontal rules: the inline ones become the
/// selection; for pictures the floating selected shapes stay selected, for rules none does. When
/// only floating shapes remain, the caret goes to the last one's anchor paragraph.
void SelectObjects(model::TDoc& doc, bool rules)
{
    std::vector<model::TDocRange> ranges;
    for (const auto& [shape, at] : InlineShapesOfSelection(doc))
        if (shape->IsHorizontalRule() == rules) {
            model::TDocRange range;
            range.Start = at;
            model::MakePosition(at.Paragraph, at.Offset + 1, range.End);
            ranges.push_back(range);
        }
    std::vector<model::TShape*> floating;
    if (!rules)
        for (model::TShape* shape : doc.Select().SelectedShapes())
            if (shape->Props().WrapType != model::ShapeWrap::Inline && !shape->IsHorizontalRule())
                floating.push_back(shape);
    model::TStateFlagScope flags(doc);
    flags.Push(model::TStateFlag::KeepSelectedShapes);
    doc.Select().SelectedShapes() = floating;
    if (!ranges.empty()) {
        SelectRanges(doc, ranges);
        return;
    }
    doc.Select().ClearSelection(0);
    if (!floating.empty())
        if (model::TPar* anchor = floating.back()->AnchorParagraph();
            anchor && anchor->GetIndex() != doc.Select().Caret.Paragraph)
            model::MakePosition(anchor->GetIndex(), 0, doc.Select().Caret);
    doc.Select().SelectionChanged();
}

/// CopyPicture: the pictures of the selection go to the clipboard; the selection stays as it was.
void CopyPictures(TCommandManager& manager, model::TDoc& doc)
{
    const model::TCompoundFragment selection = doc.Select().Ranges();
    const bool hadSelection = doc.Select().HasSelection();
    const model::TDocPosition caret = doc.Select().Caret;
    const std::vector<model::TShape*> shapes = doc.Select().SelectedShapes();
    SelectObjects(doc, false);
    manager.Execute(TCommandId::EditCopy);
    model::TStateFlagScope flags(doc);
    flags.Push(model::TStateFlag::KeepSelectedShapes);
    doc.Select().SelectedShapes() = shapes;
    if (hadSelection) {
        std::vector<model::TDocRange> ranges;
        for (int32_t i = 0; i < selection.GetCount(); ++i)
            ranges.push_back(selection.GetRange(i));
        SelectRanges(doc, ranges);
    } else {
        doc.Select().ClearSelection(0);
        doc.Select().SelectionChanged();
    }
    doc.Select().Caret = caret;
}

/// DeletePicture and DeleteRule: the selection's pictures (with its floating shapes) or rules are deleted.
void DeleteObjects(model::TDoc& doc, bool rules)
{
    SelectObjects(doc, rules);
    if (doc.Select().HasSelection() || !doc.Select().SelectedShapes().empty())
        editing::actions::DeleteRange(doc, doc.Select().Ranges(), editing::DeleteFlag::WithShapes);
}

/// Tight or through wrapping (model::ShapeWrap), around the picture's outline when the shape has no
/// polygon of its own.
bool WrapTightly(model::TShape& shape, int32_t wrap, model::TShapeProps& props)
{
    const bool wasTight =
        props.WrapType == model::ShapeWrap::Tight || props.WrapType == model::ShapeWrap::Through;
    props.WrapType = wrap;
    if (!props.HasWrapPolygon() && !wasTight)
        props.WrapPolygon = shape.Picture().ComputeWrapContour();
    props.SetProp(model::ShapeProp::BehindDocument, 1);
    return true;
}

/// EditWrapPoints: the shape's wrap points are edited, or no longer are.
bool EditWrapPoints(model::TShape& shape, model::TShapeProps& props)
{
    if (props.WrapType != model::ShapeWrap::Tight && props.WrapType != model::ShapeWrap::Through) {
        props.WrapType = model::ShapeWrap::Tight;
        if (!props.HasWrapPolygon())
            props.WrapPolygon = shape.Picture().ComputeWrapContour();
        props.SetProp(model::ShapeProp::BehindDocument, 1);
    }
    return true;
}

/// Where a floating shape's vertical position is measured from.
enum class TVerticalReference : uint8_t {
    /// Its anchor paragraph: the shape moves with the text.
    Paragraph,
    /// The margin: the shape stays on the page.
    Margin,
};

/// MoveWithText and FixOnPage: a shape keeps its place on the page: the next layout takes its offsets
/// from where it lies.
bool ChangeVerticalReference(model::TShape& shape, TVerticalReference to, model::TShapeProps& props)
{
    if (props.WrapType == model::ShapeWrap::Inline)
        return false;
    const int32_t reference = props.GetProp(model::ShapeProp::PosRelV);
    const bool movesWithText = reference == 2 || reference == 3;
    const bool withText = to == TVerticalReference::Paragraph;
    if (movesWithText == withText)
        return false;
    props.SetProp(model::ShapeProp::PosRelV, withText ? 2 : 0);
    const host::TRect laid = shape.LaidOutRect;
    if (laid.Right > laid.Left || laid.Bottom > laid.Top)
        shape.StoredRect = laid;
    return true;
}

/// The change on every selected shape's properties, as one step for the shapes it changes.
template <typename TChange> void FormatSelectedShapes(model::TDoc& doc, TChange change)
{
    std::vector<model::TShape*> shapes;
    std::vector<model::TShapeProps> props;
    for (model::TShape* shape : doc.Select().SelectedShapes()) {
        model::TShapeProps copy = shape->Props();
        if (change(*shape, copy) && !copy.SameAs(shape->Props())) {
            shapes.push_back(shape);
            props.push_back(std::move(copy));
        }
    }
    if (!shapes.empty())
        editing::actions::SetShapeProperties(doc, shapes, props);
}

/// WrapTight and WrapThrough on the selected shapes; a lone shape becomes the one whose wrap points
/// are edited when the options say so.
void WrapSelectedShapesTightly(model::TDoc& doc, int32_t wrap)
{
    FormatSelectedShapes(doc, [wrap](model::TShape& shape, model::TShapeProps& props) {
        return WrapTightly(shape, wrap, props);
    });
    const std::vector<model::TShape*>& selected = doc.Select().SelectedShapes();
    if (selected.size() == 1 &&
        (platform::GeneralOptions().FlagsDOff & platform::FlagsDOff::EditWrapPointsOfNewTightShape))
        layout::DocPaint(doc).WrapPolygonShape = selected.front();
}

/// MoveWithText and FixOnPage on the selected shapes.
void SetSelectedShapesReference(model::TDoc& doc, TVerticalReference to)
{
    FormatSelectedShapes(doc, [to](model::TShape& shape, model::TShapeProps& props) {
        return ChangeVerticalReference(shape, to, props);
    });
}

/// ApplyFormatPainter: the armed painter's formats on the selection; the caret is placed again unless the
/// shell asks to keep it.
void ApplyPainter(TCommandManager& manager, model::TDoc& doc)
{
    editing::actions::ApplyFormatPainter(doc, manager.Painter());
    if (!(manager.StateWord() & ShellState::KeepCaretAfterPainter))
        editing::PlaceCaret(doc);
    PlaySoundEvent(TSoundId::FormatPainter);
}

} // namespace

size_t InlineObjectsOfSelection(model::TDoc& doc, bool rules)
{
    const auto shapes = InlineShapesOfSelection(doc);
    return size_t(std::count_if(shapes.begin(), shapes.end(), [rules](const auto& found) {
        return found.first->IsHorizontalRule() == rules;
    }));
}

bool SelectionHoldsInlineObjects(model::TDoc& doc, bool rules)
{
    return InlineObjectsOfSelection(doc, rules) > 0;
}

/// Runs the action on the target document when there is one, then brings the interface up to date.
template <typename TAction> static void WithTargetDoc(TAction action)
{
    if (model::TDoc* doc = GetTargetDoc())
        action(*doc);
    RequestUIUpdate();
}

void RunSelectPicture(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) { SelectObjects(doc, false); });
}

void RunCopyPicture(TCommandManager& manager)
{
    WithTargetDoc([&manager](model::TDoc& doc) { CopyPictures(manager, doc); });
}

void RunDeletePicture(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) { DeleteObjects(doc, false); });
}

void RunWrapTight(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) { WrapSelectedShapesTightly(doc, model::ShapeWrap::Tight); });
}

void RunWrapThrough(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) { WrapSelectedShapesTightly(doc, model::ShapeWrap::Through); });
}

void RunEditWrapPoints(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) {
        FormatSelectedShapes(doc, EditWrapPoints);
        // A lone shape's wrap points are edited, or no longer are.
        model::TShape*& edited = layout::DocPaint(doc).WrapPolygonShape;
        const std::vector<model::TShape*>& selected = doc.Select().SelectedShapes();
        if (selected.size() == 1)
            edited = edited == selected.front() ? nullptr : selected.front();
        editing::ScheduleRedraw(doc, 0);
    });
}

void RunResetWrapPoints(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) {
        FormatSelectedShapes(doc, [](model::TShape&, model::TShapeProps& props) {
            props.WrapPolygon.clear();
            return true;
        });
        // The shape whose wrap points were edited stays so unless it was among those reset.
        model::TShape*& edited = layout::DocPaint(doc).WrapPolygonShape;
        const std::vector<model::TShape*>& selected = doc.Select().SelectedShapes();
        if (edited && std::find(selected.begin(), selected.end(), edited) == selected.end())
            edited = nullptr;
    });
}

void RunMoveWithText(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) { SetSelectedShapesReference(doc, TVerticalReference::Paragraph); });
}

void RunFixOnPage(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) { SetSelectedShapesReference(doc, TVerticalReference::Margin); });
}

void RunSelectRule(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) { SelectObjects(doc, true); });
}

void RunDeleteRule(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) { DeleteObjects(doc, true); });
}

void RunApplyTemplate(TCommandManager&)
{
    WithTargetDoc([](model::TDoc& doc) {
        // The templates and the other open documents; a source read for the dialog goes with it.
        dialogs::TTemplateShell templates;
        templates.Folder = TemplatesFolder();
        templates.Candidates = ListTemplatesAndOpenDocuments(templates.Folder);
        templates.OpenSource = [&templates](const std::u16string& path) {
            return OpenTemplateDocument(path, templates.Folder);
        };
        templates.FreeSource = [](model::TDoc* source) {
            if (!GetDocDispatcher() || !GetDocDispatcher()->IsOpen(*source))
                model::DestroyDocument(source);
        };
        dialogs::ShowApplyTemplate(doc, templates);
    });
}

void RunApplyFormatPainter(TCommandManager& manager)
{
    WithTargetDoc([&manager](model::TDoc& doc) { ApplyPainter(manager, doc); });
}

} // namespace shell
