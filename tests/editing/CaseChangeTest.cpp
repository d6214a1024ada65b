/*
 * Checks letter case changes and the conversion of text between keyboard layouts, both run through
 * the same ChangeCase action on a real document. Most tests set the text, select a range or place
 * the caret, convert, and compare the whole document, with a bar between paragraphs. They also
 * watch what must survive a conversion: formats, paragraph marks, the selection and the undo
 * history. Layout tests pin the installed layouts first, since the outcome depends on them.
 */
#include "EditingTestSupport.h"

#include "editing/Actions.h"
#include "editing/CaseChange.h"
#include "editing/Undo.h"
#include "host/locale/KeyboardLayouts.h"
#include "model/TCharFormat.h"
#include "model/TPar.h"

using namespace editing;
using namespace model;

namespace {

class TCaseChangeTest : public TEditingFixture {
protected:
    /// Selects the whole of the first paragraph and converts it.
    std::u16string Convert(std::u16string_view text, CaseMode mode)
    {
        SetText({std::u16string(text)});
        Select(0, 0, 0, int32_t(text.size()));
        actions::ChangeCase(*Doc, mode, {}, true);
        return Text();
    }
};

// Records the proposed layout indices and leaves both references as they came, so accepting means
// taking the proposal. The initial -1 is not a valid index and shows that the dialog was not
// asked.
class TFakeLayoutDialog : public TLayoutChoiceDialog {
public:
    TFakeLayoutDialog() { editing::Services().Install(this); }
    ~TFakeLayoutDialog() override { editing::Services().Uninstall(this); }
    int32_t ProposedSource = -1;
    int32_t ProposedTarget = -1;
    bool Accept = false;
    bool ChooseLayouts(TDoc&, int32_t& source, int32_t& target) override
    {
        ProposedSource = source;
        ProposedTarget = target;
        return Accept;
    }
};

/// Pins the installed keyboard layouts while it lives.
struct TPinnedLayouts {
    explicit TPinnedLayouts(std::string_view layouts) { host::PinKeyboardLayouts(layouts); }
    ~TPinnedLayouts() { host::PinKeyboardLayouts(""); }
};

} // namespace

TEST_F(TCaseChangeTest, EachModeConvertsTheSelection)
{
    // Sentence mode lowers a sentence written wholly in capitals but keeps USA inside a mixed one.
    // Words mode also raises the letter after an apostrophe and leaves NORD alone.
    struct TCase {
        const char16_t* Text;
        CaseMode Mode;
        const char16_t* Result;
    } cases[] = {
        {u"the USA and nasa. THIS IS LOUD.", CaseMode::Sentence, u"The USA and nasa. This is loud."},
        {u"l'école du NORD", CaseMode::Words, u"L'École Du NORD"},
        {u"AbC", CaseMode::Invert, u"aBc"},
        {u"été 2024, déjà !", CaseMode::Upper, u"ÉTÉ 2024, DÉJÀ !"},
        {u"ÉTÉ 2024 ?", CaseMode::Lower, u"été 2024 ?"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Convert(c.Text, c.Mode), c.Result) << int(c.Mode);
}

TEST_F(TCaseChangeTest, OneUndoStepRestoresTheTextAndFormatsStayInPlace)
{
    SetText({u""});
    // The paragraph is emptied first so that the builder supplies its whole content, with the bold
    // codes lying between the letters.
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    TParBuilder(par)
        .Text(u"ab")
        .Attr(CharAttr::Bold, 1)
        .Text(u"cd")
        .Attr(CharAttr::Bold, 0)
        .Text(u"ef")
        .End();
    const std::string before = Describe(par);
    Select(0, 0, 0, 6);
    actions::ChangeCase(*Doc, CaseMode::Upper, {}, true);
    EXPECT_EQ(Text(), u"ABCDEF");
    // Text offsets do not count the format codes: 3 is the D inside the bold run, 5 is the F after
    // it.
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Bold, 3), 1);
    EXPECT_NE(Doc->Paragraph(0)->CharAttrAt(CharAttr::Bold, 5), 1);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).End.Offset, 6);
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"abcdef");
}

