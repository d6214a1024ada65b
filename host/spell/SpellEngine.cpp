/*
 * Wraps one libhunspell handle. Open converts both paths to UTF-8, tries the files and creates the
 * handle, which the other methods pass to the C interface. The handle lives in TImpl, so the
 * header needs no hunspell.h, and is destroyed with the engine. Words cross as raw bytes: nothing
 * here converts them to the encoding that Encoding reports.
 */
#include "host/spell/SpellEngine.h"

#include "host/base/Utf.h"

#include <hunspell.h>

#include <cstdio>

namespace host {

struct TSpellEngine::TImpl {
    Hunhandle* Handle = nullptr;
    ~TImpl()
    {
        if (Handle)
            Hunspell_destroy(Handle);
    }
};

static bool IsReadableFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// The engine itself opens whatever it is given and answers "wrong" for every word when a file is
// missing: the files are tried here first so that a broken description is seen as one.
std::unique_ptr<TSpellEngine> TSpellEngine::Open(std::u16string_view affixPath,
                                                 std::u16string_view dictionaryPath)
{
    const std::string affix = Utf16ToUtf8(affixPath);
    const std::string dictionary = Utf16ToUtf8(dictionaryPath);
    if (!IsReadableFile(affix) || !IsReadableFile(dictionary))
        return nullptr;
    auto impl = std::make_unique<TImpl>();
    impl->Handle = Hunspell_create(affix.c_str(), dictionary.c_str());
    if (!impl->Handle)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<TSpellEngine>(new TSpellEngine(std::move(impl)));
}

TSpellEngine::TSpellEngine(std::unique_ptr<TImpl> impl) : m_impl(std::move(impl)) {}

TSpellEngine::~TSpellEngine() = default;

bool TSpellEngine::Spell(std::string_view word) const
{
    // The C interface takes a zero-terminated string, which a view does not promise; hence the
    // copy.
    const std::string text(word);
    return Hunspell_spell(m_impl->Handle, text.c_str()) != 0;
}

std::vector<std::string> TSpellEngine::Suggest(std::string_view word) const
{
    const std::string text(word);
    char** list = nullptr;
    const int count = Hunspell_suggest(m_impl->Handle, &list, text.c_str());
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        if (list[i])
            out.emplace_back(list[i]);
    // The library allocated the list, so it must free it; the words were copied into `out` before.
    if (list)
        Hunspell_free_list(m_impl->Handle, &list, count);
    return out;
}

std::string TSpellEngine::Encoding() const
{
    const char* name = Hunspell_get_dic_encoding(m_impl->Handle);
    return name ? name : "";
}

} // namespace host
