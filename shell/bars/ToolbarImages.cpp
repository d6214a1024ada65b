/*
 * Finds the picture of a toolbar command and the image strip it is cut from. The toolbar data
 * supplies a packed list of command ids, whose order gives the cell numbers, and PNG strips in
 * several sizes. CommandImageIndex turns a command into a cell number, going through the alias
 * table first, and ToolbarStripFor gives the decoded strip that suits a cell size; a caller needs
 * both to draw a button. The decoded ids, the index and the strips are built on first use and kept
 * in function-level statics.
 */
#include "shell/bars/ToolbarImages.h"

#include "host/gdi/TDibSection.h"
#include "graphics/PngImage.h"
#include "platform/CommandIds.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace shell {

namespace toolbardata {
// Four bytes per command, lowest byte first; an id's place in the list is its cell number.
std::span<const uint8_t> ImageCommands();
// The picture size is multiplied by the scale to give the cell size in pixels: 20 at scale 2
// serves cells of 40.
std::span<const uint8_t> StripPng(int32_t imageSize, int32_t scale);
} // namespace toolbardata

using platform::TCommandId;

/// Commands that show the picture of another command.
static constexpr std::pair<TCommandId, TCommandId> ImageAliases[] = {
    {TCommandId::ClosePrintPreview, TCommandId::CloseHeaderFooter},
    {TCommandId::BrowseFind, TCommandId::Find},
    {TCommandId::BrowsePicture, TCommandId::PicturesMenu},
    {TCommandId::BrowseHeading, TCommandId::BoardPageFirstElement},
    {TCommandId::BrowseSection, TCommandId::BoardPageSections},
    {TCommandId::BrowsePage, TCommandId::FileNew},
    {TCommandId::BrowseField, TCommandId::InsertField},
    {TCommandId::BrowseHyperlink, TCommandId::InsertHyperlink},
    {TCommandId::BrowseBookmark, TCommandId::NewBookmark},
    {TCommandId::BrowseFootnote, TCommandId::InsertFootnote},
    {TCommandId::BrowseEndnote, TCommandId::InsertEndnote},
    {TCommandId::BrowseTable, TCommandId::InsertTable},
    {TCommandId::CloseLinkHistory, TCommandId::CloseHeaderFooter},
    {TCommandId::SortIndexMarksByName, TCommandId::SortBookmarksByName},
    {TCommandId::SpotOff, TCommandId::CloseHeaderFooter},
    {TCommandId::RemoveSplit, TCommandId::CloseHeaderFooter},
    {TCommandId::FindParagraphFormat, TCommandId::ParagraphFormat},
    {TCommandId::ReplaceParagraphFormat, TCommandId::ParagraphFormat},
    {TCommandId::FindStyle, TCommandId::DocumentStyles},
    {TCommandId::ReplaceStyle, TCommandId::DocumentStyles},
    {TCommandId::ListGalleryNew, TCommandId::NewListFormatForSelection},
    {TCommandId::ListGalleryEdit, TCommandId::EditListFormat},
    {TCommandId::ListGalleryDelete, TCommandId::DeleteListFormat},
    {TCommandId::ListGalleryMoveLeft, TCommandId::OutlinePromote},
    {TCommandId::ListGalleryMoveRight, TCommandId::OutlineDemote},
    {TCommandId::RemoveBullets, TCommandId::DeleteListFormat},
    {TCommandId::BulletsMenu, TCommandId::EditListFormat},
    {TCommandId::BulletFormat, TCommandId::SelectListInDocument},
    {TCommandId::RedefineStyleFromSelection, TCommandId::UpdateStyle},
    {TCommandId::FindFontFormat, TCommandId::FontFormat},
    {TCommandId::ReplaceFontFormat, TCommandId::FontFormat},
    {TCommandId::FindLanguage, TCommandId::TextLanguage},
    {TCommandId::ReplaceLanguage, TCommandId::TextLanguage},
    {TCommandId::SectionBreakNextPage, TCommandId::MergeSectionWithPrevious},
    {TCommandId::SectionBreakEvenPage, TCommandId::MergeSectionWithNext},
    {TCommandId::ResetFormatPalette, TCommandId::ListGalleryRestore},
    {TCommandId::SideBySideHorizontal, TCommandId::TileHorizontally},
    {TCommandId::SideBySideVertical, TCommandId::TileVertically},
    {TCommandId::BoardPageIndexMarks, TCommandId::IndexDialog},
    {TCommandId::BoardPageStyles, TCommandId::DocumentStyles},
    {TCommandId::BoardPageLists, TCommandId::ListDialog},
    {TCommandId::BoardPageFind, TCommandId::Find},
};

