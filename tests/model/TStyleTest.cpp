/*
 * Checks how styles are resolved along their based-on chain and how a list of them is edited,
 * imported, named and described. Styles refer to each other by their index in the list, so
 * deleting and importing have to rewrite BasedOn and Next, and much of the testing is about those
 * links. Fields left unset hold a marker value, which lets a resolved format show what no style in
 * the chain has set. Each test builds a small list, mostly through AddStyle, and compares names
 * and indexes after the operation.
 */
#include "DocTestSupport.h"
#include "ModelTestSupport.h"

#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TStyle.h"

#include <gtest/gtest.h>

using namespace model;

// The list takes ownership and hands back a reference, which tests go on using after adding
// further styles. Name and display name start out equal, so a test that needs them to differ
// changes the display name afterwards. The basedOn argument is an index into the same list, with
// -1 for none.
static TStyle& AddStyle(TStyleList& list, const std::u16string& name, int32_t basedOn = -1)
{
    TStyle& style = list.Add(std::make_unique<TStyle>(&list));
    style.Name = style.DisplayName = name;
    style.BasedOn = basedOn;
    return style;
}

TEST(TStyleTest, BuiltInHeadingResolves)
{
    const TStyleList& builtIns = StyleManager().BuiltIns();
    ASSERT_EQ(builtIns.Count(), 34);
    const int32_t h2 = builtIns.IndexOfBuiltIn(2);
    ASSERT_EQ(h2, 2);
    EXPECT_EQ(builtIns.At(h2).Name, u"Heading 2");
    EXPECT_EQ(builtIns.At(h2).DisplayName, u"Titre 2");
    EXPECT_EQ(builtIns.At(h2).Next, 0);
    TCharFormat ch;
    TParFormat par;
    builtIns.At(h2).ResolveFormat(&ch, &par, 0);
    EXPECT_EQ(ch[CharAttr::Size], 20);
    // Outline levels count from 0, so Heading 2 has level 1.
    EXPECT_EQ(par.OutlineLevel, 1);
    EXPECT_EQ(par.ListLevel, 0);
    EXPECT_EQ(par.WidowControl, 0);
    // The language is left unset unless KeepLanguage is given, although the other attributes are
    // filled in.
    EXPECT_EQ(ch[CharAttr::Language], Unset);
    EXPECT_EQ(par.Style, h2);

    // StartUnset begins from markers instead of default values, so what the chain does not set
    // stays recognisable. The results of the call before are overwritten and not merged.
    builtIns.At(h2).ResolveFormat(&ch, &par, ResolveFlag::StartUnset | ResolveFlag::KeepLanguage);
    EXPECT_EQ(ch[CharAttr::Bold], Unset);
    EXPECT_EQ(par.ListLevel, UnsetByte);

    const TStyle& index3 = builtIns.At(builtIns.IndexOfBuiltIn(12));
    EXPECT_EQ(index3.ParFormat.LeftIndent, 960);
    // A built-in id is not an index: 91 is more than the 34 styles of the list, so it has to be
    // looked up first.
    EXPECT_EQ(builtIns.At(builtIns.IndexOfBuiltIn(91)).DisplayName, u"Titre TM");
}

TEST(TStyleTest, IndentsCombineAlongTheChain)
{
    TStyleList list(nullptr);
    TStyle& parent = AddStyle(list, u"Parent");
    parent.ParFormat.FirstIndent = -360;
    parent.ParFormat.OutlineLevel = 0;
    TStyle& child = AddStyle(list, u"Enfant", 0);
    child.ParFormat.LeftIndent = 720;
    TParFormat par;
    child.ResolveFormat(nullptr, &par, 0);
    // The child sets only the left indent and inherits a first line indent of -360. The left
    // indent grows to 720 + 360 = 1080, so the first line still begins at 720.
    EXPECT_EQ(par.LeftIndent, 1080);
    EXPECT_EQ(par.FirstIndent, -360);
    EXPECT_EQ(par.OutlineLevel, 9); // not inherited from the heading-like parent

    TStyle& grandChild = AddStyle(list, u"Petit-enfant", 1);
    grandChild.ParFormat.FirstIndent = 0;
    grandChild.ResolveFormat(nullptr, &par, 0);
    // Here the first line indent is set to 0 explicitly, so nothing is added. The first line
    // begins at 720 as before, and the other lines now line up with it.
    EXPECT_EQ(par.LeftIndent, 720);
    EXPECT_EQ(par.FirstIndent, 0);

    // A cycle declared by a file ends instead of looping.
    parent.BasedOn = 2;
    // The links now run 2, 1, 0 and back to 2. This call only has to return; the chain then holds
    // each of the three styles once.
    grandChild.ResolveFormat(nullptr, &par, 0);
    std::vector<int32_t> chain;
    list.CollectBasedOnChain(2, chain);
    EXPECT_EQ(chain.size(), 3u);
}

