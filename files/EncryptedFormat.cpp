/*
 * Opens encrypted documents: it finds a password that fits, then leaves the shared encryption
 * manager keyed so that the read window is deciphered as it fills. BeginDecryption tries a kept
 * password first and asks the user after that, and each candidate goes through a full pass over
 * the file in VerifyEncryptedFile. That pass uses up the key state, so the header is opened again
 * before reading starts. Passwords kept between loads are enciphered with the manager's memory
 * key.
 */
#include "files/EncryptedFormat.h"

#include "files/Encryption.h"
#include "files/LoadContext.h"
#include "files/LoaderInternal.h"
#include "files/Services.h"

#include "host/base/TSecret.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

using namespace model;

// pread leaves the descriptor's own position alone, so checking does not disturb other readers of
// the file. Reaching the end before count bytes have arrived is a failure.
static bool ReadAt(int fd, uint8_t* bytes, size_t count, uint64_t offset)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, bytes + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

TEncryptedCheck VerifyEncryptedFile(int fd, uint64_t size, const char* password, size_t passwordSize)
{
    // The file must hold at least a header and a trailer; this also keeps the subtraction below
    // from wrapping.
    if (size < EncryptedHeaderSize + EncryptedTrailerSize)
        return TEncryptedCheck::Damaged;
    TEncryptionManager& cipher = GetEncryptionManager();
    const uint64_t payloadEnd = size - EncryptedTrailerSize;
    std::vector<uint8_t> chunk(16384);
    bool rtf = false;
    for (uint64_t offset = 0; offset < payloadEnd;) {
        const size_t count = size_t(std::min<uint64_t>(chunk.size(), payloadEnd - offset));
        if (!ReadAt(fd, chunk.data(), count, offset)) {
            cipher.WipeKeys();
            return TEncryptedCheck::ReadError;
        }
        size_t start = 0;
        // Opening the header loads the session keys, so it has to happen before any payload byte
        // is deciphered. The header's own bytes are then skipped.
        if (offset == 0) {
            cipher.OpenEncryptedHeader(chunk.data(), std::string_view(password, passwordSize));
            start = EncryptedHeaderSize;
        }
        cipher.DecryptBuffer(chunk.data() + start, count - start);
        // These five bytes are the only hint of a right password that does not need the whole
        // file.
        if (offset == 0)
            rtf = count - start >= 5 && std::memcmp(chunk.data() + start, "{\\rtf", 5) == 0;
        offset += count;
    }
    // The expected value must be taken before the trailer is deciphered, because DecryptBuffer
    // adds each byte it deciphers to the accumulator behind that value.
    const TKey16 expected = cipher.TrailerValue();
    uint8_t trailer[EncryptedTrailerSize];
    if (!ReadAt(fd, trailer, sizeof trailer, payloadEnd)) {
        cipher.WipeKeys();
        return TEncryptedCheck::ReadError;
    }
    cipher.DecryptBuffer(trailer, sizeof trailer);
    cipher.WipeKeys();
    if (std::memcmp(trailer, expected.data(), sizeof trailer) == 0)
        return TEncryptedCheck::Valid;
    // If the text began as RTF, the password fitted and the fault lies in the file; otherwise the
    // password is taken to be wrong.
    return rtf ? TEncryptedCheck::Damaged : TEncryptedCheck::WrongPassword;
}

namespace {

/// Deciphers the read window as it is filled: the header reads as spaces, the
/// rest is deciphered in order; the reader stops at the document's last brace,
/// before the deciphered check value.
class TCodDecryptor final : public TWindowDecryptor, public TFormatState {
public:
    // The cipher's state moves on with each byte, so the windows must arrive in file order,
    // without gaps and once each. A window that straddles the header's end is blanked up to that
    // point and deciphered from there on.
    void Decrypt(uint8_t* bytes, size_t size, uint64_t fileOffset) override
    {
        size_t start = 0;
        if (fileOffset < EncryptedHeaderSize) {
            start = size_t(std::min<uint64_t>(size, EncryptedHeaderSize - fileOffset));
            std::memset(bytes, ' ', start);
        }
        GetEncryptionManager().DecryptBuffer(bytes + start, size - start);
    }
    // The keys belong to the shared manager, so destroying this object also ends any other use of
    // its current session.
    ~TCodDecryptor() override { GetEncryptionManager().WipeKeys(); }
};

/// Passwords kept for later loads, enciphered for memory, never in the clear.
struct TKeptPasswords {
    // The preview password is tied to one file name, while the remembered one may serve for any
    // document as long as TryRemembered is set.
    std::u16string PreviewFile;
    host::TSecret Preview;
    host::TSecret Remembered;
    bool TryRemembered = false;
};

TKeptPasswords& KeptPasswords()
{
    static auto* kept = new TKeptPasswords;
    return *kept;
}

} // namespace

