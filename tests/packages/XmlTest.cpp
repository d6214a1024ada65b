/*
 * Checks how TXmlDocument turns a string into a tree of TXML elements and how Write turns a tree
 * back into text. Parse returns the root by reference, and TXmlParseOptions decides how spaces,
 * mixed text, namespaces and streamed elements are handled. Trees also get built by hand with
 * NewElement, AddChild and AddAttr, so the writer can be checked without the reader. Texts are
 * compared as UTF-16 and attribute values mostly as UTF-8. Each document is a local declared
 * before the references taken from it, and so outlives them.
 */
#include "packages/xml/Xml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

using namespace packages;

namespace {

// With an empty second argument the output starts at the root's own tag, so the tests can compare
// whole strings without an XML declaration.
std::string Written(const TXML& root)
{
    return TXmlDocument::Write(root, "");
}

} // namespace

TEST(XmlTest, AttributesNeedDoubleQuotes)
{
    TXmlDocument doc;
    const TXML& root = doc.Parse("<e x='1' y=\"2\" z=3/>");
    // Of the three attributes only y is in double quotes; x='1' and z=3 are skipped without
    // stopping the parse or hiding y.
    ASSERT_EQ(root.AttrCount(), 1u);
    EXPECT_EQ(root.AttrName(0), "y");
    EXPECT_EQ(root.Attr("y"), "2");
    std::string value = "kept";
    // The two getters differ on a missing attribute: GetAttr leaves the caller's value alone, so a
    // default set beforehand survives, while GetWAttr empties it.
    EXPECT_FALSE(root.GetAttr("x", value));
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(root.GetWAttr("x", value));
    EXPECT_EQ(value, "");
}

TEST(XmlTest, TextRunsJoinOrBecomeChildren)
{
    TXmlDocument plain;
    const TXML& p = plain.Parse("<p>a<b/>c</p>");
    // By default the runs "a" and "c" join into the parent's Text, and where b stood between them
    // is no longer known.
    EXPECT_EQ(p.Text, u"ac");
    ASSERT_EQ(p.ChildCount(), 1u);
    EXPECT_EQ(p.FirstChild()->Name(), "b");

    TXmlDocument mixed;
    TXmlParseOptions options;
    // With mixed content on, each run becomes a child named content:crv, in document order among
    // the real children, and the parent's own Text stays empty. That keeps the order a, b, c.
    options.MixedContent = true;
    const TXML& m = mixed.Parse("<p>a<b/>c</p>", options);
    EXPECT_EQ(m.Text, u"");
    std::vector<std::pair<std::string, std::u16string>> children;
    for (const TXML& c : m.Children())
        children.emplace_back(c.Name(), c.Text);
    EXPECT_EQ(children, (std::vector<std::pair<std::string, std::u16string>>{
                            {"content:crv", u"a"}, {"b", u""}, {"content:crv", u"c"}}));
}

