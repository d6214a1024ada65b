/*
 * Runs the list format dialog and the commands that start it on a document. The form edits no
 * document list itself: controls pass changes to m_editor, and Fill writes the editor's state back
 * to the controls, with m_filling set so that their handlers ignore it. Changes that affect
 * nothing but the drawing repaint the preview instead of calling Fill. The lower half shows
 * gallery or style formats through m_items, whose indexes match the list box rows and
 * m_itemRecords. After OK, ShowListFormatDialog hands the result to its caller, and the command
 * functions at the end apply it to the selection or redefine the list.
 */
#include "dialogs/format/ListForm.h"

#include "dialogs/format/BulletPictureSize.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/Services.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/LevelTextEdit.h"
#include "dialogs/format/ListGallery.h"
#include "dialogs/format/SymbolsForm.h"
#include "editing/Actions.h"
#include "editing/lists/Lists.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/DrawHelpers.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TParFormat.h"
#include "model/TStyle.h"
#include "model/Units.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <array>
#include <functional>

namespace dialogs {

using namespace platform;
using platform::TCommandId;

namespace {

// Indexed by the kind number the editor uses: 0 bullets, 1 simple numbering, 2 multilevel.
// m_tabKinds holds the same numbers, so the order here cannot change alone.
constexpr std::array<const char16_t*, 3> KindTabs = {u"   Simple à puces   ", u"   Simple numérotée   ",
                                                     u"      Hiérarchisée      "};
// The index is stored as it is in the level's Follower byte: 0 tab, 1 space, 2 nothing. Reordering
// these texts would change the meaning of stored levels.
constexpr std::array<const char16_t*, 3> Followers = {u"Tabulation", u"Espace", u"Rien"};
// As with the followers, the index is the value written to the level's Alignment: 0 left, 1
// centre, 2 right.
constexpr std::array<const char16_t*, 3> Alignments = {u"Numéro aligné à gauche", u"Numéro aligné au centre",
                                                       u"Numéro aligné à droite"};
/// Where the lower half and the scope box start in the stored layout.
constexpr int32_t UpperHeight = 334, ScopeTop = 560;

// Fill picks the text: 0 no list, 1 several lists or a mix, 2 a style without a list when there
// are no style lists to offer, 3 the same when there are some.
const char16_t* const NoListTexts[4] = {
    u"L'option actuelle est \"pas de liste\".\n\n\nSi vous le voulez, vous pouvez définir un format de liste "
    u"manuellement\nen cliquant sur l'onglet approprié ci-dessus.\n\n\nVous pouvez aussi utiliser un des "
    u"formats "
    u"de liste disponibles ci-dessous dans la Listothèque de Corvalen.",
    u"La sélection actuelle contient plusieurs listes,\nou un mélange de liste et de texte "
    u"ordinaire.\n\n\nSi vous "
    u"le souhaitez, vous pouvez définir un format de liste manuellement en cliquant sur l'onglet approprié "
    u"ci-dessus.\n\n\nVous pouvez aussi utiliser un des formats de liste disponibles\nci-dessous dans la "
    u"Listothèque de Corvalen.",
    u"Aucun format de liste n'est actuellement associé à ce style.\n\nVous pouvez associer un format de "
    u"liste à "
    u"ce style de deux manières différentes :\n\n1) Cliquez sur l'onglet approprié ci-dessus et spécifiez "
    u"les "
    u"propriétés voulues manuellement.\n\n2) Vous pouvez aussi utiliser un des formats de liste disponibles "
    u"ci-dessous dans la Listothèque de Corvalen.",
    u"Aucun format de liste n'est associé à ce style. Vous pouvez le faire de 3 manières différentes :\n\n1) "
    u"Cliquez sur l'onglet approprié ci-dessus, et spécifiez les propriétés manuellement.\n\n2) Ci-dessous, "
    u"utilisez un des formats de liste disponibles dans la Listothèque.\n\n3) Toujours ci-dessous, utilisez "
    u"un "
    u"des \"formats de liste sous contrôle des styles\", et associez-le au style courant. Notez que les "
    u"propriétés de liste dudit style seront éventuellement combinées avec celles d'autres styles utilisant "
    u"déjà "
    u"le même format de liste.",
};

/// The gallery's buttons and the commands they run, with their hints.
struct TGalleryButton {
    // The control's name in the stored layout; Find looks the button up by it, so the two must
    // stay equal.
    const char* Name;
    TCommandId Command;
    // The starting hint. UpdateGalleryButtons replaces that of DefaultBtn with one naming the kind
    // of the selected format.
    const char* Hint;
};
constexpr std::array<TGalleryButton, 9> GalleryButtons = {{
    {"AddBtn", TCommandId::ListGalleryAdd, "Ajouter ce format de liste à la Listothèque"},
    {"LoadBtn", TCommandId::ListGalleryLoad, "Charger le format de liste sélectionné"},
    {"NewBtn", TCommandId::ListGalleryNew, "Ajouter un nouveau format de liste"},
    {"EditBtn", TCommandId::ListGalleryEdit, "Modifier le format de liste sélectionné"},
    {"DeleteBtn", TCommandId::ListGalleryDelete, "Supprimer le format de liste sélectionné"},
    {"DefaultBtn", TCommandId::ListGallerySetDefault,
     "Définir le format sélectionné comme format de liste par défaut"},
    {"LeftBtn", TCommandId::ListGalleryMoveLeft, "Déplacer vers la gauche"},
    {"RightBtn", TCommandId::ListGalleryMoveRight, "Déplacer vers la droite"},
    {"RestoreBtn", TCommandId::ListGalleryRestore, "Rétablir la Listothèque d'origine"},
}};

// Gives an indent box the same limit on both sides of zero, converted from twips to the user's
// unit. A control missing from the layout is passed as null and skipped.
void SetIndentBox(TUpDownEdit* box)
{
    if (!box)
        return;
    box->SetSepDigits(2);
    box->SetMin(-model::TwipsToUnits(ListIndentLimit));
    box->SetMax(model::TwipsToUnits(ListIndentLimit));
    box->SetUnitTail();
}

/// The text with line breaks where its lines pass `width` pixels in the canvas's font.
std::u16string WrapToWidth(graphics::TCanvas& canvas, std::u16string_view text, int32_t width)
{
    // Line breaks already in the text are kept; each such line is wrapped on its own. An empty
    // text gives an empty result, and a text ending in a line break keeps it.
    std::u16string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string line;
        size_t at = start;
        while (at < end) {
            size_t space = text.find(u' ', at);
            // The next space may lie in a later line, or there may be none; either way the word
            // ends where this line ends.
            if (space == std::u16string_view::npos || space > end)
                space = end;
            const std::u16string_view word = text.substr(at, space - at);
            const std::u16string tried =
                line.empty() ? std::u16string(word) : line + u" " + std::u16string(word);
            // The line is measured with the next word added. If "un deux" measures 45 and "un deux
            // trois" 80, a width of 60 gives "un deux", a break, then "trois". A first word wider
            // than the limit stays whole, because an empty line takes its word without the test.
            if (!line.empty() && canvas.TextWidthW(tried) > width) {
                out += line + u"\n";
                line = std::u16string(word);
            } else {
                line = tried;
            }
            // Steps over one space. A second space in a row therefore yields an empty word, which
            // adds a space to the line, so double spacing inside a line survives.
            at = space + 1;
        }
        out += line;
        if (end >= text.size())
            break;
        out += u"\n";
        start = end + 1;
    }
    return out;
}

} // namespace

