/*
 * Runs three dialogs for saving a document as an e-book: the main one for metadata, cover and
 * options, and two it opens for page margins and font exceptions. TEbookForm::Init loads the
 * option records and the document into the controls. After that ControlChange writes option
 * changes straight back to the records, while the typed texts and the cover choice wait in the
 * controls until GetOptions or ApplyCoverChoice reads them. The cover box and m_entries share one
 * index, with an extra last item that asks for a file. The preview rereads the records, so they
 * must be stored before it runs.
 */
#include "packages/epub/EbookDialogs.h"

#include "editing/Actions.h"
#include "platform/ui/ModalRun.h"
#include "editing/EditActions.h"
#include "editing/Formatting.h"
#include "editing/paste/Paste.h"
#include "editing/ShapePictures.h"
#include "editing/Typing.h"
#include "editing/Undo.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "host/shell/Desktop.h"
#include "host/locale/Language.h"
#include "layout/FontManager.h"
#include "packages/html/HtmlText.h"
#include "packages/html/WebPageDialog.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TParFormat.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TempFiles.h"

#include <algorithm>
#include <filesystem>

namespace packages {

using namespace platform;

namespace {

// Indexed by the field numbers of TSaveDocAsEbookOptions: Init and GetOptions pair edit and field
// by position alone, so a new or moved field needs the same change here. If Count grew without a
// new name, the last element would be a null pointer.
constexpr const char* MetadataEdits[TSaveDocAsEbookOptions::Count] = {
    "TitleEdt", "AuthorEdt",   "SubjectEdt", "DescEdt",  "PubEdt",
    "IdEdt",    "CoverageEdt", "RightsEdt",  "PriceEdt", "DateEdt"};

// Also the order in which CheckMargins tests the edits. MarginOfEdit below must keep step with it:
// "RightEdt" is edit 2, and MarginOfEdit[2] is 1, the right margin of the options.
constexpr const char* MarginEdits[4] = {"TopEdt", "LeftEdt", "RightEdt", "BottomEdt"};
/// The margins of the options are left, right, top, bottom; the dialog asks top, left, right, bottom.
constexpr int MarginOfEdit[4] = {2, 0, 1, 3};
// The position in this table is the value kept in the records, 2 for "cm" for example. Reordering
// it would change the meaning of settings already saved, and a seventh unit would need the clamps
// to 0..5 widened.
constexpr const char16_t* MarginUnits[6] = {u"%", u"in", u"cm", u"em", u"pt", u"px"};

void SetBit(uint32_t& flags, uint32_t bit, bool on)
{
    flags = on ? flags | bit : flags & ~bit;
}

/// "," and "." turned into the user's decimal separator.
std::u16string WithUserSeparator(std::u16string text)
{
    const char16_t separator = host::DecimalSeparator();
    for (char16_t& c : text)
        if (c == u',' || c == u'.')
            c = separator;
    return text;
}

/// A margin as the options keep it: "," turned into ".".
std::string StoredMargin(const std::u16string& text)
{
    std::string stored = host::Utf16ToUtf8(text);
    std::replace(stored.begin(), stored.end(), ',', '.');
    return stored;
}

// Accepts digits with at most one separator, in any position. "1,5" becomes "1.5" and passes with
// two digits and one dot; ".5" passes too. Empty text, "." alone, "1.2,3" (two dots), a sign or a
// space all fail, so a margin that passes can't be negative.
bool IsMarginNumber(const std::u16string& text)
{
    const std::string stored = StoredMargin(text);
    if (stored.empty())
        return false;
    size_t digits = 0, dots = 0;
    for (char c : stored) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++dots;
        else
            return false;
    }
    return digits > 0 && dots <= 1;
}

bool FileExists(const std::u16string& path)
{
    std::error_code error;
    // The error_code overload reports a failure as false instead of throwing. A directory gives
    // false as well.
    return std::filesystem::is_regular_file(host::Utf16ToUtf8(path), error);
}

std::u16string FileNameOnly(const std::u16string& path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
    return path.substr(path.rfind(u'/') + 1);
}

std::u16string DefaultAskPictureFile()
{
    TOpenDialog dialog(nullptr);
    dialog.Title = "Image de couverture";
    dialog.Filter = "Images|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg|Tous les fichiers|*";
    dialog.FolderSlot = 5;
    // An empty string stands for a cancelled dialog; PickCoverFile relies on that. With several
    // files only the first counts.
    return dialog.Execute() && !dialog.Files.empty() ? dialog.Files.front() : std::u16string();
}

bool DefaultOpenPreview(const std::u16string& file)
{
    return host::OpenUrlOnDesktop("file://" + HtmlAddress(file, false));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The options and the remembered metadata

TEbookOptions EbookOptionsFromRecords()
{
    const TLoadSaveOptions& loadSave = LoadSaveOptions();
    const TGeneralOptions& general = GeneralOptions();
    TEbookOptions options;
    options.PageMargins = loadSave.Flags & LoadSaveFlags::EbookPageMargins;
    options.ContinuousNotes = loadSave.Flags & LoadSaveFlags::EbookContinuousNotes;
    options.NoteBraces = loadSave.Flags & LoadSaveFlags::EbookNoteBraces;
    options.ManualLists = general.FlagsDOff & FlagsDOff::EbookManualLists;
    options.Limit300 = general.FlagsDOn & FlagsDOn::EbookLimit300;
    // Clamped because the value selects an item in the unit box, which has six: a stored 9 is read
    // as 5. The font mode is clamped to 0..2 for the same reason, before it is cast to the
    // enumeration.
    options.MarginUnit = std::clamp<int32_t>(loadSave.EbookMargUnit, 0, 5);
    options.Margins = loadSave.EbookMargins;
    options.FontMode = TEbookFonts(std::clamp<int32_t>(loadSave.EbookFntSave, 0, 2));
    options.EmbedExceptions = loadSave.EbookFntEmbedEx;
    return options;
}

// Writes the same fields that EbookOptionsFromRecords reads; an option added to one needs its
// counterpart in the other. SetBit leaves the neighbouring flags alone, since the flag words hold
// other settings too.
void StoreEbookOptions(const TEbookOptions& options)
{
    TLoadSaveOptions& loadSave = LoadSaveOptions();
    TGeneralOptions& general = GeneralOptions();
    SetBit(loadSave.Flags, LoadSaveFlags::EbookPageMargins, options.PageMargins);
    SetBit(loadSave.Flags, LoadSaveFlags::EbookContinuousNotes, options.ContinuousNotes);
    SetBit(loadSave.Flags, LoadSaveFlags::EbookNoteBraces, options.NoteBraces);
    SetBit(general.FlagsDOff, FlagsDOff::EbookManualLists, options.ManualLists);
    SetBit(general.FlagsDOn, FlagsDOn::EbookLimit300, options.Limit300);
    // Clamped before the cast to a byte: 256 would otherwise be cut to 0 and select the first
    // unit, whereas now it becomes 5.
    loadSave.EbookMargUnit = uint8_t(std::clamp<int32_t>(options.MarginUnit, 0, 5));
    loadSave.EbookMargins = options.Margins;
    loadSave.EbookFntSave = uint8_t(std::clamp<int32_t>(int32_t(options.FontMode), 0, 2));
    loadSave.EbookFntEmbedEx = options.EmbedExceptions;
}

std::u16string EbookMetadataKey(const model::TDoc& doc)
{
    if (doc.GetStateFlag(model::TStateFlag::ClipCollectorDocument))
        return std::u16string(TDocumentMemoryList::KeptEntryName);
    return doc.FileName;
}

TSaveDocAsEbookOptions InitialEbookMetadata(const model::TDoc& doc)
{
    const TDocumentMemoryList& list = GetOptionsHolder().EbookMeta;
    TSaveDocAsEbookOptions metadata;
    // Gives a view into the entry's own bytes, not a copy, so it must be decoded while the list
    // entry still exists, as both uses below do at once.
    auto blockOf = [](const TDocumentMemoryList::TEntry& entry) {
        return std::string_view(reinterpret_cast<const char*>(entry.Data.data()), entry.Data.size());
    };
    // A remembered block wins outright: the document's defaults and the last book are not mixed
    // into it, so a field the user left empty isn't filled in again from them.
    if (const TDocumentMemoryList::TEntry* entry = list.Find(EbookMetadataKey(doc))) {
        DecodeEbookMeta(blockOf(*entry), metadata);
        return metadata;
    }
    metadata = DefaultEbookMetadata(doc);
    const std::u16string& last = LoadSaveOptions().EbookLastSavedDoc;
    // Publisher and rights tend to be the same from book to book, so these two are carried over;
    // the other fields come from the document. With no last key, or a key the list doesn't hold,
    // the defaults stay as they are.
    if (const TDocumentMemoryList::TEntry* entry = last.empty() ? nullptr : list.Find(last)) {
        TSaveDocAsEbookOptions previous;
        DecodeEbookMeta(blockOf(*entry), previous);
        metadata[TSaveDocAsEbookOptions::Publisher] = previous[TSaveDocAsEbookOptions::Publisher];
        metadata[TSaveDocAsEbookOptions::Rights] = previous[TSaveDocAsEbookOptions::Rights];
    }
    return metadata;
}

void RememberEbookMetadata(const std::u16string& key, const TSaveDocAsEbookOptions& metadata)
{
    const std::string block = EncodeEbookMeta(metadata);
    // The key set here and the last key set below must match, because InitialEbookMetadata looks
    // the last key up in this same list.
    GetOptionsHolder().EbookMeta.Set(key, std::vector<uint8_t>(block.begin(), block.end()));
    LoadSaveOptions().EbookLastSavedDoc = key;
}

// ---------------------------------------------------------------------------------------------
// TEbookForm

template <typename T> T* TEbookForm::Find(const char* name) const
{
    // Null both when no component has the name and when it has another class, so callers test the
    // result and skip a control that the layout lacks.
    return dynamic_cast<T*>(FindComponent(name));
}

TEbookForm::TEbookForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterPackageLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(37610);
    if (TDlgButton* ok = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        ok->SetWideCaption(u"Enregistrer");
    // These four are plain members with defaults, so a caller can replace the file question, the
    // sub-dialogs or the reader before using the form. An empty one is tolerated where it is
    // called.
    AskPictureFile = DefaultAskPictureFile;
    EditMargins = EditEbookPageMargins;
    EditEmbedExceptions = EditEbookEmbedExceptions;
    OpenPreview = DefaultOpenPreview;
    // One handler serves all the controls; ControlChange tells them apart by the sender. The
    // metadata edits are not connected, since their text is read only when it is needed.
    auto change = [this](TComponent* sender) {
        ControlChange(sender);
    };
    // Set before the cover box is configured, and before Init makes thumbnails, because both use
    // it. A scaled 66 gives 62; a scaled 10 would give 6 and is raised to 8.
    m_itemHeight = std::max(model::ScaleByUIFont(66) - 4, 8);
    if (auto* covers = Find<TComboBox>("CoverCmbBx")) {
        covers->SetStyle(csOwnerDrawFixed);
        covers->SetItemHeight(m_itemHeight);
        covers->OnMeasureItem = [this](TComponent*, int32_t, int32_t& height) {
            height = m_itemHeight;
        };
        covers->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect, TOwnerDrawState) {
            DrawCoverItem(index, rect);
        };
    }
    for (const char* name : {"MargChkBx", "NoteContNumChkBx", "EncloseNoteRefChkBx", "ManLstChkBx",
                             "Limit300ChkBx", "MargSetupBtn", "EmbedExBtn", "PreviewBtn"})
        if (auto* button = Find<TButtonControl>(name))
            button->OnClick = change;
    for (const char* name : {"CoverCmbBx", "FntCmbBx"})
        if (auto* combo = Find<TComboBox>(name))
            combo->OnChange = change;
}

TEbookForm::~TEbookForm() = default;

void TEbookForm::Init(model::TDoc& doc)
{
    m_doc = &doc;
    // Makes ControlChange return at once while the controls are being filled. Otherwise a change
    // reported halfway would store the state of check boxes not yet set over the saved options.
    m_filled = false;
    const TSaveDocAsEbookOptions metadata = InitialEbookMetadata(doc);
    for (int field = 0; field < TSaveDocAsEbookOptions::Count; ++field)
        if (auto* edit = Find<TEdit>(MetadataEdits[field]))
            edit->SetWideCaption(metadata[field]);

    m_entries.clear();
    // Entry 0 is the "no cover" entry, and it is the choice unless a candidate below is marked as
    // chosen.
    m_entries.push_back(TCoverEntry{});
    m_chosen = 0;
    for (const TAvailableCover& cover : CollectCoverCandidates(doc)) {
        // The size before the push is the index the candidate is about to get: with "none" and one
        // picture already in the list, the second picture becomes entry 2.
        if (cover.Chosen)
            m_chosen = int32_t(m_entries.size());
        m_entries.push_back(
            TCoverEntry{TCoverEntry::TKind::Picture, cover,
                        cover.Shape ? MakeCoverThumbnail(*cover.Shape, m_itemHeight) : nullptr});
    }
    FillCoverComboBox();

    const TEbookOptions options = EbookOptionsFromRecords();
    auto check = [&](const char* name, bool on) {
        if (auto* box = Find<TCheckBox>(name))
            box->SetChecked(on);
    };
    check("MargChkBx", options.PageMargins);
    check("NoteContNumChkBx", options.ContinuousNotes);
    check("EncloseNoteRefChkBx", options.NoteBraces);
    check("ManLstChkBx", options.ManualLists);
    check("Limit300ChkBx", options.Limit300);
    if (auto* fonts = Find<TComboBox>("FntCmbBx"))
        fonts->SetItemIndex(int32_t(options.FontMode));
    // Must be set before the call below, which would otherwise do nothing. That call brings the
    // margin and exception buttons in line with the options just loaded; its null sender keeps it
    // from opening a dialog or a preview.
    m_filled = true;
    ControlChange(nullptr);
}

// Rebuilds the items from m_entries in the same order, so an item's index is also its entry's
// index. "None", two pictures and a file give items 0 to 3, and the file question becomes item 4,
// equal to m_entries.size(). Pictures are numbered on their own, so "Image 1" is entry 1. The
// selection goes back to m_chosen; a caller that wants another entry selects it afterwards.
void TEbookForm::FillCoverComboBox()
{
    auto* combo = Find<TComboBox>("CoverCmbBx");
    if (!combo)
        return;
    combo->Items().Clear();
    int32_t picture = 0;
    for (const TCoverEntry& entry : m_entries) {
        switch (entry.Kind) {
        case TCoverEntry::TKind::None:
            combo->Items().AddW(u"Aucun(e)");
            break;
        case TCoverEntry::TKind::Picture:
            combo->Items().AddW(u"Image " + host::Utf8ToUtf16(std::to_string(++picture)));
            break;
        case TCoverEntry::TKind::File:
            combo->Items().AddW(FileNameOnly(entry.Cover.FileName));
            break;
        }
    }
    combo->Items().AddW(u"Choisir un fichier...");
    combo->SetItemIndex(m_chosen);
}

void TEbookForm::DrawCoverItem(int32_t index, const host::TRect& rect)
{
    auto* combo = Find<TComboBox>("CoverCmbBx");
    if (!combo)
        return;
    graphics::TCanvas& canvas = combo->Canvas();
    // The background is painted first, so an index outside the items, such as -1 for no selection,
    // still leaves a clean rectangle.
    canvas.FillRect(rect);
    if (index < 0 || index >= combo->Items().Count())
        return;
    // The last item has no entry, hence the test against the size; it takes the text path below,
    // like an entry without a thumbnail.
    graphics::TBitmap* thumbnail =
        size_t(index) < m_entries.size() ? m_entries[size_t(index)].Thumbnail.get() : nullptr;
    if (thumbnail) {
        // Half of the space left over goes on each side: a 62-wide thumbnail in a 100-wide
        // rectangle starts 19 from the left.
        canvas.Draw(rect.Left + (rect.Right - rect.Left - thumbnail->Width()) / 2,
                    rect.Top + (rect.Bottom - rect.Top - thumbnail->Height()) / 2, thumbnail);
        return;
    }
    // "Aucun(e)", the entry that asks for a file, and a picture that cannot be read: their text,
    // word-wrapped and centred in a square of the item height.
    const int32_t side = std::min(rect.Right - rect.Left, m_itemHeight);
    const int32_t left = rect.Left + (rect.Right - rect.Left - side) / 2;
    host::TRect square{left, rect.Top, left + side, rect.Bottom};
    host::TDeviceContext* dc = canvas.Handle();
    dc->SetBkMode(host::TBkMode::Transparent);
    dc->SetTextColor(graphics::ResolveColor(canvas.Font().Color()));
    const std::u16string text = combo->Items().GetW(index);
    host::TRect measured = square;
    // DT_CALCRECT only measures, and it works on a copy so that the square keeps its width for the
    // real drawing. Text 30 high in a square of 62 is moved down by 16; text that is too tall
    // starts at the top rather than above the item.
    const int32_t height = host::DrawText(
        *dc, text, measured, host::DT_CENTER | host::DT_WORDBREAK | host::DT_CALCRECT | host::DT_NOPREFIX);
    square.Top += std::max(0, (square.Bottom - square.Top - height) / 2);
    host::DrawText(*dc, text, square, host::DT_CENTER | host::DT_WORDBREAK | host::DT_NOPREFIX);
}

void TEbookForm::SelectCover(int32_t entry)
{
    if (auto* combo = Find<TComboBox>("CoverCmbBx")) {
        combo->SetItemIndex(entry);
        ControlChange(combo);
    }
}

// Called once ControlChange has put the selection back on m_chosen, so returning early, on a
// cancel or an unreadable file, leaves the box on a real entry. The new file is only selected
// here; the document takes it in ApplyCoverChoice.
void TEbookForm::PickCoverFile()
{
    auto* combo = Find<TComboBox>("CoverCmbBx");
    const std::u16string file = AskPictureFile ? AskPictureFile() : std::u16string();
    if (file.empty() || !combo)
        return;
    // The picture must be readable before it becomes a choice.
    model::TShape* probe = editing::CreateShapeFromPictureFile(*m_doc, file, editing::DetectPictureKind,
                                                               editing::PictureFileOption::NoMessage);
    if (!probe) {
        ShowErrorFmtW("Impossible d'ouvrir le fichier \"%s\".", file);
        return;
    }
    // The probe is a shape created in the document just for this test. The thumbnail has to be
    // made from it before the next line deletes it.
    std::shared_ptr<graphics::TBitmap> thumbnail = MakeCoverThumbnail(*probe, m_itemHeight);
    m_doc->Shapes().DeleteShape(probe);
    // There is at most one file entry, and it is the last one: a second file replaces the first
    // instead of adding an item. Entries for the document's pictures therefore keep their indexes.
    if (m_entries.back().Kind != TCoverEntry::TKind::File)
        m_entries.push_back(TCoverEntry{TCoverEntry::TKind::File, {}, nullptr});
    m_entries.back().Cover.FileName = file;
    m_entries.back().Thumbnail = std::move(thumbnail);
    const int32_t entry = int32_t(m_entries.size()) - 1;
    FillCoverComboBox();
    // FillCoverComboBox has just selected m_chosen, so the file's entry must be selected again
    // afterwards.
    combo->SetItemIndex(entry);
}

void TEbookForm::ControlChange(TComponent* sender)
{
    if (!m_filled)
        return;
    auto* combo = Find<TComboBox>("CoverCmbBx");
    // Without the test for a null sender, a null sender and a missing box would compare equal and
    // the null box would be used. The same test further down keeps Init's call from matching a
    // missing button.
    if (sender && sender == combo && combo->ItemIndex() == int32_t(m_entries.size())) {
        combo->SetItemIndex(m_chosen);
        PickCoverFile();
    }
    // Starts from the stored options because the unit, margins and exceptions have no control in
    // this dialog; built from the controls alone, they would be lost in the store below.
    TEbookOptions options = EbookOptionsFromRecords();
    auto checked = [&](const char* name, bool current) {
        auto* box = Find<TCheckBox>(name);
        return box ? box->Checked() : current;
    };
    options.PageMargins = checked("MargChkBx", options.PageMargins);
    if (auto* button = Find<TButton>("MargSetupBtn"))
        button->SetEnabled(options.PageMargins);
    // With nothing selected (-1), the stored font mode is kept.
    if (auto* fonts = Find<TComboBox>("FntCmbBx"); fonts && fonts->ItemIndex() >= 0)
        options.FontMode = TEbookFonts(std::clamp<int32_t>(fonts->ItemIndex(), 0, 2));
    if (auto* button = Find<TButton>("EmbedExBtn"))
        button->SetVisible(options.FontMode == TEbookFonts::Embedded);
    options.ContinuousNotes = checked("NoteContNumChkBx", options.ContinuousNotes);
    options.NoteBraces = checked("EncloseNoteRefChkBx", options.NoteBraces);
    options.ManualLists = checked("ManLstChkBx", options.ManualLists);
    options.Limit300 = checked("Limit300ChkBx", options.Limit300);
    // The sub-dialogs edit the local options, which are then stored along with the rest. Their
    // result can be ignored: the default ones leave their argument untouched unless the user
    // accepts.
    if (sender && sender == FindComponent("MargSetupBtn") && EditMargins)
        EditMargins(options);
    if (sender && sender == FindComponent("EmbedExBtn") && EditEmbedExceptions)
        EditEmbedExceptions(options.EmbedExceptions);
    // Has to come before Preview, which reads the options from the records again rather than
    // receiving them from here.
    StoreEbookOptions(options);
    if (sender && sender == FindComponent("PreviewBtn"))
        Preview();
}

// Exports to a temporary file with the cover chosen in the dialog. The exporter works on the
// document itself, so the cover is applied to it first and taken out again after the export.
void TEbookForm::Preview()
{
    if (!CheckValues())
        return;
    const std::u16string file = NewTempFileName(u".epub");
    const bool changed = ApplyCoverChoice();
    ExportEbook(*m_doc, file, GetOptions(), EbookOptionsFromRecords());
    // Undo runs only if ApplyCoverChoice changed something; otherwise it would take back the
    // user's own last edit. A single undo is enough because all of that method's steps are joined
    // into one. The redo tail is then cleared so that the preview's change can't be redone.
    if (changed) {
        editing::UndoLast(*m_doc);
        editing::ClearRedoTail(*m_doc);
        // The document is back as it was: its cover is the one chosen before.
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].Kind == TCoverEntry::TKind::Picture && m_entries[i].Cover.Chosen)
                m_chosen = int32_t(i);
    }
    if (!OpenPreview || !OpenPreview(file))
        ShowInformation("Désolé, mais Corvalen n'a pas trouvé de lecteur de fichiers EPUB sur votre système, "
                        "ou alors il y a des difficultés à le lancer.");
}