TEST(TStyleTest, ListIndentsComeFromTheLevel)
{
    TDoc doc;
    TAutoList& list = *doc.NewList();
    list.Levels[2].LevelParFormat.LeftIndent = 1440;
    list.Levels[2].LevelParFormat.FirstIndent = -360;
    TStyleList& styles = doc.Styles();
    TStyle& style = AddStyle(styles, u"Liste");
    style.ParFormat.List = uint32_t(list.Handle());
    style.ParFormat.ListLevel = 2;
    style.ParFormat.LeftIndent = 100;
    TParFormat par;
    style.ResolveFormat(nullptr, &par, ResolveFlag::ListIndents);
    // With ListIndents the indent of the list level replaces the 100 that the style itself sets.
    EXPECT_EQ(par.LeftIndent, 1440);
    EXPECT_EQ(par.ListLevel, 2);
    // A simple list uses level 0 whatever level the style names. The style's own 100 does not come
    // back either.
    list.SimpleList = 1;
    style.ResolveFormat(nullptr, &par, ResolveFlag::ListIndents);
    EXPECT_EQ(par.LeftIndent, UnsetWord); // level 0 of a simple list sets none
}

TEST(TStyleTest, DeletingRenumbersLinks)
{
    TStyleList list(nullptr);
    for (int i = 0; i < 6; ++i)
        AddStyle(list, u"S" + std::u16string(1, char16_t(u'0' + i)));
    // The links cover the cases a deletion has to handle: based on the deleted style, followed by
    // it, and based on a style that moves down.
    list.At(4).BasedOn = 3;
    list.At(3).BasedOn = 1;
    list.At(5).Next = 3;
    list.At(2).BasedOn = 5;
    list.Delete(3);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.At(3).Name, u"S4");
    EXPECT_EQ(list.At(3).BasedOn, 1); // took the deleted style's based-on
    EXPECT_EQ(list.At(4).Next, 4);    // its own new index
    // S5 moved from index 5 to 4. An unchanged link would point past the end of the list.
    EXPECT_EQ(list.At(2).BasedOn, 4);
    // The paragraph format repeats the index of its own style, so it must be renumbered along with
    // the list.
    for (int32_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.At(i).ParFormat.Style, i);
}

TEST(TStyleTest, LookupsAndLinks)
{
    TStyleList list(nullptr);
    AddStyle(list, u"Corps");
    AddStyle(list, u"corps");
    TStyle& titled = AddStyle(list, u"Heading 1");
    titled.DisplayName = u"Titre 1";
    AddStyle(list, u"Sous", 0);
    AddStyle(list, u"Sous-sous", 3);
    // Names are compared without regard to case, and of two equal names the later one is found.
    EXPECT_EQ(list.IndexOfName(u"CORPS"), 1);
    // Find also looks at display names, which is how Heading 1 is reached here.
    EXPECT_EQ(list.Find(u"titre 1"), 2);
    EXPECT_EQ(list.Find(u"inconnu"), -1);
    // The first argument is the style to change and the second its new base. Style 4 is based on 3
    // and 3 on 0, so accepting it would close a cycle.
    EXPECT_FALSE(list.CanBeBasedOn(0, 4)); // a descendant
    EXPECT_FALSE(list.CanBeBasedOn(0, 0));
    EXPECT_TRUE(list.CanBeBasedOn(4, 2));
    std::vector<int32_t> descendants;
    list.StylesBasedOn(0, descendants, true);
    EXPECT_EQ(descendants, (std::vector<int32_t>{3, 4}));
    // The first entry refers to the last style of the list, so the names do not come in
    // alphabetical order.
    EXPECT_EQ(list.GetDisplayNames().front().second, 4);

    list.At(0).HotKey = 7;
    list.At(3).HotKey = 7;
    // While two styles share a shortcut the later one answers to it. Normalize then takes the
    // shortcut away from that later style.
    EXPECT_EQ(list.FindByHotKey(7), 3);
    list.Normalize();
    // The first of two equal names stays, and the later style gets the lowest free number.
    EXPECT_EQ(list.At(1).Name, u"Style 1"); // the case duplicate
    EXPECT_EQ(list.At(1).DisplayName, u"Style 1");
    EXPECT_EQ(list.At(3).HotKey, 0u);
    EXPECT_EQ(list.MakeUniqueName(), u"Style 2");
}

