/*
 * Builds and tears down a document and keeps its basic bookkeeping: one paragraph list divided
 * among stories by counts, the list definitions and table rows it owns, and a stack that restores
 * state flags. The constructor leaves one main paragraph and one section in place, so later code
 * starts from a usable document. Structural edits go through the insert and remove methods, which
 * keep list and counts in step and mark section ranges stale. Paragraph relayout works on the
 * current post-action record, which collects what has to be repaginated or repainted. The
 * critical-change depth and the list behind the factory functions are shared by all documents.
 */
#include "model/TDoc.h"

#include "host/locale/Collation.h"
#include "model/ContentStream.h"
#include "model/DocNaming.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/IsoDates.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TCompoundFragment.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "model/TableCaches.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace model {

static uint32_t g_constructionCounter = 0;
static int g_criticalDepth = 0;
static TDoc* g_criticalDoc = nullptr;

TDoc::TDoc(TDocKind kind)
{
    // The helpers exist before the first paragraph goes in, because NewSection below is called
    // through one of them.
    m_view = std::make_unique<TDocViewState>(*this);
    m_select = std::make_unique<TDocSelection>(*this);
    m_sections = std::make_unique<TDocSections>(*this);
    m_fields = std::make_unique<TDocFields>(*this);
    m_shapes = std::make_unique<TDocShapes>(*this);
    SetStateFlag(TStateFlag::Constructing, true);
    m_constructionNumber = ++g_constructionCounter;
    const TModelOptions& options = Services().Options();
    // Without a fixed encoding a text file is written as UTF-8 without a byte-order mark, as on the
    // rest of the desktop.
    PlainTextEncoding = options.PlainTextEncoding() < 0 ? 0 : options.PlainTextEncoding();
    PlainTextOption = options.PlainTextOption();
    m_styles = std::make_unique<TStyleList>(this);
    m_postActions[0] = std::make_unique<TPostActions>();
    m_postActions[1] = std::make_unique<TPostActions>();
    m_flagStack.reserve(16);
    LastBackupTime = NowAsDays();

    // The paragraph gets its format and end character before it joins the list. The main story's
    // count then goes from 0 to 1 while the other stories stay empty.
    std::unique_ptr<TPar> first = CreateParagraph();
    DefaultParFormat(first->Format());
    first->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    InsertParagraph(0, TStory::Main, std::move(first));
    m_sections->NewSection();

    // Cleared again only when a window is really made: a document without a window, or one whose
    // window creation returned nullptr, keeps the flag.
    SetStateFlag(TStateFlag::WindowNotReady, true);
    m_view->SetZoom(100);
    if (kind == TDocKind::WithWindow) {
        m_window = Services().DocWindows().CreateWindow(*this);
        if (m_window) {
            SetStateFlag(TStateFlag::WindowNotReady, false);
            SetStateFlag(TStateFlag::HasWindow, true);
        }
    }
    Services().ControlBoard().ResetFindOrigin(*this);
    for (TStateFlag flag : {TStateFlag::SectionRangesStale, TStateFlag::SectionPageSettingsStale,
                            TStateFlag::FieldPositionsStale, TStateFlag::DocumentMapStale})
        SetStateFlag(flag, true);
    SetStateFlag(TStateFlag::Constructing, false);
}

TDoc::TExtension::~TExtension() = default;

