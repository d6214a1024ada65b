/*
 * Turns the choices of a field dialog into the switch part of field instructions, and reads
 * existing instructions back into those choices. Fixed tables give the rows, and a row's index,
 * flags and extra switch steer nearly all later decisions. A TFieldChoice takes over the
 * document's lists when it is constructed, then either LoadInstructions or ChooseEntry sets the
 * public index members, which the caller may also change directly. CanAccept tests these members
 * and BuildInstructions writes them out. An index of -1 links the two directions: loading leaves
 * it where the fields name different things, and building then keeps the name that stood in each
 * instruction.
 */
#include "dialogs/format/FieldChoice.h"

#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "host/locale/DateTimeFormat.h"
#include "model/FieldInstructions.h"
#include "model/TField.h"

#include <algorithm>
#include <array>

namespace dialogs {

namespace {

// The position of a row is the value of TFieldChoice::Entry, so the order here is the order of the
// list. Rows that share a code (FileName, FileSize, StyleRef) differ in their extra switch, by
// which LoadInstructions tells them apart. The flags written as numbers are sums of FieldEntryFlag
// bits: 0x43 is Bookmark 0x40 + NumberFormat 2 + NoCase 1, and 0x30 is SearchFromBottom 0x20 +
// Style 0x10.
const std::array<TFieldDialogEntry, 25> Entries = {{
    {model::FieldCode::Title, 0, nullptr, u"Titre du document",
     u"Le titre du document tel qu'on le trouve dans les Propriétés du document (\"Fichier | "
     u"Propriétés...\")"},
    {model::FieldCode::Subject, 0, nullptr, u"Sujet du document",
     u"Le sujet du document tel qu'on le trouve dans les Propriétés du document (\"Fichier | "
     u"Propriétés...\")"},
    {model::FieldCode::Comments, 0, nullptr, u"Commentaires du document",
     u"Les commentaires du document tels qu'on les trouve dans les Propriétés du document (\"Fichier | "
     u"Propriétés...\")"},
    {model::FieldCode::Keywords, 0, nullptr, u"Mots clés",
     u"Les mots clés du document tels qu'on les trouve dans les Propriétés du document (\"Fichier | "
     u"Propriétés...\")"},
    {model::FieldCode::Author, 0, nullptr, u"Auteur du document",
     u"Le nom de l'auteur du document tel qu'on le trouve dans les Propriétés du document (\"Fichier | "
     u"Propriétés...\")"},
    {model::FieldCode::LastSavedBy, 0, nullptr, u"Auteur du dernier enreg.",
     u"L'auteur du dernier enregistrement du document"},
    {model::FieldCode::FileName, 0, nullptr, u"Nom du fichier", u"Nom du fichier sans son chemin"},
    {model::FieldCode::FileName, 0, u"\\p", u"Nom du fichier avec son chemin",
     u"Le nom du fichier avec son chemin"},
    {model::FieldCode::FileSize, FieldEntryFlag::NumberFormat, nullptr, u"Taille du fichier en octets",
     u"La taille du fichier en octets"},
    {model::FieldCode::FileSize, FieldEntryFlag::NumberFormat, u"\\k", u"Taille du fichier en kilo-octets",
     u"La taille du fichier en kilo-octets"},
    {model::FieldCode::CreateDate, FieldEntryFlag::DateFormat, nullptr, u"Créé le",
     u"La date du premier enregistrement (\"Outils | Statistiques...\" | \"Créé le :\")"},
    {model::FieldCode::SaveDate, FieldEntryFlag::DateFormat, nullptr, u"Date du dernier enreg.",
     u"La date du dernier enregistrement (\"Outils | Statistiques...\" | \"Dernier enreg. :\")"},
    {model::FieldCode::PrintDate, FieldEntryFlag::DateFormat, nullptr, u"Dernière impression",
     u"La date de la dernière impression (\"Outils | Statistiques...\" | \"Dernière impression :\")"},
    {model::FieldCode::Date, FieldEntryFlag::DateFormat, nullptr, u"Date courante",
     u"La date en cours sur votre système"},
    {model::FieldCode::Time, FieldEntryFlag::TimeFormat, nullptr, u"Heure actuelle",
     u"L'heure actuelle sur votre système"},
    {model::FieldCode::NumPages, FieldEntryFlag::NumberFormat, nullptr, u"Nombre de pages",
     u"Le nombre total de pages du document (\"Outils | Statistiques...\" | \"Pages :\")"},
    {model::FieldCode::NumWords, FieldEntryFlag::NumberFormat, nullptr, u"Nombre de mots",
     u"Le nombre total de mots du document (\"Outils | Statistiques...\" | \"Mots :\")"},
    {model::FieldCode::NumChars, FieldEntryFlag::NumberFormat, nullptr, u"Nombre de caractères",
     u"Le nombre total de caractères du document (\"Outils | Statistiques...\" | \"Car. (espaces non "
     u"comprises) :\")"},
    {model::FieldCode::Page, FieldEntryFlag::NumberFormat, nullptr, u"Numéro de page courante",
     u"Le numéro de la page correspondante"},
    {model::FieldCode::Section, FieldEntryFlag::NumberFormat, nullptr, u"Numéro de la section courante",
     u"Le numéro de la section correspondante"},
    {model::FieldCode::SectionPages, FieldEntryFlag::NumberFormat, nullptr, u"Nombre de pages de la section",
     u"Le nombre total de pages de la section courante"},
    {model::FieldCode::PageRef, 0x43, nullptr, u"Renvoi de page",
     u"Le numéro de la page où se trouve le signet sélectionné ci-dessous"},
    {model::FieldCode::StyleRef, 0x30, nullptr, u"Reprise de style (sans numérotation)",
     u"Le contenu du paragraphe le plus proche ayant le style spécifié ci-dessous (sans sa numérotation "
     u"automatique, si elle existe)"},
    {model::FieldCode::StyleRef, 0x30, u"\\n", u"Reprise de style (numérotation seule)",
     u"Numéro du paragraphe le plus proche ayant le style spécifié ci-dessous (sans les points à droite, "
     u"s'ils "
     u"sont présents)"},
    {model::FieldCode::NoteRef, FieldEntryFlag::NoCase, nullptr, u"Appel de note",
     u"Numéro d'une note de bas de page ou de fin"},
}};

// Runs parallel to CaseWords: the same index gives the label and its switch word, so both must
// change together.
constexpr const char16_t* CaseItems[] = {u"Casse initiale", u"Majuscule", u"Minuscule",
                                         u"Majuscule en début de phrase",
                                         u"1ère lettre des mots en majuscule"};
// The empty word at index 0 stands for no case switch; loading therefore searches from index 1 and
// building writes a word only for Case > 0.
constexpr const char16_t* CaseWords[] = {u"", u"Upper", u"Lower", u"FirstCap", u"Caps"};
// Has one item more than NumberWords. The last, at index DefaultNumberingItem (5), has no word, so
// choosing it writes no number switch.
constexpr const char16_t* NumberItems[] = {u"1, 2, 3, 4, 5, ...",     u"a, b, c, d, e, ...",
                                           u"A, B, C, D, E, ...",     u"i, ii, iii, iv, v, ...",
                                           u"I, II, III, IV, V, ...", u"Numérotation par défaut"};
// Letter case carries meaning here: "roman" gives i, ii, iii and "ROMAN" gives I, II, III.
constexpr const char16_t* NumberWords[] = {u"Arabic", u"alphabetic", u"ALPHABETIC", u"roman", u"ROMAN"};

// Compares exactly, letter case included, since "alphabetic" and "ALPHABETIC" are different number
// formats.
bool HasToken(const std::vector<std::u16string>& tokens, std::u16string_view token)
{
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

/// The first argument of an instruction that is no switch nor a switch's argument: the style,
/// bookmark or note bookmark it names; empty when none.
std::u16string NamedArgument(std::u16string_view instruction)
{
    const std::vector<std::u16string> tokens = model::SplitFieldInstruction(instruction);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::u16string& token = tokens[i];
        // These three switches take an argument, so the next token is skipped with them; otherwise
        // the "Upper" of "\* Upper" would be taken for a name. If the switch is the last token,
        // the extra step merely ends the loop.
        if (token == u"\\*" || token == u"\\@" || token == u"\\#") {
            ++i;
            continue;
        }
        // Other switches, such as \h or \l, stand alone, so only the token itself is passed over.
        if (!token.empty() && token[0] == u'\\')
            continue;
        return token;
    }
    return {};
}

// The text is escaped before the outer quotes are added, so those two quotes are not themselves
// escaped.
std::u16string Quoted(std::u16string_view text)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
    // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
    return u"\"" + model::EscapeFieldText(text) + u"\"";
#pragma GCC diagnostic pop
}

/// The same name in every instruction, else empty.
std::u16string CommonName(const std::vector<std::u16string>& instructions)
{
    // Needed before front(), which must not be called on an empty vector.
    if (instructions.empty())
        return {};
    const std::u16string first = NamedArgument(instructions.front());
    for (const std::u16string& instruction : instructions)
        if (NamedArgument(instruction) != first)
            return {};
    return first;
}

// Finds a name in two passes: an exact match anywhere in the list wins over one that differs only
// in letter case, even if the latter stands earlier. With "titre", "Titre" in the list, "Titre"
// gives 1 and "TITRE" gives 0. An empty or unknown name gives -1.
int32_t IndexOfName(const std::vector<std::u16string>& names, std::u16string_view name)
{
    if (name.empty())
        return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int32_t(i);
    for (size_t i = 0; i < names.size(); ++i)
        if (host::SameTextIgnoringCase(names[i], name))
            return int32_t(i);
    return -1;
}

// Searches by the slot, not the picture. An unknown slot falls back to the first row, so -1 comes
// back only for an empty list.
int32_t IndexOfSlot(const std::vector<std::pair<std::u16string, int>>& formats, int slot)
{
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i].second == slot)
            return int32_t(i);
    return formats.empty() ? -1 : 0;
}

