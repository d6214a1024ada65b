#pragma once

// Inserting other files into a document: whole documents pasted at the selection, and index entries
// marked from a concordance document's two-column table.

#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace shell {

/// "Insérer un fichier": the documents chosen in the open dialog are pasted in turn at the
/// selection (only the first when several ranges are selected), each one undo step, and each goes
/// to the recently inserted files.
void InsertFileCommand(model::TDoc& doc);

/// What a concordance table asks to mark: the texts to find and, for each, its XE instruction.
struct TConcordance {
    std::vector<std::u16string> Texts;
    std::vector<std::u16string> Instructions;
};
/// Reads the first table of the main text whose first row has two cells: each row of exactly two
/// one-paragraph cells, both non-empty once trimmed, gives a text and "XE" with the second cell;
/// a text already listed keeps its first row. False when the document has no such table.
bool ReadConcordance(model::TDoc& concordance, TConcordance& out);

/// "Indexation automatique": a concordance document chosen in the open dialog (an open one is
/// used as it is, another is loaded for the command's time) marks its entries in `doc`.
void AutoIndexFromConcordance(model::TDoc& doc);

} // namespace shell
