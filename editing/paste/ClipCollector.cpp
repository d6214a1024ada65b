// The clip collector keeps each clip in a file of its own and pastes clips by
// handing them to the paste engine through the clipboard manager, so that a
// clip goes through the same decoding and mode choice as the clipboard.

#include "editing/paste/ClipCollector.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/paste/Paste.h"
#include "editing/Services.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace editing {

namespace clipcollector_detail {

/// The address of an internet shortcut's "URL=" line; empty when none.
std::string ShortcutAddress(const std::string& contents)
{
    for (size_t at = 0; at < contents.size();) {
        size_t end = contents.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = contents.size();
        if (contents.compare(at, 4, "URL=") == 0)
            return contents.substr(at + 4, end - at - 4);
        at = end + 1;
    }
    return {};
}

const char* ClipSuffix(int32_t format)
{
    switch (format) {
    case ClipFormat::UnicodeText:
        return ".txt";
    case ClipFormat::RichText:
        return ".rtf";
    case ClipFormat::Html:
        return ".html";
    case ClipFormat::Bitmap:
        return ".png";
    default:
        return ".dib";
    }
}

/// Writes a new owner-only file; false when it exists or cannot be written.
bool WriteClipFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code error;
    if (std::filesystem::exists(path, error) || error)
        return false;
    {
        std::ofstream out(path, std::ios::binary);
        if (!out)
            return false;
        // Clips may hold anything the user copied: nobody else reads them.
        std::filesystem::permissions(path,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, error);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (out && !error)
            return true;
    }
    std::filesystem::remove(path, error);
    return false;
}

} // namespace clipcollector_detail

TClipCollector::TClipCollector(std::u16string folder) : m_folder(std::move(folder)) {}

TClipCollector::~TClipCollector()
{
    while (!m_clips.empty())
        Remove(m_clips.size() - 1);
}

bool TClipCollector::Collect(TClipboardManager& clipboard)
{
    namespace detail = clipcollector_detail;
    if (!clipboard.Open())
        return false;
    int32_t format = BestClipboardFormat(clipboard);
    // A dragged link is kept even where the clipboard offers it without a pending drop.
    if (format != ClipFormat::UnicodeText && format != ClipFormat::RichText && format != ClipFormat::Html &&
        format != ClipFormat::Bitmap && format != ClipFormat::Dib &&
        HasClipFormat(clipboard, ClipFormat::FileGroupDescriptor))
        format = ClipFormat::FileGroupDescriptor;
    std::string bytes;
    bool found = false;
    if (format == ClipFormat::FileGroupDescriptor) {
        std::string contents;
        clipboard.GetData(ClipFormat::FileContents, contents);
        const std::string address = detail::ShortcutAddress(contents);
        format = ClipFormat::UnicodeText;
        bytes = host::Utf16LeBytes(host::Utf8ToUtf16(address));
        found = !address.empty();
    } else if (format == ClipFormat::UnicodeText || format == ClipFormat::RichText ||
               format == ClipFormat::Html || format == ClipFormat::Bitmap || format == ClipFormat::Dib)
        found = clipboard.GetData(format, bytes);
    clipboard.Close();
    if (!found || bytes.empty())
        return false;

    std::error_code error;
    const std::filesystem::path folder(m_folder);
    if (!std::filesystem::is_directory(folder, error)) {
        if (!std::filesystem::create_directories(folder, error) || error)
            return false;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    // Numbers already taken by files left in the folder are skipped.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path path =
            folder / ("clip-" + std::to_string(m_nextNumber++) + detail::ClipSuffix(format));
        if (detail::WriteClipFile(path, bytes)) {
            m_clips.push_back(TCollectedClip{format, path.u16string()});
            return true;
        }
        if (std::filesystem::exists(path, error))
            continue;
        return false;
    }
    return false;
}

void TClipCollector::Remove(size_t index)
{
    if (index >= m_clips.size())
        return;
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(m_clips[index].File), error);
    m_clips.erase(m_clips.begin() + std::ptrdiff_t(index));
}

void TClipCollector::MoveToEnd(size_t index)
{
    if (index >= m_clips.size())
        return;
    std::rotate(m_clips.begin() + std::ptrdiff_t(index), m_clips.begin() + std::ptrdiff_t(index) + 1,
                m_clips.end());
}

bool TClipCollector::PasteInto(model::TDoc& doc, const std::vector<size_t>& which)
{
    return actions::PasteClipCollection(doc, *this, which);
}

bool actions::PasteClipCollection(model::TDoc& doc, TClipCollector& collector,
                                  const std::vector<size_t>& which)
{
    TEditActionScope action(doc, TEditAction::PasteClipCollection);
    std::vector<size_t> clips = which;
    if (clips.empty())
        for (size_t i = 0; i < collector.Count(); ++i)
            clips.push_back(i);
    TClipboardManager& clipboard = Services().ClipboardManager();
    int32_t pasted = 0;
    // Many pieces in a row: the engine leaves the selection, tables and
    // fields alone between them.
    doc.PushFlag(model::TStateFlag::BatchPaste);
    for (size_t index : clips) {
        if (index >= collector.Count())
            continue;
        const TCollectedClip& clip = collector.Clip(index);
        TPasteData data;
        data.Kind = TPasteKind::Clipboard;
        data.Format = clip.Format;
        data.Command = PasteMode::Ordinary;
        clipboard.SetPastingClip(&clip);
        if (PasteData(doc, data))
            ++pasted;
        clipboard.SetPastingClip(nullptr);
    }
    doc.PopFlag();
    return action.Result(pasted > 0) != 0;
}

} // namespace editing
