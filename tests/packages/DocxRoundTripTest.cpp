#include "tests/files/DocComparer.h"
#include "tests/packages/DocxTestSupport.h"

#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/ContentStream.h"
#include "model/DocTypes.h"
#include "model/TPar.h"
#include "host/base/TMemory.h"
#include "model/TDoc.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace packages;
using namespace model;

namespace {

class DocxRoundTripTest : public TDocxTest {
protected:
    TDoc* LoadFile(const std::string& path)
    {
        TDocOpeningOptions options;
        options.FileName = host::Utf8ToUtf16(path);
        options.Flags |= OpeningFlag::ReadOnly;
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        return loaded ? doc : nullptr;
    }
    /// Saves the document as DOCX, reads it back and compares. Two saves of one
    /// document give the same bytes, and what was read once comes back as it was
    /// read: the second generation's package is the first's.
    void RoundTrip(TDoc& doc, const std::string& name)
    {
        const std::string first = SaveDocx(doc, files::SavingFlag::Copy);
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_TRUE(SaveDocx(doc, files::SavingFlag::Copy) == first) << name;
        TDoc* again = LoadDocx(first);
        ASSERT_TRUE(again) << name;
        files::TCompareOptions options;
        options.EmptyHeadersFootersDropped = true;
        std::vector<std::string> differences = files::CompareDocuments(doc, *again, options);
        std::erase_if(differences, IsCarriedDifference);
        for (size_t i = 0; i < std::min<size_t>(differences.size(), 6); ++i)
            ADD_FAILURE() << name << ": " << differences[i];
        if (!differences.empty() && std::getenv("DOCX_SHOW"))
            for (int32_t p = 0; p < std::min(doc.ParagraphCount(), 4); ++p)
                for (TDoc* d : {&doc, again}) {
                    const host::TMemory& content = d->Paragraph(p)->Content();
                    std::string line;
                    for (size_t q = 0; q < content.Size();) {
                        if (model::IsCodeAt(content.Data() + q)) {
                            line += "{" + std::to_string(model::CodeTypeAt(content.Data() + q)) + ":" +
                                    std::to_string(model::CodeValueAt(content.Data() + q)) + "}";
                            q += model::CodeBytes;
                        } else {
                            const char16_t c = char16_t(model::ReadWord(content.Data() + q));
                            line += c < 128 ? std::string(1, char(c)) : "?";
                            q += model::CharBytes;
                        }
                    }
                    std::printf("%s %d: %s\n", d == &doc ? "A" : "B", p, line.c_str());
                }
        again->Settings.StoredDateTime = doc.Settings.StoredDateTime;
        const std::string second = SaveDocx(*again, files::SavingFlag::Copy);
        TDoc* third = LoadDocx(second);
        ASSERT_TRUE(third) << name;
        third->Settings.StoredDateTime = doc.Settings.StoredDateTime;
        EXPECT_TRUE(SaveDocx(*third, files::SavingFlag::Copy) == second) << name;
    }
    /// What DOCX cannot carry: a picture's natural size (a package gives the size
    /// it shows, and the reader measures its pixels), so an inline picture compares
    /// by the size it shows.
    static bool IsCarriedDifference(const std::string& line)
    {
        const size_t became = line.find(" became ");
        if (became == std::string::npos)
            return false;
        const std::string before = line.substr(0, became);
        const std::string after = line.substr(became);
        if (line.find("inline shape") != std::string::npos)
            return ShownSize(before) == ShownSize(after);
        // A floating shape's anchor shows no text: the format where it stands may differ.
        if (line.find("floating shape") != std::string::npos)
            return before.substr(before.find("floating shape"),
                                 before.find(" [") - before.find("floating shape")) ==
                   after.substr(after.find("floating shape"),
                                after.find(" [") - after.find("floating shape"));
        return false;
    }
    /// "inline shape WxH scale a/b ..." as the size shown, within one percent, and the rest of the line.
    static std::string ShownSize(const std::string& text)
    {
        int width = 0, height = 0, horizontal = 0, vertical = 0;
        const size_t at = text.find("inline shape ");
        if (at == std::string::npos || std::sscanf(text.c_str() + at, "inline shape %dx%d scale %d/%d",
                                                   &width, &height, &horizontal, &vertical) != 4)
            return text;
        const size_t rest = text.find(" fit ", at);
        return std::to_string((width * horizontal + 5000) / 10000) + "x" +
               std::to_string((height * vertical + 5000) / 10000) + text.substr(rest);
    }
};

std::vector<std::string> FilesOf(const std::string& folder, const char* extension)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == extension)
            names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(DocxRoundTripTest, RtfCorpusRoundTrips)
{
    const std::string corpus = files::CorpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "the corpus of real documents is missing";
    std::vector<std::string> names = FilesOf(corpus + "/pandoc/rtf", ".rtf");
    names.push_back(corpus + "/pandoc/writer.rtf");
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        TDoc* doc = LoadFile(path);
        ASSERT_TRUE(doc);
        RoundTrip(*doc, path);
    }
}

