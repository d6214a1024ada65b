#pragma once

// Fakes for the structured commands: a loader that builds paste documents
// from a line format of fixture runs, a clipboard, the shell's tools, and a
// fixture with the real paste engine installed.

#include "EditingTestSupport.h"

#include "editing/paste/Paste.h"
#include "editing/StructureServices.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace editing {

/// Reads a memory block as lines: "|a|b|" is a table row of cells a and b
/// (1000 twips each; "^a" starts a vertical merge, "_a" is covered by one, "!a" is bottom-aligned, "@" holds
/// an inline picture), any other line a paragraph. Directives: "#kind=N" the copied table-selection kind,
/// "#fullsave" the last section written whole,
/// "#style=Name" the style (added when missing) of the paragraphs after it,
/// "#left=N" its left margin, "#list" and "#nolist" the paragraphs between in a
/// one-level decimal list, "#shape=W,H" a paragraph holding an inline shape,
/// "#floating=Z" a copied floating shape of z value Z anchored in a paragraph of its own, "#fail" a failing
/// load; "note:T" a paragraph "appel1" whose mark has the footnote T, "header:T" a header container holding
/// T. Plain text (format 6) is UTF-16 with a byte-order mark, one paragraph a line. Flattened tables (flag
/// 59) give one paragraph per cell. The result is the paragraph count less one (the last stays open).
class TFakeLoader : public model::TFileServices {
public:
    TFakeLoader() { model::Services().Install(this); }
    ~TFakeLoader() override { model::Services().Uninstall(this); }
    std::vector<model::DocFormat> Formats;
    host::TStatus LoadDocument(model::TDoc& doc, model::TDocOpeningOptions& options) override;
};

class TFakeClipboard : public TClipboardManager {
public:
    TFakeClipboard() { Services().Install(this); }
    ~TFakeClipboard() override { Services().Uninstall(this); }
    std::vector<std::pair<int32_t, std::string>> Items;
    mutable std::vector<int32_t> Asked;
    bool Opened = false;
    bool Open() override { return Opened = true; }
    void Close() override { Opened = false; }
    std::vector<int32_t> Formats() const override;
    bool GetData(int32_t format, std::string& out) const override;
    bool HasPendingDataObject() const override { return false; }
    void SetText(std::u16string_view) override {}
    /// A collected clip to paste in place of the items; none when null.
    const TCollectedClip* Clip = nullptr;
    const TCollectedClip* PastingClip() const override
    {
        return Clip ? Clip : TClipboardManager::PastingClip();
    }
};

class TFakeTools : public TStructureTools {
public:
    TFakeTools() { Services().Install(this); }
    ~TFakeTools() override { Services().Uninstall(this); }
    TEnvelopeSettings Envelope;
    std::deque<int32_t> Answers;
    std::vector<std::u16string> AskedWords;
    bool Spelling = true;
    bool FilesHandled = false;
    std::vector<std::u16string> DroppedFiles;
    TEnvelopeSettings EnvelopeSettings() override { return Envelope; }
    model::TDoc* LoadEnvelopeStyleDocument() override;
    int32_t ShowManualHyphenation(std::u16string_view word, model::TLanguageId, const std::vector<int32_t>&,
                                  int32_t, int32_t) override;
    bool ChecksSpellingWhileTyping() override { return Spelling; }
    void SetChecksSpellingWhileTyping(bool on) override { Spelling = on; }
    /// Handled files insert their names, one chained operation.
    bool InsertDroppedFiles(model::TDoc& doc, const std::vector<std::u16string>& files) override;
    void AddRecentDocument(std::u16string_view) override {}
    void AddRecentPicture(std::u16string_view) override {}
    /// Builds the gallery document a call asks for (nullptr: no gallery); the tools keep the last.
    std::function<model::TDoc*()> MakeListGallery;
    model::TDoc* LoadListGalleryDocument() override
    {
        Gallery.reset(MakeListGallery ? MakeListGallery() : nullptr);
        return Gallery.get();
    }
    struct TDocDeleter {
        void operator()(model::TDoc* doc) const { model::DestroyDocument(doc); }
    };
    std::unique_ptr<model::TDoc, TDocDeleter> Gallery;
    /// Answers the list-format dialog (nullptr: cancelled); the titles asked are kept.
    std::function<bool(model::TAutoList*&, int32_t&)> ListDialog;
    std::vector<std::u16string> ListDialogTitles;
    bool ShowListFormatDialog(model::TDoc&, model::TAutoList*& list, int32_t& level,
                              std::u16string_view title) override
    {
        ListDialogTitles.emplace_back(title);
        return ListDialog && ListDialog(list, level);
    }
};

/// The editing fixture with the real paste engine, the fake loader,
/// clipboard and tools.
class TStructureFixture : public TEditingFixture {
protected:
    TStructureFixture();
    ~TStructureFixture() override;

    /// Replaces the main text with a table of `rows` rows of `cells[r]` cells
    /// ("r.c" each), then a paragraph "end".
    void SetTable(const std::vector<int>& cells);
    int32_t CellCount(int32_t row);
    /// Makes a new section end with main-text paragraph `paragraph`, whose
    /// text becomes `text`; returns that section.
    model::TSection& EndSectionWith(int32_t paragraph, std::u16string_view text);
    /// Pastes rich text (kind 2) of the fake loader's line format.
    bool PasteRich(const std::string& lines, int32_t command = PasteMode::Ordinary, uint8_t options = 0);

    TFakeLoader Loader;
    TFakeClipboard Clipboard;
    TFakeTools Tools;
};

} // namespace editing
