#pragma once

#include "platform/ui/TWinControl.h"

#include <string>
#include <string_view>

namespace platform {

class TListBox;

/// A single-line field of the system's EDIT class: its height follows its font, it selects its text when
/// entered from the keyboard, it can drive a list box with the arrow and page keys while the focus stays
/// in it, and it can show its whole text as a hint when the text does not fit.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);
    const char* ClassName() const override;

    int32_t MaxLength() const { return m_maxLength; }
    void SetMaxLength(int32_t value);
    char16_t PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(char16_t value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool AutoSelect = true;
    bool HintIfTruncated = false;
    /// The list the navigation keys move through (not owned).
    TListBox* ListBox = nullptr;
    TNotifyEvent OnChange;

    virtual void LimitText(int32_t length);
    virtual int32_t GetSelStart();
    virtual int32_t GetSelLength();
    virtual std::string GetSelText();
    virtual std::u16string GetSelTextW();
    virtual void SetSelStart(int32_t start);
    /// Selects that many characters from the selection's start and scrolls the caret into view.
    virtual void SetSelLength(int32_t length);
    virtual void Clear();
    void SelectAll();
    /// Replaces the selection (not undoable).
    void SetSelTextW(std::u16string_view text);
    /// Height from the font: its text height plus eight borders.
    void AdjustHeight();
    virtual void Change();

    bool IsEditableField() const override { return !m_readOnly; }
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    bool m_creating = false;

private:
    bool NavigateList(uint16_t key, TShiftState shift);
    int32_t m_maxLength = 0;
    char16_t m_passwordChar = 0;
    bool m_readOnly = false;
    bool m_autoSize = true;
};

enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;

/// A multi-line field: Tab moves on to the next control, and a read-only memo lets Enter reach the
/// dialog's default button.
class TMemo : public TEdit {
public:
    explicit TMemo(TComponent* owner);
    const char* ClassName() const override;
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    void KeyPress(char16_t& key) override;
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TScrollStyle m_scrollBars = ssNone;
};

} // namespace platform
