// The format palette's templates: the built-in default, the stored value (a damaged one kept until
// the palette changes), names, moves, deletions, how a template's sample is drawn and applying one.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "panels/palette/PalettePage.h"
#include "panels/palette/PaletteTemplates.h"
#include "dialogs/format/HotKeyForms.h"
#include "dialogs/format/StringEdit.h"
#include "platform/controls/THotKey.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "platform/controls/TEdit.h"
#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace panels::palette {
namespace {

// Tests the format palette both as a separate object and through the shared palette that the page
// commands and the options peer use. The shared palette is loaded from the stored text when first
// asked for after a reset, so a test sets that text before the first call to PaletteTemplates().
// Message boxes are caught by a recording presenter that gives a preset answer, and dialogs by a
// handler that fills in the form and accepts it. Stored text, shared palette and dialog handlers
// outlive a single test, so each has to be put back.
class TRecordingBoxes final : public platform::TMessageBoxPresenter {
public:
    // The presenter is in place for exactly the lifetime of this object, so a test declares it
    // before the step that may raise a box.
    TRecordingBoxes() { platform::Services().Install(this); }
    ~TRecordingBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        // The text is copied because the view may refer to a string that is gone once the call
        // returns.
        Texts.emplace_back(text);
        // Every box gets the same answer, whatever buttons it offers; a test that expects a yes or
        // no question sets Answer first.
        return Answer;
    }
    std::vector<std::string> Texts;
    platform::ModalResult Answer = platform::ModalResult::Ok;
};

/// Settings held in a map.
class TMapSettings final : public platform::TSettingsStorage {
public:
    std::optional<std::string> ReadStringIfPresent(std::string_view name) override
    {
        // A missing name gives no value at all, which a caller can tell apart from a value that is
        // stored but empty.
        const auto found = Values.find(std::string(name));
        return found == Values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void WriteString(std::string_view name, std::string_view value) override
    {
        Values[std::string(name)] = std::string(value);
    }
    std::map<std::string, std::string> Values;
};

// Starts each test with the shared palette dropped and puts the stored text back afterwards. The
// text is a shared string reached by reference, so a test that overwrites it would otherwise
// change what the next one loads.
class TPaletteTemplatesTest : public editing::TEditingFixture {
protected:
    TPaletteTemplatesTest() : Saved(StoredPaletteText()) { ResetPaletteTemplates(); }
    ~TPaletteTemplatesTest() override
    {
        // The palette is dropped as well as the text restored; otherwise the next user would still
        // see the templates this test changed.
        ResetPaletteTemplates();
        StoredPaletteText() = Saved;
    }
    std::string Saved;
};

TEST_F(TPaletteTemplatesTest, TheDefaultHoldsTheTwentyTwoTemplatesAndStoresNothing)
{
    // A local palette leaves the shared one alone, so this test needs no stored text.
    TPaletteTemplates palette;
    palette.LoadDefault();
    ASSERT_EQ(palette.Count(), 22);
    EXPECT_EQ(palette.Name(0), u"Neutre");
    EXPECT_EQ(palette.Name(5), u"Souligné");
    EXPECT_EQ(palette.Name(21), u"Empreinte");
    EXPECT_EQ(palette.Template(1).CharFormat[model::CharAttr::Bold], 1);
    EXPECT_EQ(palette.Template(0).CharFormat[model::CharAttr::Bold], model::Unset) << "Neutre sets nothing";
    // Sizes are in half points: 16 is 8 points, and the 24 below is 12 points.
    EXPECT_EQ(palette.Template(10).CharFormat[model::CharAttr::Size], 16);
    EXPECT_EQ(palette.Template(12).CharFormat[model::CharAttr::Size], 24) << "the document's own size, set";
    EXPECT_NE(palette.Template(9).CharFormat[model::CharAttr::Font], model::Unset)
        << "the document's own font";
    EXPECT_FALSE(palette.Customised());
    EXPECT_EQ(palette.StoredValue(), "") << "a default palette removes the value";
}

TEST_F(TPaletteTemplatesTest, AChangedPaletteIsStoredAndReadBackTheSame)
{
    TPaletteTemplates palette;
    palette.LoadDefault();
    ASSERT_EQ(palette.Rename(0, u"Sans rien"), TNameCheck::Accepted);
    // The high byte is the key, 0x47 being the letter G, and the low byte 0x04 is Ctrl. The
    // shortcut is set before the move to show that it travels with its template from index 1 to
    // index 0.
    palette.SetHotKey(1, 0x4704); // Ctrl+G
    ASSERT_TRUE(palette.Move(1, -1));
    // Index 21 is the last of the 22, so the deletion leaves 21 templates and renumbers none of
    // the others.
    palette.Delete(21);
    const std::string stored = palette.StoredValue();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos) << "one line of the settings file";