TEST_F(TCaseChangeTest, WithoutASelectionTheWordOrTheSentenceAtTheCaretChanges)
{
    SetText({u"un deux. trois quatre."});
    SetCaret(0, 4);
    actions::ChangeCase(*Doc, CaseMode::Upper, {}, false);
    EXPECT_EQ(Text(), u"un DEUX. trois quatre.");
    // Offset 12 lies in "trois". The first sentence keeps its small "un", which shows that the
    // conversion stops at the sentence around the caret.
    SetCaret(0, 12);
    actions::ChangeCase(*Doc, CaseMode::Sentence, {}, false);
    EXPECT_EQ(Text(), u"un DEUX. Trois quatre.");
}

TEST_F(TCaseChangeTest, ASelectionEndingAtAParagraphStartLeavesItsMarks)
{
    SetText({u"abc", u"def"});
    // This range covers the first paragraph mark but no letter of the second paragraph. Rewriting
    // the selected text must not merge the two paragraphs.
    Select(0, 1, 1, 0);
    actions::ChangeCase(*Doc, CaseMode::Upper, {}, true);
    EXPECT_EQ(Text(), u"aBC|def");
    EXPECT_EQ(Doc->ParagraphCount(), 2);

    SetText({u"abc", u"def", u"ghi"});
    Select(0, 2, 2, 1);
    actions::ChangeCase(*Doc, CaseMode::Upper, {}, true);
    EXPECT_EQ(Text(), u"abC|DEF|Ghi");
    EXPECT_EQ(Doc->ParagraphCount(), 3);
}

TEST_F(TCaseChangeTest, NothingToConvertRecordsNothing)
{
    SetText({u"ABC 123"});
    // The text is already in capitals, so an undo step here would undo nothing visible.
    const int32_t undo = Doc->UndoIndex;
    Select(0, 0, 0, 7);
    actions::ChangeCase(*Doc, CaseMode::Upper, {}, true);
    EXPECT_EQ(Doc->UndoIndex, undo);
}

TEST_F(TCaseChangeTest, LayoutConversionTypesTheSameKeysInTheTargetLayout)
{
    TPinnedLayouts layouts("us,fr");
    SetText({u"q1!Q zz"});
    // The key that gives q on the US layout gives a on the French one, 1 gives &, and shifted 1
    // gives 1 instead of an exclamation mark. The two z lie outside the selection and would
    // otherwise become w.
    Select(0, 0, 0, 4);
    actions::ChangeCase(*Doc, CaseMode::Layout, {}, true);
    EXPECT_EQ(Text(), u"a&1A zz");
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Language, 1), 0x040C);
    // The conversion also switches the active layout to the target, index 1 in "us,fr".
    EXPECT_EQ(host::ActiveKeyboardLayout(), 1);
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"q1!Q zz");
}

TEST_F(TCaseChangeTest, LayoutConversionNeedsTwoLayoutsAndTheUsersChoice)
{
    {
        // This pin ends with the block, before the next one is set, because its destructor resets
        // the pinned layouts.
        TPinnedLayouts layouts("us");
        SetText({u"qwerty"});
        Select(0, 0, 0, 6);
        actions::ChangeCase(*Doc, CaseMode::Layout, {}, true);
        ASSERT_EQ(Messages.Shown.size(), 1u);
        EXPECT_EQ(Messages.Shown[0],
                  u"Cette action (\"la conversion entre configurations clavier\") n'est possible "
                  u"que si au moins deux configurations clavier sont installées.");
        EXPECT_EQ(Text(), u"qwerty");
    }
    TPinnedLayouts layouts("us,fr,de");
    TFakeLayoutDialog dialog;
    Select(0, 0, 0, 6);
    TLayoutChoice ask;
    ask.Kind = 1;
    Doc->Select().CurrentCharFormat[CharAttr::Language] = int32_t(0x80000000);
    actions::ChangeCase(*Doc, CaseMode::Layout, ask, true);
    EXPECT_EQ(dialog.ProposedSource, 0);
    EXPECT_EQ(dialog.ProposedTarget, 2);
    // Refusing the dialog leaves the text alone. Accepting the same proposal then converts from US
    // to German, where y and z trade places.
    EXPECT_EQ(Text(), u"qwerty");
    dialog.Accept = true;
    actions::ChangeCase(*Doc, CaseMode::Layout, ask, true);
    EXPECT_EQ(Text(), u"qwertz");
}
