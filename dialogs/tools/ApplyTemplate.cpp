/*
 * Applies a template document's page setup and styles to another document as one undoable
 * operation, and runs the dialog that picks the template. The form passes clicks to the applier,
 * which opens the chosen source through the shell's callbacks, undoes its previous application and
 * applies the new one. With live preview this happens at each selection, otherwise on OK;
 * cancelling undoes whatever was applied. The preview choice is a global, so it carries over to
 * the next dialog of the same run.
 */
#include "dialogs/tools/ApplyTemplate.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "editing/Formatting.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"

#include <algorithm>

namespace dialogs {

using namespace platform;

namespace {
/// The live preview box, kept for the run.
bool g_livePreview = false;
} // namespace

std::u16string TemplateCandidateCaption(std::u16string_view path, std::u16string_view folder)
{
    // The folder is cut off as a plain prefix, so it should end with its slash: "/t/a/b" with the
    // folder "/t/" shows as Modèle "a/b". Other paths show their file name alone.
    if (!folder.empty() && path.starts_with(folder) && path.size() > folder.size())
        return u"Modèle \"" + std::u16string(path.substr(folder.size())) + u"\"";
    const size_t slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

void ApplyTemplateFrom(model::TDoc& doc, model::TDoc& source)
{
    // Not a scope: an exception leaves the document marked as half-changed.
    doc.BeginCriticalChange();
    std::unique_ptr<editing::TOperation> operation =
        editing::BeginOperation(doc, model::TOperationKind::ApplyTemplate);
    editing::PushOperation(doc, operation.get());
    struct TPop {
        model::TDoc& Doc;
        ~TPop() { editing::PopOperation(Doc); }
    };
    {
        // The inner block makes the operation leave the stack before it is committed, and also
        // when an exception passes through.
        const TPop pop{doc};
        // Only the source's first section counts; its page parameters go to the whole main text. A
        // source without sections leaves the page setup alone.
        if (source.Sections().Count() > 0) {
            model::TDocRange main;
            doc.MainTextRange(main);
            editing::ChangePageSetup(doc, main, source.Sections().At(0)->PageParams);
        }
        editing::TFormatStyleListInfo info(doc);
        model::TImportStylesInfo import;
        import.MayReplace = true;
        import.Source = &source.Styles();
        for (int32_t i = 0; i < source.Styles().Count(); ++i)
            import.Pending.push_back(i);
        std::vector<int32_t> changed;
        // The document's styles are modified only when the import reports success, with the list
        // of changed styles it filled in.
        if (info.Styles->ImportStyles(import, &changed, false)) {
            info.Changed = changed;
            info.Flags |= editing::StyleListFlag::StylesChanged;
            editing::ModifyStyles(doc, nullptr, nullptr, info);
        }
    }
    editing::CommitOperation(doc, std::move(operation));
    doc.EndCriticalChange();
}

// ---------------------------------------------------------------------------------------------
// TTemplateApplier

TTemplateApplier::TTemplateApplier(model::TDoc& doc, const TTemplateShell& shell)
    : m_doc(doc), m_shell(shell), m_live(g_livePreview)
{
    // The document itself is left out of its own candidates, by exact comparison of paths.
    for (const std::u16string& candidate : shell.Candidates)
        if (candidate != doc.FileName)
            m_candidates.push_back(candidate);
    // The first candidate is selected but not applied, even when live preview is already on; the
    // first application waits for a selection, a change of the box or OK. -1 means there are no
    // candidates.
    m_selected = m_candidates.empty() ? -1 : 0;
}

TTemplateApplier::~TTemplateApplier()
{
    // Releases the source only. An application still in the document stays there, so Cancel must
    // come before destruction to undo it.
    FreeSource();
}

void TTemplateApplier::FreeSource()
{
    if (m_source && m_shell.FreeSource)
        m_shell.FreeSource(m_source);
    m_source = nullptr;
}

void TTemplateApplier::Apply()
{
    if (m_selected < 0 || size_t(m_selected) >= m_candidates.size())
        return;
    FreeSource();
    // The new source is opened before the earlier application is undone, so a candidate that fails
    // to open leaves the document as it is.
    m_source = m_shell.OpenSource ? m_shell.OpenSource(m_candidates[size_t(m_selected)]) : nullptr;
    if (!m_source)
        return;
    // One application at a time: the earlier one goes first.
    Revert();
    ApplyTemplateFrom(m_doc, *m_source);
    m_applied = true;
}

void TTemplateApplier::Revert()
{
    if (!m_applied)
        return;
    // Relies on the application being the document's last undo step: nothing else may change the
    // document while it is in place. Clearing the redo tail keeps the withdrawn template from
    // being redone.
    editing::UndoLast(m_doc);
    editing::ClearRedoTail(m_doc);
    m_applied = false;
}

void TTemplateApplier::Select(int32_t index)
{
    // An index out of range, such as -1 for no selection, keeps the former choice.
    m_selected = index >= 0 && size_t(index) < m_candidates.size() ? index : m_selected;
    if (m_live)
        Apply();
}

void TTemplateApplier::SetLivePreview(bool on)
{
    m_live = on;
    g_livePreview = on;
    if (on)
        Apply();
    else
        Revert();
}

void TTemplateApplier::Accept()
{
    // A preview already in the document is kept as the result, so the template is not applied
    // twice.
    if (!m_applied)
        Apply();
}

void TTemplateApplier::Cancel()
{
    Revert();
}

// ---------------------------------------------------------------------------------------------
// TApplyTemplateForm

TApplyTemplateForm::TApplyTemplateForm(TComponent* owner, TTemplateApplier& applier)
    : TStdDlgForm(owner), m_applier(applier)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    if (auto* list = Find<TListBox>("LstBx")) {
        for (const std::u16string& candidate : m_applier.Candidates())
            list->Items().AddW(TemplateCandidateCaption(candidate, u""));
        list->SetItemIndex(m_applier.Selected());
        list->OnClick = [this, list](TComponent*) {
            m_applier.Select(list->ItemIndex());
        };
        list->OnDblClick = [this](TComponent*) {
            SetModalResult(ModalResult::Ok);
        };
    }
    if (auto* box = Find<TCheckBox>("PreviewChkBx")) {
        // Set before the handler is attached, so that filling in the box cannot start a preview.
        box->SetChecked(m_applier.LivePreview());
        box->OnClick = [this, box](TComponent*) {
            // Switching on a preview that is already on would open and apply the template again.
            if (box->Checked() != m_applier.LivePreview())
                m_applier.SetLivePreview(box->Checked());
        };
    }
}

TApplyTemplateForm::~TApplyTemplateForm() = default;

bool ShowApplyTemplate(model::TDoc& doc, const TTemplateShell& shell)
{
    TTemplateApplier applier(doc, shell);
    // The form keeps a reference to the applier, so the applier is declared first and destroyed
    // last.
    TApplyTemplateForm form(nullptr, applier);
    if (auto* list = form.Find<TListBox>("LstBx")) {
        // The form's constructor filled the list without knowing the folder; the captions are
        // rebuilt here relative to it, in the same order, so the indexes still match the
        // candidates.
        list->Items().Clear();
        for (const std::u16string& candidate : applier.Candidates())
            list->Items().AddW(TemplateCandidateCaption(candidate, shell.Folder));
        list->SetItemIndex(applier.Selected());
    }
    if (!platform::RunModalAccepted(form)) {
        applier.Cancel();
        return false;
    }
    applier.Accept();
    // OK can still give false: with no candidates, or when the source could not be opened, nothing
    // was applied.
    return applier.Applied();
}

} // namespace dialogs
