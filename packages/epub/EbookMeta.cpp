/*
 * Packs the e-book dialog's fields into a tagged byte block and reads them back, checks the form
 * of a publication date, and starts an external converter that turns the EPUB into a MOBI file.
 * ConvertEbookToMobi looks the command up on the PATH, builds its arguments from the parameter
 * string and spawns it. It returns once the process has started, so a true result says nothing
 * about the finished MOBI file.
 */
#include "packages/epub/EbookMeta.h"

#include "files/SaveCommands.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace packages {

// Indexed by TSaveDocAsEbookOptions::Field, so the order must follow that enum. DecodeEbookMeta
// takes exactly three bytes per tag, so a new tag needs that length too.
static constexpr const char* EbookMetaTags[] = {"TTL", "AUT", "SUB", "DSC", "PBL",
                                                "IDN", "CVR", "RHT", "PRC", "DAT"};

std::string EncodeEbookMeta(const TSaveDocAsEbookOptions& options)
{
    std::string block;
    for (int f = 0; f < TSaveDocAsEbookOptions::Count; ++f) {
        const std::u16string& text = options[f];
        if (text.empty())
            continue;
        block += EbookMetaTags[f];
        // The length counts bytes, not characters: 150 characters give 300, stored low byte first
        // as 2C 01 00 00.
        const uint32_t length = uint32_t(text.size() * 2);
        for (int b = 0; b < 4; ++b)
            block.push_back(char(length >> (8 * b) & 0xFF));
        block += host::Utf16LeBytes(text);
    }
    return block;
}

bool DecodeEbookMeta(std::string_view block, TSaveDocAsEbookOptions& options)
{
    size_t at = 0;
    while (at < block.size()) {
        // A header is three tag bytes and four length bytes; a shorter rest is a cut header.
        // Fields read before the failure stay in options.
        if (block.size() - at < 7)
            return false;
        const std::string_view tag = block.substr(at, 3);
        uint32_t length = 0;
        for (int b = 0; b < 4; ++b)
            length |= uint32_t(static_cast<unsigned char>(block[at + 3 + size_t(b)])) << (8 * b);
        at += 7;
        // The length is checked against what the block holds before anything is read.
        if (length > block.size() - at || length % 2 != 0)
            return false;
        std::u16string text(length / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char16_t(static_cast<unsigned char>(block[at + 2 * i]) |
                               static_cast<unsigned char>(block[at + 2 * i + 1]) << 8);
        at += length;
        // An unknown tag is passed over, and a repeated tag keeps its last text. The tags are
        // distinct, so the text is moved at most once.
        for (int f = 0; f < TSaveDocAsEbookOptions::Count; ++f)
            if (tag == EbookMetaTags[f])
                options[f] = std::move(text);
    }
    return true;
}

bool IsValidPublicationDate(std::u16string_view text)
{
    std::u16string date(text);
    // Completes the short forms so that one check serves them all: "2024" becomes "2024-01" and
    // then "2024-01-01". Empty text grows to 3, 6, 9 and 12 characters and fails the size test.
    while (date.size() <= 9)
        date += u"-01";
    if (date.size() != 10 || date[4] != u'-' || date[7] != u'-')
        return false;
    auto number = [&](size_t from, size_t count, int& out) {
        out = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (date[i] < u'0' || date[i] > u'9')
                return false;
            out = out * 10 + (date[i] - u'0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0;
    return number(0, 4, year) && number(5, 2, month) && number(8, 2, day) && year >= 1 && year <= 9999 &&
           month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string FindEbookConverter()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    const std::string folders = path;
    size_t at = 0;
    while (at <= folders.size()) {
        size_t end = folders.find(':', at);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(at, end - at);
        // Set before the skip below, so that a passed-over entry still advances the search. For
        // the last entry it lands past the end, which stops the loop.
        at = end + 1;
        // Only absolute folders: an empty or relative entry would name the current folder.
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/" + EbookConverterCommand;
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::vector<std::string> EbookConverterArguments(std::string_view parameters, const std::string& epub,
                                                 const std::string& mobi)
{
    std::vector<std::string> arguments;
    std::string token;
    bool quoted = false, any = false, output = false;
    auto finish = [&] {
        if (!any)
            return;
        std::string argument;
        for (size_t i = 0; i < token.size(); ++i) {
            // Inserted paths are not scanned again, so a "%2" inside a file name stays as it is.
            // Another character after "%" leaves both in place.
            if (token[i] == '%' && i + 1 < token.size() && (token[i + 1] == '1' || token[i + 1] == '2')) {
                argument += token[i + 1] == '1' ? epub : mobi;
                output |= token[i + 1] == '2';
                ++i;
            } else {
                argument.push_back(token[i]);
            }
        }
        arguments.push_back(std::move(argument));
        token.clear();
        any = false;
    };
    for (char c : parameters) {
        if (c == '"') {
            quoted = !quoted;
            // Marks a token even if no character follows, so a pair of quotes alone gives an empty
            // argument.
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            finish();
        } else {
            token.push_back(c);
            any = true;
        }
    }
    finish();
    if (arguments.empty())
        arguments.push_back(epub);
    if (!output)
        arguments.push_back(mobi);
    return arguments;
}

bool ConvertEbookToMobi(const std::u16string& epub, std::string_view parameters)
{
    const std::string converter = FindEbookConverter();
    if (converter.empty()) {
        platform::ShowInformation(
            "Pour créer aussi un fichier MOBI, Corvalen a besoin de la commande ebook-convert : "
            "installez le paquet calibre.");
        return false;
    }
    const std::string epubPath = host::Utf16ToUtf8(epub);
    const std::string mobi = host::Utf16ToUtf8(files::WithExtension(epub, u".mobi"));
    std::vector<std::string> arguments = EbookConverterArguments(parameters, epubPath, mobi);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(converter.c_str()));
    // The pointers lead into converter and arguments, which must stay unchanged until the spawn;
    // the null pointer marks the end of the list.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, converter.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Nothing waits for the conversion; a thread of its own reaps the process when it ends.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait; without the repeat the ended child would stay a zombie.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace packages
