#pragma once

// The system's spelling engine (libhunspell) behind the program's own words.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// One instance of the system's spelling engine on an affix file and a dictionary file, owned by
/// the checker that opened it. Words pass as the dictionary's own encoding gives them (UTF-8 for
/// the Debian dictionaries). Not for use from two threads at once.
class TSpellEngine {
public:
    /// Opens the engine on the two files; nullptr when either cannot be read.
    static std::unique_ptr<TSpellEngine> Open(std::u16string_view affixPath,
                                              std::u16string_view dictionaryPath);
    ~TSpellEngine();
    TSpellEngine(const TSpellEngine&) = delete;
    TSpellEngine& operator=(const TSpellEngine&) = delete;

    /// True when the engine accepts the word.
    bool Spell(std::string_view word) const;
    /// The engine's suggestions for a word, best first.
    std::vector<std::string> Suggest(std::string_view word) const;
    /// The encoding the affix file declares ("UTF-8", "ISO8859-1", ...).
    std::string Encoding() const;

private:
    struct TImpl;
    explicit TSpellEngine(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> m_impl;
};

} // namespace host
