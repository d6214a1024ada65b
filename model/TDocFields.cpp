/*
 * Keeps a document's fields in a list of owning pointers and lets them move to another document.
 * DetachField passes ownership to the caller and AttachField takes it back, while HandOverField
 * also changes the owner the field records. Ownership is judged by that record and not by the
 * list, so a detached field still counts as the document's own.
 */
#include "model/TDocFields.h"

#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <memory>

namespace model {

TDocFields::TDocFields(TDoc& doc) : m_doc(doc) {}

TDocFields::~TDocFields() = default;

TField* TDocFields::NewField()
{
    m_fields.push_back(std::make_unique<TField>(&m_doc));
    return m_fields.back().get();
}

void TDocFields::DeleteField(TField* field)
{
    std::erase_if(m_fields, [field](const auto& f) { return f.get() == field; });
}

std::unique_ptr<TField> TDocFields::DetachField(TField* field)
{
    std::unique_ptr<TField> owned;
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        if (it->get() == field) {
            owned = std::move(*it);
            m_fields.erase(it);
            break;
        }
    }
    return owned;
}

void TDocFields::AttachField(std::unique_ptr<TField> field)
{
    m_fields.push_back(std::move(field));
}

std::unique_ptr<TField> TDocFields::HandOverField(TField* field, TDoc& target)
{
    std::unique_ptr<TField> owned = DetachField(field);
    // A field missing from the list yields null here, and its recorded owner stays as it was.
    if (owned)
        owned->ChangeOwner(&target);
    return owned;
}

bool TDocFields::OwnsField(TFieldHandle handle) const
{
    const TField* field = TField::FromHandle(handle);
    return field && field->Owner() == &m_doc;
}

TField* TDocFields::GetDropCap(int32_t paragraphIndex)
{
    TPar* par = m_doc.Paragraph(paragraphIndex);
    par->NormaliseContent();
    // The flag spares the field lookup for paragraphs without a drop cap.
    if (!par->HasFlag(ParFlag::DropCap))
        return nullptr;
    TDocPosition start;
    StartOfParagraph(paragraphIndex, start);
    return Services().Editing().FieldOfKindAt(m_doc, start, ObjectKind::DropCap);
}

} // namespace model
