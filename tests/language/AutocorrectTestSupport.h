#pragma once

// What autocorrection tests put in place of the program: languages from an empty settings store,
// a word list for the spell checker, a Caps Lock key, and the abbreviations the model asks.

#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"

#include "model/DocServices.h"
#include "model/Services.h"
#include "platform/settings/TIniFile.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace language::test {

constexpr int32_t French = 12, English = 9, Spanish = 10, Portuguese = 22;

/// Languages from an empty settings store, a word list for the spell checker and a Caps Lock key.
class TFakeAutocorrect final : public TAutocorrectEnvironment {
public:
    TFakeAutocorrect() { SetAutocorrectEnvironment(this); }
    ~TFakeAutocorrect() override { SetAutocorrectEnvironment(nullptr); }

    int32_t Language = 12;
    uint32_t Flags = 0x1BFF;
    std::set<std::u16string> Dictionary;
    bool CapsLock = false;
    int CapsLockCleared = 0;

    TAutocorrectLangOptions& Options()
    {
        std::unique_ptr<TAutocorrectLangOptions>& options = m_languages[Language];
        if (!options)
            options = std::make_unique<TAutocorrectLangOptions>(Language, *m_store);
        return *options;
    }
    TAutocorrectLangOptions& LangOptions(model::TLanguageId) override { return Options(); }
    uint32_t Switches() override { return Flags; }
    bool IsSpelledCorrectly(std::u16string_view word, model::TLanguageId) override
    {
        return Dictionary.count(std::u16string(word)) > 0;
    }
    bool CapsLockOn() override { return CapsLock; }
    void ClearCapsLock() override
    {
        CapsLock = false;
        ++CapsLockCleared;
    }

private:
    std::unique_ptr<platform::TIniFile> m_store = platform::TIniFile::FromText("", true);
    std::map<int32_t, std::unique_ptr<TAutocorrectLangOptions>> m_languages;
};

/// The model asks the abbreviations that end no sentence of the languages.
class TAutocorrectFactsScope {
public:
    TAutocorrectFactsScope() { model::Services().Install(&AutocorrectLanguageFacts()); }
    ~TAutocorrectFactsScope() { model::Services().Uninstall(&AutocorrectLanguageFacts()); }
};

} // namespace language::test
