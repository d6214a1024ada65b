// Documents saved as DOC and read back: the same content and formats, and the same
// bytes when saved again.

#include "tests/files/DocComparer.h"
#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "model/TDoc.h"
#include "model/TPar.h"

#include <algorithm>
#include <filesystem>

using namespace wordbinary;
using namespace model;

namespace {

class DocRoundTripTest : public TWordBinaryTest {
protected:
    /// Saves, reads back and compares; the second save must give the same bytes.
    void RoundTrip(TDoc& doc, const std::string& name)
    {
        const std::vector<uint8_t> first = SaveDoc(doc);
        ASSERT_FALSE(first.empty()) << name;
        TDoc* again = LoadDoc(first);
        ASSERT_NE(again, nullptr) << name;
        // Compared in canonical form: a save puts the document's codes in that order.
        for (TDoc* d : {&doc, again})
            for (int32_t p = 0; p < d->ParagraphCount(); ++p)
                d->Paragraph(p)->NormaliseContent();
        const std::vector<std::string> differences = files::CompareDocuments(doc, *again);
        for (size_t i = 0; i < std::min<size_t>(differences.size(), 10); ++i)
            ADD_FAILURE() << name << ": " << differences[i];
        EXPECT_EQ(SaveDoc(*again), first) << name << ": a second save changed the bytes";
    }
};

} // namespace

TEST_F(DocRoundTripTest, EveryCorpusDocComesBack)
{
    const std::string folder = Corpus("tika/doc");
    SKIP_WITHOUT_CORPUS(folder);
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".doc")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        int32_t format = -1;
        TDoc* doc = LoadPath(folder + "/" + name, &format);
        if (!doc || format != DocFormat::Doc)
            continue;
        RoundTrip(*doc, name);
    }
}