    TPaletteTemplates read;
    // False is the result for a value that could be read.
    EXPECT_FALSE(read.LoadStored(stored));
    ASSERT_EQ(read.Count(), 21);
    EXPECT_EQ(read.Name(0), u"Gras");
    EXPECT_EQ(read.Template(0).HotKey, 0x4704u);
    EXPECT_EQ(read.Name(1), u"Sans rien");
    EXPECT_EQ(read.FindByHotKey(0x4704), 0);
    EXPECT_TRUE(read.Customised());
    // Saving what was just read gives the same text, so repeated loading and saving does not make
    // the value drift.
    EXPECT_EQ(read.StoredValue(), stored);
}

// A stored value written by hand may name templates as the sheet's base style or as each other, or
// put a semicolon in a name: what is kept reads back the same after the next save.
TEST_F(TPaletteTemplatesTest, AHandWrittenValueWithClashingNamesReadsBackTheSame)
{
    // In RTF \'3b is a semicolon written as a hex code, since a bare one would end the style's
    // name. The second and third styles are therefore called Un;deux and un;DEUX, which clash once
    // case is ignored, and the first has the name of the base style.
    TPaletteTemplates palette;
    EXPECT_FALSE(
        palette.LoadStored("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 Normal;}"
                           "{\\s2\\sbasedon0\\b Un\\'3bdeux;}{\\s3\\sbasedon0\\i un\\'3bDEUX;}}\\par}"));
    // The reader folds styles of one name together; what it keeps is renamed where it clashes.
    ASSERT_GE(palette.Count(), 1);
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < palette.Count(); ++i)
        names.push_back(palette.Name(i));
    // The semicolon must survive as part of the name, while Normal belongs to the base style and
    // must not remain as the name of a template.
    EXPECT_NE(std::find(names.begin(), names.end(), u"Un;deux"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), u"Normal"), names.end());
    // The names are compared with those of the first load and not with the hand-written text,
    // because clashing names may have been changed while loading.
    TPaletteTemplates read;
    EXPECT_FALSE(read.LoadStored(palette.StoredValue()));
    ASSERT_EQ(read.Count(), palette.Count());
    for (int32_t i = 0; i < read.Count(); ++i)
        EXPECT_EQ(read.Name(i), names[size_t(i)]) << i;
    EXPECT_EQ(read.StoredValue(), palette.StoredValue());
}

TEST_F(TPaletteTemplatesTest, ADamagedStoredValueShowsTheDefaultAndIsKeptUntilTheUserChangesThePalette)
{
    TRecordingBoxes boxes;
    for (const std::string& damaged :
         {std::string("pas du RTF"), std::string("{\\rtf1{\\stylesheet{\\s1 A")}) {
        SCOPED_TRACE(damaged);
        // The shared palette is dropped before the damaged text is put in place, so that the next
        // call loads this text and not what the previous round left behind.
        ResetPaletteTemplates();
        boxes.Texts.clear();
        StoredPaletteText() = damaged;
        // The palette is asked for twice on purpose: the count of boxes below then shows that the
        // second call does not repeat the message.
        TPaletteTemplates& palette = PaletteTemplates();
        (void)PaletteTemplates();
        // A count of 22 is taken as the sign that the built-in palette was shown instead of the
        // stored one.
        if (palette.Count() != 22) {
            // A truncated text may load: then it is the user's palette, read as far as it goes.
            EXPECT_TRUE(palette.Customised());
            continue;
        }
        EXPECT_EQ(boxes.Texts.size(), 1u) << "said once";
        StorePaletteTemplates();
        EXPECT_EQ(StoredPaletteText(), damaged) << "kept at exit while unchanged";
        // Adding a template is the change that allows the damaged text to be replaced; the store
        // just before it had to leave the text as it was.
        palette.Add(nullptr);
        StorePaletteTemplates();
        EXPECT_NE(StoredPaletteText(), damaged);
        EXPECT_FALSE(StoredPaletteText().empty());
    }
}

