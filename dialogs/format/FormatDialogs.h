#pragma once

// The formatting dialogs a command opens on the document: paragraphs, lists and styles, characters,
// pictures, rules, tables and sections. Each applies what the user chose and answers false when
// cancelled. Until a dialog is built, its function says so by name.

namespace model {
class TDoc;
}

namespace dialogs {

class TFormatDialogHost;

/// The font dialog on the selection's format: on OK the attributes the user changed are applied to the
/// selection as one step that can be undone.
bool ShowFontDialog(model::TDoc& doc, TFormatDialogHost& host);
/// The paragraph dialog on the selection's paragraphs, the same way.
bool ShowParagraphDialog(model::TDoc& doc, TFormatDialogHost& host);

/// Paragraphs, styles and lists.
/// "Styles du document" with a clipboard of its own and no other hot-key holders (the shell passes
/// its own, StylesForm.h).
bool ShowDocumentStylesDialog(model::TDoc& doc);
bool ShowListDialog(model::TDoc& doc);
bool ShowBulletSymbolDialog(model::TDoc& doc);
bool ShowBulletPictureDialog(model::TDoc& doc);
bool ShowBulletsDialog(model::TDoc& doc);
bool ShowEditListFormatDialog(model::TDoc& doc);

/// Objects, tables, sections and the document as a whole.
bool ShowPictureFormatDialog(model::TDoc& doc);
bool ShowRuleFormatDialog(model::TDoc& doc);
bool ShowDropCapFormatDialog(model::TDoc& doc);
bool ShowColumnsDialog(model::TDoc& doc);
bool ShowPageNumberFormatDialog(model::TDoc& doc);
bool ShowTablePropertiesDialog(model::TDoc& doc);

} // namespace dialogs
