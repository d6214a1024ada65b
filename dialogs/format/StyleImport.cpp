/*
 * Lets the user pick a source document, tick some of its styles and copy them into the style list
 * being edited. TStyleImportChoice holds the state: it lists the sources, keeps one of them open
 * at a time and stores the ticks by row. The form only mirrors that state and writes its check
 * boxes back into it. ImportStylesIntoList runs the form, then imports from the document the
 * choice still holds open, so the choice must outlive the import.
 */
#include "dialogs/format/StyleImport.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/Styles.h"
#include "editing/Formatting.h"
#include "host/locale/Collation.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

TStyleSources::~TStyleSources() = default;

TStyleSources*& InstalledStyleSources()
{
    // Returned by reference, so the caller that installs the sources assigns through this
    // function.
    static TStyleSources* sources = nullptr;
    return sources;
}

TStyleImportChoice::TStyleImportChoice(TStyleSources& sources, std::u16string_view excluded,
                                       std::u16string_view remembered)
    : m_provider(sources)
{
    const std::u16string folder = sources.TemplatesFolder();
    for (const std::u16string& path : sources.List()) {
        // Drops empty paths, the document being edited and paths already listed.
        if (path.empty() || path == excluded ||
            std::any_of(m_sources.begin(), m_sources.end(), [&](const auto& s) { return s.second == path; }))
            continue;
        // The longer-than test leaves a non-empty remainder for the caption. With the folder
        // "/t/", the path "/t/a/b" is shown as Modèle "a/b", while "/u/c" is shown by its file
        // name.
        const bool inTemplates = !folder.empty() && path.size() > folder.size() && path.starts_with(folder);
        m_sources.emplace_back(
            inTemplates ? u"Modèle \"" + path.substr(folder.size()) + u"\"" : ExtractFileName(path), path);
    }
    // Opens the remembered source when it is still offered, else the first one. With no source at
    // all, the index stays -1 and no document is opened.
    int32_t start = 0;
    for (size_t i = 0; i < m_sources.size(); ++i)
        if (!remembered.empty() && m_sources[i].second == remembered)
            start = int32_t(i);
    if (!m_sources.empty())
        SelectSource(start);
}

TStyleImportChoice::~TStyleImportChoice()
{
    if (m_doc)
        m_provider.Release(m_doc);
}

void TStyleImportChoice::SelectSource(int32_t index)
{
    // A bad index, such as a list box with no item chosen, keeps the current source and its ticks.
    if (index < 0 || size_t(index) >= m_sources.size())
        return;
    // Whatever Open gave goes back through Release before the pointer is overwritten; the
    // destructor does the same for the last one.
    if (m_doc)
        m_provider.Release(m_doc);
    m_source = index;
    m_doc = m_provider.Open(m_sources[size_t(index)].second);
    // If the new source can't be opened, the list stays empty, so nothing can be ticked and Accept
    // refuses.
    m_styles.clear();
    if (m_doc)
        for (int32_t s = 0; s < m_doc->Styles().Count(); ++s)
            m_styles.emplace_back(m_doc->Styles().At(s).DisplayName, s);
    // Sorting moves the rows, but each pair keeps the style's index in the source, which
    // TickedStyles returns. Sorted rows "Corps" (4) and "Titre" (1) with only the second ticked
    // give {1}.
    std::stable_sort(m_styles.begin(), m_styles.end(), [](const auto& a, const auto& b) {
        return host::CompareLocaleText(a.first, b.first, host::TCaseRule::Ignore) < 0;
    });
    // Ticks belong to rows of the sorted list, so they are reset with it and keep the same length
    // as m_styles.
    m_ticked.assign(m_styles.size(), false);
}

bool TStyleImportChoice::Ticked(int32_t row) const
{
    return row >= 0 && size_t(row) < m_ticked.size() && m_ticked[size_t(row)];
}

void TStyleImportChoice::SetTicked(int32_t row, bool ticked)
{
    if (row >= 0 && size_t(row) < m_ticked.size())
        m_ticked[size_t(row)] = ticked;
}

std::vector<int32_t> TStyleImportChoice::TickedStyles() const
{
    std::vector<int32_t> styles;
    for (size_t row = 0; row < m_styles.size(); ++row)
        if (m_ticked[row])
            styles.push_back(m_styles[row].second);
    return styles;
}