// Checks title, date and cover in that order and stops at the first problem, so the user gets one
// message at a time. A missing control counts as valid, and so does an empty date.
bool TEbookForm::CheckValues()
{
    auto* title = Find<TEdit>("TitleEdt");
    if (title && title->GetWideCaption().empty()) {
        title->SetFocus();
        ShowInformation("Cette valeur ne peut pas être vide");
        return false;
    }
    auto* date = Find<TEdit>("DateEdt");
    if (date && !date->GetWideCaption().empty() && !IsValidPublicationDate(date->GetWideCaption())) {
        date->SetFocus();
        ShowInformation("La date de publication doit suivre un des formats suivants : aaaa, aaaa-MM, ou bien "
                        "aaaa-MM-jj.");
        return false;
    }
    auto* combo = Find<TComboBox>("CoverCmbBx");
    const int32_t entry = combo ? combo->ItemIndex() : -1;
    // The file may have been moved or deleted since it was picked. The upper bound leaves out the
    // item that asks for a file, which has no entry.
    if (entry >= 0 && entry < int32_t(m_entries.size()) && !m_entries[size_t(entry)].Cover.FileName.empty() &&
        !FileExists(m_entries[size_t(entry)].Cover.FileName)) {
        ShowErrorFmtW("Impossible d'ouvrir le fichier \"%s\".", m_entries[size_t(entry)].Cover.FileName);
        return false;
    }
    return true;
}

