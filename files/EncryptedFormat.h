#pragma once

// Reading the encrypted format: the password loop, the verification pass over
// the whole file and the deciphering of the read window.

#include <cstddef>
#include <cstdint>

namespace files {

class TEncryptedFormat;

/// The encrypted format's reader as the files registry holds it (installed at start-up).
TEncryptedFormat& EncryptedFormatService();

/// Results of checking an encrypted file with a password.
enum class TEncryptedCheck : uint8_t { Valid, WrongPassword, Damaged, ReadError };

/// Deciphers the file open on `fileDescriptor` (`size` bytes) with the password
/// and compares its check value. A failed check whose payload still begins with
/// "{\rtf" is a damaged file, not a wrong password.
TEncryptedCheck VerifyEncryptedFile(int fileDescriptor, uint64_t size, const char* password, size_t passwordSize);

} // namespace files
