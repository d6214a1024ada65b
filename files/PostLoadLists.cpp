// The passes about lists: legacy numbering merged into shared lists, and list
// indents that no file set.

#include "files/PostLoad.h"

#include "files/LoadContext.h"

#include "host/base/Utf.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <algorithm>
#include <bitset>
#include <map>

namespace files {

using namespace model;

/// Follows absorptions to the list that finally holds a list's paragraphs.
static TAutoList* Absorber(std::map<TAutoList*, TAutoList*>& absorbed, TAutoList* list)
{
    // A list may be absorbed by one that is absorbed later, so A to B to C must give C. The walk
    // ends because a list is only ever absorbed into one that is not itself absorbed at that time,
    // which rules out cycles.
    for (auto it = absorbed.find(list); it != absorbed.end(); it = absorbed.find(list))
        list = it->second;
    return list;
}

// Works in three steps: runs of neighbouring list paragraphs are gathered into one list, the
// levels and texts of the surviving lists are completed, and the paragraphs are pointed at the
// survivors before the absorbed lists are deleted.
void MergeLegacyLists(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    // Records which levels of a list came from the file. Each list starts as a simple one with
    // only level 0 defined.
    std::map<TAutoList*, std::bitset<9>> defined;
    for (const auto& list : doc.Lists()) {
        list->SimpleList = 1;
        for (TListLevel& level : list->Levels)
            level.LevelText = host::Utf8ToUtf16(level.FileText1) + host::Utf8ToUtf16(level.FileText2);
        defined[list.get()].set(0);
    }

    // Consecutive list paragraphs of a story share the first one's list.
    std::map<TAutoList*, TAutoList*> absorbed;
    for (TStory story : {TStory::Main, TStory::Footnotes, TStory::Endnotes, TStory::HeadersFooters}) {
        const int32_t first = doc.FirstParagraphOfStory(story);
        const int32_t end = first + doc.StoryParagraphCount(story);
        TAutoList* run = nullptr;
        for (int32_t p = first; p < end; ++p) {
            TParFormat& format = doc.Paragraph(p)->Format();
            TAutoList* list = TAutoList::FromHandle(ListOf(format));
            // A paragraph without a list of this document ends the run, so the next list paragraph
            // starts a new one.
            if (!list || list->Owner() != &doc) {
                run = nullptr;
                continue;
            }
            const int level = std::clamp<int>(format.ListLevel, 0, 8);
            // A bullet at level 0 neither joins a run nor ends it.
            if (level == 0 && IsBulletFormat(list->Levels[0].NumberFormat))
                continue;
            list = Absorber(absorbed, list);
            if (!run) {
                run = list;
                // A run that opens below level 0 still has its format in level 0, so that is
                // copied to the level the paragraph uses.
                if (level > 0 && !defined[run].test(size_t(level))) {
                    run->Levels[size_t(level)] = run->Levels[0];
                    defined[run].set(size_t(level));
                    run->SimpleList = 0;
                }
                continue;
            }
            if (list != run) {
                // The absorbed list brings its format in its level 0, which becomes the run's
                // level for this paragraph: a list met at level 2 fills the run's level 2.
                run->Levels[size_t(level)] = list->Levels[0];
                defined[run].set(size_t(level));
                absorbed[list] = run;
            }
            if (level > 0)
                run->SimpleList = 0;
        }
    }

    std::vector<TAutoList*> kept;
    for (const auto& owned : doc.Lists()) {
        TAutoList* list = owned.get();
        if (absorbed.count(list))
            continue;
        const std::bitset<9> had = defined[list];
        if (!list->IsSimple()) {
            for (size_t l = 1; l < 9; ++l) {
                if (had.test(l))
                    continue;
                // A level no paragraph defined is copied from the one above and indented 720
                // further, up to 31680. Going upwards lets gaps build on each other: 720 at level
                // 0 gives 1440 at level 1 and 2160 at level 2. An unset indent stays unset.
                TListLevel level = list->Levels[l - 1];
                if (level.LevelParFormat.LeftIndent != UnsetWord)
                    level.LevelParFormat.LeftIndent =
                        int16_t(std::min(level.LevelParFormat.LeftIndent + 720, 31680));
                list->Levels[l] = level;
            }
        }
        const int levels = list->IsSimple() ? 1 : 9;
        for (int l = 0; l < levels; ++l) {
            TListLevel& level = list->Levels[size_t(l)];
            if (!IsNumberedFormat(level.NumberFormat) || level.NumberFormat == NumberFormat::None)
                continue;
            std::u16string prefix = host::Utf8ToUtf16(level.FileText1);
            std::u16string suffix = host::Utf8ToUtf16(level.FileText2);
            if (prefix.empty() && suffix.empty())
                suffix = u".";
            // A level defined by the file repeats the text of the level above before its own; a
            // filled-in level shows only its own number. The character with value `l` stands for
            // the number of level `l`. With suffixes "." and ")" level 1 becomes: number 0, ".",
            // number 1, ")".
            std::u16string text = l > 0 && had.test(size_t(l)) ? list->Levels[size_t(l - 1)].LevelText : u"";
            text += prefix;
            text.push_back(char16_t(l));
            text += suffix;
            level.LevelText = std::move(text);
        }
        if (list->IsSimple() && list->IsBulletLevel(0)) {
            // Simple bullet lists that match one already kept are folded into it.
            const auto same = std::find_if(kept.begin(), kept.end(), [list](const TAutoList* earlier) {
                return earlier->SameLevels(*list, 0);
            });
            if (same != kept.end()) {
                absorbed[list] = *same;
                continue;
            }
        }
        kept.push_back(list);
    }

    // Paragraphs must be redirected before the deletion below, or their handles would name lists
    // that are gone.
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        TParFormat& format = doc.Paragraph(p)->Format();
        TAutoList* list = TAutoList::FromHandle(ListOf(format));
        if (list && absorbed.count(list))
            format.List = uint32_t(Absorber(absorbed, list)->Handle());
    }
    // The loop runs over the map and not over the document's lists, which DeleteList changes.
    for (const auto& [list, into] : absorbed)
        doc.DeleteList(list);
}

void ClearUnsetListIndents(TLoadContext& context)
{
    for (const auto& list : context.Doc.Lists()) {
        const int levels = list->IsSimple() ? 1 : 9;
        for (int l = 0; l < levels; ++l) {
            TParFormat& format = list->Levels[size_t(l)].LevelParFormat;
            if (format.FirstIndent == UnsetWord)
                format.FirstIndent = 0;
            if (format.LeftIndent == UnsetWord)
                format.LeftIndent = 0;
        }
    }
}

} // namespace files
