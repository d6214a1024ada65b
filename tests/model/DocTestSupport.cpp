/*
 * Carries out the longer calls of the service fakes that tests give to the document model. Their
 * constructors pass the object to model::Services().Install and their destructors to Uninstall, so
 * a test switches a fake on by declaring it and off by leaving its scope. In between, a call from
 * the model reads public fields the test has filled, adds to a log the test reads afterwards, or
 * does both. The windows are not installed: the window factory makes and owns them, and they write
 * into the factory's log, so creation and window calls form one sequence. The free helpers at file
 * level build positions and ranges and print a range for logs.
 */
#include "DocTestSupport.h"

#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "model/ContentStream.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace model {

TFakeOptions::TFakeOptions()
{
    model::Services().Install(this);
}

TFakeOptions::~TFakeOptions()
{
    model::Services().Uninstall(this);
}

std::u16string TFakeOptions::DefaultDateTimePicture(model::TLanguageId language, int kind) const
{
    // The lookup needs the exact pair of language and kind; there is no fallback to another kind
    // or language. With no entry, kind 2 gives the time picture and any other kind the
    // day/month/year one.
    auto it = Pictures.find({language, kind});
    if (it != Pictures.end())
        return it->second;
    return kind == 2 ? u"HH:mm" : u"dd/MM/yyyy";
}

TFakePlatform::TFakePlatform()
{
    model::Services().Install(this);
}

TFakePlatform::~TFakePlatform()
{
    model::Services().Uninstall(this);
}

// The question is recorded before the answers are looked at, so one asked with an empty queue is
// still seen by the test and gets Cancel. With Answers holding one entry, the first call consumes
// it and the second call returns Cancel. The buttons offered are not checked against the scripted
// answer.
model::ModalResult TFakePlatform::AskWithButtons(std::u16string_view text, uint32_t, int)
{
    Questions.emplace_back(text);
    if (Answers.empty())
        return ModalResult::Cancel;
    const ModalResult answer = Answers.front();
    Answers.pop_front();
    return answer;
}

bool TFakePlatform::IsInternetAddress(std::u16string_view text)
{
    return text.find(u"www.") != std::u16string_view::npos || text.find(u"://") != std::u16string_view::npos;
}

bool TFakePlatform::IsFolderEmpty(std::u16string_view folder)
{
    std::error_code error;
    const std::filesystem::path path(host::Utf16ToUtf8(folder));
    // A folder that doesn't exist counts as empty. The error_code overloads keep a file system
    // error from throwing into the model, and is_empty is asked only once the folder is known to
    // exist.
    return !std::filesystem::exists(path, error) || std::filesystem::is_empty(path, error);
}

// The pair is recorded even when CopyReally is off, and the result is the scripted CopyResult, not
// the outcome of the file operations. A test can therefore play a failed copy without having to
// provoke one on disk.
bool TFakePlatform::CopyFolderTree(std::u16string_view source, std::u16string_view target, bool overwrite)
{
    Copies.emplace_back(source, target);
    if (CopyReally) {
        std::error_code error;
        // Creates the missing parents too, which the recursive copy would not do. The copy then
        // needs one of the two options for files already in the target, since without either an
        // existing file is an error.
        std::filesystem::create_directories(host::Utf16ToUtf8(target), error);
        std::filesystem::copy(host::Utf16ToUtf8(source), host::Utf16ToUtf8(target),
                              std::filesystem::copy_options::recursive |
                                  (overwrite ? std::filesystem::copy_options::overwrite_existing
                                             : std::filesystem::copy_options::skip_existing),
                              error);
    }
    return CopyResult;
}

bool TFakePlatform::AskUserFolderChange(model::FolderChoice& choice, bool& overwrite)
{
    Questions.push_back(u"user folder");
    // On refusal both outputs keep the caller's values.
    if (!DialogOk)
        return false;
    choice = DialogChoice;
    overwrite = DialogOverwrite;
    return true;
}

// Makes a name but no file. With Temp "/tmp/" and purpose 2, the first call gives
// "/tmp/~Crv1.rtf". No separator is added, so Temp must end with its own, and a purpose outside 0
// to 3 takes ".tmp". While Temp is empty the counter doesn't move.
std::u16string TFakePlatform::NewTempFileNameFor(int purpose)
{
    if (Temp.empty())
        return u"";
    static const char16_t* const suffixes[] = {u".tmp", u".cvb", u".rtf", u".bmp"};
    return Temp + u"~Crv" + host::Utf8ToUtf16(std::to_string(++TempNames)) +
           suffixes[purpose >= 0 && purpose < 4 ? purpose : 0];
}

