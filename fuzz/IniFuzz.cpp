// Reads any bytes as a settings file: the ini reader, the typed reads of the settings store (the
// split long strings of old settings included) and every key the options read from their sections.
// The first byte chooses the form: bit 0 accepts text without a byte-order mark as it is, bit 1
// reads the file as settings of an old version.

#include "platform/settings/OptionRecords.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/settings/TSettingsStorage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t form = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool oldSettings = (form & 2) != 0;
    SetSettingsVersions(oldSettings ? 10200003 : 0);
    std::unique_ptr<TIniFile> ini = TIniFile::FromText(text, (form & 1) != 0);

    const std::vector<std::string> sections = ini->SectionNames();
    for (size_t s = 0; s < std::min<size_t>(sections.size(), 16); ++s) {
        ini->OpenKey(sections[s]);
        const std::vector<std::string> names = ini->ValueNames();
        for (size_t n = 0; n < std::min<size_t>(names.size(), 16); ++n) {
            const std::string& name = names[n];
            (void)ini->ReadIntegerDef(name, 0);
            (void)ini->ReadInteger(name, -5, 7, 300);
            (void)ini->ReadBool(name, true);
            (void)ini->ReadWideString(name, u"");
            (void)ini->ReadLongString(name, "");
            (void)ini->ReadHexBlob(name);
            std::array<uint8_t, 3> bytes{};
            ini->ReadBytes(name, bytes, 0x000102, 0x7F7F7F, 0x010203);
            std::array<uint8_t, 4> fixed{};
            ini->ReadHexFixed(name, fixed, {});
        }
    }

    TKeyContext context{LiveOptions(), GetOptionsHolder()};
    for (int section = 0; section <= int(TSettingsSection::OverusedWords); ++section) {
        ini->OpenKey(SectionName(TSettingsSection(section), oldSettings));
        ReadSectionKeys(*ini, TSettingsSection(section), context);
    }
    return 0;
}
