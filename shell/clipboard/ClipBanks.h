#pragma once

// Clip banks: private documents that hold a copy of a document's selection, for printing it and
// saving it; and the clip collector, the one long-lived clip bank that gathers what the user adds
// to it and is kept in a file of the user folder between runs.

#include <memory>
#include <string>

namespace files {
class TClipBanks;
}
namespace model {
class TDoc;
}

namespace shell {

/// The shell's clip banks, which the files library reaches through its registry.
files::TClipBanks& ShellClipBanks();

/// The clip collector's file: "Darir-azave.rtf" in the user folder. Read only once the options
/// are (the user folder may move with them).
std::u16string GetClippyBankPath();

/// The clip collector: a document named "Darir-azave" that carries the collector flag. It never
/// enters projects or the reopen list, and closing its window only hides it.
class TClippyBank {
public:
    /// The collector read from its file, or, when the file is missing or unreadable, from the
    /// template "Darir-azave.rtf" (empty then, and never saved). Never nullptr.
    static std::unique_ptr<TClippyBank> CreateCollector(const std::u16string& path);
    ~TClippyBank();
    TClippyBank(const TClippyBank&) = delete;
    TClippyBank& operator=(const TClippyBank&) = delete;

    model::TDoc& Doc() const { return *m_doc; }
    const std::u16string& Path() const { return m_path; }
    /// One paragraph holding only its mark.
    bool IsEmpty() const;
    /// Not empty, or its single paragraph has a list, or it has bookmarks or floating shapes.
    bool HasContent() const;
    /// The caret stands at the end of the last paragraph of the main text.
    bool CaretAtEnd() const;
    void MoveCaretToEnd();
    /// Adds the document's selection at the end of the collector (after a paragraph mark when
    /// the last paragraph holds text), undone at once. False when nothing was added.
    bool AppendSelection(model::TDoc& source);
    /// Pastes the collector's content at the document's selection as one undoable paste.
    bool PasteInto(model::TDoc& target);
    /// Empties the collector as one undoable step; nothing (false) when it has no content.
    bool Clear();
    /// Writes the collector into its file when it is modified (replacing the file at once).
    bool SaveIfModified();

private:
    TClippyBank(model::TDoc* doc, std::u16string path);
    model::TDoc* m_doc;
    std::u16string m_path;
};

} // namespace shell