// Sets the form up in a fixed order: layout first, since Find needs the controls, then the fixed
// items of the boxes, the handlers, the first Fill and last the full previews. The starting level
// is kept apart, clamped to 0..8, because the user may move to another level while the style
// preview still needs it.
TListForm::TListForm(TComponent* owner, model::TDoc& doc, const TListChoice& choice, int32_t level,
                     std::u16string_view caption, const TListPreviewOptions& options, uint32_t flags)
    : TStdDlgForm(owner), m_doc(doc), m_editor(doc, choice, level, flags), m_options(options),
      m_initialLevel(std::clamp(level, 0, 8))
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(15010);
    SetWideCaption(std::u16string(caption));

    // The kind tabs: one only with a fixed kind.
    const int32_t kind = m_editor.Kind();
    // A tab's position is not its kind once the kind is fixed: with OneKind and kind 2, m_tabKinds
    // is {2} and tab 0 means multilevel. Without a kind yet (below 0) the three tabs stay, even
    // with OneKind, so that the user can choose.
    for (int32_t k = 0; k < 3; ++k)
        if (!(m_editor.Flags() & ListDialogFlag::OneKind) || kind < 0 || k == kind)
            m_tabKinds.push_back(k);
    if (auto* tabs = Find<TTabControl>("TabCtrl1"))
        for (const int32_t k : m_tabKinds)
            tabs->Tabs().AddW(KindTabs[size_t(k)]);
    // Must come before the lower tabs are made, since the second tab exists only when this finds
    // style lists.
    m_editor.CollectStyleLists(options);
    if (auto* tabs = Find<TTabControl>("TabCtrl2")) {
        tabs->Tabs().AddW(u"   Listothèque   ");
        if (!m_editor.StyleLists().empty())
            tabs->Tabs().AddW(u"   Formats de liste sous contrôle des styles  ");
        tabs->SetTabIndex(m_editor.ChosenStyleList() ? 1 : 0);
    }
    if (auto* levels = Find<TListBox>("LvlLstBx"))
        for (int32_t l = 1; l <= 9; ++l)
            levels->Items().AddW(std::u16string(1, char16_t(u'0' + l)));
    // The box holds the texts in the order of NumberFormatItems. The handler and Fill call that
    // function again with the same language and rely on the index meaning the same entry.
    if (auto* formats = Find<TComboBox>("FormatCmb"))
        for (const auto& [text, code] : NumberFormatItems(model::FrenchFrance))
            formats->Items().AddW(text);
    for (const char* name : {"BulFollowCmb", "NumFollowCmb"})
        if (auto* box = Find<TComboBox>(name))
            for (const char16_t* text : Followers)
                box->Items().AddW(text);
    if (auto* box = Find<TComboBox>("AlignCmb"))
        for (const char16_t* text : Alignments)
            box->Items().AddW(text);
    for (const char* name : {"BulIndentEdt", "BulTextIndentEdt", "NumPosEdt", "NumTextIndentEdt"})
        SetIndentBox(Find<TUpDownEdit>(name));
    if (auto* start = Find<TUpDownEdit>("StartEdt")) {
        start->SetSepDigits(0);
        start->SetMin(0);
        start->SetMax(32767);
        start->Increment = 1;
    }
    // The level text editor stands where the label says, in the tab order of the insert box.
    if (auto* panel = Find<TPanel>("NumLvlPanel")) {
        m_levelText = new TLevelTextEdit(this);
        m_levelText->SetName("LevelTextEdt");
        m_levelText->SetParent(panel);
        m_levelText->SetBounds(124, 56, 164, 22);
        // Shows a placeholder as its level's start value in that level's number format. Without a
        // list, or when the format gives no text, it falls back to the level's number, so
        // placeholder 2 shows as "3" and stays visible in the editor.
        m_levelText->Placeholder = [this](char16_t placeholder, std::u16string& text, uint32_t& color) {
            const model::TAutoList* list = m_editor.Current();
            text = list
                       ? editing::ListNumberToText(list->Level(placeholder).StartValue,
                                                   list->Level(placeholder).NumberFormat, model::FrenchFrance)
                       : std::u16string(1, char16_t(u'1' + placeholder));
            if (text.empty())
                text = std::u16string(1, char16_t(u'1' + placeholder));
            color = LevelPlaceholderColor(placeholder);
        };
        m_levelText->OnTokensChange = [this] {
            LevelTextChanged();
        };
    }
    // Item 0 means the paragraphs and item 1 the whole list; Scope reads the index. With a
    // selection the dialog starts on the paragraphs, with a bare caret on the whole list.
    if (auto* scope = Find<TComboBox>("ApplyCmbBx")) {
        scope->Items().AddW(m_doc.Select().HasSelection() ? u"paragraphe sélectionné"
                                                          : u"paragraphe courant");
        scope->Items().AddW(u"toute la liste");
        scope->SetItemIndex(m_doc.Select().HasSelection() ? 0 : 1);
    }
    for (const TGalleryButton& button : GalleryButtons)
        if (auto* control = Find<TButton>(button.Name)) {
            control->SetHint(button.Hint);
        }
    const std::u16string styleName = options.Style ? options.Style->DisplayName : std::u16string();
    if (auto* button = Find<TButton>("AssociateBtn"))
        button->SetHint(FormatMessageText("Associer le style \"%s\" au format de liste en surbrillance",
                                          host::Utf16ToUtf8(styleName)));
    if (auto* button = Find<TButton>("DissociateBtn"))
        button->SetHint(FormatMessageText("Dissocier le style \"%s\" du format de liste qui lui est associé",
                                          host::Utf16ToUtf8(styleName)));
    // The Gallery flag decides on the whole lower half. Fill tests the same flag, so a dialog
    // without it does not fill the gallery.
    const bool lower = (m_editor.Flags() & ListDialogFlag::Gallery) != 0;
    for (const char* name : {"TabCtrl2", "LstBx", "LoadBtn", "NewBtn", "EditBtn", "DeleteBtn", "DefaultBtn",
                             "LeftBtn", "RightBtn", "RestoreBtn"})
        ShowControl(name, lower);
    const bool scope = (m_editor.Flags() & ListDialogFlag::Scope) != 0;
    ShowControl("ApplyLbl", scope);
    ShowControl("ApplyCmbBx", scope);
    if (!lower) {
        // Only the kind part remains; the scope box moves up under it.
        for (const char* name : {"ApplyLbl", "ApplyCmbBx"})
            if (auto* control = Find<TControl>(name))
                control->SetBounds(control->Left(), control->Top() - (ScopeTop - UpperHeight - 4),
                                   control->Width(), control->Height());
        SetClientHeight(UpperHeight + (scope ? 32 : 0));
    }
    // Handlers are in place before the first Fill, which sets m_filling so that the values it
    // writes do not come back as user edits.
    WireEvents();
    Fill();
    RegisterFullPreviews();
}

// The two places hold functions that capture this form, so they must leave the shared preview
// service before the form goes.
TListForm::~TListForm()
{
    dialogs::Services().ListPreviews().Unregister(m_previewPlace);
    dialogs::Services().ListPreviews().Unregister(m_galleryPlace);
}

// Describes the edited list for the main preview and for its enlarged window. The request points
// at m_drawOptions, which the next CollectStyleNames call rewrites, so draw with it before
// building another request.
TListPreviewRequest TListForm::PreviewRequest() const
{
    TListPreviewRequest request;
    request.List = m_editor.Current();
    // Several stays set in the editor's answer even when a list is there, so the preview reports
    // several lists only while no list is being edited.
    request.SeveralLists = m_editor.Several() && !m_editor.Current();
    // A level is singled out only for the multilevel kind; simple lists get NoPreviewLevel.
    request.CurrentLevel = m_editor.Kind() == 2 ? m_editor.Level() : NoPreviewLevel;
    request.Doc = &m_doc;
    request.Background = 0x00FFFFFF;
    request.Options = &CollectStyleNames(m_editor.Current());
    return request;
}

// Rebuilds m_drawOptions from m_options with the names of the styles tied to the drawn list, each
// with its level, and returns a reference to that one member. Every call overwrites the previous
// result. Without a list the names stay empty.
const TListPreviewOptions& TListForm::CollectStyleNames(const model::TAutoList* drawn) const
{
    m_drawOptions = m_options;
    m_drawOptions.StyleNames.clear();
    if (!drawn)
        return m_drawOptions;
    const bool current = drawn == m_editor.Current();
    // A simple list has its one level at 0 whatever the style says, and an unset level counts as 0
    // too. Other values are clamped, so 12 would become 8.
    auto levelOf = [drawn](const model::TStyle& style) {
        return drawn->IsSimple() || style.ParFormat.ListLevel == model::UnsetByte
                   ? 0
                   : std::clamp<int32_t>(style.ParFormat.ListLevel, 0, 8);
    };
    auto tiedTo = [](const model::TStyle& style, const model::TAutoList* list) {
        return list && model::ListOf(style.ParFormat) == list->Handle();
    };
    // With a style being edited, its own style list is searched rather than the document's, as the
    // two need not be the same.
    const model::TStyleList* styles = m_options.Style ? m_options.Style->Owner : &m_doc.Styles();
    if (!styles)
        return m_drawOptions;
    for (int32_t s = 0; s < styles->Count(); ++s) {
        const model::TStyle& style = styles->At(s);
        // The edited style is left out here and added after the loop, because its level comes from
        // the dialog and not from its stored paragraph format.
        if (&style == m_options.Style)
            continue;
        // For a style, the list being edited is compared by handle, but also through the list it
        // was chosen from and the one the style came with. Styles tied to either of those are thus
        // named in the preview of the edits as well.
        const bool tied = m_options.Style ? tiedTo(style, drawn) ||
                                                (current && (tiedTo(style, m_editor.ChosenStyleList()) ||
                                                             tiedTo(style, m_options.StyleList)))
                                          : tiedTo(style, drawn);
        if (tied)
            m_drawOptions.StyleNames.emplace_back(style.DisplayName.empty() ? style.Name : style.DisplayName,
                                                  levelOf(style));
    }
    // The edited style goes last. Its level is 0 for a simple list, the level the dialog was
    // opened with when UseStartLevel is set, and otherwise the level now being edited.
    if (m_options.Style && current)
        m_drawOptions.StyleNames.emplace_back(m_options.Style->DisplayName, drawn->IsSimple() ? 0
                                                                            : m_options.UseStartLevel
                                                                                ? m_initialLevel
                                                                                : m_editor.Level());
    return m_drawOptions;
}

