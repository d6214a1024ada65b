// The go-to window's rules: the target list, the labels and buttons of each kind, the reading of
// the number box and where each request leads.

#include "dialogs/tools/GoToDialog.h"

#include <algorithm>
#include <array>

namespace dialogs {

namespace {

// Both tables are indexed by the numeric value of the kind, so their order must follow the
// enumeration.
constexpr std::array<std::u16string_view, GoToKindCount> KindNames{
    u"Page",        u"Section", u"Paragraphe", u"Ligne", u"Signet", u"Note de bas de page",
    u"Note de fin", u"Tableau"};
constexpr std::array<std::u16string_view, GoToKindCount> NumberLabels{
    u"&Numéro de la page :", u"&Numéro de la section :", u"&Numéro du paragraphe :", u"&Numéro de la ligne :",
    u"&Choisir le signet :", u"&Numéro de la note :",    u"&Numéro de la note :",    u"&Numéro du tableau :"};

constexpr std::u16string_view GoCaption = u"A&tteindre";
constexpr std::u16string_view NextCaption = u"&Suivant";

// The no-break space counts too, as it can come in with pasted text.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

// For these kinds a document may hold none at all, and Refresh then disables the button whatever
// the box contains.
bool CountsOnlyExisting(TGoToKind kind)
{
    return kind == TGoToKind::Footnote || kind == TGoToKind::Endnote || kind == TGoToKind::Table;
}

} // namespace

TGoToSource::~TGoToSource() = default;

std::u16string_view GoToKindName(TGoToKind kind)
{
    return KindNames[size_t(std::clamp(int32_t(kind), 0, GoToKindCount - 1))];
}

std::u16string_view GoToNumberLabel(TGoToKind kind)
{
    return NumberLabels[size_t(std::clamp(int32_t(kind), 0, GoToKindCount - 1))];
}

// Blank text returns the default request, whose mode Refresh compares with Next to recognise an
// empty box. A sign makes the number a distance, otherwise it is a position counted from 1. "12"
// is Absolute 12, "-3" is Back 3, and "1 2" or a lone "+" is not a number.
TGoToRequest ReadGoToText(std::u16string_view text, int32_t maximum)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    TGoToRequest request;
    if (text.empty())
        return request;
    request.Mode = TGoToRequest::TMode::Absolute;
    if (text.front() == u'-' || text.front() == u'+') {
        request.Mode = text.front() == u'-' ? TGoToRequest::TMode::Back : TGoToRequest::TMode::Forward;
        text.remove_prefix(1);
    }
    // Whole numbers only: no second sign, no decimals, no unit; more than nine digits is no number
    // a box of at most 2^31 − 1 items can take.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        request.Valid = false;
        request.NotANumber = true;
        return request;
    }
    // Nine digits give at most 999999999, so the sum cannot overflow an int32_t.
    int32_t number = 0;
    for (const char16_t c : text)
        number = number * 10 + int32_t(c - u'0');
    request.Number = number;
    // The same range holds for distances: with a maximum of 10, "+12" is refused rather than cut
    // to the end, and "+0" is refused as well.
    request.Valid = number >= 1 && number <= maximum;
    return request;
}

std::u16string GoToWarning(const TGoToRequest& request, int32_t maximum)
{
    if (request.NotANumber)
        return u"Le nombre spécifié n'est pas valide.";
    std::u16string text = u"Le nombre doit être compris entre 1 et ";
    // The upper bound shown is at least 1, so a maximum of 0 does not produce a range from 1 to 0.
    // The digits are ASCII, so each char widens directly to UTF-16.
    for (const char c : std::to_string(std::max(1, maximum)))
        text += char16_t(c);
    return text + u".";
}

// Takes and returns indexes from 0, while the numbers typed count from 1. From index 4 of 10
// items, "-3" gives max(1, 2) - 1 = 1 and "+3" gives min(10, 8) - 1 = 7. Distances that run past
// an end stop at the first or last item.
int32_t GoToTargetIndex(const TGoToRequest& request, int32_t current, int32_t maximum)
{
    switch (request.Mode) {
    case TGoToRequest::TMode::Next:
        return current + 1;
    case TGoToRequest::TMode::Back:
        return std::max(1, current - request.Number + 1) - 1;
    case TGoToRequest::TMode::Forward:
        // Added in 64 bits, because a large index plus a large distance can exceed an int32_t.
        return int32_t(std::min<int64_t>(maximum, int64_t(current) + request.Number + 1) - 1);
    case TGoToRequest::TMode::Absolute:
        break;
    }
    return request.Number - 1;
}