TDoc::~TDoc()
{
    // Undo steps hold objects of the document and free them through it.
    m_editingState.reset();
    // Descriptor 0 is valid, so the test is against negative values and not against zero.
    if (FileHandle >= 0)
        ::close(FileHandle);
    if (TemporaryFileHandle >= 0)
        ::close(TemporaryFileHandle);
    if (GetStateFlag(TStateFlag::OwnsTemporaryFile) && !TemporaryFilePath.empty()) {
        // The overload with an error code reports a failed removal instead of throwing; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove(TemporaryFilePath, ignored);
    }
    // Keeps CriticalChangeDocument() from returning a pointer to a destroyed document. The depth
    // is left as it is.
    if (g_criticalDoc == this)
        g_criticalDoc = nullptr;
    Services().ControlBoard().DocumentDestroyed(*this);
    if (m_window) {
        const bool closing = Services().Shell().IsApplicationClosing();
        m_window->Release(GetStateFlag(TStateFlag::FreeWindowOutright) || closing
                              ? TWindowRelease::FreeNow
                              : TWindowRelease::ForgetAndClose);
        m_window = nullptr;
    }
    // Lines may name boxes and objects: paragraphs go first, last to first,
    // then the pages that held their lines.
    while (!m_paragraphs.empty())
        m_paragraphs.pop_back();
    // Members are destroyed in reverse order of declaration, which would free the layout state
    // before the paragraphs. Emptying the list and resetting this by hand turns that order round.
    m_layoutState.reset();
}

void TDoc::SetModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    Services().Shell().RequestUIUpdate();
}

bool TDoc::NeedsSaving() const
{
    return m_modified || GetStateFlag(TStateFlag::NeverSaved);
}

bool TDoc::IsTemplate() const
{
    if (GetStateFlag(TStateFlag::NeverSaved) || FileName.empty())
        return false;
    return Services().Shell().IsInTemplatesFolder(FileName);
}

void TDoc::SetDefaultTabWidth(int32_t twips)
{
    if (twips >= 1)
        m_defaultTabWidth = twips;
}

// An entry holds the flag's number in its low byte and the old value in bit 15. Flag 88 (0x58)
// that was already set is stored as 0x8058; PopFlag gets 88 back from the low byte and 1 from the
// shift. Flag numbers must therefore stay below 256, which is also the size of the flag array.
void TDoc::PushFlag(TStateFlag flag)
{
    m_flagStack.push_back(uint16_t(uint16_t(flag) | (m_stateFlags[size_t(flag)] ? 0x8000 : 0)));
    m_stateFlags[size_t(flag)] = 1;
}

// Makes two entries, so it needs PopFlags(2) to undo it.
void TDoc::PushFlags(TStateFlag first, TStateFlag second)
{
    PushFlag(first);
    PushFlag(second);
}

// The entry has the same form as PushFlag's, so PopFlag restores either kind without knowing which
// push made it.
void TDoc::PushFlagCleared(TStateFlag flag)
{
    m_flagStack.push_back(uint16_t(uint16_t(flag) | (m_stateFlags[size_t(flag)] ? 0x8000 : 0)));
    m_stateFlags[size_t(flag)] = 0;
}

void TDoc::PopFlag()
{
    assert(!m_flagStack.empty() && "flag popped that was never pushed");
    if (m_flagStack.empty())
        return;
    const uint16_t entry = m_flagStack.back();
    m_flagStack.pop_back();
    m_stateFlags[entry & 0xFF] = uint8_t(entry >> 15);
}

// Entries come off newest first. A flag pushed twice thus ends with the value it had before the
// first push.
void TDoc::PopFlags(int count)
{
    for (int i = 0; i < count; ++i)
        PopFlag();
}

void TDoc::BeginCriticalChange()
{
    g_criticalDoc = this;
    ++g_criticalDepth;
}

// The document stays recorded when the depth returns to 0, so CriticalChangeDocument() alone
// doesn't tell that a change is running. The test for 0 keeps the depth from going negative when
// ResetCriticalChanges() ran inside an open scope.
void TDoc::EndCriticalChange()
{
    if (g_criticalDepth > 0)
        --g_criticalDepth;
}

int CriticalChangeDepth()
{
    return g_criticalDepth;
}

TDoc* CriticalChangeDocument()
{
    return g_criticalDoc;
}

void ResetCriticalChanges()
{
    g_criticalDepth = 0;
    g_criticalDoc = nullptr;
}