// The span points into a static vector, so it stays valid after the call.
std::span<const int32_t> ToolbarImageCommands()
{
    static const std::vector<int32_t> commands = [] {
        const std::span<const uint8_t> bytes = toolbardata::ImageCommands();
        // The division drops an incomplete group at the end: 10 bytes give 2 ids.
        std::vector<int32_t> ids(bytes.size() / 4);
        // The bytes 34 12 00 00 (hexadecimal) give 0x1234, that is 4660. Each byte is widened to
        // unsigned before the shift, since a top byte of 0x80 or more shifted by 24 would not fit
        // a signed int.
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = int32_t(uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                             uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24);
        return ids;
    }();
    return commands;
}

// Returns -1 for a command without a picture. Cell 0 is a valid position in the list, so a result
// is not a plain yes or no.
int32_t CommandImageIndex(int32_t command)
{
    static const std::unordered_map<int32_t, int32_t> cells = [] {
        std::unordered_map<int32_t, int32_t> map;
        const std::span<const int32_t> ids = ToolbarImageCommands();
        // emplace keeps the first entry, so an id listed twice gets its lower cell number.
        for (size_t i = 0; i < ids.size(); ++i)
            map.emplace(ids[i], int32_t(i));
        return map;
    }();
    // The alias wins even if the command has a cell of its own. Only one step is followed: the
    // target is looked up directly in the cells, so an alias that points to another alias would
    // not be resolved further.
    const auto* alias = std::find_if(std::begin(ImageAliases), std::end(ImageAliases),
                                     [command](const auto& entry) { return entry.first == command; });
    const auto found = cells.find(alias != std::end(ImageAliases) ? platform::Id(alias->second) : command);
    return found == cells.end() ? -1 : found->second;
}

std::span<const uint8_t> ToolbarStripPng(int32_t imageSize, int32_t scale)
{
    return toolbardata::StripPng(imageSize, scale);
}

const host::TDibSection& ToolbarStripFor(int32_t cellSize)
{
    // The key is the cell size in pixels, the value the picture size and scale to ask for. The
    // keys must stay equal to size times scale, because the choice below compares them with the
    // wanted cell size.
    static const std::map<int32_t, std::pair<int32_t, int32_t>> strips = {
        {20, {20, 1}}, {24, {24, 1}}, {28, {28, 1}}, {40, {20, 2}}, {48, {24, 2}}, {56, {28, 2}}};
    static std::map<int32_t, std::unique_ptr<graphics::TPNGImage>> loaded;
    // Takes the smallest strip that is at least as large as the cell: 22 gives 24, 30 gives 40.
    // Above 56 there is none, so the step back picks the 56 strip, which is then smaller than the
    // cell.
    auto chosen = strips.lower_bound(cellSize);
    if (chosen == strips.end())
        --chosen;
    // Entries are never removed and a std::map does not move its elements, so a strip handed out
    // earlier stays in place when another size is loaded.
    auto& picture = loaded[chosen->first];
    // The picture is stored before it is decoded, so a strip that fails to load is not tried again
    // at the next call.
    if (!picture) {
        picture = std::make_unique<graphics::TPNGImage>();
        const auto bytes = ToolbarStripPng(chosen->second.first, chosen->second.second);
        (void)picture->LoadFromBytes(bytes.data(), bytes.size());
    }
    // Static because the function returns a reference: a strip without pixels yields this empty 0
    // by 0 section, and callers need no null test.
    static const host::TDibSection none(0, 0);
    const host::TDibSection* pixels = picture->PixelsForReading();
    return pixels ? *pixels : none;
}

} // namespace shell
