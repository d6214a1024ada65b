// Reads any bytes as the symbol dialog's stored lines ("FavSymbols", "SymbolHotKeys") and as texts
// typed into its code box and into the formatting dialogs' number boxes. Damaged lines are skipped:
// every favourite read is a character of the basic plane in a named font and stores and reads back
// the same; a symbol's shortcut set among any lines is found again and goes when cleared.

#include "dialogs/format/HotKeyEntry.h"
#include "dialogs/format/Symbols.h"
#include "dialogs/format/UnitText.h"
#include "host/base/Utf.h"
#include "model/Units.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace dialogs;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::vector<std::u16string> wide;
    for (size_t start = 0; start <= bytes.size();) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        lines.emplace_back(bytes.substr(start, end - start));
        wide.push_back(host::Utf8ToUtf16(lines.back()));
        start = end + 1;
    }

    const std::vector<TFavouriteSymbol> favourites = ReadFavouriteSymbols(wide);
    for (const TFavouriteSymbol& favourite : favourites)
        if (favourite.Font.empty() || favourite.Code < 32 ||
            (favourite.Code >= 0xD800 && favourite.Code <= 0xDFFF))
            std::abort();
    if (ReadFavouriteSymbols(WriteFavouriteSymbols(favourites)) != favourites)
        std::abort();

    for (const std::u16string& text : wide)
        for (const bool hexadecimal : {false, true}) {
            const uint32_t code = ParseCharCode(text, hexadecimal);
            if (code != InvalidCharCode && (code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)))
                std::abort();
            for (int unit = 0; unit < model::MeasureUnit::Count; ++unit) {
                int32_t value = 0;
                (void)ReadLengthWithUnit(text, unit, 2, value);
            }
        }

    for (const std::string& line : lines)
        (void)FindSymbolHotKey(lines, host::Utf8ToUtf16(line.substr(0, line.find('\t'))), 65);
    const std::u16string font = wide.front().substr(0, wide.front().find(u'\t'));
    if (!font.empty() && font.find(u'\t') == std::u16string::npos) {
        SetSymbolHotKey(lines, font, 0x2014, 0x0441);
        if (FindSymbolHotKey(lines, font, 0x2014) != 0x0441)
            std::abort();
        SetSymbolHotKey(lines, font, 0x2014, 0);
        if (FindSymbolHotKey(lines, font, 0x2014) != 0)
            std::abort();
    }
    return 0;
}
