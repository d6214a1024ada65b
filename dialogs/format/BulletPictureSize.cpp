/*
 * Edits the size of a picture bullet at one list level and previews it live. The model stores the
 * size in half points, with Unset for a variable size, while the form works in whole points in
 * m_size. Control events go through ControlChange, which updates m_size and invalidates the paint
 * box; painting lends the shown size to the level and takes it back. OK runs Accept, which settles
 * m_size, and ShowBulletPictureSizeDialog writes the level after the modal run.
 */
#include "dialogs/format/BulletPictureSize.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/ListFormat.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "host/gdi/SystemMetrics.h"
#include "model/Colors.h"
#include "model/TAutoList.h"
#include "model/TShape.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TValEdit.h"

#include <memory>

namespace dialogs {

using namespace platform;

namespace {

constexpr int32_t MinSize = 2, MaxSize = 2000;

/// Puts a label size into a level for as long as it lives, then the old one back.
class TBorrowedSize {
public:
    // m_old is read in the initialiser list, before the body overwrites the same entry.
    TBorrowedSize(model::TListLevel& level, int32_t size)
        : m_level(level), m_old(level.NumberCharFormat[model::CharAttr::Size])
    {
        m_level.NumberCharFormat[model::CharAttr::Size] = size;
    }
    ~TBorrowedSize() { m_level.NumberCharFormat[model::CharAttr::Size] = m_old; }
    TBorrowedSize(const TBorrowedSize&) = delete;
    TBorrowedSize& operator=(const TBorrowedSize&) = delete;

private:
    model::TListLevel& m_level;
    int32_t m_old;
};

} // namespace

// The list, doc and options are kept by reference and must outlive the form; level is clamped to 0
// to 8.
TBulPicSizeFrm::TBulPicSizeFrm(TComponent* owner, model::TAutoList& list, int32_t level, model::TDoc& doc,
                               const TListPreviewOptions& options, uint32_t previewFlags)
    : TStdDlgForm(owner), m_list(list), m_level(std::clamp(level, 0, 8)), m_doc(doc), m_options(options),
      m_previewFlags(previewFlags)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    const model::TListLevel& edited = m_list.Level(m_level);
    const int32_t stored = edited.NumberCharFormat[model::CharAttr::Size];
    const bool variable = stored == model::Unset;
    if (variable) {
        const int32_t pictureTwips = edited.PictureBullet ? edited.PictureBullet->Props().NaturalHeight : 240;
        m_size = std::clamp(ProposedBulletPictureSize(pictureTwips), MinSize, MaxSize);
    } else {
        // Whole division drops a half point: a stored 25 shows as 12.
        m_size = std::clamp(stored / 2, MinSize, MaxSize);
    }
    if (auto* size = Find<TUpDownEdit>("SizeEdt")) {
        size->SetSepDigits(0);
        size->SetMin(MinSize);
        size->SetMax(MaxSize);
        size->SetTailString(u" pt");
        size->Increment = 1;
        size->SetValue(m_size);
        // Attached after SetValue, so filling the box doesn't reach ControlChange.
        size->OnChange = [this](TComponent* sender) {
            ControlChange(sender);
        };
    }
    m_initialised = true;
    for (const char* name : {"VarBtn", "FixedBtn"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = [this](TComponent* sender) {
                ControlChange(sender);
            };
    auto* checked = Find<TRadioButton>(variable ? "VarBtn" : "FixedBtn");
    if (checked) {
        checked->SetChecked(true);
        // Called directly so that the number box gets its enabled state whether or not SetChecked
        // raises a click.
        ControlChange(checked);
    }
    if (auto* box = Find<TPaintBox>("PaintBox"))
        box->OnPaint = [this](TComponent*) {
            PaintBoxPaint();
        };
}

bool TBulPicSizeFrm::Variable() const
{
    auto* variable = Find<TRadioButton>("VarBtn");
    return variable && variable->Checked();
}

void TBulPicSizeFrm::ControlChange(TComponent* sender)
{
    if (!m_initialised)
        return;
    auto* size = Find<TUpDownEdit>("SizeEdt");
    if (size) {
        // Depends on which control reported: "VarBtn" disables the number, "FixedBtn" and the
        // number box itself leave it enabled.
        size->SetEnabled(sender != Find<TRadioButton>("VarBtn"));
        if (sender == size)
            size->GetValueIfValid(m_size);
    }
    if (auto* box = Find<TPaintBox>("PaintBox"))
        box->Invalidate();
}

void TBulPicSizeFrm::PaintBoxPaint()
{
    auto* box = Find<TPaintBox>("PaintBox");
    if (!box)
        return;
    graphics::TCanvas& canvas = box->Canvas();
    {
        // The request below points at the list itself, so the size must be in the level while it
        // is drawn: 12 points go in as 24. The inner block ends the loan before the frame is
        // drawn.
        const TBorrowedSize borrowed(m_list.Level(m_level), Variable() ? model::Unset : 2 * m_size);
        TListPreviewRequest request;
        request.List = &m_list;
        request.CurrentLevel = m_level;
        request.Doc = &m_doc;
        request.Background = 0x00FFFFFF;
        request.Options = &m_options;
        request.Flags = m_previewFlags;
        request.Items = 1;
        DrawListPreview(canvas, {1, 1, box->Width() - 1, box->Height() - 1}, request);
    }
    canvas.Brush().SetColor(graphics::TColor(host::GetSysColor(host::syscolor::BtnShadow)));
    canvas.FrameRect({0, 0, box->Width(), box->Height()});
}

// Changes only m_size; the level is written after the modal run. A variable size returns first, so
// a bad number in the disabled box can't block OK.
bool TBulPicSizeFrm::Accept()
{
    if (Variable())
        return true;
    auto* size = Find<TUpDownEdit>("SizeEdt");
    if (size && !size->Validate())
        return false;
    if (size)
        m_size = size->Value();
    return true;
}

void TBulPicSizeFrm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool ShowBulletPictureSizeDialog(model::TAutoList& list, int32_t level, model::TDoc& doc,
                                 const TListPreviewOptions& options, uint32_t previewFlags)
{
    auto form = std::make_unique<TBulPicSizeFrm>(nullptr, list, level, doc, options, previewFlags);
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    // The form clamped its own copy of level, so the same clamp is needed here to reach the level
    // that was previewed: 9 becomes 8.
    list.Level(std::clamp(level, 0, 8)).NumberCharFormat[model::CharAttr::Size] =
        form->Variable() ? model::Unset : 2 * form->Size();
    return true;
}

} // namespace dialogs
