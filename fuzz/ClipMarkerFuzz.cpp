// Reads any bytes as the text before the caret (UTF-8) and looks for a clip marker in it, then
// matches the marker's text over a fixed tree of collections. A marker found has one to three
// stars, a text without a star that ends the input, and three characters or more after one or two
// stars; every match lies in the tree and starts with the text, case aside. The same text pasted into
// the list dialog's level text gives at most 255 tokens and stops at its first control character.

#include "dialogs/format/LevelTextEdit.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "panels/cliplib/ClipLibrary.h"
#include "panels/cliplib/ClipPopup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace panels::cliplib;

/// The collections "Images" (two pictures), "Images/Logos" (one) and "Textes" (three documents).
TClipLibFolder& Tree()
{
    static TClipLibFolder* root = [] {
        auto* made = new TClipLibFolder;
        made->Name = RootFolderName;
        made->Path = u"/c/";
        auto add = [](TClipLibFolder& parent, const char16_t* name, std::vector<const char16_t*> files) {
            auto folder = std::make_unique<TClipLibFolder>(&parent);
            folder->Name = name;
            folder->Path = parent.Path + name + u"/";
            for (const char16_t* file : files)
                folder->Files.push_back({file, {}});
            parent.Subfolders.push_back(std::move(folder));
            return parent.Subfolders.back().get();
        };
        TClipLibFolder* images = add(*made, u"Images", {u"logo.png", u"Étoile.svg"});
        add(*images, u"Logos", {u"LOGO2.bmp"});
        add(*made, u"Textes", {u"lettre.rtf", u"Logiciel.doc", u"sans extension"});
        return made;
    }();
    return *root;
}

bool StartsIgnoringCase(std::u16string_view text, std::u16string_view start)
{
    if (start.size() > text.size())
        return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (host::ToLowerChar(text[i]) != host::ToLowerChar(start[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string before = host::Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
    // The same text pasted into the list dialog's level text: at most 255 tokens, the caret after
    // what went in, nothing from the first control character on.
    dialogs::TLevelTokens tokens;
    tokens.SetText(before.substr(0, before.size() / 2), before.size() / 4);
    const size_t had = tokens.Text().size();
    const bool pasted = tokens.Paste(before);
    if (tokens.Text().size() > dialogs::TLevelTokens::MaxTokens || tokens.Caret() > tokens.Text().size() ||
        pasted != (tokens.Text().size() > had))
        std::abort();
    const TClipMarker marker = FindClipMarker(before);
    if (!marker.Found)
        return 0;
    if (marker.Stars < 1 || marker.Stars > 3 || int32_t(marker.Kind) != marker.Stars ||
        marker.Text.find(u'*') != std::u16string::npos || !before.ends_with(marker.Text) ||
        marker.Text.size() + size_t(marker.Stars) > size_t(MaxMarkerReach) ||
        (marker.Kind != TClipMatchKind::CurrentFolder && marker.Text.size() < 3))
        std::abort();
    std::vector<TClipMatch> matches;
    CollectClipMatches(Tree(), marker.Text, marker.Kind, matches);
    for (const TClipMatch& match : matches) {
        if (!match.Folder || !match.Path.starts_with(match.Folder->Path))
            std::abort();
        const std::u16string name = match.Path.substr(match.Folder->Path.size());
        const bool folder = match.Path.ends_with(u"/");
        if (folder != (marker.Kind == TClipMatchKind::Folders))
            std::abort();
        if (!StartsIgnoringCase(folder ? match.Folder->Name : ClipTitle(name), marker.Text))
            std::abort();
    }
    return 0;
}
