#pragma once

// Word completion in documents: the completion lists of each spell checker, read from the
// checker's cache file by an idle-priority thread and written back when the program ends; the
// words and phrases collected as the user types; the candidates for the text before the caret
// and their insertion.

#include "language/spell/WordCompletion.h"
#include "model/LanguageId.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace model {
class TDoc;
}

namespace language {

class TSpellchecker;

/// The completion lists of one checker. The cache is read by a thread of its own at idle
/// priority; until it is done nothing offers completions from these lists, and whatever
/// changes them waits for it.
class TCompletionSource {
public:
    explicit TCompletionSource(std::string cachePath);
    ~TCompletionSource();
    TCompletionSource(const TCompletionSource&) = delete;
    TCompletionSource& operator=(const TCompletionSource&) = delete;

    /// Starts reading the cache file; a missing or unreadable file leaves the lists empty.
    void StartLoading();
    bool IsLoading() const { return m_loading.load(std::memory_order_acquire); }
    /// Waits for the loader (joins it).
    void WaitForLoader();
    /// The lists, once the loader is done (waits for it).
    TCompletionLists& Lists();
    /// The reader's complaint about a foreign or damaged cache file (which the next save
    /// replaces), empty when it was read or is absent.
    const std::string& LoadError() const { return m_loadError; }
    const std::string& CachePath() const { return m_path; }
    /// Writes the cache (owner-only, through a temporary file); nothing while a list is empty.
    host::TStatus Save();

private:
    std::string m_path;
    TCompletionLists m_lists;
    std::string m_loadError;
    std::thread m_loader;
    std::atomic<bool> m_loading{false};
};

/// The cache file of a checker's description: its path with the extension ".cache".
std::string CompletionCachePath(std::u16string_view descriptionPath);

/// The source of a language's checker, made (and its cache read) on first use; nullptr when
/// the language has no checker.
TCompletionSource* CompletionSourceFor(model::TLanguageId language);
/// The source of the checker of a description, made (and its cache read) on first use.
TCompletionSource* CompletionSourceOf(std::u16string_view descriptionPath);
/// Drops the lists of the checker of a description without writing them (its checker is
/// uninstalled: its cache file is gone and must stay so).
void ForgetCompletionSource(std::u16string_view descriptionPath);
/// Tests give their own sources by language; an empty function restores the checkers'.
void SetCompletionSourceFinder(std::function<TCompletionSource*(model::TLanguageId language)> finder);
/// Words and expressions the user gives for completion in a language ("Ajouter à l'assistance
/// dactylographique"): each counts once more; false when the language has no checker.
bool AddCompletionWords(model::TLanguageId language, const std::vector<std::u16string>& texts);

/// Whether words typed in a language are collected (its checker's switch); true without a checker.
bool CollectsTypedWords(model::TLanguageId language);
/// Sets that switch; false when the language has no checker.
bool SetCollectsTypedWords(model::TLanguageId language, bool collects);

/// Writes every source's cache (the program's end).
void SaveCompletionSources();
/// Forgets the checkers' sources without writing them.
void ForgetCompletionSources();

/// Candidates for the text before the caret of a document, with the typed text they complete.
struct TDocCompletion {
    std::vector<TCompletionCandidate> Candidates;
    int32_t Paragraph = 0;
    /// The typed text the candidates complete: from here to the caret.
    int32_t PrefixStart = 0;
    int32_t PrefixEnd = 0;
    model::TLanguageId Language{};
};

/// The candidates at the caret: none with a selection, in overwrite mode, when completion is
/// switched off, before the third position of a paragraph, inside a word, or while the lists
/// are still read. The text around the caret that raises candidates found in it is read at
/// most 64 KiB wide, so that the list is the same on any machine.
TDocCompletion FindDocCompletions(model::TDoc& doc, bool overtype);

/// After a typed delimiter: the correct word before it counts in the language's words, and
/// the phrases it ends in the phrases. Nothing in an encrypted document unless the edit
/// options allow it, nor while the lists are still read (the typing never waits for them).
void CollectTypedWord(model::TDoc& doc);

/// Puts the candidate in place of the typed text it completes, in one undo step; the phrases
/// it ends are counted. False when the document moved on since the candidates were found.
bool InsertCompletion(model::TDoc& doc, const TDocCompletion& found, std::u16string_view candidate);

} // namespace language
