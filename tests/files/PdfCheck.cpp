// pdf_check: prints a document into a PDF file with the render tool and reads the file back with
// the poppler tools and qpdf, as a reader of the PDF would see it:
// - every word of the document's text (`render --text`) is in the PDF's text (`pdftotext -layout`)
//   as often, and the PDF has no other words than those, the headers' and footers' (on every
//   page) and list marks (single letters, roman numbers);
// - every font is embedded as a subset named with its tag, with a character map (`pdffonts`);
// - the file's structure is sound (`qpdf --check`).
//
//   pdf_check [--text-in-pictures] RENDER DOCUMENT WORK_FOLDER
//
// Words are runs of letters, compared with letter case ignored (capitals and small capitals are
// painted as capitals): numbers and symbols are left out, so page numbers, note marks and bullets
// do not count. A word that layout had to break across two lines (no room for it on one) is found
// as its pieces. The layout mode leaves out glyphs too small for it (text of one point): a word it
// lacks is looked for in the text in drawing order (`pdftotext -raw`). With --text-in-pictures,
// the PDF may have words the document's text has not (pictures that draw text). Exits 77, a
// skipped test, when a tool is missing.

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

/// Runs a command; its standard output, and its exit status.
std::string Run(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buffer;
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using TWords = std::map<std::u16string, int>;

/// The runs of letters of a text, in lower case, counted.
void AddWords(const std::string& utf8, TWords& words)
{
    const std::u16string text = host::Utf8ToUtf16(utf8);
    std::u16string word;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text[i] : u' ';
        // Letters outside the first plane count as letters.
        const bool letter = host::IsAlphaChar(c) || host::IsHighSurrogate(c) || host::IsLowSurrogate(c);
        if (letter) {
            word += host::ToLowerChar(c);
        } else if (!word.empty()) {
            ++words[word];
            word.clear();
        }
    }
}

/// Takes one of `word` from the counted words; false when there is none left.
bool Take(TWords& words, const std::u16string& word)
{
    auto it = words.find(word);
    if (it == words.end() || it->second == 0)
        return false;
    --it->second;
    return true;
}

bool IsListMark(const std::u16string& word)
{
    if (word.size() == 1)
        return true;
    for (char16_t c : word)
        if (c != u'i' && c != u'v' && c != u'x' && c != u'l' && c != u'c')
            return false;
    return true;
}

/// Removes from `missing` the words that `extra` holds in two or three pieces, and the pieces.
void JoinBrokenWords(TWords& missing, TWords& extra)
{
    for (auto& [word, count] : missing) {
        for (; count > 0; --count) {
            bool found = false;
            for (size_t a = 1; a < word.size() && !found; ++a) {
                const std::u16string first = word.substr(0, a);
                if (!Take(extra, first))
                    continue;
                if (Take(extra, word.substr(a))) {
                    found = true;
                    break;
                }
                for (size_t b = a + 1; b < word.size() && !found; ++b) {
                    if (!Take(extra, word.substr(a, b - a)))
                        continue;
                    if (Take(extra, word.substr(b)))
                        found = true;
                    else
                        ++extra[word.substr(a, b - a)];
                }
                if (!found)
                    ++extra[first];
            }
            if (!found)
                break;
        }
    }
}

void Report(const char* what, const TWords& words)
{
    int shown = 0;
    for (const auto& [word, count] : words) {
        if (count <= 0)
            continue;
        if (shown++ == 0)
            std::cout << "pdf_check: " << what << ":\n";
        if (shown > 20)
            break;
        std::cout << "  " << host::Utf16ToUtf8(word) << " (" << count << ")\n";
    }
}

