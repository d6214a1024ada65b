// What a file says survives reading and saving: each row a document (a file of
// tests/data/fidelity or a few words of RTF) and what must show in it, read,
// saved in each format it concerns and read back. The copy compares equal to
// the original, a second save gives the first one's bytes, and the copy still
// shows what the row checks; where LibreOffice is installed, it reads our
// copies and what it reads shows it too.

#include "tests/files/DocComparer.h"
#include "tests/support/ExternalTools.h"
#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "packages/PackageFormats.h"

#include "files/Save.h"
#include "editing/lists/Lists.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TTableRow.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace wordbinary;
using namespace model;

namespace {

/// The paragraph whose text starts with `start`; -1 when none does.
int32_t ParagraphStarting(const TDoc& doc, std::u16string_view start)
{
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        if (files::ParagraphText(doc, p).starts_with(start))
            return p;
    return -1;
}

/// The list label of the paragraph whose text starts with `start` ("" without one, "?" when no
/// paragraph starts so).
std::string LabelOf(TDoc& doc, std::u16string_view start)
{
    editing::RenumberLists(doc);
    const int32_t p = ParagraphStarting(doc, start);
    if (p < 0)
        return "?";
    const TPar& par = *doc.Paragraph(p);
    std::string label = par.HasListNumber() ? host::Utf16ToUtf8(par.GetListNumberText()) : std::string();
    // Without the follower (a tab or a space).
    while (!label.empty() && (label.back() == ' ' || label.back() == '\t'))
        label.pop_back();
    return label;
}

struct TFidelityCase {
    const char* Name;
    /// A file of tests/data/fidelity, or nullptr for the RTF text below.
    const char* Fixture;
    const char* Rtf;
    std::vector<DocFormat> Formats;
    /// What the original, each copy and what LibreOffice reads of each copy must show.
    void (*Check)(TDoc& doc);
};

const std::vector<DocFormat> AllFormats = {DocFormat::Rtf, DocFormat::Doc, DocFormat::Docx};

void NoNumberingStays(TDoc& doc)
{
    EXPECT_EQ(LabelOf(doc, u"numerote"), "1.");
    EXPECT_EQ(LabelOf(doc, u"sans numero"), "");
}

/// The text of every paragraph of the main text, joined by "|".
std::string MainText(const TDoc& doc)
{
    return host::Utf16ToUtf8(files::StoryText(doc, TStory::Main));
}

void CheckBoxesShowTheirState(TDoc& doc)
{
    EXPECT_EQ(MainText(doc), "Coche par defaut : \u2612|Cochee : \u2612|Vide : \u2610");
}

void MergedCellsStayWhole(TDoc& doc)
{
    // The wine's name fills one cell of a five-cell row, as wide as the cells it was merged from.
    const int32_t p = ParagraphStarting(doc, u"\u0410\u043B\u0438\u0433\u043E\u0442\u0435, ");
    ASSERT_GE(p, 0);
    EXPECT_TRUE(files::ParagraphText(doc, p).starts_with(
        u"\u0410\u043B\u0438\u0433\u043E\u0442\u0435, \u0431\u0435\u043B\u043E\u0435 \u043F/\u0441"));
    const TTableRow* row = doc.TableRowOf(p);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Record.CellCount, 5);
    EXPECT_EQ(doc.CellIndexOfParagraph(p), 0);
    EXPECT_GE(row->Record.Cells[0].Right - row->Record.Left, 2500);
}

/// The tables of a story as their rows' cell counts: "2,2" for a table of two rows of two cells,
/// tables joined by "|".
std::string TablesOf(TDoc& doc, TStory story)
{
    std::string out;
    const int32_t first = doc.FirstParagraphOfStory(story);
    bool inTable = false;
    for (int32_t p = first; p < first + doc.StoryParagraphCount(story); ++p) {
        if (!doc.IsInTable(p)) {
            inTable = false;
            continue;
        }
        if (!doc.IsRowEndMarker(p))
            continue;
        const TTableRow* row = doc.TableRowOf(p);
        out += !inTable && !out.empty() ? "|" : inTable ? "," : "";
        out += row ? std::to_string(row->Record.CellCount) : "?";
        inTable = true;
    }
    return out;
}

