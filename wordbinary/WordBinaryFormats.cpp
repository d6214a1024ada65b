#include "wordbinary/WordBinaryFormats.h"

#include "wordbinary/DocReader.h"
#include "wordbinary/DocWriter.h"
#include "wordbinary/WriteReader.h"

#include "files/LoadContext.h"
#include "files/LoaderInternal.h"
#include "files/Services.h"

#include "host/storage/ByteSource.h"
#include "host/storage/CompoundFile.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"

#include <cstring>
#include <new>

namespace wordbinary {

namespace {

constexpr uint8_t CompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

/// What the format test found, kept for the reader: the open storage and the FIB.
class TWordBinaryState final : public files::TFormatState {
public:
    std::unique_ptr<host::TByteSource> Source;
    std::unique_ptr<host::TCompoundFile> Storage;
    host::TCompoundStream Main;
    std::vector<uint8_t> Fib;
};

std::unique_ptr<host::TByteSource> SourceOf(const files::TLoadContext& context)
{
    if (context.Options.Source == model::TDocSource::Memory)
        return std::make_unique<host::TMemorySource>(context.Options.Block,
                                                     context.Options.Block ? context.Options.Length : 0);
    return std::make_unique<host::TFileSource>(context.Doc.FileHandle, context.Window.FileSize());
}

/// FIB identifiers: Word 97 and later, Word 6, and Word 95 as some programs wrote it.
constexpr uint16_t Word97Ident = 0xA5EC;
constexpr uint16_t Word6Ident = 0xA5DC;
constexpr uint16_t Word95Ident = 0xA699;
/// Word 1 and Word 2 files: not compound files, their FIB at the start of the file.
constexpr uint16_t Word1Ident = 0xA59B;
constexpr uint16_t Word2Ident = 0xA5DB;

/// Why a file taken as a Word document is not read: the reason the user is told (empty when
/// the reader shows a message of its own) and the one for the log.
struct TRefusal {
    std::string Reason;
    std::string Error;
    bool Encrypted = false;
};

/// Tests the file as a Word document and keeps what it found in `state`; on failure says why.
bool ExamineWordBinary(files::TLoadContext& context, std::unique_ptr<TWordBinaryState>& state,
                       TRefusal& refusal)
{
    state = std::make_unique<TWordBinaryState>();
    state->Source = SourceOf(context);
    auto storage = host::TCompoundFile::Open(*state->Source);
    if (!storage) {
        uint8_t head[4] = {};
        const bool flat = state->Source->ReadAt(0, head, 4);
        const uint16_t ident = uint16_t(head[0] | head[1] << 8);
        if (flat && (ident == Word1Ident || ident == Word2Ident)) {
            refusal.Reason = "les documents Word 1 et Word 2 ne peuvent pas être lus, enregistrez-le dans un "
                             "format plus récent";
            refusal.Error = "the file is a Word 1 or Word 2 document";
            return false;
        }
        refusal.Reason = "la structure interne du fichier est endommagée";
        refusal.Error = storage.Error().Message;
        return false;
    }
    state->Storage = storage.TakeValue();
    // A compound file that holds an encrypted package is an encrypted DOCX document.
    if (state->Storage->HasStream(u"EncryptedPackage") && state->Storage->HasStream(u"EncryptionInfo")) {
        refusal.Encrypted = true;
        refusal.Error = "the document is an encrypted package";
        return false;
    }
    auto main = state->Storage->OpenStream(u"WordDocument");
    if (!main) {
        refusal.Reason = "le fichier ne contient pas de document Word";
        refusal.Error = "the compound file has no Word document stream";
        return false;
    }
    if (main.Value().Size() < 0x20) {
        refusal.Reason = "l'en-tête du document Word est endommagé";
        refusal.Error = "the Word document's header is cut short";
        return false;
    }
    state->Main = main.TakeValue();
    state->Fib.resize(size_t(std::min<uint64_t>(1536, state->Main.Size())));
    if (!state->Main.ReadAt(0, state->Fib.data(), state->Fib.size())) {
        refusal.Reason = "l'en-tête du document Word ne peut pas être lu";
        refusal.Error = "the Word document's header cannot be read";
        return false;
    }
    const uint16_t ident = uint16_t(state->Fib[0] | state->Fib[1] << 8);
    const uint16_t version = uint16_t(state->Fib[2] | state->Fib[3] << 8);
    if (ident != Word97Ident && ident != Word6Ident && ident != Word95Ident) {
        refusal.Reason = "le document Word est d'un type inconnu";
        refusal.Error = "the Word document's identifier is unknown";
        return false;
    }
    if (version <= 100) {
        refusal.Reason =
            "les documents Word antérieurs à Word 6 ne peuvent pas être lus, enregistrez-le dans "
            "un format plus récent";
        refusal.Error = "the Word document is older than Word 6";
        return false;
    }
    return true;
}

/// Refuses a file with its reason: an encrypted document gets the message of encrypted Word
/// documents; another program's file named as a Word document, the one for unknown formats.
host::TStatus Refuse(files::TLoadContext& context, const TRefusal& refusal)
{
    const std::string name = files::DisplayFileName(context.Options.FileName);
    if (refusal.Encrypted) {
        ShowEncryptedMessage(context);
        return host::TError{refusal.Error};
    }
    uint8_t head[8] = {};
    const bool compound =
        SourceOf(context)->ReadAt(0, head, 8) && std::memcmp(head, CompoundSignature, 8) == 0;
    const uint16_t ident = uint16_t(head[0] | head[1] << 8);
    if (!compound && ident != Word1Ident && ident != Word2Ident) {
        // A file named as a Word document that is none: refused, never read as text.
        platform::ShowError(platform::FormatMessageText(
            "Le fichier \"%s\" n'est pas dans un format que Corvalen sait lire.", name));
        context.Doc.SetStateFlag(model::TStateFlag::ErrorReported, true);
        return host::TError{"the file is not a Word document"};
    }
    context.FailureReason = refusal.Reason;
    return host::TError{refusal.Error};
}

class TWordBinaryFormats final : public files::TWordBinaryFormats {
public:
    files::TFormatTest TestWordBinary(files::TLoadContext& context) override
    {
        std::unique_ptr<TWordBinaryState> state;
        TRefusal refusal;
        if (!ExamineWordBinary(context, state, refusal))
            return files::TFormatTest::Failed;
        context.FormatState = std::move(state);
        return files::TFormatTest::Passed;
    }