// Describes one gallery row. An index outside m_items gives a request without a list, just as the
// "no list" row does, so a late call from the enlarged preview with an old index does not read
// past the vector.
TListPreviewRequest TListForm::GalleryRequest(int32_t index) const
{
    TListPreviewRequest request;
    const model::TAutoList* list =
        index >= 0 && index < int32_t(m_items.size()) ? m_items[size_t(index)] : nullptr;
    const bool fromStyles = list && list == m_editor.ChosenStyleList() && m_editor.Current();
    if (fromStyles)
        list = m_editor.Current(); // edits show at once
    request.List = list;
    request.CurrentLevel = m_editor.Kind() == 2 ? m_editor.Level() : NoPreviewLevel;
    // A list is drawn with the document that owns it; the "no list" row and lists without an owner
    // use the gallery's document.
    request.Doc = list && list->Owner() ? list->Owner() : &ListGallery().Load();
    request.Background = 0x00FFFFFF;
    request.Flags = list && ListGallery().IsDefault(*list) ? uint32_t(ListPreviewFlag::DefaultMark) : 0u;
    // Style names are collected only for rows that come from styles. The test on fromStyles is
    // needed because list may by now be the edited list, which the search in StyleLists need not
    // find.
    if (fromStyles || (list && std::find(m_editor.StyleLists().begin(), m_editor.StyleLists().end(), list) !=
                                   m_editor.StyleLists().end()))
        request.Options = &CollectStyleNames(list);
    return request;
}

// Offers the main preview and the gallery rows to the service that shows a cut-off preview in
// full. Each Query answers whether the cursor is over a cut preview, and where; each Paint draws
// the same request again in the larger window. Both rely on the records filled by the last normal
// drawing.
void TListForm::RegisterFullPreviews()
{
    const int32_t inset = graphics::ScaleFrom96DPI(32);
    m_previewPlace.List = Find<TPaintBox>("PreviewPntBx");
    m_previewPlace.Query = [this, inset](host::TPoint cursor, host::TPoint& button, host::TPoint& origin,
                                         std::array<int32_t, 7>& entry) {
        auto* box = Find<TPaintBox>("PreviewPntBx");
        // Nothing is offered unless the last painting found the preview cut, so the record must be
        // up to date before the service asks.
        if (!box || !box->Visible() || !m_previewRecord.Cut)
            return false;
        const host::TPoint local = box->ScreenToClient(cursor);
        if (local.X < 0 || local.Y < 0 || local.X >= box->Width() || local.Y >= box->Height())
            return false;
        origin = box->ClientToScreen({0, 0});
        button = box->ClientToScreen({box->Width() - inset, box->Height() - inset});
        // Entry 0 tells the two places apart (0 here, 1 for the gallery), 3 and 4 are the size, 5
        // the first item's offset and 6 the row. The size gains 2 because Paint leaves one pixel
        // free on each side: a needed width of 200 asks for 202.
        entry = {0,
                 0,
                 0,
                 m_previewRecord.NeededWidth + 2,
                 m_previewRecord.NeededHeight + 2,
                 m_previewRecord.FirstItemOffset,
                 0};
        return true;
    };
    m_previewPlace.Paint = [this](TForm& window, const std::array<int32_t, 7>&) {
        const host::TRect client = window.GetClientRect();
        DrawListPreview(window.Canvas(), {1, 1, client.Right - 1, client.Bottom - 1}, PreviewRequest());
    };
    m_galleryPlace.List = Find<TListBox>("LstBx");
    m_galleryPlace.Query = [this, inset](host::TPoint cursor, host::TPoint& button, host::TPoint& origin,
                                         std::array<int32_t, 7>& entry) {
        auto* list = Find<TListBox>("LstBx");
        if (!list || !list->Visible() || !list->HasWindow())
            return false;
        const int32_t index = list->ItemAtPos(list->ScreenToClient(cursor));
        // The row must also have a record: the records are counted, not m_items, since this is the
        // vector read next.
        if (index < 0 || index >= int32_t(m_itemRecords.size()) || !m_itemRecords[size_t(index)].Cut)
            return false;
        const TListLayoutRecord& record = m_itemRecords[size_t(index)];
        const host::TRect item = list->ItemRect(index);
        origin = list->ClientToScreen({item.Left, item.Top});
        button = list->ClientToScreen({item.Right - inset, item.Bottom - inset});
        entry = {1, 0, 0, record.NeededWidth + 2, record.NeededHeight + 2, record.FirstItemOffset, index};
        return true;
    };
    m_galleryPlace.Paint = [this](TForm& window, const std::array<int32_t, 7>& entry) {
        const host::TRect client = window.GetClientRect();
        // The row index travelled in entry 6, so the window draws the row it was opened for even
        // if the cursor has moved.
        DrawListPreview(window.Canvas(), {1, 1, client.Right - 1, client.Bottom - 1},
                        GalleryRequest(entry[6]));
    };
    dialogs::Services().ListPreviews().Register(m_previewPlace);
    dialogs::Services().ListPreviews().Register(m_galleryPlace);
}

void TListForm::ShowControl(const char* name, bool visible)
{
    if (auto* control = Find<TControl>(name))
        control->SetVisible(visible);
}

void TListForm::EnableControl(const char* name, bool enabled)
{
    if (auto* control = Find<TControl>(name))
        control->SetEnabled(enabled);
}

// Maps the selected tab back to its kind through m_tabKinds; -1 when there is no tab control, no
// selected tab or an index beyond the tabs.
int32_t TListForm::ShownKind() const
{
    auto* tabs = Find<TTabControl>("TabCtrl1");
    if (!tabs)
        return -1;
    const int32_t index = tabs->TabIndex();
    return index >= 0 && index < int32_t(m_tabKinds.size()) ? m_tabKinds[size_t(index)] : -1;
}