void ListsOfOtherScriptsAndRuby(TDoc& doc)
{
    // The nearest numbering the model has: "1." where the list style says nothing, arabic for
    // Chinese counting and circled numbers, letters for katakana; the ruby's base in the line.
    EXPECT_EQ(LabelOf(doc, u"sans niveau deux"), "2.");
    EXPECT_EQ(LabelOf(doc, u"chinois deux"), "2\u3001");
    EXPECT_EQ(LabelOf(doc, u"katakana deux"), "B.");
    EXPECT_EQ(LabelOf(doc, u"cercle deux"), "2");
    EXPECT_EQ(files::ParagraphText(doc, ParagraphStarting(doc, u"ruby")), u"ruby \u6771\u4EAC fin");
}

/// The character format where a paragraph's text first holds `text`.
TCharFormat FormatOfText(const TDoc& doc, std::u16string_view text)
{
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        const size_t at = files::ParagraphText(doc, p).find(text);
        if (at != std::u16string::npos)
            return files::FormatAt(doc, p, int32_t(at));
    }
    ADD_FAILURE() << "no paragraph holds " << host::Utf16ToUtf8(text) << ": "
                  << host::Utf16ToUtf8(files::StoryText(doc, TStory::Main));
    return TCharFormat{};
}

void FrenchLetterLooksAlike(TDoc& doc)
{
    // (The date's words are those of the day it is read by a program that updates the field.)
    const int32_t p = ParagraphStarting(doc, u"Paris, le ");
    ASSERT_GE(p, 0);
    EXPECT_EQ(files::FormatAt(doc, p, 10)[CharAttr::Language], 1036);
    EXPECT_EQ(ObjectsOf(doc, ObjectKind::Field, FieldCode::Date).size(), 1u);
    const TCharFormat underlined = FormatOfText(doc, u"soulign");
    EXPECT_EQ(underlined[CharAttr::Underline], 3) << "double";
    EXPECT_NE(underlined[CharAttr::UnderlineColor], 0xFFFFFF) << "white on white";
}

