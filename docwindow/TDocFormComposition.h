#pragma once

#include <cstdint>
#include <string>

namespace host {
class TDeviceContext;
}

namespace docwindow {

class TDocForm;

/// The text an input method composes before it enters the document: kept from the input method's
/// messages and drawn over the view at the caret (view/Composition.cpp). The form owns it
/// (`TDocForm::Composition()`); the form's message handling feeds it.
class TDocFormComposition {
public:
    explicit TDocFormComposition(TDocForm& form) : m_form(form) {}
    TDocFormComposition(const TDocFormComposition&) = delete;
    TDocFormComposition& operator=(const TDocFormComposition&) = delete;

    /// The composition as the window draws it over the view; empty when none.
    const std::u16string& Text() const { return m_text; }
    /// A composition starts: nothing composed yet.
    void Start();
    /// The input method's composition and its cursor, as the window's input method has them now.
    void Update();
    /// The composition ends: the input method entered or dropped its text.
    void End();
    /// The window loses the focus: the input method commits what it shows through the window
    /// layer; the window only forgets it.
    void CommitOnFocusLoss();
    /// Draws the composition at the caret (nothing when none).
    void Draw(host::TDeviceContext* dc);

private:
    TDocForm& m_form;
    std::u16string m_text;
    int32_t m_cursor = 0;
};

} // namespace docwindow
