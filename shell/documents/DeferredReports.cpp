// Reports the main window gives once the user can read them.

#include "shell/documents/DeferredReports.h"

#include "graphics/Environment.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/Menu.h"
#include "host/window/Window.h"
#include "platform/system/MessageBoxes.h"
#include "shell/documents/DocumentsWindow.h"
#include "platform/ui/TForm.h"

#include <algorithm>

namespace shell {

namespace {

std::vector<std::u16string>& RefusedFiles()
{
    static std::vector<std::u16string> files;
    return files;
}

} // namespace

void AddRefusedAccessFile(std::u16string_view path)
{
    std::vector<std::u16string>& files = RefusedFiles();
    if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end())
        files.emplace_back(path);
}

const std::vector<std::u16string>& RefusedAccessFiles()
{
    return RefusedFiles();
}

void ShowDeferredReports()
{
    std::vector<std::u16string>& files = RefusedFiles();
    if (files.empty())
        return;
    TDocumentsWindow* main = DocumentsWindow();
    if (!main || !host::IsWindowEnabled(main->Form().Handle()) || host::GetCapture() != host::NullHwnd ||
        host::IsInMenuLoop())
        return;
    std::string list;
    for (const std::u16string& file : files) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 misreads a literal added to a fresh string as an overlapping copy of 2^63 bytes.
        list += (list.empty() ? "" : "\r") + host::Utf16ToUtf8(file);
#pragma GCC diagnostic pop
    }
    files.clear();
    platform::ShowMessageBox(
        "Corvalen s'est vu refuser l'accès complet aux fichiers suivants :\r\r" + list +
            "\r\rVeuillez vous assurer que Corvalen n'est pas bloqué par votre logiciel de sécurité "
            "(antivirus, pare-feu, etc.)\r\rIl sera peut-être nécessaire d'ajouter le dossier "
            "d'installation et l'exécutable principal de Corvalen à la liste blanche de votre "
            "logiciel de sécurité :\r\r" +
            host::Utf16ToUtf8(graphics::ProgramFolder()) + "\r" +
            host::Utf16ToUtf8(graphics::ProgramFileName()),
        platform::TMessageKind::Warning, platform::MessageButtons::Ok);
}

} // namespace shell