bool HasWords(const TWords& words)
{
    for (const auto& entry : words)
        if (entry.second > 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool textInPictures = !arguments.empty() && arguments.front() == "--text-in-pictures";
    if (textInPictures)
        arguments.erase(arguments.begin());
    if (arguments.size() != 3) {
        std::cerr << "usage: pdf_check [--text-in-pictures] RENDER DOCUMENT WORK_FOLDER\n";
        return 2;
    }
    const std::string render = arguments[0], document = arguments[1], work = arguments[2];
    int status = 0;
    for (const char* tool : {"pdftotext", "pdffonts", "qpdf"})
        if (Run(std::string("command -v ") + tool, status).empty()) {
            std::cout << "pdf_check: " << tool << " is not installed (scripts/setup.sh installs it)\n";
            return 77;
        }
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const std::string pdf = work + "/document.pdf";
    const std::string text = Run(Quoted(render) + " --text --pdf " + Quoted(pdf) + " " + Quoted(document) +
                                     " 2>" + Quoted(work + "/render.log"),
                                 status);
    if (status != 0) {
        std::cout << "pdf_check: render ends with " << status << " on " << document << "\n"
                  << ReadFile(work + "/render.log");
        return 1;
    }

    // The document's stories, the headers' and footers' apart.
    TWords expected, margins, printed;
    {
        std::istringstream lines(text);
        bool inMargins = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("--- ", 0) == 0) {
                inMargins = line == "--- en-têtes et pieds de page";
                continue;
            }
            AddWords(line, inMargins ? margins : expected);
        }
    }
    AddWords(Run("pdftotext -layout -enc UTF-8 " + Quoted(pdf) + " -", status), printed);

    // What the PDF lacks, and what it has beyond the document's words.
    TWords missing, extra;
    for (const auto& [word, count] : expected) {
        const auto it = printed.find(word);
        const int found = it == printed.end() ? 0 : it->second;
        if (found < count)
            missing[word] = count - found;
    }
    for (const auto& [word, count] : printed) {
        const auto it = expected.find(word);
        const int wanted = it == expected.end() ? 0 : it->second;
        if (count > wanted)
            extra[word] = count - wanted;
    }
    JoinBrokenWords(missing, extra);
    for (auto& [word, count] : extra)
        if (margins.count(word) || IsListMark(word) || textInPictures)
            count = 0;
    if (HasWords(missing)) {
        TWords raw;
        AddWords(Run("pdftotext -raw -enc UTF-8 " + Quoted(pdf) + " -", status), raw);
        for (auto& [word, count] : missing) {
            const auto it = raw.find(word);
            const auto inLayout = printed.find(word);
            if (it != raw.end() && it->second - (inLayout == printed.end() ? 0 : inLayout->second) >= count)
                count = 0;
        }
    }
    bool failed = false;
    if (HasWords(missing)) {
        Report("words of the document missing from the PDF's text (count)", missing);
        failed = true;
    }
    if (HasWords(extra)) {
        Report("words in the PDF's text that the document does not have (count)", extra);
        failed = true;
    }

    // name, type (one or two words), encoding, then emb, sub and uni, object number, generation.
    std::istringstream fonts(Run("pdffonts " + Quoted(pdf), status));
    std::string line;
    for (int skip = 0; skip < 2 && std::getline(fonts, line); ++skip) {
    }
    int fontCount = 0;
    while (std::getline(fonts, line)) {
        std::istringstream tokens(line);
        std::vector<std::string> t;
        for (std::string s; tokens >> s;)
            t.push_back(s);
        if (t.size() < 7)
            continue;
        ++fontCount;
        const std::string& name = t.front();
        bool tagged = name.size() > 7 && name[6] == '+';
        for (size_t i = 0; i < 6 && tagged; ++i)
            tagged = name[i] >= 'A' && name[i] <= 'Z';
        const size_t n = t.size();
        if (!tagged || t[n - 5] != "yes" || t[n - 4] != "yes" || t[n - 3] != "yes") {
            std::cout << "pdf_check: a font is not embedded as a tagged subset with a character map:\n  "
                      << line << "\n";
            failed = true;
        }
    }
    if (HasWords(printed) && fontCount == 0) {
        std::cout << "pdf_check: the PDF has text but no font\n";
        failed = true;
    }

    const std::string check = Run("qpdf --check " + Quoted(pdf) + " 2>&1", status);
    if (status != 0) {
        std::cout << "pdf_check: qpdf finds faults:\n" << check;
        failed = true;
    }
    return failed ? 1 : 0;
}
