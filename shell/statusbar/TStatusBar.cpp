// The status bar: its fields, the zoom slider, the message and the progress gauge.

#include "shell/statusbar/TStatusBar.h"
#include "dialogs/tools/SettingsDialogs.h"
#include "dialogs/tools/StringListPopup.h"
#include "shell/commands/ShellToolDialogHost.h"
#include "editing/fields/FieldRegistry.h"
#include "panels/search/WordOccurrences.h"
#include "platform/dialogs/Menus.h"
#include "shell/bars/BarContextMenus.h"
#include "shell/bars/BarDropDowns.h"

#include "host/base/Numeric.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "graphics/Glyphs.h"
#include "language/spell/SpellPass.h"
#include "language/spell/Spelling.h"
#include "docwindow/TDocForm.h"
#include "layout/Caret.h"
#include "graphics/GraphicsObjects.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "shell/commands/Commands.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"
#include "shell/statusbar/WritingGoal.h"
#include "model/NumberText.h"
#include "host/locale/Language.h"
#include "model/Languages.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace shell {

using host::TRect;

// Lays out, paints and operates the status bar. UpdateTexts turns the document's facts into
// strings, measures those that changed and widens their fields; Arrange then places the fields,
// and Paint draws from these stored values. For the mouse, HitTest maps a point to a field,
// MouseDown only records the press and MouseUp carries out the click, while a timer repeats zoom
// steps on a held button. The free functions hold the geometry and the rules, so that painting,
// hit testing and hints work from the same numbers. While a message is set it takes the place of
// the fields, for painting and for hit testing alike.
static constexpr int32_t DefaultWidths[StatusFieldCount] = {40, 40, 40, 20,  53, 50, 33, 30,  30, 30,
                                                            30, 50, 50, 100, 24, 24, 24, 150, 40, 24};
static constexpr uintptr_t RepeatTimerId = 1;

// Returns the mask of shown fields that must give way because the bar is too narrow. Fields 0 to
// 14 each count one unit more than their width, for the separators. With the default widths all
// shown, unit 1 and no free sides, the total is 882 + 15 = 897; a bar of 800 drops field 13 (100 +
// 1), which leaves 796 and fits.
uint32_t RoomHiddenFields(const std::array<int32_t, StatusFieldCount>& widths, uint32_t shown,
                          int32_t barWidth, int32_t unit, int32_t freeSides)
{
    int64_t total = int64_t(unit) * freeSides;
    for (int field = 0; field < StatusFieldCount; ++field)
        if (shown & (1u << field))
            total += widths[size_t(field)] + (field <= 14 ? unit : 0);
    uint32_t hidden = 0;
    // Fields are dropped from 13 down to 0, one at a time, until the rest fits. Those from 14 on
    // are never dropped, so a very narrow bar can still overflow.
    for (int field = 13; field >= 0 && total > barWidth; --field)
        if (shown & (1u << field)) {
            hidden |= 1u << field;
            total -= widths[size_t(field)] + unit;
        }
    return hidden;
}

// Computes the slider's parts from the field's rectangle. Painting, clicks, dragging and hints all
// call it with the same text height, margin and unit; a caller that passed others would react
// beside what is drawn.
TZoomSlider MakeZoomSlider(const TRect& field, int32_t textHeight, int32_t margin, int32_t unit)
{
    int32_t b = textHeight + 2 * unit;
    // The button's side gets the parity of the unit, so that a stroke one unit thick can sit in
    // its middle. With text height 14 and unit 1 the side goes from 16 to 17, which leaves 8
    // pixels on both sides of the stroke.
    if ((b & 1) != (unit & 1))
        ++b;
    const int32_t top = field.Top + (field.Height() - b) / 2;
    TZoomSlider slider;
    slider.Minus = {field.Left + margin, top, field.Left + margin + b, top + b};
    slider.Plus = {field.Right - margin - b, top, field.Right - margin, top + b};
    // The track keeps four units away from each button, which leaves room for the thumb's half
    // width of two units at either end.
    slider.Track = {slider.Minus.Right + 4 * unit, top + 3 * unit, slider.Plus.Left - 4 * unit,
                    top + b - 3 * unit};
    return slider;
}

// Places the thumb on two linear scales that meet at 100 % in the middle: 10 to 100 on the left
// half, 100 to 500 on the right. With a half of 50 pixels, zoom 55 gives 25 - 50 = -25 and zoom
// 300 gives +25 from the centre.
TRect TZoomSlider::Thumb(int32_t zoom, int32_t unit) const
{
    const int32_t h = Half();
    const int32_t offset =
        zoom >= 100 ? host::MulDiv(h, zoom - 100, 400) : host::MulDiv(h, zoom - 10, 90) - h;
    const int32_t centre = Track.Left + h + offset;
    return {centre - 2 * unit, Track.Top - 2 * unit, centre + 2 * unit, Track.Bottom + 2 * unit};
}

// Rounds a value that is not negative to the nearest multiple, using integer division: 125 by 10
// gives 130, and 12 by 5 gives 10.
static int32_t RoundToMultiple(int32_t value, int32_t step)
{
    return (value + step / 2) / step * step;
}

// The inverse of Thumb, rounded to steps of 5 below 100 % and of 10 above. With a half of 62
// pixels, x at 31 from the track's left gives 45 + 10 = 55; x at 30 right of the centre gives 31 *
// 400 / 62 + 100 = 300. Positions beyond the ends are held to 10 and 500, which dragging relies
// on.
int32_t TZoomSlider::ZoomAt(int32_t x, int32_t unit) const
{
    const int32_t h = Half();
    const int32_t d = x - Track.Left - h;
    // Two units on either side of the centre snap to 100 %, which would otherwise be hard to hit.
    // The test of `h` also keeps a track without width from dividing by zero below.
    if (std::abs(d) <= 2 * unit || h <= 0)
        return 100;
    if (d < 0)
        return std::max(10, RoundToMultiple(host::MulDiv(x - Track.Left, 90, h) + 10, 5));
    // The added 1 lets the last pixel of the right half, where d is h - 1, reach the full 500.
    return std::min(500, RoundToMultiple(host::MulDiv(d + 1, 400, h) + 100, 10));
}

TSliderPart TZoomSlider::PartAt(host::TPoint point, int32_t zoom, int32_t unit) const
{
    if (Minus.Contains(point))
        return TSliderPart::Minus;
    if (Plus.Contains(point))
        return TSliderPart::Plus;
    // The thumb lies over the track, so it has to be tested first; otherwise it could not be
    // grabbed.
    if (Thumb(zoom, unit).Contains(point))
        return TSliderPart::Thumb;
    // For the mouse the track is as tall as the buttons, so that a click just above or below the
    // thin drawn line still counts.
    TRect track = Track;
    track.Top = Minus.Top;
    track.Bottom = Minus.Bottom;
    return track.Contains(point) ? TSliderPart::Track : TSliderPart::None;
}

int32_t SteppedZoom(int32_t zoom, bool plus)
{
    return plus ? std::min(500, zoom + 10) : std::max(10, zoom - 10);
}