TEST_F(TPaletteTemplatesTest, NewTemplatesTakeTheFirstFreeNumberAndNamesAreCheckedWithoutCase)
{
    TPaletteTemplates palette;
    palette.LoadDefault();
    const int32_t first = palette.Add(nullptr);
    const int32_t second = palette.Add(nullptr);
    // The new name differs from its own old one in case alone, so it is accepted. It still
    // occupies number 2 when case is ignored, which is why the next template gets number 3.
    ASSERT_EQ(palette.Rename(second, u"modèle de format 2"), TNameCheck::Accepted);
    EXPECT_EQ(palette.Name(first), u"Modèle de format 1");
    EXPECT_EQ(palette.Name(palette.Add(nullptr)), u"Modèle de format 3");

    struct TCase {
        const char16_t* Name;
        // The index of the template being named, whose own name does not count as taken: "neutre"
        // is fine for template 0, "GRAS" is not. With -1 there is no such template, so a match
        // with any of them is a clash.
        int32_t Index;
        TNameCheck Want;
    };
    // These two strings sit on either side of the length limit. The table keeps pointers into
    // them, so they must outlive it.
    const std::u16string longest(MaxTemplateNameLength, u'x');
    const std::u16string tooLong(MaxTemplateNameLength + 1, u'x');
    const TCase cases[] = {
        {u"", 0, TNameCheck::Empty},
        {u"GRAS", 0, TNameCheck::Taken},
        {u"neutre", 0, TNameCheck::Accepted},
        {longest.c_str(), 0, TNameCheck::Accepted},
        {tooLong.c_str(), 0, TNameCheck::TooLong},
        {u"Italique", -1, TNameCheck::Taken},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::u16string(c.Name).size());
        EXPECT_EQ(palette.CheckName(c.Name, c.Index), c.Want);
    }
    EXPECT_EQ(TPaletteTemplates::NameRefusal(TNameCheck::Taken, u"Gras"),
              u"La palette de formats comprend déjà un modèle de format du même nom (\"Gras\").\rVeuillez "
              u"choisir un autre nom.");
    EXPECT_EQ(TPaletteTemplates::NameRefusal(TNameCheck::TooLong, u""),
              u"Le nom du modèle ne peut dépasser 255 caractères.");
    EXPECT_EQ(palette.Rename(0, u"GRAS"), TNameCheck::Taken);
    EXPECT_EQ(palette.Name(0), u"Neutre") << "a refused name changes nothing";
}

TEST_F(TPaletteTemplatesTest, MovesStopAtTheEndsAndDeletionsRenumberTheTemplates)
{
    TPaletteTemplates palette;
    palette.LoadDefault();
    // A move past either end returns false and must not mark the palette as changed, or an
    // unchanged default would be stored.
    EXPECT_FALSE(palette.Move(0, -1));
    EXPECT_FALSE(palette.Move(21, +1));
    EXPECT_FALSE(palette.Customised());
    // Empreinte goes from 21 to 20 and Relief takes its place at 21.
    ASSERT_TRUE(palette.Move(21, -1));
    EXPECT_EQ(palette.Name(20), u"Empreinte");
    EXPECT_EQ(palette.Name(21), u"Relief");
    // The style number is the index plus one, so index 20 has style 21; a move has to renumber
    // both templates it swaps.
    EXPECT_EQ(palette.Template(20).ParFormat.Style, 21)
        << "a template's paragraph format names its own index";
    while (palette.Count() > 0)
        palette.Delete(palette.Count() - 1);
    EXPECT_EQ(palette.Count(), 0);
    // Deleting from an empty palette must be tolerated. The palette still counts as changed, since
    // having no templates differs from the default.
    palette.Delete(0);
    EXPECT_TRUE(palette.Customised());
}

