// The style dialogs: the lines of the style area, new, changed and deleted styles, the editor's
// lists and checks, the hot keys taken from other holders, the dialogs on their layouts, and styles
// imported from another document.

#include "dialogs/format/Styles.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/StyleImport.h"
#include "dialogs/format/StylesForm.h"

#include "editing/Formatting.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TTreeViewEx.h"
#include "platform/controls/THyperBox.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dialogs;
using model::TStyle;
using model::TStyleList;

// The key is in the second byte and the modifiers are in the lowest: Shift 1, Alt 2, Ctrl 4, so
// Ctrl+Shift is 5. Ctrl+Home is thus 0x2404 and Alt+Home 0x2402, which differ in the modifier
// alone.
constexpr uint32_t CtrlHome = (0x24u << 8) | 4;
constexpr uint32_t CtrlShiftK = (0x4Bu << 8) | 5;
constexpr uint32_t CtrlShiftJ = (0x4Au << 8) | 5;
constexpr uint32_t AltHome = (0x24u << 8) | 2;

/// Answers from a script and records what was said.
class TScriptAsker final : public TStyleAsker {
public:
    void Tell(std::u16string_view text) override { Told.emplace_back(text); }
    bool Confirm(std::u16string_view text) override
    {
        Asked.emplace_back(text);
        return ConfirmAnswer;
    }
    int YesNoCancel(std::u16string_view text) override
    {
        Asked.emplace_back(text);
        return ThreeWayAnswer;
    }
    // Plain messages and questions are kept apart, so a test can check that a step asked nothing
    // or that it refused without asking.
    std::vector<std::u16string> Told, Asked;
    bool ConfirmAnswer = false;
    // 0 is Oui, 1 is Non and 2 is Annuler, as the cases of the deletion test use them.
    int ThreeWayAnswer = 0;
};

/// Ctrl+Home reserved; Ctrl+Maj+K held by the command "Petites majuscules".
class TFakeHolders final : public TStyleHotKeyHolders {
public:
    bool IsReserved(uint32_t code) override { return code == CtrlHome; }
    std::u16string HolderOf(uint32_t code) override
    {
        // The count comes first because operator[] on a map would insert an empty name for a code
        // nobody holds.
        return Held.count(code) ? Held[code] : std::u16string();
    }
    void TakeAway(uint32_t code) override
    {
        // Once taken, a key has no holder, so a later HolderOf gives an empty string for it.
        Held.erase(code);
        Taken.push_back(code);
    }
    std::u16string KeyText(uint32_t code) override
    {
        // Codes other than the two named ones read as Ctrl+Maj+J. A new test that checks the text
        // of another key needs a branch here.
        return code == CtrlHome ? u"Ctrl+Origine" : code == CtrlShiftK ? u"Ctrl+Maj+K" : u"Ctrl+Maj+J";
    }
    std::map<uint32_t, std::u16string> Held{{CtrlShiftK, u"Petites majuscules"}};
    std::vector<uint32_t> Taken;
};

/// Normal 0, Titre 1 (heading), Style 1, Style 3, Enfant (on Style 1), Petit-enfant (on Enfant).
std::unique_ptr<editing::TFormatStyleListInfo> Sheet()
{
    auto info = std::make_unique<editing::TFormatStyleListInfo>();
    TStyleList& list = *info->Styles;
    auto add = [&](std::u16string name, int32_t builtIn, int32_t basedOn) {
        auto style = std::make_unique<TStyle>(&list);
        // The assignment runs from right to left: DisplayName takes the moved string and Name
        // copies it from there, so neither ends up empty.
        style->Name = style->DisplayName = std::move(name);
        style->BuiltInId = builtIn;
        style->BasedOn = basedOn;
        list.Add(std::move(style));
    };
    // BasedOn holds a position in the list, so the order of these calls is part of the data:
    // Enfant's 2 means Style 1 and Petit-enfant's 4 means Enfant. Many tests use these numbers
    // directly. Style 2 is left out on purpose for the numbering of new styles; -1 marks no base
    // and no built-in id.
    add(u"Normal", 0, -1);
    add(u"Titre 1", 1, 0);
    add(u"Style 1", -1, 0);
    add(u"Style 3", -1, 0);
    add(u"Enfant", -1, 2);
    add(u"Petit-enfant", -1, 4);
    return info;
}

// Puts one dot per level of depth before each name, so a single list of strings checks the order
// and the nesting together.
std::vector<std::u16string> Names(const TStyleList& list, const std::vector<TStyleLine>& lines)
{
    std::vector<std::u16string> out;
    for (const TStyleLine& line : lines)
        out.push_back(std::u16string(size_t(line.Depth), u'.') + list.At(line.Style).DisplayName);
    return out;
}

