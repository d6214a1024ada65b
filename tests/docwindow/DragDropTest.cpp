// Drag and drop with other programs: what the window accepts, what a drop does and answers, the
// data of a drag out, dropped files, and a move's two halves undone together.

#include "DocWindowTestSupport.h"

#include "docwindow/dnd/DragDrop.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/dnd/DragDrop.h"
#include "host/window/Input.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "platform/settings/OptionRecords.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace dwtest {
namespace {

using host::TDragInfo;

/// Data a test drops: types and their bytes.
class TTestDropData final : public host::TDropData {
public:
    // Types are offered in this order, and Read takes the first entry that matches.
    std::vector<std::pair<std::string, std::string>> Items;
    // Counts the calls to Read, failed ones included, so a test can prove that a refused drag did
    // not touch the data.
    int32_t Reads = 0;
    std::vector<std::string> Types() const override
    {
        std::vector<std::string> types;
        for (const auto& item : Items)
            types.push_back(item.first);
        return types;
    }
    // An item larger than the limit is treated as missing: the answer is false and out is left as
    // it was.
    bool Read(std::string_view type, size_t limit, std::string& out) override
    {
        ++Reads;
        for (const auto& item : Items)
            if (item.first == type && item.second.size() <= limit) {
                out = item.second;
                return true;
            }
        return false;
    }
};

// Calls the window's registered drop target directly, in the order a real drag would, so no second
// program or pointer input is needed. Each test gets its own folder for the files it drops.
class DragDropTest : public TDocWindowTest {
protected:
    void SetUp() override
    {
        TDocWindowTest::SetUp();
        // The process id and test name keep apart the folders of tests that run at the same time.
        m_folder = std::filesystem::temp_directory_path() /
                   ("corvalen-dnd-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so the base
        // TearDown below still runs.
        std::filesystem::remove_all(m_folder, ignored);
        TDocWindowTest::TearDown();
    }
    std::string MakeFile(const std::string& name)
    {
        const std::filesystem::path path = m_folder / name;
        // The stream is a temporary, closed at the end of this statement, so the content is
        // written before the path is handed out.
        std::ofstream(path) << "Bonjour";
        return path.string();
    }
    host::TDropTarget& Target(model::TDoc& doc)
    {
        // The target is looked up by window handle, so the document's form must already have its
        // window, as it has after Open.
        host::TDropTarget* target = host::DropTargetOf(Form(doc).Handle());
        EXPECT_NE(target, nullptr);
        return *target;
    }
    // The point is in screen coordinates; DropAt converts its window point before passing it on.
    // The types are copied here, so Items must be filled first.
    static TDragInfo Drag(TTestDropData& data, uint32_t keys, uint32_t allowed, host::TPoint point)
    {
        TDragInfo info;
        info.Types = data.Types();
        info.KeyState = keys;
        info.Allowed = allowed;
        info.Point = point;
        return info;
    }
    /// Enter at the window's corner, moves to a point of the document and the drop there.
    uint32_t DropAt(model::TDoc& doc, TTestDropData& data, uint32_t keys, uint32_t allowed,
                    host::TPoint window, bool fromThisProgram = false)
    {
        host::TDropTarget& target = Target(doc);
        docwindow::TDocForm& form = Form(doc);
        TDragInfo info =
            Drag(data, keys, allowed, form.ClientToScreen({form.ViewRect.Left + 2, form.ViewRect.Top + 2}));
        info.FromThisProgram = fromThisProgram;
        // A refused entry ends the drag here, with neither DragOver nor Drop, so the data stays
        // unread.
        if (target.DragEnter(info) == host::DropEffect::None)
            return host::DropEffect::None;
        // The drag enters near the corner and then moves, so the drop has to use the later point
        // and not the one of the entry.
        info.Point = form.ClientToScreen(window);
        target.DragOver(info);
        return target.Drop(info, data);
    }
    std::filesystem::path m_folder;
};

TEST_F(DragDropTest, WithDraggingTextOffNothingIsAccepted)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    platform::EditOptions().Flags &= ~platform::EditFlags::DragAndDrop;
    TTestDropData data;
    data.Items = {{"text/plain;charset=utf-8", "texte"}};
    const TDragInfo info = Drag(data, 0, host::DropEffect::Copy | host::DropEffect::Move, {});
    EXPECT_EQ(Target(doc).DragEnter(info), host::DropEffect::None);
    // Drop is called even though DragEnter refused, to show that it checks the option itself. The
    // text and the read count then prove that nothing was inserted or read.
    EXPECT_EQ(Target(doc).Drop(info, data), host::DropEffect::None);
    EXPECT_EQ(Text(doc, 0), u"Bonjour");
    EXPECT_EQ(data.Reads, 0);
}

TEST_F(DragDropTest, TheEffectIsCopyWithCtrlAloneOrForFilesElseMoveWhenAllowed)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    struct TCase {
        const char* Name;
        std::string Type;
        uint32_t Keys;
        uint32_t Allowed;
        uint32_t Effect;
    };
    // With both effects allowed, the result depends on the keys and the type alone; the case that
    // allows just a copy shows the source's limit winning over the default move.
    const uint32_t both = host::DropEffect::Copy | host::DropEffect::Move;
    const TCase cases[] = {
        {"text, no key: move", "text/plain;charset=utf-8", 0, both, host::DropEffect::Move},
        {"text, Ctrl alone: copy", "text/plain;charset=utf-8", host::MK_CONTROL, both,
         host::DropEffect::Copy},
        {"text, Ctrl and Shift: move", "text/plain;charset=utf-8", host::MK_CONTROL | host::MK_SHIFT, both,
         host::DropEffect::Move},
        {"text the source only copies: copy", "text/plain;charset=utf-8", 0, host::DropEffect::Copy,
         host::DropEffect::Copy},
        {"files, no key: copy, never move", "text/uri-list", 0, both, host::DropEffect::Copy},
        {"a clip: copy", docwindow::ClipLibraryMime, 0, both, host::DropEffect::Copy},
        {"an unknown type: refused", "application/x-unknown", 0, both, host::DropEffect::None},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDropData data;
        // The content does not matter: DragEnter gets the types, keys and allowed effects, but not
        // the data.
        data.Items = {{c.Type, "x"}};
        host::TDropTarget& target = Target(doc);
        EXPECT_EQ(target.DragEnter(Drag(data, c.Keys, c.Allowed, {})), c.Effect);
        // Ends this drag before the next case enters the same window, so no state carries over
        // between rows.
        target.DragLeave();
    }
}