// Strips spaces and control characters below 0x20, which include tabs and line breaks, from both
// ends. The second loop stops at first, so a text of blanks alone gives an empty string and the
// length never goes below zero.
std::u16string Trimmed(std::u16string_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t' || text[first] < 0x20))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t' || text[last - 1] < 0x20))
        --last;
    return std::u16string(text.substr(first, last - first));
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

std::span<const TFieldDialogEntry> FieldDialogEntries()
{
    return Entries;
}

std::span<const char16_t* const> FieldCaseItems()
{
    return CaseItems;
}

std::span<const char16_t* const> FieldCaseWords()
{
    return CaseWords;
}

std::span<const char16_t* const> FieldNumberItems()
{
    return NumberItems;
}

std::span<const char16_t* const> FieldNumberWords()
{
    return NumberWords;
}

// Cuts the picture into runs of ASCII letters and single other characters and replaces the pieces
// that are placeholders. "ddddd ttttt" gives the pieces "ddddd", " " and "ttttt", of which the
// first and last are replaced. Inserted text is not scanned again, so a separator within a short
// date picture stays as the locale gives it.
std::u16string ExpandLocaleDateFormat(std::u16string_view format, model::TLanguageId language)
{
    const uint16_t languageId = uint16_t(model::Raw(language));
    // A piece must equal the placeholder as a whole, so "dddd" (four letters) is returned
    // unchanged and not taken for part of "ddddd".
    auto replacement = [languageId](std::u16string_view piece) -> std::u16string {
        std::string text;
        if (piece == u"ddddd")
            text = host::ShortDatePicture(languageId);
        else if (piece == u"dddddd")
            text = host::LongDatePicture(languageId);
        else if (piece == u"ttttt")
            text = host::TimePicture(languageId);
        else if (piece == u"/")
            text = host::DateSeparator(languageId);
        else if (piece == u":")
            text = host::TimeSeparator(languageId);
        else
            return std::u16string(piece);
        std::u16string out = host::Utf8ToUtf16(text);
        // The search goes on 5 characters further, the length of "am/pm", and so starts behind the
        // text just inserted.
        for (size_t at = out.find(u"tt"); at != std::u16string::npos; at = out.find(u"tt", at + 5))
            out.replace(at, 2, u"am/pm");
        return out;
    };
    std::u16string out;
    bool quoted = false;
    for (size_t i = 0; i < format.size();) {
        const char16_t c = format[i];
        // Quotes are kept in the result because it is still a picture, whose reader needs them to
        // recognise literal text. A quote that is never closed leaves the rest of the picture
        // unchanged.
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (quoted) {
            out += c;
            ++i;
            continue;
        }
        // A letter run is taken to its full length before it is compared; any other character, "/"
        // and ":" included, is a piece of its own.
        size_t end = i + 1;
        if (IsAsciiLetter(c))
            while (end < format.size() && IsAsciiLetter(format[end]))
                ++end;
        out += replacement(format.substr(i, end - i));
        i = end;
    }
    return out;
}