// The first repeat needs more than 350 ms since the press, each later one more than 50 ms since
// the step before. For a press at 1000, a tick at 1350 does nothing and one at 1400 steps.
bool ZoomRepeatDue(int64_t pressTime, int64_t lastStepTime, int32_t repeats, int64_t now)
{
    return repeats == 0 ? now - pressTime > 350 : now - lastStepTime > 50;
}

int32_t GaugeBlocks(int32_t position, int32_t minimum, int32_t maximum)
{
    // An empty range shows no block and must return here, since its length is the divisor below.
    // For a range of 0 to 100, position 55 fills 11 of the 20 blocks.
    if (maximum == minimum)
        return 0;
    return host::MulDiv(position, 20, maximum - minimum);
}

// Decides what a count refers to. Field 10, the file size, never refers to a selection of text.
// With three documents selected and some text selected as well, field 9 tells of the selection and
// field 10 of the three documents.
TCountScope CountScope(int field, bool selection, int32_t selectedDocuments)
{
    if (selectedDocuments > 1 && (field == 10 || !selection))
        return TCountScope::SelectedDocuments;
    return selection && field != 10 ? TCountScope::Selection : TCountScope::Document;
}

// Fields without a case of their own are clickable if the number is in range. The slider answers
// false because the mouse methods handle it separately, before they ask.
bool IsClickableField(int field, bool saveEnabled)
{
    switch (field) {
    case 2:
        return saveEnabled;
    case 4:
    case 11:
    case 12:
    case SliderField:
        return false;
    default:
        return field >= 0 && field < StatusFieldCount;
    }
}

// Indexed by the value of TStatusSpell, so the order must follow that enumeration from Off to
// Running.
static const char* const SpellHints[] = {
    "La vérification automatique de l'orthographe est désactivée",
    "Cliquez pour lancer la vérification automatique de l'orthographe",
    "La vérification de l'orthographe est terminée. Aucune erreur à signaler",
    "La vérification de l'orthographe est terminée. Certains mots sont associés à la langue <aucune>\rou "
    "bien "
    "ils appartiennent à une langue qui n'a pas de vérificateur orthographique installé.\r\rCliquez pour "
    "aller "
    "au mot suivant",
    "La vérification de l'orthographe est terminée. D'éventuelles erreurs d'orthographe ont été "
    "détectées.\r\rCliquez pour aller au mot suivant",
    "La vérification automatique de l'orthographe est en cours",
};

// Rows are fields 7 to 10, columns the values of TCountScope: document, selected documents,
// selection. The last entry of the file size's row only fills the table, as CountScope never
// yields a selection for field 10.
static const char* const CountHints[4][3] = {
    {"Nombre de caractères dans le document (sans les espaces)",
     "Nombre de caractères dans les documents sélectionnés (sans les espaces)",
     "Nombre de caractères dans la sélection (sans les espaces)"},
    {"Nombre de caractères dans le document (avec les espaces)",
     "Nombre de caractères dans les documents sélectionnés (avec les espaces)",
     "Nombre de caractères dans la sélection (avec les espaces)"},
    {"Nombre de mots dans le document", "Nombre de mots dans les documents sélectionnés",
     "Nombre de mots dans la sélection"},
    {"Taille du fichier", "Taille combinée des fichiers sélectionnés", "Taille du fichier"},
};

// `offset` is measured from the field's left. Each icon keeps its own slot whether or not the
// others show, so the bit number is the slot number and an unset bit gives no hint.
std::string StatusIconHint(int32_t offset, int32_t slotWidth, uint8_t icons)
{
    static constexpr const char* IconHints[] = {
        "Copie de secours disponible", "Document restauré (copie de secours)", "Document COD crypté"};
    if (offset < 0 || slotWidth <= 0)
        return {};
    // Whatever lies right of the third slot belongs to it: with slots of 15 pixels, offset 47
    // would be slot 3 and becomes 2.
    const int32_t slot = std::min(2, offset / slotWidth);
    return icons & (1u << slot) ? IconHints[slot] : std::string();
}

std::string LanguageFieldText(model::TLanguageId language)
{
    if (language == model::UnsetLanguage)
        return {};
    // The short tag is used only for an identifier that fits 16 bits and whose table entry has
    // exactly that identifier; any other language falls through to its full name.
    if (const uint32_t raw = model::Raw(language); raw <= 0xFFFF)
        if (const host::TLanguageInfo* info = host::FindLanguage(uint16_t(raw));
            info && info->LanguageId == raw && info->Tag)
            return info->Tag;
    return host::Utf16ToUtf8(model::LanguageName(language));
}

std::string StatusFieldHint(int field, const TStatusHintFacts& facts)
{
    static constexpr const char* RightClickOptions = ".\r\rClic droit pour voir les options.";
    std::string hint;
    switch (field) {
    case 2:
        hint = "Modifié/Non modifié";
        if (facts.Modified)
            hint += ".\r\rCliquez pour enregistrer les modifications.";
        return hint;
    case 4:
        return {};
    case 3:
        return "Insertion/Refrappe.\r\rCliquez pour changer de mode.";
    case 5:
        return "Langue actuelle.\r\rCliquez pour la changer..\r\rClic droit pour voir les options.";
    case 6:
        // A state outside Off to Running has no entry in SpellHints and must leave before the
        // table is indexed.
        if (facts.SpellState < TStatusSpell::Off || facts.SpellState > TStatusSpell::Running)
            return {};
        return std::string(SpellHints[int32_t(facts.SpellState)]) + RightClickOptions;
    case 7:
    case 8:
    case 9:
    case 10:
        // The row is the field's number less 7 and the column its count scope, so the hint names
        // the same scope on which ClickField bases its choice of statistics.
        return std::string(CountHints[field - 7]
                                     [size_t(CountScope(field, facts.Selection, facts.SelectedDocuments))]) +
               ".\r\rCliquez pour voir les statistiques détaillées.";
    case 11:
        return std::string("Durée d'écriture (Heures:Minutes:Secondes)") + RightClickOptions;
    case 12:
        hint = "Vitesse d'écriture";
        if (!facts.SpeedReady)
            hint += ".\r\rIl vous faut taper plus de texte pour que cette information soit disponible";
        return hint + RightClickOptions;
    case 13:
        hint = "Objectif d'écriture.\r\rCliquez pour spécifier le nombre de mots ou de caractères que vous "
               "voulez "
               "ajouter à ce document.";
        if (facts.GoalNegative)
            hint += "\r\rAttention ! Vous avez retiré plus de texte que vous n'en avez ajouté après avoir "
                    "spécifié votre objectif d'écriture.";
        return hint;
    case ZoomField:
        return "Facteur de zoom.\r\rCliquez pour afficher les options du zoom.";
    case 19:
        return "Mode de couleur";
    default:
        hint = "Position actuelle du curseur d'insertion.\r\rCliquez pour atteindre un autre emplacement.";
        if (facts.Bookmarks)
            hint += "\r\rClic droit pour atteindre un signet.";
        return hint;
    }
}

// ---------------------------------------------------------------------------------------------

