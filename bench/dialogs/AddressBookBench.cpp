// address_book_bench: a book of 10,000 entries (French names and two-line addresses, in no order, a
// hundred of them named twice) read from its file, put in order by the list rules and written back
// through a temporary file, as the address book editor does on opening and on OK.
//
//   BM_ReadSortWrite10000Entries   the whole round; BM_Sort10000Entries   the list rules alone.

#include "dialogs/tools/AddressBooks.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

dialogs::TEnvAddressList Entries()
{
    static const char16_t* const First[] = {u"Élodie", u"Marc", u"Zoé",  u"Jérôme",
                                            u"Anaïs",  u"Luc",  u"Chloé"};
    static const char16_t* const Last[] = {u"Durand",   u"Lefèvre",  u"Martin",
                                           u"Bérenger", u"Ollivier", u"Roux"};
    dialogs::TEnvAddressList entries;
    uint32_t seed = 12345;
    for (int32_t i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int32_t n = i < 100 ? i : int32_t(seed % 100000u);
        std::u16string name = std::u16string(First[n % 7]) + u" " + Last[(n / 7) % 6] + u" " +
                              host::Utf8ToUtf16(std::to_string(n));
        entries.push_back({name, name + u"\n" + host::Utf8ToUtf16(std::to_string(n % 200)) +
                                     u" rue de la République\n75011 Paris"});
    }
    return entries;
}

void BM_ReadSortWrite10000Entries(benchmark::State& state)
{
    host::SetUserLocale("fr-FR");
    const fs::path file = fs::temp_directory_path() / ("carnet-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file, std::ios::binary) << dialogs::AddressBookBytes(Entries());
    const std::u16string name = host::Utf8ToUtf16(file.string());
    for (auto _ : state) {
        dialogs::TEnvAddressList entries;
        if (!dialogs::LoadAddressBook(name, entries) || !dialogs::SaveAddressBook(name, entries))
            state.SkipWithError("the book could not be read or written");
        benchmark::DoNotOptimize(entries.data());
    }
    fs::remove(file);
}

void BM_Sort10000Entries(benchmark::State& state)
{
    host::SetUserLocale("fr-FR");
    const dialogs::TEnvAddressList entries = Entries();
    for (auto _ : state) {
        dialogs::TEnvAddressList copy = entries;
        dialogs::SortAddressEntries(copy);
        benchmark::DoNotOptimize(copy.data());
    }
}

} // namespace

BENCHMARK(BM_ReadSortWrite10000Entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort10000Entries)->Unit(benchmark::kMillisecond);