TSaveDocAsEbookOptions TEbookForm::GetOptions() const
{
    TSaveDocAsEbookOptions metadata;
    for (int field = 0; field < TSaveDocAsEbookOptions::Count; ++field)
        if (auto* edit = Find<TEdit>(MetadataEdits[field]))
            metadata[field] = edit->GetWideCaption();
    return metadata;
}

bool TEbookForm::ApplyCoverChoice()
{
    auto* combo = Find<TComboBox>("CoverCmbBx");
    const int32_t entry = combo ? combo->ItemIndex() : m_chosen;
    // The item that asks for a file has an index equal to the size, so it is refused here together
    // with no selection. Choosing the current cover again leaves the document and its undo list
    // alone.
    if (!m_doc || entry < 0 || entry >= int32_t(m_entries.size()) || entry == m_chosen)
        return false;
    model::TDoc& doc = *m_doc;
    const TCoverEntry& choice = m_entries[size_t(entry)];
    // Copies, because the steps below work through the live selection and move it.
    const model::TDocPosition caret = doc.Select().Caret;
    const model::TDocPosition anchor = doc.Select().SelectionAnchor;
    int32_t shift = 0;

    // Every step below joins the first one's undo step.
    bool first = true;
    // The first step runs as an ordinary action and the later ones are chained to it. Which one is
    // first depends on the case: deleting the old bookmark if there is one, else the first
    // insertion. Preview's single undo relies on every edit here going through this function.
    auto step = [&](const std::function<void()>& action) {
        if (first) {
            first = false;
            action();
            return;
        }
        editing::TChainedAction chained(doc, model::TOperationKind(35));
        action();
    };
    auto toStart = [&] {
        doc.Select().ClearSelection(0);
        model::MakePosition(0, 0, doc.Select().Caret);
        doc.Select().SelectionAnchor = doc.Select().Caret;
    };
    bool hadBookmark = false;
    for (const auto& field : doc.Fields().All())
        if (field->Kind == model::ObjectKind::Bookmark && field->Text == u"_ebook_cover")
            hadBookmark = true;
    // Deleted after the loop, not inside it, so that the field list isn't changed while it is
    // being walked. The old bookmark goes first, leaving one of that name after the insertion.
    if (hadBookmark)
        step([&] { editing::actions::DeleteBookmark(doc, u"_ebook_cover"); });
    switch (choice.Kind) {
    case TCoverEntry::TKind::None:
        // The choice of no cover is recorded as well: an empty bookmark at the very start, which
        // covers no picture.
        toStart();
        step([&] { editing::actions::InsertBookmark(doc, u"_ebook_cover"); });
        break;
    case TCoverEntry::TKind::Picture: {
        const TAvailableCover& cover = choice.Cover;
        // A picture takes up one position in its paragraph, so the selection from Offset to Offset
        // + 1 covers exactly it, and the bookmark is laid over that.
        doc.Select().SetSelection(cover.Paragraph, cover.Offset, cover.Paragraph, cover.Offset + 1, 0);
        step([&] { editing::actions::InsertBookmark(doc, u"_ebook_cover"); });
        break;
    }
    case TCoverEntry::TKind::File: {
        // The file becomes a picture in a new first paragraph. Its style and alignment are set
        // before the paste, so that the old first paragraph, now the second, keeps its own. The
        // caret is sent back to the start after typing, because the edit moves it.
        toStart();
        step([&] { editing::actions::TypeText(doc, u"\r"); });
        // One paragraph now stands before the old text: a caret that was in paragraph 3 has to
        // return to paragraph 4.
        shift = 1;
        toStart();
        editing::TApplyStyleArgs style;
        style.Style = 0;
        step([&] { editing::actions::ApplyStyle(doc, {}, style); });
        model::TParFormat centred;
        model::ClearParFormat(centred);
        centred.Alignment = model::ParAlign::Center;
        step([&] { editing::actions::FormatParagraphs(doc, {}, centred); });
        toStart();
        editing::TPasteData data;
        data.Kind = editing::TPasteKind::File;
        data.Value = 7;
        data.Text = choice.Cover.FileName;
        data.Command = editing::PasteMode::Ordinary;
        step([&] { editing::actions::Paste(doc, data); });
        // The picture is the book's cover: the bookmark over it says so.
        if (doc.ParagraphLength(0) > 1) {
            doc.Select().SetSelection(0, 0, 0, 1, 0);
            step([&] { editing::actions::InsertBookmark(doc, u"_ebook_cover"); });
        }
        break;
    }
    }
    // The caret and the selection go back where they were (after the new paragraph).
    const int32_t last = doc.ParagraphCount() - 1;
    // Limited to the last paragraph, so that the position stays inside the document.
    const int32_t anchorParagraph = std::min(anchor.Paragraph + shift, last);
    const int32_t caretParagraph = std::min(caret.Paragraph + shift, last);
    if (anchor.Paragraph == caret.Paragraph && anchor.Offset == caret.Offset)
        doc.Select().ClearSelection(0);
    else
        doc.Select().SetSelection(anchorParagraph, anchor.Offset, caretParagraph, caret.Offset, 0);
    // Set after the selection, and separately, so that the caret and the anchor each return to
    // their own end even when the text was selected backwards.
    model::MakePosition(caretParagraph, caret.Offset, doc.Select().Caret);
    model::MakePosition(anchorParagraph, anchor.Offset, doc.Select().SelectionAnchor);
    for (TCoverEntry& other : m_entries)
        other.Cover.Chosen = false;
    // From here on this entry counts as the document's cover, so a second call with the same
    // selection returns false without editing.
    m_chosen = entry;
    return true;
}

