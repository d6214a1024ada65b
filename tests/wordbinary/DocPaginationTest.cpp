// Word documents laid out into pages: what real files ask of pagination.

#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "model/TDoc.h"

#include <cstdlib>
#include <string>

using namespace wordbinary;
using namespace model;

namespace {

class DocPaginationTest : public TWordBinaryTest {};

std::string DocumentPath(const std::string& name)
{
    const char* source = std::getenv("CORVALEN_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/data/documents/" + name;
}

} // namespace

// A table on a page 2.2 inches wide once laid pages out without end. The page limit of the call
// bounds the test: a pagination that went round would stop there, incomplete.
TEST_F(DocPaginationTest, AWideTableOnANarrowPageEndsOnAboutThePagesOfAnotherProgram)
{
    TDoc* doc = LoadPath(DocumentPath("wide-table-narrow-page-hangs.doc"));
    ASSERT_TRUE(doc);
    // The end of its last paragraph is marked as special characters, which are text all the same.
    const std::u16string text = AllText(*doc);
    EXPECT_NE(text.find(u"\u0413\u0440\u0443\u043F\u043F\u044B \u0412\u0422\u0411."), std::u16string::npos);
    layout::Paginate(*doc, 0, 60);
    EXPECT_TRUE(layout::IsLayoutComplete(*doc));
    const layout::TDocLayout& pages = layout::DocLayout(*doc);
    EXPECT_EQ(pages.StoppedWithPages, -1);
    // LibreOffice shows 6 pages. The file gives its cells' paragraphs no table marks, so they read
    // as paragraphs of their own, a little wider than the peer's cells: fewer pages.
    EXPECT_GE(pages.PageCount(), 4);
    EXPECT_LE(pages.PageCount(), 8);
}