// Connects the controls to the editor. Handlers that change what other controls show or allow call
// Fill; those that alter just the label's look call PaintPreview, which leaves the box being used
// untouched. Those that take a value from a control return while m_filling is set.
void TListForm::WireEvents()
{
    if (auto* tabs = Find<TTabControl>("TabCtrl1"))
        tabs->OnChange = [this, tabs](TComponent*) {
            const int32_t index = tabs->TabIndex();
            if (m_filling || index < 0 || index >= int32_t(m_tabKinds.size()))
                return;
            m_editor.SetKind(m_tabKinds[size_t(index)]);
            Fill();
        };
    if (auto* levels = Find<TListBox>("LvlLstBx")) {
        levels->OnClick = [this, levels](TComponent*) {
            if (m_filling)
                return;
            // No selected row gives -1, which is taken as the first level.
            m_editor.SetLevel(std::max(0, levels->ItemIndex()));
            Fill();
        };
        levels->OnDrawItem = [levels](TComponent*, int32_t index, const host::TRect& rect,
                                      TOwnerDrawState state) {
            graphics::TCanvas& canvas = levels->Canvas();
            // Bit 0 of the state marks the selected row, as in DrawGalleryItem.
            const bool selected = (state & 1) != 0;
            canvas.FillRectColor(graphics::TColor(host::GetSysColor(selected ? host::syscolor::Highlight
                                                                             : host::syscolor::Window)),
                                 rect);
            // A bar 6 pixels wide in the colour that the same level's placeholder has in the label
            // text editor, which ties the row to its token.
            canvas.FillRectColor(graphics::TColor(LevelPlaceholderColor(index)),
                                 {rect.Left + 2, rect.Top + 3, rect.Left + 8, rect.Bottom - 3});
            canvas.Font().SetColor(graphics::TColor(
                host::GetSysColor(selected ? host::syscolor::HighlightText : host::syscolor::WindowText)));
            // The clear brush keeps the text from painting a background of its own over the row's
            // fill.
            canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
            canvas.TextOutW(rect.Left + 12, canvas.CenteredTextTop(rect),
                            std::u16string(1, char16_t(u'1' + index)));
        };
    }
    for (const char* name : {"BulLvlRadBtn", "NumLvlRadBtn"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = [this, radio, name](TComponent*) {
                // Both radio buttons share this handler; the one that has just been unchecked must
                // not act, or it would undo the choice of the other.
                if (m_filling || !radio->Checked())
                    return;
                m_editor.SetLevelBullets(std::string_view(name) == "BulLvlRadBtn");
                Fill();
            };
    if (auto* formats = Find<TComboBox>("FormatCmb"))
        formats->OnChange = [this, formats](TComponent*) {
            const auto items = NumberFormatItems(model::FrenchFrance);
            const int32_t index = formats->ItemIndex();
            if (m_filling || index < 0 || index >= int32_t(items.size()))
                return;
            m_editor.SetNumberFormat(items[size_t(index)].second);
            Fill();
        };
    if (auto* start = Find<TUpDownEdit>("StartEdt"))
        start->OnChange = [this, start](TComponent*) {
            // While a number is half typed the box may be invalid; the level keeps its last good
            // value until then, and ValidateLevel checks the box again on OK.
            if (m_filling || !start->IsValid())
                return;
            m_editor.SetStartValue(start->Value());
            PaintPreview();
        };
    if (auto* insert = Find<TComboBox>("InsertCmb"))
        insert->OnChange = [this, insert](TComponent*) {
            const int32_t level = insert->ItemIndex();
            if (m_filling || level < 0 || !m_levelText)
                return;
            // The caret to use afterwards is returned here and kept, because Fill reloads the
            // tokens and puts the caret at the level's own number. The tokens are therefore set
            // once more after Fill, with this caret.
            const size_t caret = m_editor.InsertLevelNumber(level, m_levelText->Tokens().Caret());
            // Clearing the choice makes the box act as a menu, so the same level can be picked
            // twice in a row. An index of -1 is turned away at the top of the handler.
            insert->SetItemIndex(-1);
            Fill();
            m_levelText->Tokens().SetText(m_editor.EditedLevel().LevelText, caret);
            m_levelText->Rescroll(m_levelText->FirstVisible());
            if (m_levelText->CanTakeFocus())
                m_levelText->SetFocus();
        };
    for (const char* name : {"BulFollowCmb", "NumFollowCmb"})
        if (auto* box = Find<TComboBox>(name))
            box->OnChange = [this, box](TComponent*) {
                if (m_filling || box->ItemIndex() < 0)
                    return;
                // The level is written directly, so the index must be the stored value; the -1
                // test above keeps it from becoming 255 in the byte.
                m_editor.EditedLevel().Follower = uint8_t(box->ItemIndex());
                PaintPreview();
            };
    if (auto* align = Find<TComboBox>("AlignCmb"))
        align->OnChange = [this, align](TComponent*) {
            if (m_filling || align->ItemIndex() < 0)
                return;
            m_editor.EditedLevel().Alignment = uint8_t(align->ItemIndex());
            PaintPreview();
        };
    if (auto* restart = Find<TCheckBox>("RestartChk"))
        restart->OnClick = [this, restart](TComponent*) {
            if (m_filling)
                return;
            // The box says "restart" while the level stores the opposite, so the value is inverted
            // here and again in Fill.
            m_editor.EditedLevel().NoRestart = !restart->Checked();
            PaintPreview();
        };
    if (auto* legal = Find<TCheckBox>("LegalChk"))
        legal->OnClick = [this, legal](TComponent*) {
            if (m_filling)
                return;
            // Needs Fill and not just a repaint, because the number format box of a multilevel
            // list is disabled while Legal is set.
            m_editor.EditedLevel().Legal = legal->Checked();
            Fill();
        };
    for (const char* name : {"BulIndentEdt", "BulTextIndentEdt", "NumPosEdt", "NumTextIndentEdt"})
        if (auto* box = Find<TUpDownEdit>(name))
            box->OnChange = [this, name](TComponent*) {
                // The name is a string literal from the loop's list, so the pointer kept by the
                // handler stays valid.
                IndentChanged(name);
            };
    if (auto* button = Find<TButton>("SymbolBtn"))
        button->OnClick = [this](TComponent*) {
            if (m_editor.Current() && ChooseBulletSymbol(m_editor.EditedLevel()))
                Fill();
        };
    if (auto* button = Find<TButton>("PictureBtn"))
        button->OnClick = [this](TComponent*) {
            if (m_editor.Current() && ChooseBulletPicture(m_editor.EditedLevel(), m_doc))
                Fill();
        };
    if (auto* button = Find<TButton>("PicSizeBtn"))
        button->OnClick = [this](TComponent*) {
            if (model::TAutoList* list = m_editor.Current();
                list && ShowBulletPictureSizeDialog(*list, m_editor.Level(), m_doc, m_options,
                                                    ListPreviewFlag::OneBullet))
                Fill();
        };
    for (const char* name : {"BulFontBtn", "NumFontBtn"})
        if (auto* button = Find<TButton>(name))
            button->OnClick = [this](TComponent*) {
                model::TListLevel& level = m_editor.EditedLevel();
                // The font dialog takes its sample from a shared text, which has to be set before
                // it opens so that it shows this level's own label.
                if (const model::TAutoList* list = m_editor.Current())
                    FontDialogPreviewText() =
                        editing::ListLabelSample(*list, m_editor.Level(), 0, model::FrenchFrance);
                if (ShowFontFormatDialog(level.NumberCharFormat, 5, 9000, LocalFormatDialogHost()))
                    Fill();
            };
    if (auto* box = Find<TPaintBox>("PreviewPntBx"))
        box->OnPaint = [this](TComponent*) {
            PaintPreview();
        };
    if (auto* box = Find<TPaintBox>("BulPntBx"))
        box->OnPaint = [this](TComponent*) {
            PaintBullet();
        };
    if (auto* tabs = Find<TTabControl>("TabCtrl2"))
        tabs->OnChange = [this](TComponent*) {
            if (!m_filling)
                Fill();
        };
    if (auto* button = Find<TButton>("AssociateBtn"))
        button->OnClick = [this](TComponent*) {
            AssociateStyle();
        };
    if (auto* button = Find<TButton>("DissociateBtn"))
        button->OnClick = [this](TComponent*) {
            DissociateStyle();
        };
    if (auto* list = Find<TListBox>("LstBx")) {
        list->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect,
                                  TOwnerDrawState state) {
            DrawGalleryItem(index, rect, state);
        };
        list->OnClick = [this](TComponent*) {
            // Remembers a pick made by hand on the gallery tab, so that OK can load it without the
            // Load button. FillGallery clears it, and picks on the style tab do not count, as
            // those need the Associate button.
            m_galleryPicked = !StyleTabShown();
            UpdateGalleryButtons();
        };
        list->OnDblClick = [this](TComponent*) {
            if (StyleTabShown())
                AssociateStyle();
            else
                GalleryCommand(TCommandId::ListGalleryLoad);
        };
    }
    for (const TGalleryButton& button : GalleryButtons)
        if (auto* control = Find<TButton>(button.Name)) {
            const TCommandId command = button.Command;
            control->OnClick = [this, command](TComponent*) {
                GalleryCommand(command);
            };
        }
}

// Takes a typed indent into the level. The editor may refuse it; the box then keeps the typed
// value with no message, and ValidateLevel finds the difference on OK. The bullet and number boxes
// share this code, as they edit the same two indents of the level.
void TListForm::IndentChanged(const char* name)
{
    if (m_filling)
        return;
    auto* box = Find<TUpDownEdit>(name);
    if (!box || !box->IsValid())
        return;
    const std::string_view which(name);
    const bool text = which == "BulTextIndentEdt" || which == "NumTextIndentEdt";
    if (text ? m_editor.SetTextIndent(box->GetTwips()) : m_editor.SetLabelPosition(box->GetTwips()))
        PaintPreview();
}

// Writes the editor's state to every part of the form and picks the panel: bullet, number or "no
// list". Call it after any change that can alter the kind, the level or which controls are
// enabled. It also refills the gallery, which drops a pick not yet loaded.
void TListForm::Fill()
{
    // Stays set to the last line, so an early return added in between would leave the handlers
    // dead. The gallery is filled under it as well.
    m_filling = true;
    model::TAutoList* list = m_editor.Current();
    const int32_t kind = m_editor.Kind();
    const bool multi = kind == 2;
    // Null when there is no list, and the rest of the method takes that as its sign. It points
    // into the edited list, so it shows changes made through the editor below.
    const model::TListLevel* level = list ? &list->Levels[size_t(m_editor.Level())] : nullptr;
    const bool bullet = level && model::IsBulletFormat(level->NumberFormat);
    if (auto* tabs = Find<TTabControl>("TabCtrl1")) {
        // With no kind yet, or one without a tab, no tab is selected.
        const auto at = std::find(m_tabKinds.begin(), m_tabKinds.end(), kind);
        tabs->SetTabIndex(at == m_tabKinds.end() ? -1 : int32_t(at - m_tabKinds.begin()));
    }
    if (level) {
        if (auto* levels = Find<TListBox>("LvlLstBx"))
            levels->SetItemIndex(m_editor.Level());
        if (auto* radio = Find<TRadioButton>(bullet ? "BulLvlRadBtn" : "NumLvlRadBtn"))
            radio->SetChecked(true);
        const char* followBox = bullet ? "BulFollowCmb" : "NumFollowCmb";
        // The box has three entries, so a larger stored value shows as the last one; the level
        // itself is not changed.
        if (auto* follow = Find<TComboBox>(followBox))
            follow->SetItemIndex(std::min<int32_t>(level->Follower, 2));
        if (auto* box = Find<TUpDownEdit>(bullet ? "BulTextIndentEdt" : "NumTextIndentEdt"))
            box->SetTwips(m_editor.TextIndent());
        if (auto* box = Find<TUpDownEdit>(bullet ? "BulIndentEdt" : "NumPosEdt"))
            box->SetTwips(m_editor.LabelPosition());
        if (bullet) {
            EnableControl("BulFontBtn", !level->PictureBullet);
            EnableControl("PicSizeBtn", level->PictureBullet != nullptr);
            if (auto* box = Find<TPaintBox>("BulPntBx"))
                box->Invalidate();
        } else {
            const auto items = NumberFormatItems(model::FrenchFrance);
            // Stays -1 when the level's format is not in the list, which leaves the box without a
            // choice instead of showing a wrong one.
            int32_t formatIndex = -1;
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].second == level->NumberFormat)
                    formatIndex = int32_t(i);
            if (auto* formats = Find<TComboBox>("FormatCmb")) {
                formats->SetItemIndex(formatIndex);
                formats->SetEnabled(!multi || !level->Legal);
            }
            if (auto* start = Find<TUpDownEdit>("StartEdt")) {
                start->SetMin(m_editor.StartMinimum());
                if (level->StartValue < m_editor.StartMinimum())
                    m_editor.SetStartValue(level->StartValue);
                start->SetValue(level->StartValue);
                start->SetEnabled(level->NumberFormat != model::NumberFormat::None);
            }
            m_shownFormat = level->NumberFormat;
            if (m_levelText) {
                // A level's own number is the character equal to its index: on level 3 the text
                // {0, '.', 1, '.', 2} holds character 2 at position 4, so the caret goes there.
                // When the level's number is not in its text the caret goes to the start.
                const size_t own = level->LevelText.find(char16_t(m_editor.Level()));
                m_levelText->Tokens().SetText(level->LevelText, own == std::u16string::npos ? 0 : own);
                m_levelText->Rescroll(0);
            }
            if (auto* insert = Find<TComboBox>("InsertCmb")) {
                insert->Items().Clear();
                // A label can hold its own level and those above it. At level index 2 the items
                // are 1 to 3, and the item's index is the level index that InsertLevelNumber
                // receives.
                for (int32_t l = 1; l <= m_editor.Level() + 1; ++l)
                    insert->Items().AddW(u"Niveau " + std::u16string(1, char16_t(u'0' + l)));
                insert->SetItemIndex(-1);
            }
            if (auto* restart = Find<TCheckBox>("RestartChk"))
                restart->SetChecked(!level->NoRestart);
            if (auto* legal = Find<TCheckBox>("LegalChk"))
                legal->SetChecked(level->Legal);
            if (auto* align = Find<TComboBox>("AlignCmb"))
                align->SetItemIndex(std::min<int32_t>(level->Alignment, 2));
        }
    } else if (auto* label = Find<TLabel>("NoListLbl")) {
        // A canvas is needed to measure the text in the label's font, and one pixel is enough for
        // that as nothing is drawn on it.
        graphics::TBitmap scratch;
        scratch.SetSize(1, 1);
        graphics::TCanvas& canvas = scratch.Canvas();
        canvas.SetFont(label->Font());
        // The order of the tests matters: several lists win over the style cases, and text 3,
        // which speaks of the style formats below, is used only when there are some.
        const size_t text = m_editor.Several()              ? 1
                            : !m_options.Style              ? 0
                            : m_editor.StyleLists().empty() ? 2
                                                            : 3;
        label->SetWideCaption(WrapToWidth(canvas, NoListTexts[text], label->Width() - 4));
    }
    ShowControl("StyleHintLbl", false);
    ShowControl("LvlLbl", multi);
    ShowControl("LvlLstBx", multi);
    ShowControl("TypeLbl", multi);
    ShowControl("BulLvlRadBtn", multi);
    ShowControl("NumLvlRadBtn", multi);
    ShowControl("BulLvlPanel", level && bullet);
    ShowControl("NumLvlPanel", level && !bullet);
    ShowControl("NoListPanel", !level);
    ShowControl("InsertLbl", multi);
    ShowControl("InsertCmb", multi);
    ShowControl("LegalChk", multi);
    // The first level has no higher level after which it could restart, so the box is hidden
    // there.
    ShowControl("RestartChk", multi && m_editor.Level() > 0);
    const bool lower = (m_editor.Flags() & ListDialogFlag::Gallery) != 0;
    ShowControl("AddBtn", lower && level);
    if (lower)
        FillGallery();
    else if (auto* ok = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        ok->SetEnabled((m_editor.Flags() & ListDialogFlag::OneKind) || list);
    if (auto* box = Find<TPaintBox>("PreviewPntBx"))
        box->Invalidate();
    m_filling = false;
}

