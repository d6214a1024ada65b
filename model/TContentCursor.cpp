/*
 * Starts walks over a whole memory block or paragraph in place, so the content must outlive the
 * cursor.
 */
#include "model/TContentCursor.h"

#include "host/base/TMemory.h"
#include "model/TPar.h"

namespace model {

TContentCursor::TContentCursor(const host::TMemory& content) : TContentCursor(content.Data(), content.Size())
{
}

TContentCursor::TContentCursor(const TPar& paragraph) : TContentCursor(paragraph.Content()) {}

} // namespace model