TEST_F(DragDropTest, TextDroppedGoesInAtTheDropCaret)
{
    model::TDoc& doc = Open(Rtf({"Bonjour monde"}));
    TTestDropData data;
    data.Items = {{"text/plain;charset=utf-8", "cher "}};
    // Offset 8 lies just after the space of "Bonjour " and before "monde", so "cher " with its own
    // trailing space fits without any spacing being adjusted.
    const uint32_t effect = DropAt(doc, data, host::MK_CONTROL,
                                   host::DropEffect::Copy | host::DropEffect::Move, PointOf(doc, 0, 8));
    EXPECT_EQ(effect, host::DropEffect::Copy);
    EXPECT_EQ(Text(doc, 0), u"Bonjour cher monde");
    EXPECT_EQ(data.Reads, 1) << "the data is read once, at the drop";
}

TEST_F(DragDropTest, ADroppedClipIsPlacedOnlyWhenItNamesAFileOfTheCollections)
{
    model::TDoc& doc = Open(Rtf({"Texte"}));
    platform::TClipLibraryOptions& clips = platform::ClipLibraryOptions();
    // The options are shared by the whole process, so they are copied here and put back at the end
    // of the test.
    const platform::TClipLibraryOptions saved = clips;
    clips.ClipFolder = host::Utf8ToUtf16(m_folder.string()) + u"/";
    // This stands for the user's earlier choice. It lies outside the clip folder, so finding it
    // during the command shows that the dropped name was turned down.
    clips.RecentClip = u"/ailleurs/choisi.rtf";
    const std::u16string inside = host::Utf8ToUtf16(MakeFile("logo.rtf"));
    std::vector<std::u16string> placed;
    // The chosen clip is read while the command runs, because the drop sets it for that time only
    // and then restores the earlier one. Looking after the drop would not show which clip was
    // used.
    Shell.OnCommand = [&](int32_t) {
        placed.push_back(clips.RecentClip);
    };
    struct TCase {
        const char* Name;
        std::string Named;
        std::u16string Placed;
    };
    // The third name begins with the clip folder but climbs out through "..", so comparing the
    // start of the path is not enough to accept it. The fourth is the folder itself, which is not
    // a file.
    const TCase cases[] = {
        {"a clip of the collections", host::Utf16ToUtf8(inside), inside},
        {"a file elsewhere", "/etc/hostname", u"/ailleurs/choisi.rtf"},
        {"a way out of the collections", m_folder.string() + "/../logo.rtf", u"/ailleurs/choisi.rtf"},
        {"a folder", m_folder.string(), u"/ailleurs/choisi.rtf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        placed.clear();
        TTestDropData data;
        data.Items = {{docwindow::ClipLibraryMime, c.Named}};
        DropAt(doc, data, 0, host::DropEffect::Copy, PointOf(doc, 0, 2));
        // The command runs once in every case, accepted or not; what differs is the clip it finds
        // chosen.
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0], c.Placed);
        EXPECT_EQ(clips.RecentClip, u"/ailleurs/choisi.rtf");
    }
    // The handler refers to local variables of this test, so it is removed before they go out of
    // scope.
    Shell.OnCommand = nullptr;
    clips = saved;
}

