#pragma once

#include "model/Handles.h"

class TDoc;

/// A list definition: how the numbers of each of its nine levels are counted,
/// written and placed. Paragraph formats name it by handle. Owned by its
/// document's list of list definitions.
class TAutoList {
public:
    explicit TAutoList(TDoc* owner);
    ~TAutoList();
    TAutoList(const TAutoList&) = delete;
    TAutoList& operator=(const TAutoList&) = delete;

    TListHandle Handle() const { return m_handle; }
    TDoc* Owner() const { return m_owner; }
    static TAutoList* FromHandle(TListHandle handle);

private:
    TDoc* m_owner;
    TListHandle m_handle;
};
