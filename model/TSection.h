#pragma once

#include "model/Handles.h"

class TDoc;

/// A section of a document: page setup, columns, headers and footers. The
/// section-end code of the content stream names it by handle. Owned by its
/// document's section list.
class TSection {
public:
    explicit TSection(TDoc* owner);
    ~TSection();
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;

    TSectionHandle Handle() const { return m_handle; }
    TDoc* Owner() const { return m_owner; }
    static TSection* FromHandle(TSectionHandle handle);

private:
    TDoc* m_owner;
    TSectionHandle m_handle;
};