TEST_F(TPaletteTemplatesTest, SamplesKeepTheirSizeReadableAndSymbolFontsGoToArial)
{
    TPaletteTemplates palette;
    palette.LoadDefault();
    struct TCase {
        int32_t HalfPoints;
        int32_t Drawn;
    };
    // In half points, 144 is drawn as 28 and 6 as 8, while 20 lies between and is kept. The sample
    // alone is adjusted; the template keeps the size it was given.
    for (const TCase c : {TCase{144, 28}, TCase{6, 8}, TCase{20, 20}}) {
        const int32_t index = palette.Add(nullptr);
        palette.Template(index).CharFormat[model::CharAttr::Size] = c.HalfPoints;
        EXPECT_EQ(palette.Look(index).HalfPoints, c.Drawn) << c.HalfPoints;
    }
    EXPECT_EQ(palette.Look(0).HalfPoints, 22) << "11 points without a size of its own";
    model::TFakeFonts fonts;
    const int32_t symbol = palette.Add(nullptr);
    // The first argument of Add marks the font as a symbol font, in which a sample's letters would
    // come out as pictures. Its name is therefore replaced, while Verdana below is kept.
    palette.Template(symbol).CharFormat[model::CharAttr::Font] =
        int32_t(uint32_t(fonts.Add(true, u"Wingdings")));
    EXPECT_EQ(palette.Look(symbol).FontName, u"Arial");
    const int32_t plain = palette.Add(nullptr);
    palette.Template(plain).CharFormat[model::CharAttr::Font] =
        int32_t(uint32_t(fonts.Add(false, u"Verdana")));
    EXPECT_EQ(palette.Look(plain).FontName, u"Verdana");
}

TEST_F(TPaletteTemplatesTest, ThePainterHoldsATemplateWhenBothFormatsMatch)
{
    TPaletteTemplates palette;
    palette.LoadDefault();
    const model::TCharFormat bold = palette.Template(1).CharFormat;
    // The paragraph format is taken from the palette's own painter version, because that is the
    // form the painter is compared with.
    model::TParFormat paragraph = palette.PainterParFormat(1);
    EXPECT_TRUE(palette.IsLoadedInPainter(1, &bold, &paragraph));
    EXPECT_FALSE(palette.IsLoadedInPainter(2, &bold, &paragraph));
    model::TParFormat centred = paragraph;
    // One differing paragraph attribute is enough to break the match, even though the character
    // format is still the same.
    centred.Alignment = model::ParAlign::Center;
    EXPECT_FALSE(palette.IsLoadedInPainter(1, &bold, &centred));
    EXPECT_FALSE(palette.IsLoadedInPainter(1, nullptr, &paragraph)) << "an empty clipboard holds nothing";
}

TEST_F(TPaletteTemplatesTest, ApplyingATemplateKeepsTheSelectionAndUndoesInOneStep)
{
    // Clearing the text before the shared palette is first used here makes template 4 the built-in
    // one.
    StoredPaletteText().clear();
    SetText({u"un mot ici"});
    // Offsets 3 to 6 cover "mot". Below, offset 4 lies inside the selection and must turn bold,
    // while offset 1 lies in "un" and must not.
    Select(0, 3, 0, 6);
    const int32_t steps = editing::UndoListCount(*Doc);
    ApplyPaletteTemplate(*Doc, 4); // "Rouge gras"
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(model::CharAttr::Bold, 4), 1);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(model::CharAttr::Bold, 1), 0);
    EXPECT_TRUE(Doc->Select().HasSelection());
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Offset, 3);
    // However many attributes the template sets, the undo list grows by one entry, so the single
    // undo below takes the bold away again.
    EXPECT_EQ(editing::UndoListCount(*Doc), steps + 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(model::CharAttr::Bold, 4), 0);
}