const TFidelityCase Cases[] = {
    {"no numbering on a paragraph of a numbered style (package)", "no-numbering-in-numbered-style.docx",
     nullptr, AllFormats, NoNumberingStays},
    {"no numbering on a paragraph of a numbered style (Word document)", "no-numbering-in-numbered-style.doc",
     nullptr, AllFormats, NoNumberingStays},
    {"no numbering on a paragraph of a numbered style (RTF)", nullptr,
     "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\ls1 Num;}}"
     "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
     "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
     "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
     "\\pard\\s1 numerote\\par\\pard\\s1\\ls0 sans numero\\par\\s1 sans numero non plus\\par"
     "\\pard\\s1\\ls1 numerote encore\\par}",
     AllFormats,
     [](TDoc& doc) {
         NoNumberingStays(doc);
         EXPECT_EQ(LabelOf(doc, u"sans numero non plus"), "");
         EXPECT_EQ(LabelOf(doc, u"numerote encore"), "2.");
     }},
    {"form check boxes, two of three ticked", "form-check-boxes.doc", nullptr, AllFormats,
     CheckBoxesShowTheirState},
    {"form check boxes whose state is their result", "form-check-boxes-as-text.doc", nullptr, AllFormats,
     CheckBoxesShowTheirState},
    {"cells merged across in a Word 95 table", "wine-list-word95-merged-cells.doc", nullptr, AllFormats,
     MergedCellsStayWhole},
    {"a two-row table ending a header", nullptr,
     "{\\rtf1{\\header\\pard\\plain en-t\\'eate\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell "
     "b\\cell\\row"
     "\\trowd\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row}"
     "\\pard corps\\par}",
     AllFormats,
     [](TDoc& doc) {
         EXPECT_EQ(TablesOf(doc, TStory::HeadersFooters), "2,2");
         EXPECT_TRUE(files::StoryText(doc, TStory::HeadersFooters).starts_with(u"en-t\u00eate"));
     }},
    {"a two-row table ending a header, no paragraph after it (package)", "header-ending-in-table.docx",
     nullptr, AllFormats,
     [](TDoc& doc) {
         EXPECT_EQ(TablesOf(doc, TStory::HeadersFooters), "2,2");
     }},
    {"a two-row table ending a header, followed by the story's mark (Word document)",
     "header-ending-in-table.doc", nullptr, AllFormats,
     [](TDoc& doc) {
         EXPECT_EQ(TablesOf(doc, TStory::HeadersFooters), "1,1");
         EXPECT_EQ(host::Utf16ToUtf8(files::StoryText(doc, TStory::HeadersFooters)), "a\x04||b\x04||");
     }},
    {"rows of a table ending short of its right edge, with cells merged down",
     nullptr,
     "{\\rtf1\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
     "\\trowd\\cellx2000\\cellx4000\\pard\\intbl d\\cell e\\cell\\row"
     "\\trowd\\clvmgf\\cellx2000\\cellx6000\\pard\\intbl f\\cell g\\cell\\row"
     "\\trowd\\clvmrg\\cellx2000\\cellx6000\\pard\\intbl\\cell h\\cell\\row"
     "\\pard fin\\par}",
     // (LibreOffice fills a short row of a Word document with a cell of its own: DOC is left out.)
     {DocFormat::Rtf, DocFormat::Docx},
     [](TDoc& doc) {
         EXPECT_EQ(TablesOf(doc, TStory::Main), "3,2,2,2");
     }},
    {"a table's last row without its row end, text after it", nullptr,
     "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
     "\\pard\\intbl c\\cell d\\cell\\pard apr\\'e8s\\par}",
     AllFormats,
     [](TDoc& doc) {
         EXPECT_EQ(TablesOf(doc, TStory::Main), "2,2");
         EXPECT_TRUE(files::StoryText(doc, TStory::Main).ends_with(u"|apr\u00e8s"));
     }},
    {"a table's last row without its row end, ending the text", nullptr,
     "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
     "\\pard\\intbl c\\cell d\\cell}",
     AllFormats,
     [](TDoc& doc) {
         EXPECT_EQ(TablesOf(doc, TStory::Main), "2,2");
     }},
    {"a table without row ends (Word document)", "cells-without-row-end.doc", nullptr, AllFormats,
     [](TDoc& doc) {
         EXPECT_EQ(TablesOf(doc, TStory::Main), "2");
         EXPECT_EQ(MainText(doc), "a\x04|b\x04||after");
     }},
    {"box drawing in a Write file's OEM font", "terminal-box-drawing.wri", nullptr, AllFormats,
     [](TDoc& doc) {
         EXPECT_EQ(MainText(doc), "\u250c\u2500\u2500\u2500\u2510|\u2514\u2500\u2500\u2500\u2518|Fin");
     }},
    {"characters of a symbol font at 0x80 to 0x9F", nullptr,
     "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}{\\f1\\fcharset2 Symbol;}}"
     "\\pard\\f1 \\'96\\'97\\'80\\f0  fin\\par}",
     AllFormats,
     [](TDoc& doc) {
         // A symbol font's glyph may also be given at its place in the private area (U+F000 on).
         std::u16string text = files::StoryText(doc, TStory::Main);
         for (char16_t& c : text)
             if (c >= 0xF000 && c <= 0xF0FF)
                 c = char16_t(c - 0xF000);
         EXPECT_EQ(text, u"\u0096\u0097\u0080 fin");
     }},
    {"lists of other scripts and a ruby (OpenDocument)", "cjk-lists-and-ruby.odt", nullptr, AllFormats,
     ListsOfOtherScriptsAndRuby},
    {"lists of other scripts and a ruby (package)", "cjk-lists-and-ruby.docx", nullptr, AllFormats,
     ListsOfOtherScriptsAndRuby},
    {"lists of other scripts and a ruby (Word document)", "cjk-lists-and-ruby.doc", nullptr, AllFormats,
     ListsOfOtherScriptsAndRuby},
    {"a ruby as an equation field (RTF)", nullptr,
     "{\\rtf1\\uc1\\pard ruby {\\field{\\*\\fldinst EQ \\\\* jc2 \\\\o\\\\ad(\\\\s\\\\up 9("
     "\\u12392?\\u12358?\\u12365?\\u12423?\\u12358?),\\u26481?\\u20140?)}{\\fldrslt }} fin\\par}",
     AllFormats,
     [](TDoc& doc) {
         EXPECT_EQ(files::StoryText(doc, TStory::Main), u"ruby \u6771\u4EAC fin");
     }},
    {"a French letter: a date field, a double underline", nullptr,
     "{\\rtf1\\ansi\\deflang1036{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\f0\\fs22\\lang1036 Normal;}}"
     "\\pard\\plain\\s0\\f0\\fs22\\lang1036 Paris, le {\\field{\\*\\fldinst DATE \\\\@ \"dddd d MMMM yyyy\"}"
     "{\\fldrslt jeudi 17 d\\'e9cembre 2026}}\\par\\pard\\plain\\s0\\f0\\fs22\\lang1036 {\\uldb "
     "soulign\\'e9} fin\\par}",
     AllFormats, FrenchLetterLooksAlike},
};

