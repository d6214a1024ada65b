/*
 * Holds the editing rules behind the small option dialogs. An editor object takes a copy of some
 * options, takes in changes one at a time, and gives the result back through a getter or CopyTo,
 * so dropping the object is enough to cancel. Values outside a range are refused, ignored or
 * clamped without a message; the exception is removing the last font size, which tells the user
 * why it fails. The name lists beside the editors are built on first use and then shared by
 * reference for the rest of the run.
 */
#include "dialogs/tools/OptionDialogs.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "model/FileExtensions.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dialogs {

using namespace platform;

TFontSizesEditor::TFontSizesEditor(std::vector<int32_t> sizes) : m_sizes(std::move(sizes))
{
    // std::unique drops only equal neighbours, so the sort has to come first: {24, 20, 24} becomes
    // {20, 24, 24} and then {20, 24}. Add relies on the ascending order for its binary search.
    std::sort(m_sizes.begin(), m_sizes.end());
    m_sizes.erase(std::unique(m_sizes.begin(), m_sizes.end()), m_sizes.end());
    // An empty list would leave m_selected, which starts at 0, pointing at nothing, and Remove
    // erases at that index without a check of its own.
    if (m_sizes.empty())
        m_sizes = DefaultFontSizes();
}

void TFontSizesEditor::Select(int index)
{
    // An index outside the list leaves the selection as it was, so m_selected stays usable for
    // Remove.
    if (index >= 0 && index < int(m_sizes.size()))
        m_selected = index;
}

std::string TFontSizesEditor::SizeText(int32_t halfPoints)
{
    // Half-points print without floating point: 21 gives 21 / 2 = 10 and a remainder, hence "10,5"
    // where the comma is the decimal separator, while 20 gives plain "10".
    std::string text = std::to_string(halfPoints / 2);
    if (halfPoints % 2 != 0)
        text += host::Utf16ToUtf8(std::u16string(1, host::DecimalSeparator())) + "5";
    return text;
}

bool TFontSizesEditor::Add(int32_t tenths)
{
    // Sizes above 1000 points would be dropped when the settings are read again.
    if (tenths < MinTenths || tenths > MaxTenths)
        return false;
    // A half point is five tenths. 102 gives 104 / 5 = 20 half-points (10 points), and 103 gives
    // 105 / 5 = 21 (10.5 points).
    const int32_t size = (tenths + 2) / 5; // the nearest half point, halves upwards
    // The search finds either the size itself or the place that keeps the list ascending. A size
    // already listed is not inserted again, only selected, and the call still counts as a success.
    // The iterator is taken anew from insert because the vector may have moved its storage.
    auto it = std::lower_bound(m_sizes.begin(), m_sizes.end(), size);
    if (it == m_sizes.end() || *it != size)
        it = m_sizes.insert(it, size);
    m_selected = int(it - m_sizes.begin());
    return true;
}

bool TFontSizesEditor::Remove()
{
    // The list must not become empty, so the last size stays and the user is told why.
    if (m_sizes.size() <= 1) {
        ShowInformation("Les tailles de police doivent inclure au moins un élément.");
        return false;
    }
    m_sizes.erase(m_sizes.begin() + m_selected);
    // After the erase the same index names the next larger size. Only when the last entry went
    // does the index step back: with three sizes and index 2 selected, it becomes 1.
    m_selected = std::min(m_selected, int(m_sizes.size()) - 1);
    return true;
}

bool TFontSizesEditor::CanReset() const
{
    return m_sizes != DefaultFontSizes();
}

void TFontSizesEditor::Reset()
{
    // The defaults are taken as they come, without the sort and the removal of repeats done in the
    // constructor, so that list has to be ascending and free of repeats itself.
    m_sizes = DefaultFontSizes();
    m_selected = 0;
}

TOptionalMessagesEditor::TOptionalMessagesEditor(const std::array<uint8_t, 46>& answers) : m_answers(answers)
{
}

const std::vector<int>& TOptionalMessagesEditor::Order()
{
    // Maps a list row to a confirmation number, so row 1 is confirmation 45. Number 8 has no row,
    // which is why 45 rows serve 46 stored answers; its answer is carried through unchanged by the
    // list.
    static const std::vector<int> order = {0,  45, 3,  4,  1,  2,  44, 20, 19, 18, 13, 5,  11, 42, 26,
                                           31, 38, 12, 29, 6,  7,  27, 17, 14, 30, 10, 23, 24, 25, 32,
                                           33, 34, 39, 40, 41, 21, 22, 9,  16, 15, 37, 35, 28, 36, 43};
    return order;
}

