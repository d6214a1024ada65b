// The spaces at the seams of inserted and deleted words, inside real edit actions on small
// documents: one space between words, none before a comma, two kept after a sentence end when
// the language accepts them.

#include "AutocorrectTestSupport.h"

#include "tests/editing/EditingTestSupport.h"

#include "language/autocorrect/PunctuationSpacing.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/Insertion.h"
#include "editing/Undo.h"
#include "editing/fields/FieldRegistry.h"
#include "host/base/Utf.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"

#include <gtest/gtest.h>

#include <string>

using namespace language;
using namespace language::test;

namespace {

/// Editing's seams go to the language's spacing, as in the program.
class TRealSpacing final : public editing::TLanguageTools {
public:
    // The object is the installed language tools for exactly as long as it lives, so a fixture
    // that holds one needs no set-up or tear-down code for it.
    TRealSpacing() { editing::Services().Install(this); }
    ~TRealSpacing() override { editing::Services().Uninstall(this); }
    void RestartSpellcheck(model::TDoc&) override {}
    model::TLanguageId KeyboardLanguage() const override { return {}; }
    editing::TSpacingAdjustment AdjustPunctuationSpacing(model::TDoc& doc,
                                                         const model::TDocPosition& position) override
    {
        // The qualified name matters: without it the call would find this member function first
        // and recurse without end.
        return language::AdjustPunctuationSpacing(doc, position);
    }
};

// Runs each case on a document from the editing fixture, with Env supplying language and options
// and Spacing connecting editing to the real rules. Env is declared first, so it is built before
// Spacing and outlives it.
class TPunctuationSpacingTest : public editing::TEditingFixture {
protected:
    // Deletes the positions from "from" up to but not including "to" in the first paragraph, and
    // returns the whole text. SmartSpacing asks the deletion itself to mend the seam, so no
    // adjustment is called here.
    std::string Delete(std::u16string text, int32_t from, int32_t to)
    {
        SetText({std::move(text)});
        model::TDocRange range;
        model::MakeRangeInParagraph(0, from, to, range);
        editing::actions::DeleteRange(*Doc, range, editing::DeleteFlag::SmartSpacing);
        return host::Utf16ToUtf8(Text());
    }
    std::string Insert(std::u16string text, int32_t at, std::u16string_view inserted)
    {
        SetText({std::move(text)});
        model::TDocPosition position;
        model::MakePosition(0, at, position);
        {
            // Both seams of the inserted text, its end first, in the action that inserts it.
            editing::TEditActionScope action(*Doc, editing::TEditAction::ReplaceWithRun);
            // No SmartSpacing flag is given, because the two calls below adjust the seams
            // themselves.
            editing::InsertPlainText(*Doc, inserted, position, 0);
            model::TDocPosition end = position;
            // "mot" put at 2 in "le chat" ends at 5. The seam at 5 has to be handled before the
            // one at 2, since the space added at 2 moves the word's end to 6.
            end.Offset += int32_t(inserted.size());
            (void)AdjustPunctuationSpacing(*Doc, end);
            (void)AdjustPunctuationSpacing(*Doc, position);
        }
        return host::Utf16ToUtf8(Text());
    }

    TFakeAutocorrect Env;
    TRealSpacing Spacing;
};

} // namespace

