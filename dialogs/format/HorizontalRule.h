#pragma once

// The dialog "Ligne horizontale": a rule's width (a percentage of the text width or a length), height,
// colour and alignment, the default rule kept in the settings, and the commands that insert a rule and
// format the selected ones.

#include "host/base/TResult.h"
#include "model/TShape.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>

namespace model {
class TDoc;
}

namespace dialogs {

/// The rule properties (the program's own ids, named as in RTF).
namespace RuleProp {
constexpr int32_t ShapeType = 1, FillColor = 385, Filled = 443, Line = 508, Percent = 915, Align = 916,
                  Height = 917, Width = 918, Standard = 946, NoShade = 947, HorizRule = 948;
}

/// Makes a property set a rule: shape type 1, a height of 30 twips unless it has one, filled, no line,
/// and the three rule marks.
void SetHorizontalRuleProps(model::TShapeProps& props);
/// The default rule of the settings string: its groups are read as properties, never pasted as text,
/// so that a damaged setting cannot bring anything else into the document.
model::TShapeProps DefaultRuleProps(std::string_view setting);
/// The settings string of a rule: the groups of its colour, percentage, alignment, height and width.
std::string RuleSettingString(const model::TShapeProps& props);
/// The rich text that pastes the rule, with a paragraph break before it (`breakBefore`) and two after
/// it (`breakAfter`).
std::string RuleRichText(const model::TShapeProps& props, bool breakBefore, bool breakAfter);

/// What the dialog edits, without its widgets.
class THRuleEditor {
public:
    THRuleEditor(const model::TShapeProps& props, int32_t textWidth);
    const model::TShapeProps& Props() const { return m_props; }
    int32_t TextWidth() const { return m_textWidth; }
    /// A percentage of the text width (else a length).
    bool Percent() const;
    /// Tenths of a percent, or twips (at most the text width).
    int32_t Width() const;
    void SetWidth(int32_t value);
    void SetPercent(bool percent);
    int32_t Height() const;
    void SetHeight(int32_t twips);
    int32_t Colour() const;
    void SetColour(int32_t colour);
    int32_t Alignment() const;
    void SetAlignment(int32_t alignment);

private:
    model::TShapeProps m_props;
    int32_t m_textWidth;
};

/// The rule dialog; owned by ShowHorizontalRuleDialog.
class THRForm : public platform::TStdDlgForm {
public:
    THRForm(platform::TComponent* owner, THRuleEditor& editor);
    const char* ClassName() const override { return "THRForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    void UpdateControls(platform::TComponent* sender);
    void ControlChange(platform::TComponent* sender);
    /// OK and "Dé&faut...": the width and height valid.
    bool Accept();
    /// "Dé&faut...": after the question, the rule becomes the default; the dialog stays open.
    void SaveAsDefault();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    THRuleEditor& m_editor;
    bool m_ready = false;
};

/// Runs the dialog on the properties (edited in place) and a text width in twips; true on OK.
bool ShowHorizontalRuleDialog(model::TShapeProps& props, int32_t textWidth);
/// "Insérer une ligne horizontale" and "Format de la ligne horizontale".
bool ShowInsertHorizontalRuleDialog(model::TDoc& doc);
bool ShowRuleFormatDialog(model::TDoc& doc);

} // namespace dialogs
