#pragma once

// Fakes of what the editing layer calls above it, each installed while it
// lives, and a fixture with a document that has a window.

#include "../model/DocTestSupport.h"
#include "../model/ModelTestSupport.h"

#include "editing/EditingServices.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/Services.h"
#include "host/base/TMemory.h"
#include "model/TDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace editing {

class TFakeEditingOptions : public TEditingOptions {
public:
    TFakeEditingOptions() { Services().Install(this); }
    ~TFakeEditingOptions() override { Services().Uninstall(this); }
    bool WholeWords = true;
    uint32_t Bits = 0x80;
    std::vector<std::u16string> Favourites;
    bool UndoesWholeWords() const override { return WholeWords; }
    uint32_t EditingBits() const override { return Bits; }
    void SetEditingBits(uint32_t bits) override { Bits = bits; }
    int32_t HyperlinkUnderline() const override { return 1; }
    int32_t HyperlinkColor() const override { return 0x00FF0000; }
    bool SortsBookmarksByName() const override { return false; }
    bool SortsIndexMarksByName() const override { return false; }
    std::vector<std::u16string> FavouriteFonts() const override { return Favourites; }
    bool CalculatorReplaces = false;
    bool CalculatorReplacesSelection() const override { return CalculatorReplaces; }
};

/// Records progress displays.
class TFakeMainWindow : public TMainWindowServices {
public:
    TFakeMainWindow() { Services().Install(this); }
    ~TFakeMainWindow() override { Services().Uninstall(this); }
    std::vector<std::u16string> Progress;
    std::vector<model::TDoc*> Activated;
    /// Progress displays not ended yet, the last position set, and how the last one ended.
    int32_t OpenProgress = 0, Position = -1;
    bool Filled = false;
    /// Status messages kept and not put back yet.
    int32_t SavedMessages = 0;
    bool IsProgressActive() const override { return false; }
    void BeginProgress(std::u16string_view text, int32_t) override
    {
        Progress.emplace_back(text);
        ++OpenProgress;
    }
    void SetProgress(int32_t position) override { Position = position; }
    void EndProgress(bool fill) override
    {
        --OpenProgress;
        Filled = fill;
    }
    void ActivateLater(model::TDoc& doc) override { Activated.push_back(&doc); }
    void UpdateUINow() override {}
    void ClearStatusMessage() override {}
    void SaveStatusMessage() override { ++SavedMessages; }
    void RestoreStatusMessage() override { --SavedMessages; }
};

class TFakeWindowFacts : public TWindowFacts {
public:
    TFakeWindowFacts() { Services().Install(this); }
    ~TFakeWindowFacts() override { Services().Uninstall(this); }
    bool Overtype = false;
    uint32_t MouseBits = 0;
    bool IsOvertypeOn(const model::TDoc&) const override { return Overtype; }
    bool HasFocus(const model::TDoc&) const override { return true; }
    void ClearHoverCache(model::TDoc&) override {}
    uint32_t MouseStateBits(const model::TDoc&) const override { return MouseBits; }
    bool IsRulerDragged(const model::TDoc&) const override { return false; }
    void ResetRulers(model::TDoc&) override {}
};

class TFakeLanguage : public TLanguageTools {
public:
    TFakeLanguage() { Services().Install(this); }
    ~TFakeLanguage() override { Services().Uninstall(this); }
    int Restarts = 0;
    void RestartSpellcheck(model::TDoc&) override { ++Restarts; }
    model::TLanguageId KeyboardLanguage() const override { return {}; }
    /// The seams the insertions and deletions asked to adjust, and what to answer.
    std::vector<model::TDocPosition> SpacingSeams;
    TSpacingAdjustment AdjustPunctuationSpacing(model::TDoc&, const model::TDocPosition& position) override
    {
        SpacingSeams.push_back(position);
        return {};
    }
};

/// A writer that gives the plain text of the fragment as its "rich text".
class TFakeWriter : public TTransferWriter {
public:
    TFakeWriter() { Services().Install(this); }
    ~TFakeWriter() override { Services().Uninstall(this); }
    int Writes = 0;
    bool WriteRichText(model::TDoc& doc, const model::TCompoundFragment& fragment, uint32_t options,
                       uint8_t tableKind, std::string& out) override;
};

