#pragma once

#include "platform/ui/TApp.h"
#include "platform/ui/TCustomControl.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uitest {

using namespace platform;
using namespace graphics;

/// Records the messages that reach a control's WindowProc, then passes them on. The record outlives
/// the log: the control may keep receiving messages after the test's log is gone.
class TMessageLog {
public:
    explicit TMessageLog(TControl& control);
    const std::vector<TMessage>& Seen() const { return *m_seen; }
    size_t Count(uint32_t msg) const;
    void Clear() { m_seen->clear(); }

private:
    std::shared_ptr<std::vector<TMessage>> m_seen = std::make_shared<std::vector<TMessage>>();
};

/// A windowed control that draws itself and counts its paintings.
class TProbeControl : public TCustomControl {
public:
    explicit TProbeControl(TComponent* owner) : TCustomControl(owner) {}
    const char* ClassName() const override { return "TProbeControl"; }
    int32_t Paints = 0;
    TColor Fill = 0x00FFFFFF;

protected:
    void Paint() override;
};

/// A windowless control that counts its paintings.
class TProbeGraphic : public TGraphicControl {
public:
    explicit TProbeGraphic(TComponent* owner) : TGraphicControl(owner) {}
    const char* ClassName() const override { return "TProbeGraphic"; }
    int32_t Paints = 0;
    TColor Fill = 0x000000FF;

protected:
    void Paint() override;
};

/// The fixture of the framework tests: the framework started, the text height of the layouts, error
/// reports counted instead of shown, and everything the test made freed at its end.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A form owned by the fixture, with a window, shown without activation at a place of its own.
    TForm* NewForm(int32_t left = 100, int32_t top = 100, int32_t width = 400, int32_t height = 300);
    /// Takes and handles every queued message.
    void Pump();
    /// A click at a point of a control's client area through the desktop's input path.
    void ClickAt(TControl& control, host::TPoint point);

    std::unique_ptr<TComponent> m_owner;
    std::vector<std::u16string> m_errorBoxes;
};

} // namespace uitest
