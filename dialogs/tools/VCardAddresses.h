#pragma once

// Addresses imported from vCard files (versions 2.1, 3.0 and 4.0): one entry for
// each postal address of each card, named after the card's person.

#include "dialogs/tools/AddressBooks.h"
#include "host/base/TResult.h"

#include <string_view>

namespace dialogs {

/// The entries of a vCard text: for each card, its formatted name (FN, else N as
/// "given family"), and for each ADR an address of the name's line, the street
/// lines, "postal code locality", the region and the country. Folded lines,
/// backslash escapes and 2.1's QUOTED-PRINTABLE with its CHARSET are read;
/// nested cards are skipped; a last card without its END is kept. When a card has
/// several addresses, each name says which ("domicile", "travail"). The error
/// (naming the file without its folder) when no address was found.
host::TResult<TEnvAddressList> ParseVCardAddresses(std::u16string_view text, std::u16string_view fileName);
/// The same on a file's text (see ReadToolTextFile).
host::TResult<TEnvAddressList> ReadVCardAddressFile(std::u16string_view fileName);

} // namespace dialogs