TEST_F(DragDropTest, BoldHtmlArrivesBold)
{
    model::TDoc& doc = Open(Rtf({"Texte"}));
    TTestDropData data;
    // Both types are offered, as a browser would do, and the HTML has to be preferred: taking the
    // plain text would lose the bold.
    data.Items = {{"text/html", "<html><body><b>gras</b></body></html>"},
                  {"text/plain;charset=utf-8", "gras"}};
    DropAt(doc, data, 0, host::DropEffect::Copy, PointOf(doc, 0, 5));
    {
        // The HTML reader comes with the package formats; without it the text arrives plain.
        model::TDoc* probe = model::CreateDocWithoutWindow();
        const std::string html = "<html><body><b>x</b></body></html>";
        model::TDocOpeningOptions options;
        model::InitMemoryOpeningOptions(options, html.data(), html.size());
        options.Format = model::DocFormat::Html;
        // Loading a tiny page into a document without a window tells whether an HTML reader is
        // present. The probe is destroyed before the skip, which leaves the test at once.
        const bool readable = model::Services().Files().LoadDocument(*probe, options).IsOk();
        model::DestroyDocument(probe);
        if (!readable)
            GTEST_SKIP() << "no HTML reader in this program";
    }
    const std::u16string text = Text(doc, 0);
    // The word is searched for instead of expected at offset 5, since the drop may add a space
    // before it.
    const size_t at = text.find(u"gras");
    ASSERT_NE(at, std::u16string::npos) << host::Utf16ToUtf8(text);
    model::TCharFormat format;
    // Two characters into "gras" is inside the word, away from its edges, where the format of the
    // neighbouring text could be returned.
    doc.CharFormatAtPosition({0, int32_t(at) + 2, 0, 0}, format);
    EXPECT_GT(format[2], 0) << "bold";
}

TEST_F(DragDropTest, ThreeFilesWithCtrlGiveThreeLinksUndoneTogether)
{
    model::TDoc& doc = Open(Rtf({"Liens : "}));
    // Without a target the fake would record the files but insert nothing, and no links would
    // appear.
    DragDropShell.Target = &doc;
    std::string list;
    for (const char* name : {"un.txt", "deux.txt", "trois.txt"})
        list += "file://" + MakeFile(name) + "\r\n";
    TTestDropData data;
    data.Items = {{"text/uri-list", list}};
    // Taken before the drop, so that the later check shows the drop itself added something to
    // undo.
    const int32_t steps = editing::UndoListCount(doc);
    const uint32_t effect = DropAt(doc, data, host::MK_CONTROL,
                                   host::DropEffect::Copy | host::DropEffect::Move, PointOf(doc, 0, 8));
    EXPECT_EQ(effect, host::DropEffect::Copy);
    // The three files arrive in one call, not three, with mode 2 for Ctrl. That single call is
    // what lets one undo step cover them all.
    ASSERT_EQ(DragDropShell.Opened.size(), 1u);
    EXPECT_EQ(DragDropShell.Opened[0].second, 2);
    EXPECT_EQ(DragDropShell.Opened[0].first.size(), 3u);
    EXPECT_EQ(Text(doc, 0), u"Liens : un.txt deux.txt trois.txt");
    int32_t links = 0;
    for (const auto& field : doc.Fields().All())
        links += field->Code == model::FieldCode::Hyperlink ? 1 : 0;
    EXPECT_EQ(links, 3);
    ASSERT_GT(editing::UndoListCount(doc), steps);
    // One undo has to remove all three links and the spaces between them; the space at the end was
    // in the original text and stays.
    editing::UndoLast(doc);
    EXPECT_EQ(Text(doc, 0), u"Liens : ");
}

