// Typed characters through the whole key path: sounds, typing over several ranges, characters by
// their code, input methods and their composition.

#include "DocWindowTestSupport.h"

#include "editing/Actions.h"
#include "editing/Insertion.h"
#include "editing/paste/Paste.h"
#include "editing/tables/Tables.h"
#include "editing/Undo.h"
#include "host/clipboard/Clipboard.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "layout/Box.h"
#include "graphics/DrawHelpers.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "editing/SoundIds.h"

#include <cstring>
#include <functional>

namespace dwtest {
namespace {

class TypingTest : public TDocWindowTest {
protected:
    // Puts the caret between "Bon" and "jour", so that inserted text shows in the middle and a
    // wrong position is seen at once. The caret is set directly in the document, so the window's
    // caret is updated to match.
    model::TDoc& Bonjour()
    {
        model::TDoc& doc = Open(Rtf({"Bonjour"}));
        doc.Select().Caret = {0, 3, 0, 0};
        Form(doc).Caret().Update();
        return doc;
    }
};

TEST_F(TypingTest, EachKeyPlaysItsOwnSoundOrThePlainKeyPress)
{
    struct TCase {
        const char* Name;
        uint32_t Key;
        uint32_t Modifiers;
        std::u16string Text;
        std::set<int32_t> Scheme;
        bool KeySounds;
        bool Overtype;
        std::vector<int32_t> Played;
    };
    using enum editing::TSoundId;
    // Scheme lists the sounds that exist. Without one for the letter, the plain key press sounds
    // instead. The last two rows differ in overtype: its sound plays even with the key sounds off.
    const TCase cases[] = {
        {"a with its own sound", 'A', 0, u"a", {Id(KeyA)}, true, false, {Id(KeyA)}},
        {"Shift+A sounds as a", 'A', host::MOD_SHIFT, u"A", {Id(KeyA)}, true, false, {Id(KeyA)}},
        {"a without a sound of its own", 'A', 0, u"a", {}, true, false, {Id(KeyPress)}},
        {"the space bar", ' ', 0, u" ", {Id(SpaceKey)}, true, false, {Id(SpaceKey)}},
        {"key sounds off", 'A', 0, u"a", {Id(KeyA)}, false, false, {}},
        {"overtype with key sounds off", 'A', 0, u"a", {Id(OvertypeKey)}, false, true, {Id(OvertypeKey)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Bonjour();
        Shell.SchemeSounds = c.Scheme;
        Shell.Settings.KeySounds = c.KeySounds;
        Shell.Settings.Overtype = c.Overtype;
        // Cleared just before the key, so that only sounds of this keystroke are compared.
        Shell.Sounds.clear();
        Key(c.Key, c.Modifiers, c.Text);
        EXPECT_EQ(Shell.Sounds, c.Played);
        // In overtype the typed letter takes the place of the "j", giving "Bonaour"; otherwise it
        // is put in front, giving "Bonajour".
        EXPECT_EQ(Text(doc, 0), c.Overtype ? u"Bon" + c.Text + u"our" : u"Bon" + c.Text + u"jour");
    }
}

TEST_F(TypingTest, TextTypedIntoADocumentJustOpenedTakesTheFormatOfTheTextAtTheCaret)
{
    model::TDoc& doc = Open(Rtf({"Lettre"}));
    // Typed without placing the caret first, as the point is the state in which opening leaves it:
    // at the start of the text.
    Type(u"Bon");
    ASSERT_EQ(Text(doc, 0), u"BonLettre");
    model::TCharFormat typed{}, found{};
    doc.Paragraph(0)->CharFormatAt(0, typed);
    // Position 3 is the "L" of the old text, now behind the three typed letters.
    doc.Paragraph(0)->CharFormatAt(3, found);
    EXPECT_EQ(typed[model::CharAttr::Size], 24);
    // The whole format is compared byte by byte, so a difference in any attribute fails, not just
    // in size. Both structures start zeroed.
    EXPECT_EQ(std::memcmp(&typed, &found, sizeof typed), 0);
}

// Text typed where no text is left to take the format from keeps the face and size of the
// paragraph's text: a paragraph emptied, a new one, the paragraph under a table just inserted.
TEST_F(TypingTest, TextTypedInAParagraphWithoutTextKeepsItsFace)
{
    struct TCase {
        const char* Name;
        std::function<void(model::TDoc&)> Prepare; // leaves the caret where the text is typed
    };
    const TCase cases[] = {
        {"an emptied paragraph",
         [](model::TDoc& doc) {
             model::TDocRange second;
             // "Second" has six characters, so 0 to 6 takes all its text and leaves the paragraph
             // itself, now empty.
             model::MakeRange(1, 0, 1, 6, second);
             editing::actions::DeleteRange(doc, second);
             doc.Select().Caret = {1, 0, 0, 0};
             doc.Select().SelectionChanged();
         }},
        {"the paragraph under a table inserted",
         [](model::TDoc& doc) {
             model::TDocRange second;
             model::MakeRange(1, 0, 1, 6, second);
             editing::actions::DeleteRange(doc, second);
             doc.Select().Caret = {1, 0, 0, 0};
             doc.Select().SelectionChanged();
             editing::TInsertTableArgs table;
             table.Rows = 2;
             table.Columns = 3;
             ASSERT_TRUE(editing::actions::InsertTable(doc, table));
             // The table adds paragraphs of its own, so the one below it is found as the last of
             // the document and not by a fixed number.
             const int32_t last = doc.ParagraphCount() - 1;
             doc.Select().Caret = {last, 0, 0, 0};
             doc.Select().SelectionChanged();
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The document's default font is Times New Roman, while the text is in Arial at 22
        // half-points. Falling back to the default when no text is left would therefore show in
        // the font.
        model::TDoc& doc = Open("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                                "\\pard\\plain\\f0\\fs22 Avant\\par\\pard\\plain\\f0\\fs22 Second\\par}");
        model::TCharFormat face{};
        doc.Paragraph(0)->CharFormatAt(0, face);
        ASSERT_EQ(face[model::CharAttr::Size], 22);
        c.Prepare(doc);
        Form(doc).Caret().Update();
        Type(u"Abc");
        // The paragraph is taken from the caret, because the inserted table shifts the numbers.
        const int32_t p = doc.Select().Caret.Paragraph;
        ASSERT_EQ(Text(doc, p), u"Abc");
        model::TCharFormat typed{};
        doc.Paragraph(p)->CharFormatAt(1, typed);
        EXPECT_EQ(typed[model::CharAttr::Font], face[model::CharAttr::Font]);
        EXPECT_EQ(typed[model::CharAttr::Size], 22);
    }
}

TEST_F(TypingTest, TypingOverTwoRangesChangesBothAndOneUndoTakesBothBack)
{
    model::TDoc& doc = Open(Rtf({"un deux trois"}));
    doc.Select().SetSelection(0, 0, 0, 2, 0);
    // Puts the first range aside, so that the next SetSelection adds a second one instead of
    // replacing it. The ranges are "un" (0 to 2) and "trois" (8 to 13).
    doc.Select().KeepSelectionForMultiSelect();
    doc.Select().SetSelection(0, 8, 0, 13, 4);
    ASSERT_EQ(doc.Select().Ranges().GetCount(), 2);
    Type(u"x");
    EXPECT_EQ(Text(doc, 0), u"x deux x");
    // A single undo has to bring back both words, so the two replacements must form one step.
    editing::UndoLast(doc);
    EXPECT_EQ(Text(doc, 0), u"un deux trois");
}

TEST_F(TypingTest, CodesTypeTheirCharacters)
{
    struct TCase {
        const char* Code;
        std::u16string Typed;
    };
    // The form of the code picks the character set. X means hexadecimal, no leading zero the OEM
    // page, one zero the keyboard's page (128 is the euro sign in 1252) and two zeros Unicode (233
    // is é). X263a does not fit in a byte and is taken as Unicode.
    const TCase cases[] = {
        {"X41", u"A"},       // hexadecimal, through the OEM code page
        {"0128", u"\u20AC"}, // the keyboard's code page (French: 1252)
        {"00233", u"é"},     // Unicode
        {"65", u"A"},        // decimal, OEM code page 850
        {"1", u"\u263A"},    // the glyph code page 437 shows for control code 1
        {"X263a", u"\u263A"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        model::TDoc& doc = Bonjour();
        Form(doc).EnterCharacterCode(c.Code);
        EXPECT_EQ(Text(doc, 0), u"Bon" + c.Typed + u"jour");
    }
    EXPECT_TRUE(MessageBoxes.empty());
}

TEST_F(TypingTest, XAloneConvertsBetweenTheDigitsAndTheCharacterBeforeTheCaret)
{
    struct TCase {
        const char* Name;
        std::string Paragraph;
        int32_t Caret;
        std::u16string Result;
    };
    // Only the last four digits of "ab263a" are used, although a and b are hexadecimal digits too.
    // A character becomes at least four digits, so é gives 00e9. A lone 7 is not read as code 7
    // but replaced by its own code, 0037. In the last row the surrogates D83D and DE00 count as
    // two positions, hence caret 4, and together give 1f600.
    const TCase cases[] = {
        {"digits become their character", "ab263a", 6, u"ab\u263A"},
        {"a character becomes its code", "ab\\'e9", 3, u"ab00e9"},
        {"a single digit is a character too", "x7", 2, u"x0037"},
        {"a character beyond U+FFFF becomes its whole code", "ab\\u-10179?\\u-8704?", 4, u"ab1f600"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open(Rtf({c.Paragraph}));
        doc.Select().Caret = {0, c.Caret, 0, 0};
        Form(doc).EnterCharacterCode("X");
        EXPECT_EQ(Text(doc, 0), c.Result);
    }
}

TEST_F(TypingTest, ACodeNoFontShowsIsRefusedWithItsMessage)
{
    model::TDoc& doc = Bonjour();
    const int32_t steps = editing::UndoListCount(doc);
    Form(doc).EnterCharacterCode("00983041"); // U+F0001, a private character no installed font has
    EXPECT_EQ(Text(doc, 0), u"Bonjour");
    // A refused code must leave no empty step in the undo list, or the next undo would seem to do
    // nothing.
    EXPECT_EQ(editing::UndoListCount(doc), steps);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    // The message repeats the code as it was entered, leading zeros included.
    EXPECT_EQ(MessageBoxes[0],
              "Désolé, mais aucune police installée sur votre système ne comprend de caractère de "
              "code 00983041.");
}

TEST_F(TypingTest, CodesOutsideTheCharactersTypeNothing)
{
    const char* const codes[] = {"0055296",                 // U+D800, half a pair
                                 "X110000",                 // past the last character
                                 "99999999999999999999999", // past 64 bits
                                 "0",
                                 "00",
                                 "12a"};
    // One document serves all the codes, so a character typed by mistake would also make the later
    // cases fail. "12a" has no X and is therefore not read as hexadecimal.
    model::TDoc& doc = Bonjour();
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        Form(doc).EnterCharacterCode(code);
        EXPECT_EQ(Text(doc, 0), u"Bonjour");
    }
}

TEST_F(TypingTest, InputMethodsTypeWholeCharactersAsTheyCommitThem)
{
    model::TDoc& doc = Bonjour();
    const int32_t steps = editing::UndoListCount(doc);
    ASSERT_TRUE(host::SendCommittedText(u"abc", true));
    Pump();
    EXPECT_EQ(Text(doc, 0), u"Bonabcjour");
    // This character takes two UTF-16 units, which must go in together: half a pair is no
    // character, and an undo between them would leave one.
    ASSERT_TRUE(host::SendCommittedText(u"\U0001F600", true));
    Pump();
    EXPECT_EQ(Text(doc, 0), u"Bonabc\U0001F600jour");
    EXPECT_EQ(editing::UndoListCount(doc), steps + 4) << "three characters, then the pair in one step";
    EXPECT_TRUE(MessageBoxes.empty());
    // A dead key's letter comes without a key press.
    ASSERT_TRUE(host::SendCommittedText(u"š", false));
    Pump();
    EXPECT_EQ(Text(doc, 0), u"Bonabc\U0001F600šjour");
}

TEST_F(TypingTest, TheCompositionShowsOverTheViewAndStaysOutOfTheDocument)
{
    model::TDoc& doc = Bonjour();
    docwindow::TDocForm& form = Form(doc);
    const int32_t steps = editing::UndoListCount(doc);
    // The caret has to be showing at the outset; otherwise finding it hidden during the
    // composition would prove nothing.
    ASSERT_TRUE(form.ModeWord & docwindow::mm::CaretShown);
    ASSERT_TRUE(host::SendPreeditText(u"ni", 2));
    Pump();
    EXPECT_EQ(form.Composition().Text(), u"ni");
    // The composition's own cursor stands in for the caret, which does not blink beside it.
    EXPECT_FALSE(form.ModeWord & docwindow::mm::CaretShown);
    EXPECT_EQ(Text(doc, 0), u"Bonjour");
    // The composition may still change or be dropped, so it leaves neither text nor an undo step.
    EXPECT_EQ(editing::UndoListCount(doc), steps);
    host::TComposition composition;
    ASSERT_TRUE(host::GetComposition(form.Handle(), composition));
    EXPECT_EQ(composition.Cursor, 2);
    // The commit takes the place of the composition: "é" enters the document and the "ni" shown
    // until now does not.
    ASSERT_TRUE(host::SendCommittedText(u"é", true));
    Pump();
    EXPECT_EQ(form.Composition().Text(), u"");
    EXPECT_EQ(Text(doc, 0), u"Bonéjour");
    EXPECT_TRUE(form.ModeWord & docwindow::mm::CaretShown) << "the caret is back after the commit";
    // The focus leaving commits what the input method shows.
    ASSERT_TRUE(host::SendPreeditText(u"hao", 3));
    Pump();
    // The form loses the focus in the middle of a composition. The pending "hao" must go into the
    // text at the caret, after the "é", and not vanish.
    host::SetFocus(Frame->Handle());
    Pump();
    EXPECT_EQ(form.Composition().Text(), u"");
    EXPECT_EQ(Text(doc, 0), u"Bonéhaojour");
    EXPECT_TRUE(MessageBoxes.empty());
}

// A character typed within a line repaints only the band of its paragraph's lines; an edit that
// moves lines (a new paragraph, two joined, a rewrap to more lines, a paste) repaints all that moved.
// Either way the view shows what a whole repaint shows.
TEST_F(TypingTest, AnEditRepaintsWhatAWholeRepaintWouldShow)
{
    // MarkKept says whether the edit should leave the last line unpainted: true where no line
    // below moves, false where the lines below shift.
    struct TCase {
        const char* Name;
        model::TDocPosition Caret;
        std::function<void(model::TDoc&)> Edit;
        bool MarkKept;
    };
    // Types a wide letter until the paragraph takes a second line. The limit of 400 keys stops the
    // loop if it does not wrap, and the assertion then reports it.
    const auto typeUntilWrapped = [this](model::TDoc& doc) {
        for (int32_t i = 0; i < 400 && doc.Paragraph(1)->GetLineCount() == 1; ++i)
            Key('W', host::MOD_SHIFT, u"W");
        ASSERT_GT(doc.Paragraph(1)->GetLineCount(), 1);
    };
    const TCase cases[] = {
        {"a letter within the line", {1, 3, 0, 0}, [this](model::TDoc&) { Key('X', 0, u"x"); }, true},
        // Enter and Backspace reach the document through the shell's commands.
        {"a new paragraph",
         {1, 3, 0, 0},
         [this](model::TDoc& doc) {
             editing::actions::TypeText(doc, u"\r");
             Pump();
         },
         false},
        {"two paragraphs joined",
         {2, 0, 0, 0},
         [this](model::TDoc& doc) {
             model::TDocRange range{};
             // The range runs from the end of paragraph 1, its last position, to the start of
             // paragraph 2, so only the break between them is removed.
             model::MakeRange(1, doc.ParagraphLength(1) - 1, 2, 0, range);
             editing::actions::DeleteRange(doc, range, editing::DeleteFlag::BackspaceKey);
             Pump();
         },
         false},
        {"a rewrap to more lines", {1, 3, 0, 0}, typeUntilWrapped, false},
        {"a word pasted within the line",
         {1, 3, 0, 0},
         [this](model::TDoc& doc) {
             host::WriteSystemClipboard({{"text/plain;charset=utf-8", "mot"}});
             editing::actions::Paste(doc, {});
             Pump();
         },
         true},
        {"two paragraphs pasted",
         {1, 3, 0, 0},
         [this](model::TDoc& doc) {
             // The line break inside the pasted text splits the paragraph, which moves the lines
             // below; the single word pasted above has none.
             host::WriteSystemClipboard({{"text/plain;charset=utf-8", "un\r\ndeux"}});
             editing::actions::Paste(doc, {});
             Pump();
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc =
            Open(Rtf({"Premier paragraphe", "Bonjour", "Le troisieme", "Le quatrieme", "Fin"}));
        docwindow::TDocForm& form = Form(doc);
        doc.Select().Caret = c.Caret;
        form.Caret().Update();
        Pump();
        const model::TLine& last = *doc.Paragraph(4)->GetLine(0);
        const layout::TBox* box = layout::TBox::From(last.Box);
        // Brings the line's top into window coordinates: the box's place in the view with its top
        // padding, plus the line's offset converted from twips, less the scroll position, plus the
        // place of the view in the window.
        const int32_t top = box->PixelPointToView({0, box->PixelPadding.Top}).Y +
                            doc.View().TwipsToPixelsY(last.Top) - doc.View().ScrollOrigin().Y +
                            form.ViewRect.Top;
        const int32_t left =
            box->PixelPointToView({0, 0}).X - doc.View().ScrollOrigin().X + form.ViewRect.Left;
        const host::TRect marked{left, top, left + box->PixelBounds.Right - box->PixelBounds.Left,
                                 top + last.PixelHeight()};
        // A mark in the back buffer across the last line, well below the edit: only a repaint there
        // takes it away. (The gap beside the page is never painted by an edit.)
        graphics::FillRectWithColor(*form.BackBufferContext(), marked, host::Rgb(255, 0, 255));
        // The buffer's context is given back before the edit, which paints through the form
        // itself.
        form.ReleaseBackBufferContext();

        const int32_t paragraphs = doc.ParagraphCount();
        const std::u16string typed = Text(doc, 1);
        c.Edit(doc);
        // An edit that did nothing would leave both pictures alike and pass without testing
        // anything.
        ASSERT_TRUE(doc.ParagraphCount() != paragraphs || Text(doc, 1) != typed) << "nothing changed";
        // The caret blinks, so it is hidden before each picture; otherwise the two could differ by
        // it alone.
        form.Caret().Hide();
        const std::unique_ptr<host::TDibSection> afterEdit = host::GrabWindow(form.Handle());
        // The whole repaint supplies the reference picture that the partial one is measured
        // against.
        doc.Window()->Repaint();
        Pump();
        form.Caret().Hide();
        const std::unique_ptr<host::TDibSection> whole = host::GrabWindow(form.Handle());
        ASSERT_TRUE(afterEdit && whole);

        const int32_t y = (marked.Top + marked.Bottom) / 2, x = (marked.Left + marked.Right) / 2;
        // Sampled in the middle of the mark, with the top byte masked off. Magenta has equal red
        // and blue, so their order in the pixel does not matter.
        EXPECT_EQ((afterEdit->Row(y)[x] & 0xFFFFFF) == 0xFF00FF, c.MarkKept);
        EXPECT_NE(whole->Row(y)[x] & 0xFFFFFF, 0xFF00FFu);
        const size_t width = size_t(form.ViewRect.Right - form.ViewRect.Left) * 4;
        int32_t differs = -1;
        // Compares the view's rows at four bytes a pixel and stops at the first difference. Where
        // the mark was rightly kept its rows are skipped, since the reference no longer has it.
        for (int32_t row = form.ViewRect.Top; row < form.ViewRect.Bottom && differs < 0; ++row)
            if (!(c.MarkKept && row >= marked.Top && row < marked.Bottom) &&
                std::memcmp(afterEdit->Row(row) + form.ViewRect.Left, whole->Row(row) + form.ViewRect.Left,
                            width) != 0)
                differs = row;
        EXPECT_EQ(differs, -1) << "the first row that differs";
    }
}

} // namespace
} // namespace dwtest