// Takes the tokens typed by the user into the level. It does not call Fill, which would set the
// tokens again and move the caret in the middle of typing, so it updates just the two controls
// that depend on the format.
void TListForm::LevelTextChanged()
{
    if (m_filling || !m_levelText || !m_editor.Current())
        return;
    const int32_t before = m_editor.EditedLevel().NumberFormat;
    m_editor.SetLevelText(m_levelText->Tokens().Text());
    // The editor can change the number format as a result of the new text; the format box and the
    // start value box are then brought into line by hand.
    if (m_editor.EditedLevel().NumberFormat != before) {
        m_filling = true;
        if (auto* formats = Find<TComboBox>("FormatCmb"))
            formats->SetItemIndex(0); // "Aucun(e)"
        EnableControl("StartEdt", false);
        m_filling = false;
    }
    PaintPreview();
}

// The second tab is there only when style lists exist, so both are tested. Many methods use the
// answer to decide what the rows of m_items mean.
bool TListForm::StyleTabShown()
{
    auto* tabs = Find<TTabControl>("TabCtrl2");
    return tabs && tabs->TabIndex() == 1 && !m_editor.StyleLists().empty();
}

// Makes the highlighted format the style's list. Picking the one already chosen does nothing, so a
// double click on it does not repeat the message. The message comes after Fill, when the dialog
// already shows the new state, and its answer is not used.
void TListForm::AssociateStyle()
{
    const int32_t index = SelectedItem();
    if (!StyleTabShown() || index < 0 || !m_items[size_t(index)] ||
        m_items[size_t(index)] == m_editor.ChosenStyleList())
        return;
    m_editor.ChooseStyleList(m_items[size_t(index)]);
    Fill();
    const std::u16string name = m_options.Style ? m_options.Style->DisplayName : std::u16string();
    (void)AskConfirmationFmtW(
        "Attention ! Vous venez d'associer le style \"%s\" avec le format de liste sélectionné. À partir de "
        "maintenant, les caractéristiques de format de liste de ce style seront automatiquement appliquées "
        "en "
        "combinaison avec celles du ou des autres styles déjà associés avec le format de liste choisi (s'il "
        "y en "
        "a).\r\rBien sûr, vous pouvez utiliser la moitié supérieure de cette boîte de dialogue pour modifier "
        "les "
        "caractéristiques propres à chacun des niveaux de ce format de liste. Cependant, ne perdez pas de "
        "vue que "
        "de tels changements peuvent affecter les caractéristiques des autres styles déjà associés à ce "
        "format de "
        "liste (s'il y en a).\r\rSi vous voulez modifier les caractéristiques de format de liste de ce style "
        "sans "
        "affecter celles des autres styles associés, vous devez tout d'abord rompre l'association de ce "
        "style "
        "avec le format de liste sélectionné. Utilisez pour cela les boutons de commande dédiés situés à "
        "droite "
        "(moitié inférieure de cette boîte de dialogue).",
        name, TMessageKind::Information, 29);
}

// Drops the chosen style list and returns to the gallery tab. The tab is switched before Fill
// because FillGallery reads it to choose what to list.
void TListForm::DissociateStyle()
{
    if (!m_editor.ChosenStyleList())
        return;
    m_editor.ChooseStyleList(nullptr);
    if (auto* tabs = Find<TTabControl>("TabCtrl2"))
        tabs->SetTabIndex(0);
    Fill();
}