std::u16string FieldNoteItemText(std::u16string_view text, std::u16string_view customMark, int32_t page)
{
    std::u16string shown = customMark.empty()
                               ? std::u16string(text)
                               : u"[" + std::u16string(customMark) + u"]" + std::u16string(text);
    // Trimming follows the joining with the mark, and the mark with its brackets counts towards
    // the 24 characters below.
    shown = Trimmed(shown);
    // Exactly 24 characters stay whole; 25 become the first 24 and "...", 27 in all. The page is
    // added after the cut, so it is never shortened.
    if (shown.size() > 24)
        shown = shown.substr(0, 24) + u"...";
    if (page > 0)
        shown += u" (page " + host::Utf8ToUtf16(std::to_string(page)) + u")";
    return shown;
}

bool TFieldChoice::CompleteNotePages()
{
    if (!m_sources.AddNotePages)
        return false;
    // The callback is moved out and the member cleared before the call, because the callback
    // receives the very sources that held it. The local copy stays alive while it runs, and a
    // nested or later call finds nothing to do, so the pages are added once.
    const auto addPages = std::move(m_sources.AddNotePages);
    m_sources.AddNotePages = nullptr;
    addPages(m_sources);
    return true;
}

// Takes over the sources and preselects rows that exist in them. The notes start unselected,
// unlike dates, times, styles and bookmarks, which get a row whenever their list is not empty.
TFieldChoice::TFieldChoice(TFieldDialogSources sources) : m_sources(std::move(sources))
{
    Date = IndexOfSlot(m_sources.DateFormats, m_sources.DefaultDateSlot);
    Time = IndexOfSlot(m_sources.TimeFormats, m_sources.DefaultTimeSlot);
    // A default beyond the end of the list counts as none, and the first style then takes its
    // place.
    Style = m_sources.DefaultStyle < int32_t(m_sources.Styles.size()) ? m_sources.DefaultStyle : -1;
    if (Style < 0 && !m_sources.Styles.empty())
        Style = 0;
    Bookmark = m_sources.Bookmarks.empty() ? -1 : 0;
}

