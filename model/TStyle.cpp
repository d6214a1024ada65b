/*
 * Keeps a document's styles in a list and works out the formats they lead to. Styles refer to each
 * other by position: BasedOn names the base, Next another style of the list, and ParFormat.Style
 * the style's own place, so deleting one renumbers the rest. A style stores its own settings, and
 * resolving lays the chain of bases over a starting format, root first. Searches run from the last
 * style to the first, so the later of two matches is found. Lists read from files may hold cycles
 * and repeated names: walks along the bases are bounded, and Normalize makes names and hot keys
 * unique.
 */
#include "model/TStyle.h"

#include "host/locale/Collation.h"
#include "model/DocServices.h"
#include "model/FormatDescription.h"
#include "model/NumberText.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace model {

using std::u16string;

// Next starts as the owner's current count, the position Add will give this style, so a new style
// is followed by itself provided no other is added in between.
TStyle::TStyle(TStyleList* owner) : Owner(owner), Next(owner ? owner->Count() : 0)
{
    ClearCharFormat(CharFormat);
    ClearParFormat(ParFormat);
    ClearCharFormat(ResolvedChar);
    ClearParFormat(ResolvedPar);
}

std::unique_ptr<TStyle> TStyle::CreateCopy(TStyleList* owner, const TStyle& source)
{
    auto style = std::make_unique<TStyle>(owner);
    style->Assign(source);
    return style;
}

// Owner and the resolved formats are left as they are. BasedOn and Next are copied as plain
// numbers, so they fit only a list with the same order of styles.
void TStyle::Assign(const TStyle& source)
{
    BuiltInId = source.BuiltInId;
    BasedOn = source.BasedOn;
    Next = source.Next;
    Name = source.Name;
    DisplayName = source.DisplayName;
    ReadName = source.ReadName;
    HotKey = source.HotKey;
    CharFormat = source.CharFormat;
    ParFormat = source.ParFormat;
    // A character style stays one when a list is copied (a loaded style sheet becomes the document's).
    Kind = source.Kind;
}

bool TStyle::UsesLowerCaseName() const
{
    return (BuiltInId >= 1 && BuiltInId <= 27) || (BuiltInId >= 29 && BuiltInId <= 44) || BuiltInId == 46;
}

void OverlayStyleParFormat(TParFormat& acc, const TParFormat& s)
{
    const bool sFirst = s.FirstIndent != UnsetWord;
    const bool sLeft = s.LeftIndent != UnsetWord;
    const bool accFirst = acc.FirstIndent != UnsetWord;
    const bool accLeft = acc.LeftIndent != UnsetWord;
    // With both indents given, or none so far, the pair is taken as it stands; the branches below
    // reconcile a single new indent with those already there.
    if ((sFirst && sLeft) || (!accFirst && !accLeft)) {
        acc.FirstIndent = s.FirstIndent;
        acc.LeftIndent = s.LeftIndent;
    } else if (sFirst) {
        // The leftmost edge (left indent plus a hanging first line) stays put.
        if (accLeft && accFirst && acc.FirstIndent < 0)
            acc.LeftIndent = int16_t(acc.LeftIndent + acc.FirstIndent);
        acc.FirstIndent = s.FirstIndent;
        // A new hanging indent moves the left indent so that the first line starts where it did.
        // Left 720 with first line -360 starts at 360; a new first line of -200 makes the left
        // indent 360 + 200 = 560, and 560 - 200 is 360 again.
        if (accLeft && s.FirstIndent < 0)
            acc.LeftIndent = int16_t(acc.LeftIndent - s.FirstIndent);
    } else if (sLeft) {
        // For a paragraph that hangs, the new left indent is where the first line starts, so the
        // body moves in by the hang: 500 over a first line of -360 gives 860.
        acc.LeftIndent = s.LeftIndent;
        if (accFirst && acc.FirstIndent < 0)
            acc.LeftIndent = int16_t(acc.LeftIndent - acc.FirstIndent);
    }
    for (int i = ParAttr::LineSpacing; i < ParAttr::Count; ++i)
        if (!IsParAttrUnset(s, i))
            CopyParAttr(acc, i, s);
}