TEST_F(TPunctuationSpacingTest, InsertedAndDeletedWordsKeepTheirSpaces)
{
    struct TCase {
        const char* Name;
        int32_t Language;
        bool Insertion;
        std::u16string Text;
        int32_t From, To; // the deleted range, or the insertion point in From
        std::u16string Inserted;
        std::string Expected;
    };
    // Deleting 3 to 7 from "le gros chat" leaves two spaces, which become one. Before the French
    // colon one space of the two must stay. "End.  x Yes" loses "x" and the space after it, so the
    // two spaces after the point are the ones already there and are kept. " mot " pasted at 3
    // gives a double space at both ends, and each shrinks to one.
    const TCase cases[] = {
        {"a word pasted after a word", English, true, u"le chat", 2, 0, u"mot", "le mot chat"},
        {"a word pasted before a comma", English, true, u"le, chat", 2, 0, u"mot", "le mot, chat"},
        {"a word with its spaces pasted between spaces", English, true, u"le  chat", 3, 0, u" mot ",
         "le mot chat"},
        {"a deleted word between spaces", English, false, u"le gros chat", 3, 7, u"", "le chat"},
        {"the last word before a full stop", English, false, u"the cat sat.", 7, 11, u"", "the cat."},
        {"a French colon keeps its space", French, false, u"il dit gros : oui", 7, 11, u"", "il dit : oui"},
        {"two spaces after a sentence end stay", English, false, u"End.  x Yes", 6, 8, u"", "End.  Yes"},
        {"a time gets no space at its colon", French, false, u"à 12:x30", 5, 6, u"", "à 12:30"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Env.Language = c.Language;
        const std::string result =
            c.Insertion ? Insert(c.Text, c.From, c.Inserted) : Delete(c.Text, c.From, c.To);
        EXPECT_EQ(result, c.Expected);
    }
    // The last case of the table left the language French, so it is set again before the option is
    // tried.
    Env.Language = English;
    // With the option off, the same deletion as in the table closes the two spaces to one.
    Env.Options().TwoSentSpcs = false;
    EXPECT_EQ(Delete(u"End.  x Yes", 6, 8), "End. Yes");
}

// The deletion and its spacing have to form one action: a single UndoLast must bring the full text
// back.
TEST_F(TPunctuationSpacingTest, OneUndoTakesBackTheDeletionAndItsSpaces)
{
    Env.Language = English;
    EXPECT_EQ(Delete(u"the cat sat.", 7, 11), "the cat.");
    editing::UndoLast(*Doc);
    EXPECT_EQ(host::Utf16ToUtf8(Text()), "the cat sat.");
}

// Unlike the Insert helper, this leaves both seams to InsertPlainText through its SmartSpacing
// flag, and also checks where the caret ends up.
TEST_F(TPunctuationSpacingTest, WordsDroppedWithSmartSpacingGetBothSeams)
{
    Env.Language = English;
    enum class TMark { None, Bookmark, Field };
    struct TCase {
        const char* Name;
        std::u16string Text;
        int32_t At;
        bool AtCaret; // the insertion is given the caret itself, as a paste or a drop gives it
        TMark Mark;
        std::string Expected;
        int32_t Caret; // after the inserted word
    };
    // A caret of 6 is the insertion point 2, one added space and three letters. At the paragraph
    // end it is 7 + 1 + 3 = 11. Next to a mark no space is added, so the caret stops at 2 + 3 = 5.
    const TCase cases[] = {
        {"inserted after a word", u"le chat", 2, false, TMark::None, "le mot chat", 6},
        {"dropped after a word", u"le chat", 2, true, TMark::None, "le mot chat", 6},
        {"dropped at the paragraph end", u"le chat", 7, true, TMark::None, "le chat mot", 11},
        {"dropped before a comma", u"le, chat", 2, true, TMark::None, "le mot, chat", 6},
        // Next to a field or a bookmark nothing changes.
        {"dropped on a bookmark", u"le chat", 2, true, TMark::Bookmark, "lemot chat", 5},
        {"dropped on a field", u"le chat", 2, true, TMark::Field, "lemot chat", 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({c.Text});
        model::TDocPosition at;
        model::MakePosition(0, c.At, at);
        if (c.Mark != TMark::None) {
            // The mark goes in as an action of its own, so that the undo at the end of the loop
            // takes back the paste and leaves the mark.
            editing::TEditActionScope action(*Doc, editing::TEditAction::InsertBookmark);
            model::TField* field = c.Mark == TMark::Bookmark ? model::NewBookmark(*Doc, u"cible")
                                                             : model::NewFieldOfCode(*Doc, 88);
            // Both ends are the same position: the field encloses no text.
            editing::InsertFieldCodes(*Doc, *field, at, at);
        }
        // Set after the mark is in place, and also for the case that inserts at a separate
        // position, because the caret is checked there too.
        SetCaret(0, c.At);
        {
            // The block ends the action before the text is read and before UndoLast is called.
            editing::TEditActionScope action(*Doc, editing::TEditAction::Paste);
            editing::InsertPlainText(*Doc, u"mot", c.AtCaret ? Doc->Select().Caret : at,
                                     editing::InsertFlag::SmartSpacing);
        }
        EXPECT_EQ(host::Utf16ToUtf8(Text()), c.Expected);
        EXPECT_EQ(Doc->Select().Caret.Offset, c.Caret);
        // One undo takes the words and their spaces back.
        editing::UndoLast(*Doc);
        EXPECT_EQ(Text(), c.Text);
    }
}
