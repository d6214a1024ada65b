/*
 * Ties each field object to a table handle for as long as it lives, and turns field instructions
 * into names, numbers, dates and note targets. The formatting methods work in two steps: the
 * instruction in `Text` picks a numbering or date picture, then `ApplyCaseSwitch` has the last
 * word on letter case. References to notes are resolved through the editing service by bookmark
 * name, and `SetNoteNumber` keeps a mark's number and its shown text together.
 */
#include "model/TField.h"

#include "host/base/THandleTable.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TSection.h"

#include <algorithm>

namespace model {

ObjectKind ObjectKindFromCode(int code)
{
    // The upper bound relies on `DropCap` being the last kind: 8 gives `DropCap`, while 9 or -1
    // gives `Bookmark`. A kind added after it needs this bound moved.
    return code >= 0 && code <= int(ObjectKind::DropCap) ? ObjectKind(code) : ObjectKind::Bookmark;
}

TField::TField(TDoc* owner) : m_owner(owner), m_handle(TFieldHandle(FieldHandles().Add(this))) {}

TField::~TField()
{
    // The table holds a plain pointer to this object, so the entry must go when the object does.
    FieldHandles().Remove(uint32_t(m_handle));
}

TField* TField::FromHandle(TFieldHandle handle)
{
    return static_cast<TField*>(FieldHandles().Get(uint32_t(handle)));
}

static const char* DisplayNameOf(uint8_t code)
{
    switch (code) {
    case 10:
        return "Reprise de style";
    case 13:
        return "Table des matières";
    case 15:
        return "Titre du document";
    case 16:
        return "Sujet du document";
    case 17:
        return "Auteur du document";
    case 18:
        return "Mots clés";
    case 19:
        return "Commentaires du document";
    case 20:
        return "Auteur du dernier enreg.";
    case 21:
        return "Créé le";
    case 22:
        return "Date du dernier enreg.";
    case 23:
        return "Dernière impression";
    case 26:
        return "Nombre de pages";
    case 27:
        return "Nombre de mots";
    case 28:
        return "Nombre de caractères";
    case 29:
        return "Nom du fichier";
    case 31:
        return "Date courante";
    case 32:
        return "Heure actuelle";
    case 33:
        return "Numéro de page courante";
    case 37:
        return "Renvoi de page";
    case 57:
        return "Symbole";
    case 65:
        return "Numéro de la section courante";
    case 66:
        return "Nombre de pages de la section";
    case 69:
        return "Taille du fichier";
    case 72:
        return "Appel de note";
    case 88:
        return "Hyperlien";
    case 90:
        return "Élément de liste";
    default:
        return nullptr;
    }
}

std::string TField::GetTypeName() const
{
    if (const char* name = DisplayNameOf(Code))
        return name;
    // The name falls back to the instruction's first word, so "REF Total" gives "REF". Text
    // without a space is taken whole, and text that begins with a space gives an empty keyword and
    // is returned unchanged.
    const std::u16string keyword = Text.substr(0, Text.find(u' '));
    return host::Utf16ToUtf8(keyword.empty() ? Text : keyword);
}

std::u16string TField::FormatNumber(int32_t n, uint8_t defaultKind) const
{
    return ApplyCaseSwitch(NumberToTextByKind(n, FieldNumberingKind(Text, defaultKind)));
}

std::u16string TField::FormatDateTime(TLanguageId language, double value) const
{
    if (value == 0)
        return {};
    std::u16string picture = FieldDatePicture(Text);
    if (picture.empty())
        picture = Services().Options().DefaultDateTimePicture(language, Code == FieldCode::Time ? 2 : 1);
    return ApplyCaseSwitch(FormatDateByPicture(picture, language, value));
}

std::u16string TField::ApplyCaseSwitch(std::u16string_view text) const
{
    // The order matters: the index plus one is the case format passed on, so "Lower" gives 2. The
    // first word found anywhere in the instruction wins, and the match is case-sensitive.
    static const char16_t* const words[] = {u"Upper", u"Lower", u"FirstCap", u"Caps"};
    for (int k = 0; k < 4; ++k)
        if (Text.find(words[k]) != std::u16string::npos)
            return ApplyCaseFormat(text, k + 1);
    return std::u16string(text);
}

bool InLinkedPicture(const std::vector<TField*>& open)
{
    return std::any_of(open.begin(), open.end(),
                       [](const TField* field) { return field && field->IsLinkedPicture(); });
}

bool TField::IsHyperlinkedRef() const
{
    bool hyperlink = false;
    std::u16string bookmark;
    if (Code == FieldCode::PageRef)
        ParsePageRefInstruction(Text, &hyperlink, nullptr, bookmark);
    else if (Code == FieldCode::NoteRef)
        ParseNoteRefInstruction(Text, &hyperlink, nullptr, bookmark);
    return hyperlink;
}

TField* TField::GetReferencedNote(TDoc& doc) const
{
    TDocEditingServices* editing = &Services().Editing();
    // Positions are refreshed first because the lookups below compare the stored `Start` and `End`
    // of fields.
    editing->RefreshFieldPositions(doc);
    std::u16string name;
    ParseNoteRefInstruction(Text, nullptr, nullptr, name);
    const TField* bookmark = editing->FindBookmark(doc, name);
    if (!bookmark)
        return nullptr;
    if (TField* mark = editing->FieldOfKindAt(doc, bookmark->Start, ObjectKind::NoteReference))
        return mark;
    TDocRange range;
    MakeRangeFromPositions(bookmark->Start, bookmark->End, range);
    if (IsRangeEmpty(range) || range.End.Offset <= 0)
        return nullptr;
    // With no mark at the bookmark's start, the character just before its end is tried: an end at
    // offset 9 looks at offset 8. The check above keeps this offset from going negative.
    TDocPosition before;
    MakePosition(range.End.Paragraph, range.End.Offset - 1, before);
    return editing->FieldOfKindAt(doc, before, ObjectKind::NoteReference);
}

bool TField::SetNoteNumber(const TSection& section, int32_t n)
{
    // The number is stored even when its text stays the same, so a false result doesn't mean that
    // nothing was written. A mark without a partner is numbered as a footnote.
    Number = n;
    const bool endnote = Partner && Partner->NoteKind == NoteType::Endnote;
    const std::u16string text =
        NumberToTextByFormat(n, endnote ? section.Endnotes.NumberFormat : section.Footnotes.NumberFormat);
    if (text == NumberText)
        return false;
    NumberText = text;
    return true;
}

} // namespace model