void TStyle::ResolveFormat(TCharFormat* charOut, TParFormat* parOut, int flags) const
{
    // Root first, the style itself last. A chain longer than the list means a
    // cycle that a file declared: it is cut there.
    std::vector<const TStyle*> chain{this};
    if (Owner) {
        int32_t next = BasedOn;
        // The style itself is the first entry, so the chain ends at Count() + 1 entries at most.
        // An index out of range ends it as well.
        while (next >= 0 && next < Owner->Count() && int32_t(chain.size()) <= Owner->Count()) {
            chain.push_back(&Owner->At(next));
            next = Owner->At(next).BasedOn;
        }
    }
    TCharFormat ch;
    TParFormat par;
    // Starting unset, the result holds only what the chain sets. Otherwise it starts from the
    // defaults, with widow control off and two attributes unset again.
    if (flags & ResolveFlag::StartUnset) {
        ClearCharFormat(ch);
        ClearParFormat(par);
    } else {
        DefaultCharFormat(ch);
        DefaultParFormat(par);
        par.WidowControl = 0;
        UnsetParAttr(par, ParAttr::InTable);
        UnsetParAttr(par, ParAttr::Collapsed);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        OverlayCharFormat(ch, (*it)->CharFormat);
        OverlayStyleParFormat(par, (*it)->ParFormat);
    }
    // Outline level and list are the style's own, never inherited.
    par.OutlineLevel = ParFormat.OutlineLevel;
    par.List = ParFormat.List;
    // Dropped whether it came from a style or from the defaults, unless the caller asks to keep
    // it.
    if (!(flags & ResolveFlag::KeepLanguage))
        ch[CharAttr::Language] = Unset;
    const TAutoList* list = TAutoList::FromHandle(ListOf(ParFormat));
    if ((flags & ResolveFlag::ListIndents) && list) {
        // A simple list is read at level 0 whatever level the style names, and an unset level
        // counts as 0.
        const int level = list->IsSimple() ? 0 : (ParFormat.ListLevel == UnsetByte ? 0 : ParFormat.ListLevel);
        const TParFormat& levelFormat = list->Level(level).LevelParFormat;
        // The level's indents replace the resolved pair outright, without the reconciling done in
        // OverlayStyleParFormat.
        par.FirstIndent = levelFormat.FirstIndent;
        par.LeftIndent = levelFormat.LeftIndent;
    }
    if (flags & ResolveFlag::StartUnset) {
        if (!HasList())
            par.ListLevel = UnsetByte;
    } else {
        // The outline level was just copied from the style and may be unset even after a start
        // from the defaults, so a full format needs a value here.
        if (par.OutlineLevel == UnsetByte)
            par.OutlineLevel = 9;
        if (!HasList())
            par.ListLevel = 0;
    }
    // The outputs are written last and either may be null, so a caller can pass one of the formats
    // read above as the target.
    if (charOut)
        *charOut = ch;
    if (parOut)
        *parOut = par;
}

u16string TStyle::Describe(bool withBase) const
{
    int options = DescribeOption::NoBreakSpaces;
    // A style without a base has no name to stand for its font and size, so these are described
    // even when they are the defaults.
    if (withBase && BasedOn < 0)
        options |= DescribeOption::DefaultFontAndSize;
    u16string text = DescribeFormat(&CharFormat, &ParFormat, u"; ", options);
    if (withBase && Owner && BasedOn >= 0 && BasedOn < Owner->Count()) {
        const u16string& base = Owner->At(BasedOn).DisplayName;
        // The base's display name comes first, as in "base + settings"; a style that adds nothing
        // is described by the base's name alone.
        text = text.empty() ? base : base + u" + " + text;
    }
    if (HotKey != 0) {
        if (!text.empty())
            text += u"\r\n";
        text += u"Raccourci clavier : " + Services().Shell().HotKeyToText(HotKey);
    }
    return text;
}

// ---- TStyleList

TStyleList::TStyleList(TDoc* owner) : m_owner(owner) {}

TStyleList::~TStyleList() = default;

const TStyle* TStyleList::Find(int32_t index) const
{
    return index >= 0 && index < Count() ? m_styles[size_t(index)].get() : nullptr;
}

TStyle& TStyleList::Add(std::unique_ptr<TStyle> style)
{
    style->Owner = this;
    // Taken before the insertion, when the count equals the new style's position. BasedOn and Next
    // are left to the caller.
    style->ParFormat.Style = int16_t(Count());
    m_styles.push_back(std::move(style));
    return *m_styles.back();
}

void TStyleList::Assign(const TStyleList& other)
{
    // The list is emptied first, so `other` must be a different list. Copies keep their order,
    // which leaves the positions stored in them valid.
    m_styles.clear();
    for (const auto& style : other.m_styles) {
        m_styles.push_back(TStyle::CreateCopy(this, *style));
    }
}