std::unique_ptr<TPar> TDoc::CreateParagraph()
{
    return std::make_unique<TPar>(this);
}

// The story must be given because an index on a border fits two stories: with counts 5 and 2,
// index 5 can extend the first or open the second. The index must lie within that story or at its
// end, which isn't checked. Paragraphs behind the new one move up but keep their stored index
// here.
TPar* TDoc::InsertParagraph(int32_t index, TStory story, std::unique_ptr<TPar> paragraph)
{
    assert(index >= 0 && index <= ParagraphCount() && "paragraph inserted outside the list");
    TPar* par = paragraph.get();
    par->SetIndex(index);
    m_paragraphs.insert(m_paragraphs.begin() + index, std::move(paragraph));
    ++m_storyCounts[size_t(story)];
    if (story == TStory::Main)
        SetStateFlag(TStateFlag::SectionRangesStale, true);
    return par;
}

std::unique_ptr<TPar> TDoc::RemoveParagraph(int32_t index)
{
    assert(index >= 0 && index < ParagraphCount() && "paragraph removed outside the list");
    // Looked up before anything is changed, since the story is worked out from the counts.
    const TStory story = StoryOfParagraph(index);
    std::unique_ptr<TPar> par = std::move(m_paragraphs[size_t(index)]);
    m_paragraphs.erase(m_paragraphs.begin() + index);
    --m_storyCounts[size_t(story)];
    if (story == TStory::Main)
        SetStateFlag(TStateFlag::SectionRangesStale, true);
    return par;
}

// For an empty story this is one less than its first index, so a loop from first to last runs zero
// times.
int32_t TDoc::LastParagraphOfStory(TStory story) const
{
    return FirstParagraphOfStory(story) + m_storyCounts[size_t(story)] - 1;
}

bool TDoc::IsNoteParagraph(int32_t index) const
{
    const TStory story = StoryOfParagraph(index);
    return story == TStory::Footnotes || story == TStory::Endnotes;
}

// Headers and footers form one group, the main text and both note stories the other; the group not
// being edited is dimmed. Direct painting and print preview dim nothing.
bool TDoc::IsParagraphDimmed(int32_t index) const
{
    if (GetStateFlag(TStateFlag::DirectPainting) || m_view->IsPrintPreview() ||
        !Services().Options().DimsInactiveStory())
        return false;
    const bool editingHeaderFooter = Services().Editing().IsEditingHeaderFooter(*this);
    const bool headerFooter = StoryOfParagraph(index) == TStory::HeadersFooters;
    return editingHeaderFooter ? !headerFooter : headerFooter;
}

// Stories lie one behind the other in the order of their enum values. Counts of 5, 2, 0 and 1 give
// the first indices 0, 5, 7 and 7.
int32_t TDoc::FirstParagraphOfStory(TStory story) const
{
    int32_t first = 0;
    for (size_t s = 0; s < size_t(story); ++s)
        first += m_storyCounts[s];
    return first;
}

// Each story is a half-open range, so an empty one matches no index: with counts 5, 2, 0 and 1,
// index 7 belongs to the fourth story. An index outside the list, negative ones included, falls
// through to HeadersFooters.
TStory TDoc::StoryOfParagraph(int32_t index) const
{
    int32_t first = 0;
    for (int s = 0; s < StoryCount; ++s) {
        if (index >= first && index < first + m_storyCounts[size_t(s)])
            return TStory(s);
        first += m_storyCounts[size_t(s)];
    }
    return TStory::HeadersFooters;
}

int32_t TDoc::ParagraphLength(int32_t index) const
{
    return Paragraph(index)->Length();
}