/// Whether a click of the button row asks the dialog to accept: any but Annuler.
static bool AsksToAccept(TComponent* sender)
{
    // A sender that is not a button of the row, null included, counts as accepting, so it still
    // goes through the checks.
    auto* button = dynamic_cast<TDlgButton*>(sender);
    return !button || button->ButtonKind() != TDlgButtonKind::Cancel;
}

// Cancel skips the checks, so a wrong value can't hold the user in the dialog. For the other
// buttons the inherited handler runs only once the values pass; until then the modal result is
// reset and the dialog stays open. The cover is not applied here.
void TEbookForm::DlgButtonClick(TComponent* sender)
{
    if (!AsksToAccept(sender))
        return;
    if (!CheckValues())
        SetModalResult(ModalResult::None);
    else
        TStdDlgForm::DlgButtonClick(sender);
}

// ---------------------------------------------------------------------------------------------
// TEbookPgMargForm

template <typename T> T* TEbookPgMargForm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TEbookPgMargForm::TEbookPgMargForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterPackageLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
}

void TEbookPgMargForm::Init(const TEbookOptions& options)
{
    if (auto* units = Find<TComboBox>("UnitCmbBx")) {
        units->Items().Clear();
        for (const char16_t* unit : MarginUnits)
            units->Items().AddW(unit);
        units->SetItemIndex(std::clamp<int32_t>(options.MarginUnit, 0, 5));
    }
    // A margin kept as "1.5" is shown as "1,5" to a user whose decimal separator is a comma, and
    // Store turns it back into "1.5".
    for (int i = 0; i < 4; ++i)
        if (auto* edit = Find<TEdit>(MarginEdits[i]))
            edit->SetWideCaption(
                WithUserSeparator(host::Utf8ToUtf16(options.Margins[size_t(MarginOfEdit[i])])));
}

