// The drop-downs of the date and time buttons: the current date or time in each format of the
// language at the selection; a click inserts it in that format, the language's default format bold.

#include "shell/bars/BarDropDowns.h"

#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "model/TDoc.h"
#include "platform/CommandIds.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/DateTimeFormats.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/SystemHelpers.h"
#include "shell/commands/CommandMenus.h"
#include "shell/menus/MenuResources.h"

namespace shell {

namespace {
constexpr int32_t DateButton = Id(platform::TCommandId::InsertDate),
                  TimeButton = Id(platform::TCommandId::InsertTime);
/// The command that inserts the date or time in format slot n is this + n.
constexpr int32_t FirstFormatCommand = Id(platform::TCommandId::InsertDateTimeFormat1);
} // namespace

bool IsDateTimeButton(int32_t command)
{
    return command == DateButton || command == TimeButton;
}

void AddDateTimeFormats(platform::TMenuItem& root, int32_t command, model::TDoc* doc,
                        const host::TLocalTime& now)
{
    if (!doc || !IsDateTimeButton(command))
        return;
    const model::TDocPosition at = doc->Select().SelectionStartOrCaret();
    const model::TLanguageId language = doc->LanguageAt(at.Paragraph, at.Offset);
    const platform::TLangDateTimeFormatInfo& info =
        platform::GetOptionsHolder().DateTimeFormats.GetLangInfo(language);
    const bool date = command == DateButton;
    const int defaultSlot = date ? info.DefDateFmt() : info.DefTimeFmt();
    for (const auto& [format, slot] : info.BuildFormatList(date ? 1 : 2, false, now)) {
        const std::string shown =
            host::FormatDatePicture(host::Utf16ToUtf8(format), now, uint16_t(model::Raw(language)));
        auto* item = new platform::TMenuItem(&root);
        item->SetCaptionW(host::Utf8ToUtf16(platform::EscapeMenuCaption(shown)));
        SetMenuItemCommand(*item, FirstFormatCommand + slot);
        item->SetDefault(slot == defaultSlot);
        root.Insert(root.GetCount(), item);
    }
}

} // namespace shell