bool TFakeShell::KeepPictureLoaded(TShape& shape)
{
    // The qualified name reaches the model's free function; unqualified, it would find this
    // method. LastPainted is replaced after the call, so the rule is given the shape painted
    // before this one.
    const bool keep = model::KeepPictureLoaded(shape, LastPainted);
    LastPainted = &shape;
    return keep;
}

TFakeShell::TFakeShell()
{
    model::Services().Install(this);
}

TFakeShell::~TFakeShell()
{
    model::Services().Uninstall(this);
}

bool TFakeShell::IsOpenDocument(const TDoc& doc) const
{
    return std::find(OpenDocuments.begin(), OpenDocuments.end(), &doc) != OpenDocuments.end();
}

TDoc* TFakeShell::FindOpenDocument(std::u16string_view fileName) const
{
    auto it = OpenByName.find(std::u16string(fileName));
    return it == OpenByName.end() ? nullptr : it->second;
}

bool TFakeShell::IsInTemplatesFolder(std::u16string_view fileName) const
{
    // substr cuts its count to the text's length, so a name shorter than the folder compares
    // unequal instead of throwing. The comparison is exact, including case.
    return fileName.substr(0, TemplatesFolder.size()) == TemplatesFolder;
}

std::u16string TFakeShell::HotKeyToText(uint32_t hotKey) const
{
    return hotKey == 0x10031 ? u"Ctrl+Maj+1" : u"?";
}

host::TDeviceContext* TFakeWindow::DeviceContext()
{
    // The surface takes the window's size at the first call and keeps it; changing Width or Height
    // later doesn't resize it. Pixels must be made first because the device context is built on
    // it. The window owns both.
    if (!Dc) {
        Pixels = std::make_unique<host::TDibSection>(Width, Height);
        Dc = std::make_unique<host::TDeviceContext>(Pixels.get());
    }
    return Dc.get();
}

void TFakeWindow::ScrollContents(int32_t dx, int32_t dy)
{
    Note("scroll " + std::to_string(dx) + "," + std::to_string(dy));
}

void TFakeView::ScrollContents(TDoc& doc, host::TPoint previousOrigin)
{
    // The document must already hold its new scroll origin. Going from Y 100 to Y 130 gives 100 -
    // 130 = -30, so the contents move up and the window notes "scroll 0,-30". A document without a
    // window is left alone.
    if (doc.Window())
        doc.Window()->ScrollContents(previousOrigin.X - doc.View().ScrollOrigin().X,
                                     previousOrigin.Y - doc.View().ScrollOrigin().Y);
}

void TFakeWindow::Release(TWindowRelease how)
{
    // Only notes the request. The factory goes on owning the window, so pointers to it stay valid
    // for checks after the release.
    Note(how == TWindowRelease::FreeNow ? "free" : "close later");
}

TFakeWindowFactory::TFakeWindowFactory()
{
    model::Services().Install(this);
}

TFakeWindowFactory::~TFakeWindowFactory()
{
    model::Services().Uninstall(this);
}

TDocWindow* TFakeWindowFactory::CreateWindow(TDoc&)
{
    auto window = std::make_unique<TFakeWindow>();
    window->Width = Width;
    window->Height = Height;
    window->Log = &Log;
    // The raw pointer is taken before the move empties the unique_ptr. The window stays at the
    // same address when m_windows grows.
    Last = window.get();
    m_windows.push_back(std::move(window));
    Log.push_back("created");
    return Last;
}

TFakeView::TFakeView()
{
    model::Services().Install(this);
}

TFakeView::~TFakeView()
{
    model::Services().Uninstall(this);
}

bool TFakeView::LaidOutPageRect(TDoc&, int32_t pageIndex, host::TRect& out)
{
    auto it = PageRects.find(pageIndex);
    if (it == PageRects.end())
        return false;
    out = it->second;
    return true;
}

void TFakeView::ArrangePages(TDoc& doc)
{
    // Logged before the extent is set, so anything the new extent sets off comes after "arrange"
    // in the log.
    Log.push_back("arrange");
    doc.View().SetDocumentExtent(Extent);
}