TEST_F(TPaletteTemplatesTest, ThePagesCommandsAskAndKeepASelectedTemplate)
{
    TRecordingBoxes boxes;
    boxes.Answer = platform::ModalResult::No;
    TPaletteTemplates& palette = PaletteTemplates();
    // The commands act on the selected template, so the last one is chosen to see where the
    // selection goes when it disappears.
    SelectPaletteTemplate(21);
    EXPECT_FALSE(DeletePaletteTemplate()) << "Non keeps it";
    EXPECT_EQ(palette.Count(), 22);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "Voulez-vous vraiment supprimer le modèle sélectionné ?");

    boxes.Answer = platform::ModalResult::Yes;
    EXPECT_TRUE(DeletePaletteTemplate());
    EXPECT_EQ(SelectedPaletteTemplate(), 20) << "the new last";
    // Relief became the last template at 20 after the deletion; the move takes it to 19 and the
    // selection goes with it.
    EXPECT_TRUE(MovePaletteTemplate(-1));
    EXPECT_EQ(SelectedPaletteTemplate(), 19) << "the moved template stays selected";
    EXPECT_EQ(palette.Name(19), u"Relief");
    SelectPaletteTemplate(0);
    EXPECT_FALSE(MovePaletteTemplate(-1));

    // Renaming: a name of another template is refused with its reason and the dialog stays open.
    std::vector<std::u16string> typed{u"gras", u"NEUTRE"};
    // This handler stands in for the user at the rename dialog. It types each name in turn and
    // tries to accept: "gras" is refused because Gras exists, so the loop goes on in the same open
    // form, and "NEUTRE" is then accepted.
    dialogruns::AcceptRun<dialogs::TStrEditForm>() = [&](dialogs::TStrEditForm& form) {
        for (const std::u16string& text : typed) {
            dynamic_cast<platform::TEdit*>(form.FindComponent("TextEdit"))->SetWideCaption(text);
            if (form.Accept())
                return true;
        }
        return false;
    };
    // The deletion questions are cleared away so that the count below covers the refusal alone.
    boxes.Texts.clear();
    EXPECT_TRUE(RenamePaletteTemplate());
    // The handler refers to local variables of this test, so it must be removed before they go out
    // of scope.
    dialogruns::AcceptRun<dialogs::TStrEditForm>() = nullptr;
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("(\"gras\")"), std::string::npos);
    EXPECT_EQ(palette.Name(0), u"NEUTRE") << "its own name in other case";

    EXPECT_TRUE(RestoreDefaultPalette());
    EXPECT_FALSE(palette.Customised());
    EXPECT_EQ(palette.Count(), 22);
    EXPECT_EQ(SelectedPaletteTemplate(), 0);

    // The recorder still answers Yes, so every pass removes the selected template. Each deletion
    // must leave a valid selection while templates remain, or the next pass would fail.
    while (palette.Count() > 0)
        EXPECT_TRUE(DeletePaletteTemplate());
    EXPECT_EQ(SelectedPaletteTemplate(), -1) << "an empty palette selects nothing";
    EXPECT_FALSE(DeletePaletteTemplate());
    // The first template added to an empty palette becomes the selected one, and numbering starts
    // again at 1 because no name is in use.
    AddPaletteTemplate();
    EXPECT_EQ(SelectedPaletteTemplate(), 0);
    EXPECT_EQ(palette.Name(0), u"Modèle de format 1");
}

