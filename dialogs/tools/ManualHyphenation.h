#pragma once

// "Coupe de mots manuelle : %s": the word in large letters, the suggested breaks in red, a click
// where to break it.

#include "model/LanguageId.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// The word's box: where its characters stand and where it may break. A position p breaks after
/// the first p characters; -1 is no break.
class THyphenationBox {
public:
    /// `widths`: each character's width in the box's font. The break must leave at least
    /// `left` + 1 characters before it and `right` after it.
    THyphenationBox(std::u16string word, const std::vector<int32_t>& widths, std::vector<int32_t> points,
                    int32_t right, int32_t left);
    const std::u16string& Word() const { return m_word; }
    /// x of each character boundary: 0, then each one the last plus its character's width plus 1.
    const std::vector<int32_t>& Boundaries() const { return m_bounds; }
    const std::vector<int32_t>& Points() const { return m_points; }
    void SetPoints(std::vector<int32_t> points) { m_points = std::move(points); }
    int32_t FirstAllowed() const { return m_left + 1; }
    int32_t LastAllowed() const { return int32_t(m_word.size()) - m_right; }
    /// The last suggested point in the allowed range, else -1.
    int32_t InitialPosition() const;
    int32_t Position() const { return m_position; }
    /// Sets the position, a position other than -1 clamped into the allowed range; true when it changed.
    bool SetPosition(int32_t position);
    /// The boundary nearest to a click at x (the box's 4-pixel border counted).
    int32_t PositionAt(int32_t x) const;
    bool IsSuggested(int32_t position) const;

private:
    std::u16string m_word;
    std::vector<int32_t> m_bounds;
    std::vector<int32_t> m_points;
    int32_t m_right;
    int32_t m_left;
    int32_t m_position = int32_t(0x80000000);
};

class TManualHyphForm : public platform::TStdDlgForm {
public:
    TManualHyphForm(platform::TComponent* owner, std::u16string_view word, model::TLanguageId language,
                    std::vector<int32_t> points, int32_t right, int32_t left);
    ~TManualHyphForm() override;
    const char* ClassName() const override { return "TManualHyphForm"; }
    THyphenationBox& Box() { return *m_box; }
    /// Chooses a position as a click does, with the buttons' defaults following it.
    void Choose(int32_t position);
    /// "P&ersonnaliser...": the word with its suggested breaks in the language's own list.
    void Customize();
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void Paint();
    std::unique_ptr<THyphenationBox> m_box;
    model::TLanguageId m_language;
};

/// The position chosen (a count of leading characters), -1 for "&Pas de coupe"; false on "Annuler".
bool AskManualHyphenation(std::u16string_view word, model::TLanguageId language,
                          const std::vector<int32_t>& points, int32_t& position, int32_t right, int32_t left);

} // namespace dialogs