TStatusBar::TStatusBar(platform::TComponent* owner) : platform::TCustomControl(owner)
{
    SetName("StatusBar");
    SetAlign(platform::alBottom);
    // The defaults are starting widths only: UpdateTexts enlarges them as longer texts arrive and
    // does not shrink them again.
    for (int field = 0; field < StatusFieldCount; ++field)
        m_width[size_t(field)] = DefaultWidths[field];
    m_shown = uint32_t(platform::ViewOptions().SBarPanels3);
    SetHeight(Canvas().TextHeight() + Unit() + 2 * m_textTop + 8);
}

TStatusBar::~TStatusBar() = default;

const char* TStatusBar::ClassName() const
{
    return "TStatusBar";
}

// The thickness of lines and the base of all spacing here. It is at least 1, so separators and
// frames do not vanish when the line width comes out as zero.
int32_t TStatusBar::Unit() const
{
    return std::max(1, graphics::LineWidth());
}

void TStatusBar::SetShownFields(uint32_t fields)
{
    // The chosen fields are kept apart from those hidden for lack of room, so a field dropped in a
    // narrow bar returns when the bar grows.
    m_shown = fields;
    Arrange();
    Invalidate();
}

void TStatusBar::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    platform::TCustomControl::SetBounds(left, top, width, height);
    Arrange();
}

// Places the visible fields in two runs: 0 to 13 from the left edge with one unit between them,
// the rest without gaps against the right edge. It has to run after each change of the width, the
// shown fields or a field's width, because FieldRect reads the positions it stores.
void TStatusBar::Arrange()
{
    const int32_t u = Unit();
    const uint32_t hidden = RoomHiddenFields(m_width, m_shown, Width(), u, 0);
    if (hidden != m_roomHidden) {
        m_roomHidden = hidden;
        Invalidate();
    }
    const uint32_t visible = m_shown & ~m_roomHidden;
    // Starting one unit before the edge puts the first visible field at 0, since each field first
    // adds its separator.
    int32_t x = -u;
    int32_t used = 0;
    for (int field = 0; field < StatusFieldCount; ++field) {
        if (!(visible & (1u << field)))
            continue;
        if (field < 14) {
            x += u;
            m_left[size_t(field)] = x;
            x += m_width[size_t(field)];
        } else {
            used += m_width[size_t(field)];
        }
    }
    // The right run starts where it ends flush with the bar, but not before the left run is over.
    // With unit 1, width 800 and field 13 dropped from the defaults, that is max(509, 800 - 286) =
    // 514.
    int32_t right = std::max(x + u, Width() - used);
    for (int field = 14; field < StatusFieldCount; ++field)
        if (visible & (1u << field)) {
            m_left[size_t(field)] = right;
            right += m_width[size_t(field)];
        }
}

TRect TStatusBar::FieldRect(int field) const
{
    // A hidden field still has the position of an earlier layout in m_left, so it must give an
    // empty rectangle. Paint skips a field by that emptiness.
    if (field < 0 || field >= StatusFieldCount || !((m_shown & ~m_roomHidden) & (1u << field)))
        return {};
    return {m_left[size_t(field)], Unit(), m_left[size_t(field)] + m_width[size_t(field)], Height()};
}

uint8_t TStatusBar::HitTest(host::TPoint point) const
{
    // While a message covers the fields, no document is open or a pop-up list is showing, no field
    // is under the mouse. Hover, clicks and hints then all find nothing to act on.
    if (m_messageFlag != TStatusMessage::None || !GetActiveDoc() || dialogs::StringListPopupOpen())
        return NoField;
    for (int field = 0; field < StatusFieldCount; ++field)
        if (FieldRect(field).Contains(point))
            return uint8_t(field);
    return NoField;
}