void TEbookPgMargForm::Store(TEbookOptions& options) const
{
    // With no unit selected, the one already in the options stays.
    if (auto* units = Find<TComboBox>("UnitCmbBx"); units && units->ItemIndex() >= 0)
        options.MarginUnit = units->ItemIndex();
    for (int i = 0; i < 4; ++i)
        if (auto* edit = Find<TEdit>(MarginEdits[i]))
            options.Margins[size_t(MarginOfEdit[i])] = StoredMargin(edit->GetWideCaption());
}

bool TEbookPgMargForm::CheckMargins()
{
    // Stops at the first bad margin and puts the focus there, so the warning refers to the focused
    // edit.
    for (const char* name : MarginEdits) {
        auto* edit = Find<TEdit>(name);
        if (edit && !IsMarginNumber(edit->GetWideCaption())) {
            edit->SetFocus();
            ShowWarning("Le nombre spécifié n'est pas valide.");
            return false;
        }
    }
    return true;
}

void TEbookPgMargForm::DlgButtonClick(TComponent* sender)
{
    if (!AsksToAccept(sender))
        return;
    if (!CheckMargins())
        SetModalResult(ModalResult::None);
    else
        TStdDlgForm::DlgButtonClick(sender);
}

// The form holds its own copy in its controls, and the options are written only after OK, when
// CheckMargins has already passed. On any other result the caller's options are unchanged.
bool EditEbookPageMargins(TEbookOptions& options)
{
    auto form = std::make_unique<TEbookPgMargForm>(nullptr);
    form->Init(options);
    if (form->ShowModal() != ModalResult::Ok)
        return false;
    form->Store(options);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TEbookEmbedForm

template <typename T> T* TEbookEmbedForm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TEbookEmbedForm::TEbookEmbedForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterPackageLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
}

