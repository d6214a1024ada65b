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

#include <new>

namespace wordbinary {

namespace {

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

class TWordBinaryFormats final : public files::TWordBinaryFormats {
public:
    files::TFormatTest TestWordBinary(files::TLoadContext& context) override
    {
        auto state = std::make_unique<TWordBinaryState>();
        state->Source = SourceOf(context);
        auto storage = host::TCompoundFile::Open(*state->Source);
        if (!storage)
            return files::TFormatTest::Failed;
        state->Storage = storage.TakeValue();
        auto main = state->Storage->OpenStream(u"WordDocument");
        if (!main || main.Value().Size() < 0x20)
            return files::TFormatTest::Failed;
        state->Main = main.TakeValue();
        state->Fib.resize(size_t(std::min<uint64_t>(1536, state->Main.Size())));
        if (!state->Main.ReadAt(0, state->Fib.data(), state->Fib.size()))
            return files::TFormatTest::Failed;
        const uint16_t ident = uint16_t(state->Fib[0] | state->Fib[1] << 8);
        const uint16_t version = uint16_t(state->Fib[2] | state->Fib[3] << 8);
        if ((ident != 0xA5EC && ident != 0xA5DC) || version <= 100)
            return files::TFormatTest::Failed;
        context.FormatState = std::move(state);
        return files::TFormatTest::Passed;
    }

    host::TStatus ReadDocFile(files::TLoadContext& context) override
    {
        auto* state = dynamic_cast<TWordBinaryState*>(context.FormatState.get());
        if (!state && TestWordBinary(context) == files::TFormatTest::Passed)
            state = dynamic_cast<TWordBinaryState*>(context.FormatState.get());
        if (!state) {
            // A file named as a Word document that is none: refused, never read as text.
            platform::ShowError(platform::FormatMessageText(
                "Le fichier \"%s\" n'est pas dans un format que Corvalen sait lire.",
                files::DisplayFileName(context.Options.FileName)));
            context.Doc.SetStateFlag(model::TStateFlag::ErrorReported, true);
            return host::TError{"the file is not a Word document"};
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
