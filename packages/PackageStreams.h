#pragma once

namespace host {
class TMemory;
}
namespace model {
class TPar;
}

namespace packages {

/// Appends a stream's elements (characters and codes) to a paragraph one by one,
/// as a reader appends what it reads: for stream bytes made during the same load.
void AppendStreamElements(model::TPar& paragraph, const host::TMemory& stream);

} // namespace packages
