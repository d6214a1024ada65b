#pragma once

// The list manager, page 5 of the control board: the lists the active document uses, filtered by
// kind, each drawn as a small picture of its levels with the names of the styles that carry it. Its
// commands select a list's paragraphs, bring the selection into it, give the selection a new list
// format, edit a list's format and remove a list.

#include "dialogs/format/ListPreview.h"
#include "panels/board/TBoardPage.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TAutoList;
class TDoc;
struct TDocRange;
} // namespace model
namespace platform {
class TComboBox;
}

namespace panels::lists {

/// What the list shows when the document has no list.
extern const char16_t* const NoLists;
/// The filter's entries, in the order of the option "LstManType" (3: every kind).
extern const char16_t* const ListFilterNames[4];

/// How a shown list is used (bits) and the first style that carries it.
namespace ListUse {
enum : uint8_t { Paragraphs = 1, Style = 2 };
}
struct TShownList {
    model::TAutoList* List = nullptr;
    uint8_t Use = 0;
    int32_t Style = -1;
};
/// The document's lists that pass the filter: those of its paragraphs in their order, then those
/// of its styles not yet there.
std::vector<TShownList> ListsToShow(model::TDoc& doc, int32_t filter);
/// The ranges of the paragraphs of the main text that belong to a list.
std::vector<model::TDocRange> ListParagraphRanges(model::TDoc& doc, const model::TAutoList& list);
/// An item's title: "Liste %d", with " (%s)" and the kind's name when every kind shows.
std::u16string ListItemTitle(int32_t index, const model::TAutoList& list, int32_t filter);

class TListManager final : public platform::TCustomControl, public board::TBoardPage {
public:
    TListManager(platform::TComponent* owner, board::TBoardHost& host);
    ~TListManager() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override { Invalidate(); }
    void DocumentDestroyed(model::TDoc& doc) override;
    std::string DescribeForTests() override;

    model::TDoc* Document() const { return m_doc; }
    const std::vector<TShownList>& Shown() const { return m_shown; }
    /// How many times the items were rebuilt (a refresh that finds nothing new rebuilds nothing).
    int32_t Rebuilds() const { return m_rebuilds; }
    int32_t Selected() const { return m_selected; }
    model::TAutoList* SelectedList() const;
    void Pick(int32_t index);
    int32_t Filter() const;
    /// The filter box's choice: the option follows and the page refreshes.
    void SetFilter(int32_t filter);
    int32_t ItemAt(int32_t x, int32_t y) const;
    host::TRect ItemRect(int32_t index) const;
    int32_t ItemHeight() const;

    /// The items offered to the main window's full preview when their picture is cut.
    dialogs::TListPreviewPlace& PreviewPlace() { return m_place; }
    const std::vector<dialogs::TListLayoutRecord>& ItemRecords() const { return m_records; }

    /// The commands of the page.
    bool SelectListInDocument();
    bool IncludeSelectionInList();
    bool NewListFormatForSelection();
    bool ApplyListFormat();
    bool EditListFormat();
    bool DeleteListFormat();

    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void DblClick() override;
    void KeyDown(uint16_t& key, platform::TShiftState shift) override;
    void WheelNotch(int32_t direction, int32_t lines, bool page) override;
    int32_t TopIndex() const { return m_top; }

protected:
    void Paint() override;

private:
    struct TMemory {
        int32_t Selected = -1;
        int32_t Top = 0;
    };
    void Rebuild(std::vector<TShownList> shown);
    void Layout();
    void DrawItem(graphics::TCanvas& canvas, int32_t index, const host::TRect& rect);
    host::TRect PreviewRect(const host::TRect& item) const;
    void DrawPreview(graphics::TCanvas& canvas, int32_t index, const host::TRect& rect,
                     dialogs::TListLayoutRecord* record);
    int32_t KindForNew() const;

    board::TBoardHost& m_host;
    platform::TComboBox* m_filter = nullptr;
    model::TDoc* m_doc = nullptr;
    uint32_t m_docNumber = 0;
    std::vector<TShownList> m_shown;
    std::vector<std::unique_ptr<model::TAutoList>> m_copies;
    std::map<uint32_t, TMemory> m_memory;
    int32_t m_selected = -1;
    int32_t m_top = 0;
    int32_t m_rebuilds = 0;
    int32_t m_shownFilter = -1;
    int32_t m_shownWidth = -1;
    int32_t m_titleHeight = 16;
    std::vector<dialogs::TListLayoutRecord> m_records;
    dialogs::TListPreviewPlace m_place;
};

/// The list manager when it has been made; nullptr otherwise.
TListManager* ShownListManager();

} // namespace panels::lists