bool TStyleImportChoice::Accept(TStyleAsker& asker)
{
    // Covers both a source that could not be opened and an open one with no style ticked.
    if (!m_doc || TickedStyles().empty()) {
        asker.Tell(u"S'il vous plaît, veuillez préciser les styles devant être importés.");
        return false;
    }
    return true;
}

TImportStylesForm::TImportStylesForm(TComponent* owner, TStyleImportChoice& choice, TStyleAsker& asker)
    : TStdDlgForm(owner), m_choice(choice), m_asker(asker)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    if (auto* sources = Find<TListBox>("SourceList")) {
        for (const auto& [caption, path] : m_choice.Sources())
            sources->Items().AddW(caption);
        sources->SetItemIndex(m_choice.SourceIndex());
        sources->OnClick = [this, sources](TComponent*) {
            // A click on the source already open must not reload it, since SelectSource would
            // clear the ticks.
            if (sources->ItemIndex() != m_choice.SourceIndex()) {
                m_choice.SelectSource(sources->ItemIndex());
                FillStyles();
            }
        };
    }
    if (auto* styles = Find<TCheckListBox>("StyleList"))
        styles->OnClickCheck = [this, styles](TComponent*) {
            // While FillStyles is refilling the box, its rows are incomplete. Copying them back
            // then could overwrite ticks in the choice that are not shown yet.
            if (m_filling)
                return;
            for (int32_t row = 0; row < styles->Items().Count(); ++row)
                m_choice.SetTicked(row, styles->GetChecked(row) == TCheckListBox::Checked);
        };
    FillStyles();
}

void TImportStylesForm::FillStyles()
{
    auto* styles = Find<TCheckListBox>("StyleList");
    if (!styles)
        return;
    m_filling = true;
    styles->Items().Clear();
    for (size_t row = 0; row < m_choice.Styles().size(); ++row) {
        styles->Items().AddW(m_choice.Styles()[row].first);
        styles->SetChecked(int32_t(row),
                           m_choice.Ticked(int32_t(row)) ? TCheckListBox::Checked : TCheckListBox::Unchecked);
    }
    m_filling = false;
}

bool TImportStylesForm::Accept()
{
    // The boxes are read once more, so the answer rests on what the list shows now and not only on
    // earlier click events.
    if (auto* styles = Find<TCheckListBox>("StyleList"))
        for (int32_t row = 0; row < styles->Items().Count(); ++row)
            m_choice.SetTicked(row, styles->GetChecked(row) == TCheckListBox::Checked);
    return m_choice.Accept(m_asker);
}

void TImportStylesForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool ImportStylesIntoList(editing::TFormatStyleListInfo& info, std::u16string_view excluded,
                          int32_t& selected, TStyleAsker& asker)
{
    TStyleSources* sources = InstalledStyleSources();
    if (!sources || !info.Styles)
        return false;
    TStyleImportChoice choice(*sources, excluded, GeneralOptions().ImportStylesFile);
    auto form = std::make_unique<TImportStylesForm>(nullptr, choice, asker);
    const bool accepted = platform::RunModalAccepted(*form);
    // The form refers to the choice, so it goes first. The choice stays, because its document is
    // the source of the import below.
    form.reset();
    if (!accepted || !choice.SourceDocument())
        return false;
    // The source is remembered from here on, even if the import itself then returns false. The
    // index is valid because a source document exists.
    GeneralOptions().ImportStylesFile = choice.Sources()[size_t(choice.SourceIndex())].second;
    model::TImportStylesInfo import;
    import.MayReplace = true;
    import.Source = &choice.SourceDocument()->Styles();
    import.Pending = choice.TickedStyles();
    std::vector<int32_t> changed;
    if (!info.Styles->ImportStyles(import, &changed, true))
        return false;
    // The indexes in `changed` are marked one by one, so that the edited list's record covers what
    // the import touched.
    for (const int32_t style : changed)
        info.MarkStyleChanged(style);
    // With no results, the caller's selection stays as it was.
    if (!import.Results.empty())
        selected = import.Results.front();
    return true;
}

} // namespace dialogs
