#pragma once

// Reading the encrypted format: the password loop, the verification pass over
// the whole file and the deciphering of the read window.

#include "host/base/TResult.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace files {

class TLoadContext;

/// Asks for the password, checks it and puts a decryptor on the context's
/// window, which is then read again from the start of the file. An error with
/// its reason when the document cannot be deciphered; the loader then reports a
/// failed load unless the document's ErrorReported state flag says that the
/// reason was shown or the user cancelled.
host::TStatus BeginDecryption(TLoadContext& context);

/// Results of checking an encrypted file with a password.
enum class TEncryptedCheck : uint8_t { Valid, WrongPassword, Damaged, ReadError };

/// Deciphers the file open on `fileDescriptor` (`size` bytes) with the password
/// and compares its check value. A failed check whose payload still begins with
/// "{\rtf" is a damaged file, not a wrong password.
TEncryptedCheck VerifyEncryptedFile(int fileDescriptor, uint64_t size, const char* password,
                                    size_t passwordSize);

/// The password the open dialog's preview used for a file: the load of that
/// file tries it first. Kept enciphered for memory until forgotten.
void SetPreviewPassword(std::u16string_view fileName, std::string_view password);
void ForgetPreviewPassword();
/// The password remembered with the box "Essayer d'ouvrir tous les documents
/// cryptés avec ce mot de passe": tried on every encrypted document while on.
bool TriesRememberedPassword();
void ForgetRememberedPassword();

} // namespace files
