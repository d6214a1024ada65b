#include "model/TSection.h"

#include "host/base/THandleTable.h"

TSection::TSection(TDoc* owner) : m_owner(owner), m_handle(TSectionHandle(SectionHandles().Add(this))) {}

TSection::~TSection()
{
    SectionHandles().Remove(uint32_t(m_handle));
}

TSection* TSection::FromHandle(TSectionHandle handle)
{
    return static_cast<TSection*>(SectionHandles().Get(uint32_t(handle)));
}