// Entry is a public member that can be set to anything, so it is clamped here before it indexes
// the table.
const TFieldDialogEntry& TFieldChoice::CurrentEntry() const
{
    return Entries[size_t(std::clamp<int32_t>(Entry, 0, int32_t(Entries.size()) - 1))];
}

bool TFieldChoice::OffersDefaultNumbering() const
{
    const uint8_t code = CurrentEntry().Code;
    return code == model::FieldCode::Page || code == model::FieldCode::PageRef;
}

// Also adjusts Number to the list that goes with the new row. From Title with Number 0, choosing
// Page gives 5, and choosing NumPages after that gives 0 again. A format from 0 to 4 survives the
// change, except that a row offering default numbering replaces it with 5 until NumberClicked is
// set.
void TFieldChoice::ChooseEntry(int32_t entry)
{
    Entry = std::clamp<int32_t>(entry, 0, int32_t(Entries.size()) - 1);
    if (OffersDefaultNumbering()) {
        if (!NumberClicked)
            Number = DefaultNumberingItem;
    } else if (Number == DefaultNumberingItem)
        Number = -1;
    // Catches the -1 set just above as well as an earlier unselected state, so a number format is
    // selected after every call.
    if (Number < 0)
        Number = 0;
}

std::u16string TFieldChoice::Description() const
{
    return std::u16string(CurrentEntry().Description) + u".";
}