// Rebuilds m_items for the tab shown, resets the layout records to the same size and gives the box
// one empty row per item, as the rows are drawn by DrawGalleryItem. The pointers in m_items belong
// to the gallery or the editor, so this must run after formats are added or removed.
void TListForm::FillGallery()
{
    TListGalleryStore& gallery = ListGallery();
    m_items.clear();
    m_galleryPicked = false;
    const bool styleTab = StyleTabShown();
    // The Add button is left out because Fill shows it according to the edited list, on either
    // tab.
    for (const TGalleryButton& button : GalleryButtons)
        if (button.Command != TCommandId::ListGalleryAdd)
            ShowControl(button.Name, !styleTab);
    ShowControl("AssociateBtn", styleTab);
    ShowControl("DissociateBtn", styleTab);
    if (styleTab) {
        m_items = m_editor.StyleLists();
        m_itemRecords.assign(m_items.size(), TListLayoutRecord{});
        if (auto* box = Find<TListBox>("LstBx")) {
            box->Items().Clear();
            for (size_t i = 0; i < m_items.size(); ++i)
                box->Items().AddW(u"");
            // On this tab the selected row follows the editor's choice, not the row selected
            // before the refill.
            const auto chosen = std::find(m_items.begin(), m_items.end(), m_editor.ChosenStyleList());
            box->SetItemIndex(chosen == m_items.end() ? -1 : int32_t(chosen - m_items.begin()));
        }
        UpdateGalleryButtons();
        return;
    }
    // A null item stands for "no list" and comes first. Code that reads m_items therefore has to
    // test the pointer as well as the index.
    if (m_editor.Flags() & ListDialogFlag::NoListItem)
        m_items.push_back(nullptr);
    const int32_t kind = m_editor.Kind();
    // Only formats of the current kind are listed; with no kind (below 0) all of them are.
    for (const auto& list : gallery.Load().Lists())
        if (kind < 0 || int32_t(list->GetKind()) == kind)
            m_items.push_back(list.get());
    m_itemRecords.assign(m_items.size(), TListLayoutRecord{});
    if (auto* box = Find<TListBox>("LstBx")) {
        // Read before Clear, which empties the box. The old position is kept but limited to the
        // last row: 5 with four rows left becomes 3, and -1 stays -1.
        const int32_t selected = box->ItemIndex();
        box->Items().Clear();
        for (size_t i = 0; i < m_items.size(); ++i)
            box->Items().AddW(u"");
        box->SetItemIndex(std::min(selected, int32_t(m_items.size()) - 1));
    }
    UpdateGalleryButtons();
}

// The selected row, or -1 when nothing is selected or the index lies outside m_items, so a result
// of 0 or more can be used as an index at once. The item found there may still be null.
int32_t TListForm::SelectedItem()
{
    auto* box = Find<TListBox>("LstBx");
    const int32_t index = box ? box->ItemIndex() : -1;
    return index >= 0 && index < int32_t(m_items.size()) ? index : -1;
}

void TListForm::SelectItem(int32_t index)
{
    if (auto* box = Find<TListBox>("LstBx"))
        box->SetItemIndex(index);
    UpdateGalleryButtons();
}

// Decides both whether a button is enabled and whether GalleryCommand runs at all. The command
// code leans on this: Add may use the current list, and Edit, Delete, the moves and Set default
// may use the selected format, without testing for null.
bool TListForm::IsGalleryCommandEnabled(TCommandId command)
{
    if (command == TCommandId::ListGalleryRestore)
        return ListGallery().Customised();
    const int32_t index = SelectedItem();
    model::TAutoList* format = index >= 0 ? m_items[size_t(index)] : nullptr;
    const model::TAutoList* current = m_editor.Current();
    switch (command) {
    case TCommandId::ListGalleryAdd:
        return current != nullptr;
    case TCommandId::ListGalleryNew:
        return true;
    case TCommandId::ListGalleryLoad:
        if (index < 0)
            return false;
        // Loading the "no list" row makes sense only while there is a list to drop.
        if (!format)
            return current != nullptr;
        // A format equal to the edited list has nothing to load. The kinds are compared too, since
        // equal levels alone do not make the lists the same kind.
        return !current || !format->SameLevels(*current, 0) || current->GetKind() != format->GetKind();
    case TCommandId::ListGalleryEdit:
    case TCommandId::ListGalleryDelete:
        return format != nullptr;
    case TCommandId::ListGalleryMoveLeft:
    case TCommandId::ListGalleryMoveRight: {
        if (!format)
            return false;
        // Moves go within the formats of one kind, so the ends are those of that kind's list and
        // not of the whole gallery.
        const std::vector<model::TAutoList*>& kind = ListGallery().KindList(int32_t(format->GetKind()));
        return command == TCommandId::ListGalleryMoveLeft ? kind.front() != format : kind.back() != format;
    }
    case TCommandId::ListGallerySetDefault:
        return format && !ListGallery().IsDefault(*format);
    default:
        return false;
    }
}

void TListForm::UpdateGalleryButtons()
{
    if (StyleTabShown()) {
        const int32_t index = SelectedItem();
        EnableControl("AssociateBtn", index >= 0 && m_items[size_t(index)] != m_editor.ChosenStyleList());
        EnableControl("DissociateBtn", m_editor.ChosenStyleList() != nullptr);
        return;
    }
    for (const TGalleryButton& button : GalleryButtons)
        EnableControl(button.Name, IsGalleryCommandEnabled(button.Command));
    if (auto* button = Find<TButton>("DefaultBtn")) {
        const int32_t index = SelectedItem();
        if (index >= 0 && m_items[size_t(index)])
            button->SetHint(
                FormatMessageText("Définir le format sélectionné comme format de liste %s par défaut",
                                  GalleryKindName(int32_t(m_items[size_t(index)]->GetKind()))));
    }
}

// Gallery commands change the shared gallery at once, apart from the list this dialog returns. The
// Cancel button is therefore renamed to "close", as it no longer takes back everything done here.
void TListForm::MarkGalleryChanged()
{
    ListGallery().MarkChanged();
    if (auto* cancel = Buttons().ButtonCtl(TDlgButtonKind::Cancel))
        cancel->SetCaption("Fermer");
}

// Runs one gallery command on the selected row. The enabled test is repeated here because double
// click and OK come in without going through a button.
void TListForm::GalleryCommand(TCommandId command)
{
    if (!IsGalleryCommandEnabled(command))
        return;
    TListGalleryStore& gallery = ListGallery();
    const int32_t index = SelectedItem();
    model::TAutoList* format = index >= 0 ? m_items[size_t(index)] : nullptr;
    // Refills the rows and selects a format by its pointer, since adding or moving shifts the
    // indexes. A format not among the rows, for instance one of another kind, leaves nothing
    // selected.
    auto selectList = [this](const model::TAutoList* list) {
        FillGallery();
        const auto at = std::find(m_items.begin(), m_items.end(), list);
        SelectItem(at == m_items.end() ? -1 : int32_t(at - m_items.begin()));
    };
    switch (command) {
    case TCommandId::ListGalleryAdd: {
        model::TAutoList* current = m_editor.Current();
        if (!ValidateLevel())
            return;
        // The identical format is selected before the question, so the user can see it behind the
        // message; answering No leaves it selected.
        if (const int32_t same = gallery.Find(*current); same >= 0) {
            selectList(gallery.Load().Lists()[size_t(same)].get());
            if (ShowMessageBox(
                    "La Listothèque de Corvalen contient déjà un format de liste identique. Ajouter le "
                    "présent format de liste ferait double-emploi. Voulez-vous toujours ajouter ce "
                    "format de liste à la Listothèque de Corvalen ?",
                    TMessageKind::Confirmation, MessageButtons::Yes | MessageButtons::No) != ModalResult::Yes)
                return;
        }
        model::TAutoList* added = gallery.Add(*current);
        MarkGalleryChanged();
        selectList(added);
        return;
    }
    case TCommandId::ListGalleryLoad:
        // The format is null for the "no list" row, which the editor takes as dropping the list.
        // Fill then refills the gallery and clears m_galleryPicked.
        m_editor.LoadFormat(format);
        Fill();
        return;
    case TCommandId::ListGalleryNew:
    case TCommandId::ListGalleryEdit: {
        const bool isNew = command == TCommandId::ListGalleryNew;
        // A new format starts from the gallery's default of the current kind; with no kind yet, -1
        // becomes 0 and the bullet default is used.
        const model::TAutoList* source = isNew ? gallery.DefaultList(std::max(0, m_editor.Kind())) : format;
        if (!source)
            return;
        model::TDoc& galleryDoc = gallery.Load();
        // The nested dialog works on a copy that belongs to the gallery's document, so cancelling
        // it leaves the stored format as it was.
        auto copy = std::make_unique<model::TAutoList>(&galleryDoc);
        copy->AssignToDocument(*source, galleryDoc);
        TListChoice choice{copy.get(), false};
        int32_t level = 0;
        // The kind can be chosen only for a new format while no list is being edited. Otherwise it
        // stays fixed, so that the result still fits among the rows of this kind. Neither case
        // sets the Gallery flag, so the nested dialog has no gallery half.
        const uint32_t flags = isNew && !m_editor.Current() ? 0u : uint32_t(ListDialogFlag::OneKind);
        if (!ShowListFormatDialog(choice, level, galleryDoc,
                                  isNew ? u"Nouveau format de liste" : u"Modifier le format de liste",
                                  nullptr, m_options, flags) ||
            !choice.List)
            return;
        // The dialog may return another list or the copy itself. In the second case the copy is
        // released, so that two owners do not delete the same object.
        const std::unique_ptr<model::TAutoList> result(choice.List != copy.get() ? choice.List
                                                                                 : copy.release());
        if (isNew) {
            selectList(gallery.Add(*result));
        } else {
            // The stored format is changed in place, so format remains the pointer to select
            // afterwards.
            gallery.Modify(*format, *result);
            selectList(format);
        }
        MarkGalleryChanged();
        return;
    }
    case TCommandId::ListGalleryDelete:
        // Each kind needs its default, which New takes as its source, so the default is refused
        // before the question is asked.
        if (gallery.IsDefault(*format)) {
            ShowInformation(
                "Le format de liste sélectionné ne peut pas être supprimé car c'est le format de liste "
                "par défaut de la Listothèque de Corvalen.");
            return;
        }
        if (ShowMessageBox("Voulez-vous vraiment retirer le format de liste sélectionné de la Listothèque de "
                           "Corvalen ?",
                           TMessageKind::Confirmation,
                           MessageButtons::Yes | MessageButtons::No) != ModalResult::Yes)
            return;
        if (gallery.Remove(*format) == TGalleryChange::Done) {
            MarkGalleryChanged();
            FillGallery();
            // The row that moved up takes the selection; after removing the last of five rows
            // (index 4) it is index 3.
            SelectItem(std::min(index, int32_t(m_items.size()) - 1));
        }
        return;
    case TCommandId::ListGalleryMoveLeft:
    case TCommandId::ListGalleryMoveRight:
        if (gallery.Move(*format, command == TCommandId::ListGalleryMoveLeft ? -1 : 1) ==
            TGalleryChange::Done) {
            MarkGalleryChanged();
            selectList(format);
        }
        return;
    case TCommandId::ListGallerySetDefault:
        gallery.SetDefault(*format);
        MarkGalleryChanged();
        selectList(format);
        return;
    case TCommandId::ListGalleryRestore:
        if (ShowMessageBox("Voulez-vous vraiment rétablir la Listothèque d'origine de Corvalen ?",
                           TMessageKind::Confirmation,
                           MessageButtons::Yes | MessageButtons::No) != ModalResult::Yes)
            return;
        // Restore replaces gallery formats, so the pointers in m_items are out of date until Fill
        // rebuilds them. MarkGalleryChanged is not used here, as it would also call MarkChanged on
        // the gallery just restored; only the button text is set.
        gallery.Restore();
        if (auto* cancel = Buttons().ButtonCtl(TDlgButtonKind::Cancel))
            cancel->SetCaption("Fermer");
        Fill();
        return;
    default:
        return;
    }
}