// Size and a positive kerning threshold are divided by 16 and rounded to the nearest whole: 180
// gives 188 / 16 = 11, and 184 gives 192 / 16 = 12. The sum is made in 64 bits so that adding 8
// can't overflow. A threshold of zero or less is passed on as it is. The caller gets a converted
// copy, so it mustn't be taken for the table's own values.
void TDoc::GetInternedCharFormat(TCharFormat& out, int32_t index) const
{
    out = m_charFormats.At(index);
    auto fromSixteenths = [](int32_t v) {
        return int32_t((int64_t(v) + 8) / 16);
    };
    out[CharAttr::Size] = fromSixteenths(out[CharAttr::Size]);
    if (out[CharAttr::KerningThreshold] > 0)
        out[CharAttr::KerningThreshold] = fromSixteenths(out[CharAttr::KerningThreshold]);
}

std::unique_ptr<TTableRow> TDoc::DetachTableRow(TTableRow* row)
{
    std::unique_ptr<TTableRow> owned;
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->get() == row) {
            owned = std::move(*it);
            m_rows.erase(it);
            break;
        }
    }
    return owned;
}

// Doesn't change the row's owner; a row from another document must have come through
// HandOverTableRow first.
void TDoc::AttachTableRow(std::unique_ptr<TTableRow> row)
{
    m_rows.push_back(std::move(row));
}

// The owner is already the target when the row is returned, though it is in neither list. If the
// caller drops the pointer instead of attaching it, the row is freed.
std::unique_ptr<TTableRow> TDoc::HandOverTableRow(TTableRow* row, TDoc& target)
{
    std::unique_ptr<TTableRow> owned = DetachTableRow(row);
    if (owned)
        owned->ChangeOwner(&target);
    return owned;
}

// The target must be a different document: appending to the same vector could reallocate it and
// invalidate the iterator used afterwards.
bool TDoc::HandOverList(TAutoList* list, TDoc& target)
{
    for (auto it = m_lists.begin(); it != m_lists.end(); ++it) {
        if (it->get() != list)
            continue;
        list->ChangeOwner(&target);
        target.m_lists.push_back(std::move(*it));
        m_lists.erase(it);
        return true;
    }
    return false;
}

TTableRow* TDoc::NewTableRow()
{
    m_rows.push_back(std::make_unique<TTableRow>(this));
    return m_rows.back().get();
}

void TDoc::DeleteTableRow(TTableRow* row)
{
    std::erase_if(m_rows, [row](const auto& r) { return r.get() == row; });
}

// Asks the row for its owner and doesn't search the list, so a row detached for a transfer still
// counts as owned.
bool TDoc::OwnsRow(TRowHandle handle) const
{
    const TTableRow* row = TTableRow::FromHandle(handle);
    return row && row->Owner() == this;
}

void TDoc::DeleteList(TAutoList* list)
{
    std::erase_if(m_lists, [list](const auto& l) { return l.get() == list; });
}

// The index counts in the list without the moved entry: moving A to 2 in A B C D first leaves B C
// D and then gives B C A D. The entry is held meanwhile, so pointers to it stay valid.
void TDoc::MoveList(TAutoList* list, size_t index)
{
    const auto from =
        std::find_if(m_lists.begin(), m_lists.end(), [list](const auto& l) { return l.get() == list; });
    if (from == m_lists.end())
        return;
    std::unique_ptr<TAutoList> held = std::move(*from);
    m_lists.erase(from);
    m_lists.insert(m_lists.begin() + std::ptrdiff_t(std::min(index, m_lists.size())), std::move(held));
}

TAutoList* TDoc::NewList()
{
    m_lists.push_back(std::make_unique<TAutoList>(this));
    return m_lists.back().get();
}

bool TDoc::OwnsList(TListHandle handle) const
{
    const TAutoList* list = TAutoList::FromHandle(handle);
    return list && list->Owner() == this;
}

