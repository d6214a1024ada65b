/*
 * Checks normalising, which drops and reorders codes in a paragraph's stream to reach a canonical
 * form, and which also sets the content flags and the anchors of shapes. A table of builders feeds
 * streams through NormaliseContent and compares the text from Describe with the expected form. The
 * work is done once per change: the Normalised flag records it, and a content change clears that
 * flag.
 */
#include "model/TPar.h"

#include "ModelTestSupport.h"
#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TShape.h"

#include <gtest/gtest.h>

#include <functional>

using namespace model;

namespace {
// One object of each kind the tests need, made in a single document. The pointers refer to objects
// held by Doc's tables, so they are of use only as long as Doc lives.
struct TObjects {
    TDoc Doc;
    TField* Bookmark;
    TField* Bookmark2;
    TField* Note;
    TField* NoteRef;
    TField* IndexEntry;
    TField* Symbol;
    TField* Anchor;
    TField* DropCap;
    TShape* Rule;
    TShape* Picture;
    TShape* Floating;

    TObjects()
    {
        auto make = [this](ObjectKind kind, uint8_t code = 0) {
            TField* f = Doc.Fields().NewField();
            f->Kind = kind;
            f->Code = code;
            return f;
        };
        Bookmark = make(ObjectKind::Bookmark);
        Bookmark2 = make(ObjectKind::Bookmark);
        Note = make(ObjectKind::Note);
        NoteRef = make(ObjectKind::NoteReference);
        IndexEntry = make(ObjectKind::Field, FieldCode::IndexEntry);
        Symbol = make(ObjectKind::Field, FieldCode::Symbol);
        Anchor = make(ObjectKind::ShapeAnchor);
        DropCap = make(ObjectKind::DropCap);
        Rule = Doc.Shapes().NewShape();
        Rule->SetHorizontalRule(true);
        Picture = Doc.Shapes().NewShape();
        Floating = Doc.Shapes().NewShape();
        // The stream holds the anchor field, not the floating shape. This link is how normalising
        // gets from one to the other.
        Anchor->Shape = Floating;
    }
};
} // namespace