// Rebuilds the state from the source and the user's choices. Go and Previous call it before
// acting, so they judge by the document as it is now, and again afterwards to show the new
// position.
const TGoToState& TGoToController::Refresh(TGoToSource& source)
{
    TGoToState& s = m_state;
    s.Kinds.clear();
    const bool pages = source.PageLayout();
    for (int32_t k = pages ? 0 : 1; k < GoToKindCount; ++k)
        s.Kinds.push_back(TGoToKind(k));
    // Page is not offered without page layout. Left chosen, it would not be found below and
    // KindIndex would point past the end of the list.
    if (!pages && m_kind == TGoToKind::Page)
        m_kind = TGoToKind::Section;
    // A position in the list offered, not the kind's value: without page layout everything moves
    // up by one.
    s.KindIndex = int32_t(std::find(s.Kinds.begin(), s.Kinds.end(), m_kind) - s.Kinds.begin());
    s.NumberLabel = GoToNumberLabel(m_kind);
    s.ByName = m_byName;
    s.ShowNames = m_kind == TGoToKind::Bookmark;
    if (s.ShowNames) {
        std::vector<std::u16string> names = source.Bookmarks(m_byName);
        // The list is filled again only when its names or their order changed; the first is then
        // selected.
        if (names != s.Names) {
            s.Names = std::move(names);
            m_name = s.Names.empty() ? std::u16string() : s.Names.front();
        }
        const auto at = std::find(s.Names.begin(), s.Names.end(), m_name);
        s.NameIndex = at == s.Names.end() ? (s.Names.empty() ? -1 : 0) : int32_t(at - s.Names.begin());
        s.Current = s.NameIndex;
        s.Maximum = int32_t(s.Names.size());
        s.PreviousEnabled = false;
        s.GoCaption = GoCaption;
        s.GoEnabled = !s.Names.empty();
        return s;
    }
    s.Maximum = source.Maximum(m_kind);
    s.Current = source.Current(m_kind);
    // Only the mode matters here. Text that is wrong or out of range still counts as filled in, so
    // the button stays enabled and Go can explain the problem.
    const bool empty = ReadGoToText(m_text, s.Maximum).Mode == TGoToRequest::TMode::Next;
    s.PreviousEnabled = empty && s.Current >= 1;
    if (empty) {
        s.GoCaption = NextCaption;
        // Next needs an item after the current one: with 10 items it is enabled up to index 8.
        s.GoEnabled = s.Current < s.Maximum - 1;
    } else if (CountsOnlyExisting(m_kind) && s.Maximum == 0) {
        s.GoCaption = NextCaption;
        s.GoEnabled = false;
    } else {
        s.GoCaption = GoCaption;
        s.GoEnabled = true;
    }
    return s;
}

void TGoToController::ChooseKind(TGoToKind kind)
{
    m_kind = kind;
    m_text.clear();
}

// The index refers to the names of the last Refresh; one outside them keeps the earlier choice.
void TGoToController::ChooseName(int32_t index)
{
    if (index >= 0 && index < int32_t(m_state.Names.size()))
        m_name = m_state.Names[size_t(index)];
}

// False with an empty warning means the button was disabled; false with a text means the number
// was refused and the text says why. The box is not cleared, so going again with "+3" moves three
// further.
bool TGoToController::Go(TGoToSource& source, std::u16string& warning)
{
    warning.clear();
    Refresh(source);
    if (!m_state.GoEnabled)
        return false;
    if (m_kind == TGoToKind::Bookmark) {
        if (!m_name.empty())
            source.GoToBookmark(m_name);
        Refresh(source);
        return true;
    }
    const int32_t maximum = m_state.Maximum;
    const TGoToRequest request = ReadGoToText(m_text, maximum);
    if (!request.Valid) {
        warning = GoToWarning(request, maximum);
        return false;
    }
    const int32_t index = GoToTargetIndex(request, m_state.Current, maximum);
    if (index >= 0 && index < maximum)
        source.GoTo(m_kind, index);
    Refresh(source);
    return true;
}

void TGoToController::Previous(TGoToSource& source)
{
    Refresh(source);
    if (!m_state.PreviousEnabled)
        return;
    // The source itself finds the previous item; PreviousEnabled has already made sure that the
    // box is empty and the current index is at least 1.
    source.GoToPrevious(m_kind);
    Refresh(source);
}

} // namespace dialogs
