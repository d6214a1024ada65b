// Autocorrection when Enter closes a paragraph: a typed bullet or number makes a list that goes
// on in the new paragraph, a line of bars and tabs becomes a table, three dashes a horizontal
// rule; each in one undo step that leaves Enter's paragraph in place.

#include "AutocorrectTestSupport.h"

#include "tests/editing/EditingTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include "language/autocorrect/AutocorrectEngine.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/Formatting.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/FieldInstructions.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "model/TTableRow.h"
#include "model/Words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace language;
using namespace language::test;

namespace {

class AutocorrectStructureTest : public editing::TEditingFixture {
protected:
    /// Types as the document window and the Enter command do: the corrections run after each
    /// delimiter, apostrophe and Enter.
    void TypeCorrected(std::u16string_view text)
    {
        for (char16_t c : text) {
            Type(std::u16string_view(&c, 1));
            if (model::IsWordDelimiter(c) || c == u'\'' || c == u'\r')
                (void)AutocorrectTyped(*Doc, c);
        }
    }

    /// An empty paragraph in no list.
    void Fresh()
    {
        SetText({u""});
        SetCaret(0, 0);
        if (ListOfParagraph(0))
            editing::actions::RemoveListFromParagraphs(*Doc);
    }

    const model::TAutoList* ListOfParagraph(int32_t paragraph)
    {
        const model::TListHandle handle = model::ListOf(Doc->Paragraph(paragraph)->Format());
        return handle == model::TListHandle::None ? nullptr : model::TAutoList::FromHandle(handle);
    }

    TFakeAutocorrect Env;
    TAutocorrectFactsScope Facts;
};

} // namespace

TEST_F(AutocorrectStructureTest, TypedBulletsAndNumbersMakeLists)
{
    struct TCase {
        const char16_t* Typed;
        const char16_t* Text; // the first paragraph afterwards
        bool Listed;
        int32_t Format;
        std::u16string Label;
    };
    const TCase cases[] = {
        {u"* premier\r", u"premier", true, model::NumberFormat::Bullet, u"\u2022"},
        {u"- tiret\r", u"tiret", true, model::NumberFormat::Bullet, u"-"},
        {u"> suite\r", u"suite", true, model::NumberFormat::Bullet, u"\u27A2"},
        {u"1. un\r", u"un", true, model::NumberFormat::Decimal, std::u16string(1, u'\0') + u"."},
        // Not a list start: no separator, nothing after it, or a number that is a measure.
        {u"*premier\r", u"*premier", false, 0, u""},
        {u"1.5 kg\r", u"1.5 kg", false, 0, u""},
        {u"* \r", u"* ", false, 0, u""},
        // A list typed by hand on one paragraph with line breaks stays as it is.
        {u"* un\v* deux\r", u"* Un<saut de ligne>* deux", false, 0, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Typed));
        Fresh();
        TypeCorrected(c.Typed);
        EXPECT_EQ(Text(0), c.Text);
        const model::TAutoList* list = ListOfParagraph(0);
        ASSERT_EQ(list != nullptr, c.Listed);
        EXPECT_EQ(Doc->Select().Caret.Paragraph, 1);
        EXPECT_EQ(Doc->Select().Caret.Offset, 0);
        if (!list)
            continue;
        EXPECT_EQ(list->Level(0).NumberFormat >= model::NumberFormat::Bullet,
                  c.Format >= model::NumberFormat::Bullet);
        if (c.Format < model::NumberFormat::Bullet) {
            EXPECT_EQ(list->Level(0).NumberFormat, c.Format);
        }
        EXPECT_EQ(list->Level(0).LevelText, c.Label);
        // The paragraph Enter made goes on with the list.
        EXPECT_EQ(ListOfParagraph(1), list);
    }
}

TEST_F(AutocorrectStructureTest, OneUndoTakesTheListBackAndKeepsTheNewParagraph)
{
    Fresh();
    TypeCorrected(u"* premier\r");
    ASSERT_NE(ListOfParagraph(0), nullptr);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), u"* premier|");
    EXPECT_EQ(ListOfParagraph(0), nullptr);
    EXPECT_EQ(ListOfParagraph(1), nullptr);
}

TEST_F(AutocorrectStructureTest, ANumberTypedAfterTheListGoesOnWithIt)
{
    Fresh();
    TypeCorrected(u"1. un\r");
    const model::TAutoList* list = ListOfParagraph(0);
    ASSERT_NE(list, nullptr);
    // The list is turned off for the new paragraph, and "2." typed there.
    SetCaret(1, 0);
    editing::actions::RemoveListFromParagraphs(*Doc);
    ASSERT_EQ(ListOfParagraph(1), nullptr);
    TypeCorrected(u"2. deux\r");
    EXPECT_EQ(Text(1), u"deux");
    EXPECT_EQ(ListOfParagraph(1), list);

    // A number that does not follow on makes a list of its own.
    SetCaret(2, 0);
    editing::actions::RemoveListFromParagraphs(*Doc);
    TypeCorrected(u"7. sept\r");
    ASSERT_NE(ListOfParagraph(2), nullptr);
    EXPECT_NE(ListOfParagraph(2), list);
    EXPECT_EQ(ListOfParagraph(2)->Level(0).StartValue, 7);
}

