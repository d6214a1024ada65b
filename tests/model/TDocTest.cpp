/*
 * Exercises a document as a whole: its stories, state flags, zoom and scrolling, life cycle, file
 * names, new-document setup and view modes. Most tests build a document, drive it through its
 * public calls and compare the state it ends in. Where a window, options, a shell or an editing
 * service is involved, a fake is declared before the document, and the test steers it or reads its
 * log. Several tests end by checking that the flag stack is empty again, because pushes and pops
 * must balance.
 */
#include "DocTestSupport.h"
#include "ModelTestSupport.h"

#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/DocNaming.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace model;

TEST(TDocTest, StoriesFollowOneAnother)
{
    TDoc doc;
    AddTextParagraph(doc, u"texte");
    AddTextParagraph(doc, u"note", TStory::Footnotes);
    AddTextParagraph(doc, u"en-tête", TStory::HeadersFooters);
    EXPECT_EQ(doc.StoryOfParagraph(0), TStory::Main);
    EXPECT_EQ(doc.StoryOfParagraph(2), TStory::Footnotes);
    EXPECT_EQ(doc.FirstParagraphOfStory(TStory::Footnotes), 2);
    EXPECT_EQ(doc.LastParagraphOfStory(TStory::Main), 1);
    EXPECT_TRUE(doc.IsNoteParagraph(2));
    // With the endnote story empty, the header paragraph still lies in story 3.
    EXPECT_EQ(doc.StoryOfParagraph(3), TStory::HeadersFooters);
    // A number past the last paragraph (99, with four paragraphs) still gives a story, here that
    // of the last paragraph.
    EXPECT_EQ(doc.StoryOfParagraph(99), TStory::HeadersFooters);
}

TEST(TDocTest, FlagStackRestoresEveryFlag)
{
    TDoc doc;
    EXPECT_FALSE(doc.GetStateFlag(TStateFlag::NoViewPainting));
    doc.PushFlag(TStateFlag::NoViewPainting);
    EXPECT_TRUE(doc.GetStateFlag(TStateFlag::NoViewPainting));
    // Each push saves the flag's present value before changing it, so pops must run in reverse
    // order: the first pop brings back the true set by the outer push, the second the original
    // false.
    doc.PushFlagCleared(TStateFlag::NoViewPainting);
    EXPECT_FALSE(doc.GetStateFlag(TStateFlag::NoViewPainting));
    doc.PopFlag();
    EXPECT_TRUE(doc.GetStateFlag(TStateFlag::NoViewPainting));
    doc.PopFlag();
    EXPECT_FALSE(doc.GetStateFlag(TStateFlag::NoViewPainting));

    // A flag without a name is used by its number.
    const TStateFlag unnamed = TStateFlag(200);
    doc.SetStateFlag(unnamed, true);
    doc.PushFlags(unnamed, TStateFlag(13));
    doc.PushFlagCleared(unnamed);
    // PushFlags made one entry for each of its two flags and PushFlagCleared a third, hence 3.
    // Flag 200 was set before the first push, so it comes back true.
    doc.PopFlags(3);
    EXPECT_TRUE(doc.GetStateFlag(unnamed));
    EXPECT_FALSE(doc.GetStateFlag(TStateFlag::NoViewPainting));
    EXPECT_EQ(doc.FlagStackDepth(), 0);
}

