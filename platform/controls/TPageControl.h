#pragma once

#include "platform/controls/TStrings.h"
#include "platform/ui/TControlCanvas.h"
#include "platform/ui/TWinControl.h"

#include <memory>
#include <vector>

namespace platform {

class TTabControl;
class TPageControl;

/// The captions of a tab strip, kept in its window; every change re-lays the strip out.
class TTabStrings final : public TStrings {
public:
    explicit TTabStrings(TTabControl& control) : m_control(control) {}
    int32_t Count() const override;
    /// The whole caption, however long.
    std::u16string GetW(int32_t index) const override;
    void InsertW(int32_t index, std::u16string_view text) override;
    void Delete(int32_t index) override;
    void Clear() override;
    uintptr_t GetObject(int32_t index) const override;
    void PutObject(int32_t index, uintptr_t object) override;
    void PutW(int32_t index, std::u16string_view text) override;

protected:
    void SetUpdateState(bool updating) override;

private:
    TTabControl& m_control;
};

/// A tab strip of the system's SysTabControl32 class (one row, scrolled when the tabs do not fit).
class TTabControl : public TWinControl {
public:
    explicit TTabControl(TComponent* owner);
    ~TTabControl() override;
    const char* ClassName() const override;

    TTabStrings& Tabs() { return *m_tabs; }
    void SetTabs(const TStrings& tabs) { m_tabs->Assign(tabs); }
    int32_t TabIndex();
    /// Selects a tab without telling OnChange.
    void SetTabIndex(int32_t index);
    /// The strip computes its row again and the children are aligned to the display area.
    void UpdateTabs();
    virtual void Change();
    TNotifyEvent OnChange;

    void AlignControls(TControl* changed, host::TRect& rect) override;
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    friend class TTabStrings;
    bool m_updating = false;
    TStringList m_savedTabs;

private:
    std::unique_ptr<TTabStrings> m_tabs;
    TControlCanvas m_canvas;
};

/// A page of a page control: it has a tab while it is tab-visible.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    const char* ClassName() const override;

    TPageControl* PageControl() const { return m_pageControl; }
    void SetPageControl(TPageControl* book);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool value);
    bool TabShowing() const { return m_tabShowing; }
    int32_t PageIndex() const;
    /// The tab's index among the pages that show one; -1 without a tab.
    int32_t TabIndex() const;

    void Dispatch(TMessage& message) override;
    void Loaded() override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

private:
    friend class TPageControl;
    void SetTabShowing(bool value);
    TPageControl* m_pageControl = nullptr;
    bool m_tabShowing = false;
    bool m_tabVisible = true;
};

/// A book of pages: choosing a tab shows its sheet, and Ctrl+Tab cycles through the visible pages.
class TPageControl : public TTabControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;
    const char* ClassName() const override;

    const std::vector<TTabSheet*>& Pages() const { return m_pages; }
    TTabSheet* ActivePage() const { return m_activePage; }
    /// A sheet of another book is ignored.
    void SetActivePage(TTabSheet* sheet);
    void InsertPage(TTabSheet* sheet);
    void RemovePage(TTabSheet* sheet);
    void Change() override;

    void Dispatch(TMessage& message) override;

private:
    friend class TTabSheet;
    void InsertTab(TTabSheet* sheet);
    void DeleteTab(TTabSheet* sheet);
    void UpdateActivePage();
    void ChangeActivePage(TTabSheet* sheet);
    std::vector<TTabSheet*> m_pages;
    TTabSheet* m_activePage = nullptr;
};

/// Makes the page that holds `control` the active page of its book, then gives the control the focus.
void SetFocusShowingPage(TWinControl* control);

} // namespace platform
