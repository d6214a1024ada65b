#pragma once

#include <string_view>

namespace files {
class TLoadContext;
}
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

/// Appends text read from a file to the paragraph being built: characters of a
/// special kind (tab, breaks, hyphens, no-break space) as their codes.
void AppendReadText(files::TLoadContext& context, std::u16string_view text);

} // namespace packages