TEST(TStyleTest, NormalizeGivesLikeNamedStylesFreeNamesInOrder)
{
    TStyleList list(nullptr);
    AddStyle(list, u"Normal");
    AddStyle(list, u"Style 2"); // taken before the renaming starts
    // This adds an empty name and titre in turn, three of each. An empty name needs replacing just
    // as a repeated one does.
    for (int i = 0; i < 6; ++i)
        AddStyle(list, i % 2 ? u"titre" : u"");
    TStyle& shown = AddStyle(list, u"Autre");
    shown.DisplayName = u"Style 4"; // a display name counts as taken too
    AddStyle(list, u"TITRE");
    list.Normalize();
    // The numbers 2 and 4 are skipped because they are taken, the latter by a display name further
    // down the list. Only the first titre keeps its name, and TITRE at the end counts as a repeat.
    const std::u16string expected[] = {u"Normal",  u"Style 2", u"Style 1", u"titre", u"Style 3",
                                       u"Style 5", u"Style 6", u"Style 7", u"Autre", u"Style 8"};
    ASSERT_EQ(list.Count(), int32_t(std::size(expected)));
    for (int32_t i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.At(i).Name, expected[i]) << i;
        // Index 1 had its name from the start and was not renamed, so it is left out of this
        // check.
        if (list.At(i).Name.starts_with(u"Style ") && i != 1) {
            EXPECT_EQ(list.At(i).DisplayName, list.At(i).Name) << i;
        }
    }
}

TEST(TStyleTest, ImportAddsAndMapsLinks)
{
    TStyleList source(nullptr);
    AddStyle(source, u"Base");
    TStyle& own = AddStyle(source, u"Suite", 0);
    own.Next = 1;
    own.CharFormat[CharAttr::Bold] = 1;
    TStyleList target(nullptr);
    AddStyle(target, u"Autre");
    TImportStylesInfo info;
    info.Source = &source;
    // Only Suite is asked for. Base has to come along, because Suite is based on it.
    info.Pending = {1};
    std::vector<int32_t> changed;
    EXPECT_TRUE(target.ImportStyles(info, &changed, false));
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.At(1).Name, u"Suite");
    EXPECT_EQ(target.At(1).Next, 1); // its own new index
    EXPECT_EQ(target.At(1).BasedOn, 2);
    EXPECT_EQ(target.At(2).Name, u"Base");
    // Suite gets its place at index 1 before its base is added at 2, yet the base is reported
    // first.
    EXPECT_EQ(changed, (std::vector<int32_t>{2, 1}));
}

TEST(TStyleTest, ImportAsksBeforeReplacing)
{
    TFakePlatform platform;
    TStyleList source(nullptr);
    // Bold is set in the source and unset in the target, so it shows afterwards which styles were
    // replaced.
    AddStyle(source, u"Un").CharFormat[CharAttr::Bold] = 1;
    AddStyle(source, u"Deux").CharFormat[CharAttr::Bold] = 1;
    AddStyle(source, u"Trois").CharFormat[CharAttr::Bold] = 1;
    TStyleList target(nullptr);
    AddStyle(target, u"Un");
    AddStyle(target, u"Deux");
    AddStyle(target, u"Trois");

    TImportStylesInfo info;
    info.Source = &source;
    info.MayReplace = true;
    info.Pending = {0, 1, 2};
    platform.Answers = {ModalResult::NoToAll};
    EXPECT_FALSE(target.ImportStyles(info, nullptr, true));
    // One answer of no to all covers the two remaining styles, so no further question comes up.
    EXPECT_EQ(platform.Questions.size(), 1u);
    EXPECT_EQ(
        platform.Questions[0],
        u"Voulez-vous remplacer le style \"Un\" présent dans la liste par le style correspondant de la liste "
        u"source ?");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(target.At(i).CharFormat[CharAttr::Bold], Unset);

    // The same info serves three runs, so its pending list is filled again and its results are
    // emptied before the next one.
    info.Pending = {0, 1, 2};
    info.Results.clear();
    platform.Questions.clear();
    platform.Answers = {ModalResult::Yes, ModalResult::Cancel};
    EXPECT_FALSE(target.ImportStyles(info, nullptr, true));
    // The yes for the first style is undone as well.
    EXPECT_EQ(target.At(0).CharFormat[CharAttr::Bold], Unset); // cancelled: the list is as it was

    info.Pending = {0, 1, 2};
    info.Results.clear();
    // The plain no covers only the first style. Yes to all then replaces the second and the third,
    // and the import reports success although one style was refused.
    platform.Answers = {ModalResult::No, ModalResult::YesToAll};
    EXPECT_TRUE(target.ImportStyles(info, nullptr, true));
    EXPECT_EQ(target.At(0).CharFormat[CharAttr::Bold], Unset);
    EXPECT_EQ(target.At(1).CharFormat[CharAttr::Bold], 1);
    EXPECT_EQ(target.At(2).CharFormat[CharAttr::Bold], 1);
}

