/*
 * Fits a path into a pixel width by giving up folders first and then the middle of the file name.
 * ShortenPathForDisplay sets the root aside, keeps the other parts in a TShortenedPath and joins
 * them again for each measurement. The caller's measure function decides when to stop.
 */
#include "platform/system/PathDisplay.h"

#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"

#include <vector>

namespace platform {

namespace {
// The parts of a path after its root, some of them replaced by one "...".
struct TShortenedPath {
    std::u16string Head; ///< the first folder, empty once dropped
    bool HeadDropped = false;
    bool MiddleDropped = false;
    std::vector<std::u16string> Tail; ///< the rest; its last entry is the file name

    // The "..." isn't counted: at 1 only the file name is left and no folder can go.
    size_t RealParts() const { return (HeadDropped ? 0 : 1) + Tail.size(); }

    std::u16string Compose(const std::u16string& name) const
    {
        std::u16string out = HeadDropped ? u"..." : Head + (MiddleDropped ? u"/..." : u"");
        for (size_t i = 0; i < Tail.size(); ++i)
            out += u"/" + (i + 1 == Tail.size() ? name : Tail[i]);
        return out;
    }
};
} // namespace

static std::u16string WithEllipsis(const std::u16string& name, bool shortened)
{
    if (!shortened)
        return name;
    std::u16string out = name;
    out.insert(out.size() / 2, u"...");
    return out;
}

std::u16string ShortenPathForDisplay(std::u16string_view path, const TTextWidth& measure, int width,
                                     bool full)
{
    const bool folder = !path.empty() && path.back() == u'/';
    const bool showFullPaths = (GeneralOptions().Flags & GeneralFlags::ShowFullPaths) != 0;
    std::u16string text = (full || showFullPaths || folder) ? std::u16string(path) : ExtractFileName(path);
    if (measure(text) <= width)
        return text;

    // The root runs through the first group of slashes and is never shortened: "C:/" for "C:/x/y",
    // "/" for "/x/y".
    std::u16string root;
    std::u16string rest = text;
    const size_t firstSlash = text.find(u'/');
    if (firstSlash != std::u16string::npos) {
        size_t end = firstSlash;
        while (end < text.size() && text[end] == u'/')
            ++end;
        root = text.substr(0, end);
        rest = text.substr(end);
    }
    const int available = width - measure(root);

    std::vector<std::u16string> parts = SplitPathComponents(rest);
    if (parts.empty())
        return text;
    TShortenedPath shortened;
    shortened.Head = parts.front();
    shortened.Tail.assign(parts.begin() + 1, parts.end());
    const bool singlePart = parts.size() == 1;
    std::u16string name = singlePart ? parts.front() : shortened.Tail.back();
    auto compose = [&](const std::u16string& shownName) {
        return singlePart ? shownName : shortened.Compose(shownName);
    };

    while (shortened.RealParts() > 1 && measure(compose(name)) > available) {
        if (shortened.RealParts() > 2 && !shortened.HeadDropped) {
            shortened.Tail.erase(shortened.Tail.begin());
            shortened.MiddleDropped = true;
        } else if (!shortened.HeadDropped) {
            shortened.Head.clear();
            shortened.HeadDropped = true;
        } else {
            shortened.Tail.erase(shortened.Tail.begin());
        }
    }

    bool cut = false;
    // Each round takes one character from the middle: "abcdefghijkl" can end as "abcde...hijkl".
    // Ten characters always stay, so the result may still be wider than asked.
    while (name.size() > 10 && measure(compose(WithEllipsis(name, cut))) > available) {
        name.erase(name.size() / 2, 1);
        cut = true;
    }
    return root + compose(WithEllipsis(name, cut));
}

} // namespace platform
