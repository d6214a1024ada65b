// Names of documents: untitled names, file names made from the text, and the
// set-up of a new document.

#include "model/TDoc.h"

#include "model/DocNaming.h"
#include "model/CharSets.h"
#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/DocServices.h"
#include "model/FileExtensions.h"
#include "model/IsoDates.h"
#include "model/Services.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>
#include <cstdio>

namespace model {

// Builds folder, "Doc", number and extension, and tries numbers until the shell finds no open
// document of that name. Files on disk are not looked at here. Nothing is put between the parts,
// so the folder must bring its closing separator and the extension its dot.
std::u16string TDoc::UntitledDocumentName()
{
    TModelOptions& options = Services().Options();
    // A stored index outside 1 to 99 is pulled into that range before use.
    int32_t counter = std::clamp(options.NewDocumentIndex(), 1, 99);
    const std::u16string folder = options.DocumentsFolder();
    const std::u16string extension(FileFormatInfo(FormatCode).Extension);
    std::u16string fullName;
    for (int32_t attempt = 0;; ++attempt) {
        // The first hundred attempts run through the cycle 1 to 99; if those names are taken, the
        // attempt count itself becomes the number, giving Doc100, Doc101 and so on.
        const int32_t number = attempt < 100 ? counter : attempt;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%.2d", int(number));
        fullName = folder + u"Doc" + std::u16string(digits, digits + std::char_traits<char>::length(digits)) +
                   extension;
        // The counter moves on before the test, so the number after the chosen one is stored. With
        // index 7 and Doc07 open, the result is Doc08 and 9 is kept; after 99 comes 1.
        counter = counter >= 99 ? 1 : counter + 1;
        if (!Services().Shell().FindOpenDocument(fullName))
            break;
    }
    options.SetNewDocumentIndex(counter);
    return fullName;
}

// Expects paragraph 0 to exist already. The flags that hold back painting and layout are raised
// first and dropped last, so the steps between run while the document is half set up.
void TDoc::InitNewDocument()
{
    const std::u16string user = Services().Options().UserName();
    Properties.Author = user;
    Properties.LastAuthor = user;
    Properties.Created = Properties.LastSaved = NowAsDays();
    for (TStateFlag flag :
         {TStateFlag::NoViewPainting, TStateFlag::NoArrangement, TStateFlag::NoRepaintOnZoom,
          TStateFlag::WindowNotReady, TStateFlag::NoCaretScrolling})
        SetStateFlag(flag, true);
    SetStateFlag(TStateFlag::CaretFollows, false);
    SetStateFlag(TStateFlag::FullyPaginated, false);

    TPar* first = Paragraph(0);
    TCharFormat mark;
    // The last position holds the paragraph's mark; the lower bound of 0 covers a paragraph of
    // length 0.
    first->CharFormatAt(std::max(first->Length() - 1, 0), mark);
    TCharFormat plain;
    DefaultCharFormat(plain);
    // A template's empty paragraph keeps the face and size of its mark: what is typed there, and
    // in every paragraph that comes of it, is in the template's format.
    if (first->Length() <= 1 && first->GetEndChar() != PlainChar::SectionEnd && SameCharFormat(mark, plain)) {
        // An empty first paragraph gets the default size before its mark.
        TParFormat format = first->Format();
        host::TMemory content;
        AppendRunCode(content, uint8_t(CharAttr::Size), 20);
        AppendRunCode(content, CodeType::Special, SpecialChar::ParagraphEnd);
        // The paragraph format copied above is put back after the content was replaced, and only
        // when the replacement succeeded.
        if (first->SetContent(content.Data(), content.Size()))
            first->Format() = format;
    }
    Services().View().ResetPageGeometry(*this);
    StyleManager().EnsureNormalStyle(Styles());
    MakePosition(0, 0, m_select->Caret);
    // Anchor and caret at the same place, with the ranges reset, mean that nothing is selected.
    m_select->SelectionAnchor = m_select->Caret;
    m_select->Ranges().Reset();

    // These states are set while the holding flags are still up, so they are in place once
    // painting and layout are let through. CaretFollows, cleared above, comes back on here.
    for (TStateFlag flag :
         {TStateFlag::RedrawScrollBars, TStateFlag::ScrollCaretIntoView, TStateFlag::CaretFollows,
          TStateFlag::FreshDocument, TStateFlag::NeverSaved, TStateFlag::NewDocumentSetUp})
        SetStateFlag(flag, true);
    for (TStateFlag flag :
         {TStateFlag::NoViewPainting, TStateFlag::NoArrangement, TStateFlag::NoRepaintOnZoom,
          TStateFlag::WindowNotReady, TStateFlag::NoCaretScrolling})
        SetStateFlag(flag, false);
}

// Control characters become spaces even with keepCharacters; that flag only spares the characters
// invalid in file names. Spaces inside the name stay, so a tab, "My  Plan" and a space give "My
// Plan".
void SanitizeFileName(std::u16string& name, bool keepCharacters)
{
    for (char16_t& c : name)
        if (c < 32 || (!keepCharacters && FileNameInvalidChars().Contains(c)))
            c = u' ';
    const size_t first = name.find_first_not_of(u' ');
    // A name of nothing but blanks ends up empty, which SuggestFileName answers with the default
    // name.
    if (first == std::u16string::npos) {
        name.clear();
        return;
    }
    name.erase(name.find_last_not_of(u' ') + 1);
    name.erase(0, first);
}

// Takes the first usable sentence of the main text as the name. Without a sentence finder, or when
// no paragraph yields text, defaultName is returned unchanged.
std::u16string SuggestFileName(TDoc& doc, std::u16string_view defaultName, bool keepCharacters,
                               TSentenceFinder sentenceAt)
{
    std::u16string found;
    const int32_t mainCount = doc.StoryParagraphCount(TStory::Main);
    for (int32_t i = 0; i < mainCount && found.empty() && sentenceAt; ++i) {
        const TPar& par = *doc.Paragraph(i);
        // A length of 1 is just the paragraph mark, so there is no text to take.
        if (par.Length() <= 1)
            continue;
        TDocPosition start;
        StartOfParagraph(i, start);
        const TDocRange sentence = sentenceAt(doc, start);
        if (IsRangeEmpty(sentence) || sentence.Start.Paragraph != i)
            continue;
        // A sentence that runs on into the next paragraph is cut at the end of this one, since
        // only this paragraph's text is read.
        const int32_t end = sentence.End.Paragraph == i ? sentence.End.Offset : par.Length();
        TParText text(par);
        std::u16string s(text.Data() + std::clamp(sentence.Start.Offset, 0, par.Length()),
                         text.Data() + std::clamp(end, 0, par.Length()));
        // Paragraph and other marks of the plain text are not part of a name.
        std::erase_if(s, [](char16_t c) { return c < 32; });
        // "Ready?!" becomes "Ready". A sentence made only of these marks leaves nothing, and the
        // loop goes on to the next paragraph.
        while (!s.empty() && (s.back() == u'.' || s.back() == u'!' || s.back() == u'?'))
            s.pop_back();
        found = s;
    }
    SanitizeFileName(found, keepCharacters);
    if (found.empty())
        return std::u16string(defaultName);
    // In this mode the bare text is the result: no folder, no extension and no length limit.
    if (keepCharacters)
        return found;
    const size_t slash = defaultName.find_last_of(u'/');
    const std::u16string_view folder =
        slash == std::u16string_view::npos ? std::u16string_view() : defaultName.substr(0, slash + 1);
    const std::u16string_view file = defaultName.substr(folder.size());
    // The dot is searched after the last slash only, so a dot in a folder name is not taken for an
    // extension.
    const size_t dot = file.find_last_of(u'.');
    const std::u16string_view extension =
        dot == std::u16string_view::npos ? std::u16string_view() : file.substr(dot);
    // The text gets at most 100 characters, fewer when folder and extension use up the total of
    // 256. A folder of 170 and an extension of 4 leave 82. The clamp below keeps a negative room
    // from becoming a huge size.
    const int64_t room = std::min<int64_t>(100, 256 - int64_t(folder.size()) - int64_t(extension.size()));
    found.resize(size_t(std::clamp<int64_t>(room, 0, int64_t(found.size()))));
    // The cut can fall just after a space, so the ends are trimmed once more.
    SanitizeFileName(found, false);
    return std::u16string(folder) + found + std::u16string(extension);
}

} // namespace model
