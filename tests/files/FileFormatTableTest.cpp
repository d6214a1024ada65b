/*
 * Checks that the table of format handlers and the model's list of file formats agree row by row:
 * same order, a reader for each, and a writer exactly where saving is offered. A new format has to
 * be added to both.
 */
#include "files/FileFormatTable.h"

#include "model/FileExtensions.h"

#include <gtest/gtest.h>

namespace files {
namespace {

TEST(FileFormatTableTest, EachFileFormatHasItsOneRowWithAWriterExactlyWhenSaveable)
{
    // Both sizes are asserted first, because the loop indexes the two tables by code and would run
    // past the shorter one.
    ASSERT_EQ(FileFormatHandlers().size(), size_t(model::FileFormatCount));
    ASSERT_EQ(model::FileFormats().size(), size_t(model::FileFormatCount));
    for (int32_t code = 0; code < model::FileFormatCount; ++code) {
        const TFileFormatHandlers& row = FileFormatHandlers()[size_t(code)];
        const model::TFileFormatInfo& info = model::FileFormats()[size_t(code)];
        SCOPED_TRACE(info.ShortName);
        EXPECT_EQ(row.Format, model::DocFormat(code)) << "rows in the order of the codes";
        EXPECT_EQ(info.Format, row.Format);
        // Compares addresses: the lookup must return the table's own row.
        EXPECT_EQ(HandlersOf(row.Format), &row);
        EXPECT_TRUE(row.Sniff != nullptr && row.Read != nullptr) << "every format is recognised and read";
        EXPECT_EQ(row.Write != nullptr, info.Saveable)
            << "a writer exactly for the formats offered for saving";
        EXPECT_EQ(row.Write != nullptr, model::IsSaveableFormat(row.Format));
    }
    // These codes have no row, so the lookup must give null.
    for (model::DocFormat other :
         {model::DocFormat::None, model::DocFormat::Detect, model::DocFormat::Html}) {
        SCOPED_TRACE(int(other));
        EXPECT_EQ(HandlersOf(other), nullptr);
        EXPECT_FALSE(model::IsSaveableFormat(other));
    }
}

} // namespace
} // namespace files