/// The texts of the numbered confirmations the list names; the others go by their number.
static std::string ConfirmationText(int messageNo)
{
    // The placeholders are still in these texts; HintText replaces them. The texts of 33 and 34
    // are repeated in TOptionsEditor::SetChecked, which asks those two questions, so a change of
    // wording belongs in both places.
    static const std::pair<int, const char*> texts[] = {
        {1, "Vous essayez d'ouvrir \"%s\". Ce document est déjà en cours d'édition dans "
            "Corvalen.\rVoulez-vous ignorer tout changement éventuellement introduit dans le document "
            "actuellement ouvert, et revenir à la dernière version enregistrée de \"%0:s\" ?"},
        {4,
         "Corvalen a trouvé des copies de secours de documents (%d). Voulez-vous récupérer ces documents ?"},
        {9, "Vous venez de créer une enveloppe à destination de :\r\r%s\r\rCette adresse est absente de vos "
            "carnets d'adresses. Voulez-vous l'ajouter à l'un de vos carnets d'adresses ?"},
        {11, "Ouverture de %s\r\rCertains fichiers peuvent contenir des virus ou bien provoquer des dégâts "
             "\rsur votre PC. Assurez-vous que ce fichier provient d'une source fiable.\r\rVoulez-vous "
             "toujours ouvrir ce fichier ?"},
        {12, "Corvalen est en train de supprimer une table des matières.\r\rVoulez-vous que les signets "
             "correspondants soient eux aussi supprimés ?"},
        {14, "Corvalen a atteint une des extrémités du document.\rVoulez-vous reprendre la recherche à "
             "partir de l'autre extrémité ?"},
        {15, "Voulez-vous supprimer cet en-tête ou pied de page et utiliser en remplacement celui de la "
             "section précédente ?"},
        {16, "Êtes-vous sûr(e) de vouloir supprimer la ou les adresses sélectionnées ?"},
        {22,
         "La coupe de mots manuelle ne peut pas être lancée en même temps que la coupe de mots automatique. "
         "La coupe de mots automatique sera désactivée pour ce document si vous choisissez de lancer la "
         "coupe de mots manuelle.\r\rCliquez \"Oui\" si vous voulez toujours lancer la coupe de mots "
         "manuelle.\r\rCliquez \"Non\" si vous voulez retourner à la boîte de dialogue de coupe de mots."},
        {30, "La recherche est terminée en ce qui concerne la sélection visée.\rVoulez-vous poursuivre la "
             "recherche à travers le reste du document ?"},
        {31, "Un ou plusieurs hyperliens de ce document font référence à des signets qui n'existent plus. "
             "Voulez-vous que Corvalen sélectionne ces hyperliens ?\r\rUne fois sélectionnés, vous pouvez "
             "les désactiver ou les supprimer tous d'un coup.\r\rSi vous décidez de traiter ces hyperliens "
             "un par un, n'oubliez pas dans un premier temps de mettre en forme la présente sélection "
             "multiple de façon à garder trace de ces hyperliens."},
        {32, "La fonction d'assistance dactylographique nécessite que l'option \"Vérifier l'orthographe "
             "pendant la frappe\" (Outils | Options > Orthographe) soit active.\r\rVoulez-vous activer "
             "l'option \"Vérifier l'orthographe pendant la frappe\" ?"},
        {33, "L'option \"Vérifier l'orthographe pendant la frappe\" est nécessaire à la fonction "
             "d'assistance dactylographique (Outils | Assistance dactylographique). Si vous désactivez "
             "l'option \"Vérifier l'orthographe pendant la frappe\", vous désactiverez également la fonction "
             "d'assistance dactylographique.\r\rVoulez-vous toujours désactiver l'option \"Vérifier "
             "l'orthographe pendant la frappe\" ?"},
        {34, "L'option \"Vérifier l'orthographe pendant la frappe\" a été activée. Voulez-vous également "
             "activer l'assistance dactylographique (Outils | Assistance dactylographique) ?"},
        {35, "Voulez-vous vraiment fermer cette boîte de dialogue sans ajouter \"%s\" à la liste ?"},
        {36, "La sélection actuelle contient plusieurs paragraphes au contenu identique. Voulez-vous que "
             "Corvalen sélectionne les éléments en double ?"},
        {42, "Ouvrir plusieurs hyperliens d'un seul coup pourrait prendre du temps et ralentir votre "
             "ordinateur.\r\rVoulez-vous continuer ?"},
    };
    for (const auto& [number, text] : texts)
        if (number == messageNo)
            return text;
    // A number without a text still gets a readable row: 5 gives "Confirmation n° 5".
    return "Confirmation n° " + std::to_string(messageNo);
}

