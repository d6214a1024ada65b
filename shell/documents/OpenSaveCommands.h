#pragma once

// The file commands that go through a file dialog: opening documents, saving under another name, a
// copy or a template, and choosing a template.

#include "model/DocTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

class TCommandManager;

/// The open dialog's filter: "%s (*.%s)|*.%s" for each of the seven document formats in code
/// order, then every document type and every file.
std::string OpenDocumentFilter();
/// The entry of that filter the open dialog starts on: every document type.
constexpr int32_t OpenFilterAllDocuments = 8;
/// The format a file chosen under an entry of that filter (1-based) is read in: the entry's own
/// format, or detection for every document type, every file and any other index.
model::DocFormat OpenFilterToFormat(int32_t index);

/// A document opened or saved goes to the top of the recent documents, and the "Fichier" menu lists
/// it the next time it opens.
void AddRecentDocument(std::u16string_view path);

/// The commands through the file dialogs, each bringing the interface up to date after it: opening
/// documents (FileOpen), saving the target as, a copy of it or as a template (FileSaveAs, SaveCopyAs,
/// SaveAsTemplate), a new document on a template or the template itself (FileNewFromTemplate,
/// OpenTemplate).
void OpenDocumentsCommand(TCommandManager& manager);
void SaveTargetAsCommand(TCommandManager& manager);
void SaveTargetCopyCommand(TCommandManager& manager);
void SaveTargetAsTemplateCommand(TCommandManager& manager);
void NewFromTemplateCommand(TCommandManager& manager);
void OpenTemplateCommand(TCommandManager& manager);

} // namespace shell
