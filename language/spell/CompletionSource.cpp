#include "language/spell/CompletionSource.h"

#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/data/OverusedWords.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/Spellchecker.h"

#include "editing/Actions.h"
#include "host/base/Utf.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"
#include "model/Words.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace language {

namespace {

/// The text around the caret whose words raise the candidates they equal, in characters.
constexpr size_t EvidenceChars = 32 * 1024;

std::map<std::string, std::unique_ptr<TCompletionSource>>& Sources()
{
    static std::map<std::string, std::unique_ptr<TCompletionSource>> sources;
    return sources;
}

std::function<TCompletionSource*(model::TLanguageId)>& Finder()
{
    static std::function<TCompletionSource*(model::TLanguageId)> finder;
    return finder;
}

std::u16string ParagraphText(model::TDoc& doc, int32_t paragraph)
{
    const model::TParText text(*doc.Paragraph(paragraph));
    return std::u16string(text.Data(), size_t(doc.ParagraphLength(paragraph)));
}

bool IsCompletionWordChar(char16_t c)
{
    return !model::IsWordDelimiter(c);
}

/// The paragraphs around the caret's, one above and one below in turn, with the word at the
/// caret left out, up to a fixed number of characters.
std::u16string Evidence(model::TDoc& doc, int32_t paragraph, const std::u16string& text, int32_t wordStart)
{
    std::u16string evidence = text.substr(0, size_t(wordStart));
    evidence += u' ';
    evidence += text.substr(std::min(text.size(), size_t(doc.Select().Caret.Offset)));
    const int32_t count = doc.ParagraphCount();
    for (int32_t step = 1; evidence.size() < EvidenceChars; ++step) {
        const int32_t up = paragraph - step, down = paragraph + step;
        if (up < 0 && down >= count)
            break;
        for (const int32_t at : {up, down}) {
            if (at < 0 || at >= count || evidence.size() >= EvidenceChars)
                continue;
            const int32_t length = std::min<int32_t>(doc.ParagraphLength(at), int32_t(EvidenceChars));
            const model::TParText part(*doc.Paragraph(at));
            evidence += u' ';
            evidence.append(part.Data(), size_t(length));
        }
    }
    return evidence;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The lists of a checker

TCompletionSource::TCompletionSource(std::string cachePath) : m_path(std::move(cachePath)) {}

TCompletionSource::~TCompletionSource()
{
    WaitForLoader();
}

void TCompletionSource::StartLoading()
{
    WaitForLoader();
    m_loading.store(true, std::memory_order_release);
    m_loader = std::thread([this] {
        // Reading the cache never competes with the user's typing.
        sched_param param{};
        (void)pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
        TCompletionLists lists;
        // No cache yet is the first run's state, not a fault.
        std::error_code error;
        if (std::filesystem::exists(m_path, error)) {
            const host::TStatus status = LoadCompletionCache(m_path, lists);
            m_loadError = status ? std::string() : status.Error().Message;
        }
        m_lists = std::move(lists);
        m_loading.store(false, std::memory_order_release);
    });
}

void TCompletionSource::WaitForLoader()
{
    if (m_loader.joinable())
        m_loader.join();
}

TCompletionLists& TCompletionSource::Lists()
{
    WaitForLoader();
    return m_lists;
}

host::TStatus TCompletionSource::Save()
{
    return SaveCompletionCache(m_path, Lists());
}

std::string CompletionCachePath(std::u16string_view descriptionPath)
{
    std::string path = host::Utf16ToUtf8(descriptionPath);
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.resize(dot);
    return path + ".cache";
}

TCompletionSource* CompletionSourceFor(model::TLanguageId language)
{
    if (Finder())
        return Finder()(language);
    if (!HasSpellcheckManager())
        return nullptr;
    TSpellchecker* checker = GetSpellcheckManager().GetChecker(language, true);
    return checker ? CompletionSourceOf(checker->DescriptionPath()) : nullptr;
}

TCompletionSource* CompletionSourceOf(std::u16string_view descriptionPath)
{
    const std::string path = CompletionCachePath(descriptionPath);
    std::unique_ptr<TCompletionSource>& source = Sources()[path];
    if (!source) {
        source = std::make_unique<TCompletionSource>(path);
        source->StartLoading();
    }
    return source.get();
}

void ForgetCompletionSource(std::u16string_view descriptionPath)
{
    Sources().erase(CompletionCachePath(descriptionPath));
}

void SetCompletionSourceFinder(std::function<TCompletionSource*(model::TLanguageId)> finder)
{
    Finder() = std::move(finder);
}

bool CollectsTypedWords(model::TLanguageId language)
{
    if (!HasSpellcheckManager())
        return true;
    const TSpellchecker* checker = GetSpellcheckManager().GetChecker(language, false);
    return !checker || checker->CollectsWords();
}

bool SetCollectsTypedWords(model::TLanguageId language, bool collects)
{
    if (!HasSpellcheckManager())
        return false;
    TSpellchecker* checker = GetSpellcheckManager().GetChecker(language, true);
    if (!checker)
        return false;
    checker->SetCollectsWords(collects);
    return true;
}

bool AddCompletionWords(model::TLanguageId language, const std::vector<std::u16string>& texts)
{
    TCompletionSource* source = CompletionSourceFor(language);
    if (!source)
        return false;
    // The user asked for it: the lists are waited for.
    TCompletionLists& lists = source->Lists();
    for (const std::u16string& text : texts)
        if (!text.empty())
            lists.CountWord(text);
    return true;
}

void SaveCompletionSources()
{
    for (auto& [path, source] : Sources())
        (void)source->Save(); // a cache that cannot be written is only a lost convenience
}

void ForgetCompletionSources()
{
    Sources().clear();
}

// ---------------------------------------------------------------------------------------------
// Documents

TDocCompletion FindDocCompletions(model::TDoc& doc, bool overtype)
{
    TDocCompletion found;
    const platform::TEditOptions& options = platform::EditOptions();
    if (!(options.Flags & platform::EditFlags::WordCompletion) || overtype || doc.Select().HasSelection())
        return found;
    const model::TDocPosition caret = doc.Select().Caret;
    if (caret.Paragraph < 0 || caret.Paragraph >= doc.ParagraphCount() || caret.Offset <= 2)
        return found;
    const std::u16string text = ParagraphText(doc, caret.Paragraph);
    if (size_t(caret.Offset) > text.size() || !IsCompletionWordChar(text[size_t(caret.Offset - 1)]))
        return found;
    // Inside a word nothing is offered: the caret must end the word.
    if (size_t(caret.Offset) < text.size() && IsCompletionWordChar(text[size_t(caret.Offset)]))
        return found;
    const model::TLanguageId language = doc.LanguageAt(caret.Paragraph, caret.Offset - 1);
    TCompletionSource* source = CompletionSourceFor(language);
    if (!source || source->IsLoading())
        return found;
    const TCompletionLists& lists = source->Lists();
    if (lists.Words().empty())
        return found;
    const std::u16string_view before = std::u16string_view(text).substr(0, size_t(caret.Offset));
    int32_t wordStart = caret.Offset;
    while (wordStart > 0 && IsCompletionWordChar(text[size_t(wordStart - 1)]))
        --wordStart;
    TCompletionOptions completion;
    completion.AddedLength = options.SuggAddedLength;
    completion.Language = language;
    completion.IsCorrect = [language](std::u16string_view word) {
        return AutocorrectEnvironment().IsSpelledCorrectly(word, language);
    };
    // Once the word groups are loaded (after the user rested), forms of one word come together.
    if (OverusedWordsInUse()) {
        completion.RelatedForms = [language](std::u16string_view word) {
            return RelatedWordForms(word, language);
        };
        if (TSpellchecker* checker = GetSpellcheckManager().GetChecker(language, true))
            completion.CaseForm = [checker](std::u16string_view word) {
                return checker->GetCaseForm(word);
            };
    }
    // The text around the caret is gathered only when some learnt word starts as typed.
    if (CompletionPrefixStart(lists, before, language) >= before.size())
        return found;
    found.Candidates =
        FindCompletions(lists, before, Evidence(doc, caret.Paragraph, text, wordStart), completion);
    if (found.Candidates.empty())
        return found;
    found.Paragraph = caret.Paragraph;
    found.PrefixStart = int32_t(CompletionPrefixStart(lists, before, language));
    found.PrefixEnd = caret.Offset;
    found.Language = language;
    return found;
}

namespace {

/// Whether typed words of the document may be kept in the cache.
bool Collects(model::TDoc& doc)
{
    return !(doc.FormatCode == model::DocFormat::EncryptedRtf &&
             (platform::EditOptions().Flags & platform::EditFlags::NoCollectionInEncrypted));
}

void CollectWord(TCompletionLists& lists, std::u16string_view before, std::u16string_view word, bool correct)
{
    if (word.size() < 3)
        return;
    if (correct)
        lists.CountWord(word);
    CollectTypedPhrases(lists, before, word);
}

} // namespace

void CollectTypedWord(model::TDoc& doc)
{
    const model::TDocPosition caret = doc.Select().Caret;
    if (caret.Paragraph < 0 || caret.Paragraph >= doc.ParagraphCount() || caret.Offset < 2 || !Collects(doc))
        return;
    const std::u16string text = ParagraphText(doc, caret.Paragraph);
    const size_t end = size_t(caret.Offset - 1);
    if (end >= text.size() || IsCompletionWordChar(text[end]) || !IsCompletionWordChar(text[end - 1]))
        return;
    size_t start = end;
    while (start > 0 && IsCompletionWordChar(text[start - 1]))
        --start;
    const std::u16string_view word = std::u16string_view(text).substr(start, end - start);
    if (word.size() < 3)
        return;
    const model::TLanguageId language = doc.LanguageAt(caret.Paragraph, int32_t(start));
    // A word typed while the cache is still read is not worth holding the typing for.
    TCompletionSource* source = CompletionSourceFor(language);
    if (!source || source->IsLoading() || !CollectsTypedWords(language))
        return;
    const bool correct = AutocorrectEnvironment().IsSpelledCorrectly(word, language);
    CollectWord(source->Lists(), std::u16string_view(text).substr(0, start), word, correct);
}

bool InsertCompletion(model::TDoc& doc, const TDocCompletion& found, std::u16string_view candidate)
{
    if (candidate.empty() || found.Paragraph < 0 || found.Paragraph >= doc.ParagraphCount() ||
        doc.Select().Caret.Paragraph != found.Paragraph || doc.Select().Caret.Offset != found.PrefixEnd ||
        found.PrefixStart < 0 || found.PrefixStart > found.PrefixEnd)
        return false;
    const std::u16string text = ParagraphText(doc, found.Paragraph);
    if (size_t(found.PrefixEnd) > text.size())
        return false;
    model::TDocRange range;
    model::MakeRangeInParagraph(found.Paragraph, found.PrefixStart, found.PrefixEnd, range);
    editing::actions::ReplaceText(doc, range, candidate);
    if (Collects(doc) && CollectsTypedWords(found.Language))
        if (TCompletionSource* source = CompletionSourceFor(found.Language))
            CollectWord(source->Lists(), std::u16string_view(text).substr(0, size_t(found.PrefixStart)),
                        candidate, true);
    return true;
}

} // namespace language