// If pagination is already pending, or the paragraph isn't laid out, its layout is just dropped.
// Otherwise pagination is requested first, and a simple paragraph is broken into lines again at
// once. When the new lines match the old in number and height, they take over the old places and
// the request is withdrawn, so only this paragraph is repainted. In every other case the request
// stands and pagination places the lines.
void TDoc::RelayoutParagraph(int32_t paragraphIndex, const TTextChange* change)
{
    TPar* par = Paragraph(paragraphIndex);
    TPostActions& post = CurrentPostActions();
    TViewServices& view = Services().View();
    TDocEditingServices& editing = Services().Editing();
    // Marking the paragraph for layout counts as a change of anything: what the edit changed is
    // noted after it.
    TEditedText edited = post.EditedText;
    edited.Add(paragraphIndex, change);
    auto invalidate = [&] {
        editing.InvalidateFromParagraph(*this, paragraphIndex);
        post.EditedText = edited;
    };
    auto resetWithoutRebuild = [&] {
        par->ClearFlag(ParFlag::Normalised);
        par->ResetLayout(false, 0);
    };
    if (post.FirstPage != TPostActions::NoPage) {
        invalidate();
        resetWithoutRebuild();
        return;
    }
    if (!par->IsLaidOut()) {
        resetWithoutRebuild();
        post.EditedText = edited;
        return;
    }
    // Copied before invalidate(), so the test below judges the range that earlier changes left.
    const TDocRange remembered = post.RepaintRange;
    invalidate();

    const std::vector<TLinePtr>& lines = par->Lines();
    const int32_t width = lines.front()->Width;
    const bool quick =
        !par->HasFlag(ParFlag::WrapsShapes) && !par->HasBreakChar(false) && !par->HasAutoNoteNumber() &&
        // A second change of the same paragraph in one action keeps the quick way.
        (IsRangeEmpty(remembered) ||
         (remembered.Start.Paragraph == paragraphIndex && remembered.End.Paragraph == paragraphIndex)) &&
        std::all_of(lines.begin(), lines.end(), [width](const TLinePtr& line) {
            // The lines are broken again with a single box width, which only works when all of
            // them had the same width.
            return line->Width == width &&
                   !(line->Flags &
                     (LineFlag::SectionEnd | LineFlag::SectionMarkFollows | LineFlag::SectionMarkLine));
        });
    if (!quick) {
        resetWithoutRebuild();
        return;
    }

    // Keeps heights and boxes of the old lines, which are let go below and then replaced.
    std::vector<TPaginatedLineInfo> saved;
    saved.reserve(lines.size());
    for (const TLinePtr& line : lines)
        saved.emplace_back(*line);
    par->ClearFlag(ParFlag::Normalised);
    // Has to be measured while the first line still has its box; the loop below takes it away.
    const int32_t boxWidth = view.LineWidthFromBox(*lines.front());
    for (const TLinePtr& line : par->Lines()) {
        view.LeaveBox(*line); // the new lines take the slots back
        line->Box = nullptr;
    }
    par->NormaliseContent();
    BreakParagraphIntoLines(*par, 0, boxWidth, nullptr);

    const std::vector<TLinePtr>& fresh = par->Lines();
    // Old heights 240, 240 against new 240, 240 keep the places; 240, 300 or a third line don't. A
    // scaled picture on either side also rules it out.
    bool same = fresh.size() == saved.size();
    for (size_t i = 0; same && i < fresh.size(); ++i)
        same = fresh[i]->Height == saved[i].Height && !(fresh[i]->Flags & LineFlag::ScaledPicture) &&
               !(saved[i].Flags & LineFlag::ScaledPicture);
    par->SetFlag(ParFlag::LaidOut);
    if (!same)
        return; // placed again by the pagination marked above
    for (size_t i = 0; i < fresh.size() && saved[i].Box; ++i) {
        RestoreLinePlacement(saved[i], *fresh[i]);
        view.TakeBoxSlot(*fresh[i]);
    }
    // The field was NoPage on entry, or the method would have returned early, so this withdraws
    // only the request made by invalidate() above.
    post.FirstPage = TPostActions::NoPage;
    MakeRangeInParagraph(paragraphIndex, 0, par->Length(), post.RepaintRange);
    if (par->Format().InTable == 1)
        editing.RefreshCellRange(*this, paragraphIndex);
}

