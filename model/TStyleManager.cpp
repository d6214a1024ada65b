/*
 * Moves styles from one list into another and holds the built-in set that lists draw on.
 * ImportStyles passes pending source indexes one at a time to ImportOneStyle, which adds or
 * replaces a style and hands it to MapLinks; that calls back into ImportOneStyle for the based-on
 * and next styles, so linked styles come along. One TImportState carries the target list and the
 * user's answers through this recursion. An import that is not cancelled ends with
 * RecogniseBuiltInStyles and then Normalize on the receiving list.
 */
#include "model/TStyle.h"

#include "model/DocServices.h"
#include "model/Keywords.h"
#include "model/Services.h"

#include <algorithm>

namespace model {

using std::u16string;

namespace {
/// The state of one import: what was handled, what the user answered.
struct TImportState {
    TStyleList& Target;
    TImportStylesInfo& Info;
    bool Ask;
    bool Cancelled = false;
    bool YesToAll = false;
    bool NoToAll = false;
    // Target indexes already added or put up for replacement, whatever the answer was, so that
    // none is asked about or overwritten twice.
    std::vector<int32_t> Handled;

    bool IsHandled(int32_t index) const
    {
        return std::find(Handled.begin(), Handled.end(), index) != Handled.end();
    }
};
} // namespace

static int32_t ImportOneStyle(TImportState& state, int32_t sourceIndex, bool nested);

// The based-on and next indexes of an imported style point into the source
// list; they are replaced by the styles' places in the target.
static void MapLinks(TImportState& state, int32_t targetIndex, const TStyle& source)
{
    if (source.BasedOn >= 0) {
        const int32_t mapped = ImportOneStyle(state, source.BasedOn, true);
        state.Target.At(targetIndex).BasedOn = mapped;
    }
    if (!state.Cancelled && source.Next >= 0) {
        const int32_t mapped = ImportOneStyle(state, source.Next, true);
        state.Target.At(targetIndex).Next = mapped;
    }
}

// Returns the style's place in the target, or -1 when the source has no such index. A nested call
// serves a link: it adds a missing style but takes one of the same name as it stands.
static int32_t ImportOneStyle(TImportState& state, int32_t sourceIndex, bool nested)
{
    const TStyle* source = state.Info.Source ? state.Info.Source->Find(sourceIndex) : nullptr;
    // Dropped before the null check, because ImportStyles loops until Pending is empty and a bad
    // index would otherwise stay at its front.
    if (!nested)
        std::erase(state.Info.Pending, sourceIndex);
    if (!source)
        return -1;
    const int32_t existing = state.Target.IndexOfName(source->Name);
    if (existing < 0) {
        const int32_t index = state.Target.Count();
        // The style must be in the target before its links are followed. If source style 4 has
        // itself as Next and lands at 10, the nested call finds its name there and returns 10
        // instead of recursing without end.
        state.Handled.push_back(index);
        state.Target.Add(TStyle::CreateCopy(&state.Target, *source));
        state.Info.Results.push_back(index);
        MapLinks(state, index, *source);
        return index;
    }
    if (!state.Info.MayReplace || state.IsHandled(existing) || state.NoToAll || nested)
        return existing;
    state.Handled.push_back(existing);
    if (state.Ask && !state.YesToAll) {
        const u16string text = u"Voulez-vous remplacer le style \"" + source->DisplayName +
                               u"\" présent dans la liste par le style correspondant de la liste source ?";
        const ModalResult answer = Services().Platform().AskWithButtons(
            text,
            MessageButtons::Yes | MessageButtons::No | MessageButtons::YesToAll | MessageButtons::NoToAll |
                MessageButtons::Cancel,
            3);
        switch (answer) {
        case ModalResult::Yes:
            break;
        case ModalResult::YesToAll:
            state.YesToAll = true;
            break;
        case ModalResult::NoToAll:
            state.NoToAll = true;
            return existing;
        case ModalResult::No:
            return existing;
        // Any other answer stops the loop in ImportStyles, which then reports nothing imported.
        default:
            state.Cancelled = true;
            return existing;
        }
    }
    TStyle& target = state.Target.At(existing);
    target.Assign(*source);
    // Assign brought the source's style index along with its paragraph format; the format must
    // carry the target's own index.
    target.ParFormat.Style = int16_t(existing);
    state.Info.Results.push_back(existing);
    MapLinks(state, existing, *source);
    return existing;
}

bool TStyleList::ImportStyles(TImportStylesInfo& info, std::vector<int32_t>* changed, bool ask)
{
    // Asking works on a copy so that Cancel leaves the list as it was.
    std::unique_ptr<TStyleList> copy;
    if (ask) {
        copy = std::make_unique<TStyleList>(m_owner);
        copy->Assign(*this);
    }
    TImportState state{ask ? *copy : *this, info, ask};
    const size_t resultsBefore = info.Results.size();
    while (!info.Pending.empty() && !state.Cancelled)
        ImportOneStyle(state, info.Pending.front(), false);
    const bool imported = !state.Cancelled && info.Results.size() > resultsBefore;
    if (imported && copy) {
        // An import replaces in place or appends, so an index means the same style in the copy and
        // here, and the links need no mapping. Existing objects are assigned rather than
        // recreated, which keeps their work fields.
        for (int32_t i = 0; i < copy->Count(); ++i) {
            if (i < Count()) {
                At(i).Assign(copy->At(i));
                At(i).ParFormat.Style = int16_t(i);
            } else {
                Add(TStyle::CreateCopy(this, copy->At(i)));
            }
        }
    }
    if (imported && changed)
        for (size_t i = info.Results.size(); i-- > resultsBefore;)
            changed->push_back(info.Results[i]);
    if (!state.Cancelled) {
        // Recognition comes first because it can give two styles the same name, say one read in
        // French and one in English; Normalize then makes the names unique.
        StyleManager().RecogniseBuiltInStyles(*this);
        Normalize();
    }
    return imported;
}

// ---- the built-in set

static TStyle& AddBuiltIn(TStyleList& list, int id, int32_t basedOn)
{
    TStyle& style = list.Add(std::make_unique<TStyle>(&list));
    style.BuiltInId = id;
    style.Name = u16string(BuiltInStyleName(id));
    // The English name stands in until the constructor's closing RecogniseBuiltInStyles sets the
    // French one.
    style.DisplayName = style.Name;
    style.BasedOn = basedOn;
    return style;
}

TStyleManager::TStyleManager() : m_builtIns(nullptr)
{
    TCharFormat withFont;
    DefaultCharFormatWithFont(withFont);
    // Has to come first: based-on 0 below and the pending index 0 in EnsureNormalStyle both mean
    // this style.
    TStyle& normal = AddBuiltIn(m_builtIns, 0, -1);
    normal.CharFormat[CharAttr::Font] = withFont[CharAttr::Font];
    normal.CharFormat[CharAttr::Size] = 20;
    for (int n = 1; n <= 9; ++n) {
        TStyle& heading = AddBuiltIn(m_builtIns, n, 0);
        heading.Next = 0;
        heading.ParFormat.OutlineLevel = int8_t(n - 1);
        heading.ParFormat.ListLevel = int8_t(n - 1);
    }
    AddBuiltIn(m_builtIns, 31, 0);
    AddBuiltIn(m_builtIns, 32, 0);
    TStyle& tocTitle = AddBuiltIn(m_builtIns, 91, -1);
    tocTitle.CharFormat[CharAttr::Size] = 24;
    tocTitle.CharFormat[CharAttr::Bold] = 1;
    tocTitle.ParFormat.Alignment = ParAlign::Center;
    tocTitle.ParFormat.KeepWithNext = 1;
    tocTitle.ParFormat.SpaceBefore = 120;
    for (int n = 1; n <= 9; ++n) {
        TStyle& toc = AddBuiltIn(m_builtIns, 18 + n, -1);
        toc.ParFormat.LeftIndent = int16_t((n - 1) * 240);
    }
    for (int n = 1; n <= 9; ++n) {
        TStyle& index = AddBuiltIn(m_builtIns, 9 + n, 0);
        index.ParFormat.LeftIndent = int16_t((n + 1) * 240);
        index.ParFormat.FirstIndent = -240;
        index.ParFormat.WidowControl = 1;
    }
    TStyle& indexHeading = AddBuiltIn(m_builtIns, 33, 0);
    indexHeading.CharFormat[CharAttr::Bold] = 1;
    indexHeading.ParFormat.Alignment = ParAlign::Center;
    indexHeading.ParFormat.KeepWithNext = 1;
    indexHeading.ParFormat.SpaceBefore = 144;
    indexHeading.ParFormat.SpaceAfter = 72;
    AddBuiltIn(m_builtIns, 29, 0).CharFormat[CharAttr::Size] = 20;
    AddBuiltIn(m_builtIns, 43, 0).CharFormat[CharAttr::Size] = 20;
    // Called on this object, since StyleManager() may still be initialising its static pointer
    // while this constructor runs.
    RecogniseBuiltInStyles(m_builtIns);
}

TStyleManager::~TStyleManager() = default;

void TStyleManager::RecogniseBuiltInStyles(TStyleList& list) const
{
    if (SuspendRecognition)
        return;
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        TStyle& style = list.At(i);
        int id = BuiltInStyleIdOfDisplayName(style.Name);
        if (id < 0)
            id = BuiltInStyleIdOfName(style.Name);
        if (id < 0) {
            // A name matching neither language makes it a user style again, whatever id it
            // carried.
            style.BuiltInId = -1;
            style.DisplayName = style.Name;
            continue;
        }
        style.BuiltInId = id;
        style.Name = u16string(BuiltInStyleName(id));
        style.DisplayName = u16string(BuiltInStyleDisplayName(id));
        if (id >= 1 && id <= 9)
            style.ParFormat.OutlineLevel = int8_t(id - 1);
    }
}

void TStyleManager::EnsureNormalStyle(TStyleList& list) const
{
    // MayReplace stays false, so a list that already has the name keeps its style; recognition and
    // Normalize still run over it.
    TImportStylesInfo info;
    info.Source = &m_builtIns;
    info.Pending.push_back(0);
    list.ImportStyles(info, nullptr, false);
}

TStyleManager& StyleManager()
{
    static TStyleManager* manager = new TStyleManager;
    return *manager;
}

} // namespace model