void TStyleList::Delete(int32_t index)
{
    if (index < 0 || index >= Count())
        return;
    // Styles based on the deleted one move to its base. With 1 based on 0 and 2 based on 1,
    // deleting 1 bases the last style on 0. This must come before the renumbering, as it compares
    // old positions.
    const int32_t parent = m_styles[size_t(index)]->BasedOn;
    for (int32_t i = 0; i < Count(); ++i)
        if (i != index && m_styles[size_t(i)]->BasedOn == index)
            m_styles[size_t(i)]->BasedOn = parent;
    for (int32_t i = 0; i < Count(); ++i) {
        if (i == index)
            continue;
        TStyle& s = *m_styles[size_t(i)];
        if (s.BasedOn > index)
            --s.BasedOn;
        // The style becomes its own follower, still by its old position; the next test then lowers
        // that if needed. When 1 is deleted, a style at 2 with Next 1 gets 2 and then 1, its place
        // after the removal.
        if (s.Next == index)
            s.Next = i;
        if (s.Next > index)
            --s.Next;
    }
    m_styles.erase(m_styles.begin() + index);
    for (int32_t i = 0; i < Count(); ++i)
        m_styles[size_t(i)]->ParFormat.Style = int16_t(i);
}

int32_t TStyleList::IndexOfName(std::u16string_view text) const
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (host::SameTextIgnoringCase(m_styles[size_t(i)]->Name, text))
            return i;
    return -1;
}

int32_t TStyleList::IndexOfDisplayName(std::u16string_view text) const
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (host::SameTextIgnoringCase(m_styles[size_t(i)]->DisplayName, text))
            return i;
    return -1;
}

// A match on the name beats a match on the display name, even one that sits later in the list.
int32_t TStyleList::Find(std::u16string_view text) const
{
    const int32_t i = IndexOfName(text);
    return i >= 0 ? i : IndexOfDisplayName(text);
}

int32_t TStyleList::IndexOfBuiltIn(int32_t id) const
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (m_styles[size_t(i)]->BuiltInId == id)
            return i;
    return -1;
}

int32_t TStyleList::FindByListLevel(TListHandle list, int8_t level) const
{
    for (int32_t i = Count() - 1; i >= 0; --i) {
        // The style's own format is read, not the resolved one, so a style that only inherits does
        // not match.
        const TParFormat& f = m_styles[size_t(i)]->ParFormat;
        if (ListOf(f) == list && f.ListLevel == level)
            return i;
    }
    return -1;
}

// A style without a hot key holds 0, so looking for 0 finds the last such style rather than none.
int32_t TStyleList::FindByHotKey(uint32_t hotKey) const
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (m_styles[size_t(i)]->HotKey == hotKey)
            return i;
    return -1;
}

// Appends the bases from the nearest to the root, without the style itself; what `out` already
// holds stays.
void TStyleList::CollectBasedOnChain(int32_t index, std::vector<int32_t>& out) const
{
    int32_t next = index >= 0 && index < Count() ? m_styles[size_t(index)]->BasedOn : -1;
    // Bounded by the list's length so that a cycle read from a file ends.
    for (int32_t steps = 0; next >= 0 && next < Count() && steps < Count(); ++steps) {
        out.push_back(next);
        next = m_styles[size_t(next)]->BasedOn;
    }
}

// `out` doubles as the record of styles already visited, so pass it empty: a style found in it is
// skipped together with its descendants. In a cycle the starting style can end up listed itself.
void TStyleList::StylesBasedOn(int32_t index, std::vector<int32_t>& out, bool recursive) const
{
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (m_styles[size_t(i)]->BasedOn != index || i == index)
            continue;
        if (std::find(out.begin(), out.end(), i) != out.end())
            continue; // already listed: a cycle
        out.push_back(i);
        if (recursive)
            StylesBasedOn(i, out, true);
    }
}

bool TStyleList::CanBeBasedOn(int32_t index, int32_t candidate) const
{
    if (index < 0 || index >= Count() || candidate == index || m_styles[size_t(index)]->BasedOn == candidate)
        return false;
    std::vector<int32_t> descendants;
    // Basing a style on one of its descendants would close a cycle: with 2 based on 1, style 1
    // cannot be based on 2. The present base is refused above because nothing would change.
    StylesBasedOn(index, descendants, true);
    return std::find(descendants.begin(), descendants.end(), candidate) == descendants.end();
}

