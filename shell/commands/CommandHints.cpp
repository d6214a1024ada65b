// The names of the commands, their rich hints and the texts of the reasons a command is refused.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/CommandTables.h"
#include "shell/commands/TCommandContext.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "graphics/Resources.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "shell/hotkeys/THotKeyManager.h"

#include <algorithm>
#include <cstdio>

namespace shell::commanddata {
// Byte tables that LookupIdText searches by command id: the first yields the short names, the
// second the longer explanations. An id without text gives an empty string, which the callers
// below test for.
std::span<const uint8_t> CommandHints();
std::span<const uint8_t> CommandExtHints();
} // namespace shell::commanddata

namespace shell {

// Maps the two "from list" commands to the commands whose texts they share; any other id comes
// back unchanged. Both GetCommandHint and GetRichHint go through it, so name, explanation and hot
// key all belong to the same command.
static int32_t HintAlias(int32_t id)
{
    if (id == TCommandId::NewBookmarkFromList)
        return Id(TCommandId::NewBookmark);
    if (id == TCommandId::NewIndexEntryFromList)
        return Id(TCommandId::NewIndexEntry);
    return id;
}

std::u16string TCommandManager::GetHotKeyText(TCommandId command)
{
    int32_t id = Id(command);
    // These commands show the key of the command they stand for.
    using enum TCommandId;
    static constexpr std::pair<TCommandId, TCommandId> substitutes[] = {{ClosePrintPreview, PrintPreview},
                                                                        {CloseHeaderFooter, HeaderFooter},
                                                                        {ZoomTo, ZoomList},
                                                                        {StyleByName, StyleList},
                                                                        {FontName, FontList},
                                                                        {FontSize, FontSizeList}};
    // The loop does not stop at a match, so a substitute that also stood on the left of a later
    // pair would be replaced again. Keep that in mind when adding pairs.
    for (const auto& [from, to] : substitutes)
        if (id == from)
            id = Id(to);
    const std::vector<uint32_t> keys = GetHotKeyManager().GetCommandKeys(id);
    // A command may have several keys, but only the first is shown. An empty result means no key,
    // and callers then leave out the brackets or the tab.
    return keys.empty() ? std::u16string() : host::Utf8ToUtf16(HotKeyToText(keys.front()));
}

// Builds the name and appends the parts asked for by the flags, always key before category. With
// both flags a result could read "Imprimer (Ctrl+P) (Catégorie : Fichier)".
std::u16string TCommandManager::GetCommandHint(TCommandId command, uint32_t flags)
{
    int32_t id = Id(command);
    id = HintAlias(id);
    std::u16string name = host::Utf8ToUtf16(graphics::LookupIdText(commanddata::CommandHints(), id));
    if (name.empty())
        return flags & HintFlag::EmptyWhenUnknown ? std::u16string() : u"Commande inconnue";
    if (flags & HintFlag::HotKey) {
        const std::u16string key = GetHotKeyText(TCommandId(id));
        if (!key.empty())
            name += u" (" + key + u")";
    }
    if (flags & HintFlag::Category) {
        const int32_t category = CategoryOfCommand(id);
        // A negative category means the command belongs to none, and must not reach
        // CommandCategory as an index.
        if (category >= 0) {
            std::u16string categoryName(CommandCategory(category).Name);
            // Category names can hold carriage returns; they become spaces so that the hint stays
            // on one line.
            std::replace(categoryName.begin(), categoryName.end(), u'\r', u' ');
            name += u" (Catégorie : " + categoryName + u")";
        }
    }
    return name;
}

std::u16string TCommandManager::GetDisabledReasonText() const
{
    // There is no id parameter: the text is for the reason the manager currently holds, so ask
    // about the command in question first, as GetRichHint does with IsEnabled.
    const TDisabledReason reason = GetDisabledReason();
    const platform::TTextTable reasons = platform::CommandUnavailableReasons();
    if (reason >= reasons.size())
        return {};
    std::string text = reasons[reason];
    if (reason == DisabledReason::NoHeading1ToN || reason == DisabledReason::HeadingAtDeepestLevel) {
        // The number of heading levels the document map shows.
        char buffer[256];
        // The table text serves as the printf format here. The option counts from zero, so a
        // stored 2 is shown as 3.
        std::snprintf(buffer, sizeof buffer, reasons[reason], int(platform::ViewOptions().DocMapLvls) + 1);
        text = buffer;
    } else if (reason == DisabledReason::NoParagraphOfStyle || reason == DisabledReason::DefaultStyle) {
        // These reasons have a slot for a style name, which is taken out because no name is
        // supplied here.
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.erase(at, 2);
    }
    return host::Utf8ToUtf16(text);
}

std::u16string TCommandManager::GetRichHint(int32_t id, uint32_t& helpTopic)
{
    id = HintAlias(id);
    helpTopic = 0;
    std::u16string hint = GetCommandHint(TCommandId(id));
    // Undo and redo name the operation they would take back or do again.
    if (const std::u16string operation =
            m_customizing || !IsEnabled(TCommandId(id)) ? std::u16string() : PendingOperationName(id);
        !operation.empty())
        hint += u" " + operation;
    std::u16string text = u"^b" + hint + u"^d";
    const std::u16string key = GetHotKeyText(TCommandId(id));
    if (!key.empty())
        text += u"     ^b^C" + key + u"^d";
    std::u16string extended = host::Utf8ToUtf16(graphics::LookupIdText(commanddata::CommandExtHints(), id));
    if (!extended.empty()) {
        // A final "#" and number names the help topic; it is not shown.
        size_t digits = extended.size();
        // Walks back over the trailing digits. For "Texte#120" digits stops at 6, the character
        // before it is "#", helpTopic becomes 120 and the text is cut to "Texte". Digits without a
        // "#" before them are ordinary text and stay.
        while (digits > 0 && extended[digits - 1] >= u'0' && extended[digits - 1] <= u'9')
            --digits;
        if (digits < extended.size() && digits > 0 && extended[digits - 1] == u'#') {
            for (size_t i = digits; i < extended.size(); ++i)
                helpTopic = helpTopic * 10 + uint32_t(extended[i] - u'0');
            extended.resize(digits - 1);
        }
        // In the font size text "%" stands for the decimal separator, so the example follows the
        // user's locale.
        if (id == TCommandId::FontSize) {
            const char16_t separator = host::DecimalSeparator();
            std::replace(extended.begin(), extended.end(), u'%', separator);
        }
        text += u"^p^p" + extended;
    }
    // IsEnabled runs right before GetDisabledReasonText so that the reason read belongs to this
    // command.
    if (!IsEnabled(TCommandId(id)) && !m_customizing) {
        const std::u16string reason = GetDisabledReasonText();
        if (!reason.empty())
            text += u"^p^p^DCette commande est actuellement indisponible car " + reason + u".^A";
    }
    if (helpTopic != 0)
        text += u"^p^pAppuyez sur ^bF1^d pour plus de précisions.";
    return text;
}

} // namespace shell