void TDoc::DiscardLineLayouts()
{
    for (int32_t i = ParagraphCount() - 1; i >= 0; --i)
        Paragraph(i)->ResetLayout(false, 0);
}

// Starts no earlier than the first footnote paragraph: with that at 10, a start of 2 renumbers
// from 10 and a start of 12 from 12.
void TDoc::RenumberParagraphs(int32_t start)
{
    for (int32_t i = std::max(start, FirstParagraphOfStory(TStory::Footnotes)); i < ParagraphCount(); ++i) {
        TPar* par = Paragraph(i);
        par->SetIndex(i);
        if (par->ListLabel() && !par->HasFlag(ParFlag::ListLabel))
            par->ListLabel()->SetIndex(i);
    }
}

void TDoc::BringToFront()
{
    if (m_window)
        m_window->Activate();
}

// ---- documents made by the factories

static std::vector<std::unique_ptr<TDoc>>& AllDocuments()
{
    // Allocated once and never freed, so no document is destroyed during static destruction, when
    // the services its destructor calls might be gone.
    static auto* documents = new std::vector<std::unique_ptr<TDoc>>;
    return *documents;
}

TDoc* CreateDocWithWindow()
{
    AllDocuments().push_back(std::make_unique<TDoc>(TDocKind::WithWindow));
    return AllDocuments().back().get();
}

TDoc* CreateDocWithoutWindow()
{
    AllDocuments().push_back(std::make_unique<TDoc>(TDocKind::WithoutWindow));
    return AllDocuments().back().get();
}

// The document leaves the list before it is destroyed at the end of the function, so code run by
// its destructor no longer finds it there. A pointer the factories didn't make, or one already
// destroyed, is ignored.
void DestroyDocument(TDoc* doc)
{
    auto& all = AllDocuments();
    auto it = std::find_if(all.begin(), all.end(), [doc](const auto& d) { return d.get() == doc; });
    if (it == all.end())
        return;
    std::unique_ptr<TDoc> owned = std::move(*it);
    all.erase(it);
}

void FreeTempDoc(TDoc* doc)
{
    if (!doc)
        return;
    if (Services().Shell().IsOpenDocument(*doc))
        return;
    DestroyDocument(doc);
}

size_t LiveDocumentCount()
{
    return AllDocuments().size();
}

// ---- ordering callbacks

int CompareByNumber(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Shapes without an anchor object sort before anchored ones and are equal among themselves.
int CompareByAnchorPosition(const TShape& a, const TShape& b)
{
    const TField* fa = a.AnchorObject();
    const TField* fb = b.AnchorObject();
    if (!fa || !fb)
        return fa ? 1 : (fb ? -1 : 0);
    return ComparePositions(fa->Start, fb->Start);
}

// Compares level by level, with ":" between levels and case ignored. "fruit:apple" against "Fruit"
// ties on the first level; only the first name goes on, so the result is 1 and the parent entry
// sorts ahead of its subentries. Names that end together are equal.
int CompareIndexEntryNames(std::u16string_view a, std::u16string_view b)
{
    for (;;) {
        const size_t ca = a.find(u':');
        const size_t cb = b.find(u':');
        const int r = host::CompareLocaleText(a.substr(0, ca), b.substr(0, cb), host::TCaseRule::Ignore);
        if (r != 0)
            return r;
        if (ca == std::u16string_view::npos || cb == std::u16string_view::npos)
            return (ca == std::u16string_view::npos ? 0 : 1) - (cb == std::u16string_view::npos ? 0 : 1);
        a.remove_prefix(ca + 1);
        b.remove_prefix(cb + 1);
    }
}

// ---- start-up and shutdown

void DocumentUnitInit()
{
    InitCharFormatTemplates();
}

void DocumentUnitShutdown()
{
    ClearLinePool();
    ClearFragmentPool();
}

} // namespace model