TEST_F(TPaletteTemplatesTest, AShortcutGivenToATemplateIsTakenFromAnotherTemplateOnlyOnOui)
{
    // The controls and the screen text height are set up before the shortcut dialog is run.
    platform::InitControlFramework();
    platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    constexpr uint32_t CtrlE = 0x4504;
    TPaletteTemplates& palette = PaletteTemplates();
    palette.SetHotKey(3, CtrlE);
    const std::u16string holder = palette.Name(3);
    SelectPaletteTemplate(0);
    TRecordingBoxes boxes;
    // The handler below captures this and the next variable by reference, so changing them steers
    // each later run of the dialog without installing a new handler.
    uint32_t typed = CtrlE;
    bool cancel = false;
    dialogruns::AcceptRun<dialogs::THotKeyForm>() = [&](dialogs::THotKeyForm& form) {
        form.Find<platform::THotKey>("HotKeyBox")->SetHotKey(typed);
        return !cancel && form.Accept();
    };

    cancel = true;
    EXPECT_FALSE(EditPaletteTemplateHotKey(nullptr));
    // A cancelled dialog asks nothing, even though the typed shortcut belongs to template 3.
    EXPECT_TRUE(boxes.Texts.empty());
    cancel = false;

    boxes.Answer = platform::ModalResult::No;
    EXPECT_FALSE(EditPaletteTemplateHotKey(nullptr)) << "Non: the other template keeps its key";
    ASSERT_EQ(boxes.Texts.size(), 1u);
    // The question must name the present holder of the shortcut, so the user knows which template
    // would lose it.
    EXPECT_NE(boxes.Texts[0].find(host::Utf16ToUtf8(u"Format de la palette (" + holder + u")")),
              std::string::npos)
        << boxes.Texts[0];
    EXPECT_EQ(palette.Template(3).HotKey, CtrlE);
    EXPECT_EQ(palette.Template(0).HotKey, 0u);

    boxes.Answer = platform::ModalResult::Yes;
    EXPECT_TRUE(EditPaletteTemplateHotKey(nullptr));
    // A shortcut has one holder: on Yes it is given to template 0 and template 3 drops to 0, which
    // means none, so a search by key has a single result.
    EXPECT_EQ(palette.Template(0).HotKey, CtrlE);
    EXPECT_EQ(palette.Template(3).HotKey, 0u);
    EXPECT_EQ(palette.FindByHotKey(CtrlE), 0);
    EXPECT_TRUE(palette.Customised());

    // The same key again changes nothing; none removes it.
    EXPECT_FALSE(EditPaletteTemplateHotKey(nullptr));
    typed = 0;
    EXPECT_TRUE(EditPaletteTemplateHotKey(nullptr));
    EXPECT_EQ(palette.FindByHotKey(CtrlE), -1);
    dialogruns::AcceptRun<dialogs::THotKeyForm>() = nullptr;
}

TEST_F(TPaletteTemplatesTest, TheOptionsPeerWritesAChangedPaletteAndNothingForTheDefault)
{
    using platform::TSettingsPlace;
    platform::TOptionsPeer& peer = FormatPaletteOptionsPeer();
    TMapSettings read;
    // The text is deliberately unreadable as a palette, to show that the peer passes it on without
    // parsing it.
    read.Values["FormatPalette_Fr"] = "illisible";
    // The peer is called for a place that is not its own and must leave the stored text alone,
    // even though the settings do hold a palette value.
    peer.ReadSettings(read, TSettingsPlace::GeneralHotKeys);
    EXPECT_EQ(StoredPaletteText(), Saved) << "other places are not the palette's";
    peer.ReadSettings(read, TSettingsPlace::GeneralFormatPalette);
    EXPECT_EQ(StoredPaletteText(), "illisible");

    TMapSettings untouched;
    // No one has asked for the shared palette since the reset, so the raw text is written back as
    // it was read, unreadable or not.
    peer.WriteSettings(untouched, TSettingsPlace::GeneralFormatPalette);
    EXPECT_EQ(untouched.Values["FormatPalette_Fr"], "illisible") << "a palette never used keeps its value";

    StoredPaletteText().clear();
    // The palette loaded earlier, if any, is dropped after the text is cleared, and the next call
    // loads the default. From then on the peer writes what the loaded palette gives.
    ResetPaletteTemplates();
    (void)PaletteTemplates();
    TMapSettings defaults;
    peer.WriteSettings(defaults, TSettingsPlace::GeneralFormatPalette);
    EXPECT_TRUE(defaults.Values.empty()) << "the default palette leaves no value";

    PaletteTemplates().Add(nullptr);
    TMapSettings changed;
    peer.WriteSettings(changed, TSettingsPlace::GeneralHotKeys);
    EXPECT_TRUE(changed.Values.empty());
    peer.WriteSettings(changed, TSettingsPlace::GeneralFormatPalette);
    // The count is checked before the value is read with square brackets, which would insert an
    // empty entry if the name were missing.
    ASSERT_EQ(changed.Values.count("FormatPalette_Fr"), 1u);
    TPaletteTemplates again;
    EXPECT_FALSE(again.LoadStored(changed.Values["FormatPalette_Fr"]));
    // The 22 built-in templates and the added one make 23, so the new template is found at index
    // 22.
    EXPECT_EQ(again.Count(), 23);
    EXPECT_EQ(again.Name(22), u"Modèle de format 1");
}

} // namespace
} // namespace panels::palette
