#pragma once

// Address books: plain text files of named postal addresses in one folder of
// the user's data, read and written here, and the rules every list of entries
// keeps (names unique, duplicates dropped, sorted). The dialogs that show them
// are built on these functions.

#include "host/base/TResult.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// One named address. The address's lines are separated by CR LF.
struct TEnvAddress {
    std::u16string Name;
    std::u16string Address;
    bool operator==(const TEnvAddress&) const = default;
};
using TEnvAddressList = std::vector<TEnvAddress>;

constexpr size_t MaxAddressNameLength = 128;
constexpr size_t MaxAddressLength = 512;

/// The entries of a book's text: entries are separated by empty lines; an entry's
/// first line is its name (cut to 128 characters), the lines after it its address
/// (cut to 512 characters); an entry without a name or an address line is dropped.
/// Lines end in CR LF, LF or CR.
TEnvAddressList ParseAddressBook(std::u16string_view text);
/// The bytes of a book: UTF-8, with a byte-order mark only when the text holds a
/// character outside ASCII, lines ending in CR LF, one empty line between entries.
std::string AddressBookBytes(const TEnvAddressList& entries);

/// The list rules, applied after every read and every change: a later entry named
/// as an earlier one (case ignored) is dropped when its address is the same (case
/// ignored), else renamed "Name (2)", "Name (3)", ... (a " (n)" it ends with is
/// taken off first); then sorted by name, case ignored, in the user's string sort.
void SortAddressEntries(TEnvAddressList& entries);

/// An address as the entry editor stores it: every empty line holds one space, so
/// that it cannot end the entry in the file.
std::u16string KeepEmptyAddressLines(std::u16string_view address);

/// Reads a book and appends its entries, then applies the rules. The error is the
/// message to show (unreadable, not a regular file, too large).
host::TStatus LoadAddressBook(std::u16string_view fileName, TEnvAddressList& entries);
/// Writes the entries through a temporary file renamed over the book, so that a
/// failure leaves the book as it was. The error is "Impossible d'enregistrer le
/// carnet d'adresses "%s"." with the book's name.
host::TStatus SaveAddressBook(std::u16string_view fileName, const TEnvAddressList& entries);

/// The books' folder: the user folder + "Carnets d'adresses/" (not created).
std::u16string AddressBookFolder();
/// Every "*.txt" under the folder, each folder's subfolders before its own files;
/// links to folders are never followed.
std::vector<std::u16string> ListAddressBooks(std::u16string_view folder);
/// A book's name as lists show it: its file name without folder and extension.
std::u16string AddressBookDisplayName(std::u16string_view fileName);
/// The first "Mon carnet d'adresses %d.txt" (from 1) that names nothing in the folder.
std::u16string FirstFreeAddressBookName(std::u16string_view folder);

/// The text the insertion command puts at the caret: each address followed by a
/// line break, with one more line break before every address but the first. Line
/// breaks are "\r" (a paragraph end, as typed).
std::u16string AddressesInsertionText(const TEnvAddressList& chosen);

/// True when an entry of the list has this address (case ignored).
bool HoldsAddress(const TEnvAddressList& entries, std::u16string_view address);

} // namespace dialogs