    host::TStatus ReadDocFile(files::TLoadContext& context) override
    {
        auto* state = dynamic_cast<TWordBinaryState*>(context.FormatState.get());
        if (!state) {
            std::unique_ptr<TWordBinaryState> examined;
            TRefusal refusal;
            if (!ExamineWordBinary(context, examined, refusal))
                return Refuse(context, refusal);
            context.FormatState = std::move(examined);
            state = dynamic_cast<TWordBinaryState*>(context.FormatState.get());
        }
        try {
            TDocReader reader(context, *state->Storage, state->Main, state->Fib);
            return reader.Read();
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        return host::TError{"out of memory reading the Word document"};
    }

    host::TStatus ReadWriFile(files::TLoadContext& context) override
    {
        try {
            return ReadWriteDocument(context);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        return host::TError{"out of memory reading the Write document"};
    }

    host::TStatus WriteDocFile(files::TSaveContext& context) override
    {
        try {
            return WriteDocument(context);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        return host::TError{"out of memory writing the document"};
    }
};

} // namespace

files::TWordBinaryFormats& WordBinaryFormatsService()
{
    static auto* service = new TWordBinaryFormats;
    return *service;
}

void InstallDefaultServices()
{
    files::Services().Install(&WordBinaryFormatsService());
}

} // namespace wordbinary
