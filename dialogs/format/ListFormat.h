#pragma once

// The bullets and numbering dialog ("Liste"): one list format with its nine levels, edited as a
// simple bulleted, simple numbered or multilevel list, with the list gallery below. The dialog never
// changes a document: it returns the edited list and level, and the caller applies them.
//
// TListFormatEditor holds what the dialog edits and every rule of its controls; TListForm shows it.

#include "dialogs/format/ListPreview.h"
#include "model/LanguageId.h"
#include "model/TAutoList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// Bits of ShowListFormatDialog's flags.
namespace ListDialogFlag {
enum : uint32_t {
    Gallery = 1,    ///< the lower half: the gallery and style tabs, the list box, the command bars
    NoListItem = 2, ///< the gallery's first item stands for "no list"
    OneKind = 4,    ///< only the kind tab of the given list remains
    Scope = 8,      ///< the scope box "&Appliquer :" shows
};
}

/// The list the dialog is given and gives back: a list, none, or several (a selection over several
/// lists or over lists and plain text).
struct TListChoice {
    model::TAutoList* List = nullptr;
    bool Several = false;
};

/// The number formats "Nu&mérotation :" offers, in its order (the ordinal and word items are
/// filled with the numbers 1, 2 and 3 in the text's language).
std::vector<std::pair<std::u16string, int32_t>> NumberFormatItems(model::TLanguageId language);
/// The colours of the level placeholders, by level 0..8 (COLORREF).
uint32_t LevelPlaceholderColor(int32_t level);

/// Indents the dialog accepts, twips either side of 0 (16-bit indents in the files).
constexpr int32_t ListIndentLimit = 31680;

/// What the dialog edits and the rules of its controls.
class TListFormatEditor {
public:
    /// `level` below 0 counts 0. The working list of each kind is a copy of `given` when it has
    /// that kind, else of the gallery's default of that kind; the current one is the given list's.
    TListFormatEditor(model::TDoc& doc, const TListChoice& given, int32_t level, uint32_t flags);
    ~TListFormatEditor();

    /// The current list: nullptr for none (Several tells the two apart).
    model::TAutoList* Current() const;
    bool Several() const { return m_several; }
    /// 0 simple bulleted, 1 simple numbered, 2 multilevel; -1 without a current list.
    int32_t Kind() const { return m_kind; }
    /// The level edited: the current level of a multilevel list, else 0.
    int32_t Level() const;
    model::TListLevel& EditedLevel();
    uint32_t Flags() const { return m_flags; }

    /// A kind tab: the working list of that kind becomes current.
    void SetKind(int32_t kind);
    /// "&Niveau :" (multilevel lists).
    void SetLevel(int32_t level);
    /// "&puces" / "&numéros": the level is kept as its other version and replaced by this one.
    void SetLevelBullets(bool bullets);
    /// "Nu&mérotation :": the code; 255 takes this level's placeholder out of the text, another
    /// code puts it back when it is missing.
    void SetNumberFormat(int32_t code);
    /// "&Début :"'s least value: 1 for roman numerals, letters and words, else 0.
    int32_t StartMinimum() const;
    /// A start value below the minimum is raised to it.
    void SetStartValue(int32_t value);
    /// The level text editor's tokens; a text without this level's placeholder numbers nothing.
    void SetLevelText(const std::u16string& text);
    /// "Insérer\rle n&uméro du :": the placeholder of `level` moves to the caret (an index in the
    /// text); returns the caret after it.
    size_t InsertLevelNumber(int32_t level, size_t caret);
    /// "Retrait du te&xte :": the left indent; the label keeps its place. False, changing nothing,
    /// when that puts an indent outside ±31,680 twips.
    bool SetTextIndent(int32_t twips);
    /// "&Retrait de la puce :" and the number's position: the label's place (left + first-line
    /// indent); false, changing nothing, out of range.
    bool SetLabelPosition(int32_t twips);
    int32_t TextIndent() const;
    int32_t LabelPosition() const;
    /// A gallery format becomes the current list (nullptr: no list); a multilevel one also gives
    /// its levels as the levels' bullet or number versions.
    void LoadFormat(const model::TAutoList* format);