void TFakeView::FitColumnWidths(TSectionFormat&, int32_t textWidth)
{
    Log.push_back("fit columns " + std::to_string(textWidth));
}

TSection* TFakeView::SectionOfLaidOutPage(const TDoc&, int32_t page) const
{
    auto it = PageSections.find(page);
    return it == PageSections.end() ? nullptr : it->second;
}

bool TFakeView::CurrentPageTop(const TDoc&, int32_t& y) const
{
    // Written even when the result is false, unlike the output of LaidOutPageRect, which stays
    // untouched on failure.
    y = PageTop;
    return HasCurrentPage;
}

bool TFakeView::CurrentPageTextLeft(const TDoc&, int32_t& x) const
{
    x = TextLeft;
    return HasCurrentPage;
}

TDocRange Range(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset)
{
    TDocRange r;
    MakeRange(startParagraph, startOffset, endParagraph, endOffset, r);
    return r;
}

TDocPosition At(int32_t paragraph, int32_t offset)
{
    TDocPosition p;
    MakePosition(paragraph, offset, p);
    return p;
}

std::string RangeText(const TDocRange& r)
{
    return std::to_string(r.Start.Paragraph) + "." + std::to_string(r.Start.Offset) + "-" +
           std::to_string(r.End.Paragraph) + "." + std::to_string(r.End.Offset);
}

TFakeDocEditing::TFakeDocEditing()
{
    model::Services().Install(this);
}

TFakeDocEditing::~TFakeDocEditing()
{
    model::Services().Uninstall(this);
}

void TFakeDocEditing::InvalidateFromParagraph(TDoc& doc, int32_t paragraphIndex)
{
    Invalidated.push_back(paragraphIndex);
    doc.CurrentPostActions().FirstPage = 0;
}

TDocRange TFakeDocEditing::GetFieldRange(TDoc&, TField& field)
{
    TDocRange range;
    MakeRangeFromPositions(field.Start, field.End, range);
    return range;
}

TField* TFakeDocEditing::FieldOfKindAt(TDoc&, const TDocPosition& position, ObjectKind kind)
{
    // Finds a field registered at exactly this position and kind; one registered at offset 3 is
    // not found from offset 2, even if its own range covers both.
    auto it = FieldsAt.find({position.Paragraph, position.Offset, kind});
    return it == FieldsAt.end() ? nullptr : it->second;
}

TField* TFakeDocEditing::FindBookmark(TDoc&, std::u16string_view name)
{
    auto it = Bookmarks.find(std::u16string(name));
    return it == Bookmarks.end() ? nullptr : it->second;
}

int32_t TFakeDocEditing::NoteReferenceParagraph(TDoc&, int32_t index)
{
    auto it = NoteReferences.find(index);
    // An unregistered index gives paragraph 0, the same answer as a reference in the first
    // paragraph.
    return it == NoteReferences.end() ? 0 : it->second;
}

void TFakeDocEditing::RenumberLists(TDoc& doc)
{
    ++Renumbered;
    // The hook is a plain function pointer, so it can't capture test variables and has to work
    // through doc.
    if (OnRenumber)
        OnRenumber(doc);
    // Cleared after the hook, which therefore doesn't see the flag cleared by this call, and a
    // hook that sets it again has no lasting effect.
    doc.SetStateFlag(TStateFlag::ListsStale, false);
}

TShape* TFakeDocEditing::CopyShape(TDoc& doc, const TShape&)
{
    Log.push_back("copy shape");
    // The result is a new shape from the document's own collection, with nothing taken over from
    // the source.
    return doc.Shapes().NewShape();
}

TFakeDialogs::TFakeDialogs()
{
    model::Services().Install(this);
}

TFakeDialogs::~TFakeDialogs()
{
    model::Services().Uninstall(this);
}

std::u16string TFakeDialogs::BorderWidthToText(int32_t widthTwips) const
{
    // Twenty twips make a point, and the division drops the rest: 30 gives "1" and 10 gives "0".
    // The text holds ASCII digits and perhaps a minus sign, so widening it char by char is enough.
    const std::string s = std::to_string(widthTwips / 20);
    return std::u16string(s.begin(), s.end());
}

TFakeControlBoard::TFakeControlBoard()
{
    model::Services().Install(this);
}

TFakeControlBoard::~TFakeControlBoard()
{
    model::Services().Uninstall(this);
}

} // namespace model