TEST_F(DocxRoundTripTest, DocxCorpusRoundTrips)
{
    const std::string corpus = files::CorpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "the corpus of real documents is missing";
    std::vector<std::string> names = FilesOf(corpus + "/pandoc/docx", ".docx");
    for (const std::string& path : FilesOf(corpus + "/tika/docx", ".docx"))
        names.push_back(path);
    const char* only = std::getenv("DOCX_ONLY");
    for (const std::string& path : names) {
        if (only && path.find(only) == std::string::npos)
            continue;
        SCOPED_TRACE(path);
        TDoc* doc = LoadFile(path);
        if (!doc)
            continue;
        RoundTrip(*doc, path);
    }
}

TEST_F(DocxRoundTripTest, DISABLED_DumpParts)
{
    const char* file = std::getenv("DOCX_DUMP");
    if (!file)
        return;
    TDoc* doc = std::string(file).ends_with(".rtf") || std::string(file).ends_with(".docx") ? LoadFile(file)
                                                                                            : nullptr;
    ASSERT_TRUE(doc);
    const std::string zero = SaveDocx(*doc, files::SavingFlag::Copy);
    std::ofstream("/tmp/docxdump/z.docx", std::ios::binary) << SaveDocx(*doc, files::SavingFlag::Copy);
    TDoc* again = LoadDocx(zero);
    ASSERT_TRUE(again);
    for (const std::string& line : files::CompareDocuments(*doc, *again))
        std::printf("%s\n", line.c_str());
    if (const char* range = std::getenv("DOCX_PARS")) {
        int from = 0, to = 0;
        std::sscanf(range, "%d-%d", &from, &to);
        for (TDoc* d : {doc, again})
            for (int i = from; i <= to && i < d->ParagraphCount(); ++i) {
                const host::TMemory& content = d->Paragraph(i)->Content();
                std::string line;
                for (size_t q = 0; q < content.Size();) {
                    if (model::IsCodeAt(content.Data() + q)) {
                        line += "{" + std::to_string(model::CodeTypeAt(content.Data() + q)) + ":" +
                                std::to_string(model::CodeValueAt(content.Data() + q)) + "}";
                        q += model::CodeBytes;
                    } else {
                        const char16_t c = char16_t(model::ReadWord(content.Data() + q));
                        line += c < 128 ? std::string(1, char(c)) : "?";
                        q += model::CharBytes;
                    }
                }
                std::printf("%s %d: %s\n", d == doc ? "A" : "B", i, line.c_str());
            }
    }
    std::ofstream("/tmp/docxdump/0.docx", std::ios::binary) << zero;
    again->Settings.StoredDateTime = doc->Settings.StoredDateTime;
    const std::string first = SaveDocx(*again, files::SavingFlag::Copy);
    TDoc* third = LoadDocx(first);
    third->Settings.StoredDateTime = doc->Settings.StoredDateTime;
    const std::string second = SaveDocx(*third, files::SavingFlag::Copy);
    std::filesystem::create_directories("/tmp/docxdump/1");
    std::filesystem::create_directories("/tmp/docxdump/2");
    std::ofstream("/tmp/docxdump/1.docx", std::ios::binary) << first;
    std::ofstream("/tmp/docxdump/2.docx", std::ios::binary) << second;
}