// Takes the first row that fits the code and then sets only the members this row uses. Switches
// are read from the first instruction alone, whereas style, bookmark and note names must agree in
// all instructions to be selected.
void TFieldChoice::LoadInstructions(uint8_t code, const std::vector<std::u16string>& instructions)
{
    const std::u16string first = instructions.empty() ? std::u16string() : instructions.front();
    const std::vector<std::u16string> tokens = model::SplitFieldInstruction(first);
    for (size_t row = 0; row < Entries.size(); ++row) {
        const TFieldDialogEntry& entry = Entries[row];
        if (entry.Code != code)
            continue;
        const bool rowHasSwitch = entry.ExtraSwitch != nullptr;
        // For codes with two rows, the extra switch must be present in both the row and the
        // instruction or in neither. A file name field with \p thus skips the plain row and takes
        // the one with the path.
        if ((code == model::FieldCode::StyleRef || code == model::FieldCode::FileName ||
             code == model::FieldCode::FileSize) &&
            rowHasSwitch != HasToken(tokens, code == model::FieldCode::StyleRef   ? u"\\n"
                                             : code == model::FieldCode::FileName ? u"\\p"
                                                                                  : u"\\k"))
            continue;
        // Must come before the number format is read: it sets Number itself, and
        // OffersDefaultNumbering below depends on the new Entry.
        ChooseEntry(int32_t(row));
        if (code == model::FieldCode::StyleRef) {
            // Names that differ give an empty common name and so -1, which makes BuildInstructions
            // keep the style of each field.
            Style = IndexOfName(m_sources.Styles, CommonName(instructions));
            FromBottom = HasToken(tokens, u"\\l");
        } else if (code == model::FieldCode::PageRef) {
            std::u16string bookmark;
            model::ParsePageRefInstruction(first, &Hyperlink, &RelativePosition, bookmark);
            // Selects by the name common to all fields; the local string filled by the parse call,
            // which sees only the first instruction, is not used.
            Bookmark = IndexOfName(m_sources.Bookmarks, CommonName(instructions));
        } else if (code == model::FieldCode::NoteRef) {
            std::u16string bookmark;
            // NoteFormatted is true for a new choice, so both options are cleared before the
            // instruction of an existing field is read.
            NoteHyperlink = false;
            NoteFormatted = false;
            model::ParseNoteRefInstruction(first, &NoteHyperlink, &NoteFormatted, bookmark);
            const std::u16string common = CommonName(instructions);
            // The old selection is dropped first, so a bookmark found in neither list leaves both
            // at -1 and the existing names are kept on building.
            Footnote = Endnote = -1;
            // Kind 0 searches the footnotes and kind 1 the endnotes. The value is stored in
            // NoteKind, so it has to agree with the values of model::NoteType. The search does not
            // stop at a hit: a later match replaces an earlier one.
            for (int32_t kind = 0; kind < 2 && !common.empty(); ++kind) {
                const auto& notes = kind == 0 ? m_sources.Footnotes : m_sources.Endnotes;
                for (size_t i = 0; i < notes.size(); ++i)
                    if (notes[i].Mark && host::SameTextIgnoringCase(notes[i].Bookmark, common)) {
                        (kind == 0 ? Footnote : Endnote) = int32_t(i);
                        NoteKind = kind;
                    }
            }
        }
        if (entry.Flags & (FieldEntryFlag::DateFormat | FieldEntryFlag::TimeFormat)) {
            const auto& formats =
                entry.Flags & FieldEntryFlag::DateFormat ? m_sources.DateFormats : m_sources.TimeFormats;
            const std::u16string picture = model::FieldDatePicture(first);
            // The field may hold the picture as listed or, as BuildInstructions writes it, with
            // the placeholders expanded, so both forms are compared. An empty picture or one
            // without a matching row leaves the selection as it was.
            for (size_t i = 0; i < formats.size() && !picture.empty(); ++i)
                if (formats[i].first == picture ||
                    ExpandLocaleDateFormat(formats[i].first, m_sources.Language) == picture) {
                    (entry.Flags & FieldEntryFlag::DateFormat ? Date : Time) = int32_t(i);
                    break;
                }
        }
        if (entry.Flags & FieldEntryFlag::NumberFormat) {
            // What holds when the instruction has no number word: default numbering for Page and
            // PageRef, otherwise "Arabic" at index 0.
            Number = OffersDefaultNumbering() ? DefaultNumberingItem : 0;
            for (size_t i = 0; i < std::size(NumberWords); ++i)
                if (HasToken(tokens, NumberWords[i])) {
                    Number = int32_t(i);
                    break;
                }
        }
        if (!(entry.Flags & FieldEntryFlag::NoCase)) {
            Case = 0;
            for (size_t i = 1; i < std::size(CaseWords); ++i)
                if (HasToken(tokens, CaseWords[i])) {
                    Case = int32_t(i);
                    break;
                }
        }
        return;
    }
}

