/*
 * Maps Windows character sets to code pages and back, and supplies byte-to-character tables for
 * single-byte text. Both directions search one shared table and fall back to a default, so they
 * return a usable value for any input. The decoding tables are built on first request and kept for
 * the rest of the run.
 */
#include "files/CodePages.h"

#include "platform/system/CharacterGroups.h"

#include "host/locale/CodePage.h"
#include "host/locale/Language.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace files {

namespace {
struct TCharSetCodePage {
    int32_t CharSet;
    uint16_t CodePage;
};
} // namespace

static constexpr TCharSetCodePage CharSetCodePages[] = {
    {0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
    {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 437},
};

uint16_t UserAnsiCodePage()
{
    return host::AnsiCodePageOf(host::UserDefaultLanguageId());
}

int32_t UserCharSet()
{
    return CharSetOfCodePage(UserAnsiCodePage());
}

uint16_t CodePageOfCharSet(int32_t charSet)
{
    for (const TCharSetCodePage& entry : CharSetCodePages)
        if (entry.CharSet == charSet)
            return entry.CodePage;
    return UserAnsiCodePage();
}

int32_t CharSetOfCodePage(uint16_t codePage)
{
    // The Oem entry is passed over, so 437 comes back as Ansi although CodePageOfCharSet maps 255
    // to it. The two functions are not exact inverses.
    for (const TCharSetCodePage& entry : CharSetCodePages)
        if (entry.CodePage == codePage && entry.CharSet != CharSet::Oem)
            return entry.CharSet;
    return CharSet::Ansi;
}

bool IsMultiByteCodePage(uint16_t codePage)
{
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 65001:
        return true;
    default:
        return false;
    }
}

const std::array<char16_t, 256>& SingleByteTable(uint16_t codePage)
{
    static std::mutex lock;
    // The map is never destroyed and each array has its own allocation, so a returned reference
    // stays good after the lock is released and when other tables are added.
    static auto* tables = new std::map<uint16_t, std::unique_ptr<std::array<char16_t, 256>>>;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = (*tables)[codePage];
    if (!slot) {
        slot = std::make_unique<std::array<char16_t, 256>>();
        for (int b = 0; b < 256 && codePage == SymbolCodePage; ++b)
            (*slot)[size_t(b)] = char16_t(b);
        for (int b = 0; b < 256 && codePage != SymbolCodePage; ++b) {
            const char byte = char(b);
            // A byte that does not decode to exactly one UTF-16 unit on its own becomes U+FFFD.
            const std::u16string text = host::DecodeCodePage(std::string_view(&byte, 1), codePage);
            (*slot)[size_t(b)] = text.size() == 1 ? text[0] : char16_t(0xFFFD);
        }
    }
    return *slot;
}

void MacRomanBytesToAnsi(const uint8_t* in, uint8_t* out, size_t count)
{
    platform::MacRomanToAnsi(in, out, count);
}

} // namespace files
