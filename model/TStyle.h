#pragma once

#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace model {

/// The kinds of style, as `TStyle::Kind` keeps them.
namespace StyleKind {
enum : uint8_t { Paragraph = 0, Character = 1 };
} // namespace StyleKind

class TDoc;
class TStyleList;

/// Bits of TStyle::ResolveFormat.
namespace ResolveFlag {
enum : int { StartUnset = 1, KeepLanguage = 2, ListIndents = 4 };
}

/// One style of a style sheet: names, based-on and next styles, hot key, and
/// the character and paragraph attributes it sets (the others unset). Indexes
/// refer to its list, which owns it.
class TStyle {
public:
    explicit TStyle(TStyleList* owner);
    static std::unique_ptr<TStyle> CreateCopy(TStyleList* owner, const TStyle& source);

    /// Copies built-in id, based-on, next, names, hot key, formats and kind.
    void Assign(const TStyle& source);
    /// The formats in effect, resolved from the root of the based-on chain down;
    /// either output may be nullptr.
    void ResolveFormat(TCharFormat* charOut, TParFormat* parOut, int flags) const;
    /// The French description ("police : Arial; gras"), with the based-on style
    /// in front when asked, and the hot key after it.
    std::u16string Describe(bool withBase) const;
    bool IsHeading() const { return BuiltInId >= 1 && BuiltInId <= 9; }
    bool HasList() const { return ListOf(ParFormat) != TListHandle::None; }
    /// The RTF writer writes the names of these built-in styles in lower case.
    bool UsesLowerCaseName() const;

    TStyleList* Owner;
    int32_t WordSourceNumber = -1;
    int32_t BuiltInId = -1;     // 0..91, -1 for a user style
    std::u16string Name;        // the English name of a built-in style
    std::u16string DisplayName; // the French name of a built-in style
    int32_t BasedOn = -1;
    int32_t Next = 0; // the style of the paragraph that follows on Enter
    uint32_t HotKey = 0;
    TCharFormat CharFormat;
    TParFormat ParFormat; // its style index is the style's own index
    uint8_t Kind = StyleKind::Paragraph;
    /// The name as the file read spelled it (case and language), which a writer may give back to
    /// a built-in style; empty when not known.
    std::u16string ReadName;

    // Work fields of readers and writers; Assign leaves them.
    int32_t OutputNumber = 0;
    int32_t MappingState = 0;
    std::string PackageId;
    std::string PackageBasedOn;
    std::string PackageNext;
    std::u16string PackageDisplayName;
    int32_t RtfSourceNumber = -1;
    TCharFormat ResolvedChar;
    TParFormat ResolvedPar;
};

/// One request to import styles from another list.
struct TImportStylesInfo {
    bool MayReplace = false; // same-named target styles may be replaced
    const TStyleList* Source = nullptr;
    std::vector<int32_t> Pending; // source indexes still to import
    std::vector<int32_t> Results; // target indexes added or replaced
};

/// A document's style sheet, or a list of no document (the built-in set, copies).
class TStyleList {
public:
    explicit TStyleList(TDoc* owner);
    ~TStyleList();
    TStyleList(const TStyleList&) = delete;
    TStyleList& operator=(const TStyleList&) = delete;

    TDoc* Owner() const { return m_owner; }
    int32_t Count() const { return int32_t(m_styles.size()); }
    TStyle& At(int32_t index) { return *m_styles[size_t(index)]; }
    const TStyle& At(int32_t index) const { return *m_styles[size_t(index)]; }
    /// nullptr out of range.
    const TStyle* Find(int32_t index) const;

    /// Sets the style's index attribute to the current count and appends it.
    TStyle& Add(std::unique_ptr<TStyle> style);
    /// Replaces every style by a copy of the other list's.
    void Assign(const TStyleList& other);
    void Clear() { m_styles.clear(); }
    /// Removes a style; the others' based-on and next indexes follow. Paragraphs
    /// are renumbered by the caller.
    void Delete(int32_t index);

    /// Highest index whose name (display name) equals the text, case ignored; -1 when none.
    int32_t IndexOfName(std::u16string_view text) const;
    int32_t IndexOfDisplayName(std::u16string_view text) const;
    /// By name, else by display name.
    int32_t Find(std::u16string_view text) const;
    int32_t IndexOfBuiltIn(int32_t id) const;
    int32_t FindByListLevel(TListHandle list, int8_t level) const;
    int32_t FindByHotKey(uint32_t hotKey) const;
    /// The based-on index of the style, then of that style ... (nearest first).
    void CollectBasedOnChain(int32_t index, std::vector<int32_t>& out) const;
    /// Styles based on `index`, last first; with `recursive`, each one's own
    /// descendants right after it.
    void StylesBasedOn(int32_t index, std::vector<int32_t>& out, bool recursive) const;
    /// False when the link would make a cycle (or is the current link).
    bool CanBeBasedOn(int32_t index, int32_t candidate) const;
    /// (display name, index), from the last style to the first.
    std::vector<std::pair<std::u16string, int32_t>> GetDisplayNames() const;
    /// "Style 1", "Style 2" ... the first that no style uses.
    std::u16string MakeUniqueName() const;
    /// Empty and duplicate names become unique; repeated hot keys are cleared.
    void Normalize();
    /// "name,level,name,level" of a table of contents: one level (1..9, 0 none)
    /// per style of the list; true when any style got one.
    bool ParseTocStyles(std::u16string_view text, std::vector<int32_t>& out) const;
    /// Imports the pending styles of `info`; with `ask`, works on a copy and asks
    /// before replacing. The changed indexes go to `changed` (last first). True
    /// when something was imported and the import was not cancelled.
    bool ImportStyles(TImportStylesInfo& info, std::vector<int32_t>* changed, bool ask);

private:
    TDoc* m_owner;
    std::vector<std::unique_ptr<TStyle>> m_styles;
};

/// Overlays a style's paragraph format on an accumulated one; indents combine so
/// that the leftmost edge of the text stays where the style says.
void OverlayStyleParFormat(TParFormat& acc, const TParFormat& style);

/// The built-in styles that new documents and readers take their standard
/// styles from, and the recognition of built-in names.
class TStyleManager {
public:
    TStyleManager();
    ~TStyleManager();

    const TStyleList& BuiltIns() const { return m_builtIns; }
    /// While set, RecogniseBuiltInStyles does nothing.
    bool SuspendRecognition = false;
    /// Gives styles with a built-in name (French or English) their id and names.
    void RecogniseBuiltInStyles(TStyleList& list) const;
    /// Imports "Normal" unless the list has a style of that name.
    void EnsureNormalStyle(TStyleList& list) const;

private:
    TStyleList m_builtIns;
};

/// The one style manager of the program.
TStyleManager& StyleManager();

} // namespace model
