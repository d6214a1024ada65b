#pragma once

// The dialogs a command opens on the document to paste or insert something (dates, characters, rules,
// drop caps, files, fields, hyperlinks, tables of contents, notes, inserts, index entries),
// and those of the bookmarks, the index and saving the selection. Each applies what the user chose
// and answers false when cancelled. Until a dialog is built, its function says so by name.

namespace model {
class TDoc;
}

namespace dialogs {

bool ShowInsertSpecialCharacterDialog(model::TDoc& doc);
bool ShowInsertHorizontalRuleDialog(model::TDoc& doc);
bool ShowInsertDropCapDialog(model::TDoc& doc);
bool ShowInsertHyperlinkDialog(model::TDoc& doc);
bool ShowEditHyperlinkDialog(model::TDoc& doc);
bool ShowInsertNoteDialog(model::TDoc& doc);
bool ShowNoteOptionsDialog(model::TDoc& doc);
bool ShowInsertCollectionOptionsDialog(model::TDoc& doc);
bool ShowAddSelectionToInsertsDialog(model::TDoc& doc);

} // namespace dialogs
