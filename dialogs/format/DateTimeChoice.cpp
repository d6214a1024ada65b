/*
 * Edits the date and time formats on a private copy and hands them back to the program in Accept,
 * so a cancelled dialog leaves the settings as they were. The list is not stored: Rows builds it
 * again at each call from the language's entry, the case conversion and the moment fixed at
 * construction. A format is known by its slot, while m_selected is a position in the list just
 * built. Whatever may reorder or shorten the list therefore has to find the slot again, as
 * SetLanguage and Restore do.
 */
#include "dialogs/format/DateTimeChoice.h"

#include "host/base/Utf.h"
#include "model/FieldInstructions.h"

#include <algorithm>
#include <span>

namespace dialogs {

namespace {

struct TLegendElement {
    const char16_t* Element;
    const char16_t* Description;
};

constexpr TLegendElement DateElements[] = {
    {u"d", u"Jour du mois en chiffres sans zéro initial pour\r\tles jours à un seul chiffre (par ex. \"2\", "
           u"ou \"27\")."},
    {u"dd", u"Jour du mois en chiffres avec zéro initial pour\r\tles jours à un seul chiffre (par ex. "
            u"\"02\", ou \"27\")."},
    {u"ddd", u"Jour de la semaine abrégé à 3 lettres (par ex.\r\t\"mar\", ou \"sam\")."},
    {u"dddd", u"Jour de la semaine en toute lettres (par ex. \"mardi\",\r\tou \"samedi\")."},
    {u"M",
     u"Mois en chiffres sans zéro initial pour les\r\tmois à un seul chiffre (par ex. \"2\", ou \"11\")."},
    {u"MM",
     u"Mois en chiffres avec zéro initial pour les\r\tmois à un seul chiffre (par ex. \"02\", ou \"11\")."},
    {u"MMM", u"Mois abrégé à 3 lettres (par ex. \"fév\", ou \"nov\")."},
    {u"MMMM", u"Mois en toute lettres (par ex. \"février\", ou\r\t\"novembre\")."},
    {u"y", u"Année, 2 derniers chiffres sans zéro initial pour les\r\tchiffres inférieurs à 10 (par ex. "
           u"\"4\", ou \"17\")."},
    {u"yy", u"Année, 2 derniers chiffres avec zéro initial pour les\r\tchiffres inférieurs à 10 (par ex. "
            u"\"04\", ou \"17\")."},
    {u"yyyy", u"Année avec 4 chiffres (par ex. \"2008\", ou \"2017\")."},
};

constexpr TLegendElement TimeElements[] = {
    {u"h", u"Heure en chiffres sans zéro initial;\r\thorloge 12 heures (par ex. \"2\", ou \"11\")."},
    {u"hh", u"Heure en chiffres avec zéro initial;\r\thorloge 12 heures (par ex. \"02\", ou \"11\")."},
    {u"H", u"Heure en chiffres sans zéro initial;\r\thorloge 24 heures (par ex. \"2\", ou \"23\")."},
    {u"HH", u"Heure en chiffres avec zéro initial;\r\thorloge 24 heures (par ex. \"02\", ou \"23\")."},
    {u"m", u"Minutes en chiffres sans zéro initial pour les\r\tminutes à un seul chiffre (par ex. \"7\", ou "
           u"\"42\")."},
    {u"mm", u"Minutes en chiffres avec zéro initial pour les\r\tminutes à un seul chiffre (par ex. \"07\", "
            u"ou \"42\")."},
    {u"s", u"Secondes en chiffres sans zéro initial pour les\r\tsecondes à un seul chiffre (par ex. \"5\", "
           u"ou \"35\")."},
    {u"ss", u"Secondes en chiffres avec zéro initial pour les\r\tsecondes à un seul chiffre (par ex. \"05\", "
            u"ou \"35\")."},
    {u"t", u"Caractère unique pour distinguer matin et soir,\r\tcomme A ou P."},
    {u"tt", u"Chaîne de caractères pour distinguer matin et soir,\r\tcomme AM ou PM."},
};

// Entries are parted by an empty line, and three returns close the block to set it off from the
// text that follows. The single returns used here and in the tables are widened to line ends
// later, in DateFormatLegend.
std::u16string Block(std::span<const TLegendElement> elements)
{
    std::u16string text;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            text += u"\r\r";
        text += std::u16string(elements[i].Element) + u"\t" + elements[i].Description;
    }
    return text + u"\r\r\r";
}

} // namespace

