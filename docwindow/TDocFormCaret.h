#pragma once

namespace docwindow {

class TDocForm;

/// The document window's caret: made at the document's caret point in the window's shape, shown
/// while the window has the focus and nothing is selected, hidden while the mouse tracks. The form
/// owns it (`TDocForm::Caret()`); whether it is wanted and shown are bits of the form's mode word.
class TDocFormCaret {
public:
    explicit TDocFormCaret(TDocForm& form) : m_form(form) {}
    TDocFormCaret(const TDocFormCaret&) = delete;
    TDocFormCaret& operator=(const TDocFormCaret&) = delete;

    /// Made again at the document's caret point, and shown when it may.
    void Update();
    void Hide();
    void Show();
    bool CanShow() const;
    /// Remembers whether the caret may show and shows it when it may.
    void NoteVisibility();

private:
    TDocForm& m_form;
};

} // namespace docwindow
