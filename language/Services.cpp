/*
 * Connects the language engines to the rest of the program. InstallDefaultServices hands the
 * hyphenation manager, a settings peer, the spelling services and the autocorrect language facts
 * to the lower layers' registries. In the other direction, the engines reach the dialogs through a
 * registry slot backed by a null object. The settings peer then acts when the settings storage
 * reaches certain places, reading or writing the language history and the word data there.
 */
#include "language/Services.h"

#include "language/autocorrect/AutocorrectEngine.h"
#include "language/data/OverusedWords.h"
#include "language/hyphenation/HyphManager.h"
#include "language/spell/Spelling.h"

#include "layout/Services.h"
#include "model/DocServices.h"
#include "model/Languages.h"
#include "model/Services.h"
#include "platform/Services.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/settings/TOptionsHolder.h"

namespace language {

TSpellingDialogs::~TSpellingDialogs() = default;

namespace {

/// No dialogs: dictionaries are not edited and words go in as they are.
class TNullSpellingDialogs final : public TSpellingDialogs {
public:
    bool OffersDictionaryEditing() override { return false; }
    bool EditPersonalDictionary(TSpellchecker&, size_t) override
    {
        // Reached when a caller skips the OffersDictionaryEditing check, so the call is reported
        // as well as refused.
        host::ReportUninstalledCall("language::TSpellingDialogs::EditPersonalDictionary");
        return false;
    }
    bool AskWordCase(const TCaseSchemeQuestion&, int32_t& choice) override
    {
        // Returning true with 0 means "accepted, keep the word as it is"; false would read as a
        // cancel and the word would not go in.
        choice = 0;
        return true;
    }
};

TNullSpellingDialogs& NullSpellingDialogs()
{
    static TNullSpellingDialogs dialogs;
    return dialogs;
}

/// What the language data keep in the settings: the user's hyphenated words and
/// the overused-word lists.
class TLanguageDataPeer final : public platform::TOptionsPeer {
public:
    void OptionsLoaded(platform::TOptionsHolder&) override {}
    void CollectOptions(platform::TOptionsHolder& holder) override
    {
        // When the lists are not in use, the holder's blob stays as it was.
        if (OverusedWordsInUse())
            holder.OverusedWords.CustomData = GetOverusedWords().StoredBlob();
    }
    void OptionsApplied(platform::TOptionsHolder&) override {}
    void ReadSettings(platform::TSettingsStorage& store, platform::TSettingsPlace place) override
    {
        if (place == platform::TSettingsPlace::AfterPrint)
            ReadLanguageHistory(store);
    }
    void WriteSettings(platform::TSettingsStorage& store, platform::TSettingsPlace place) override
    {
        if (place == platform::TSettingsPlace::AfterPrint)
            WriteLanguageHistory(store);
        // These two have no counterpart in ReadSettings; autocorrect options, for example, are
        // read when a language is first requested.
        if (place == platform::TSettingsPlace::AfterDateTime) {
            GetHyphManager().SaveExceptions(platform::GetOptionsHolder().GetStorage(), store);
            SaveAutocorrectLanguages(store);
        }
    }
    void ExecuteCommand(int) override {}
    void ColorModeSelected(const platform::TColorMode&) override {}
    void DocumentPaletteSelected(const platform::TColorMode*) override {}
    void ColorModeApplied() override {}
    void HistoriesTrimmed(bool, int) override {}
    std::optional<uint32_t> LegacyInterfaceColor() override { return std::nullopt; }
};

} // namespace

TLanguageRegistry::TLanguageRegistry()
    : m_dialogs(*this, "language::Services().Dialogs()", NullSpellingDialogs())
{
}
TLanguageRegistry::~TLanguageRegistry() = default;

void TLanguageRegistry::Reset()
{
    m_dialogs.Reset();
}

TLanguageRegistry& Services()
{
    // Never deleted, so the registry can still be used by destructors that run at program exit.
    static auto* registry = new TLanguageRegistry();
    return *registry;
}

void ReadLanguageHistory(platform::TSettingsStorage& store)
{
    store.OpenKey("LangHistory");
    // The default -1 lies outside the range 0 to 8, which lets ReadHistory tell a missing count
    // from a stored zero.
    const int32_t count = store.ReadInteger("Count", 0, -1, 8);
    model::GetLangManager().ReadHistory(count, [&store](const std::string& key, uint32_t fallback) {
        return uint32_t(store.ReadIntegerDef(key, int32_t(fallback)));
    });
}

void WriteLanguageHistory(platform::TSettingsStorage& store)
{
    store.OpenKey("LangHistory");
    model::GetLangManager().WriteHistory(
        [&store](const std::string& key, int32_t value) { store.WriteInteger(key, value); });
}

void InstallDefaultServices()
{
    layout::Services().Install(&GetHyphManager());
    // The registry does not own its services, so the peer has to live as long as the program;
    // being static, it is created once.
    static auto* peer = new TLanguageDataPeer;
    platform::Services().Install(peer);
    InstallSpellingServices();
    model::Services().Install(&AutocorrectLanguageFacts());
}

} // namespace language
