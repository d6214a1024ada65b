#include "model/TAutoList.h"

#include "host/base/THandleTable.h"

TAutoList::TAutoList(TDoc* owner) : m_owner(owner), m_handle(TListHandle(ListHandles().Add(this))) {}

TAutoList::~TAutoList()
{
    ListHandles().Remove(uint32_t(m_handle));
}

TAutoList* TAutoList::FromHandle(TListHandle handle)
{
    return static_cast<TAutoList*>(ListHandles().Get(uint32_t(handle)));
}