TEST(XmlTest, SpacesAreTrimmedOnlyWhenAsked)
{
    struct TCase {
        const char* Name;
        const char* Xml;
        bool Trim;
        bool Odf;
        std::u16string Text; // of the innermost element
    };
    // OdfMode trims even with TrimText off, and there the element's name decides: text:p keeps its
    // spaces, text:note-citation and text:x lose them. In the character data cases the runs " x "
    // and " y " give " x  y " when kept, with two spaces inside, but "x y" when trimmed. Trimming
    // therefore does more than cut the two ends of the joined text.
    const TCase cases[] = {
        {"kept by default", "<a><b>  x y  </b></a>", false, false, u"  x y  "},
        {"trimmed when asked", "<a><b>  x y  </b></a>", true, false, u"x y"},
        {"kept by xml:space", "<a><b xml:space=\"preserve\">  x y  </b></a>", true, false, u"  x y  "},
        {"kept by an ancestor's xml:space", "<a xml:space=\"preserve\"><b>  x  </b></a>", true, false,
         u"  x  "},
        {"trimmed again by default", "<a xml:space=\"preserve\"><b xml:space=\"default\"> x </b></a>", true,
         false, u"x"},
        {"kept in a paragraph of OpenDocument", "<a><text:p> mot </text:p></a>", false, true, u" mot "},
        {"trimmed in a note citation", "<a><text:note-citation> 1 </text:note-citation></a>", false, true,
         u"1"},
        {"xml:space is not read in OpenDocument", "<a><text:x xml:space=\"preserve\"> 1 </text:x></a>", false,
         true, u"1"},
        {"character data trimmed with the rest", "<a><b> x <![CDATA[ y ]]></b></a>", true, false, u"x y"},
        {"character data kept by default", "<a><b> x <![CDATA[ y ]]></b></a>", false, false, u" x  y "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TXmlDocument doc;
        TXmlParseOptions options;
        options.TrimText = c.Trim;
        options.OdfMode = c.Odf;
        const TXML& root = doc.Parse(c.Xml, options);
        // FirstChild returns a pointer that is dereferenced next, so a wrong child count has to
        // end the test here.
        ASSERT_EQ(root.ChildCount(), 1u);
        EXPECT_EQ(root.FirstChild()->Text, c.Text);
    }
}

TEST(XmlTest, CharactersAndReferencesAreRead)
{
    struct TCase {
        const char* Name;
        // A std::string rather than a char pointer, because one case holds a NUL: its explicit
        // length of 10 counts the bytes of <a>x, the NUL, and y</a>, where a pointer would end at
        // the NUL.
        std::string Xml;
        std::u16string Text;
    };
    // Bad UTF-8 gives one U+FFFD for each offending byte: C3 is not continued by "(", which itself
    // survives, then FF, E2 and 82 give one each. An ampersand that starts no complete reference
    // stays as text, as in "AT&T" or the cut "&#x1F6", whereas a complete reference with an
    // unknown name or a forbidden character vanishes. Decimal 128512 and hexadecimal 1F600 are the
    // same character, stored as a surrogate pair.
    const TCase cases[] = {
        {"named, hexadecimal and decimal references", "<a>&lt;&#x41;&#66;</a>", u"<AB"},
        {"unknown names and control characters are dropped", "<a>x&nbsp;&#10;y&#1;</a>", u"xy"},
        {"line ends are dropped, tabs kept", "<a>x\r\n\ty</a>", u"x\ty"},
        {"a tab given as a reference is kept", "<a>x&#9;y&#x9;</a>", u"x\ty\t"},
        {"an ampersand without a reference stays", "<a>AT&T et B&amp;C</a>", u"AT&T et B&C"},
        {"four-byte UTF-8", "<a>\xF0\x9F\x98\x80</a>", u"\U0001F600"},
        {"a reference above U+FFFF", "<a>&#x1F600;&#128512;</a>", u"\U0001F600\U0001F600"},
        {"bad UTF-8 becomes U+FFFD", "<a>\xC3(\xFF\xE2\x82</a>", u"\uFFFD(\uFFFD\uFFFD\uFFFD"},
        {"a reference to a surrogate is dropped", "<a>&#xD800;x</a>", u"x"},
        {"U+FFFE and U+FFFF are dropped", "<a>x\xEF\xBF\xBEy\xEF\xBF\xBF</a>", u"xy"},
        {"character data sections", "<a><![CDATA[<b>&amp;]]></a>", u"<b>&amp;"},
        {"text cut at the end of the bytes", "<a>cou", u"cou"},
        {"a NUL inside text", std::string("<a>x\0y</a>", 10), u"xy"},
        {"a sequence cut at the end of the bytes", "<a>x\xC3", u"x\uFFFD"},
        {"a reference cut at the end of the bytes", "<a>x&#x1F6", u"x&#x1F6"},
        {"runs around a child join after each other", "<a>\xC3\xA9<b/>\xF0\x9F\x98\x80&lt;<c/>z</a>",
         u"\u00E9\U0001F600<z"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TXmlDocument doc;
        EXPECT_EQ(doc.Parse(c.Xml).Text, c.Text);
    }
    TXmlDocument doc;
    const TXML& root = doc.Parse("<a v=\"x&#x1F600;&#10;\r\ny&quot;\"/>");
    // Values follow the same rules as text: the line feed goes whether written raw or as &#10;,
    // and the character above U+FFFF comes back as four UTF-8 bytes.
    EXPECT_EQ(root.Attr("v"), "x\xF0\x9F\x98\x80y\"");
    // A tab in a value is written as a reference and read back.
    TXmlDocument tabs;
    const TXML& tabbed = tabs.Parse("<a v=\"x\ty\"/>");
    // XML readers normalise a raw tab in an attribute value to a space, so only the reference form
    // keeps it a tab.
    TXmlDocument again;
    EXPECT_EQ(again.Parse(Written(tabbed)).Attr("v"), "x\ty");
}

TEST(XmlTest, ProgramValuesTravelInComments)
{
    TXmlDocument doc;
    const TXML& style = doc.Parse("<w:style><!-- crv:hotKey=1234 --><!-- autre --></w:style>");
    // The crv: comment becomes a child named by what stands before the "=", with the rest as its
    // Text; the other comment leaves nothing. Trimming is off here, yet the space before the
    // closing marker is not part of the value.
    ASSERT_EQ(style.ChildCount(), 1u);
    const TXML& entry = style.FindChild("crv:hotKey");
    EXPECT_EQ(entry.Text, u"1234");
    EXPECT_EQ(entry.GetTextInt(0), 1234);

    TXmlDocument out;
    TXML& root = out.NewElement("w:style");
    TXML& comment = root.AddChild("crv:hotKey");
    comment.Text = u"1234";
    // A crv: child with Tag 1 is written as a comment holding name=text, the same form that Parse
    // turned into a child above.
    comment.Tag = 1;
    EXPECT_EQ(Written(root), "<w:style><!-- crv:hotKey=1234 --></w:style>");
    // Outside any element such a comment is ignored.
    TXmlDocument top;
    EXPECT_TRUE(top.Parse("<!-- crv:x=1 --><a/>").FindChild("crv:x").IsNull());
    // In a part read trimmed, the value is trimmed as the element's text would be.
    TXmlParseOptions trimmed;
    trimmed.TrimText = true;
    TXmlDocument spaced;
    EXPECT_EQ(spaced.Parse("<a><!-- crv:x= 1  --></a>", trimmed).FindChild("crv:x").Text, u"1");
    // So is one whose name could not stand in a tag.
    for (const char* bad :
         {"<a><!-- crv:a b=1 --></a>", "<a><!-- crv:a>b=1 --></a>", "<a><!-- crv:a/=1 --></a>"}) {
        // The three names hold a space, a ">" and a "/", so no child is made from them.
        TXmlDocument other;
        EXPECT_EQ(other.Parse(bad).ChildCount(), 0u) << bad;
    }
}

TEST(XmlTest, TheWriterEscapesAndMarksSpaces)
{
    TXmlDocument doc;
    TXML& root = doc.NewElement("r");
    // Setting the flag on the root does not mark the root itself: xml:space appears on e, whose
    // text begins with a space, and not on g, whose text has none. The spaces in f's attribute
    // need no mark.
    root.SpacePreserve = 1;
    TXML& e = root.AddChild("e");
    e.Text = u" dit \"oui\"";
    root.AddChild("f").AddAttrW("v", u" dit \"oui\" & <l'a> ");
    root.AddChild("g").Text = u"sans";
    EXPECT_EQ(Written(root), "<r><e xml:space=\"preserve\"> dit \"oui\"</e>"
                             "<f v=\" dit &quot;oui&quot; &amp; &lt;l&apos;a&gt; \"/><g>sans</g></r>");

    TXmlDocument chars;
    TXML& c = chars.NewElement("c");
    // The writer drops U+0001 and U+FFFE but turns the lone surrogate D800 into U+FFFD. Tab and
    // line feed stay raw in text and become references in an attribute.
    c.Text = u"\U0001F600\u0001\t\n\uFFFE\xD800";
    c.AddAttrW("a", u"\t\n\u0002");
    EXPECT_EQ(Written(c), "<c a=\"&#9;&#10;\">\xF0\x9F\x98\x80\t\n\xEF\xBF\xBD</c>");
    // A text of nothing XML can carry is no text: the element stays empty.
    TXML& dropped = chars.NewElement("d");
    dropped.Text = u"\uFFFF\u0001";
    EXPECT_EQ(Written(dropped), "<d/>");
}

TEST(XmlTest, LookupsOnNothingGiveTheNullElement)
{
    TXmlDocument doc;
    const TXML& root = doc.Parse("<a><b x=\"1\"/><c/></a>");
    // A failed lookup returns a null element rather than a null pointer, so further lookups can be
    // chained on it and simply find nothing.
    const TXML& missing = root.FindChild("z");
    EXPECT_TRUE(missing.IsNull());
    EXPECT_TRUE(missing.FindChild("b").IsNull());
    std::string value;
    EXPECT_FALSE(missing.GetAttr("x", value));
    EXPECT_EQ(missing.Text, u"");
    // Comparing addresses proves that the very same node is returned, not one with equal content.
    // FindChild2 passes over the absent "z" and takes "c".
    EXPECT_EQ(&root.FindChild2("z", "c"), &root.FindChild("c"));
    EXPECT_EQ(&root.FindChildByAttr("b", "x", "1"), &root.FindChild("b"));
    EXPECT_TRUE(root.FindChildByAttr("b", "x", "2").IsNull());

    // None of these inputs holds an element: nothing at all, a declaration with a comment, bare
    // text, and a document type.
    for (const char* nothing :
         {"", "<?xml version=\"1.0\"?><!-- seul -->", "texte", "<!DOCTYPE x [<!ENTITY a \"b\">]>"}) {
        TXmlDocument empty;
        EXPECT_TRUE(empty.Parse(nothing).IsNull()) << nothing;
    }
}

TEST(XmlTest, DeepNestingIsBoundedAndLinear)
{
    std::string xml;
    for (int i = 0; i < 100000; ++i)
        xml += "<n>";
    xml += "fond";
    for (int i = 0; i < 100000; ++i)
        xml += "</n>";
    xml += "<ignored/>";
    TXmlDocument doc;
    const TXML& root = doc.Parse(xml);
    int depth = 0;
    // FirstChild gives a null pointer at a leaf, which ends the walk; the loop needs no recursion
    // however deep the tree is.
    for (const TXML* node = &root; node; node = node->FirstChild())
        ++depth;
    EXPECT_EQ(depth, MaxXmlDepth);
    // The chain alone already uses MaxXmlDepth elements, so this bound also proves that neither
    // the deeper levels nor the second top-level element were kept.
    EXPECT_LE(doc.ElementCount(), size_t(MaxXmlDepth));
    // Written and read again, the tree stays as it is.
    const std::string once = Written(root);
    TXmlDocument again;
    EXPECT_EQ(Written(again.Parse(once)), once);
}

TEST(XmlTest, AnotherPrefixOfAKnownNamespaceReadsAsTheKnownOne)
{
    TXmlParseOptions options;
    // Each pair gives a namespace URI and the prefix its names are to be read with, whatever
    // prefix the document itself declares.
    options.Namespaces = {{"urn:main", "w"}, {"urn:rel", "r"}};
    TXmlDocument doc;
    const TXML& root =
        doc.Parse("<ns0:document xmlns:ns0=\"urn:main\"><ns0:body><ns0:p ns0:w=\"1\" x=\"2\"/>"
                  "<q xmlns=\"urn:main\" xmlns:rr=\"urn:rel\" rr:id=\"3\"><t/></q></ns0:body></ns0:document>",
                  options);
    EXPECT_EQ(root.Name(), "w:document");
    const TXML& p = root.FindPath({"w:body", "w:p"});
    EXPECT_EQ(p.Attr("w:w"), "1");
    // An attribute without a prefix belongs to no namespace, so x keeps its bare name. The default
    // namespace declared on q does apply to elements: q and the t inside it both read as w: names.
    EXPECT_EQ(p.Attr("x"), "2");
    const TXML& q = root.FindPath({"w:body", "w:q"});
    EXPECT_EQ(q.Attr("r:id"), "3");
    EXPECT_FALSE(q.FindChild("w:t").IsNull());
}

TEST(XmlTest, WrittenPartsAreWellFormed)
{
    // The check relies on an external tool and a POSIX shell, so the test is skipped where xmllint
    // cannot be run.
    if (std::system("xmllint --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    TXmlDocument doc;
    TXML& root = doc.NewElement("r");
    root.SpacePreserve = 1;
    root.AddChild("t").Text = u" <&>\"'\u0001\U0001F600 ";
    root.AddChild("a").AddAttrW("v", u"\"'<&>\t\n\r");
    TXML& comment = root.AddChild("crv:x");
    // XML forbids "--" inside a comment and a "-" right before its end, so copying this text
    // unchanged would make the file ill-formed.
    comment.Text = u"a--b-";
    comment.Tag = 1;
    const std::string path = std::filesystem::temp_directory_path().string() + "/xml-test-" +
                             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".xml";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before xmllint opens it.
    std::ofstream(path, std::ios::binary) << TXmlDocument::Write(root, "<?xml version=\"1.0\"?>\r");
    const int status = std::system(("xmllint --noout --nonet '" + path + "' 2>/dev/null").c_str());
    // The status is kept and the file removed before the check, so a failure leaves no file
    // behind.
    std::filesystem::remove(path);
    EXPECT_EQ(status, 0);
}

TEST(XmlTest, StreamedElementsAreGivenWholeAndFreed)
{
    const std::string text = "<doc><keep><k/></keep><body><p a=\"1\"><r>x</r><r>y</r></p><p/>"
                             "<t><p>in</p></t></body><tail/></doc>";
    struct TSeen {
        std::string Parent;
        std::string Element;
        size_t Position;
    };
    std::vector<TSeen> seen;
    TXmlParseOptions options;
    // Depth counts from the root's children as 1, so k, both p elements and t are handed over at
    // depth 2. The p inside t arrives only as part of t, and tail at depth 1 does not arrive at
    // all.
    options.StreamDepth = 2;
    options.OnElement = [&](const TXML& parent, const TXML& element, size_t position) {
        // What the element holds is complete when it comes.
        seen.push_back({parent.Name(), Written(element), position});
        // Returning true lets the document free the element, false keeps it in the tree. This is
        // why seen holds written copies instead of references.
        return parent.Name() == "body";
    };
    TXmlDocument doc;
    const TXML& root = doc.Parse(text, options);
    ASSERT_EQ(seen.size(), 4u);
    const std::pair<std::string, std::string> expected[] = {{"keep", "<k/>"},
                                                            {"body", "<p a=\"1\"><r>x</r><r>y</r></p>"},
                                                            {"body", "<p/>"},
                                                            {"body", "<t><p>in</p></t>"}};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].Parent, expected[i].first);
        EXPECT_EQ(seen[i].Element, expected[i].second);
        // The position is just past the element's end.
        EXPECT_TRUE(text.substr(0, seen[i].Position).ends_with(expected[i].second));
    }
    // The body's elements were freed; what the caller kept stays, and so does what follows.
    EXPECT_EQ(Written(root), "<doc><keep><k/></keep><body/><tail/></doc>");
    // Freed nodes are reused: the tree holds what it kept and little more.
    EXPECT_LE(doc.ElementCount(), 6u);
}

TEST(XmlTest, TheRootBeingReadIsOpenToTheHandlerOnly)
{
    // A handler of streamed elements sees the root with the siblings that came before; once the
    // parse returns there is no open root.
    const std::string text = "<doc><head><s n=\"1\"/></head><body><text><p>a</p><p>b</p></text></body></doc>";
    TXmlDocument doc;
    EXPECT_TRUE(doc.OpenRoot().IsNull());
    std::vector<std::string> seen;
    TXmlParseOptions options;
    // At depth 3 only the two p elements are streamed; s lies at depth 2 and stays in the tree,
    // where the handler can look it up.
    options.StreamDepth = 3;
    options.OnElement = [&](const TXML& parent, const TXML& element, size_t) {
        const TXML& root = doc.OpenRoot();
        EXPECT_EQ(root.Name(), "doc");
        EXPECT_EQ(root.FindPath({"head", "s"}).Attr("n"), "1");
        // The parent handed to the handler is the node reached from the open root, not a copy.
        EXPECT_EQ(&root.FindPath({"body", "text"}), &parent);
        seen.push_back(Written(element));
        return true;
    };
    const TXML& root = doc.Parse(text, options);
    EXPECT_EQ(seen, (std::vector<std::string>{"<p>a</p>", "<p>b</p>"}));
    EXPECT_EQ(Written(root), "<doc><head><s n=\"1\"/></head><body><text/></body></doc>");
    EXPECT_TRUE(doc.OpenRoot().IsNull());

    // Also when the handler throws.
    options.OnElement = [](const TXML&, const TXML&, size_t) -> bool {
        // A body that only throws would give the lambda a void result, hence the explicit bool.
        // The exception must reach the caller of Parse and still leave no open root.
        throw std::bad_alloc();
    };
    TXmlDocument other;
    EXPECT_THROW(other.Parse(text, options), std::bad_alloc);
    EXPECT_TRUE(other.OpenRoot().IsNull());
}

TEST(XmlTest, FreedElementsLeaveNothingBehindInTheNextOnes)
{
    // Elements freed as they stream give their nodes and attributes to the next ones, which must
    // show only what they themselves hold: names, values (plain, with references, longer and
    // shorter than before), text and children.
    const std::string text = "<doc a=\"root\"><body>"
                             "<p x=\"un-long-attribut-qui-depasse\" y=\"2\"><r k=\"v\">texte</r></p>"
                             "<p y=\"&lt;&#233;&gt;\"/>"
                             "<q/>"
                             "<p x=\"1\"><s>t</s></p>"
                             "</body><tail b=\"end\"/></doc>";
    std::vector<std::string> seen;
    TXmlParseOptions options;
    options.StreamDepth = 2;
    options.OnElement = [&](const TXML&, const TXML& element, size_t) {
        seen.push_back(Written(element));
        return true;
    };
    TXmlDocument doc;
    const TXML& root = doc.Parse(text, options);
    // The empty q would show any attribute or child left over from the p before it, and the last p
    // carries a shorter x than the first. The reference &#233; comes out as the UTF-8 bytes C3 A9,
    // while "<" and ">" are escaped again.
    const std::vector<std::string> expected = {
        "<p x=\"un-long-attribut-qui-depasse\" y=\"2\"><r k=\"v\">texte</r></p>",
        "<p y=\"&lt;\xC3\xA9&gt;\"/>", "<q/>", "<p x=\"1\"><s>t</s></p>"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Written(root), "<doc a=\"root\"><body/><tail b=\"end\"/></doc>");
    EXPECT_EQ(root.Attr("a"), "root");
}

TEST(XmlTest, AttributesCopiedWithinOneDocumentStayWhole)
{
    // A value taken from the same document's attributes while its list of attributes grows (and
    // while an element's attributes move behind its children's) is copied whole.
    TXmlDocument doc;
    TXML& root = doc.NewElement("root");
    TXML& source = root.AddChild("source");
    source.AddAttr("n", "court");
    source.AddAttr("long", std::string(40, 'z'));
    TXML& target = root.AddChild("target");
    for (int i = 0; i < 200; ++i) {
        target.AddAttr(source.AttrName(i % 2), source.AttrValue(i % 2));
        // At i = 0, 50, 100 and 150 target gains a child whose attribute is copied from target's
        // own first one, after which target's list goes on growing.
        if (i % 50 == 0)
            target.AddChild("c").AddAttr(target.AttrName(0), target.AttrValue(0));
    }
    // AddAttr appends without looking for an equal name: two names repeated 100 times each give
    // 200 attributes.
    ASSERT_EQ(target.AttrCount(), 200u);
    for (size_t i = 0; i < target.AttrCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(target.AttrName(i), i % 2 ? "long" : "n");
        EXPECT_EQ(target.AttrValue(i), i % 2 ? std::string(40, 'z') : "court");
    }
    for (const TXML& c : target.Children())
        EXPECT_EQ(c.Attr("n"), "court");
}
