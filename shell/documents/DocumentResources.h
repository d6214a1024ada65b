#pragma once

// The documents the program keeps for itself: the list gallery and the
// templates of new documents, each loaded as a windowless document.

#include "model/DocTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

namespace model {
class TDoc;
} // namespace model

namespace editing {
class TDocumentTemplates;
class TStructureTools;
} // namespace editing

namespace shell {

/// The program's list gallery (made on first use): the one stored in the
/// options when it loads, else the built-in one. The program owns it.
model::TDoc* LoadListGalleryDocument();

/// The structured commands' tools of the shell: the list gallery; what the
/// shell does not provide yet keeps the null object's answers.
editing::TStructureTools& ShellStructureTools();

/// The folder of document templates: the user folder + "Modèles de document/".
std::u16string TemplatesFolder();
/// The template name set for new documents of a format (DOC, DOCX, COD and
/// plain text have their own, every other format takes RTF's).
std::u16string FormatTemplateName(model::DocFormat format);
/// A built-in template's text with its font placeholder, the first "%", made
/// "Arial"; any later "%" is the template's own text.
std::string FillTemplateFont(std::string text);
/// The text of a built-in template ("NORMAL" or "PLAIN") with its font
/// placeholder filled in; empty when there is no such template.
std::string LoadBuiltinTemplate(std::string_view name);
/// True when the file name of the path is "Normal.rtf" or "Brouillon.rtf"
/// (case ignored) and the path lies in the folder.
bool IsBuiltinTemplatePath(std::u16string_view path, std::u16string_view folder);

/// Opens a template by name (relative to the folder unless it starts with
/// "/"; empty for "Normal.rtf") as a windowless document, or the open
/// document of that path. A missing or unreadable file falls back to the
/// built-in "Normal.rtf", with an error when the name was not a built-in one.
/// nullptr only when even the built-in template fails to load.
model::TDoc* OpenTemplateDocument(std::u16string_view name, std::u16string_view folder);

/// The path lies in the templates folder (`folder`, with its final '/') or one of its sub-folders.
bool IsInTemplatesFolder(std::u16string_view path, std::u16string_view folder);
/// Each of these takes the templates folder (`TemplatesFolder()` but in tests).
/// Lets the user choose a template file in the open dialog, starting on `name` (relative to the
/// templates folder) when that file exists; a file outside the folder is refused with a message
/// and the dialog opens again. True with `name` the chosen file's name relative to the folder;
/// false when cancelled or when the folder cannot be made (said).
bool ChooseTemplateFile(std::u16string& name, std::u16string_view folder);
/// Every template file of the folder and its sub-folders (".rtf", ".doc", ".docx", ".cod", ".wri",
/// ".txt", extensions in any case), with "Normal.rtf" and "Brouillon.rtf" even when they are not
/// written yet, sorted.
std::vector<std::u16string> ListTemplates(std::u16string_view folder);
/// The templates, then every open document's path that is not among them (styles can be taken
/// from either).
std::vector<std::u16string> ListTemplatesAndOpenDocuments(std::u16string_view folder);
/// Asks whether the change a dialog describes in `message` should go into the template of new
/// documents; on Oui, `apply` changes that template, which is then saved (a template open as a
/// document keeps the change unsaved, as its other changes). True when it was applied.
bool ApplyToDefaultTemplate(std::string_view message, const std::function<void(model::TDoc&)>& apply,
                            std::u16string_view folder);

/// Writes the built-in templates into the templates folder when they are missing there:
/// "Normal.rtf", "Brouillon.rtf" and the clip collector's "Darir-azave.rtf". Nothing with
/// "DontSaveSettings" or when the folder cannot be made.
void SeedTemplatesFolder();

/// The shell's templates: the format template of a document, opened as above.
editing::TDocumentTemplates& ShellDocumentTemplates();

} // namespace shell