const std::vector<std::u16string>& DateCaseItems()
{
    // Built at the first call and kept, so the returned reference stays valid. The order matters:
    // an item's index is the number that SetCase stores and Rows passes to ApplyCaseFormat.
    static const std::vector<std::u16string> items{u"Casse initiale", u"Majuscule", u"Minuscule",
                                                   u"Majuscule en début de phrase",
                                                   u"1ère lettre des mots en majuscule"};
    return items;
}

std::u16string DateFormatLegend(bool timeFormat)
{
    std::u16string text = timeFormat ? std::u16string() : Block(DateElements);
    text += Block(TimeElements);
    text +=
        u"Notez que ces éléments doivent être utilisés en respectant la différence majuscule/minuscule."
        u"\r\r"
        u"Les caractères inclus entre guillemets simples apparaîtront au même endroit et sans modification "
        u"dans l'heure ou la date affichée.";
    // The edit control needs "\r\n" for a line break. A "\r\t" inside a description thus becomes a
    // new line starting with a tab, which puts the second half of the sentence under the first.
    std::u16string out;
    for (char16_t c : text)
        out += c == u'\r' ? std::u16string(u"\r\n") : std::u16string(1, c);
    return out;
}

std::u16string DateTimeRowHint(const TDateTimeRow& row, int column)
{
    // The date mark is tested before the time mark, in the same order as DrawRow picks its letter,
    // so hint and letter agree.
    if (column == 0 && row.DefaultDate)
        return u"Format de date par défaut pour la langue sélectionnée";
    if (column == 0 && row.DefaultTime)
        return u"Format d'heure par défaut pour la langue sélectionnée";
    if (column == 1 && row.SystemFormat)
        return row.Slot == 0 ? u"\"Format de date court\" des paramètres régionaux du système"
                             : u"\"Format de date long\" des paramètres régionaux du système";
    return {};
}

TDateTimeChoice::TDateTimeChoice(const platform::TDateTimeFormatInfo& formats, model::TLanguageId language,
                                 const host::TLocalTime& now)
    : m_language(language), m_now(now)
{
    // The copy must be filled before SetLanguage, which looks the language up in it.
    m_formats.Assign(formats);
    SetLanguage(language);
}

// Gives a writable entry even from const methods, which is why m_formats is mutable: asking for a
// language that has no entry yet adds one.
platform::TLangDateTimeFormatInfo& TDateTimeChoice::Info() const
{
    return m_formats.GetLangInfo(m_language);
}

void TDateTimeChoice::SetLanguage(model::TLanguageId language)
{
    // Set first, because Info and Rows below both read m_language.
    m_language = language;
    const int last = Info().DefDateTimeFmt();
    const std::vector<TDateTimeRow> rows = Rows();
    m_selected = rows.empty() ? -1 : 0;
    // Turns the remembered slot into a row. If the list holds slots 0, 1 and 4 and the last chosen
    // one is 4, row 2 is selected; a slot no longer listed leaves row 0.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Slot == last)
            m_selected = int32_t(i);
}

std::vector<TDateTimeRow> TDateTimeChoice::Rows() const
{
    const platform::TLangDateTimeFormatInfo& info = Info();
    std::vector<TDateTimeRow> rows;
    // Using m_now instead of the clock keeps the texts the same from one call to the next while
    // the dialog is open.
    for (auto& [format, slot] : info.BuildFormatList(3, false, m_now)) {
        TDateTimeRow row;
        row.Slot = slot;
        row.Format = format;
        // The formatter works in UTF-8, the rows in UTF-16, hence the conversion both ways. Case
        // conversion comes after it, on the finished text, and never touches the picture in
        // Format.
        row.Text = host::Utf8ToUtf16(
            host::FormatDatePicture(host::Utf16ToUtf8(format), m_now, uint16_t(model::Raw(m_language))));
        if (Case() != 0)
            row.Text = model::ApplyCaseFormat(row.Text, Case());
        row.DefaultDate = slot == info.DefDateFmt();
        row.DefaultTime = slot == info.DefTimeFmt();
        row.SystemFormat = slot < 2;
        rows.push_back(std::move(row));
    }
    return rows;
}