TEST_F(DragDropTest, OnlyRegularFilesReachTheDispatcher)
{
    const std::string file = MakeFile("texte.txt");
    const std::string folder = (m_folder / "dossier").string();
    std::filesystem::create_directories(folder);
    const std::string fifo = (m_folder / "tube").string();
    // A named pipe exists and has a path like any file, but opening one to read can block until a
    // writer appears.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One line for each reason to be left out: a comment, a folder, a pipe, a device, another host
    // and another scheme. The line for host "ailleurs" carries the path of the real file, so
    // ignoring the host would give two results instead of one.
    const std::string list = "# un commentaire\r\nfile://" + folder + "\r\nfile://" + fifo +
                             "\r\nfile:///dev/null\r\n" + "file://ailleurs" + file +
                             "\r\nhttps://exemple.fr/\r\nfile://" + file + "\r\n";
    const std::vector<std::u16string> paths = docwindow::DroppedFilePaths(list);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], host::Utf8ToUtf16(file));
    // The %00 decodes to a zero byte, which would cut the path short at "/tmp/a" in C functions,
    // so the whole address is refused.
    EXPECT_TRUE(docwindow::DroppedFilePaths("file:///tmp/a%00b").empty());
}

TEST_F(DragDropTest, ADragOutOffersItsTypesAndAnswersNothingForOthers)
{
    model::TDoc& doc = Open(Rtf({"Bonjour tout le monde"}));
    doc.Select().SetSelection(0, 0, 0, 7, 0);
    // The shell's additional formats are expected after the three built-in ones, so the plain text
    // stays first.
    DragDropShell.Extra = {"text/html"};
    const std::unique_ptr<host::TDragSourceData> data = docwindow::MakeSelectionDragData(doc);
    const std::vector<std::string> types = data->Types();
    EXPECT_EQ(types, (std::vector<std::string>{"text/plain;charset=utf-8", "text/rtf", "application/rtf",
                                               "text/html"}));
    std::string out;
    ASSERT_TRUE(data->Render("text/plain;charset=utf-8", out));
    EXPECT_EQ(out, "Bonjour");
    ASSERT_TRUE(data->Render("text/rtf", out));
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // data begins as RTF.
    EXPECT_EQ(out.rfind("{\\rtf", 0), 0u);
    EXPECT_FALSE(data->Render("image/gif", out));
    // The buffer still held the RTF from the call before, so this shows that a failed Render also
    // empties it.
    EXPECT_TRUE(out.empty());
}

TEST_F(DragDropTest, AMoveBetweenDocumentsUndoesBothHalvesUntilOneHistoryIsCleared)
{
    model::TDoc& source = Open(Rtf({"Source texte"}));
    model::TDoc& target = Open(Rtf({"Cible"}));
    // The target's paste, as a drop of the source's text.
    TTestDropData data;
    data.Items = {{"text/plain;charset=utf-8", "texte"}};
    // The last argument marks the drag as coming from this program, and the drop then stays
    // pending for PairMoveWithDrop. The order matters: drop in the target, deletion in the source,
    // then the pairing.
    EXPECT_EQ(
        DropAt(target, data, 0, host::DropEffect::Copy | host::DropEffect::Move, PointOf(target, 0, 5), true),
        host::DropEffect::Move);
    // The dropped word keeps a space from the one it meets.
    EXPECT_EQ(Text(target, 0), u"Cible texte");
    // The source deletes its selection and pairs the two steps.
    source.Select().SetSelection(0, 6, 0, 12, 0);
    editing::actions::DeleteRange(source, source.Select().Ranges());
    // Links the deletion just made with the paste in the other document. This uses up the pending
    // drop, and the same call at the end of the test returns false.
    ASSERT_TRUE(docwindow::PairMoveWithDrop(source));
    editing::UndoLast(source);
    EXPECT_EQ(Text(source, 0), u"Source texte");
    EXPECT_EQ(Text(target, 0), u"Cible") << "the target's paste went with it";
    // Redo crosses the link as undo does: it is called on the source, and the target's text comes
    // back as well.
    editing::RedoNext(source);
    EXPECT_EQ(Text(target, 0), u"Cible texte");
    // Clearing the target's history drops the pairing: the source's undo is its own.
    editing::ClearUndoHistory(target);
    // With the target's history gone, the source's step must not keep a pointer to an operation of
    // it.
    EXPECT_EQ(editing::OperationAt(source, source.UndoIndex)->Partner, nullptr);
    editing::UndoLast(source);
    EXPECT_EQ(Text(source, 0), u"Source texte");
    // The target keeps its pasted word this time, unlike after the first undo, because the two
    // steps are no longer linked.
    EXPECT_EQ(Text(target, 0), u"Cible texte");
    // No pairing without a pending drop.
    EXPECT_FALSE(docwindow::PairMoveWithDrop(source));
}

} // namespace
} // namespace dwtest