// Splits at "||" and drops empty pieces: "A||B" gives A and B, "A||||B" gives the same, and "A||"
// gives just A.
static std::vector<std::u16string> SplitExceptions(std::u16string_view exceptions)
{
    std::vector<std::u16string> names;
    while (!exceptions.empty()) {
        const size_t bar = exceptions.find(u"||");
        const std::u16string_view name = exceptions.substr(0, bar);
        if (!name.empty())
            names.emplace_back(name);
        // Must leave the loop before the prefix is removed: npos + 2 would wrap round to 1 and cut
        // into the last name.
        if (bar == std::u16string_view::npos)
            break;
        exceptions.remove_prefix(bar + 2);
    }
    return names;
}

void TEbookEmbedForm::Init(const std::vector<std::u16string>& families, std::u16string_view exceptions)
{
    auto* list = Find<TCheckListBox>("LstBx");
    if (!list)
        return;
    std::vector<std::u16string> names = families;
    const std::vector<std::u16string> saved = SplitExceptions(exceptions);
    // Saved names that are not among the families are listed too. Exceptions builds its result
    // from the list alone, so an exception for a font missing on this system would otherwise
    // vanish on OK. Families A and B with the saved "B||C" give A, B and C, with B and C checked.
    for (const std::u16string& name : saved)
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    // Sorting comes first because unique removes only neighbouring duplicates.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    list->Items().Clear();
    for (const std::u16string& name : names) {
        const int32_t index = list->Items().AddW(name);
        if (std::find(saved.begin(), saved.end(), name) != saved.end())
            list->SetChecked(index, TCheckListBox::Checked);
    }
    list->AddSelectAllBox();
}

std::u16string TEbookEmbedForm::Exceptions() const
{
    auto* list = Find<TCheckListBox>("LstBx");
    std::u16string joined;
    if (!list)
        return joined;
    for (int32_t i = 0; i < list->Items().Count(); ++i) {
        // Reads the list from top to bottom, so the names come out sorted whatever order they were
        // saved in. With nothing checked the result is empty, which SplitExceptions reads as no
        // exceptions.
        if (list->GetChecked(i) != TCheckListBox::Checked)
            continue;
        if (!joined.empty())
            joined += u"||";
        joined += list->Items().GetW(i);
    }
    return joined;
}

bool EditEbookEmbedExceptions(std::u16string& exceptions)
{
    std::vector<std::u16string> families;
    // Without a font manager the list shows just the saved exceptions, which can still be
    // unchecked.
    if (const layout::TFontManager* manager = layout::TFontManager::Instance())
        for (const auto& entry : manager->FillFontList())
            families.push_back(entry.first);
    auto form = std::make_unique<TEbookEmbedForm>(nullptr);
    form->Init(families, exceptions);
    if (form->ShowModal() != ModalResult::Ok)
        return false;
    exceptions = form->Exceptions();
    return true;
}

} // namespace packages
