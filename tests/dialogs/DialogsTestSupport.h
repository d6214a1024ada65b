#pragma once

// What the tests of the formatting dialogs share: answers about font names from a small table, the
// message boxes recorded, and a concrete character format.

#include "dialogs/format/FontFormat.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include <map>
#include <string>
#include <vector>

namespace dialogstest {

/// Answers about fonts from a small table: "Arial" and "Liberation Serif" installed.
class TFakeAsker final : public dialogs::TFontNameAsker {
public:
    std::vector<std::u16string> FontNames() override { return {u"Arial", u"Liberation Serif"}; }
    bool IsInstalled(std::u16string_view name) override
    {
        return name == u"Arial" || name == u"Liberation Serif";
    }
    int32_t FontOfName(std::u16string_view name) override
    {
        auto [it, added] = Fonts.emplace(std::u16string(name), int32_t(Fonts.size() + 1));
        if (added)
            Registered.emplace_back(name);
        return it->second;
    }
    std::u16string NameOfFont(int32_t font) override
    {
        for (const auto& [name, handle] : Fonts)
            if (handle == font)
                return name;
        return {};
    }
    bool Confirm(std::u16string_view text) override
    {
        Questions.emplace_back(text);
        return Answer;
    }
    void ShowError(std::u16string_view text) override { Errors.emplace_back(text); }

    std::map<std::u16string, int32_t> Fonts{{u"Arial", 1}};
    std::vector<std::u16string> Registered;
    std::vector<std::u16string> Questions, Errors;
    bool Answer = false;
};

/// A concrete format: 12 pt Arial, automatic colours, everything off, French.
inline model::TCharFormat Concrete()
{
    using namespace model::CharAttr;
    model::TCharFormat f;
    for (int32_t& value : f.Attr)
        value = 0;
    f[Font] = 1;
    f[Size] = 24;
    f[Color] = model::AutoColor;
    f[UnderlineColor] = model::AutoColor;
    f[Highlight] = model::AutoColor;
    f[CharStyle] = -1;
    f[Scale] = 100;
    f[Language] = 0x040C;
    return f;
}

/// Records the texts of the boxes shown, answers OK.
class TRecordedBoxes final : public platform::TMessageBoxPresenter {
public:
    TRecordedBoxes() { platform::Services().Install(this); }
    ~TRecordedBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

} // namespace dialogstest