// Draws the preview, both as the box's paint handler and straight from handlers that changed a
// value. Each drawing refreshes m_previewRecord, which the enlarged preview depends on.
void TListForm::PaintPreview()
{
    auto* box = Find<TPaintBox>("PreviewPntBx");
    if (!box)
        return;
    graphics::TCanvas& canvas = box->Canvas();
    TListPreviewRequest request = PreviewRequest();
    request.Layout = &m_previewRecord;
    // One pixel is left on each side for the frame, which is drawn afterwards in the brush colour
    // set just before it.
    DrawListPreview(canvas, {1, 1, box->Width() - 1, box->Height() - 1}, request);
    canvas.Brush().SetColor(graphics::TColor(host::GetSysColor(host::syscolor::BtnShadow)));
    canvas.FrameRect({0, 0, box->Width(), box->Height()});
}

// Draws the single bullet of the edited level. It passes no layout record, so the one of the main
// preview stays as it was.
void TListForm::PaintBullet()
{
    auto* box = Find<TPaintBox>("BulPntBx");
    if (!box || !m_editor.Current())
        return;
    graphics::TCanvas& canvas = box->Canvas();
    TListPreviewRequest request;
    request.List = m_editor.Current();
    request.CurrentLevel = m_editor.Level();
    request.Doc = &m_doc;
    request.Background = 0x00FFFFFF;
    request.Options = &CollectStyleNames(m_editor.Current());
    request.Flags = ListPreviewFlag::OneBullet;
    request.Items = 1;
    DrawListPreview(canvas, {1, 1, box->Width() - 1, box->Height() - 1}, request);
    canvas.Brush().SetColor(graphics::TColor(host::GetSysColor(host::syscolor::WindowText)));
    canvas.FrameRect({0, 0, box->Width(), box->Height()});
}

void TListForm::DrawGalleryItem(int32_t index, const host::TRect& rect, uint32_t state)
{
    auto* box = Find<TListBox>("LstBx");
    if (!box || index < 0 || index >= int32_t(m_items.size()))
        return;
    graphics::TCanvas& canvas = box->Canvas();
    // The pointer to this row's record is passed to the drawing below, so the vector must have its
    // full size before the address is taken.
    if (m_itemRecords.size() != m_items.size())
        m_itemRecords.resize(m_items.size());
    TListPreviewRequest request = GalleryRequest(index);
    request.Layout = &m_itemRecords[size_t(index)];
    // The two pixels left on each side are those taken by the two selection frames, so the frames
    // do not cover the preview.
    const host::TRect inner{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::BtnFace)), rect);
    DrawListPreview(canvas, inner, request);
    m_itemRecords[size_t(index)].ItemIndex = index;
    if (state & 1) {
        const graphics::TColor selection = graphics::TColor(host::GetSysColor(host::syscolor::Highlight));
        canvas.Brush().SetColor(selection);
        canvas.FrameRect({rect.Left, rect.Top, rect.Right, rect.Bottom});
        canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
    }
}

// Checks the boxes of the level on screen before its values are used; true when there is no list.
// Only the boxes of the visible panel are tested, since those of the other one may hold values of
// another level.
bool TListForm::ValidateLevel()
{
    model::TAutoList* list = m_editor.Current();
    if (!list)
        return true;
    const bool bullet = model::IsBulletFormat(m_editor.EditedLevel().NumberFormat);
    const std::vector<const char*> boxes =
        bullet ? std::vector<const char*>{"BulIndentEdt", "BulTextIndentEdt"}
               : std::vector<const char*>{"StartEdt", "NumPosEdt", "NumTextIndentEdt"};
    for (const char* name : boxes) {
        auto* box = Find<TUpDownEdit>(name);
        // Disabled boxes are passed over, so the start value does not block OK when the format is
        // "none".
        if (box && box->Enabled() && !box->Validate())
            return false;
    }
    // Values typed but not taken (a first-line indent past the range) are refused here too.
    for (const char* name : boxes) {
        auto* box = Find<TUpDownEdit>(name);
        if (!box || std::string_view(name) == "StartEdt")
            continue;
        const bool text = std::string_view(name).find("Text") != std::string_view::npos;
        const int32_t shown = text ? m_editor.TextIndent() : m_editor.LabelPosition();
        // A box that still shows the level's own value has nothing left to take. A difference
        // means the typed value was refused earlier, so it is offered once more and a second
        // refusal shows the allowed range.
        if (box->Value() == model::TwipsToUnits(shown))
            continue;
        if (!(text ? m_editor.SetTextIndent(box->GetTwips()) : m_editor.SetLabelPosition(box->GetTwips()))) {
            ShowWarning(FormatMessageText(FormatMessageText("Le nombre doit être compris entre %s et %s.",
                                                            host::Utf16ToUtf8(box->FormatValue(box->Min()))),
                                          host::Utf16ToUtf8(box->FormatValue(box->Max()))));
            return false;
        }
    }
    return true;
}

// The whole list counts only while the scope box is shown with its second item selected; in every
// other case the answer is the paragraphs.
TListScope TListForm::Scope()
{
    auto* scope = Find<TComboBox>("ApplyCmbBx");
    return scope && scope->Visible() && scope->ItemIndex() == 1 ? TListScope::WholeList
                                                                : TListScope::Paragraphs;
}

void TListForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // A format the user picked in the gallery is what OK takes, as when it was loaded first.
    if (m_galleryPicked && !StyleTabShown() && IsGalleryCommandEnabled(TCommandId::ListGalleryLoad))
        GalleryCommand(TCommandId::ListGalleryLoad);
    // Runs after a picked format has been loaded, so it is that format's values which are checked.
    // A failed check gives None, which keeps the dialog open.
    SetModalResult(ValidateLevel() ? ModalResult::Ok : ModalResult::None);
}