TEST(StyleLinesTest, TreeListAndCollapsedStyles)
{
    auto info = Sheet();
    const TStyleList& list = *info->Styles;
    struct TCase {
        const char* Name;
        bool ListView;
        std::set<std::u16string> Collapsed;
        std::vector<std::u16string> Want;
    };
    // Styles on the same base are sorted by display name, not by position: Titre 1 has index 1 but
    // comes last. The list view is given a collapsed Style 1 too and must still show all six.
    const TCase cases[] = {
        {"tree by based-on style, display-name order",
         false,
         {},
         {u"Normal", u".Style 1", u"..Enfant", u"...Petit-enfant", u".Style 3", u".Titre 1"}},
        {"a collapsed style hides its descendants",
         false,
         {u"Style 1"},
         {u"Normal", u".Style 1", u".Style 3", u".Titre 1"}},
        {"list view: every style at the top",
         true,
         {u"Style 1"},
         {u"Enfant", u"Normal", u"Petit-enfant", u"Style 1", u"Style 3", u"Titre 1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Names(list, StyleLines(list, c.ListView, c.Collapsed)), c.Want);
    }
}

TEST(StyleLinesTest, ABrokenBasedOnLoopStillShowsEveryStyleOnce)
{
    auto info = Sheet();
    TStyleList& list = *info->Styles;
    list.At(2).BasedOn = 5; // Style 1 on its own grandchild: a loop read from a damaged file
    const std::vector<TStyleLine> lines = StyleLines(list, false, {});
    // Style 1, Enfant and Petit-enfant now refer to each other and none leads to Normal. A walk
    // down from the top styles would give three lines, and one that followed the loop without a
    // check would not end.
    EXPECT_EQ(lines.size(), size_t(list.Count()));
}

/// Runs the editor as the user would: sets a name, maybe a key, then OK.
TStyleEditorRunner Editor(std::u16string name, uint32_t key, bool ok,
                          std::vector<std::u16string>* seenNames = nullptr)
{
    // The runner is called after this function has returned, so it captures by value. The vector
    // of seen names is captured as a pointer and must outlive the runner.
    return [=](TStyle& style, const TStyleList& styles, int32_t index, bool isNew, std::vector<uint32_t>&) {
        // Recorded before anything is typed, so this is the name the sheet proposed.
        if (seenNames)
            seenNames->push_back(style.Name);
        TStyleEditor editor(style, styles, index, isNew);
        // An empty name means the user leaves the proposed one; it can't be used here to test an
        // empty box.
        if (!name.empty())
            editor.SetName(name);
        editor.SetHotKey(key);
        TScriptAsker asker;
        // With ok false, Accept is not even called, which is how Cancel looks to the caller. No
        // key holders are passed, so keys are not checked against commands here.
        return ok && editor.Accept(asker, nullptr);
    };
}

TEST(StyleSheetEditorTest, NewStyleTakesTheFirstFreeNumberAndCancelLeavesNothing)
{
    auto info = Sheet();
    TStyleSheetEditor sheet(*info);
    const int32_t before = sheet.Styles().Count();
    std::vector<std::u16string> proposed;
    EXPECT_FALSE(sheet.NewStyle(Editor({}, 0, false, &proposed)));
    // Style 1 and Style 3 exist, so the first free number is 2, not 4.
    EXPECT_EQ(proposed, std::vector<std::u16string>{u"Style 2"});
    EXPECT_EQ(sheet.Styles().Count(), before) << "cancel removes the new style";
    EXPECT_TRUE(info->Changed.empty());

    ASSERT_TRUE(sheet.NewStyle(Editor(u"Citation", 0, true)));
    ASSERT_EQ(sheet.Styles().Count(), before + 1);
    // New styles go to the end of the list, so the index is the old count, 6.
    const TStyle& added = sheet.Styles().At(before);
    EXPECT_EQ(added.Name, u"Citation");
    EXPECT_EQ(added.BasedOn, 0);
    // A style's paragraph format carries the style's own index; it has to agree with the position
    // at which the style was added.
    EXPECT_EQ(added.ParFormat.Style, before);
    EXPECT_EQ(sheet.Selected(), before);
    // The new style is the only one marked: the cancelled attempt before it left nothing behind in
    // the list of changes.
    EXPECT_EQ(info->Changed, std::vector<int32_t>{before});
}

TEST(StyleSheetEditorTest, ModifyWorksOnACopyAndMarksTheDependents)
{
    auto info = Sheet();
    TStyleSheetEditor sheet(*info);
    sheet.Select(2);
    // The runner types "Autre" and then cancels, so a name written straight into the sheet would
    // show up in the next check.
    EXPECT_FALSE(sheet.ModifyStyle(Editor(u"Autre", 0, false)));
    EXPECT_EQ(sheet.Styles().At(2).Name, u"Style 1") << "Cancel leaves the style";
    ASSERT_TRUE(sheet.ModifyStyle(Editor(u"Autre", 0, true)));
    EXPECT_EQ(sheet.Styles().At(2).Name, u"Autre");
    std::vector<int32_t> changed = info->Changed;
    // The order in which styles are marked is not part of the check, so the copy is sorted first.
    std::sort(changed.begin(), changed.end());
    // Enfant (4) is based on Style 1 (2) and Petit-enfant (5) on Enfant: a change reaches indirect
    // dependents as well, since they inherit through the chain.
    EXPECT_EQ(changed, (std::vector<int32_t>{2, 4, 5}));
}

TEST(StyleEditorTest, BasedOnNeverOffersTheStyleOrItsDescendants)
{
    auto info = Sheet();
    const TStyleList& list = *info->Styles;
    // The constructor wants a list it may change, hence the cast; the list itself was not created
    // const. The copy is never added, so the sheet still has six styles and index 2 tells the
    // editor which one the copy belongs to.
    TStyle copy(const_cast<TStyleList*>(&list));
    copy.Assign(list.At(2));
    TStyleEditor editor(copy, list, 2, false);
    std::vector<int32_t> offered;
    for (const auto& [name, index] : editor.BasedOnChoices())
        offered.push_back(index);
    // -1, for no base, comes first and the others follow by display name. Missing are 2, the style
    // itself, and 4 and 5, which hang from it; choosing one of those would close a loop.
    EXPECT_EQ(offered, (std::vector<int32_t>{-1, 0, 3, 1})) << "Aucun(e), Normal, Style 3, Titre 1";
    EXPECT_TRUE(editor.BasedOnEnabled());
    editor.SetBasedOn(5);
    // The setter checks for itself and doesn't rely on the offered choices: 5 is Petit-enfant, and
    // the base stays Normal.
    EXPECT_EQ(copy.BasedOn, 0) << "a descendant is refused";

    TStyle normal(const_cast<TStyleList*>(&list));
    normal.Assign(list.At(0));
    TStyleEditor first(normal, list, 0, false);
    EXPECT_FALSE(first.BasedOnEnabled());
    EXPECT_FALSE(first.NameEnabled()) << "a built-in style keeps its name";

    // The style's own entry among the next styles shows the name being typed.
    editor.SetName(u"Renommé");
    bool shown = false;
    for (const auto& [name, index] : editor.NextChoices())
        shown = shown || (index == 2 && name == u"Renommé");
    EXPECT_TRUE(shown);
}

TEST(StyleEditorTest, OkChecksNameThenHotKey)
{
    struct TCase {
        const char* Name;
        std::u16string StyleName;
        uint32_t Key;
        bool Confirm;
        bool WantOk;
        TStyleEditorFocus WantFocus;
        std::u16string WantMessage; // told or asked
        uint32_t WantKey;           // in the box afterwards
    };
    // One character over the limit of 255.
    const std::u16string tooLong(256, u'a');
    const TCase cases[] = {
        {"empty name", u"", 0, false, false, TStyleEditorFocus::Name, u"Cette valeur ne peut pas être vide",
         0},
        {"256 characters", tooLong, 0, false, false, TStyleEditorFocus::Name,
         u"Un nom de style ne peut excéder 255 caractères.", 0},
        {"a semicolon would end the name in a saved file", u"a;b", 0, false, false, TStyleEditorFocus::Name,
         u"Un nom de style ne peut contenir ni point-virgule ni caractère de contrôle.", 0},
        {"a name differing in case only", u"style 3", 0, false, false, TStyleEditorFocus::Name,
         u"Le style \"style 3\" est déjà présent dans la liste de styles en cours d'édition.", 0},
        {"no key", u"Neuf", 0, false, true, TStyleEditorFocus::None, u"", 0},
        {"a reserved key", u"Neuf", CtrlHome, false, false, TStyleEditorFocus::HotKey,
         u"Le raccourci clavier \"Ctrl+Origine\" est réservé. Veuillez choisir un autre raccourci.", 0},
        {"a key of another style of the sheet", u"Neuf", CtrlShiftJ, false, false, TStyleEditorFocus::HotKey,
         u"Le raccourci clavier \"Ctrl+Maj+J\" est déjà attribué au style \"Style 3\" dans la liste en cours "
         u"d'édition.",
         0},
        {"a command's key, answered Non", u"Neuf", CtrlShiftK, false, false, TStyleEditorFocus::HotKey,
         u"Le raccourci clavier \"Ctrl+Maj+K\" est déjà attribué à la commande \"Petites majuscules\".\r"
         u"Voulez-vous attribuer ce raccourci clavier au style \"Neuf\" ?",
         0},
        {"a command's key, answered Oui", u"Neuf", CtrlShiftK, true, true, TStyleEditorFocus::None,
         u"Le raccourci clavier \"Ctrl+Maj+K\" est déjà attribué à la commande \"Petites majuscules\".\r"
         u"Voulez-vous attribuer ce raccourci clavier au style \"Neuf\" ?",
         CtrlShiftK},
        {"Alt+Home is no reserved key", u"Neuf", AltHome, false, true, TStyleEditorFocus::None, u"", AltHome},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto info = Sheet();
        // Gives Style 3 a key before style 2 is edited, so that the case with Ctrl+Maj+J finds it
        // in use within the same sheet.
        info->Styles->At(3).HotKey = CtrlShiftJ;
        // A fresh sheet and copy for each case keep an accepted name or key from reaching the next
        // one. The copy starts without a key, which is why a refused key leaves 0 in the box.
        TStyle copy(info->Styles.get());
        copy.Assign(info->Styles->At(2));
        TStyleEditor editor(copy, *info->Styles, 2, false);
        editor.SetName(c.StyleName);
        editor.SetHotKey(c.Key);
        TScriptAsker asker;
        asker.ConfirmAnswer = c.Confirm;
        TFakeHolders holders;
        EXPECT_EQ(editor.Accept(asker, &holders), c.WantOk);
        EXPECT_EQ(editor.Focus(), c.WantFocus);
        std::vector<std::u16string> said = asker.Told;
        // Each case expects one message at most, so joining the two lists loses nothing: the
        // comparison also fails if something is said twice or both told and asked.
        said.insert(said.end(), asker.Asked.begin(), asker.Asked.end());
        EXPECT_EQ(said, c.WantMessage.empty() ? std::vector<std::u16string>{}
                                              : std::vector<std::u16string>{c.WantMessage});
        EXPECT_EQ(editor.HotKey(), c.WantKey) << "a refused key gives the box back the style's own";
        if (c.WantOk) {
            EXPECT_EQ(copy.HotKey, c.Key);
        }
        // Holds for the answer Oui too: accepting the editor notes that the key is wanted but
        // leaves the command in possession of it.
        EXPECT_TRUE(holders.Taken.empty()) << "nothing is taken before the styles apply";
    }
}

TEST(DeleteStyleTest, NormalStaysAndDependentsFollowTheAnswer)
{
    struct TCase {
        const char* Name;
        int32_t Style;
        int Answer;
        bool WantDeleted;
        std::vector<std::u16string> WantLeft;
        int32_t WantSelected;
    };
    // Normal is refused even though the script would answer Oui. The last style is deleted
    // although the script would answer Annuler, which shows that no question was put. After a
    // deletion the selection is the index of the deleted style's base: 0 for Style 1, 4 for
    // Petit-enfant.
    const TCase cases[] = {
        {"Normal",
         0,
         0,
         false,
         {u"Normal", u"Titre 1", u"Style 1", u"Style 3", u"Enfant", u"Petit-enfant"},
         0},
        {"Oui: with its dependents", 2, 0, true, {u"Normal", u"Titre 1", u"Style 3"}, 0},
        {"Non: alone", 2, 1, true, {u"Normal", u"Titre 1", u"Style 3", u"Enfant", u"Petit-enfant"}, 0},
        {"Annuler",
         2,
         2,
         false,
         {u"Normal", u"Titre 1", u"Style 1", u"Style 3", u"Enfant", u"Petit-enfant"},
         2},
        {"a style with no dependents asks nothing",
         5,
         2,
         true,
         {u"Normal", u"Titre 1", u"Style 1", u"Style 3", u"Enfant"},
         4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto info = Sheet();
        TScriptAsker asker;
        asker.ThreeWayAnswer = c.Answer;
        int32_t selected = c.Style;
        // The selected index is passed by reference and changed by the call, hence a variable of
        // its own for each case.
        EXPECT_EQ(DeleteStyleWithDependents(*info, selected, false, asker), c.WantDeleted);
        std::vector<std::u16string> left;
        for (int32_t i = 0; i < info->Styles->Count(); ++i) {
            left.push_back(info->Styles->At(i).Name);
            // Deleting a style moves the later ones down, so the index each carries must be
            // rewritten to its new position: after Style 1 goes alone, Style 3 moves from 3 to 2.
            EXPECT_EQ(info->Styles->At(i).ParFormat.Style, i) << "index slots renumbered";
        }
        EXPECT_EQ(left, c.WantLeft);
        EXPECT_EQ(selected, c.WantSelected);
        for (int32_t changed : info->Changed)
            EXPECT_LT(changed, info->Styles->Count()) << "the changed list follows the deletion";
    }
    {
        SCOPED_TRACE("Non keeps the dependents on the deleted style's base");
        auto info = Sheet();
        TScriptAsker asker;
        asker.ThreeWayAnswer = 1;
        int32_t selected = 2;
        ASSERT_TRUE(DeleteStyleWithDependents(*info, selected, false, asker));
        // Looked up by name because the deletion has moved Enfant from 4 to 3.
        const int32_t child = info->Styles->IndexOfName(u"Enfant");
        EXPECT_EQ(info->Styles->At(child).BasedOn, 0);
        ASSERT_EQ(asker.Asked.size(), 1u);
        // The question names indirect dependents too: Petit-enfant is based on Enfant, not on the
        // style being deleted.
        EXPECT_NE(asker.Asked[0].find(u"Enfant, Petit-enfant"), std::u16string::npos);
    }
    {
        SCOPED_TRACE("Normal refused in French");
        auto info = Sheet();
        TScriptAsker asker;
        int32_t selected = 0;
        DeleteStyleWithDependents(*info, selected, false, asker);
        EXPECT_EQ(asker.Told, std::vector<std::u16string>{u"Ce style ne peut pas être supprimé."});
    }
}

TEST(StyleSheetEditorTest, RebasingRefusesLoopsAndTheCurrentParent)
{
    auto info = Sheet();
    TStyleSheetEditor sheet(*info);
    // Petit-enfant (5) reaches Style 1 (2) through Enfant (4), so this base would close a loop of
    // three.
    EXPECT_FALSE(sheet.Rebase(2, 5)) << "onto its own grandchild";
    EXPECT_FALSE(sheet.Rebase(4, 2)) << "onto its current parent";
    EXPECT_FALSE(sheet.Rebase(0, 3)) << "Normal is based on nothing";
    // A refused move must leave no mark, or styles that stayed the same would be handled as
    // changed.
    EXPECT_TRUE(info->Changed.empty());
    // Style 3 is not below Enfant, so the move is allowed; Petit-enfant stays based on Enfant and
    // goes along with it.
    EXPECT_TRUE(sheet.Rebase(4, 3));
    EXPECT_EQ(sheet.Styles().At(4).BasedOn, 3);
}

TEST(StyleSheetEditorTest, KeysAreTakenOnlyForStylesThatKeepThem)
{
    auto info = Sheet();
    TStyleSheetEditor sheet(*info);
    TFakeHolders holders;
    auto withKey = [&](uint32_t key) {
        // The key is captured by value since it is a parameter of the outer lambda, gone by the
        // time the runner is called. The holders are captured by reference and live to the end of
        // the test.
        return [&holders, key](TStyle& style, const TStyleList& styles, int32_t index, bool isNew,
                               std::vector<uint32_t>& taken) {
            TStyleEditor editor(style, styles, index, isNew);
            editor.SetHotKey(key);
            TScriptAsker asker;
            asker.ConfirmAnswer = true;
            if (!editor.Accept(asker, &holders))
                return false;
            // Handed over after a successful Accept, so a cancelled or refused edit reports no key
            // to the sheet.
            taken = editor.TakenKeys();
            return true;
        };
    };
    sheet.Select(3);
    ASSERT_TRUE(sheet.ModifyStyle(withKey(CtrlShiftK)));
    // The sheet gathers the keys still to be taken; the holders themselves are not touched, as the
    // last check of the test shows.
    EXPECT_EQ(sheet.KeysToTake(), std::vector<uint32_t>{CtrlShiftK});
    // The style gives the key up again before OK: nobody is robbed.
    ASSERT_TRUE(sheet.ModifyStyle(withKey(0)));
    // The list follows what the styles hold now, not what was once agreed to: with the key back at
    // 0, the earlier answer Oui has no effect.
    EXPECT_TRUE(sheet.KeysToTake().empty());
    EXPECT_TRUE(holders.Taken.empty());
}

TEST(StyleNameChooserTest, TypingSelectsAndOkNeedsAStyleOfTheDocumentOrNothing)
{
    auto info = Sheet();
    // Gives Style 3 one difference from its base, for the description checked at the end.
    info->Styles->At(3).CharFormat[model::CharAttr::Bold] = 1;
    TStyleNameChooser chooser(*info->Styles, u"");
    EXPECT_EQ(chooser.Names().front(), u"Enfant") << "by display name";
    struct TCase {
        const char* Name;
        std::u16string Typed;
        int32_t WantStyle; // -1: nothing selected
        bool WantOk;
    };
    // One chooser serves all the cases in turn, so the last one also checks that an unknown name
    // clears the selection left by the case before it.
    const TCase cases[] = {
        {"an empty box is no style", u"", -1, true},
        {"letter case is ignored", u"style 3", 3, true},
        {"a style the document does not have", u"Titre 9", -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptAsker asker;
        chooser.SetText(c.Typed);
        // Selected is a row of the sorted names and Styles turns it into an index of the sheet.
        // "style 3" is row 4, after Enfant, Normal, Petit-enfant and Style 1, and maps to index 3.
        // The test for a negative row keeps -1 from being used as a subscript.
        EXPECT_EQ(chooser.Selected() < 0 ? -1 : chooser.Styles()[size_t(chooser.Selected())], c.WantStyle);
        EXPECT_EQ(chooser.Accept(asker), c.WantOk);
        EXPECT_EQ(asker.Told.size(), c.WantOk ? 0u : 1u);
        if (!c.WantOk) {
            EXPECT_EQ(asker.Told[0],
                      u"Le document actif ne comprend pas de style \"Titre 9\".\r\rVeuillez choisir un "
                      u"des styles de la liste, ou alors laissez la zone \"Style\" vide.");
        }
    }
    chooser.SetText(u"style 3");
    // The description is the base's name followed by what the style itself changes.
    EXPECT_EQ(chooser.Description(), u"Normal + gras");
    // Choose takes a row, not a style index: row 0 is Enfant, which is style 4 of the sheet.
    chooser.Choose(0);
    EXPECT_EQ(chooser.Text(), u"Enfant") << "a click copies the name into the box";
}

class StyleFormsTest : public uitest::UiTest {};

TEST_F(StyleFormsTest, TheStyleNameFormFollowsTheBox)
{
    auto info = Sheet();
    TScriptAsker asker;
    auto* form = new TStyleNameForm(m_owner.get(), *info->Styles, u"Titre 1", asker);
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    auto* list = form->Find<platform::TListBox>("StyleList");
    ASSERT_NE(list, nullptr);
    // The row is read from the list rather than written as a number, so the check covers the name
    // given to the constructor and doesn't depend on the sort order.
    EXPECT_EQ(list->Items().GetW(list->ItemIndex()), u"Titre 1");
    // Setting the caption acts like typing: the list must follow without any further call.
    form->Find<platform::TEdit>("StyleEdit")->SetWideCaption(u"Inconnu");
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_FALSE(form->Accept());
    form->Find<platform::TEdit>("StyleEdit")->SetWideCaption(u"enfant");
    EXPECT_TRUE(form->Accept());
    // Typing keeps the user's own letter case, while a click on a row copies the name as the style
    // has it.
    EXPECT_EQ(form->Chooser().Text(), u"enfant");
}

TEST_F(StyleFormsTest, TheEditorFormShowsAndChecksTheStyle)
{
    auto info = Sheet();
    TStyle copy(info->Styles.get());
    copy.Assign(info->Styles->At(4));
    TScriptAsker asker;
    TFakeHolders holders;
    TStyleFormatEditors editors;
    // Takes the place of the font dialog: it changes the style and reports OK. The test sets no
    // other format editor, so it must press no other format button.
    editors.Font = [](TStyle& style) {
        style.CharFormat[model::CharAttr::Italic] = 1;
        return true;
    };
    auto* form = new TEditStyleForm(m_owner.get(), copy, *info->Styles, 4, false, editors, asker, &holders);
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    auto* based = form->Find<platform::TComboBox>("BasedOnCombo");
    ASSERT_NE(based, nullptr);
    // Six styles less Enfant itself and Petit-enfant, which is based on it, leave four; the entry
    // for no base makes five.
    EXPECT_EQ(based->Items().Count(), 5) << "Aucun(e), Normal, Style 1, Style 3, Titre 1";
    EXPECT_EQ(based->SelectedTextW(), u"Style 1");
    // The handler is called directly, without a sender. The italic reaches the copy at once,
    // before the form is accepted.
    form->Find<platform::TButton>("FontBtn")->OnClick(nullptr);
    EXPECT_EQ(copy.CharFormat[model::CharAttr::Italic], 1);
    form->Find<platform::TEdit>("NameEdit")->SetWideCaption(u"");
    EXPECT_FALSE(form->Accept());
    EXPECT_EQ(asker.Told, std::vector<std::u16string>{u"Cette valeur ne peut pas être vide"});
    form->Find<platform::TEdit>("NameEdit")->SetWideCaption(u"Citation");
    // A refusal leaves the form usable: the same form accepts once the name is put right, and the
    // copy then holds the new name.
    EXPECT_TRUE(form->Accept());
    EXPECT_EQ(copy.Name, u"Citation");
}

TEST_F(StyleFormsTest, TheListFormNewThenApply)
{
    auto info = Sheet();
    TScriptAsker asker;
    // The runner built by Editor is what the form calls to edit a style, so pressing New gives
    // "Citation" with no second window.
    auto* form = new TEditStyleListForm(m_owner.get(), *info, Editor(u"Citation", 0, true), asker);
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    form->Editor().Select(2);
    // The selection was made on the sheet editor behind the form's back, so the form has to be
    // told to bring its controls up to date.
    form->Refresh();
    EXPECT_TRUE(form->Find<platform::TButton>("ModifyBtn")->Enabled());
    form->Find<platform::TButton>("NewBtn")->OnClick(nullptr);
    // The new style follows the six of the sheet and takes the selection over from Style 1.
    EXPECT_EQ(form->Editor().Selected(), 6);
    form->DlgButtonClick(form->Buttons().ButtonCtl(platform::TDlgButtonKind::Apply));
    EXPECT_TRUE(form->Applied());
    // Apply hands the selected style back through the info record, from which the caller learns
    // what to apply.
    EXPECT_EQ(info->ApplyStyleIndex, 6);
    form->Find<platform::TRadioButton>("ListRadio")->SetChecked(true);
    EXPECT_TRUE(form->Editor().ListView);
}

TEST_F(StyleFormsTest, AStyleDraggedInTheTreeIsBasedOnTheStyleItIsDroppedOn)
{
    auto info = Sheet();
    TScriptAsker asker;
    auto* form = new TEditStyleListForm(m_owner.get(), *info, Editor(u"Citation", 0, true), asker);
    form->Refresh();
    auto* tree = form->Find<platform::TTreeViewEx>("StyleTree");
    ASSERT_NE(tree, nullptr);
    platform::THyperBox& box = *tree->TextBox();
    // The middle of a style's line in the tree's text box.
    const auto yOf = [&](int32_t style) {
        // Nodes are numbered from 1, one above the style index. LineOfNode counts from the start
        // of the tree, so the first line in view is subtracted to get a place on screen.
        const int32_t line = tree->LineOfNode(style + 1) - box.TopLine();
        return box.TopMargin() + line * box.GetLineHeight() + box.GetLineHeight() / 2;
    };
    for (int32_t style = 0; style < form->Editor().Styles().Count(); ++style) {
        // A style that has no line in the tree gives a negative number and has no place to test.
        if (tree->LineOfNode(style + 1) >= 0) {
            EXPECT_EQ(form->StyleAtY(yOf(style)), style);
        }
    }
    // A press on one line and a release on another make a drag; no move in between is sent. Both
    // heights are worked out at the time of the call, so they fit the tree as it stands after
    // earlier drops.
    const auto drag = [&](int32_t from, int32_t to) {
        box.OnMouseDown(&box, platform::TMouseButton::Left, 0, 10, yOf(from));
        box.OnMouseUp(&box, platform::TMouseButton::Left, 0, 10, yOf(to));
    };
    // Onto its own grandchild, or onto its parent: nothing changes.
    drag(2, 5);
    drag(4, 2);
    EXPECT_TRUE(info->Changed.empty());
    drag(4, 3);
    EXPECT_EQ(form->Editor().Styles().At(4).BasedOn, 3);
    EXPECT_EQ(form->Editor().Selected(), 4) << "the dropped style stays selected";
    // Nodes 5 and 4 are styles 4 and 3, Enfant and Style 3.
    EXPECT_EQ(tree->LineOfNode(5), tree->LineOfNode(4) + 1) << "shown under its new parent";
    // The list shows no parents: nothing is dragged there.
    form->Find<platform::TRadioButton>("ListRadio")->SetChecked(true);
    // Titre 1 would be a valid base for Enfant, so the unchanged 3 below is due to the list view
    // and not to the check for loops.
    drag(4, 1);
    EXPECT_EQ(form->Editor().Styles().At(4).BasedOn, 3);
}

/// Two sources: a template "sub/a.rtf" with "Base" and "Citation" (based on "Base", next "Normal"),
/// and an open document "/docs/b.rtf" with its own "Normal"; the edited document is "/docs/c.rtf".
class TFakeStyleSources final : public TStyleSources {
public:
    TFakeStyleSources()
    {
        m_template = model::CreateDocWithoutWindow();
        TStyleList& list = m_template->Styles();
        // The document's own styles are removed first, so that the indices used below start at 0.
        list.Clear();
        auto add = [&list](std::u16string name, int32_t basedOn, int32_t next) {
            auto style = std::make_unique<TStyle>(&list);
            style->Name = style->DisplayName = std::move(name);
            style->BasedOn = basedOn;
            style->Next = next;
            list.Add(std::move(style));
        };
        // Based-on and next are indices again: Base on 0 is on Normal, and Citation has base 1 and
        // next 0. These differ from the positions in the edited sheet, so the import has to
        // translate them.
        add(u"Normal", -1, -1);
        add(u"Base", 0, -1);
        add(u"Citation", 1, 0);
        m_open = model::CreateDocWithoutWindow();
    }
    ~TFakeStyleSources() override
    {
        // Both documents live as long as this object. Release merely counts, so the same source
        // can be opened again after it was given back.
        model::DestroyDocument(m_template);
        model::DestroyDocument(m_open);
    }
    std::vector<std::u16string> List() override
    {
        // The template is listed twice and the edited document once, so the dialog has something
        // to leave out.
        return {u"/modeles/sub/a.rtf", u"/docs/c.rtf", u"/docs/b.rtf", u"/modeles/sub/a.rtf"};
    }
    std::u16string TemplatesFolder() override { return u"/modeles/"; }
    model::TDoc* Open(std::u16string_view path) override
    {
        Opened.emplace_back(path);
        return path == u"/modeles/sub/a.rtf" ? m_template : path == u"/docs/b.rtf" ? m_open : nullptr;
    }
    void Release(model::TDoc*) override { ++Released; }
    std::vector<std::u16string> Opened;
    int Released = 0;

private:
    model::TDoc* m_template;
    model::TDoc* m_open;
};

TEST_F(StyleFormsTest, ImportingTicksStylesOfAChosenSourceAndBringsTheirBasedOnStyles)
{
    TFakeStyleSources sources;
    InstalledStyleSources() = &sources;
    // The options are shared by the whole process, so the old value is kept and put back at the
    // end.
    const std::u16string savedFile = platform::GeneralOptions().ImportStylesFile;
    platform::GeneralOptions().ImportStylesFile = u"/docs/b.rtf";
    auto info = Sheet();
    const int32_t before = info->Styles->Count();
    TScriptAsker asker;
    int32_t selected = -1;

    // The remembered source is chosen again; nothing ticked is refused; Annuler imports nothing.
    dialogruns::AcceptRun<dialogs::TImportStylesForm>() = [&](TImportStylesForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        const auto& list = form.Choice().Sources();
        // Four paths come down to two: the repeated template is listed once, and the document
        // being edited is no source for itself.
        EXPECT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].first, u"Modèle \"sub/a.rtf\"");
        EXPECT_EQ(list[1].first, u"b.rtf");
        EXPECT_EQ(form.Choice().SourceIndex(), 1);
        // No style is ticked yet, so this is refused with the message checked below. The false
        // returned after it is what makes the import report that nothing was done.
        EXPECT_FALSE(form.Accept());
        return false;
    };
    EXPECT_FALSE(ImportStylesIntoList(*info, u"/docs/c.rtf", selected, asker));
    EXPECT_EQ(asker.Told, std::vector<std::u16string>{
                              u"S'il vous plaît, veuillez préciser les styles devant être importés."});
    EXPECT_EQ(info->Styles->Count(), before);
    // Every source opened must be given back, also when the dialog is cancelled; here that was the
    // remembered one.
    EXPECT_EQ(sources.Released, 1);

    dialogruns::AcceptRun<dialogs::TImportStylesForm>() = [&](TImportStylesForm& form) {
        form.Choice().SelectSource(0);
        // The source was changed through the choice object and not through the form's own control,
        // so the list of styles has to be filled again by hand.
        form.FillStyles();
        auto* styles = form.Find<platform::TCheckListBox>("StyleList");
        EXPECT_NE(styles, nullptr);
        // EXPECT_NE records a failure but goes on, and the ASSERT macros can't be used in a lambda
        // that returns a value, so the null pointer needs its own way out.
        if (!styles)
            return false;
        EXPECT_EQ(styles->Items().Count(), 3);
        EXPECT_EQ(styles->Items().GetW(1), u"Citation"); // sorted: Base, Citation, Normal
        // Citation alone is ticked; Base is left unticked to see whether it comes along.
        styles->SetChecked(1, platform::TCheckListBox::Checked);
        return form.Accept();
    };
    EXPECT_TRUE(ImportStylesIntoList(*info, u"/docs/c.rtf", selected, asker));
    // One from the cancelled run and two from this one: the remembered source shown first and the
    // template chosen after it.
    EXPECT_EQ(sources.Released, 3);
    const TStyleList& sheet = *info->Styles;
    const int32_t citation = sheet.IndexOfName(u"Citation"), base = sheet.IndexOfName(u"Base");
    // An index of at least the old count means the style was added by the import and was not there
    // before.
    ASSERT_GE(citation, before);
    ASSERT_GE(base, before); // the based-on style came along
    EXPECT_EQ(selected, citation);
    // In the source the base was index 1, which is Titre 1 in this sheet. A number copied as it
    // stood would point at the wrong style.
    EXPECT_EQ(sheet.At(citation).BasedOn, base);
    EXPECT_EQ(sheet.At(citation).Next, sheet.IndexOfName(u"Normal")); // the existing "Normal", kept
    // Base and Citation are the two additions. Normal is matched by name with the one already
    // here, so it is neither doubled nor replaced.
    EXPECT_EQ(sheet.Count(), before + 2);
    EXPECT_NE(std::find(info->Changed.begin(), info->Changed.end(), citation), info->Changed.end());
    // The source that was used becomes the one proposed next time; the cancelled run started from
    // the earlier value.
    EXPECT_EQ(platform::GeneralOptions().ImportStylesFile, u"/modeles/sub/a.rtf");

    // The global pointer refers to a local object and the run handler captures local variables by
    // reference, so both are cleared before the test ends and those go out of scope.
    InstalledStyleSources() = nullptr;
    dialogruns::AcceptRun<dialogs::TImportStylesForm>() = nullptr;
    platform::GeneralOptions().ImportStylesFile = savedFile;
}

} // namespace