std::vector<std::pair<u16string, int32_t>> TStyleList::GetDisplayNames() const
{
    std::vector<std::pair<u16string, int32_t>> out;
    for (int32_t i = Count() - 1; i >= 0; --i)
        out.emplace_back(m_styles[size_t(i)]->DisplayName, i);
    return out;
}

u16string TStyleList::MakeUniqueName() const
{
    for (int n = 1;; ++n) {
        const u16string name = u"Style " + IntegerText(n);
        // Find looks at names and display names, so the result clashes with neither.
        if (Find(name) < 0)
            return name;
    }
}

void TStyleList::Normalize()
{
    // Names are found through their sort keys: a file of many like-named styles is
    // put right in linear time.
    std::unordered_set<std::string> taken;
    // All names go in before any is given out, so a new name cannot clash with a style further
    // down the list.
    for (const auto& style : m_styles) {
        taken.insert(host::LocaleSortKeyIgnoringCase(style->Name));
        taken.insert(host::LocaleSortKeyIgnoringCase(style->DisplayName));
    }
    std::unordered_set<std::string> earlier;
    std::unordered_set<uint32_t> hotKeys;
    int nextNumber = 1;
    for (int32_t i = 0; i < Count(); ++i) {
        TStyle& s = *m_styles[size_t(i)];
        std::string key = host::LocaleSortKeyIgnoringCase(s.Name);
        // The first holder keeps its name and later ones are renamed. From "A", "a" and "Style 1"
        // the second becomes "Style 2", since "Style 1" is taken.
        if (s.Name.empty() || earlier.count(key)) {
            // The first free "Style n": names given here are taken from then on.
            for (;; ++nextNumber) {
                u16string name = u"Style " + IntegerText(nextNumber);
                key = host::LocaleSortKeyIgnoringCase(name);
                if (taken.insert(key).second) {
                    s.Name = std::move(name);
                    break;
                }
            }
            s.DisplayName = s.Name;
        }
        // After a renaming `key` is that of the new name.
        earlier.insert(std::move(key));
        // The first style with a hot key keeps it; repeats lose theirs.
        if (s.HotKey != 0 && !hotKeys.insert(s.HotKey).second)
            s.HotKey = 0;
    }
}

static u16string Trimmed(std::u16string_view text)
{
    size_t a = 0;
    size_t b = text.size();
    // Everything up to the space goes, so tabs and other control characters are trimmed too.
    while (a < b && text[a] <= u' ')
        ++a;
    while (b > a && text[b - 1] <= u' ')
        --b;
    return u16string(text.substr(a, b - a));
}

bool TStyleList::ParseTocStyles(std::u16string_view text, std::vector<int32_t>& out) const
{
    // One entry per style, 0 for a style not listed. It is filled before any check, so it has this
    // size even when false is returned.
    out.assign(size_t(Count()), 0);
    std::vector<u16string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The end of the text closes the last field, and a carriage return with its line feed
        // counts as one separator.
        if (i == text.size() || text[i] == u',' || text[i] == u'\r' || text[i] == u'\n') {
            lines.push_back(Trimmed(text.substr(start, i - start)));
            if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Fields must pair up as style and level. An empty text makes one empty field and fails here,
    // as does a separator left after the last level.
    if (lines.size() % 2 != 0)
        return false;
    bool any = false;
    // Pairs are read backwards so that the first one for a style is written last and wins:
    // "A,2,A,3" gives A level 2.
    for (size_t pair = lines.size() / 2; pair-- > 0;) {
        const u16string& levelText = lines[pair * 2 + 1];
        // At most four digits, checked before they are read.
        if (levelText.empty() || levelText.size() > 4)
            continue;
        int level = 0;
        bool number = true;
        for (char16_t c : levelText) {
            if (c < u'0' || c > u'9') {
                number = false;
                break;
            }
            // Four digits reach 9999 at most, so this cannot overflow; leading zeros pass, and
            // "0009" is 9.
            level = level * 10 + (c - u'0');
        }
        if (!number || level < 1 || level > 9)
            continue;
        const int32_t index = Find(lines[pair * 2]);
        if (index < 0)
            continue;
        const int32_t id = m_styles[size_t(index)]->BuiltInId;
        if ((id >= 19 && id <= 27) || id == 91)
            continue;
        out[size_t(index)] = level;
        any = true;
    }
    // Pairs that cannot be used are skipped without failing the rest; true means at least one
    // style got a level.
    return any;
}

} // namespace model
