// The table of document file formats: lookups by extension, file name and short name, and the
// fallbacks for codes that name no file format.

#include "model/FileExtensions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace model;

TEST(FileExtensionsTest, TheTableFollowsTheFormatCodes)
{
    // This has to be an assertion, since the loop below indexes the table with every code and
    // would run past the end of a shorter one.
    ASSERT_EQ(FileFormats().size(), size_t(FileFormatCount));
    for (int32_t code = 0; code < FileFormatCount; ++code) {
        // A format's code is also its position in the table, so moving or inserting an entry
        // without renumbering the formats breaks this test.
        const TFileFormatInfo& info = FileFormats()[size_t(code)];
        SCOPED_TRACE(info.ShortName);
        EXPECT_EQ(info.Format, DocFormat(code));
        // Guards the index below and asks for a dot followed by at least one letter.
        ASSERT_GE(info.Extension.size(), 2u);
        EXPECT_EQ(info.Extension[0], u'.');
        // Each extension and short name leads back to its own format.
        EXPECT_EQ(FormatOfExtension(info.Extension), info.Format);
        EXPECT_EQ(FormatOfShortName(info.ShortName), info.Format);
    }
}

TEST(FileExtensionsTest, ExtensionsAndFileNamesIgnoreCaseButNotExtraLetters)
{
    struct TCase {
        const char16_t* Name;
        std::optional<DocFormat> Format;
    };
    // The dot is part of the extension, so "rtf" alone finds nothing. The match covers the whole
    // text: ".docm" is not taken for ".doc".
    const TCase extensions[] = {
        {u".rtf", DocFormat::Rtf},
        {u".RTF", DocFormat::Rtf},
        {u".Docx", DocFormat::Docx},
        {u".doc", DocFormat::Doc},
        {u".cod", DocFormat::EncryptedRtf},
        {u".wri", DocFormat::Write},
        {u".txt", DocFormat::PlainText},
        {u"rtf", std::nullopt},
        {u".htm", std::nullopt},
        {u".docm", std::nullopt},
        {u"", std::nullopt},
    };
    for (const TCase& c : extensions) {
        SCOPED_TRACE(std::string(c.Name, c.Name + std::char_traits<char16_t>::length(c.Name)));
        EXPECT_EQ(FormatOfExtension(c.Name), c.Format);
        EXPECT_EQ(IsDocumentExtension(c.Name), c.Format.has_value());
    }
    // What counts is the last extension: "lettre.rtf.bak" is judged by ".bak". The path "/a/odt"
    // has no dot, so its name is not read as an extension.
    const TCase names[] = {
        {u"/a/lettre.Rtf", DocFormat::Rtf}, {u"/a/b.docx", DocFormat::Docx},
        {u"/a/b.DOC", DocFormat::Doc},      {u"/a/lettre.rtf.bak", std::nullopt},
        {u"/a/notes", std::nullopt},        {u"/a/page.html", std::nullopt},
        {u"/a/odt", std::nullopt},          {u"/a/x.odt", DocFormat::Odt},
    };
    for (const TCase& c : names) {
        SCOPED_TRACE(std::string(c.Name, c.Name + std::char_traits<char16_t>::length(c.Name)));
        EXPECT_EQ(FormatOfFileName(c.Name), c.Format);
    }
}

TEST(FileExtensionsTest, ShortNamesKeepTheirCase)
{
    EXPECT_EQ(FormatOfShortName("DOCX"), DocFormat::Docx);
    EXPECT_EQ(FormatOfShortName("COD"), DocFormat::EncryptedRtf);
    // Unlike extensions, short names are compared with their case.
    EXPECT_EQ(FormatOfShortName("docx"), std::nullopt);
    EXPECT_EQ(FormatOfShortName(""), std::nullopt);
}

TEST(FileExtensionsTest, CodesOutsideTheFileFormatsFallBack)
{
    // The extension of anything but a file format is RTF's; an entry clamps to the nearest format.
    EXPECT_EQ(FormatExtension(DocFormat::Docx), u".docx");
    // Html is a format code but not a file format, so it falls back like None and Detect.
    EXPECT_EQ(FormatExtension(DocFormat::Html), u".rtf");
    EXPECT_EQ(FormatExtension(DocFormat::None), u".rtf");
    EXPECT_EQ(FormatExtension(DocFormat::Detect), u".rtf");
    // None clamps to the RTF end of the table, while Detect and Html clamp to the plain text end.
    EXPECT_EQ(FileFormatInfo(DocFormat::None).Format, DocFormat::Rtf);
    EXPECT_EQ(FileFormatInfo(DocFormat::Detect).Format, DocFormat::PlainText);
    EXPECT_EQ(FileFormatInfo(DocFormat::Html).Format, DocFormat::PlainText);
}

TEST(FileExtensionsTest, OnlyOpenDocumentAndWriteAreNotSaved)
{
    for (const TFileFormatInfo& info : FileFormats()) {
        SCOPED_TRACE(info.ShortName);
        // Saving is told both by the table's flag and by IsSaveableFormat, and the two must agree
        // for every format.
        const bool readOnly = info.Format == DocFormat::Odt || info.Format == DocFormat::Write;
        EXPECT_EQ(IsSaveableFormat(info.Format), !readOnly);
        EXPECT_EQ(info.Saveable, !readOnly);
    }
    // These codes must not be answered from the clamped entry: Html would clamp to plain text and
    // None to RTF, which can both be saved.
    EXPECT_FALSE(IsSaveableFormat(DocFormat::Html));
    EXPECT_FALSE(IsSaveableFormat(DocFormat::None));
}