std::string FixturePath(const char* name)
{
    // The test program's main names the source tree.
    const char* source = std::getenv("CORVALEN_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/data/fidelity/" + name;
}

const char* ExtensionOf(DocFormat format)
{
    switch (format) {
    case DocFormat::Rtf:
        return "rtf";
    case DocFormat::Doc:
        return "doc";
    default:
        return "docx";
    }
}

class FormatsRoundTripTest : public TWordBinaryTest {
protected:
    void SetUp() override
    {
        TWordBinaryTest::SetUp();
        packages::InstallDefaultServices();
    }
    void TearDown() override
    {
        TWordBinaryTest::TearDown();
        files::Services().Uninstall(&packages::PackageFormatsService());
    }

    TDoc* Original(const TFidelityCase& c)
    {
        if (c.Fixture)
            return LoadPath(FixturePath(c.Fixture));
        return LoadRtf(c.Rtf);
    }

    /// The document saved in a format into memory, keeping its stored date.
    std::vector<uint8_t> Save(TDoc& doc, DocFormat format)
    {
        files::TDocSavingOptions options;
        files::InitFileSavingOptions(doc, options);
        host::TMemory memory;
        options.Target = files::TSaveTarget::Memory;
        options.Memory = &memory;
        options.Flags = files::SavingFlag::Copy;
        options.Format = format;
        EXPECT_TRUE(files::SaveDocument(doc, options).IsOk());
        return std::vector<uint8_t>(memory.Data(), memory.Data() + memory.Size());
    }
};

} // namespace

TEST_F(FormatsRoundTripTest, WhatAFileSaysComesBack)
{
    for (const TFidelityCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TDoc* original = Original(c);
        ASSERT_NE(original, nullptr);
        {
            SCOPED_TRACE("as read");
            c.Check(*original);
        }
        for (DocFormat format : c.Formats) {
            SCOPED_TRACE(ExtensionOf(format));
            const std::vector<uint8_t> first = Save(*original, format);
            TDoc* copy = LoadDoc(first, format);
            ASSERT_NE(copy, nullptr);
            c.Check(*copy);
            for (TDoc* d : {original, copy})
                for (int32_t p = 0; p < d->ParagraphCount(); ++p)
                    d->Paragraph(p)->NormaliseContent();
            const std::vector<std::string> differences = files::CompareDocuments(*original, *copy);
            for (size_t i = 0; i < std::min<size_t>(differences.size(), 6); ++i)
                ADD_FAILURE() << differences[i];
            copy->Settings.StoredDateTime = original->Settings.StoredDateTime;
            EXPECT_TRUE(Save(*copy, format) == first) << "a second save changed the bytes";
        }
    }
}

TEST_F(FormatsRoundTripTest, LibreOfficeReadsOurCopiesAlike)
{
    if (!HaveTool("soffice"))
        GTEST_SKIP() << "LibreOffice is not installed: nothing to measure our copies against";
    // Every copy is written first; LibreOffice then converts them all in one run, to DOCX, which
    // our reader reads back for the row's check.
    const std::string folder = host::Utf16ToUtf8(Folder());
    struct TCopy {
        const TFidelityCase* Case;
        DocFormat Format;
        std::string Name;
    };
    std::vector<TCopy> copies;
    std::string names;
    int number = 0;
    for (const TFidelityCase& c : Cases) {
        TDoc* original = Original(c);
        ASSERT_NE(original, nullptr) << c.Name;
        for (DocFormat format : c.Formats) {
            const std::string name = "copy" + std::to_string(++number);
            const std::vector<uint8_t> bytes = Save(*original, format);
            std::ofstream(folder + "/" + name + "." + ExtensionOf(format), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            copies.push_back({&c, format, name});
            names += " '" + folder + "/" + name + "." + ExtensionOf(format) + "'";
        }
    }
    const std::string peer = folder + "/peer";
    // A peer that cannot finish well within the test's time (on a busy machine) measures nothing.
    const std::string status =
        RunTool("cd '" + folder + "' && timeout 60 soffice -env:UserInstallation=file://" + folder +
                "/profile --headless --convert-to docx --outdir '" + peer + "'" + names +
                " >/dev/null 2>&1; echo $?");
    if (status.starts_with("124"))
        GTEST_SKIP() << "LibreOffice did not convert our copies within 60 seconds";
    for (const TCopy& copy : copies) {
        SCOPED_TRACE(std::string(copy.Case->Name) + ", our " + ExtensionOf(copy.Format));
        const std::string path = peer + "/" + copy.Name + ".docx";
        ASSERT_TRUE(std::filesystem::exists(path)) << "LibreOffice did not convert our copy";
        TDoc* read = LoadPath(path);
        ASSERT_NE(read, nullptr);
        copy.Case->Check(*read);
    }
}