class TFakeMessages : public TUserMessages {
public:
    TFakeMessages() { Services().Install(this); }
    ~TFakeMessages() override { Services().Uninstall(this); }
    std::vector<std::u16string> Shown;
    model::ModalResult Answer = model::ModalResult::No;
    void ShowInformation(std::u16string_view text) override { Shown.emplace_back(text); }
    model::ModalResult Confirm(int, std::u16string_view text) override
    {
        Shown.emplace_back(text);
        return Answer;
    }
    void ShowMessage(std::u16string_view, std::u16string_view text) override { Shown.emplace_back(text); }
    std::vector<std::u16string> Errors;
    void ShowError(std::u16string_view text) override { Errors.emplace_back(text); }
};

class TFakeFastNavigation : public TFastNavigation {
public:
    TFakeFastNavigation() { Services().Install(this); }
    ~TFakeFastNavigation() override { Services().Uninstall(this); }
    std::vector<std::vector<uint32_t>> Slots = std::vector<std::vector<uint32_t>>(10);
    void ForgetReturnPoint() override {}
    void SetSlot(int slot, model::TDoc&, const std::vector<uint32_t>& marks) override
    {
        Slots[size_t(slot)] = marks;
    }
    bool HasJumpStart = false;
    int Returns = 0;
    bool ReturnToJumpStart() override
    {
        if (!HasJumpStart)
            return false;
        HasJumpStart = false;
        ++Returns;
        return true;
    }
};

/// Pages and line heights by paragraph: each paragraph's lines sit on the page
/// the table gives, 240 twips apart per paragraph of that page.
class TFakeFieldLayout : public TFieldLayoutFacts {
public:
    TFakeFieldLayout() { SetFieldLayoutFacts(this); }
    ~TFakeFieldLayout() override { SetFieldLayoutFacts(nullptr); }
    std::map<int32_t, int32_t> PageOfParagraph;
    /// When above 0, a paragraph missing from the table lies on page paragraph / ParagraphsPerPage.
    int32_t ParagraphsPerPage = 0;
    int32_t Pages = 1;
    int Paginations = 0;

    void PaginateAll(model::TDoc&) override { ++Paginations; }
    int32_t PagesLaidOut(model::TDoc&) override { return Pages; }
    bool IsParagraphLaidOut(model::TDoc&, int32_t paragraph) override
    {
        return PageOfParagraph.count(paragraph) > 0 || ParagraphsPerPage > 0;
    }
    int32_t PageOfPosition(model::TDoc&, const model::TDocPosition& position) override
    {
        auto it = PageOfParagraph.find(position.Paragraph);
        if (it != PageOfParagraph.end())
            return it->second;
        return ParagraphsPerPage > 0 ? position.Paragraph / ParagraphsPerPage : -1;
    }
    int32_t LineTopOnPage(model::TDoc&, const model::TDocPosition& position) override
    {
        return position.Paragraph * 240;
    }
    bool MainParagraphsOfPage(model::TDoc&, int32_t page, int32_t& first, int32_t& last) override
    {
        first = INT32_MAX;
        last = -1;
        for (const auto& [paragraph, p] : PageOfParagraph)
            if (p == page) {
                first = std::min(first, paragraph);
                last = std::max(last, paragraph);
            }
        return last >= 0;
    }
};

/// Every fake of editing and of the model that an edit reaches, and a
/// document with a window (without one nothing is recorded).
class TEditingFixture : public ::testing::Test {
protected:
    TEditingFixture();
    ~TEditingFixture() override;

    /// Replaces the main text with paragraphs of plain text.
    void SetText(const std::vector<std::u16string>& paragraphs);
    /// The paragraphs' plain text joined by "|" (paragraph ends left out).
    std::u16string Text();
    std::u16string Text(int32_t paragraph);
    /// Types text as the document window does: one action 13 per character,
    /// flagged 2 for a space and 1 for any other character.
    void Type(std::u16string_view text);
    /// Backspace on the character before the caret, as the key command does.
    void Backspace();
    void SetCaret(int32_t paragraph, int32_t offset);
    void Select(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset);

    model::TFakeOptions ModelOptions;
    model::TFakePlatform Platform;
    model::TFakeShell Shell;
    model::TFakeWindowFactory Windows;
    model::TFakeView ModelView;
    /// Lines for the pages layout makes of the document as edits run.
    model::TFakeLayout Fitting;
    model::TFakeControlBoard ControlBoard;
    TFakeEditingOptions Options;
    TFakeMainWindow MainWindow;
    TFakeWindowFacts WindowFacts;
    TFakeLanguage Language;
    TFakeWriter Writer;
    TFakeMessages Messages;
    TFakeFastNavigation FastNavigation;
    std::unique_ptr<model::TDoc> DocPtr;
    model::TDoc* Doc = nullptr;
};

} // namespace editing
