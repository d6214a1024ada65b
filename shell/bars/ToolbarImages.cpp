#include "shell/bars/ToolbarImages.h"

#include "host/gdi/TDibSection.h"
#include "graphics/PngImage.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace shell {

namespace toolbardata {
std::span<const uint8_t> ImageCommands();
std::span<const uint8_t> StripPng(int32_t imageSize, int32_t scale);
} // namespace toolbardata

/// Commands that show the picture of another command.
static constexpr std::pair<int32_t, int32_t> ImageAliases[] = {
    {291, 7410},    {4230, 3640},   {4231, 150200}, {4232, 150230}, {4233, 150233}, {4234, 100},
    {4235, 3630},   {4236, 4540},   {4237, 4531},   {4238, 5051},   {4239, 5052},   {4240, 15900},
    {4548, 7410},   {5315, 4534},   {8122, 7410},   {8128, 7410},   {9001, 9000},   {9002, 9000},
    {9301, 9300},   {9302, 9300},   {9502, 9332},   {9503, 9334},   {9504, 9335},   {9505, 6582},
    {9506, 6583},   {9535, 9335},   {9560, 9334},   {9562, 9330},   {9609, 9310},   {12001, 12000},
    {12002, 12000}, {12441, 12440}, {12442, 12440}, {15641, 15662}, {15642, 15663}, {15825, 9508},
    {90402, 90020}, {90403, 90040}, {150232, 5295}, {150234, 9300}, {150235, 9315}, {150238, 3640},
};

std::span<const int32_t> ToolbarImageCommands()
{
    static const std::vector<int32_t> commands = [] {
        const std::span<const uint8_t> bytes = toolbardata::ImageCommands();
        std::vector<int32_t> ids(bytes.size() / 4);
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = int32_t(uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                             uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24);
        return ids;
    }();
    return commands;
}

int32_t CommandImageIndex(int32_t command)
{
    static const std::unordered_map<int32_t, int32_t> cells = [] {
        std::unordered_map<int32_t, int32_t> map;
        const std::span<const int32_t> ids = ToolbarImageCommands();
        for (size_t i = 0; i < ids.size(); ++i)
            map.emplace(ids[i], int32_t(i));
        return map;
    }();
    const auto* alias = std::find_if(std::begin(ImageAliases), std::end(ImageAliases),
                                     [command](const auto& entry) { return entry.first == command; });
    const auto found = cells.find(alias != std::end(ImageAliases) ? alias->second : command);
    return found == cells.end() ? -1 : found->second;
}

std::span<const uint8_t> ToolbarStripPng(int32_t imageSize, int32_t scale)
{
    return toolbardata::StripPng(imageSize, scale);
}

const host::TDibSection& ToolbarStripFor(int32_t cellSize)
{
    static const std::map<int32_t, std::pair<int32_t, int32_t>> strips = {
        {20, {20, 1}}, {24, {24, 1}}, {28, {28, 1}}, {40, {20, 2}}, {48, {24, 2}}, {56, {28, 2}}};
    static std::map<int32_t, std::unique_ptr<graphics::TPNGImage>> loaded;
    auto chosen = strips.lower_bound(cellSize);
    if (chosen == strips.end())
        --chosen;
    auto& picture = loaded[chosen->first];
    if (!picture) {
        picture = std::make_unique<graphics::TPNGImage>();
        const auto bytes = ToolbarStripPng(chosen->second.first, chosen->second.second);
        (void)picture->LoadFromBytes(bytes.data(), bytes.size());
    }
    static const host::TDibSection none(0, 0);
    const host::TDibSection* pixels = picture->PixelsForReading();
    return pixels ? *pixels : none;
}

} // namespace shell
