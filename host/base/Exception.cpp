/*
 * Defines the virtual destructors of both exception classes out of line.
 */
#include "host/base/Exception.h"

namespace host {

Exception::~Exception() = default;
EAbort::~EAbort() = default;

} // namespace host
