#pragma once

// The list gallery ("Listothèque"): the program's collection of ready-made list formats, kept in a
// windowless document whose list of lists is the gallery, grouped by kind (simple bulleted, simple
// numbered, multilevel), with one default format per kind. One per process, made on first use; the
// options' peer writes it back at exit when the user changed it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace model {
class TAutoList;
class TDoc;
} // namespace model

namespace dialogs {

/// The kinds of gallery list, as TAutoList::GetKind gives them.
constexpr int32_t GalleryKinds = 3;
/// The kind names shown to users, in kind order.
const char* GalleryKindName(int32_t kind);

/// The folder of picture bullets under the inserts library's root.
constexpr char16_t BulletPicturesFolder[] = u"Images/Puces/";

/// Outcome of the gallery's editing operations.
enum class TGalleryChange : uint8_t {
    Done,
    Refused, ///< the operation does not apply (a kind's default, the first or last of its kind)
};

class TListGalleryStore {
public:
    TListGalleryStore();
    ~TListGalleryStore();
    TListGalleryStore(const TListGalleryStore&) = delete;
    TListGalleryStore& operator=(const TListGalleryStore&) = delete;

    /// Makes the gallery when it does not exist yet: from "ListGallery_Fr" unless `forceBuiltIn`,
    /// else (or when that value is empty, does not load or lacks a kind) the built-in gallery with
    /// a picture bullet list per file of the inserts library's bullet pictures folder.
    model::TDoc& Load(bool forceBuiltIn = false);
    bool Loaded() const { return m_doc != nullptr; }
    /// The gallery's lists of one kind, in gallery order (empty before Load).
    const std::vector<model::TAutoList*>& KindList(int32_t kind) const;
    /// The index of the default format of a kind within its kind list.
    int32_t DefaultIndex(int32_t kind) const;
    model::TAutoList* DefaultList(int32_t kind) const;
    bool IsDefault(const model::TAutoList& list) const;
    /// Index in the gallery of the first list with the same levels, -1 when none.
    int32_t Find(const model::TAutoList& list) const;
    /// The gallery differs from the built-in one (written at exit).
    bool Customised() const;

    /// A copy of `list` (its picture bullets copied into the gallery) is added after the last
    /// gallery list of a kind at most its own; returns the new list.
    model::TAutoList* Add(const model::TAutoList& list);
    /// `list` takes `levels`' levels.
    void Modify(model::TAutoList& list, const model::TAutoList& levels);
    /// Removes a gallery list; a kind's default is refused. The default keeps naming its format.
    TGalleryChange Remove(model::TAutoList& list);
    /// Swaps the list with the previous (-1) or next (+1) one of its kind.
    TGalleryChange Move(model::TAutoList& list, int32_t direction);
    void SetDefault(const model::TAutoList& list);
    /// Throws the gallery away and loads the built-in one (not written at exit any more).
    void Restore();
    /// Marks the gallery changed by the user: written at exit from now on.
    void MarkChanged();

    /// Before the options are written: the gallery as RTF into "ListGallery_Fr" when the user
    /// changed it since it was loaded. A stored value that did not load is kept as it was.
    void Collect();
    /// The gallery as RTF, as it is written into the settings.
    std::string SaveAsRtf() const;

    /// The built-in gallery's levels for the dialog's level templates: list 65552's (bullets) and
    /// list 65551's (numbers).
    std::array<const model::TAutoList*, 2> LevelTemplates();

    /// Frees the gallery (tests, and the end of the program).
    void Reset();

private:
    void LoadBuiltIn();
    void AddPictureBullets();
    void RebuildKindLists();
    void StoreDefaults();

    model::TDoc* m_doc = nullptr;
    model::TDoc* m_builtIn = nullptr; ///< the built-in gallery for the level templates
    std::array<std::vector<model::TAutoList*>, GalleryKinds> m_kinds;
    std::array<int32_t, GalleryKinds> m_defaults{};
    /// The stored value did not load: it stays in the options until the user changes the gallery.
    bool m_keepStored = false;
};

/// The program's gallery.
TListGalleryStore& ListGallery();

} // namespace dialogs