// Formats up to three numbers; a format that uses fewer ignores the rest. A result longer than 95
// bytes is cut at the buffer's end.
static std::string FormatText(const char* format, int64_t a, int64_t b = 0, int64_t c = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Builds the texts from the facts alone, without the bar or the document. Fields drawn as pictures
// stay empty, and so do the file size, the speed and the goal while there is nothing to tell.
std::array<std::string, StatusFieldCount> StatusFieldTexts(const TStatusFacts& f)
{
    std::array<std::string, StatusFieldCount> texts;
    auto thousands = [](int64_t n) {
        return host::Utf16ToUtf8(model::FormatThousands(n));
    };
    if (f.DraftView) {
        texts[0] = FormatText("Sec %lld/%lld", f.Section + 1, f.Sections);
        texts[1] = FormatText("Li. %lld   Col. %lld", f.Line, f.Column);
    } else {
        // While the page count is still open at least 1000 is shown: 240 pages known so far read
        // "1000+", 1500 read "1500+".
        const std::string pages =
            f.PagesOpen ? std::to_string(std::max(f.Pages, 1000)) + "+" : std::to_string(f.Pages);
        texts[0] = "Page " + std::to_string(f.Page + 1) + "/" + pages + "   Sec " +
                   std::to_string(f.Section + 1) + "/" + std::to_string(f.Sections);
        // The line's top in centimetres, one decimal.
        const int64_t tenths = (int64_t(f.LineTop) * 254 + 7200) / 14400;
        // The 7200 added above is half the divisor and rounds to the nearest tenth: a LineTop of
        // 1440 gives 25 tenths, shown as "2,5 cm".
        const std::string top = std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " cm";
        texts[1] = "à " + top + FormatText("  Li. %lld  Col. %lld", f.Line, f.Column);
    }
    texts[2] = f.Modified ? "Modifié" : "";
    texts[3] = f.Overtype ? "Refrappe" : "Insertion";
    texts[5] = LanguageFieldText(f.Language);
    texts[7] = "Car. : " + thousands(f.CharactersWithoutSpaces);
    texts[8] = "Car. : " + thousands(f.CharactersWithSpaces);
    texts[9] = "Mots : " + thousands(f.Words);
    texts[10] = f.FileSize >= 0 ? thousands(f.FileSize) + " octets" : "";
    const int64_t seconds = int64_t(f.TypingTimeMs / 1000);
    // The precision pads each part to two digits: 3725 seconds become 01:02:05.
    texts[11] = FormatText("%.2lld:%.2lld:%.2lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    // The speed waits for 15 seconds of typing, as a few keystrokes would give wild figures. 200
    // characters in 30000 ms read 400 chars/min.
    if (f.TypedCharacters > 0 && f.TypingTimeMs >= 15000)
        texts[12] =
            FormatText("%lld chars/min", int64_t(double(f.TypedCharacters) * 60000.0 / f.TypingTimeMs));
    // Progress is capped at the target, so 620 of 500 words reads 500 of 500; a negative progress
    // is shown as it is.
    if (f.GoalTarget > 0)
        texts[13] =
            FormatText(f.GoalKind == 2 ? "   %lld mots sur %lld   " : "   %lld caractères sur %lld   ",
                       std::min<int64_t>(f.GoalProgress, f.GoalTarget), f.GoalTarget);
    texts[ZoomField] = FormatText("%lld%%", f.Zoom);
    return texts;
}

// Brings the stored texts, zoom, icons and goal up to date. Without a document the texts become
// empty while the zoom stays, which CurrentZoom falls back on.
void TStatusBar::UpdateTexts(model::TDoc* doc)
{
    std::array<std::string, StatusFieldCount> texts;
    if (doc) {
        m_zoom = doc->View().Zoom();
        const TStatusFacts facts = StatusFactsOf(*doc);
        texts = StatusFieldTexts(facts);
        if (const uint8_t icons = StatusIconsOf(*doc); icons != m_icons) {
            m_icons = icons;
            Invalidate();
        }
        // The gauge is painted from these two numbers and not from the text, which stays the same
        // once progress has passed the target.
        if (facts.GoalTarget != m_goalTarget || facts.GoalProgress != m_goalProgress) {
            m_goalTarget = facts.GoalTarget;
            m_goalProgress = facts.GoalProgress;
            Invalidate();
        }
    }
    bool changed = false;
    // Measured on the screen in the bar's font: the bar may have no window yet (the main window not
    // shown), and a text that stays the same is not measured again.
    graphics::TCanvas measure;
    measure.SetHandle(&graphics::ScreenDC());
    measure.SetFont(Canvas().Font());
    for (int field = StatusFieldCount - 1; field >= 0; --field) {
        if (texts[size_t(field)] == m_text[size_t(field)])
            continue;
        changed = true;
        m_text[size_t(field)] = texts[size_t(field)];
        const int32_t width = measure.TextWidth(m_text[size_t(field)]);
        m_textWidth[size_t(field)] = width;
        // Taking the larger width keeps the neighbours from shifting back and forth as, say, the
        // column goes from 10 to 9.
        m_width[size_t(field)] = std::max(m_width[size_t(field)], width + 2 * m_margin);
    }
    // The measuring canvas only borrowed the screen's context, so it lets go of it before it is
    // destroyed.
    measure.SetHandle(nullptr);
    if (changed) {
        Arrange();
        Invalidate();
    }
}

void TStatusBar::SetMessage(TStatusMessage flag, const std::string& text)
{
    // Setting the same message again costs no repaint, so a caller may repeat it freely.
    if (flag == m_messageFlag && text == m_messageText)
        return;
    m_messageFlag = flag;
    m_messageText = text;
    Invalidate();
}

// Only stores the range: the position is neither limited to it nor redrawn until the next
// SetProgress.
void TStatusBar::SetProgressRange(int32_t minimum, int32_t maximum)
{
    m_progressMin = minimum;
    m_progressMax = maximum;
}

void TStatusBar::SetProgress(int32_t position)
{
    // The inner max keeps the upper bound from falling below the lower one, a case std::clamp does
    // not allow.
    position = std::clamp(position, m_progressMin, std::max(m_progressMin, m_progressMax));
    const int32_t before = GaugeBlocks(m_progress, m_progressMin, m_progressMax);
    m_progress = position;
    // Repaints only when the number of filled blocks changes. Over a range of 0 to 1000 a block
    // stands for 50 positions, so most small advances draw nothing.
    if (GaugeBlocks(m_progress, m_progressMin, m_progressMax) != before)
        Repaint();
}

// Asks the document first, since its zoom can change by other means than this bar; the stored
// value serves when none is open.
int32_t TStatusBar::CurrentZoom() const
{
    model::TDoc* doc = GetActiveDoc();
    return doc ? doc->View().Zoom() : m_zoom;
}

void TStatusBar::ApplyZoom(int32_t zoom)
{
    // Dragging calls this for each mouse move, and many moves round to the same zoom; the test
    // spares those the command.
    if (zoom != CurrentZoom())
        ExecuteCommandParam(TCommandId::ZoomTo, zoom);
    m_zoom = zoom;
    Invalidate();
}

void TStatusBar::StepZoom(bool plus)
{
    ApplyZoom(SteppedZoom(CurrentZoom(), plus));
    // Tells MouseUp that the press has already stepped, so that releasing a held button does not
    // add one more step.
    m_stepped = true;
}

void TStatusBar::StartRepeat()
{
    // When there is no window or the timer fails, the flag stays false and the button still works:
    // MouseUp then makes the single step.
    if (HasWindow() && host::SetTimer(Handle(), RepeatTimerId, 50) != 0)
        m_repeatTimer = true;
}

void TStatusBar::StopRepeat()
{
    if (m_repeatTimer && HasWindow())
        host::KillTimer(Handle(), RepeatTimerId);
    // Cleared even if the window has gone, so that a later press starts from a clean state.
    m_repeatTimer = false;
}

// Runs at each timer tick, steps if a zoom button is pressed and the delay is over. The pointer's
// position is not checked, so the steps go on until the release even if the mouse has slid off the
// button.
void TStatusBar::RepeatZoomStep()
{
    if (m_pressed != SliderField ||
        (m_pressedPart != TSliderPart::Minus && m_pressedPart != TSliderPart::Plus))
        return;
    const int64_t now = int64_t(host::TickCount64());
    if (!ZoomRepeatDue(m_pressTime, m_lastStepTime, m_repeats, now))
        return;
    StepZoom(m_pressedPart == TSliderPart::Plus);
    // The first counted repeat switches ZoomRepeatDue from the long first delay to the short one.
    ++m_repeats;
    m_lastStepTime = now;
}

/// The spell-check indicator's state (the background check's, a check never started shown as not
/// started).
static TStatusSpell StatusSpellState(const model::TDoc& doc)
{
    if (!language::CheckingAsYouType())
        return TStatusSpell::Off;
    // The check's state is cast by number, so both enumerations must keep the same values. Raising
    // 0 to 1 leaves 0, Off, to the switched-off option alone.
    return TStatusSpell(std::max(1, int32_t(language::SpellStateForStatus(doc))));
}

/// The click on the spelling field: the word being typed is checked first; then, by the document's
/// state, the caret goes to the end of the next misspelt word (or to the next word no checker
/// serves), which is scrolled into view with its spelling menu open. Not started: checking starts.
/// False when there was nothing to show.
static bool CheckWordAtCaretByMode(model::TDoc& doc)
{
    (void)language::CheckPendingWord(doc);
    bool found = false;
    // Read only now, because checking the pending word may have changed the state.
    switch (StatusSpellState(doc)) {
    case TStatusSpell::NotStarted:
        language::RestartSpellcheck(doc);
        return false;
    case TStatusSpell::NoChecker:
        found = language::GoToNextWordWithoutChecker(doc);
        break;
    case TStatusSpell::Misspelt:
        found = language::GoToNextMisspelling(doc);
        break;
    case TStatusSpell::Running:
        // While the check still runs, the click moves the caret only if a misspelling has already
        // been found.
        found = language::SpellStateOf(doc).MisspeltFound && language::GoToNextMisspelling(doc);
        break;
    default:
        return false;
    }
    if (!found)
        return false;
    // The caret's place on the page is known only once computed: the view scrolls to it and the
    // menu opens there.
    layout::ComputeCaretPoint(doc);
    layout::ScrollCaretIntoView(doc, 1);
    if (docwindow::TDocForm* form = docwindow::DocFormOf(doc))
        form->ContextMenus().ShowSpellingMenu({});
    return true;
}

void TStatusBar::AdvanceSpellAnimation()
{
    model::TDoc* doc = GetActiveDoc();
    if (!doc || StatusSpellState(*doc) == TStatusSpell::Off)
        return;
    // Cycles through 0 to 5, the six glyphs Paint adds this step to. The step advances in the
    // other states too, but only a running check asks for a repaint.
    m_spellStep = (m_spellStep + 1) % 6;
    if (StatusSpellState(*doc) == TStatusSpell::Running && Visible())
        Invalidate();
}

void TStatusBar::BlinkGoal()
{
    // Only a reached goal blinks.
    if (m_goalTarget <= 0 || m_goalProgress < m_goalTarget)
        return;
    const int64_t now = int64_t(host::TickCount64());
    // The caller may come as often as it likes: the colour changes at most once in 500 ms.
    if (now - m_lastBlink < 500)
        return;
    m_lastBlink = now;
    m_blink = !m_blink;
    if (Visible())
        Invalidate();
}

void TStatusBar::WndProc(platform::TMessage& message)
{
    // The bar's own timer is consumed here; any other message, including other timers, goes on to
    // the base class.
    if (message.Msg == host::WM_TIMER && message.WParam == RepeatTimerId) {
        RepeatZoomStep();
        return;
    }
    platform::TCustomControl::WndProc(message);
}

// Records what was pressed, and for the zoom buttons starts the repeat; nothing is carried out
// yet. Sliding off an ordinary field before the release therefore cancels its click.
void TStatusBar::MouseDown(platform::TMouseButton button, platform::TShiftState, int32_t x, int32_t y)
{
    if (button != platform::TMouseButton::Left)
        return;
    m_stepped = false;
    const uint8_t field = HitTest({x, y});
    if (field == NoField)
        return;
    if (field == SliderField) {
        m_pressed = field;
        const TZoomSlider slider = MakeZoomSlider(FieldRect(field), Canvas().TextHeight(), m_margin, Unit());
        const TSliderPart part = slider.PartAt({x, y}, CurrentZoom(), Unit());
        // A press on the track is stored as None. MouseUp reads that as "set the zoom where the
        // mouse is released", which keeps it apart from a press on a button or the thumb.
        m_pressedPart = part == TSliderPart::Track ? TSliderPart::None : part;
        m_pressTime = int64_t(host::TickCount64());
        m_repeats = 0;
        if (part == TSliderPart::Minus || part == TSliderPart::Plus)
            StartRepeat();
        if (part != TSliderPart::Track)
            Invalidate();
        return;
    }
    if (!IsClickable(field))
        return;
    m_pressed = field;
    Invalidate();
}

void TStatusBar::MouseMove(platform::TShiftState, int32_t x, int32_t y)
{
    const uint8_t hot = HitTest({x, y});
    TSliderPart hotPart = TSliderPart::None;
    if (hot == SliderField)
        hotPart = MakeZoomSlider(FieldRect(SliderField), Canvas().TextHeight(), m_margin, Unit())
                      .PartAt({x, y}, CurrentZoom(), Unit());
    // The track's hint follows the zoom under the mouse, the icons' hint the icon under it.
    if (hot != m_hot || hotPart != m_hotPart || hotPart == TSliderPart::Track || hot == 4) {
        // Hints follow each move over the track and the icons, but the picture changes only with
        // the hot field or part, so only that repaints.
        const bool repaint = hot != m_hot || hotPart != m_hotPart;
        m_hot = hot;
        m_hotPart = hotPart;
        UpdateHint(x, y);
        if (repaint)
            Invalidate();
    }
    // A dragged thumb follows x alone. The pointer may leave the thumb or the field, since ZoomAt
    // holds the result within 10 to 500.
    if (m_pressed == SliderField && m_pressedPart == TSliderPart::Thumb) {
        const TZoomSlider slider =
            MakeZoomSlider(FieldRect(SliderField), Canvas().TextHeight(), m_margin, Unit());
        ApplyZoom(slider.ZoomAt(x, Unit()));
    }
}

void TStatusBar::MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    if (button != platform::TMouseButton::Left)
        return;
    // Comes before the early returns below, or the timer would go on after the release.
    StopRepeat();
    // Tested before HitTest, which finds no field while a message is showing. This message opens
    // its menu wherever the bar is clicked.
    if (m_messageFlag == OccurrenceMessage) {
        m_pressed = NoField;
        PopupAt(*OccurrenceMenu(), {x, y});
        return;
    }
    const uint8_t field = HitTest({x, y});
    // The click counts only if the release is on the field that was pressed.
    if (field != NoField && field == m_pressed && field != SliderField) {
        ClickField(field, shift, x);
    } else if (field == SliderField && m_pressed == SliderField && !m_stepped) {
        const TZoomSlider slider = MakeZoomSlider(FieldRect(field), Canvas().TextHeight(), m_margin, Unit());
        const TSliderPart part = slider.PartAt({x, y}, CurrentZoom(), Unit());
        // After a press on the track, the release sets the zoom under the mouse. A button steps
        // only if pressed and released on the same one, and the released thumb needs nothing more,
        // as dragging has already applied its zoom.
        if (m_pressedPart == TSliderPart::None && part != TSliderPart::None)
            ApplyZoom(slider.ZoomAt(x, Unit()));
        else if ((part == TSliderPart::Minus || part == TSliderPart::Plus) && part == m_pressedPart)
            StepZoom(part == TSliderPart::Plus);
    }
    // The press is cleared only after the click was carried out, so the field still counts as
    // pressed while ClickField runs.
    m_pressed = NoField;
    m_pressedPart = TSliderPart::None;
    m_stepped = false;
    Invalidate();
}

// Fields 14, 15 and 16 stand for the view modes in the order of the ViewCommands tables in
// UpdateHint and ClickField; a change of the order concerns all three places.
static uint8_t ViewModeField(const model::TDoc& doc)
{
    switch (doc.View().GetViewMode()) {
    case model::TViewMode::DraftPartial:
        return 14;
    case model::TViewMode::Draft:
        return 15;
    default:
        return 16;
    }
}

bool TStatusBar::IsClickable(uint8_t field) const
{
    // The save command is asked only for field 2, the one field whose answer depends on it.
    return IsClickableField(field, field == 2 && GetCommandManager().IsEnabled(TCommandId::FileSave));
}

// Finds the menu for a point and builds it at its first use, then keeps it by kind. Null means
// that the bookmark list is to be shown instead. A point on no field gets the bar's menu.
platform::TPopupMenu* TStatusBar::ContextMenuAt(host::TPoint point)
{
    // The language field's menu ("Langue par défaut..." under the recent languages) stays when the
    // history has been emptied: it needs only languages the program knows.
    const bool languagesKnown = !model::GetLangManager().Languages().empty();
    const TStatusMenu kind = StatusMenuOfField(HitTest(point), HintFacts(), languagesKnown);
    // A reference to the stored pointer, so the assignment further down also fills the cache.
    platform::TPopupMenu*& menu = m_menus[size_t(kind)];
    if (menu)
        return menu;
    // The bookmarks have no menu: they show in a pop-up list (ShowContextMenu).
    if (kind == TStatusMenu::Bookmarks)
        return nullptr;
    // The language field's menu starts with the recently used languages as they are when it opens.
    menu = kind == TStatusMenu::Languages
               ? MakeBarContextMenu(this, StatusMenuName(kind), FillLanguageHistory)
               : MakeBarContextMenu(this, StatusMenuName(kind));
    return menu;
}

bool TStatusBar::ShowContextMenu(host::TPoint point)
{
    platform::TPopupMenu* menu = ContextMenuAt(point);
    if (!menu) {
        // The position fields list the bookmarks, the list at the pointer.
        if (model::TDoc* doc = GetActiveDoc())
            dialogs::ShowBookmarkList(*doc, ClientToScreen(point));
        return true;
    }
    PopupAt(*menu, point);
    // True for the list as well as the menu: the request has been dealt with in either case.
    return true;
}

// Gathers what the hints and the choice of a context menu depend on. It is read afresh at each
// call, and without a document the defaults stand.
TStatusHintFacts TStatusBar::HintFacts() const
{
    TStatusHintFacts facts;
    model::TDoc* doc = GetActiveDoc();
    if (!doc)
        return facts;
    // While a header or footer is being edited the bookmarks are not offered, so fields 0 and 1
    // fall back to the bar's menu.
    facts.Bookmarks =
        !doc->Fields().BookmarkNames().empty() && !model::Services().Editing().IsEditingHeaderFooter(*doc);
    facts.Modified = doc->IsModified();
    facts.Selection = doc->Select().HasSelection();
    facts.SelectedDocuments = int32_t(GetCommandManager().SelectedDocuments().size());
    facts.SpellState = StatusSpellState(*doc);
    facts.SpeedReady = doc->TypingTimeMs >= 60000;
    return facts;
}

void TStatusBar::UpdateHint(int32_t x, int32_t y)
{
    std::string hint;
    if (m_hot == SliderField) {
        // Indexed by TSliderPart. The track's entry is null because its hint is made from a number
        // just below, and None must not reach the table.
        static constexpr const char* PartHints[] = {"Zoom arrière", nullptr, "Zoom", "Zoom avant"};
        if (m_hotPart == TSliderPart::Track)
            hint = FormatText("Zoom %lld%%",
                              MakeZoomSlider(FieldRect(SliderField), Canvas().TextHeight(), m_margin, Unit())
                                  .ZoomAt(x, Unit()));
        else if (m_hotPart != TSliderPart::None)
            hint = PartHints[size_t(m_hotPart)];
    } else if (m_hot >= 14 && m_hot <= 16) {
        static constexpr TCommandId ViewCommands[] = {TCommandId::DraftPartialView, TCommandId::DraftView,
                                                      TCommandId::PageLayoutView};
        hint =
            host::Utf16ToUtf8(GetCommandManager().GetCommandHint(ViewCommands[m_hot - 14], HintFlag::HotKey));
    } else if (m_hot == 4) {
        // The slot of 15 units has to match the one in PaintStatusIcons, or the hint would name
        // the neighbouring icon.
        hint = StatusIconHint(x - FieldRect(4).Left, 15 * Unit(), m_icons);
    } else if (m_hot != NoField && (m_hot == 19 || !m_text[m_hot].empty())) {
        hint = StatusFieldHint(m_hot, HintFacts());
    }
    (void)y;
    SetHint(hint);
}

void TStatusBar::ClickField(uint8_t field, platform::TShiftState shift, int32_t x)
{
    model::TDoc* doc = GetActiveDoc();
    if (!doc)
        return;
    switch (field) {
    case 0: {
        const TRect rect = FieldRect(field);
        const bool leftHalf = x < rect.Left + rect.Width() / 2;
        const bool singleSection = doc->Sections().Count() <= 1;
        // In the page layout the field reads page on the left and section on the right, and the
        // half clicked picks the parameter, 0 or 1. A single section gives 0 for both halves;
        // drafts, which show no page, give 1.
        ExecuteCommandParam(TCommandId::GoTo,
                            !doc->View().IsDraftView() && (leftHalf || singleSection) ? 0 : 1);
        break;
    }
    case 1:
        ExecuteCommandParam(TCommandId::GoTo, 3);
        break;
    case 2:
        ExecuteCommand(TCommandId::FileSave);
        break;
    case 3:
        ExecuteCommand(TCommandId::InsertOverwrite);
        break;
    case 5:
        ExecuteCommand(TCommandId::TextLanguage);
        break;
    case 6:
        (void)CheckWordAtCaretByMode(*doc);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        // Uses the same scope as the hint: the combined statistics open only where the count
        // stands for several selected documents.
        ExecuteCommand(CountScope(field, doc->Select().HasSelection(),
                                  int32_t(GetCommandManager().SelectedDocuments().size())) ==
                               TCountScope::SelectedDocuments
                           ? TCommandId::CombinedStatistics
                           : TCommandId::Statistics);
        break;
    case 14:
    case 15:
    case 16: {
        static constexpr TCommandId ViewCommands[] = {TCommandId::DraftPartialView, TCommandId::DraftView,
                                                      TCommandId::PageLayoutView};
        const TCommandId command = ViewCommands[field - 14];
        // With Shift the view mode goes to every open document. The loop runs over a copy of the
        // list, so it stays valid if a command changes the list.
        if (shift & platform::shift::Shift) {
            if (TDocDispatcher* dispatcher = GetDocDispatcher())
                for (model::TDoc* open : std::vector<model::TDoc*>(dispatcher->OpenDocuments()))
                    ExecuteCommand(command, open);
        } else {
            ExecuteCommand(command, doc);
        }
        break;
    }
    case 13:
        // A reached goal goes first: the next one starts from the text as it is now.
        if (doc->Settings.WritingTarget.Value > 0 && IsWritingGoalReached(doc, doc->Settings.WritingTarget)) {
            // The target, the goal's followed state and the bar's two numbers are cleared
            // together, so neither the dialog nor a repaint behind it still meets the old goal.
            doc->Settings.WritingTarget = {};
            ForgetWritingGoal(doc);
            m_goalTarget = 0;
            m_goalProgress = 0;
            RequestUIUpdate();
        }
        dialogs::EditWritingTarget(*doc, ShellToolDialogHost());
        break;
    case ZoomField:
        ExecuteCommand(TCommandId::ZoomOptions);
        break;
    case 19: {
        const TRect rect = FieldRect(field);
        PopupAt(*ColorModeMenu(), {rect.Left, rect.Bottom});
        break;
    }
    default:
        break;
    }
}

// One tracker shared by all status bars of the program, created at first use and empty until it is
// set.
static std::function<void(platform::TPopupMenu&, host::TPoint)>& StatusMenuTracker()
{
    static std::function<void(platform::TPopupMenu&, host::TPoint)> tracker;
    return tracker;
}

void TStatusBar::SetMenuTracker(std::function<void(platform::TPopupMenu&, host::TPoint)> tracker)
{
    StatusMenuTracker() = std::move(tracker);
}

platform::TPopupMenu* TStatusBar::ColorModeMenu()
{
    if (!m_colorModeMenu)
        m_colorModeMenu = MakeBarContextMenu(this, "COLORMODE");
    return m_colorModeMenu;
}

platform::TPopupMenu* TStatusBar::OccurrenceMenu()
{
    // Returning the kept menu also prevents the two items below from being inserted a second time.
    if (m_occurrenceMenu)
        return m_occurrenceMenu;
    m_occurrenceMenu = MakeBarContextMenu(this, "SELINSTANCES");
    platform::TMenuItem& root = *m_occurrenceMenu->Items();
    auto* select = new platform::TMenuItem(nullptr);
    select->SetCaption("Sélectionner les occurrences");
    select->OnClick = [](platform::TMenuItem*) {
        if (model::TDoc* doc = GetActiveDoc())
            panels::SelectWordOccurrences(*doc);
    };
    // This item and the separator go in at positions 0 and 1, ahead of what the named menu already
    // contains.
    root.Insert(0, select);
    auto* line = new platform::TMenuItem(nullptr);
    line->SetCaption("-");
    root.Insert(1, line);
    return m_occurrenceMenu;
}

/// Opens a menu of the bar at a point of the bar.
void TStatusBar::PopupAt(platform::TPopupMenu& menu, host::TPoint point)
{
    // A tracker, when set, receives the menu in place of opening it, with the point in the bar's
    // own coordinates; Popup needs screen coordinates.
    if (StatusMenuTracker()) {
        StatusMenuTracker()(menu, point);
        return;
    }
    menu.SetPopupSource(this);
    const host::TPoint screen = ClientToScreen(point);
    menu.Popup(screen.X, screen.Y);
}

// Draws a frame of thickness `u` as four filled strips that lie wholly inside the rectangle.
static void FrameColor(graphics::TCanvas& canvas, const TRect& rect, graphics::TColor color, int32_t u)
{
    canvas.FillRectColor(color, {rect.Left, rect.Top, rect.Right, rect.Top + u});
    canvas.FillRectColor(color, {rect.Left, rect.Bottom - u, rect.Right, rect.Bottom});
    canvas.FillRectColor(color, {rect.Left, rect.Top, rect.Left + u, rect.Bottom});
    canvas.FillRectColor(color, {rect.Right - u, rect.Top, rect.Right, rect.Bottom});
}

// The pressed field (else the hot one) and the field of the current view mode stand out: a
// clickable one tinted blue and framed in blue, another only framed in a dull red.
void TStatusBar::PaintHighlight(uint8_t field, const TRect& rect, uint8_t viewField)
{
    const uint8_t lit = m_pressed != NoField ? m_pressed : m_hot;
    if (field == 4 || field == SliderField || (field != lit && field != viewField))
        return;
    const int32_t u = Unit();
    if (!IsClickable(field)) {
        FrameColor(Canvas(), rect, 0x008080C0, u);
        return;
    }
    // The tint's strength in tenths: 10 for a field that is merely hot, 8 when pressed under the
    // mouse, 9 for the current view mode, 8 for that one when hot and 6 when pressed as well.
    int32_t f = 10;
    if (field == m_pressed && field == m_hot)
        f -= 2;
    if (field == viewField) {
        f -= 1;
        if (field == m_hot)
            f -= 1;
    }
    const uint32_t face = 0xE6;
    // Only red and green are scaled while blue stays at 0xE6. With f = 8, 230 becomes 184, so the
    // colour is 0x00E6B8B8; with f = 10 it equals the bar's face and only the frame shows.
    const uint32_t scaled = face * uint32_t(f) / 10;
    Canvas().FillRectColor(graphics::TColor(0x00E60000 | scaled << 8 | scaled), rect);
    FrameColor(Canvas(), rect, 0x00FF0000, u);
}

/// The colour of the fields that call for attention (red).
constexpr graphics::TColor EmphasisColour = 0x000000C0;

// The writing goal's gauge: the share done in green, all of it (blinking) once reached; framed in
// green, or twice in the emphasis colour while more text was removed than added.
void TStatusBar::PaintGoalGauge(const TRect& rect)
{
    const int32_t u = Unit();
    const TRect inner{rect.Left + u, rect.Top + 2 * u, rect.Right - u, rect.Bottom - u};
    // Paint calls this only for a target above zero, so the division below has a valid divisor.
    if (m_goalProgress >= m_goalTarget) {
        Canvas().FillRectColor(m_blink ? graphics::TColor(0x0000F000) : graphics::TColor(0x0000D000), inner);
    } else if (m_goalProgress > 0) {
        // The product is made in 64 bits, as a large count times the width could exceed 32. An
        // inner width of 98 with 250 of 1000 done gives 24 pixels.
        const int32_t done = int32_t(int64_t(inner.Width()) * m_goalProgress / m_goalTarget);
        Canvas().FillRectColor(0x0000E000, {inner.Left, inner.Top, inner.Left + done, inner.Bottom});
    }
    if (m_goalProgress < 0) {
        FrameColor(Canvas(), inner, EmphasisColour, u);
        FrameColor(Canvas(), {inner.Left + u, inner.Top + u, inner.Right - u, inner.Bottom - u},
                   EmphasisColour, u);
    } else {
        FrameColor(Canvas(), inner, 0x0000A000, u);
    }
}

// Small pictures of the three view modes: lines of text, and a page around them for the full
// layout.
void TStatusBar::PaintViewMode(uint8_t field, const TRect& rect)
{
    const int32_t u = Unit();
    const int32_t side = std::min(rect.Width(), rect.Height()) - 8 * u;
    // A field too small for recognisable lines gets no picture.
    if (side <= 4 * u)
        return;
    const TRect box{rect.Left + (rect.Width() - side) / 2, rect.Top + (rect.Height() - side) / 2,
                    rect.Left + (rect.Width() - side) / 2 + side,
                    rect.Top + (rect.Height() - side) / 2 + side};
    if (field == 16) {
        Canvas().FillRectColor(0x00FFFFFF, box);
        FrameColor(Canvas(), box, 0x00404040, u);
    }
    const int32_t inset = field == 16 ? 3 * u : u;
    const int32_t lines = field == 15 ? 3 : 4;
    for (int32_t line = 0; line < lines; ++line) {
        // Multiplying before dividing spreads the remainder over the lines: for a side of 20, an
        // inset of 1 and four lines, they lie at 1, 5, 10 and 14 from the box's top.
        const int32_t y = box.Top + inset + line * (side - 2 * inset) / lines;
        // The short last line sets the picture of field 14 apart; field 15 differs by having three
        // lines, field 16 by its page.
        const int32_t right = field == 14 && line == lines - 1 ? box.Left + side / 2 : box.Right - inset;
        Canvas().FillRectColor(0x00404040, {box.Left + inset, y, right, y + u});
    }
}

/// The bar's face, on which its glyphs are cut.
constexpr graphics::TColor FaceColour = 0x00E6E6E6;

// A glyph of the shared strip, its left at x and centred vertically in the rectangle.
static void DrawGlyph(graphics::TCanvas& canvas, int32_t index, int32_t x, const TRect& rect)
{
    const std::unique_ptr<graphics::TBitmap> glyph =
        graphics::CutSharedGlyph(index, graphics::ResolveColor(FaceColour));
    // A glyph that cannot be cut is simply left out. Otherwise the bitmap lives only for this one
    // drawing.
    if (!glyph)
        return;
    const int32_t top = rect.Top + (rect.Height() - glyph->Height()) / 2;
    canvas.CopyRect({x, top, x + glyph->Width(), top + glyph->Height()}, glyph->Canvas(),
                    {0, 0, glyph->Width(), glyph->Height()});
}

// Field 4: the icons that apply, each in its 15-pixel slot from the field's left (as the hint counts
// them): recovery copy up to date, restored from a recovery copy, encrypted.
void TStatusBar::PaintStatusIcons(const TRect& rect)
{
    const int32_t slot = 15 * Unit();
    for (int32_t i = 0; i < 3; ++i)
        if (m_icons & (1u << i))
            DrawGlyph(Canvas(), 10 + i, rect.Left + i * slot, rect);
}

// Field 19: the colour modes' glyph, at the field's right.
void TStatusBar::PaintColorModeGlyph(const TRect& rect)
{
    // The glyph's left is found by taking the margin and 16 pixels, scaled to the screen, off the
    // field's right edge.
    DrawGlyph(Canvas(), 22, rect.Right - m_margin - graphics::ScaleFrom96DPI(16), rect);
}

// Draws the face, then either the message with its optional gauge or the fields in turn. It uses
// the texts and widths stored by UpdateTexts and measures no text itself, but the zoom and the
// spelling state are read live.
void TStatusBar::Paint()
{
    ++m_paints;
    platform::TControlCanvas& canvas = Canvas();
    const int32_t u = Unit();
    const TRect client = GetClientRect();
    canvas.FillRectColor(0x00A0A0A0, {0, 0, client.Right, u});
    canvas.FillRectColor(FaceColour, {0, u, client.Right, client.Bottom});
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    const int32_t textTop = std::max(u, (client.Height() - canvas.TextHeight()) / 2);
    if (m_messageFlag != TStatusMessage::None) {
        int32_t x = m_margin;
        if (m_messageFlag == TStatusMessage::WithProgress) {
            // About three tenths of the height, at least 2 pixels. A bar 24 high gives 69 / 10 =
            // 6, plus 1 for the even height, so 7; with unit 1 the twenty blocks then take 160
            // pixels, after which the text starts.
            int32_t block = (client.Height() * 3 - 3) / 10 + ((client.Height() & 1) == 0 ? 1 : 0);
            block = std::max(2, std::min(block, client.Height() - 2 * u));
            const int32_t top = (client.Height() - block) / 2;
            const int32_t filled = GaugeBlocks(m_progress, m_progressMin, m_progressMax);
            for (int32_t i = 0; i < 20; ++i) {
                const TRect cell{x + i * (block + u), top, x + i * (block + u) + block, top + block};
                canvas.FillRectColor(0x00696969, cell);
                if (i < filled)
                    canvas.FillRectColor(0x00EE687B,
                                         {cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1});
            }
            x += 20 * (block + u) + m_margin;
        }
        canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        canvas.TextOut(x, textTop, m_messageText);
        return;
    }
    model::TDoc* doc = GetActiveDoc();
    if (!doc)
        return;
    const uint8_t viewField = ViewModeField(*doc);
    for (int field = 0; field < StatusFieldCount; ++field) {
        const TRect rect = FieldRect(field);
        if (rect.IsEmpty())
            continue;
        // Fills the gap of one unit that Arrange leaves after each field of the left run.
        if (field < 14)
            canvas.FillRectColor(0x00A0A0A0, {rect.Right, u, rect.Right + u, client.Bottom});
        // Comes before the field's content, which the tint would otherwise cover.
        PaintHighlight(uint8_t(field), rect, viewField);
        if (field >= 14 && field <= 16) {
            PaintViewMode(uint8_t(field), rect);
            continue;
        }
        if (field == 4) {
            PaintStatusIcons(rect);
            continue;
        }
        if (field == 19) {
            PaintColorModeGlyph(rect);
            continue;
        }
        if (field == 6) {
            // The states' glyphs, the running one turning through six steps.
            const TStatusSpell state = StatusSpellState(*doc);
            // The still states use glyphs 23 to 27, by state number; the running check uses 28 to
            // 33, by animation step.
            DrawGlyph(canvas, state == TStatusSpell::Running ? 28 + m_spellStep : 23 + int32_t(state),
                      rect.Left + m_margin, rect);
            continue;
        }
        if (field == SliderField) {
            const TZoomSlider slider = MakeZoomSlider(rect, canvas.TextHeight(), m_margin, u);
            canvas.FillRectColor(0x00808080, slider.Track);
            canvas.FillRectColor(0x00C8C8C8, slider.Minus);
            canvas.FillRectColor(0x00C8C8C8, slider.Plus);
            canvas.FillRectColor(0x00404040,
                                 {slider.Minus.Left + 3, slider.Minus.Top + slider.Minus.Height() / 2,
                                  slider.Minus.Right - 3, slider.Minus.Top + slider.Minus.Height() / 2 + u});
            canvas.FillRectColor(0x00404040,
                                 {slider.Plus.Left + 3, slider.Plus.Top + slider.Plus.Height() / 2,
                                  slider.Plus.Right - 3, slider.Plus.Top + slider.Plus.Height() / 2 + u});
            canvas.FillRectColor(0x00404040,
                                 {slider.Plus.Left + slider.Plus.Width() / 2, slider.Plus.Top + 3,
                                  slider.Plus.Left + slider.Plus.Width() / 2 + u, slider.Plus.Bottom - 3});
            // The thumb is drawn after the track, which it overlaps, in keeping with PartAt
            // testing it first.
            canvas.FillRectColor(0x00303030, slider.Thumb(CurrentZoom(), u));
            continue;
        }
        const std::string& text = m_text[size_t(field)];
        // The gauge forms the background of the goal's text, so it is painted first.
        if (field == 13 && m_goalTarget > 0)
            PaintGoalGauge(rect);
        canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        // "Modifié", and "Refrappe" while typing replaces, stand out.
        const bool emphasis = field == 2 || (field == 3 && text == "Refrappe");
        // Field 2 can always take the emphasis colour, since its text is empty unless the document
        // is modified. Field 3 is recognised by its wording, which must stay the same as in
        // StatusFieldTexts.
        canvas.Font().SetColor(emphasis ? EmphasisColour : graphics::TColor(0x00000000));
        // The goal's text is centred with the width UpdateTexts stored; the other texts start at
        // the margin.
        if (field == 13 && !text.empty())
            canvas.TextOut(rect.Left + (rect.Width() - m_textWidth[13]) / 2, textTop, text);
        else if (!text.empty())
            canvas.TextOut(rect.Left + m_margin, textTop, text);
    }
}

} // namespace shell