    /// The lists tied to the other styles of the edited style's sheet, each once (none without an
    /// edited style), and the one chosen for the edited style (nullptr: none).
    void CollectStyleLists(const TListPreviewOptions& options);
    const std::vector<model::TAutoList*>& StyleLists() const { return m_styleLists; }
    model::TAutoList* ChosenStyleList() const { return m_chosenStyleList; }
    /// A style-controlled list becomes the chosen one: the working list of its kind takes its levels
    /// and becomes current. nullptr dissociates the style from it.
    void ChooseStyleList(model::TAutoList* list);

    /// On OK: the current working list, handed over (nullptr for none); `several` stays true when
    /// the dialog was given several lists and nothing was chosen. The level is the current level
    /// of a multilevel list, else 0. With a style-controlled list chosen, that list takes the
    /// current list's levels and is returned instead (it stays the document's).
    TListChoice TakeResult(int32_t& level);

    /// The templates' versions of a level (for tests).
    const model::TListLevel& BulletVersion(int32_t level) const { return m_bulletLevels[size_t(level)]; }
    const model::TListLevel& NumberVersion(int32_t level) const { return m_numberLevels[size_t(level)]; }

private:
    void KeepVersions(const model::TAutoList& list);
    model::TDoc& m_doc;
    std::array<std::unique_ptr<model::TAutoList>, 3> m_working;
    std::array<model::TListLevel, 9> m_bulletLevels, m_numberLevels;
    int32_t m_kind = -1;
    bool m_several = false;
    int32_t m_level = 0;
    uint32_t m_flags = 0;
    std::vector<model::TAutoList*> m_styleLists;
    model::TAutoList* m_chosenStyleList = nullptr;
};

/// A copy of a list of the document whose levels take the indents its paragraphs actually use (the
/// first paragraph of each level whose first-line and left indents are both set).
std::unique_ptr<model::TAutoList> CopyWithIndentsInUse(model::TDoc& doc, const model::TAutoList& list);

/// What "&Appliquer :" chose, in the order of its items.
enum class TListScope : uint8_t { Paragraphs = 0, WholeList = 1 };

/// Runs the dialog. `choice` in and out: the list (the caller takes over a list it gets back that is
/// in no document's list of lists), none, or several. `level` in and out. `scope`, when given,
/// receives what "&Appliquer :" chose. True on OK.
bool ShowListFormatDialog(TListChoice& choice, int32_t& level, model::TDoc& doc, std::u16string_view caption,
                          TListScope* scope, const TListPreviewOptions& options, uint32_t flags);

/// "&Symbole...": a character of a font becomes the bullet; the picture is dropped. The chooser
/// opens on the level's font (the universal font without one) and its symbol (a space for none).
bool ChooseBulletSymbol(model::TListLevel& level);
/// "&Image...": a picture file becomes the bullet, its shape made in `doc`; the symbol stays behind
/// it. A file that does not open is reported and leaves the level as it was.
bool ChooseBulletPicture(model::TListLevel& level, model::TDoc& doc);
/// What asks for the symbol (font in and out, code in and out); tests replace it.
/// Stays a global: a dialog of this library asking another for a result, replaced only by tests.
std::function<bool(std::u16string& font, char16_t& code)>& BulletSymbolAsker();
/// What asks for the picture file (the starting name and folder); empty when cancelled.
/// Stays a global: the dialog's own file chooser, replaced only by tests; no layer above provides it.
std::function<std::u16string(const std::u16string& name, const std::u16string& folder)>& BulletPictureAsker();

/// "Taille de l'image": the proposed fixed size, in points, of a picture `pictureTwips` high when
/// its size is variable: the least size whose 85 % font is as high as the picture on the screen;
/// its own height in points when none up to 2,000 is.
int32_t ProposedBulletPictureSize(int32_t pictureTwips);
/// Runs the picture size dialog on a level of `list`; true on OK with the level's label size set
/// (unset for a variable size, else twice the points).
bool ShowBulletPictureSizeDialog(model::TAutoList& list, int32_t level, model::TDoc& doc,
                                 const TListPreviewOptions& options, uint32_t previewFlags);

} // namespace dialogs