TEST_F(AutocorrectStructureTest, BarsAndTabsMakeATable)
{
    struct TCase {
        const char16_t* Typed;
        std::vector<int32_t> Rights; // empty: no table
    };
    const int32_t tab = Doc->DefaultTabWidth();
    const TCase cases[] = {
        {u"|\t|\t\t|\r", {tab, 3 * tab}},
        {u"+\t+\t+\t+\r", {tab, 2 * tab, 3 * tab}},
        {u"|\t|x\r", {}},
        {u"|\t\t\r", {}},
        {u"|\r", {}},
        {u"a|\t|\r", {}},
    };
    // Each line is typed at the end, after a paragraph of text that keeps the tables apart.
    Fresh();
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Typed));
        SetCaret(Doc->ParagraphCount() - 1, 0);
        TypeCorrected(u"texte\r");
        const int32_t line = Doc->ParagraphCount() - 1;
        TypeCorrected(c.Typed);
        if (c.Rights.empty()) {
            EXPECT_FALSE(Doc->IsInTable(line));
            continue;
        }
        ASSERT_TRUE(Doc->IsInTable(line));
        const model::TTableRow* row = Doc->TableRowOf(line);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->Record.CellCount, int32_t(c.Rights.size()));
        for (size_t i = 0; i < c.Rights.size(); ++i)
            EXPECT_EQ(row->Record.Cells[i].Right, c.Rights[i]) << i;
        // The caret goes into the first cell; the cells are empty; a paragraph follows the table.
        EXPECT_EQ(Doc->Select().Caret.Paragraph, line);
        EXPECT_EQ(Doc->Select().Caret.Offset, 0);
        EXPECT_EQ(Text(line), u"");
        EXPECT_FALSE(Doc->IsInTable(Doc->ParagraphCount() - 1));
    }
}

/// Keeps the rich text pasted; pastes nothing.
class TPasteCapture final : public model::TFileServices {
public:
    TPasteCapture() { model::Services().Install(this); }
    ~TPasteCapture() override { model::Services().Uninstall(this); }
    std::vector<std::string> Pasted;
    host::TStatus LoadDocument(model::TDoc&, model::TDocOpeningOptions& options) override
    {
        Pasted.emplace_back(reinterpret_cast<const char*>(options.Block), options.Length);
        return host::TStatus::Ok();
    }
};

TEST_F(AutocorrectStructureTest, ThreeDashesMakeAHorizontalRuleAndOtherTextStays)
{
    struct TCase {
        const char16_t* Typed;
        bool Rule;
    };
    const TCase cases[] = {
        {u"---\r", true},
        {u"\u2013-\r", true},
        {u"--\r", false},
        // Text after the dashes is never lost to a rule.
        {u"---abc\r", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Typed));
        TPasteCapture capture;
        Fresh();
        TypeCorrected(c.Typed);
        const bool rule =
            !capture.Pasted.empty() && capture.Pasted.back().find("fHorizRule") != std::string::npos;
        EXPECT_EQ(rule, c.Rule);
        if (c.Rule) {
            EXPECT_EQ(Text(0), u"");
        } else {
            EXPECT_NE(Text(0), u"");
        }
    }
}

TEST_F(AutocorrectStructureTest, SymbolTextAndFieldTextAreLeftAlone)
{
    model::TFakeFonts fonts;
    const model::TFontHandle symbol = fonts.Add(true, u"Symbol");
    enum class TSetup { Plain, SymbolFace, InHyperlink };
    struct TCase {
        const char* Name;
        const char16_t* Text;
        TSetup Setup;
        const char16_t* Expected;
    };
    const TCase cases[] = {
        {"two capitals", u"BOnjour", TSetup::Plain, u"Bonjour "},
        {"two capitals in a symbol face", u"BOnjour", TSetup::SymbolFace, u"BOnjour "},
        {"two capitals in a link", u"BOnjour", TSetup::InHyperlink, u"BOnjour "},
        {"ordinal in a symbol face", u"Le 1er", TSetup::SymbolFace, u"Le 1er "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({c.Text});
        const int32_t length = Doc->ParagraphLength(0) - 1;
        model::TDocRange range;
        model::MakeRangeInParagraph(0, 0, length, range);
        if (c.Setup == TSetup::SymbolFace) {
            model::TCharFormat format;
            model::ClearCharFormat(format);
            format[model::CharAttr::Font] = int32_t(symbol);
            editing::TEditActionScope action(*Doc, editing::TEditAction::FormatCharacters);
            editing::FormatCharactersCommand(*Doc, nullptr, &range, 0, format);
        } else if (c.Setup == TSetup::InHyperlink) {
            Select(0, 0, 0, length);
            editing::actions::InsertHyperlink(*Doc,
                                              model::BuildHyperlinkInstruction(u"http://a.fr", u"", nullptr));
        }
        SetCaret(0, Doc->ParagraphLength(0) - 1);
        TypeCorrected(u" ");
        EXPECT_EQ(Text(0), c.Expected);
        if (c.Setup == TSetup::SymbolFace) {
            model::TDocRange ordinal;
            model::MakeRangeInParagraph(0, 4, 6, ordinal);
            model::TCharFormat common;
            Doc->CommonCharacterFormat(nullptr, &ordinal, common);
            EXPECT_NE(common[model::CharAttr::VerticalPosition], 1);
        }
    }
}