void TDateTimeChoice::Select(int32_t row)
{
    const int32_t count = int32_t(Rows().size());
    // The empty list is handled apart because std::clamp needs a lower bound no greater than the
    // upper one, and count - 1 would be -1. In a list of 5 rows, -1 gives row 0 and 9 gives row 4.
    m_selected = count == 0 ? -1 : std::clamp(row, 0, count - 1);
}

int TDateTimeChoice::SelectedSlot() const
{
    const std::vector<TDateTimeRow> rows = Rows();
    // The bounds are tested again since the list is rebuilt here and may be shorter than when
    // m_selected was set.
    return m_selected >= 0 && m_selected < int32_t(rows.size()) ? rows[size_t(m_selected)].Slot : -1;
}

bool TDateTimeChoice::IsTimeSlot(int slot) const
{
    // Date slots come first and time slots follow: with 10 date slots, slot 9 is a date and slot
    // 10 a time. The value -1 is not told apart here, so callers check for it themselves.
    return slot >= Info().DateSlots();
}

bool TDateTimeChoice::CanSetDefaultDate() const
{
    const int slot = SelectedSlot();
    // False as well when the slot is already the default, which greys the button out.
    return slot >= 0 && !IsTimeSlot(slot) && slot != Info().DefDateFmt();
}

bool TDateTimeChoice::CanSetDefaultTime() const
{
    const int slot = SelectedSlot();
    return slot >= 0 && IsTimeSlot(slot) && slot != Info().DefTimeFmt();
}

bool TDateTimeChoice::CanEdit() const
{
    // One test excludes both the system's slots 0 and 1 and the -1 of an empty selection.
    return SelectedSlot() > 1;
}

bool TDateTimeChoice::CanRestore() const
{
    return Info().IsCustomized();
}

void TDateTimeChoice::SetDefaultDate()
{
    if (CanSetDefaultDate())
        Info().SetDefDateFmt(SelectedSlot());
}

void TDateTimeChoice::SetDefaultTime()
{
    if (CanSetDefaultTime())
        Info().SetDefTimeFmt(SelectedSlot());
}

std::u16string TDateTimeChoice::SelectedFormat() const
{
    const std::vector<TDateTimeRow> rows = Rows();
    return m_selected >= 0 && m_selected < int32_t(rows.size()) ? rows[size_t(m_selected)].Format
                                                                : std::u16string();
}

void TDateTimeChoice::SetSelectedFormat(std::u16string format)
{
    if (!CanEdit())
        return;
    const int slot = SelectedSlot();
    // Counted in UTF-16 units, like the limit given to the edit field.
    if (format.size() > MaxDateFormatLength)
        format.resize(MaxDateFormatLength);
    // A format typed back to the built-in one is no override.
    const host::TBuiltInDateTimeFormats& builtIn =
        host::BuiltInDateTimeFormats(host::DateTimeFormatGroupOf(uint16_t(model::Raw(m_language))));
    // The slot count is tested first because it bounds the read of Formats. Clearing the text
    // makes SetOverride drop the override, so a retyped built-in picture does not count as
    // customized.
    if (slot < builtIn.SlotCount && host::Utf16ToUtf8(format) == builtIn.Formats[slot])
        format.clear();
    Info().SetOverride(slot, std::move(format));
}

void TDateTimeChoice::Restore()
{
    // Taken before the removal, as the rebuilt list may place the slot at another row. The next
    // call to Info makes the language's entry anew with its defaults.
    const int slot = SelectedSlot();
    m_formats.Remove(m_language);
    const std::vector<TDateTimeRow> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Slot == slot)
            m_selected = int32_t(i);
    // If the slot is gone, the old row number is still in m_selected and is brought back within
    // the list here.
    Select(m_selected);
}

void TDateTimeChoice::Accept(platform::TDateTimeFormatInfo& program)
{
    // Must precede Assign, or the chosen slot would stay behind in the working copy. It is
    // recorded for the current language alone; rows picked in languages visited earlier are not.
    if (const int slot = SelectedSlot(); slot >= 0)
        Info().SetDefDateTimeFmt(slot);
    program.Assign(m_formats);
}

} // namespace dialogs