TEST(TDocTest, ScopesCloseOnEveryPath)
{
    TDoc doc;
    try {
        // Both scopes undo their work in their destructors, which run while the exception unwinds
        // the block. The critical-change depth is read without a document, so a level left open
        // here would still be counted after this document is gone.
        TStateFlagScope flags(doc);
        flags.Push(TStateFlag::NoViewPainting);
        flags.PushCleared(TStateFlag::CaretFollows);
        TCriticalChangeScope critical(doc);
        EXPECT_EQ(CriticalChangeDepth(), 1);
        EXPECT_EQ(CriticalChangeDocument(), &doc);
        throw std::runtime_error("failed in the middle");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(doc.FlagStackDepth(), 0);
    EXPECT_FALSE(doc.GetStateFlag(TStateFlag::NoViewPainting));
    EXPECT_EQ(CriticalChangeDepth(), 0);
}

TEST(TDocTest, TwipsAndPixelsRoundAtTheZoom)
{
    TDoc doc;
    // At 96 dpi the result is twips * 96 / 1440, and a remainder of 720 or more rounds up: 7 twips
    // leave 672 and give 0, 8 leave 768 and give 1.
    EXPECT_EQ(doc.View().TwipsToPixelsY(1440), 96);
    EXPECT_EQ(doc.View().TwipsToPixelsY(7), 0); // remainder 672
    EXPECT_EQ(doc.View().TwipsToPixelsY(8), 1); // remainder 768
    // 24 gives 24 * 96 / 144 = 16, with a negative sign. By the same sum 2 would give 1, so the
    // result shows a lower limit of 3 pixels.
    EXPECT_EQ(doc.View().FontHeightToPixels(2), -3);
    EXPECT_EQ(doc.View().FontHeightToPixels(24), -16);
    EXPECT_EQ(doc.View().PixelsToTwips(96), 1440);
    EXPECT_EQ(doc.View().ScaleByZoom(37), 37);
    doc.View().SetZoom(150);
    EXPECT_EQ(doc.View().ZoomedDpiY(), 144);
    EXPECT_EQ(doc.View().TwipsToPixelsY(1440), 144);
    EXPECT_EQ(doc.View().ScaleByZoom(3), 5); // 4.5 rounds up
    // The second argument is a further percentage on top of the zoom: 144 pixels at 150 %, halved
    // to 72.
    EXPECT_EQ(doc.View().ScaledTwipsToPixelsY(1440, 50), 72);
    host::TRect px;
    doc.View().TwipsRectToPixels(host::TRect{0, 0, 1440, 720}, px);
    EXPECT_EQ(px, (host::TRect{0, 0, 144, 72}));
    // Zooms below 10 % are raised to 10.
    doc.View().SetZoom(5);
    EXPECT_EQ(doc.View().Zoom(), 10);
}

TEST(TDocTest, FitZoomFollowsTheWindow)
{
    TFakeWindowFactory windows;
    TFakeView view;
    // Set before the document is built, so that its window starts this narrow; later sizes are
    // given to the window itself through Last.
    windows.Width = 15;
    TDoc doc(TDocKind::WithWindow);
    ASSERT_NE(doc.Window(), nullptr);
    TPageMaxima maxima;
    doc.Sections().GetMaxPageExtents(maxima);
    EXPECT_EQ(maxima.Width, 11905);
    EXPECT_EQ(maxima.TextWidth, 9071);

    doc.View().SetZoomMode(TZoomMode::PageWidth);
    EXPECT_EQ(doc.View().ComputeFitZoom(), 10); // narrower than 20 pixels
    windows.Last->Width = 814;                  // 794 pixels of A4 at 100 %
    EXPECT_EQ(doc.View().ComputeFitZoom(), 100);
    doc.View().SetZoomMode(TZoomMode::WholePage);
    windows.Last->Height = 581; // the height limits: 561 * 100 / 1123
    // 561 * 100 / 1123 is 49.95 and is cut to 49. At 50 % the page would need 561.5 pixels, more
    // than the 561 left after the 20-pixel margin.
    EXPECT_EQ(doc.View().ComputeFitZoom(), 49);
    EXPECT_TRUE(doc.GetStateFlag(TStateFlag::ScrollToPageAfterFit));
    doc.View().SetZoomMode(TZoomMode::None);
    doc.View().SetZoom(200);
    EXPECT_EQ(doc.View().Zoom(), 200);

    TDoc windowless;
    windowless.View().SetZoomMode(TZoomMode::PageWidth);
    // Without a window there is nothing to fit to, so the page-width mode gives 100.
    EXPECT_EQ(windowless.View().ComputeFitZoom(), 100);
}

TEST(TDocTest, ZoomKeepsTheAnchorInPlace)
{
    TFakeWindowFactory windows;
    TFakeView view;
    TDoc doc(TDocKind::WithWindow);
    // Scrolling is limited to the document's extent, so it must be large enough for both origins
    // used below.
    doc.View().SetDocumentExtent(host::TSize{5000, 20000});
    doc.View().ScrollTo(host::TPoint{100, 400});
    ASSERT_EQ(doc.View().ScrollOrigin(), (host::TPoint{100, 400}));
    const host::TPoint anchor{300, 700}; // 200, 300 from the window's corner
    doc.View().SetZoomAt(200, &anchor);
    // Doubling the zoom moves the anchor from 300, 700 to 600, 1400. Taking off its distance of
    // 200, 300 from the window's corner leaves the origin at 400, 1100, and the anchor stays where
    // it was on the screen.
    EXPECT_EQ(doc.View().ScrollOrigin(), (host::TPoint{400, 1100}));
    EXPECT_EQ(doc.FlagStackDepth(), 0);
    EXPECT_NE(std::find(view.Log.begin(), view.Log.end(), "repaint"), view.Log.end());
}

TEST(TDocTest, ConstructionAndDestruction)
{
    TFakeOptions options;
    TFakeWindowFactory windows;
    TFakeShell shell;
    TFakeControlBoard board;
    auto doc = std::make_unique<TDoc>(TDocKind::WithWindow);
    EXPECT_EQ(doc->PlainTextEncoding, 0); // a negative option becomes UTF-8 without a mark
    EXPECT_EQ(doc->PlainTextOption, 3);
    EXPECT_TRUE(doc->GetStateFlag(TStateFlag::HasWindow));
    EXPECT_FALSE(doc->GetStateFlag(TStateFlag::WindowNotReady));
    EXPECT_FALSE(doc->GetStateFlag(TStateFlag::Constructing));
    // These flags are tested by number and must be set as soon as construction ends.
    for (int flag : {29, 30, 89, 126})
        EXPECT_TRUE(doc->GetStateFlag(TStateFlag(flag))) << flag;
    EXPECT_EQ(board.Resets, 1);
    EXPECT_EQ(doc->ParagraphCount(), 1);
    EXPECT_EQ(doc->Sections().Count(), 1);
    TDoc other;
    EXPECT_GT(other.ConstructionNumber(), doc->ConstructionNumber());

    const std::string temp = std::string(getenv("HOME")) + "/temp-doc.cvb";
    std::ofstream(temp) << "x";
    doc->TemporaryFilePath = temp;
    // With this flag set the destructor deletes the file at TemporaryFilePath, which is why a real
    // file is written first.
    doc->SetStateFlag(TStateFlag::OwnsTemporaryFile, true);
    ASSERT_TRUE(doc->EncryptionKey.Assign("secret"));
    doc.reset();
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_EQ(windows.Log.back(), "close later");
    EXPECT_EQ(board.Destroyed, 1);

    // The shell's state decides how the window goes: normally its closing is put off until later,
    // but while the shell itself is closing it is freed at once.
    shell.Closing = true;
    auto closing = std::make_unique<TDoc>(TDocKind::WithWindow);
    closing.reset();
    EXPECT_EQ(windows.Log.back(), "free");
}

TEST(TDocTest, TemporaryDocumentsThatAreOpenStay)
{
    TFakeShell shell;
    // Counted relative to the start, so documents already alive do not disturb the result.
    const size_t before = LiveDocumentCount();
    TDoc* scratch = CreateDocWithoutWindow();
    TDoc* open = CreateDocWithoutWindow();
    shell.OpenDocuments.push_back(open);
    FreeTempDoc(scratch);
    // The shell lists this document as open, so FreeTempDoc leaves it alive; DestroyDocument then
    // removes it although it is still listed.
    FreeTempDoc(open);
    EXPECT_EQ(LiveDocumentCount(), before + 1);
    DestroyDocument(open);
    EXPECT_EQ(LiveDocumentCount(), before);
}

TEST(TDocTest, UntitledNamesSkipOpenDocuments)
{
    TFakeOptions options;
    TFakeShell shell;
    TDoc doc;
    options.NewDocIndex = 99;
    EXPECT_EQ(doc.UntitledDocumentName(), u"/home/user/Documents/Doc99.rtf");
    // The stored index is the next number to try. It has two digits in the name, so after 99 it
    // starts again at 1.
    EXPECT_EQ(options.NewDocIndex, 1);
    TDoc open;
    shell.OpenByName[u"/home/user/Documents/Doc01.txt"] = &open;
    doc.FormatCode = DocFormat::PlainText;
    // Doc01.txt belongs to an open document, so 1 is passed over, 2 is used and 3 is stored. The
    // extension follows the format code.
    EXPECT_EQ(doc.UntitledDocumentName(), u"/home/user/Documents/Doc02.txt");
    EXPECT_EQ(options.NewDocIndex, 3);
}

TEST(TDocTest, StoredFormatCodesOutsideTheFileFormatsAskForDetection)
{
    // Settings, menus and paste data hold format numbers: only a file format's code names a format.
    const std::pair<int32_t, DocFormat> cases[] = {
        {0, DocFormat::Rtf},
        {4, DocFormat::EncryptedRtf},
        {6, DocFormat::PlainText},
        {7, DocFormat::Detect},
        {-1, DocFormat::Detect},
        {0xF000, DocFormat::Detect},
        {INT32_MIN, DocFormat::Detect},
    };
    for (const auto& [code, format] : cases)
        EXPECT_EQ(DocFormatFromCode(code), format) << code;
}

// Handed to SuggestFileName as a callback, so the test and not the library decides here what a
// sentence is.
static TDocRange FirstSentence(TDoc& doc, const TDocPosition& at)
{
    // Up to and with the first full stop, or the whole paragraph.
    TParText text(*doc.Paragraph(at.Paragraph));
    int32_t end = at.Offset;
    const int32_t length = doc.ParagraphLength(at.Paragraph);
    // Stopping at length - 1 keeps the paragraph end out of the search.
    while (end < length - 1 && text[end] != u'.')
        ++end;
    TDocRange range;
    // In "Le rapport annuel. Suite" the full stop is at 17, so the range is 0 to 18. Without a
    // full stop, end is already length - 1, and the minimum keeps end + 1 from taking in the
    // paragraph end.
    MakeRangeInParagraph(at.Paragraph, at.Offset, std::min(end + 1, length - 1), range);
    return range;
}

TEST(TDocTest, FileNamesComeFromTheFirstSentence)
{
    std::u16string name = u" a:b\x01 ";
    // The colon becomes a space, and the control character and the outer spaces go. With true, as
    // in the second call, the colon is kept.
    SanitizeFileName(name, false);
    EXPECT_EQ(name, u"a b");
    name = u"a:b";
    SanitizeFileName(name, true);
    EXPECT_EQ(name, u"a:b");

    TDoc doc;
    // A document without text has no sentence to offer, so the given name comes back unchanged.
    EXPECT_EQ(SuggestFileName(doc, u"/docs/Doc01.rtf", false, FirstSentence), u"/docs/Doc01.rtf");
    AddTextParagraph(doc, u"Le rapport annuel. Suite du texte");
    // The empty paragraph 0 is passed over. The sentence loses its full stop and replaces only the
    // base name; with true the folder and the extension are left out as well.
    EXPECT_EQ(SuggestFileName(doc, u"/docs/Doc01.rtf", false, FirstSentence), u"/docs/Le rapport annuel.rtf");
    EXPECT_EQ(SuggestFileName(doc, u"/docs/Doc01.rtf", true, FirstSentence), u"Le rapport annuel");
}

TEST(TDocTest, NewDocumentSetUp)
{
    TFakeOptions options;
    TFakeView view;
    TDoc doc;
    doc.InitNewDocument();
    EXPECT_EQ(doc.Properties.Author, u"Camille");
    // An attribute code stands before the text it applies to: here size 20 (attribute 1), then the
    // paragraph end (S2).
    EXPECT_EQ(Describe(*doc.Paragraph(0)), "<1=20><S2>");
    ASSERT_GE(doc.Styles().Count(), 1);
    EXPECT_EQ(doc.Styles().At(0).Name, u"Normal");
    for (int flag : {6, 8, 11, 37, 50, 51})
        EXPECT_TRUE(doc.GetStateFlag(TStateFlag(flag))) << flag;
    for (int flag : {13, 14, 16, 21, 39})
        EXPECT_FALSE(doc.GetStateFlag(TStateFlag(flag))) << flag;
    // A document that was just set up already counts as unsaved.
    EXPECT_TRUE(doc.NeedsSaving());

    // The empty paragraph a template gave keeps its face and size: text typed there is in them.
    TDoc fromTemplate;
    host::TMemory content;
    // The attribute codes must come before the paragraph end, or they would not apply to it.
    AppendRunCode(content, uint8_t(CharAttr::Size), 22);
    AppendRunCode(content, uint8_t(CharAttr::Bold), 1);
    AppendRunCode(content, CodeType::Special, SpecialChar::ParagraphEnd);
    ASSERT_TRUE(fromTemplate.Paragraph(0)->SetContent(content.Data(), content.Size()).IsOk());
    fromTemplate.InitNewDocument();
    EXPECT_EQ(Describe(*fromTemplate.Paragraph(0)), "<1=22><2=1><S2>");
}

TEST(TDocTest, ViewModesAndPreview)
{
    TFakeOptions options;
    TFakeWindowFactory windows;
    TFakeView view;
    TFakeDocEditing editing;
    TDoc doc(TDocKind::WithWindow);
    options.Remember = true;
    doc.FormatCode = DocFormat::PlainText;
    doc.View().SetViewMode(TViewMode::Draft);
    // The mode is remembered separately by kind of document; index 1 is the one used for plain
    // text.
    EXPECT_EQ(options.Remembered[1], TViewMode::Draft);
    EXPECT_NE(std::find(view.Log.begin(), view.Log.end(), "relayout"), view.Log.end());

    doc.View().SetPrintPreview(true);
    EXPECT_EQ(doc.View().GetViewMode(), TViewMode::PageLayout);
    EXPECT_EQ(doc.View().Zoom(), 75);
    // Leaving the preview brings back both the mode and the zoom that were in force before it,
    // Draft and 100 %.
    doc.View().SetPrintPreview(false);
    EXPECT_EQ(doc.View().GetViewMode(), TViewMode::Draft);
    EXPECT_EQ(doc.View().Zoom(), 100);
    EXPECT_EQ(doc.FlagStackDepth(), 0);

    doc.View().BeginTemporaryViewMode(TViewMode::PageLayout, true);
    // The temporary mode holds six pushed flags until it is ended, so each Begin needs its End.
    EXPECT_EQ(doc.FlagStackDepth(), 6);
    EXPECT_FALSE(doc.GetStateFlag(TStateFlag::CaretFollows));
    doc.View().EndTemporaryViewMode(true);
    EXPECT_EQ(doc.FlagStackDepth(), 0);
    EXPECT_EQ(doc.View().GetViewMode(), TViewMode::Draft);
    EXPECT_FALSE(doc.GetStateFlag(TStateFlag::TemporaryViewMode));
}

TEST(TDocTest, ScrollingClampsAndMovesThePartner)
{
    TFakeWindowFactory windows;
    TFakeView view;
    TFakeShell shell;
    TDoc doc(TDocKind::WithWindow);
    doc.View().SetDocumentExtent(host::TSize{1000, 3000});
    doc.View().ScrollTo(host::TPoint{-5, 5000});
    EXPECT_EQ(doc.View().ScrollOrigin(), (host::TPoint{0, 2400})); // 3000 less a 600-pixel view
    doc.View().ScrollToY(2300);
    EXPECT_EQ(windows.Log.back(), "scroll ranges");
    // Going from 2400 up to 2300 shifts the existing picture down by 100 pixels, and the scroll
    // ranges are updated last.
    EXPECT_NE(std::find(windows.Log.begin(), windows.Log.end(), "scroll 0,100"), windows.Log.end());

    TDoc partner(TDocKind::WithWindow);
    // The partner needs its own extent, since its position is limited too; 1000 + 50 lies within
    // its 2400.
    partner.View().SetDocumentExtent(host::TSize{1000, 3000});
    shell.Partner = &partner;
    doc.View().PartnerScrollOffset = 50;
    doc.View().ScrollToY(1000);
    EXPECT_EQ(partner.View().ScrollOrigin().Y, 1050);
}

TEST(TDocTest, DimmingAndRendering)
{
    TFakeOptions options;
    TFakeDocEditing editing;
    TDoc doc;
    AddTextParagraph(doc, u"en-tête", TStory::HeadersFooters);
    EXPECT_FALSE(doc.IsParagraphDimmed(1));
    options.Dim = true;
    EXPECT_TRUE(doc.IsParagraphDimmed(1));
    EXPECT_FALSE(doc.IsParagraphDimmed(0));
    // While the header is being edited the dimming changes sides and the main text is dimmed.
    // Direct painting then turns dimming off altogether.
    editing.EditingHeaderFooter = true;
    EXPECT_TRUE(doc.IsParagraphDimmed(0));
    doc.SetStateFlag(TStateFlag::DirectPainting, true);
    EXPECT_FALSE(doc.IsParagraphDimmed(0));

    options.Rendering = 4;
    // The same rendering option gives DirectWrite only while direct painting is off.
    EXPECT_FALSE(doc.View().UsesDirectWrite());
    doc.SetStateFlag(TStateFlag::DirectPainting, false);
    EXPECT_TRUE(doc.View().UsesDirectWrite());
}

TEST(TDocTest, IndexEntryNamesCompareByParts)
{
    // The names are split at the colon and compared part by part, without regard to case. If one
    // name runs out of parts first, it sorts first; "b" follows "a:z" because the first part
    // already decides.
    EXPECT_LT(CompareIndexEntryNames(u"arbre:chêne", u"arbre:érable"), 0);
    EXPECT_LT(CompareIndexEntryNames(u"arbre", u"arbre:chêne"), 0);
    EXPECT_EQ(CompareIndexEntryNames(u"Arbre:Chêne", u"arbre:chêne"), 0);
    EXPECT_GT(CompareIndexEntryNames(u"b", u"a:z"), 0);
    EXPECT_LT(CompareByNumber(1, 2), 0);
}