// With zero or one field, a note reference needs a selected note of the current kind. With
// several, -1 is accepted because it means that the fields keep their different notes.
bool TFieldChoice::CanAccept(size_t fieldCount) const
{
    const TFieldDialogEntry& entry = CurrentEntry();
    if ((entry.Flags & FieldEntryFlag::Bookmark) && m_sources.Bookmarks.empty())
        return false;
    if (entry.Code == model::FieldCode::NoteRef && fieldCount <= 1)
        return (NoteKind == model::NoteType::Footnote ? Footnote : Endnote) >= 0;
    return true;
}

// Gives one result for each instruction passed in, in the same order, so an empty list gives an
// empty list. The instructions supply only the names to fall back on; their old switches are not
// carried over. A file size row with \k and Number 0 gives "\k \* Arabic \* MERGEFORMAT".
std::vector<std::u16string>
TFieldChoice::BuildInstructions(const std::vector<std::u16string>& instructions,
                                const std::function<std::u16string(model::TField* mark)>& noteBookmark) const
{
    const TFieldDialogEntry& entry = CurrentEntry();
    const auto& notes = NoteKind == model::NoteType::Footnote ? m_sources.Footnotes : m_sources.Endnotes;
    const int32_t note = NoteKind == model::NoteType::Footnote ? Footnote : Endnote;
    // One bookmark for the chosen note, however many fields refer to it.
    std::u16string noteName;
    // Called at most once and before the loop, since the callback may create a bookmark. An index
    // out of range or an empty callback leaves the name empty, and the loop then falls back to the
    // names in the instructions.
    if (entry.Code == model::FieldCode::NoteRef && note >= 0 && note < int32_t(notes.size()) && noteBookmark)
        noteName = noteBookmark(notes[size_t(note)].Mark);
    std::vector<std::u16string> out;
    for (const std::u16string& instruction : instructions) {
        std::vector<std::u16string> parts;
        const std::u16string named = NamedArgument(instruction);
        if (entry.ExtraSwitch)
            parts.emplace_back(entry.ExtraSwitch);
        if (entry.Flags & FieldEntryFlag::Style) {
            // The selected style applies to all fields; without a valid selection, each one keeps
            // the style it named, and if it named none, no argument is written.
            if (Style >= 0 && Style < int32_t(m_sources.Styles.size()))
                parts.push_back(Quoted(m_sources.Styles[size_t(Style)]));
            else if (!named.empty())
                parts.push_back(Quoted(named));
        }
        if ((entry.Flags & FieldEntryFlag::SearchFromBottom) && FromBottom)
            parts.emplace_back(u"\\l");
        if (entry.Flags & FieldEntryFlag::Bookmark) {
            if (Bookmark >= 0 && Bookmark < int32_t(m_sources.Bookmarks.size()))
                parts.push_back(Quoted(m_sources.Bookmarks[size_t(Bookmark)]));
            else if (!named.empty())
                parts.push_back(Quoted(named));
        }
        if (entry.Code == model::FieldCode::PageRef) {
            if (Hyperlink)
                parts.emplace_back(u"\\h");
            if (RelativePosition)
                parts.emplace_back(u"\\p");
        }
        if (entry.Flags & (FieldEntryFlag::DateFormat | FieldEntryFlag::TimeFormat)) {
            const auto& formats =
                entry.Flags & FieldEntryFlag::DateFormat ? m_sources.DateFormats : m_sources.TimeFormats;
            const int32_t index = entry.Flags & FieldEntryFlag::DateFormat ? Date : Time;
            // The expanded picture is written, so the field holds the language's own date form and
            // not the placeholder. Index -1 writes no picture at all.
            if (index >= 0 && index < int32_t(formats.size()))
                parts.push_back(u"\\@ " + Quoted(ExpandLocaleDateFormat(formats[size_t(index)].first,
                                                                        m_sources.Language)));
        }
        if (!(entry.Flags & FieldEntryFlag::NoCase) && Case > 0 && Case < int32_t(std::size(CaseWords)))
            parts.push_back(std::u16string(u"\\* ") + CaseWords[Case]);
        // The limit is the number of words, not of items, so item 5, default numbering, writes
        // nothing.
        if ((entry.Flags & FieldEntryFlag::NumberFormat) && Number >= 0 &&
            Number < int32_t(std::size(NumberWords)))
            parts.push_back(std::u16string(u"\\* ") + NumberWords[Number]);
        if (entry.Code == model::FieldCode::NoteRef) {
            if (!noteName.empty())
                parts.push_back(Quoted(noteName));
            else if (!named.empty())
                parts.push_back(Quoted(named));
            if (NoteFormatted)
                parts.emplace_back(u"\\f");
            if (NoteHyperlink)
                parts.emplace_back(u"\\h");
        }
        // Added whatever the row, so the list of parts is never empty.
        parts.emplace_back(u"\\* MERGEFORMAT");
        std::u16string joined;
        // The separator depends on what is already joined, so no space stands before the first
        // part.
        for (const std::u16string& part : parts)
            joined += (joined.empty() ? u"" : u" ") + part;
        out.push_back(std::move(joined));
    }
    return out;
}

// Keeps the order of DateFormats, so an item's position can serve as Date. The pictures are
// expanded just as in BuildInstructions, so the sample shown matches the picture that will be
// written.
std::vector<std::u16string> TFieldChoice::DateItems(double moment) const
{
    std::vector<std::u16string> items;
    for (const auto& [picture, slot] : m_sources.DateFormats)
        items.push_back(model::FormatDateByPicture(ExpandLocaleDateFormat(picture, m_sources.Language),
                                                   m_sources.Language, moment));
    return items;
}

} // namespace dialogs
