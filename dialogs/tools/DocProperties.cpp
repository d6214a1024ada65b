/*
 * Shows a document's descriptive properties in a form and takes the texts back when the user
 * accepts. One table pairs box names with record fields, so filling and reading walk the same
 * list. The menu command edits a copy and hands it to an editing action, while the question before
 * a first save edits the document's own record. The marks of documents already asked sit in one
 * set shared by the whole program, keyed by construction number.
 */
#include "dialogs/tools/DocProperties.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/ToolDialogs.h"
#include "editing/Actions.h"
#include "model/DocNaming.h"
#include "model/TDoc.h"
#include "platform/controls/TEdit.h"
#include "platform/settings/OptionRecords.h"

#include <array>
#include <unordered_set>

namespace dialogs {

namespace {

// Counted in UTF-16 units and applied in both directions: a text of 3,000 units is shown, and read
// back, as its first 2,048.
constexpr size_t MaxPropertyLength = 2048;

// The boxes in the record's order, with the field each one shows.
using TField = std::u16string model::TDocProperties::*;
constexpr std::array<std::pair<const char*, TField>, 8> Boxes{{
    {"TitleEdt", &model::TDocProperties::Title},
    {"SubjEdt", &model::TDocProperties::Subject},
    {"AuthorEdt", &model::TDocProperties::Author},
    {"ManagerEdt", &model::TDocProperties::Manager},
    {"CompanyEdt", &model::TDocProperties::Company},
    {"CategoryEdt", &model::TDocProperties::Category},
    {"KeywordsEdt", &model::TDocProperties::Keywords},
    {"CommentMemo", &model::TDocProperties::Comments},
}};

// The options' "Propriétés du document à l'enregistrement".
constexpr uint32_t AskPropertiesOnFirstSave = 1u << 2;

model::TDocRange SentenceAt(model::TDoc& doc, const model::TDocPosition& position)
{
    model::TDocRange range;
    doc.GetSentenceAt(position, range);
    return range;
}

} // namespace

TDocPropertiesForm::TDocPropertiesForm(platform::TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetActiveControl(Find<platform::TEdit>("TitleEdt"));
}

void TDocPropertiesForm::SetProperties(const model::TDocProperties& properties)
{
    for (const auto& [name, field] : Boxes)
        if (auto* edit = Find<platform::TEdit>(name))
            edit->SetWideCaption(std::u16string_view(properties.*field).substr(0, MaxPropertyLength));
}

void TDocPropertiesForm::GetProperties(model::TDocProperties& properties) const
{
    // A box the layout lacks is skipped, so its field keeps the value the caller passed in.
    for (const auto& [name, field] : Boxes)
        if (auto* edit = Find<platform::TEdit>(name)) {
            std::u16string text = edit->GetWideCaption();
            if (text.size() > MaxPropertyLength)
                text.resize(MaxPropertyLength);
            properties.*field = std::move(text);
        }
}

bool EditDocProperties(model::TDocProperties& properties)
{
    TDocPropertiesForm form(nullptr);
    form.SetProperties(properties);
    if (!platform::RunModalAccepted(form))
        return false;
    form.GetProperties(properties);
    return true;
}

bool ShowDocumentPropertiesDialog(model::TDoc& doc)
{
    // The dialog works on a copy, so the document changes only through the action below and a
    // cancel leaves it as it was.
    model::TDocProperties properties = doc.Properties;
    if (!EditDocProperties(properties))
        return false;
    editing::actions::ChangeDocumentProperties(doc, properties);
    return true;
}

static std::unordered_set<uint32_t>& AskedDocuments()
{
    static std::unordered_set<uint32_t> asked;
    return asked;
}

bool WasAskedForProperties(const model::TDoc& doc)
{
    // A lookup by number rather than by address: a new document placed where a destroyed one stood
    // does not inherit its mark.
    return AskedDocuments().count(doc.ConstructionNumber()) != 0;
}

void SetAskedForProperties(const model::TDoc& doc, bool asked)
{
    if (asked)
        AskedDocuments().insert(doc.ConstructionNumber());
    else
        AskedDocuments().erase(doc.ConstructionNumber());
}

bool AskPropertiesBeforeFirstSave(model::TDoc& doc, bool insist)
{
    // Returning true means the save goes on without a question. These two conditions come first,
    // so `insist` cannot override them.
    if (!(platform::LoadSaveOptions().Flags & AskPropertiesOnFirstSave) ||
        doc.FormatCode == model::DocFormat::PlainText)
        return true;
    // `insist` lifts both tests here: a document already saved, or already asked, is then asked
    // again.
    if (!insist && (!doc.GetStateFlag(model::TStateFlag::NeverSaved) || WasAskedForProperties(doc)))
        return true;
    if (doc.Properties.Title.empty())
        doc.Properties.Title = model::SuggestFileName(doc, u"", false, SentenceAt);
    const bool accepted = EditDocProperties(doc.Properties);
    SetAskedForProperties(doc, true);
    return accepted;
}

} // namespace dialogs
