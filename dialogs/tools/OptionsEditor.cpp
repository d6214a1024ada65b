/*
 * Carries the state and rules of the options dialog, whose controls are addressed by name.
 * Constructing an editor copies the live options into one shared working set, which the getters
 * and setters then use; Accept copies it back, and Cancel leaves the live options alone. Colours
 * and the render mode are the exception: they change at once so that the user sees them, and
 * Cancel puts them back from what the constructor saved. The user folder and the interface zoom
 * take effect only through a restart, offered after Accept. Accept and Cancel both end in Finish,
 * and the destructor cancels an editor that reached neither.
 */
#include "dialogs/tools/OptionsEditor.h"

#include "dialogs/tools/AddressBookDialogs.h"
#include "dialogs/tools/OptionDialogs.h"

#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "platform/settings/OptionFlags.h"
#include "platform/Services.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/SystemHelpers.h"
#include "platform/system/TSysData.h"
#include "platform/ui/SpellCheckPause.h"

#include <algorithm>

namespace dialogs {

using namespace platform;
using K = TOptionKind;
using F = TOptionFlags;

TOptionsShell::~TOptionsShell() = default;

namespace {
// Stands in where there is no main window. Its actions do nothing and its questions answer false
// or empty; since CloseMainWindow answers false, a prepared restart is withdrawn by the editor.
class TNullOptionsShell final : public TOptionsShell {
public:
    void ApplyRenderMode(uint8_t) override {}
    bool IsFullScreen() override { return false; }
    void RefreshFullScreen() override {}
    void OptionsApplied(const TAppliedOptions&) override {}
    void RefreshInterface() override {}
    bool MainWindowClosing() override { return false; }
    bool CloseMainWindow() override { return false; }
    void EditDefaultTemplate(TTemplateSlot, TTemplateEdit, const TDefDocTemplates&) override {}
    void CloseDefaultTemplates(bool) override {}
    bool EditBackupOptions(TLoadSaveOptions&) override { return false; }
    void EditSpellcheckers() override {}
    void EndSpellcheckerEdit(bool) override {}
    void EditAddressBooks() override {}
    std::u16string TemplatesFolder() override { return {}; }
    bool ChooseTemplateFile(std::u16string&) override { return false; }
};
} // namespace

TOptionsShell& NullOptionsShell()
{
    // Allocated once and not freed, so the reference stays valid even while static objects are
    // destroyed at exit.
    static auto* shell = new TNullOptionsShell;
    return *shell;
}

static const std::vector<TOptionControl>& BuildControls()
{
    // Each row gives the name, the page index, the kind and the caption; a check box may add the
    // flag word, the bit and whether it is inverted. An inverted box is checked while its bit is
    // clear, as for the full-screen parts and "OccurrencesBx". Rows without a flag word are
    // handled by name in the methods below. The bit numbers are the stored form of the options, so
    // changing one here changes what existing settings mean.
    static const std::vector<TOptionControl> controls = {
        // Général
        {"NewDocBx", 0, K::Check, "&Démarrer avec un nouveau document", F::General, 24},
        {"TemplListBx", 0, K::Check,
         "Tou&jours proposer la liste des modèles à la création d'un nouveau document", F::General, 25},
        {"ContNumBx", 0, K::Check, "N&umérotation continue pour les documents", F::General, 26},
        {"FormatsBtn", 0, K::Button, "Formats et &modèles..."},
        {"TemplateCmb", 0, K::Choice, "&Valeurs par défaut pour"},
        {"TmplFontBtn", 0, K::Button, "Format de la police"},
        {"TmplParBtn", 0, K::Button, "Format du paragraphe"},
        {"TmplPageBtn", 0, K::Button, "Mise en page du document"},
        {"HistoriesEdt", 0, K::Number, "Nombre d'éléments dans les &historiques :"},
        {"StaleHistBx", 0, K::Check, "Su&pprimer les entrées caduques dans les historiques", F::GeneralOff,
         8},
        {"ClearFilesBx", 0, K::Check, "f&ichiers", F::GeneralOff, 9},
        {"ClearFoldersBx", 0, K::Check, "d&ossiers", F::GeneralOff, 10},
        {"ClearSearchBx", 0, K::Check, "&recherches", F::GeneralOff, 11},
        {"FullPathBx", 0, K::Check, "Afficher les &noms des fichiers avec leurs chemins", F::General, 27},
        {"UpdFieldsBx", 0, K::Check, "Actualiser les &champs à l'impression", F::General, 29},
        {"AddrBooksBtn", 0, K::Button, "Carnets d'&adresses..."},
        {"UnitCmb", 0, K::Choice, "Uni&té de mesure :"},
        {"OptMsgBtn", 0, K::Button, "Messages &facultatifs..."},
        {"UserNameEdt", 0, K::Text, "Nom d'&utilisateur :"},
        // Affichage
        {"DottedSpacesBx", 1, K::Check,
         "Marques de mise en forme\u00A0: utiliser des &pointillés pour les espaces", F::GeneralOn, 2},
        {"FldShadingCmb", 1, K::Choice, "Champs avec tra&me :"},
        {"ParMarksBx", 1, K::Check,
         "Afficher les marques de &format de paragraphe (Paragraphes ou Lignes solidaires,\nSaut de page "
         "avant, Pas de numéro de ligne)",
         F::GeneralOn, 3},
        {"PicHoldersBx", 1, K::Check, "Espaces ré&servés pour images", F::View, 0},
        {"ViewKindCmb", 1, K::Choice, "Affichage par &défaut pour"},
        {"ViewModeCmb", 1, K::Choice, ""},
        {"CenterDraftBx", 1, K::Check, "Centrer le mode &Brouillon avec mise en page partielle", F::View, 1},
        {"CenterPageBx", 1, K::Check, "Centrer le mode Mise en page comp&lète", F::GeneralOn, 6},
        {"OneColumnBx", 1, K::Check, "Pages sur une colonne avec le mode Mise en page complè&te",
         F::GeneralOff, 1},
        {"HideGapsBx", 1, K::Check, "Masquer les blancs e&ntre les pages avec le mode Mise en page complète",
         F::View, 3},
        {"DimHeadersBx", 1, K::Check, "Estomper les en-têtes et p&ieds de page inactifs", F::GeneralOn, 7},
        {"ThickMarginsBx", 1, K::Check, "Limites de mar&ges plus épaisses", F::GeneralOff, 2},
        {"DefZoomBtn", 1, K::Button, "&Zoom par défaut..."},
        {"TitlePageBx", 1, K::Check, "Afficher la page de titre séparément avec le zoom \"Deu&x pages\"",
         F::GeneralOn, 8},
        {"NavTableBx", 1, K::Check, "Tableau de na&vigation au bas de la barre de défilement verticale",
         F::GeneralOn, 9},
        {"NoDocBarBx", 1, K::Check, "Pas de ba&rre des documents pour un seul document", F::View, 8},
        {"FsMenuBx", 1, K::Check, "Menus principau&x", F::FullScreen, 0, true},
        {"FsRulersBx", 1, K::Check, "Règl&es", F::FullScreen, 2, true},
        {"FsBoardBx", 1, K::Check, "P&upitre de commande", F::FullScreen, 4, true},
        {"FsStatusBx", 1, K::Check, "B&arre d'état", F::FullScreen, 6, true},
        {"FsToolbarsBx", 1, K::Check, "Barres d'&outils", F::FullScreen, 1, true},
        {"FsScrollBx", 1, K::Check, "Barres de d&éfilement", F::FullScreen, 3, true},
        {"FsDocBarBx", 1, K::Check, "Barre des do&cuments", F::FullScreen, 5, true},
        {"FsPanelsBx", 1, K::Check, "Panneaux du bureau", F::FullScreen, 7, true},
        // Édition
        {"WholeWordsBx", 2, K::Check, "Sélection &automatique des mots entiers", F::Edit, 4},
        {"ScrollAheadBx", 2, K::Check, "An&ticiper le défilement vertical", F::Edit, 6},
        {"FormatNoSelBx", 2, K::Check, "Mettre en forme en l'a&bsence de sélection", F::Edit, 7},
        {"UrlWholeBx", 2, K::Check, "Traiter comme un to&ut les adresses Internet", F::Edit, 8},
        {"TabListBx", 2, K::Check, "Tab. et Ret. arrière changent les niveau&x de liste", F::Edit, 10},
        {"CtrlClickBx", 2, K::Check, "Ctrl+Clic pour suivre les liens h&ypertextes", F::Edit, 15},
        {"OccurrencesBx", 2, K::Check, "Surligner tout texte i&dentique à la sélection", F::Edit, 16, true},
        {"DragDropBx", 2, K::Check, "Gli&sser-déplacer", F::Edit, 0},
        {"UndoWordsBx", 2, K::Check, "Annulation par &mots entiers", F::Edit, 1},
        {"UndoSaveBx", 2, K::Check, "Annulation après e&nregistrement", F::Edit, 2},
        {"FindNearBx", 2, K::Check, "Rechercher le mot &voisin du caret", F::Edit, 3},
        {"SmartCutBx", 2, K::Check, "C&ouper-coller avec gestion des espaces", F::Edit, 5},
        {"ClipHistoryBx", 2, K::Check, "&Historique du Presse-papiers", F::Edit, 11},
        {"FastNavBx", 2, K::Check, "Navi&gation éclair", F::Edit, 20, true},
        {"FavFontsBtn", 2, K::Button, "Mes po&lices préférées..."},
        {"FontSizesBtn", 2, K::Button, "Ta&illes de police..."},
        {"FavOnlyBx", 2, K::Check, "N'afficher &que mes polices préférées", F::General, 28},
        {"HLinkColorCmb", 2, K::Color, "Format des hyperliens :"},
        {"HLinkULineBx", 2, K::Check, "Soulign&é"},
        {"ApostropheBx", 2, K::Check, "Tout&es les apostrophes sont des marques de ponctuation",
         F::GeneralOff, 0},
        {"WrapPointsBx", 2, K::Check,
         "Images sélectionnées : A&fficher les points d'habillage\npour les styles \"Rapproché\" ou \"Au "
         "travers\"",
         F::GeneralOff, 3},
        {"AutoSizePicBx", 2, K::Check, "A&juster automatiquement la taille des images insérées", F::GeneralOn,
         16},
        {"ClickableListBx", 2, K::Check, "Numé&ros et puces automatiques cliquables", F::GeneralOn, 10},
        {"CtrlHomeBx", 2, K::Check, "Ctrl+Début&/Ctrl+Fin : seulement dans la partie du document active",
         F::GeneralOn, 11},
        {"FindDefaultCmb", 2, K::Choice, "Re&cherche par défaut :"},
        {"ColHCmb", 2, K::Choice, "Réduire ou dévelo&pper les titres :"},
        {"CalcCmb", 2, K::Choice, "La \"Calculatrice\""},
        {"MargBellEdt", 2, K::Number, "Signal de fin de ligne :"},
        {"ClipFmtsLst", 2, K::Choice, "Copier en tant que :"},
        {"ClearClipBx", 2, K::Check, "Vider le presse-papiers\nà la fermeture", F::GeneralOff, 12},
        // Chargement/Enregistrement
        {"UserFolderEdt", 3, K::Text, "&Dossier utilisateur :"},
        {"BrowseBtn", 3, K::Button, "Parcour&ir..."},
        {"ReopenBx", 3, K::Check, "Rouvrir les mêm&es documents au démarrage", F::LoadSave, 6},
        {"HLinkOpenBx", 3, K::Check, "&Hyperliens : ouvrir les fichiers pris en charge dans Corvalen",
         F::LoadSave, 8},
        {"NetPicsBx", 3, K::Check, "Récupérer les ima&ges sur l'Internet", F::LoadSave, 9},
        {"TextConvBx", 3, K::Check,
         "Afficher la fenêtre \"Conversion de fichier\" à l'ou&verture de fichiers texte pur", F::GeneralOff,
         5},
        {"SuggestNameBx", 3, K::Check,
         "À l'enregistrement de nouveaux documents, s&uggérer un nom à partir du document", F::LoadSave, 1},
        {"PropsBx", 3, K::Check, "&Propriétés du document à l'enregistrement", F::LoadSave, 2},
        {"SameFolderBx", 3, K::Check, "\"Enregistrer sous\" propose d'enregistrer dans &le même dossier",
         F::GeneralOn, 15},
        {"CaretPosBx", 3, K::Check, "Mé&moriser la position du caret", F::LoadSave, 3},
        {"CompactRtfBx", 3, K::Check, "Enregistrer au format RTF &supercompact", F::LoadSave, 0},
        {"BinaryPicsBx", 3, K::Check, "Enregistrer les données graphiques &binaires dans les documents RTF",
         F::GeneralOff, 6},
        {"DocBarSaveBx", 3, K::Check,
         "Un double-&clic sur un bouton de barre des documents enregistre le document", F::GeneralOn, 12},
        {"TxtFilesBtn", 3, K::Button, "Fichiers te&xte pur..."},
        {"AutoSaveBx", 3, K::Check, "Cop&ies de secours toutes les"},
        {"AutoSaveEdt", 3, K::Number, "minutes (contre les accidents système)"},
        {"BackupsBtn", 3, K::Button, "S&auvegardes..."},
        // Couleurs
        {"ColorModeCmb", 4, K::Choice, "&Mode de couleur :"},
        {"FollowSystemBx", 4, K::Check, "Basculer &automatiquement entre\nles modes Clair et Sombre"},
        {"UIColorCmb", 4, K::Color, "&Couleur de l'interface :"},
        {"SchemeCmb", 4, K::Choice, "Mo&dèle de couleurs :"},
        {"ColorItemLst", 4, K::Choice, "Couleurs du d&ocument :"},
        {"ItemColorCmb", 4, K::Color, ""},
        {"ResetColorsBtn", 4, K::Button, "&Réinitialiser les couleurs du mode"},
        // Orthographe
        {"SpellTypingBx", 5, K::Check, "Vérifer l'orthographe pendant la &frappe", F::Spelling, 7},
        {"SpellUnderlineBx", 5, K::Check, "So&uligner les erreurs d'orthographe", F::Spelling, 8},
        {"SpellInitialBx", 5, K::Check, "Ignorer les mots avec Majuscule &Initiale", F::Spelling, 0},
        {"SpellMixedBx", 5, K::Check, "Ignorer les mots à casse mi&xte", F::Spelling, 3},
        {"SpellCapsBx", 5, K::Check, "Ignorer les mots TOUT EN MA&JUSCULES", F::Spelling, 1},
        {"SpellWebBx", 5, K::Check, "Ignorer les ad&resses Web ou locales de fichiers", F::Spelling, 4},
        {"SpellDigitsBx", 5, K::Check, "Ignorer les mots avec &chiffres", F::Spelling, 2},
        {"SpellDoublesBx", 5, K::Check, "Indiquer les dou&blons", F::Spelling, 6},
        {"SpellersBtn", 5, K::Button, "Vérificateurs et dictionnaires d'ort&hographe..."},
        // Agencement du texte
        {"JustifyBreakBx", 6, K::Check,
         "Justifier les espaces sur les lignes avec saut de &ligne (Maj+Entrée)", F::GeneralOn, 1},
        {"JustifyNbspBx", 6, K::Check, "Justifier les espaces in&sécables (Ctrl+Maj+Espace)", F::GeneralOn,
         0},
        // Accessibilité
        {"ZoomCmb", 7, K::Choice, "&Taille du texte et des commandes :"},
        {"RenderCmb", 7, K::Choice, "M&oteur de rendu :"},
        {"KAccelsCmb", 7, K::Choice, "Afficher les touches d'accès &rapides :"},
        {"CaretBtn", 7, K::Button, "&Curseur de texte..."},
        {"ItalicCursorBx", 7, K::Check, "Curseurs et pointeurs de souris en &italique", F::GeneralOn, 13},
    };
    return controls;
}

const std::vector<TOptionControl>& OptionControls()
{
    return BuildControls();
}

const TOptionControl* FindOptionControl(std::string_view name)
{
    // The pointer leads into the static table and stays valid, so callers may keep it. An unknown
    // name gives null, which Checked and SetChecked test for.
    for (const TOptionControl& control : BuildControls())
        if (name == control.Name)
            return &control;
    return nullptr;
}

const std::vector<std::string>& OptionPageCaptions()
{
    // The position is the page number used in the control table, so "  Couleurs" at index 4 owns
    // the rows with page 4.
    static const std::vector<std::string> captions = {"  Général",
                                                      "  Affichage",
                                                      "  Édition",
                                                      "  Chargement/Enregistrement",
                                                      "  Couleurs",
                                                      "  Orthographe",
                                                      "  Agencement du texte",
                                                      "  Accessibilité"};
    return captions;
}

/// The working set: made on the first use, kept for the next.
static TGlobalDynamicOptions& WorkingSet()
{
    // All editors share this one object. A second editor opened while another is active would
    // overwrite the first one's changes, so only one may be in use at a time.
    static auto* set = new TGlobalDynamicOptions;
    return *set;
}

static int& LastPageShown()
{
    // Kept for the run of the program only; Finish writes it, and the constructor reads it when no
    // valid page is asked for.
    static int page = 0;
    return page;
}

int TOptionsEditor::LastPage()
{
    return LastPageShown();
}

// The view modes of the default-view list, top to bottom; the last item follows the last document.
static constexpr uint8_t ViewModeOfItem[] = {1, 2, 0};
// The rows of "ClipFmtsLst", and the number of low bits of ClipFmts that CopiesFormat and
// SetCopiesFormat may touch.
static constexpr int ClipFormatCount = 4;
// The interval set when recovery copies are switched on, since a stored interval of 0 means that
// they are off and the earlier one is then lost.
static constexpr int DefaultAutoSaveMinutes = 3;

static std::u16string CurrentUserFolderChoice()
{
    // Empty means that no folder has been chosen and the default one applies; ChooseUserFolder
    // keeps to the same convention.
    return host::Utf8ToUtf16(SystemData().ReadTag(TSysData::UserFolderTag));
}

// The shell is held by reference and is still called from the destructor, so it must outlive the
// editor. The starting values of the folder, the zoom, the render mode and the full-screen parts
// are kept to tell later what changed or to put it back.
TOptionsEditor::TOptionsEditor(TOptionsShell& shell, int page) : m_shell(shell)
{
    m_liveUserFolder = CurrentUserFolderChoice();
    m_userFolder = m_liveUserFolder;
    m_liveZoom = SystemData().InterfaceScale();
    m_zoom = m_liveZoom;
    // Has to come before anything reads Working(), such as the favourite fonts below, because the
    // set still holds what the previous editor left in it.
    CopyOptionSet(LiveOptions(), WorkingSet());
    // Colour edits go straight into the live colour modes, so the backup must be taken before the
    // first of them; Cancel restores from it.
    BackupColorModes();
    m_liveRender = GeneralOptions().TxtRender;
    m_liveFullScreen = ViewOptions().FSGui;
    m_favFonts = Working().General->FavFonts;
    // Stays paused for the life of the editor. Finish resumes it, so both ways out have to pass
    // through there.
    platform::Services().SpellCheckPause().SetPaused(true);
    // A page outside the range, such as -1, asks for the page shown last.
    SetPage(page < 0 || page >= OptionPageCount ? LastPageShown() : page);
}

TOptionsEditor::~TOptionsEditor()
{
    // Dropping the editor without Accept counts as Cancel, which undoes the live preview and
    // resumes the spelling check.
    if (!m_finished)
        Cancel();
}

TGlobalDynamicOptions& TOptionsEditor::Working()
{
    return WorkingSet();
}

void TOptionsEditor::SetPage(int page)
{
    // Clamps instead of refusing, so m_page is a valid page number whatever the caller passes.
    m_page = std::clamp(page, 0, OptionPageCount - 1);
}

bool TOptionsEditor::Bit(TOptionFlags flags, int bit) const
{
    // The words differ in width; they are widened to 32 bits so that one test at the end serves
    // for all of them. The answer is the raw bit, before any inversion, which Checked applies.
    const TGlobalDynamicOptions& set = WorkingSet();
    uint32_t word = 0;
    switch (flags) {
    case F::General:
        word = set.General->Flags;
        break;
    case F::GeneralOn:
        word = set.General->FlagsDOn;
        break;
    case F::GeneralOff:
        word = set.General->FlagsDOff;
        break;
    case F::View:
        word = set.View->Flags;
        break;
    case F::Edit:
        word = set.Edit->Flags;
        break;
    case F::LoadSave:
        word = set.LoadSave->Flags;
        break;
    case F::Spelling:
        word = uint32_t(set.General->SCFlags);
        break;
    case F::FullScreen:
        word = set.View->FSGui;
        break;
    case F::None:
        return false;
    }
    return (word >> bit & 1) != 0;
}

void TOptionsEditor::SetBit(TOptionFlags flags, int bit, bool on)
{
    TGlobalDynamicOptions& set = WorkingSet();
    // The lambda is generic because the flag words have different types. The result is cast back
    // to the word's own type, since the bit operations may be done in a wider one. A flag word
    // added here needs its case in Bit as well.
    auto change = [&](auto& word) {
        using W = std::remove_reference_t<decltype(word)>;
        word = on ? W(word | W(1u << bit)) : W(word & W(~(1u << bit)));
    };
    switch (flags) {
    case F::General:
        change(set.General->Flags);
        break;
    case F::GeneralOn:
        change(set.General->FlagsDOn);
        break;
    case F::GeneralOff:
        change(set.General->FlagsDOff);
        break;
    case F::View:
        change(set.View->Flags);
        break;
    case F::Edit:
        change(set.Edit->Flags);
        break;
    case F::LoadSave:
        change(set.LoadSave->Flags);
        break;
    case F::Spelling:
        change(set.General->SCFlags);
        break;
    case F::FullScreen:
        change(set.View->FSGui);
        break;
    case F::None:
        break;
    }
}

bool TOptionsEditor::Checked(std::string_view name) const
{
    const TGlobalDynamicOptions& set = WorkingSet();
    // These three boxes have no bit in the flag words: they show an underline value, an interval
    // and a setting of the live colour modes. They must be tested before the table lookup, where
    // the missing flag word would make them read as unchecked.
    if (name == "HLinkULineBx")
        return set.Edit->HLinkULine != 0;
    if (name == "AutoSaveBx")
        return set.LoadSave->AutoSave != 0;
    if (name == "FollowSystemBx")
        return ColorModes().FollowSystem;
    const TOptionControl* control = FindOptionControl(name);
    if (!control || control->Kind != K::Check)
        return false;
    // For booleans, != works as exclusive or: a clear bit on an inverted row gives false != true,
    // so the box is checked.
    return Bit(control->Flags, control->Bit) != control->Inverted;
}

// TypingAssistanceBit is the feature itself. AssistanceOffWithSpellingBit remembers that it was
// turned off together with checking while typing, so that SetChecked can offer it again when
// checking comes back.
static constexpr uint32_t TypingAssistanceBit = 1u << 12;
static constexpr uint32_t AssistanceOffWithSpellingBit = 1u << 13;

void TOptionsEditor::SetChecked(std::string_view name, bool checked)
{
    TGlobalDynamicOptions& set = WorkingSet();
    if (name == "HLinkULineBx") {
        set.Edit->HLinkULine = checked ? 1 : 0;
        return;
    }
    if (name == "AutoSaveBx") {
        // The interval doubles as the switch: 0 is off, and switching on starts at the default
        // minutes. A mark left by a wrong entry no longer applies to the new value, so it is
        // removed as well.
        set.LoadSave->AutoSave = checked ? DefaultAutoSaveMinutes : 0;
        SetNumberInvalid("AutoSaveEdt", false);
        return;
    }
    if (name == "FollowSystemBx") {
        // Changes the live colour modes, not the working set; ColorsModified applies the change
        // and notes it for Cancel.
        ColorModes().FollowSystem = checked;
        ColorsModified();
        return;
    }
    const TOptionControl* control = FindOptionControl(name);
    if (!control || control->Kind != K::Check || control->Flags == F::None)
        return;
    if (name == "SpellTypingBx") {
        uint32_t& edit = set.Edit->Flags;
        // Asks only if the assistance was turned off along with the spelling check before. Any
        // answer but Yes leaves the reminder bit set, so the offer comes again the next time the
        // box is checked. Checking while typing is switched on either way.
        if (checked && (edit & TypingAssistanceBit) == 0 && (edit & AssistanceOffWithSpellingBit) != 0) {
            if (AskConfirmation(
                    "L'option \"Vérifier l'orthographe pendant la frappe\" a été activée. Voulez-vous "
                    "également activer l'assistance dactylographique (Outils | Assistance "
                    "dactylographique) ?",
                    TMessageKind::Confirmation, 34) == ModalResult::Yes)
                edit = (edit | TypingAssistanceBit) & ~AssistanceOffWithSpellingBit;
        } else if (!checked && (edit & TypingAssistanceBit) != 0) {
            // The assistance depends on checking while typing, so both go off together or neither
            // does. Without a Yes the method returns before SetBit and nothing has changed.
            if (AskConfirmation(
                    "L'option \"Vérifier l'orthographe pendant la frappe\" est nécessaire à la fonction "
                    "d'assistance dactylographique (Outils | Assistance dactylographique). Si vous "
                    "désactivez "
                    "l'option \"Vérifier l'orthographe pendant la frappe\", vous désactiverez également la "
                    "fonction d'assistance dactylographique.\r\rVoulez-vous toujours désactiver l'option "
                    "\"Vérifier l'orthographe pendant la frappe\" ?",
                    TMessageKind::Confirmation, 33) != ModalResult::Yes)
                return; // the box is checked again
            edit = (edit & ~TypingAssistanceBit) | AssistanceOffWithSpellingBit;
        }
    }
    // The font lists have to be filled again after this option changes; Accept passes the mark on
    // to the shell.
    if (name == "FavOnlyBx")
        m_fontListsChanged = true;
    // Undoes the inversion that Checked applies: checking an inverted box clears its bit, and
    // checking a normal one sets it.
    SetBit(control->Flags, control->Bit, checked != control->Inverted);
}

bool TOptionsEditor::Enabled(std::string_view name) const
{
    const TGlobalDynamicOptions& set = WorkingSet();
    // With no history entries kept there is nothing to clean up, so these boxes depend on the
    // count being above 0.
    if (name == "StaleHistBx" || name == "ClearFilesBx" || name == "ClearFoldersBx" ||
        name == "ClearSearchBx")
        return set.General->Histories > 0;
    // The dependent boxes ask Checked rather than read the bits, so they follow the working set
    // while the user is still editing. Their own stored values are not changed when they are
    // disabled.
    if (name == "BinaryPicsBx")
        return Checked("CompactRtfBx");
    if (name == "SpellUnderlineBx")
        return Checked("SpellTypingBx");
    if (name == "AutoSaveEdt")
        return set.LoadSave->AutoSave != 0;
    if (name == "ResetColorsBtn")
        return CanResetColors();
    // In portable mode the folder is fixed: Text then shows the application's user folder whatever
    // has been chosen.
    if (name == "BrowseBtn")
        return !IsPortableMode();
    return true;
}

// For the unit, the field shading, the heading collapse, the colour mode, the render mode and the
// access keys, the row number is the stored value, so those lists cannot be reordered without
// changing what saved options mean. Other lists are translated in Choice and Choose. An unknown
// name gives an empty list, which makes Choose ignore it.
std::vector<std::string> TOptionsEditor::Items(std::string_view name) const
{
    if (name == "TemplateCmb")
        return {"les documents formatés :", "les documents de texte pur :"};
    if (name == "UnitCmb")
        return {"Centimètres", "Pouces", "Points", "Picas", "Millimètres"};
    if (name == "FldShadingCmb")
        return {"Jamais", "à l'affichage des marques de mise en forme", "Toujours"};
    if (name == "ViewKindCmb")
        return {"les documents avec mise en forme :", "les documents de type texte pur :"};
    if (name == "ViewModeCmb")
        return {"Brouillon avec mise en page partielle", "Brouillon sans mise en page",
                "Mise en page complète", "Le mode utilisé pour le dernier document actif"};
    if (name == "FindDefaultCmb")
        return {"Le volet Rechercher/Remplacer du pupitre de commande",
                "La boîte de dialogue Rechercher/Remplacer"};
    if (name == "ColHCmb")
        return {"Activé et enregistré dans les documents", "Activé, mais pas enregistré dans les documents",
                "Désactivé"};
    if (name == "CalcCmb")
        return {"remplace la sélection active par le résultat", "place le résultat dans le Presse-papiers"};
    if (name == "ClipFmtsLst")
        return {"RTF", "HTML", "Texte pur", "Bitmap"};
    if (name == "ColorModeCmb")
        return {"Clair", "Sombre", "Perso"};
    if (name == "SchemeCmb") {
        std::vector<std::string> names;
        for (const auto& [schemeName, scheme] : ListBuiltInColorSchemes())
            names.push_back(schemeName);
        return names;
    }
    // The rows follow the order in ColorEntryOfItem, not the order of the colours in a scheme; the
    // two have to be changed together.
    if (name == "ColorItemLst")
        return {"Texte Auto",
                "Sélection",
                "Marques de mise en forme",
                "Arrière-plan de page",
                "Marge de page",
                "Limite de marge de page",
                "Espace intercalaire entre 2 pages",
                "Contour des pages",
                "Arrière-plan de la règle",
                "Marges de la règle",
                "Centre de la règle",
                "Texte de la règle",
                "Taquets de tabulation",
                "Taquets de tabulation grisés",
                "Nouveaux taquets de tabulation"};
    if (name == "ZoomCmb") {
        // Gives 11 rows, from "100%" to "150%"; Choice and Choose work out the row and the
        // percentage with the same start and step.
        std::vector<std::string> zooms;
        for (int percent = 100; percent <= 150; percent += 5)
            zooms.push_back(std::to_string(percent) + "%");
        return zooms;
    }
    if (name == "RenderCmb")
        return {"Lissage du système", "Sans lissage", "Lissage sous-pixel", "Lissage en niveaux de gris",
                "Lissage sous-pixel fin"};
    if (name == "KAccelsCmb")
        return {"Système", "Toujours", "Jamais"};
    return {};
}

int TOptionsEditor::Choice(std::string_view name) const
{
    const TGlobalDynamicOptions& set = WorkingSet();
    if (name == "TemplateCmb")
        return m_templateKind;
    if (name == "UnitCmb")
        return set.General->Measurements;
    if (name == "FldShadingCmb")
        return set.View->FldShading;
    if (name == "ViewKindCmb")
        return m_plainTextView ? 1 : 0;
    // The row for the last active document is a separate bit, 4 for formatted and 5 for plain-text
    // documents, and wins over the stored mode. Otherwise the row is the one whose mode matches,
    // and -1 if none does.
    if (name == "ViewModeCmb") {
        if (Bit(F::GeneralOn, m_plainTextView ? 5 : 4))
            return 3;
        const uint8_t mode = m_plainTextView ? set.ViewModeTXT : set.ViewMode;
        for (int item = 0; item < 3; ++item)
            if (ViewModeOfItem[item] == mode)
                return item;
        return -1;
    }
    if (name == "FindDefaultCmb")
        return Bit(F::Edit, 21) ? 0 : 1;
    if (name == "ColHCmb")
        return set.Edit->ColH;
    if (name == "CalcCmb")
        return Bit(F::GeneralOff, 4) ? 0 : 1;
    if (name == "ColorModeCmb")
        return ColorModes().Current;
    if (name == "SchemeCmb") {
        const model::TColorScheme& current = CurrentColorMode().Scheme;
        // The scheme is recognised by its contents. Once a single colour has been edited so that
        // it equals no built-in scheme, the list shows no selection (-1).
        const auto schemes = ListBuiltInColorSchemes();
        for (size_t index = 0; index < schemes.size(); ++index)
            if (schemes[index].second == current)
                return int(index);
        return -1;
    }
    if (name == "ColorItemLst")
        return m_colorItem;
    // A zoom that is not one of the listed steps shows the first row, but m_zoom keeps its value
    // until another row is chosen. 115 gives row (115 - 100) / 5 = 3.
    if (name == "ZoomCmb")
        return m_zoom >= 100 && m_zoom <= 150 && m_zoom % 5 == 0 ? (m_zoom - 100) / 5 : 0;
    if (name == "RenderCmb")
        return set.General->TxtRender;
    if (name == "KAccelsCmb")
        return set.General->KAccels;
    return -1;
}

void TOptionsEditor::Choose(std::string_view name, int index)
{
    // The row is checked against the list as the user sees it, so the branches below can use it as
    // an array index or a stored value without testing it again.
    const int count = int(Items(name).size());
    if (index < 0 || index >= count)
        return;
    TGlobalDynamicOptions& set = WorkingSet();
    if (name == "TemplateCmb")
        m_templateKind = index;
    else if (name == "UnitCmb")
        set.General->Measurements = uint8_t(index);
    else if (name == "FldShadingCmb")
        set.View->FldShading = uint8_t(index);
    else if (name == "ViewKindCmb")
        m_plainTextView = index == 1;
    else if (name == "ViewModeCmb") {
        // Each of the two document kinds has its own bit and its own stored mode; m_plainTextView,
        // set by "ViewKindCmb", decides which pair is changed.
        const int bit = m_plainTextView ? 5 : 4;
        SetBit(F::GeneralOn, bit, index == 3);
        // The last item keeps the stored mode: it is used again when another item is chosen.
        if (index < 3)
            (m_plainTextView ? set.ViewModeTXT : set.ViewMode) = ViewModeOfItem[index];
    } else if (name == "FindDefaultCmb")
        SetBit(F::Edit, 21, index == 0);
    else if (name == "ColHCmb")
        set.Edit->ColH = uint8_t(index);
    else if (name == "CalcCmb")
        SetBit(F::GeneralOff, 4, index == 0);
    else if (name == "ColorModeCmb") {
        // Choosing the current mode again does nothing, so it does not mark the colours as changed
        // and Cancel has nothing to restore for it.
        if (index != ColorModes().Current) {
            SelectColorMode(index);
            ColorsModified();
        }
    } else if (name == "SchemeCmb") {
        // Replaces all the document colours of the current mode with a copy of the scheme; the
        // interface colour is a separate value and stays.
        ColorModes().Modes[ColorModes().Current].Scheme = ListBuiltInColorSchemes()[size_t(index)].second;
        ColorsModified();
    } else if (name == "ColorItemLst")
        SetColorItem(index);
    else if (name == "ZoomCmb")
        m_zoom = 100 + 5 * index;
    else if (name == "RenderCmb") {
        // Shown at once in every window, and put back on Annuler.
        set.General->TxtRender = uint8_t(index);
        // The live value is written besides the working one. Cancel compares it with m_liveRender
        // to see whether the old mode has to be put back.
        GeneralOptions().TxtRender = uint8_t(index);
        m_shell.ApplyRenderMode(uint8_t(index));
    } else if (name == "KAccelsCmb")
        set.General->KAccels = uint8_t(index);
}

std::optional<int32_t> TOptionsEditor::Number(std::string_view name) const
{
    const TGlobalDynamicOptions& set = WorkingSet();
    if (name == "HistoriesEdt")
        return set.General->Histories;
    if (name == "MargBellEdt")
        return set.Edit->MargBellArea;
    if (name == "AutoSaveEdt") {
        // An interval of 0 means that the copies are off, so the edit is empty instead of showing
        // 0.
        if (set.LoadSave->AutoSave == 0)
            return std::nullopt;
        return set.LoadSave->AutoSave;
    }
    return std::nullopt;
}

void TOptionsEditor::NumberRange(std::string_view name, int32_t& min, int32_t& max)
{
    min = 0;
    // An unknown name gets the range 0 to 0, so SetNumber finds no field to change for it.
    max = name == "HistoriesEdt" ? 30 : name == "MargBellEdt" ? 15840 : name == "AutoSaveEdt" ? 120 : 0;
}

void TOptionsEditor::SetNumber(std::string_view name, int32_t value)
{
    int32_t min = 0, max = 0;
    NumberRange(name, min, max);
    // A value outside the range changes nothing, not even an existing invalid mark. It is for the
    // caller to report such an entry through SetNumberInvalid, which then blocks Accept and
    // Export.
    if (value < min || value > max)
        return;
    // A value within the range replaces the wrong entry, so its mark must go, or Accept would keep
    // refusing. For "AutoSaveEdt" a 0 is within the range and switches the recovery copies off.
    SetNumberInvalid(name, false);
    TGlobalDynamicOptions& set = WorkingSet();
    if (name == "HistoriesEdt")
        set.General->Histories = value;
    else if (name == "MargBellEdt")
        set.Edit->MargBellArea = value;
    else if (name == "AutoSaveEdt")
        set.LoadSave->AutoSave = value;
}

void TOptionsEditor::SetNumberInvalid(std::string_view name, bool invalid)
{
    // A name is entered at most once, so a single erase is enough to clear the mark.
    auto it = std::find(m_invalid.begin(), m_invalid.end(), name);
    if (invalid && it == m_invalid.end())
        m_invalid.emplace_back(name);
    else if (!invalid && it != m_invalid.end())
        m_invalid.erase(it);
}

bool TOptionsEditor::NumberInvalid(std::string_view name) const
{
    return std::find(m_invalid.begin(), m_invalid.end(), name) != m_invalid.end();
}

// Returns the first marked control so that the caller can lead the user to it, or an empty string
// if no mark counts. Accept and Export both stop on a name.
std::string TOptionsEditor::InvalidNumber() const
{
    for (const std::string& name : m_invalid) {
        // An interval of recovery copies that are switched off does not count.
        if (name == "AutoSaveEdt" && WorkingSet().LoadSave->AutoSave == 0)
            continue;
        return name;
    }
    return {};
}

std::u16string TOptionsEditor::Text(std::string_view name) const
{
    if (name == "UserNameEdt")
        return WorkingSet().General->UserName;
    // An empty choice stands for the default, so the folder in use is shown in its place.
    if (name == "UserFolderEdt")
        return IsPortableMode() || m_userFolder.empty() ? GetAppFolder(TAppFolder::User) : m_userFolder;
    return {};
}

void TOptionsEditor::SetText(std::string_view name, std::u16string text)
{
    // The user folder is not taken here although it is shown as text; it has to go through
    // ChooseUserFolder, which checks the path.
    if (name == "UserNameEdt")
        WorkingSet().General->UserName = std::move(text);
}

bool TOptionsEditor::CopiesFormat(int format) const
{
    // The bits name the formats left out, so 0 copies them all. With ClipFmts at 2, bit 1 is set
    // and HTML is not copied, while RTF, plain text and the bitmap are.
    return format >= 0 && format < ClipFormatCount && (WorkingSet().Edit->ClipFmts >> format & 1) == 0;
}

void TOptionsEditor::SetCopiesFormat(int format, bool copied)
{
    if (format < 0 || format >= ClipFormatCount)
        return;
    uint8_t& formats = WorkingSet().Edit->ClipFmts;
    // Copying clears the bit and leaving out sets it. All four formats may be switched off here
    // for the moment; Accept deals with that case.
    formats = copied ? uint8_t(formats & ~(1u << format)) : uint8_t(formats | (1u << format));
}

uint32_t TOptionsEditor::ColorValue(std::string_view name) const
{
    // The hyperlink colour lives in the working set, while the interface colour and the item
    // colour belong to the current live colour mode. So only the last two are seen at once and
    // need restoring on Cancel.
    if (name == "HLinkColorCmb")
        return uint32_t(WorkingSet().Edit->HLinkColor);
    if (name == "UIColorCmb")
        return InterfaceColor();
    if (name == "ItemColorCmb")
        return ItemColor(m_colorItem);
    return 0;
}

void TOptionsEditor::SetColorValue(std::string_view name, uint32_t color)
{
    if (name == "HLinkColorCmb")
        WorkingSet().Edit->HLinkColor = int32_t(color);
    else if (name == "UIColorCmb")
        SetInterfaceColor(color);
    else if (name == "ItemColorCmb")
        SetItemColor(color);
}

uint32_t TOptionsEditor::InterfaceColor() const
{
    return CurrentColorMode().UIColor;
}

void TOptionsEditor::SetInterfaceColor(uint32_t color)
{
    // Writes into the live mode itself, at the index of the current one; the other colour modes
    // keep their own interface colour.
    ColorModes().Modes[ColorModes().Current].UIColor = color;
    ColorsModified();
}

void TOptionsEditor::SetColorItem(int item)
{
    // SetItemColor uses m_colorItem without a check of its own, so an item outside the scheme is
    // ignored here.
    if (item >= 0 && item < int(model::TColorScheme::Size))
        m_colorItem = item;
}

// The list shows the page margin after the page background; a scheme keeps it last.
static constexpr int ColorEntryOfItem[model::TColorScheme::Size] = {0, 1, 2, 3,  14, 4,  5, 6,
                                                                    7, 8, 9, 10, 11, 12, 13};

int TOptionsEditor::ColorEntry(int item)
{
    return item >= 0 && item < int(model::TColorScheme::Size) ? ColorEntryOfItem[item] : 0;
}

uint32_t TOptionsEditor::ItemColor(int item) const
{
    // Tested here because ColorEntry answers 0 for a wrong item, which would pass off the
    // automatic text colour as the colour of that item.
    if (item < 0 || item >= int(model::TColorScheme::Size))
        return model::TColorScheme::DefaultColor;
    return CurrentColorMode().Scheme.Colors[size_t(ColorEntry(item))];
}

void TOptionsEditor::SetItemColor(uint32_t color)
{
    ColorModes().Modes[ColorModes().Current].Scheme.Colors[size_t(ColorEntry(m_colorItem))] = color;
    ColorsModified();
}

bool TOptionsEditor::CanResetColors() const
{
    const int mode = ColorModes().Current;
    // Compares with the built-in values, not with those the dialog was opened with, so the button
    // can be enabled before the user has changed a colour.
    return !ColorModesEqual(ColorModes().Modes[size_t(mode)], BuiltInColorMode(mode));
}

void TOptionsEditor::ResetColors()
{
    const int mode = ColorModes().Current;
    // Only the current mode is reset; changes to the others remain. It counts as a colour change
    // like any other, so Cancel brings the user's own colours back.
    CopyColorMode(ColorModes().Modes[size_t(mode)], BuiltInColorMode(mode));
    ColorsModified();
}

void TOptionsEditor::ColorsModified()
{
    // Each change to the live colour modes has to end here: without the mark, Cancel would skip
    // the restore and the change would stay.
    m_colorsChanged = true;
    ApplyColorMode();
}

/// A user folder must be an absolute path to a folder the user may fill: not the root, not the home
/// folder itself, not a system folder.
static bool UserFolderAllowed(const std::u16string& path)
{
    if (path.empty() || path.front() != u'/')
        return false;
    // The trailing separator goes first, so that the home folder and the system folders are
    // recognised with or without one.
    const std::u16string folder = RemoveTrailingBackslash(path);
    if (folder.empty() || folder == u"/")
        return false;
    const std::u16string home = RemoveTrailingBackslash(GetSpecialFolderPath(TSpecialFolder::Home));
    if (!home.empty() && folder == home)
        return false;
    for (const char16_t* system :
         {u"/proc", u"/sys", u"/dev", u"/usr", u"/etc", u"/bin", u"/boot", u"/lib"}) {
        const std::u16string_view root(system);
        // A system folder is refused together with what lies below it. The separator after the
        // prefix is required, so "/dev/x" is refused but "/development" is not.
        if (folder == root || (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
                               folder[root.size()] == u'/'))
            return false;
    }
    return true;
}

bool TOptionsEditor::ChooseUserFolder(const std::u16string& path)
{
    // An empty path asks for the default folder and needs no check.
    if (path.empty()) {
        m_userFolder.clear();
        return true;
    }
    if (!UserFolderAllowed(path)) {
        ShowInformation("Cet emplacement n'est pas autorisé.");
        return false;
    }
    const std::u16string defaultFolder =
        AddTrailingBackslash(GetSpecialFolderPath(TSpecialFolder::Documents)) + u"Corvalen/";
    // The default folder is kept as an empty string even when the user picks it by hand.
    // ApplyRestart compares the strings, so choosing the default where it already applies is not
    // taken for a change.
    m_userFolder =
        AddTrailingBackslash(path) == defaultFolder ? std::u16string() : RemoveTrailingBackslash(path);
    return true;
}

void TOptionsEditor::SetFavoriteFonts(std::vector<std::u16string> fonts)
{
    // Sorting first lets std::unique find all the repeats. The list stays in m_favFonts and enters
    // the working set only in Accept or Export.
    std::sort(fonts.begin(), fonts.end());
    fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
    m_favFonts = std::move(fonts);
    m_fontListsChanged = true;
}

void TOptionsEditor::Press(std::string_view name)
{
    TGlobalDynamicOptions& set = WorkingSet();
    // The default-template buttons act on the kind of document chosen in "TemplateCmb".
    const TTemplateSlot slot = m_templateKind == 0 ? TTemplateSlot::Formatted : TTemplateSlot::PlainText;
    // The dialogs change the working set directly and leave it as it was when cancelled, so most
    // results can be ignored. Their changes reach the live options only through Accept.
    if (name == "FormatsBtn")
        (void)ShowFormatsAndTemplates(set.DefDocTemplates, m_shell);
    else if (name == "TmplFontBtn" || name == "TmplParBtn" || name == "TmplPageBtn") {
        // Finish closes the default templates only if this mark is set, and tells the shell
        // whether the edits are to be kept.
        m_templatesOpened = true;
        m_shell.EditDefaultTemplate(slot,
                                    name == "TmplFontBtn"  ? TTemplateEdit::Font
                                    : name == "TmplParBtn" ? TTemplateEdit::Paragraph
                                                           : TTemplateEdit::PageSetup,
                                    set.DefDocTemplates);
    } else if (name == "AddrBooksBtn")
        m_shell.EditAddressBooks();
    else if (name == "OptMsgBtn")
        (void)ShowOptionalMessages(set.General->OptionalMessageAnswers);
    else if (name == "DefZoomBtn")
        (void)ShowDefaultZoomDialog(set.View->DefZoom);
    else if (name == "FontSizesBtn") {
        // Here the result matters: the font lists are filled again after Accept only if the sizes
        // were confirmed.
        if (ShowFontSizesDialog(set.General->FontSizes))
            m_fontListsChanged = true;
    } else if (name == "TxtFilesBtn")
        (void)ShowPlainTextSettings(set.LoadSave->TxtEncoding, set.LoadSave->TxtLineEnd);
    else if (name == "BackupsBtn")
        (void)m_shell.EditBackupOptions(*set.LoadSave);
    else if (name == "ResetColorsBtn")
        ResetColors();
    else if (name == "SpellersBtn")
        m_shell.EditSpellcheckers();
    else if (name == "CaretBtn")
        (void)ShowCaretOptions(*set.Edit);
}

bool TOptionsEditor::Export(const std::u16string& fileName)
{
    if (!InvalidNumber().empty())
        return false;
    // The file gets the options as they stand in the dialog, including those not accepted yet. The
    // favourite fonts are kept apart in m_favFonts and have to be put in first.
    WorkingSet().General->FavFonts = m_favFonts;
    const host::TStatus status = GetOptionsHolder().WriteOptionsFile(WorkingSet(), fileName);
    if (!status) {
        ShowErrorFmtW("Impossible de créer le fichier \"%s\".", fileName);
        return false;
    }
    return true;
}

/// Settings files are small; anything larger is not one.
static constexpr size_t MaxSettingsFileBytes = 16u << 20;

/// True when the text reads as a settings file that this program wrote: a version of the program that
/// last ran with it.
static bool IsSettingsText(std::string_view text)
{
    std::unique_ptr<TIniFile> ini = TIniFile::FromText(text, true);
    if (!ini)
        return false;
    for (const char* section : {"General", "Internal"}) {
        // The version may be in either section, and one value above 0 is enough. This recognises
        // the kind of file only; the remaining values are not examined.
        ini->OpenKey(section);
        if (ini->ReadInteger("LastRunVer", 0, 0, 0x7FFFFFFF) > 0)
            return true;
    }
    return false;
}

// False means that nothing was imported and the dialog can go on. True means that the settings
// file has been replaced and the editor is finished, even if the main window then refuses to
// close.
bool TOptionsEditor::Import(const std::u16string& fileName)
{
    if (ShowMessageBoxFmtW("Voulez-vous charger la configuration enregistrée dans \"%s\", et redémarrer "
                           "Corvalen ?",
                           fileName, TMessageKind::Confirmation,
                           MessageButtons::Yes | MessageButtons::No) != ModalResult::Yes)
        return false;
    const std::optional<std::string> text = host::ReadFileString(host::Utf16ToUtf8(fileName));
    // All the checks come before the current settings file is replaced, so a wrong choice of file
    // leaves it untouched. The size is tested before the text is parsed.
    if (!text || text->size() > MaxSettingsFileBytes || !IsSettingsText(*text)) {
        ShowErrorFmtW("Le fichier \"%s\" n'est pas un fichier de configuration de Corvalen.", fileName);
        return false;
    }
    TOptionsHolder& holder = GetOptionsHolder();
    const std::u16string target = holder.SettingsFileName();
    if (!host::ReplaceFileContents(host::Utf16ToUtf8(target), *text)) {
        ShowErrorFmtW("Impossible de créer le fichier \"%s\".", target);
        return false;
    }
    // The imported file is the one to start with: the options of this run are not written over it.
    holder.KeepSettingsFile = true;
    PrepareRestart();
    // Ends the editor before the window closes: the previewed colours and render mode are put
    // back, and Finish resumes the spelling check.
    Cancel();
    if (!m_shell.CloseMainWindow()) {
        // The program goes on running, so both the restart and the protection of the settings file
        // are withdrawn.
        CancelPreparedRestart();
        holder.KeepSettingsFile = false;
    }
    return true;
}

bool TOptionsEditor::Accept()
{
    if (!InvalidNumber().empty())
        return false;
    TGlobalDynamicOptions& set = WorkingSet();
    // These references show the live options, so every comparison below has to be made before
    // CopyOptionSet; after it, old and new would be equal and no change would be found.
    const TGeneralOptions& liveGeneral = GeneralOptions();
    const TEditOptions& liveEdit = EditOptions();
    // With every format left out, nothing could be copied. That state is turned into 0, which
    // copies all of them.
    if ((set.Edit->ClipFmts & ClipFormatBit::All) == ClipFormatBit::All)
        set.Edit->ClipFmts = 0;
    TAppliedOptions changes;
    const bool collapsingWasOff = liveEdit.ColH == 2;
    const bool collapsingOff = set.Edit->ColH == 2;
    // Exclusive or leaves the bits that differ, and the mask keeps the two that affect justified
    // lines. For the headings only switching to or from 2 (off) counts: ColH going from 0 to 2
    // asks for a new layout, from 0 to 1 does not.
    changes.Relayout = collapsingWasOff != collapsingOff ||
                       ((liveGeneral.FlagsDOn ^ set.General->FlagsDOn) &
                        (FlagsDOn::JustifyNoBreakSpaces | FlagsDOn::JustifyLineBreakLines)) != 0;
    changes.ExpandHeadings = changes.Relayout && collapsingOff;
    // The apostrophe option decides where words end, so a change of it makes earlier spelling
    // results out of date.
    changes.Respell =
        ((liveGeneral.FlagsDOff ^ set.General->FlagsDOff) & FlagsDOff::ApostrophesDelimitWords) != 0;
    // This and the next two fields report the state after the change, not whether it changed.
    changes.OccurrencesOff = (set.Edit->Flags & EditFlags::NoOccurrenceHighlight) != 0;
    changes.FastNavigationOff = (set.Edit->Flags & EditFlags::NoFastNavigation) != 0;
    changes.FontListsChanged = m_fontListsChanged;
    changes.AcceptDroppedFiles = (set.Edit->Flags & EditFlags::DragAndDrop) != 0;
    // Compared with the value saved by the constructor; the result is needed after the copy to the
    // live options has been made.
    const bool fullScreenChanged = set.View->FSGui != m_liveFullScreen;
    set.General->FavFonts = m_favFonts;
    // From here on the changes are in force. The holder applies them before the shell is told, so
    // that the windows are updated from the new values.
    CopyOptionSet(set, LiveOptions());
    GetOptionsHolder().ApplyOptions();
    m_shell.OptionsApplied(changes);
    if (fullScreenChanged && m_shell.IsFullScreen())
        m_shell.RefreshFullScreen();
    // The editor is finished before the restart is offered, because closing the main window must
    // not find it still open. Refusing the restart does not take back the options accepted above.
    Finish(true);
    ApplyRestart();
    return true;
}

void TOptionsEditor::ApplyRestart()
{
    // Only these two values need a restart; going back to the starting value counts as no change.
    if (m_userFolder == m_liveUserFolder && m_zoom == m_liveZoom)
        return;
    // A refusal writes nothing, so the new folder and zoom are dropped while the other options
    // remain accepted.
    if (!AskRestartForConfigurationChange(m_shell.MainWindowClosing()))
        return;
    TSysData& data = SystemData();
    // The folder is written as a request, under another tag than the one CurrentUserFolderChoice
    // reads. An empty string asks for the default folder.
    data.WriteTag(TSysData::RequestedUserFolderTag, host::Utf16ToUtf8(m_userFolder));
    data.WriteTag(TSysData::InterfaceScaleTag, std::to_string(m_zoom));
    // The values must be on disk before the window closes, since the restarted program has nothing
    // else to read them from. If saving fails, the prepared restart is withdrawn.
    if (!data.Save()) {
        ShowErrorFmtW("Impossible de créer le fichier \"%s\".", data.FileName());
        CancelPreparedRestart();
        return;
    }
    // If the window stays open only the restart is withdrawn; the values saved above remain in the
    // file.
    if (!m_shell.CloseMainWindow())
        CancelPreparedRestart();
}

void TOptionsEditor::Cancel()
{
    // Makes a second call harmless, for example from the destructor after Import has already
    // cancelled.
    if (m_finished)
        return;
    // The render mode is applied again only if a preview changed it, which spares the windows a
    // needless redraw.
    if (GeneralOptions().TxtRender != m_liveRender) {
        GeneralOptions().TxtRender = m_liveRender;
        m_shell.ApplyRenderMode(m_liveRender);
    }
    m_userFolder = m_liveUserFolder;
    m_zoom = m_liveZoom;
    // The backup is brought back only if colours were changed. The working set needs no undoing,
    // because the next constructor overwrites it.
    if (m_colorsChanged) {
        RestoreColorModes();
        ApplyColorMode();
    }
    Finish(false);
}

void TOptionsEditor::Finish(bool ok)
{
    // Set before the shell is called, so that a Cancel arriving during those calls returns at
    // once.
    m_finished = true;
    m_shell.EndSpellcheckerEdit(ok);
    if (m_templatesOpened)
        m_shell.CloseDefaultTemplates(ok);
    // The page is remembered after Cancel as well as after Accept.
    LastPageShown() = m_page;
    // Matches the pause in the constructor; without it the spelling check would stay stopped after
    // the dialog is gone.
    platform::Services().SpellCheckPause().SetPaused(false);
    m_shell.RefreshInterface();
}

} // namespace dialogs