host::TStatus BeginDecryption(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    // The document takes its name only once it is read: messages name the file being opened.
    const std::u16string& name = context.Options.FileName;
    const int fd = doc.FileHandle;
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return host::TError{"the encrypted file is not open"};
    const uint64_t size = uint64_t(info.st_size);
    TEncryptionManager& cipher = GetEncryptionManager();
    host::TSecret password;
    bool automatic = false;
    TKeptPasswords& kept = KeptPasswords();
    // Only one kept password is tried: the document's own key first, then the preview's for the
    // same file name, then the remembered one. If it does not fit, the loop turns to the dialog.
    if (!doc.EncryptionKey.Empty()) {
        cipher.DecipherFromMemory(doc.EncryptionKey, password);
        automatic = true;
    } else if (!kept.Preview.Empty() && kept.PreviewFile == name) {
        cipher.DecipherFromMemory(kept.Preview, password);
        automatic = true;
    } else if (kept.TryRemembered && !kept.Remembered.Empty()) {
        cipher.DecipherFromMemory(kept.Remembered, password);
        automatic = true;
    }
    for (;;) {
        if (password.Empty()) {
            bool rememberForAll = false;
            if (!Services().Dialogs().AskOpenPassword(name, password, rememberForAll)) {
                doc.SetStateFlag(TStateFlag::ErrorReported, true);
                return host::TError{"no password was given"};
            }
            if (rememberForAll) {
                cipher.EncipherForMemory(password.View(), kept.Remembered);
                kept.TryRemembered = true;
            }
            automatic = false;
        }
        switch (VerifyEncryptedFile(fd, size, password.Data(), password.Size())) {
        // This break leaves only the switch, and the one after the switch leaves the loop. A
        // continue inside the switch starts the next attempt.
        case TEncryptedCheck::Valid:
            break;
        case TEncryptedCheck::ReadError:
            ReportFileError(LoaderText::ReadError, name);
            doc.SetStateFlag(TStateFlag::ErrorReported, true);
            return host::TError{"the encrypted file could not be read"};
        case TEncryptedCheck::Damaged:
            ReportFileError("Le document crypté \"%s\" est endommagé et ne peut pas être ouvert.", name);
            doc.SetStateFlag(TStateFlag::ErrorReported, true);
            return host::TError{"the encrypted document is damaged"};
        case TEncryptedCheck::WrongPassword:
            // The emptied password makes the next round ask the user. A kept password that fails
            // is dropped without a message, since the user did not type it for this file.
            password.Clear();
            if (automatic)
                continue;
            if (platform::ShowMessageBox(
                    "Mot de passe incorrect. Voulez-vous essayer d'ouvrir ce document crypté avec "
                    "un autre mot de passe ?",
                    platform::TMessageKind::Confirmation,
                    platform::MessageButtons::Yes | platform::MessageButtons::No) !=
                platform::ModalResult::Yes) {
                doc.SetStateFlag(TStateFlag::ErrorReported, true);
                return host::TError{"the password is wrong"};
            }
            continue;
        }
        break;
    }
    uint8_t header[EncryptedHeaderSize];
    if (!ReadAt(fd, header, sizeof header, 0)) {
        ReportFileError(LoaderText::ReadError, name);
        doc.SetStateFlag(TStateFlag::ErrorReported, true);
        return host::TError{"the encrypted file's header could not be read"};
    }
    // The document keeps the password in enciphered form, so a later load of it can go ahead
    // without asking. This has to come before the password is cleared below.
    cipher.EncipherForMemory(password.View(), doc.EncryptionKey);
    cipher.OpenEncryptedHeader(header, password.View());
    password.Clear();
    // The header was deciphered in place, so this buffer now holds the session keys in the clear.
    host::WipeBytes(header, sizeof header);
    auto decryptor = std::make_unique<TCodDecryptor>();
    // The window gets a plain pointer while FormatState takes over the object, so FormatState must
    // keep it for as long as the window reads.
    context.Window.SetDecryptor(decryptor.get());
    context.FormatState = std::move(decryptor);
    if (::lseek(fd, 0, SEEK_SET) != 0 || !context.Window.OpenFile(fd, size)) {
        ReportFileError(LoaderText::ReadError, name);
        doc.SetStateFlag(TStateFlag::ErrorReported, true);
        return host::TError{"the encrypted file could not be read"};
    }
    return host::TStatus::Ok();
}

void SetPreviewPassword(std::u16string_view fileName, std::string_view password)
{
    TKeptPasswords& kept = KeptPasswords();
    kept.PreviewFile = fileName;
    GetEncryptionManager().EncipherForMemory(password, kept.Preview);
}

void ForgetPreviewPassword()
{
    TKeptPasswords& kept = KeptPasswords();
    kept.PreviewFile.clear();
    kept.Preview.Clear();
}

bool TriesRememberedPassword()
{
    return KeptPasswords().TryRemembered;
}

void ForgetRememberedPassword()
{
    TKeptPasswords& kept = KeptPasswords();
    kept.Remembered.Clear();
    kept.TryRemembered = false;
}

} // namespace files
