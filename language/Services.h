#pragma once

#include "host/base/ServiceRegistry.h"

#include <cstddef>
#include <cstdint>

namespace platform {
class TSettingsStorage;
}

namespace language {

class TSpellchecker;
struct TCaseSchemeQuestion;

/// What the spelling asks of the dialogs library: editing a personal dictionary's words and how a
/// word with capitals goes into one. Without the dialogs, editing is not offered and words go in as
/// they are.
class TSpellingDialogs {
public:
    virtual ~TSpellingDialogs();
    /// Whether a personal dictionary's words can be edited at all.
    virtual bool OffersDictionaryEditing() = 0;
    /// Edits the words of the checker's personal dictionary `index`; true when the user accepted.
    virtual bool EditPersonalDictionary(TSpellchecker& checker, size_t index) = 0;
    /// Asks how a word with capitals may be written before it goes into a personal dictionary:
    /// `choice` gets 1 (lower case), 2 (initial capital) or 3 (all capitals), or 0 to keep the word
    /// as it is; false when cancelled.
    virtual bool AskWordCase(const TCaseSchemeQuestion& question, int32_t& choice) = 0;
};

/// Everything the language engines call in the layers above them, one slot per interface. The
/// program installs the real ones at start-up; tests install fakes; a slot nobody filled answers
/// through its null object. Not owned.
class TLanguageRegistry final : public host::TServiceRegistry {
public:
    TLanguageRegistry();
    ~TLanguageRegistry();

    TSpellingDialogs& Dialogs() const { return m_dialogs.Get(); }

    void Install(TSpellingDialogs* service) { m_dialogs.Install(service); }
    void Uninstall(const TSpellingDialogs* service) { m_dialogs.Uninstall(service); }

    void Reset() override;

private:
    host::TServiceSlot<TSpellingDialogs> m_dialogs;
};

/// The language engines' registry of the program.
TLanguageRegistry& Services();

/// Installs what the language engines give the layers below them (the spelling checks, the
/// hyphenation, the language facts of the model); called once by the program at start-up.
void InstallDefaultServices();

/// The recently used languages kept in the settings (section "LangHistory": "Count", then "A",
/// "B"... most recent first); with nothing stored the history holds the user's language.
void ReadLanguageHistory(platform::TSettingsStorage& store);
void WriteLanguageHistory(platform::TSettingsStorage& store);

} // namespace language
