#include "tests/files/DocComparer.h"
#include "tests/packages/DocxTestSupport.h"

#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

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
        EXPECT_EQ(OutsideToolsComplaints(first), "") << name;
        EXPECT_TRUE(SaveDocx(doc, files::SavingFlag::Copy) == first) << name;
        TDoc* again = LoadDocx(first);
        ASSERT_TRUE(again) << name;
        files::TCompareOptions options;
        options.EmptyHeadersFootersDropped = true;
        std::vector<std::string> differences = files::CompareDocuments(doc, *again, options);
        std::erase_if(differences, IsCarriedDifference);
        // The break after the last section: a package has no section after it to say it.
        const std::string lastBreak = "section " + std::to_string(doc.SectionCount() - 1) + " break:";
        std::erase_if(differences, [&](const std::string& line) { return line.starts_with(lastBreak); });
        for (size_t i = 0; i < std::min<size_t>(differences.size(), 6); ++i)
            ADD_FAILURE() << name << ": " << differences[i];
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
    REQUIRE_CORPUS(corpus);
    std::vector<std::string> names = FilesOf(corpus + "/pandoc/rtf", ".rtf");
    names.push_back(corpus + "/pandoc/writer.rtf");
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        TDoc* doc = LoadFile(path);
        ASSERT_TRUE(doc);
        RoundTrip(*doc, path);
    }
}

// The DOCX corpus in four shares, so that they run side by side.
class DocxCorpusRoundTripTest : public DocxRoundTripTest, public ::testing::WithParamInterface<int> {};

TEST_P(DocxCorpusRoundTripTest, DocxCorpusRoundTrips)
{
    const std::string corpus = files::CorpusFolder();
    REQUIRE_CORPUS(corpus);
    std::vector<std::string> names = FilesOf(corpus + "/pandoc/docx", ".docx");
    for (const std::string& path : FilesOf(corpus + "/tika/docx", ".docx"))
        names.push_back(path);
    for (size_t i = size_t(GetParam()); i < names.size(); i += 4) {
        const std::string& path = names[i];
        SCOPED_TRACE(path);
        TDoc* doc = LoadFile(path);
        if (!doc)
            continue;
        RoundTrip(*doc, path);
    }
}

INSTANTIATE_TEST_SUITE_P(Share, DocxCorpusRoundTripTest, ::testing::Range(0, 4));
