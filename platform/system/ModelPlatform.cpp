#include "platform/system/ModelPlatform.h"

#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TSysData.h"
#include "platform/system/TempFiles.h"

#include "model/DocServices.h"

#include "host/base/Utf.h"
#include "host/window/Input.h"

namespace platform {

namespace {

/// The model's special folder number of the documents folder.
constexpr int DocumentsFolderNumber = 5;

/// The tags of the system-data file are one byte; a number outside names no record.
bool IsRecordNumber(int record)
{
    return record >= 0 && record <= 0xFF;
}

class TModelPlatform final : public model::TPlatformServices {
public:
    model::ModalResult AskWithButtons(std::u16string_view text, uint32_t buttons,
                                      int /*secondRowButton*/) override
    {
        // The model's Oui, Non and Annuler bits and results are the message boxes' own.
        // FIXME: the message boxes have no "Oui à tout" and "Non à tout" buttons and no second row of
        // buttons yet: those buttons are left out and the row is ignored.
        uint16_t shown = 0;
        if (buttons & model::MessageButtons::Yes)
            shown |= MessageButtons::Yes;
        if (buttons & model::MessageButtons::No)
            shown |= MessageButtons::No;
        if (buttons & model::MessageButtons::Cancel)
            shown |= MessageButtons::Cancel;
        if (shown == 0)
            shown = MessageButtons::Yes;
        return ShowMessageBox(host::Utf16ToUtf8(text), TMessageKind::Confirmation, shown);
    }

    bool IsKeyDown(int virtualKey) override { return (host::GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

    bool IsInternetAddress(std::u16string_view text) override { return platform::IsInternetAddress(text); }

    std::u16string SpecialFolderPath(int folder) override
    {
        if (folder == DocumentsFolderNumber)
            return GetSpecialFolderPath(TSpecialFolder::Documents);
        return {};
    }

    bool IsFolderEmpty(std::u16string_view folder) override { return platform::IsFolderEmpty(folder); }

    bool CopyFolderTree(std::u16string_view source, std::u16string_view target, bool overwrite) override
    {
        return platform::CopyFolderTree(source, target, overwrite, false);
    }

    std::u16string UserFolder() override { return GetAppFolder(TAppFolder::User); }

    void ResetUserFolder() override
    {
        // Every folder kept under the user folder follows it.
        ResetAppFolders();
    }

    std::u16string SystemDataRecord(int record) override
    {
        if (!IsRecordNumber(record))
            return {};
        return FromNativePath(SystemData().ReadTag(uint8_t(record)));
    }

    void SetSystemDataRecord(int record, std::u16string_view text) override
    {
        if (!IsRecordNumber(record))
            return;
        TSysData& data = SystemData();
        data.WriteTag(uint8_t(record), ToNativePath(text));
        // The records are read at the next start (a requested user folder above all): they go to disk
        // now. The file is replaced whole or not at all, so a failure keeps the previous records.
        (void)data.Save();
    }

    bool IsPortableMode() override { return platform::IsPortableMode(); }

    bool HasCommandLineSwitch(int switchNumber) override
    {
        if (switchNumber < 0 || switchNumber >= SwitchCount)
            return false;
        return platform::HasCommandLineSwitch(TSwitch(switchNumber));
    }

    bool AskUserFolderChange(model::FolderChoice&, bool&) override
    {
        // FIXME: the change-user-folder dialog does not exist yet; until it does the change counts as
        // cancelled and the choice and the overwrite flag stay as they were.
        return false;
    }

    std::u16string DefaultTableFileName() override { return GetDefaultTableFileName(); }
    std::u16string TempFolder() override { return ModelTempFolder(); }
    std::u16string NewTempFileNameFor(int purpose) override { return ModelTempFileNameFor(purpose); }
};

} // namespace

model::TPlatformServices& ModelPlatformServices()
{
    static TModelPlatform services;
    return services;
}

std::u16string ModelTempFolder()
{
    return GetTempFolder();
}

std::u16string ModelTempFileNameFor(int purpose)
{
    return NewTempFileNameFor(TTempPurpose(purpose));
}

} // namespace platform