TEST(TStyleTest, RecognitionAndNormalStyle)
{
    TStyleList list(nullptr);
    AddStyle(list, u"titre 3");
    AddStyle(list, u"FOOTER");
    AddStyle(list, u"Mon style");
    // A style is recognised by its French display name or by its English name, in either case of
    // letters. It then gets the built-in id and the standard spelling of both names.
    StyleManager().RecogniseBuiltInStyles(list);
    EXPECT_EQ(list.At(0).BuiltInId, 3);
    EXPECT_EQ(list.At(0).Name, u"Heading 3");
    EXPECT_EQ(list.At(0).ParFormat.OutlineLevel, 2);
    EXPECT_EQ(list.At(1).DisplayName, u"Pied de page");
    EXPECT_EQ(list.At(2).BuiltInId, -1);
    StyleManager().EnsureNormalStyle(list);
    EXPECT_EQ(list.IndexOfName(u"Normal"), 3);
    // The second call finds the style added by the first and adds nothing, hence a count of 4.
    StyleManager().EnsureNormalStyle(list);
    EXPECT_EQ(list.Count(), 4);
}

TEST(TStyleTest, TocStylesAndDescriptions)
{
    TFakeShell shell;
    TStyleList list(nullptr);
    AddStyle(list, u"Titre");
    AddStyle(list, u"Chapitre");
    TStyle& toc = AddStyle(list, u"TOC 1");
    toc.BuiltInId = 19;
    std::vector<int32_t> levels;
    // The text holds pairs of style name and level, and blanks around a level are allowed. The
    // result has one level per style of the list. The TOC style gets 0 despite its level of 3,
    // without making the text invalid.
    EXPECT_TRUE(list.ParseTocStyles(u"Titre, 1 ,Chapitre,2,TOC 1,3", levels));
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 2, 0}));
    // A name without a level makes the whole text invalid.
    EXPECT_FALSE(list.ParseTocStyles(u"Titre,1,Chapitre", levels));
    // Levels of more than four characters are refused before they are read as numbers.
    EXPECT_FALSE(list.ParseTocStyles(u"Titre,00001,Chapitre," + std::u16string(40, u'9'), levels));
    // Four characters are still accepted, so leading zeros as such do no harm.
    EXPECT_TRUE(list.ParseTocStyles(u"Titre,0002", levels));
    EXPECT_EQ(levels[0], 2);

    TStyle& based = AddStyle(list, u"Dérivé", 0);
    based.CharFormat[CharAttr::Bold] = 1;
    based.HotKey = 0x10031;
    // The text starts with the base style and then adds what differs from it. The shortcut follows
    // on a line of its own; the low byte of 0x10031 is the character 1.
    EXPECT_EQ(based.Describe(true), u"Titre + gras\r\nRaccourci clavier : Ctrl+Maj+1");
    // Without a base style there is no name to start from. The parts are joined by no-break
    // spaces, so a text typed with ordinary spaces would not match.
    EXPECT_EQ(list.At(0).Describe(true), u"taille\u00A0de\u00A0police\u00A0:\u00A012\u00A0pt");
    EXPECT_TRUE(TStyle(&list).Describe(false).empty());
}

TEST(TStyleTest, ACopyKeepsTheKindOfStyle)
{
    TStyleList list(nullptr);
    TStyle& character = AddStyle(list, u"Accent");
    character.Kind = 1;
    TStyleList copy(nullptr);
    // Copying a whole list and assigning a single style are checked separately, since each has to
    // carry the kind over.
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.At(0).Kind, 1);
    TStyle single(&copy);
    single.Assign(character);
    EXPECT_EQ(single.Kind, 1);
}