// Runs the dialog modally. On cancel it returns false with choice, level and scope unchanged. On
// OK, choice receives the editor's result, whose list may be null for "no list"; scope may be null
// when the caller has no use for it.
bool ShowListFormatDialog(TListChoice& choice, int32_t& level, model::TDoc& doc, std::u16string_view caption,
                          TListScope* scope, const TListPreviewOptions& options, uint32_t flags)
{
    auto form = std::make_unique<TListForm>(nullptr, doc, choice, level, caption, options, flags);
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    if (scope)
        *scope = form->Scope();
    choice = form->Editor().TakeResult(level);
    return true;
}

} // namespace dialogs

// ---- the commands that run the dialog and the bullet choosers on the document

namespace dialogs {

namespace {

/// The list of the selection's paragraphs: a list, none, or several.
TListChoice ListOfSelection(model::TDoc& doc, int32_t& level)
{
    const model::TParFormat& format = doc.Select().CurrentParFormat;
    // Paragraphs with different levels leave the attribute unset, and level 0 is used then; a set
    // value is clamped to 0..8.
    level = model::IsParAttrUnset(format, model::ParAttr::ListLevel)
                ? 0
                : std::clamp<int32_t>(format.ListLevel, 0, 8);
    // A selection whose list attribute is unset covers paragraphs that differ in it, which is
    // reported as several lists. With a bare caret the code goes on to the handle instead.
    if (doc.Select().HasSelection() && model::IsParAttrUnset(format, model::ParAttr::List))
        return {nullptr, true};
    const model::TListHandle handle = model::ListOf(format);
    // The handle is turned into a pointer only after the document confirms that it owns the list;
    // an unknown handle counts as no list.
    if (handle == model::TListHandle::None || !doc.OwnsList(handle))
        return {};
    return {model::TAutoList::FromHandle(handle), false};
}

/// A list of the document with these levels that no style carries; nullptr when none.
model::TAutoList* SameListInDocument(model::TDoc& doc, const model::TAutoList& levels)
{
    for (const auto& list : doc.Lists())
        if (list->SameLevels(levels, 0) && !editing::ListUsedByStyle(doc, *list))
            return list.get();
    return nullptr;
}

/// The chooser of a bullet level at the caret, on a copy of the list: the list takes the copy when
/// the selection holds all its paragraphs, else the copy becomes a list of its own for the selection.
bool ChangeBulletAtCaret(model::TDoc& doc, const std::function<bool(model::TListLevel&)>& choose)
{
    int32_t level = 0;
    const TListChoice choice = ListOfSelection(doc, level);
    if (!choice.List)
        return false;
    // The chooser edits this copy, so a cancelled chooser leaves the document untouched. The copy
    // is freed at the end, and a new list therefore gets its own levels through AssignToDocument.
    auto copy = std::make_unique<model::TAutoList>(&doc);
    copy->Assign(*choice.List);
    // A simple list has its level at 0, even if the paragraph carries another level number.
    model::TListLevel& edited = copy->Level(copy->IsSimple() ? 0 : level);
    if (!model::IsBulletFormat(edited.NumberFormat) || !choose(edited))
        return false;
    if (editing::ListLevelFullySelected(doc, *choice.List, editing::AnyListLevel)) {
        editing::actions::RedefineList(doc, *choice.List, *copy);
    } else {
        model::TAutoList* added = doc.NewList();
        added->AssignToDocument(*copy, doc);
        editing::actions::ApplyList(doc, *added);
    }
    doc.Select().SelectionChanged();
    return true;
}

} // namespace

bool ShowListDialog(model::TDoc& doc)
{
    int32_t level = 0;
    TListChoice choice = ListOfSelection(doc, level);
    // Kept because choice.List may be replaced by a copy on the next lines, while redefining the
    // whole list must name the document's own list.
    model::TAutoList* given = choice.List;
    // The dialog shows the indents the paragraphs use.
    std::unique_ptr<model::TAutoList> inUse = given ? CopyWithIndentsInUse(doc, *given) : nullptr;
    if (inUse)
        choice.List = inUse.get();
    TListScope scope = TListScope::Paragraphs;
    const TListPreviewOptions options;
    if (!ShowListFormatDialog(choice, level, doc, u"Liste", &scope, options,
                              ListDialogFlag::Gallery | ListDialogFlag::NoListItem | ListDialogFlag::Scope))
        return false;
    if (choice.Several)
        return false; // nothing chosen for a selection over several lists
    const std::unique_ptr<model::TAutoList> result(choice.List);
    // No list in an accepted result means the user chose "no list", so the paragraphs lose theirs.
    if (!result) {
        editing::actions::RemoveListFromParagraphs(doc);
    } else if (given && scope == TListScope::WholeList) {
        editing::actions::RedefineList(doc, *given, *result);
    } else {
        // Reached for the paragraph scope, and also for the whole-list scope when the selection
        // had no list to redefine. A matching list of the document is reused, so applying the same
        // format repeatedly does not add a new list each time.
        model::TAutoList* list = SameListInDocument(doc, *result);
        if (!list) {
            list = doc.NewList();
            list->AssignToDocument(*result, doc);
        }
        editing::actions::ApplyList(doc, *list);
    }
    doc.Select().SelectionChanged();
    return true;
}

bool ShowBulletsDialog(model::TDoc& doc)
{
    return ShowEditListFormatDialog(doc);
}

// Like the two bullet commands below, it asks CheckListGovernedByStyle first and opens no dialog
// when that says no. The title passed in is that of the command.
bool ShowEditListFormatDialog(model::TDoc& doc)
{
    if (!editing::CheckListGovernedByStyle(doc, u"Modifier le format de liste"))
        return false;
    return ShowListDialog(doc);
}

bool ShowBulletSymbolDialog(model::TDoc& doc)
{
    if (!editing::CheckListGovernedByStyle(doc, u"Choisir le symbole à utiliser comme puce"))
        return false;
    return ChangeBulletAtCaret(doc, [](model::TListLevel& level) { return ChooseBulletSymbol(level); });
}

bool ShowBulletPictureDialog(model::TDoc& doc)
{
    if (!editing::CheckListGovernedByStyle(doc, u"Choisir l'image à utiliser comme puce"))
        return false;
    return ChangeBulletAtCaret(doc,
                               [&doc](model::TListLevel& level) { return ChooseBulletPicture(level, doc); });
}

} // namespace dialogs

// ---- the choosers the bullet buttons and commands use

namespace dialogs {

namespace {

/// The symbols dialog as a chooser: OK takes the character shown and closes.
class TBulletSymbolForm final : public TInsertSymbolForm {
public:
    TBulletSymbolForm(const std::u16string& font, char16_t code) : TInsertSymbolForm(nullptr, nullptr)
    {
        SetCaption("Choisir le symbole à utiliser comme puce");
        if (TDlgButton* ok = Buttons().ButtonCtl(TDlgButtonKind::Ok))
            ok->SetCaption("OK");
        if (TDlgButton* cancel = Buttons().ButtonCtl(TDlgButtonKind::Cancel))
            cancel->SetCaption("Annuler");
        Chooser().SetFont(font);
        Chooser().SelectCode(code);
        Refresh();
    }
    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
            return;
        // The insert dialog's memory of its last character is not the bullet's business.
        TGeneralOptions& options = GeneralOptions();
        const std::u16string font = options.InsSymbolFont;
        const int32_t code = options.InsSymbolChar;
        // Accepts the character through the base dialog's own insertion step, which uses the two
        // options saved above. When it reports false the dialog stays open for another choice.
        const bool chosen = InsertCurrent();
        options.InsSymbolFont = font;
        options.InsSymbolChar = code;
        SetModalResult(chosen ? ModalResult::Ok : ModalResult::None);
    }
};

} // namespace

// Asks for a bullet character, starting from the given font and code. Both are written only on
// success, so they keep their values after a cancel or an unusable character.
bool AskBulletSymbolWithForm(std::u16string& font, char16_t& code)
{
    auto form = std::make_unique<TBulletSymbolForm>(font, code);
    if (form->ShowModal() != ModalResult::Ok)
        return false;
    const uint32_t chosen = form->Chooser().CurrentCode();
    // The code has to fit one char16_t and must not be a control character. Without the upper
    // limit 0x1F600 would be cut to 0xF600, a different character.
    if (chosen < 32 || chosen > 0xFFFF)
        return false;
    font = form->Chooser().Font();
    code = char16_t(chosen);
    return true;
}

// Returns the chosen file name, or an empty string when the dialog is cancelled, so callers have
// to test for empty.
std::u16string AskBulletPictureWithDialog(const std::u16string& name, const std::u16string& folder)
{
    TOpenDialog dialog(nullptr);
    dialog.Title = "Choisir l'image à utiliser comme puce";
    // Pairs of a description and its patterns, separated by bars: first the picture types, then
    // all files.
    dialog.Filter = "Images|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.emf;*.wmf;*.svg|Tous les fichiers|*";
    dialog.FileName = name;
    dialog.InitialDir = folder;
    return dialog.Execute() ? dialog.FileName : std::u16string();
}

} // namespace dialogs
