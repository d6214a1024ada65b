/*
 * Shows four flat buttons for the formats of one search box and gives each a hint in words.
 * Buttons, commands and hints share one order, font, paragraph, style, language, and are joined
 * only by index, so a change of order has to be made in all of them. Painting and clicks both go
 * to the board host; ShowFormat has to be called again for the hints to follow a changed format.
 */
#include "panels/search/FindFormatBar.h"

#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "model/FormatDescription.h"
#include "model/Languages.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "panels/board/TBoardPage.h"
#include "editing/search/DocumentSearch.h"
#include "platform/controls/TSpeedButton.h"

#include <algorithm>

namespace panels::search {

using namespace editing::search;

using platform::TCommandId;

std::array<TCommandId, 4> TFindFormatBar::Commands(TSearchBox side)
{
    if (side == TSearchBox::Find)
        return {TCommandId::FindFontFormat, TCommandId::FindParagraphFormat, TCommandId::FindStyle,
                TCommandId::FindLanguage};
    return {TCommandId::ReplaceFontFormat, TCommandId::ReplaceParagraphFormat, TCommandId::ReplaceStyle,
            TCommandId::ReplaceLanguage};
}

TFindFormatBar::TFindFormatBar(platform::TComponent* owner, TSearchBox side,
                               std::function<board::TBoardHost*()> host)
    : TCustomControl(owner), m_side(side), m_host(std::move(host))
{
    SetName(side == TSearchBox::Find ? "FindFormatBar" : "ReplaceFormatBar");
    const std::array<TCommandId, 4> commands = Commands(side);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto* button = new platform::TSpeedButton(this);
        button->SetParent(this);
        button->SetFlat(true);
        const TCommandId command = commands[i];
        button->OnDrawGlyph = [this, button, command](platform::TControl*, const host::TRect& rect,
                                                      host::TPoint& offset) {
            // The glyph area is the largest centred square: a 30 by 20 rectangle at 0,0 gives side
            // 20, left (0 + 30 - 20) / 2 = 5 and top 0, before the offset is added. A negative
            // size is held at 0.
            const int32_t side = std::max(0, std::min(rect.Width(), rect.Height()));
            const int32_t left = (rect.Left + rect.Right - side) / 2 + offset.X;
            const int32_t top = (rect.Top + rect.Bottom - side) / 2 + offset.Y;
            // The host is asked for at each paint, as it is at each click, so it may appear or go
            // while the bar exists; with none, nothing is painted here.
            board::TBoardHost* host = m_host ? m_host() : nullptr;
            if (host)
                host->PaintCommand(button->Canvas(), {left, top, left + side, top + side}, command,
                                   button->Enabled());
            return 0;
        };
        button->OnClick = [this, i](platform::TComponent*) {
            Click(i);
        };
        m_buttons[i] = button;
    }
}

void TFindFormatBar::Click(size_t button)
{
    board::TBoardHost* host = m_host ? m_host() : nullptr;
    if (host && button < m_buttons.size())
        host->RunCommand(Commands(m_side)[button]);
}

void TFindFormatBar::ShowFormat(const TFindFormat& format)
{
    const std::array<std::u16string, 4> hints = FindFormatHints(m_side, format);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetHint(host::Utf16ToUtf8(hints[i]));
}

std::array<std::u16string, 4> FindFormatHints(TSearchBox side, const TFindFormat& format)
{
    const bool find = side == TSearchBox::Find;
    // Returns a string of its own, so the temporaries passed as views need to live only until the
    // call ends.
    const auto hint = [](bool set, std::u16string_view prefix, std::u16string_view words,
                         std::u16string_view none) {
        return set ? std::u16string(prefix) + std::u16string(words) : std::u16string(none);
    };
    // The language has its own hint, so it is cleared in a copy before the font is described;
    // `format` itself stays whole and is read again for the language below.
    model::TCharFormat character = format.Char;
    character[model::CharAttr::Language] = model::Unset;
    const std::u16string font = model::DescribeFormat(&character, nullptr, u", ", 0);
    model::TParFormat paragraph = format.Par;
    // Kept out of the paragraph words: the style is told by the third hint, from format.Style, and
    // the others appear in no hint.
    for (const int attribute : {model::ParAttr::Style, model::ParAttr::List, model::ParAttr::ListLevel,
                                model::ParAttr::InTable, model::ParAttr::Collapsed})
        model::UnsetParAttr(paragraph, attribute);
    const std::u16string paragraphWords = model::DescribeFormat(nullptr, &paragraph, u", ", 0);
    const int32_t language = format.Char[model::CharAttr::Language];
    const bool languageSet = language != model::Unset;
    const std::u16string languageName =
        languageSet ? model::LanguageName(model::LanguageIdOf(uint32_t(language))) : u"";
    const std::u16string_view on = find ? u"la recherche" : u"le remplacement";
    return {
        hint(!font.empty(), find ? u"Rechercher : " : u"Appliquer au texte trouvé : ", font,
             u"Aucun format de police n'est prévu pour " + std::u16string(on)),
        hint(!paragraphWords.empty(),
             find ? u"Rechercher : " : u"Format de paragraphe à appliquer au texte trouvé : ", paragraphWords,
             u"Aucun format de paragraphe n'est prévu pour " + std::u16string(on)),
        hint(!format.Style.empty(), find ? u"Style à rechercher : " : u"Style à appliquer au texte trouvé : ",
             format.Style, u"Aucun style n'est prévu pour " + std::u16string(on)),
        hint(languageSet,
             find ? u"Code de langue à rechercher : " : u"Code de langue à appliquer au texte trouvé : ",
             languageName, u"Aucun code de langue n'est prévu pour " + std::u16string(on)),
    };
}

void TFindFormatBar::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    TCustomControl::SetBounds(left, top, width, height);
    // Square buttons, as large as both the height and a quarter of the width allow: 100 by 30
    // gives side 25 and lefts 0, 25, 50, 75; 130 by 24 gives side 24 and leaves the space right of
    // 96 empty.
    const int32_t side = std::min(height, width / 4);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetBounds(int32_t(i) * side, 0, side, side);
}

} // namespace panels::search