TEST(TParNormaliseTest, CanonicalStreams)
{
    TObjects o;
    using B = TParBuilder;
    struct TCase {
        const char* Name;
        std::function<void(B&)> Build;
        const char* Expected;
    };
    // In the expected text <2=1> sets attribute 2 to 1, and <S2> is the paragraph end. The number
    // in an open or close code follows the object's kind, not the single object: both bookmarks
    // print 1 and the index entry prints 0.
    const TCase cases[] = {
        {"bold on then off between two characters leaves nothing",
         [](B& b) { b.Text(u"a").Attr(CharAttr::Bold, 1).Attr(CharAttr::Bold, 0).Text(u"b").End(); },
         "ab<S2>"},
        {"bold on twice leaves one code",
         [](B& b) { b.Text(u"a").Attr(CharAttr::Bold, 1).Attr(CharAttr::Bold, 1).Text(u"b").End(); },
         "a<2=1>b<S2>"},
        {"a code equal to the value in effect goes",
         [](B& b) { b.Attr(CharAttr::Size, 24).Text(u"a").End(); }, "a<S2>"},
        {"the later of two codes between positions wins",
         [](B& b) { b.Text(u"a").Attr(CharAttr::Size, 30).Attr(CharAttr::Size, 36).Text(u"b").End(); },
         "a<1=36>b<S2>"},
        {"attribute codes at the end go",
         [](B& b) { b.Text(u"a").End().Attr(CharAttr::Bold, 1).Attr(CharAttr::Italic, 1); }, "a<S2>"},
        {"a bookmark opening after a font code moves before it",
         [&](B& b) {
             // The open moves in front of the italic code, which then stands right before the b it
             // formats.
             b.Text(u"a").Attr(CharAttr::Italic, 1).Open(*o.Bookmark).Text(u"b").Close(*o.Bookmark).End();
         },
         "a<open 1><3=1>b<close 1><S2>"},
        {"a note reference opens and closes outside another object",
         [&](B& b) {
             b.Text(u"a")
                 .Open(*o.Bookmark)
                 .Open(*o.NoteRef)
                 .Text(u"1")
                 .Close(*o.NoteRef)
                 .Close(*o.Bookmark)
                 .End();
         },
         "a<open 3><open 1>1<close 1><close 3><S2>"},
        {"a note opens before a bookmark's close",
         [&](B& b) {
             // No text lies between the bookmark's close and the note's open, so the two can
             // change places without moving a character in or out of either object.
             b.Open(*o.Bookmark).Text(u"x").Close(*o.Bookmark).Open(*o.Note).Text(u"y").Close(*o.Note).End();
         },
         "<open 1>x<open 2><close 1>y<close 2><S2>"},
        {"an index entry's close joins its open",
         [&](B& b) {
             // The entry's close moves back over the bookmark's open, so the entry ends up holding
             // nothing and the bookmark still holds z.
             b.Open(*o.IndexEntry)
                 .Open(*o.Bookmark2)
                 .Close(*o.IndexEntry)
                 .Text(u"z")
                 .Close(*o.Bookmark2)
                 .End();
         },
         "<open 0><close 0><open 1>z<close 1><S2>"},
        {"codes stay behind characters",
         [&](B& b) { b.Text(u"a").Open(*o.Bookmark).Close(*o.Bookmark).End(); }, "a<open 1><close 1><S2>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPar& par = AddParagraph(o.Doc);
        TParBuilder builder(par);
        c.Build(builder);
        // The codes that are dropped or moved take no position, so the length must stay the same.
        // A different length would mean that text was lost or added.
        const int32_t length = par.Length();
        par.NormaliseContent();
        EXPECT_EQ(Describe(par), c.Expected);
        EXPECT_EQ(par.Length(), length);
        EXPECT_TRUE(par.HasFlag(ParFlag::Normalised));
    }
}

TEST(TParNormaliseTest, ContentFlagsAndAnchors)
{
    TObjects o;
    TFakeFonts fonts;
    const TFontHandle symbol = fonts.Add(true);
    TPar& par = AddParagraph(o.Doc);
    // L is at position 0, e at 1, the space at 2, the rule at 3, the picture at 4 and x at 5. An
    // inline shape takes a position but the anchor field takes none, so the floating shape is
    // anchored at 5, where x stands.
    TParBuilder(par)
        .Open(*o.DropCap)
        .Text(u"L")
        .Close(*o.DropCap)
        .Text(u"e ")
        .Code(CodeType::InlineShape, int32_t(o.Rule->Handle()))
        .Code(CodeType::InlineShape, int32_t(o.Picture->Handle()))
        .Open(*o.Anchor)
        .Close(*o.Anchor)
        .Attr(CharAttr::Raise, 3)
        .Attr(CharAttr::Font, int32_t(symbol))
        .Text(u"x")
        .End();
    par.SetFlag(ParFlag::ListLabel); // kept: not a content flag
    par.NormaliseContent();
    const uint16_t expected = ParFlag::Normalised | ParFlag::ListLabel | ParFlag::DropCap |
                              ParFlag::HorizontalRule | ParFlag::InlineShape | ParFlag::FloatingShapes |
                              ParFlag::Raised | ParFlag::SymbolText;
    EXPECT_EQ(par.Flags(), expected);
    ASSERT_EQ(par.AnchoredShapes().size(), 1u);
    EXPECT_EQ(par.AnchoredShapes()[0], o.Floating);
    EXPECT_EQ(o.Floating->AnchorParagraph(), &par);
    EXPECT_EQ(o.Floating->AnchorOffset(), 5);
    EXPECT_EQ(o.Floating->AnchorObject(), o.Anchor);
    EXPECT_EQ(o.Rule->AnchorOffset(), 3);
    EXPECT_EQ(o.Picture->AnchorOffset(), 4);

    // Normalising again changes nothing until the content changes.
    par.ClearFlag(ParFlag::DropCap);
    // The flag cleared by hand is a probe. It stays off while Normalised is set, because the
    // content is not examined again, and it comes back once AppendText has cleared Normalised.
    par.NormaliseContent();
    EXPECT_FALSE(par.HasFlag(ParFlag::DropCap));
    par.AppendText(u"!");
    EXPECT_FALSE(par.HasFlag(ParFlag::Normalised));
    par.NormaliseContent();
    EXPECT_TRUE(par.HasFlag(ParFlag::DropCap));
}

TEST(TParNormaliseTest, SymbolPositionsFollowFontsAndSymbolFields)
{
    TObjects o;
    TFakeFonts fonts;
    const TFontHandle symbol = fonts.Add(true);
    const TFontHandle plain = fonts.Add(false);
    TPar& par = AddParagraph(o.Doc);
    TParBuilder(par)
        .Text(u"ab")
        .Attr(CharAttr::Font, int32_t(symbol))
        .Text(u"cd")
        .Special(SpecialChar::Tab)
        .Attr(CharAttr::Font, int32_t(plain))
        .Text(u"e")
        .Open(*o.Symbol)
        .Attr(CharAttr::Font, int32_t(symbol)) // inside the field: only the saved state changes
        .Text(u"f")
        .Close(*o.Symbol)
        .Text(u"g")
        .End();
    // The letters c and d are at 2 and 3, the tab at 4, e at 5, f at 6 and g at 7. The tab is left
    // out although the symbol font is in effect. The f counts through its field, and g counts
    // because the font set inside the field takes hold after the close.
    EXPECT_EQ(par.SymbolCharPositions(), (std::vector<int32_t>{2, 3, 6, 7}));

    TPar& none = AddTextParagraph(o.Doc, u"abc");
    EXPECT_TRUE(none.SymbolCharPositions().empty());
}
