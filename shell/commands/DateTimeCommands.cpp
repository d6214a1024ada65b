// Inserting the date or the time without the dialog: the default date or time format of the
// language of new text, or one format slot of that language (the items of the date and time
// menus), as text or as a DATE or TIME field.

#include "shell/commands/CommandsInternal.h"

#include "dialogs/format/DateTimeForm.h"
#include "dialogs/format/FieldChoice.h"
#include "editing/Actions.h"
#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "platform/settings/DateTimeFormats.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/sound/SoundManager.h"

namespace shell {

namespace {

/// Bit 0x40 of the typed-text action: spaces are adjusted at both ends.
constexpr uint32_t TypedSmartSpacing = 0x40;
constexpr const char16_t* CaseNames[] = {u"", u"Upper", u"Lower", u"FirstCap", u"Caps"};

} // namespace

std::u16string DateTimeFieldInstruction(std::u16string_view format, int caseKind)
{
    std::u16string instruction = u"\\@ \"" + model::EscapeFieldText(format) + u"\"";
    if (caseKind >= 1 && caseKind <= 4)
        instruction += std::u16string(u" \\* ") + CaseNames[caseKind];
    return instruction;
}

namespace {

/// Inserts the moment in a slot's format of a language, as a field or as text.
void InsertDateTimeSlot(model::TDoc& doc, model::TLanguageId language, int slot)
{
    platform::TDateTimeFormatInfo& formats = platform::GetOptionsHolder().DateTimeFormats;
    const platform::TLangDateTimeFormatInfo& info = formats.GetLangInfo(language);
    const host::TLocalTime now = host::CurrentLocalTime();
    std::u16string format;
    bool found = false;
    for (const auto& [text, itsSlot] : info.BuildFormatList(3, false, now))
        if (itsSlot == slot) {
            format = text;
            found = true;
        }
    if (!found)
        return;
    // The dialog's option bytes: the case conversion (0 to 4) and whether a field goes in.
    const int caseKind = formats.Flags[0] <= 4 ? formats.Flags[0] : 0;
    if (formats.Flags[1] != 0) {
        // The field keeps no placeholder of the system's formats: they are written out.
        const std::u16string instruction =
            DateTimeFieldInstruction(dialogs::ExpandLocaleDateFormat(format, language), caseKind);
        editing::actions::InsertFieldOfCode(
            doc, slot < info.DateSlots() ? model::FieldCode::Date : model::FieldCode::Time, &instruction);
    } else {
        std::u16string text = host::Utf8ToUtf16(
            host::FormatDatePicture(host::Utf16ToUtf8(format), now, uint16_t(model::Raw(language))));
        if (caseKind != 0)
            text = model::ApplyCaseFormat(text, caseKind);
        editing::actions::TypeText(
            doc, text,
            platform::EditOptions().Flags & platform::EditFlags::SmartSpacing ? TypedSmartSpacing : 0);
    }
    PlaySoundEvent(TSoundId::InsertDateTime);
}

} // namespace

void InsertDateTime(model::TDoc& doc, int32_t slot)
{
    const model::TDocPosition at = doc.Select().SelectionStartOrCaret();
    const model::TLanguageId language = doc.LanguageAt(at.Paragraph, at.Offset);
    const platform::TLangDateTimeFormatInfo& info =
        platform::GetOptionsHolder().DateTimeFormats.GetLangInfo(language);
    if (slot == DefaultDateSlot)
        slot = info.DefDateFmt();
    else if (slot == DefaultTimeSlot)
        slot = info.DefTimeFmt();
    InsertDateTimeSlot(doc, language, slot);
}

bool InsertDateTimeFromDialog(model::TDoc& doc)
{
    model::TLanguageId language{};
    if (!dialogs::ShowDateTimeDialog(language, &doc))
        return false;
    const int slot = platform::GetOptionsHolder().DateTimeFormats.GetLangInfo(language).DefDateTimeFmt();
    InsertDateTimeSlot(doc, language, slot);
    return true;
}

} // namespace shell