static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, since an empty one is found
    // at every position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string TOptionalMessagesEditor::HintText(int messageNo)
{
    // Both ways of writing a string argument get the same mark, so the two places for the document
    // name in confirmation 1 read alike.
    return ReplaceAll(ReplaceAll(ReplaceAll(ConfirmationText(messageNo), "%0:s", "###"), "%s", "###"), "%d",
                      "#");
}

std::string TOptionalMessagesEditor::ItemText(int messageNo)
{
    std::string text = HintText(messageNo);
    // Characters are exchanged one for one, so the "\r\r" between two paragraphs becomes two
    // spaces.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The index of "Annuler" in the captions below. Cancelling is no answer that could be kept, so
// AnswerButtons passes over it.
static constexpr int CancelButton = 3;

std::vector<int> TOptionalMessagesEditor::AnswerButtons(int messageNo)
{
    std::vector<int> buttons;
    // Bit n of the mask stands for button n. A mask with bits 0, 1 and 3 set gives {0, 1}, because
    // 3 is the cancel button. The result is in ascending order.
    const uint16_t set = OptionalMessageButtons(messageNo);
    for (int button = 0; button <= 10; ++button)
        if (button != CancelButton && (set & (1u << button)) != 0)
            buttons.push_back(button);
    return buttons;
}

std::string TOptionalMessagesEditor::ButtonCaption(int button)
{
    // The position in this array is the button number that is also used as the bit in the mask and
    // as the low seven bits of a stored answer, so the order is fixed.
    static const char* const captions[] = {"Oui",        "Non",        "OK",      "Annuler",
                                           "Abandonner", "Réessayer",  "Ignorer", "Tout",
                                           "Non à tous", "Oui à tous", "Aide"};
    return button >= 0 && button <= 10 ? captions[button] : "";
}

// A stored 0 means that the question is asked, which the list shows as checked. A kept answer is
// 0x80 plus the button number; the high bit keeps "Oui", which is button 0, apart from "ask".
// Unchecking stores the first button offered, so with buttons 1 and 2 the value becomes 0x81.
void TOptionalMessagesEditor::SetChecked(int messageNo, bool checked)
{
    if (messageNo < 0 || messageNo >= int(m_answers.size()))
        return;
    uint8_t& answer = m_answers[size_t(messageNo)];
    if (checked) {
        answer = 0;
        return;
    }
    // An item that is already unchecked keeps the answer chosen for it.
    if (answer != 0)
        return;
    // A kept answer that is no button of the confirmation gives way to its first button.
    const int kept = answer & 0x7F;
    const std::vector<int> buttons = AnswerButtons(messageNo);
    int button = kept;
    if (std::find(buttons.begin(), buttons.end(), kept) == buttons.end() && !buttons.empty())
        button = buttons.front();
    answer = uint8_t(0x80 | button);
}

void TOptionalMessagesEditor::SetAnswer(int messageNo, int button)
{
    // Storing an answer also unchecks the item, since the value is no longer 0. Whether the
    // confirmation offers this button is not tested here, so callers should choose from
    // AnswerButtons.
    if (messageNo >= 0 && messageNo < int(m_answers.size()) && button >= 0 && button <= 10)
        m_answers[size_t(messageNo)] = uint8_t(0x80 | button);
}

const std::vector<std::string>& PlainTextEncodingNames()
{
    // The interface's encoding names, as the encoding dialog lists them.
    static const std::vector<std::string> names = [] {
        // The table is copied into strings once, on the first call; later calls return the same
        // vector.
        const platform::TTextTable table = platform::TextEncodingNames();
        return std::vector<std::string>(table.begin(), table.end());
    }();
    return names;
}

const std::vector<std::string>& LineEndNames()
{
    static const std::vector<std::string> names = {"CR / LF", "CR seul", "LF seul", "LF / CR"};
    return names;
}

static constexpr uint32_t White = 0xFFFFFF;

// The four flag bytes hold, in this order, the indicator bit, the insert width, the overtype width
// and the indicator size.
TCaretOptionsEditor::TCaretOptionsEditor(const TEditOptions& options)
    : m_flags(options.CaretFlags), m_insertColor(options.CaretCol), m_overtypeColor(options.CaretOvrCol),
      m_indicatorColor(options.CaretIndCol)
{
}

void TCaretOptionsEditor::SetIndicatorShown(bool shown)
{
    // Only bit 0 belongs to the indicator; the other bits of the byte are carried through to
    // CopyTo unchanged.
    m_flags[0] = shown ? uint8_t(m_flags[0] | 1) : uint8_t(m_flags[0] & ~1);
}

void TCaretOptionsEditor::SetInsertWidth(int width)
{
    // The clamp comes before the narrowing to a byte. Otherwise 256 would wrap to 0, the automatic
    // width, instead of becoming 20.
    m_flags[1] = uint8_t(std::clamp(width, 0, 20));
}

void TCaretOptionsEditor::SetOvertypeWidth(int width)
{
    m_flags[2] = uint8_t(std::clamp(width, 0, 20));
}

void TCaretOptionsEditor::SetIndicatorSize(int size)
{
    m_flags[3] = uint8_t(std::clamp(size, 1, 9));
}

static int32_t CaretColor(uint32_t color)
{
    // The top byte is dropped before the comparison, so 0xFF000000 added to white still counts as
    // white and gives 0.
    return (color & 0xFFFFFF) == White ? 0 : int32_t(color & 0xFFFFFF);
}

void TCaretOptionsEditor::SetInsertColor(uint32_t color)
{
    m_insertColor = CaretColor(color);
}

void TCaretOptionsEditor::SetOvertypeColor(uint32_t color)
{
    m_overtypeColor = CaretColor(color);
}

void TCaretOptionsEditor::SetIndicatorColor(uint32_t color)
{
    m_indicatorColor = CaretColor(color);
}

void TCaretOptionsEditor::CopyTo(TEditOptions& options) const
{
    // Only the caret fields are written; the rest of the edit options passed in stays as it is.
    options.CaretFlags = m_flags;
    options.CaretCol = m_insertColor;
    options.CaretOvrCol = m_overtypeColor;
    options.CaretIndCol = m_indicatorColor;
}

void TDefaultZoomEditor::SetEnabled(bool enabled)
{
    // Enabling starts at 100 percent each time, even if another zoom was set before, because 0 is
    // itself the "off" value and the earlier zoom is not remembered.
    m_zoom = enabled ? 100 : 0;
}

void TDefaultZoomEditor::SetPercent(int32_t percent)
{
    // While the zoom is off a percentage is ignored, so SetEnabled(true) has to come first.
    if (Enabled() && percent >= 10 && percent <= 500)
        m_zoom = percent;
}

void TDefaultZoomEditor::Choose(int32_t zoom)
{
    // Takes a percentage or one of the fitting zooms -1 to -4. 0 is refused here, which leaves
    // SetEnabled(false) as the way to turn the default zoom off.
    if (Enabled() && ((zoom >= 10 && zoom <= 500) || (zoom >= -4 && zoom <= -1)))
        m_zoom = zoom;
}

const std::vector<uint8_t>& TemplateFormats()
{
    static const std::vector<uint8_t> formats = [] {
        std::vector<uint8_t> codes;
        // Keeps the order of the model's format table and leaves out the formats that cannot be
        // written.
        for (const model::TFileFormatInfo& info : model::FileFormats())
            if (info.Saveable)
                codes.push_back(uint8_t(info.Format));
        return codes;
    }();
    return formats;
}

std::string TemplateFormatName(uint8_t formatCode)
{
    const auto& formats = TemplateFormats();
    // A code that is not in the list, for example that of a format which can only be read, shows
    // the name of the first writable format. This needs at least one writable format to exist.
    const bool listed = std::find(formats.begin(), formats.end(), formatCode) != formats.end();
    return model::FileFormatInfo(model::DocFormat(listed ? formatCode : formats.front())).DisplayName;
}

} // namespace dialogs
