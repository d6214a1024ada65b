#include "model/TField.h"

#include "host/base/THandleTable.h"

TField::TField(TDoc* owner) : m_owner(owner), m_handle(TFieldHandle(FieldHandles().Add(this))) {}

TField::~TField()
{
    FieldHandles().Remove(uint32_t(m_handle));
}

TField* TField::FromHandle(TFieldHandle handle)
{
    return static_cast<TField*>(FieldHandles().Get(uint32_t(handle)));
}
