// The keyword table of the RTF reader and writer: 498 control words without their
// backslash, lower case, in ascending byte order. A word's position is its id (RtfWords.h).

#include "files/rtf/RtfKeywords.h"

namespace files {

// clang-format off
static constexpr const char* Words[RtfWord::Count] = {
    "aenddoc", "aendnotes", "aftncn", "aftnnalc", "aftnnar", "aftnnauc", "aftnnchi", "aftnnrlc", "aftnnruc",
    "aftnrestart", "aftnrstcont", "aftnsep", "aftnsepc", "aftnstart", "alntblind", "alt", "annotation",
    "ansicpg", "atnauthor", "atnicn", "atnid", "atnref", "atntime", "atrfend", "atrfstart", "author",
    "autosavedorigfmt", "autosavedorigname", "b", "bin", "bkmkend", "bkmkstart", "blue", "brdrb", "brdrbtw",
    "brdrcf", "brdrdash", "brdrdashd", "brdrdashdd", "brdrdashdotstr", "brdrdashsm", "brdrdb", "brdrdot",
    "brdremboss", "brdrengrave", "brdrhair", "brdrinset", "brdrl", "brdrnone", "brdroutset", "brdrr", "brdrs",
    "brdrt", "brdrth", "brdrthtnlg", "brdrthtnmg", "brdrthtnsg", "brdrtnthlg", "brdrtnthmg", "brdrtnthsg",
    "brdrtnthtnlg", "brdrtnthtnmg", "brdrtnthtnsg", "brdrtriple", "brdrw", "brdrwavy", "brdrwavydb", "brsp",
    "bullet", "buptim", "bxe", "caps", "category", "cbpat", "cell", "cellx", "cf", "cfpat", "charscalex",
    "chcbpat", "chcfpat", "chftn", "chftnsep", "chftnsepc", "chshdng", "clbrdrb", "clbrdrl", "clbrdrr",
    "clbrdrt", "clcbpat", "clcfpat", "clippybank", "clpadb", "clpadfb", "clpadfl", "clpadfr", "clpadft",
    "clpadl", "clpadr", "clpadt", "clrltvwdth", "clshdng", "clvertalb", "clvertalc", "clvertalt", "clvmgf",
    "clvmrg", "collapsedh", "colno", "colortbl", "cols", "colsr", "colsx", "column", "colw", "comment",
    "company", "contextualspace", "cpg", "creatim", "cs", "ctrl", "datafield", "deflang", "deflangcoding",
    "deftab", "deleted", "dn", "do", "doccomm", "dptxbxtext", "dropcapli", "dropcapt", "ds", "dskcharnr",
    "dskparnr", "dxfrtext", "dy", "embo", "emdash", "emfblip", "endash", "endnhere", "expnd", "expndtw", "f",
    "facingp", "falt", "fcharset", "fdecor", "fet", "fi", "field", "file", "filetbl", "fldinst", "fldrslt",
    "fmodern", "fn", "fnetwork", "fnil", "fontemb", "fontfile", "fonttbl", "footer", "footerf", "footerl",
    "footerr", "footery", "footnote", "fprq", "froman", "fs", "fscript", "fswiss", "ftnalt", "ftnbj", "ftncn",
    "ftnnalc", "ftnnar", "ftnnauc", "ftnnchi", "ftnnrlc", "ftnnruc", "ftnrestart", "ftnrstcont", "ftnrstpg",
    "ftnsep", "ftnsepc", "ftnstart", "ftntj", "generator", "green", "header", "headerf", "headerl", "headerr",
    "headery", "highlight", "hr", "htmautsp", "hyphauto", "hyphcaps", "hyphconsec", "hyphhotz", "hyphpar",
    "i", "ilvl", "impr", "info", "intbl", "ixe", "jclisttab", "jpegblip", "jpegdata", "keep", "keepn",
    "keepnoff", "keepoff", "kerning", "keycode", "keywords", "landscape", "lang", "ldblquote", "levelfollow",
    "leveljc", "levellegal", "levelnfc", "levelnorestart", "levelnumbers", "levelpicture", "levelstartat",
    "leveltext", "lfolevel", "li", "line", "linebetcol", "linecont", "linemod", "lineppage", "linerestart",
    "linestarts", "linex", "list", "listhybrid", "listid", "listlevel", "listoverride", "listoverridecount",
    "listoverridestartat", "listoverridetable", "listpicture", "listsimple", "listtable", "listtext",
    "lndscpsxn", "lquote", "ls", "mac", "manager", "margb", "margbsxn", "margl", "marglsxn", "margmirror",
    "margr", "margrsxn", "margt", "margtsxn", "min", "mo", "nextfile", "nofchars", "nofcharsws", "nofpages",
    "nofwords", "noline", "nonshppict", "nosupersub", "nowidctlpar", "objalias", "objclass", "objdata",
    "object", "objname", "objsect", "objtime", "operator", "outl", "outlinelevel", "page", "pagebb",
    "pagebboff", "paperh", "paperw", "par", "pard", "pghsxn", "pgncont", "pgndec", "pgnlcltr", "pgnlcrm",
    "pgnrestart", "pgnstarts", "pgnucltr", "pgnucrm", "pgwsxn", "pich", "pichgoal", "picprop", "picscalex",
    "picscaley", "pict", "picw", "picwgoal", "plain", "pn", "pnf", "pngblip", "pnhang", "pnindent", "pnlvl",
    "pnlvlblt", "pnprev", "pnseclvl", "pnstart", "pntext", "pntxta", "pntxtb", "printim", "private1", "qc",
    "qj", "ql", "qr", "rdblquote", "red", "result", "revtbl", "revtim", "ri", "row", "rquote", "rxe", "s",
    "sa", "saauto", "saftnnalc", "saftnnar", "saftnnauc", "saftnnchi", "saftnnrlc", "saftnnruc",
    "saftnrestart", "saftnrstcont", "saftnstart", "sb", "sbasedon", "sbauto", "sbkcol", "sbkeven", "sbknone",
    "sbkodd", "sbkpage", "scaps", "sec", "sect", "sectd", "sectfullsaved", "sftnbj", "sftnnalc", "sftnnar",
    "sftnnauc", "sftnnchi", "sftnnrlc", "sftnnruc", "sftnrestart", "sftnrstcont", "sftnrstpg", "sftnstart",
    "sftntj", "shad", "shading", "shift", "shp", "shpbottom", "shpbottompg", "shpfhdr", "shpinst", "shpleft",
    "shpleftpg", "shppict", "shpright", "shprightpg", "shprslt", "shpsel", "shptop", "shptoppg", "shptxt",
    "shpwr", "shpwrk", "shpz", "sl", "slmult", "sn", "snext", "sp", "stloverrides", "strike", "striked",
    "stylesheet", "sub", "subject", "super", "sv", "svgdata", "tab", "tb", "tblseltype", "tc", "template",
    "title", "titlepg", "tldot", "tlhyph", "tlul", "tqc", "tqdec", "tqr", "trbrdrb", "trbrdrh", "trbrdrl",
    "trbrdrr", "trbrdrt", "trbrdrv", "trcbpat", "trcfpat", "trftswidth", "trgaph", "trhdr", "trkeep",
    "trleft", "trowd", "trpaddb", "trpaddfb", "trpaddfl", "trpaddfr", "trpaddft", "trpaddl", "trpaddr",
    "trpaddt", "trqc", "trql", "trqr", "trrh", "trshdng", "trwwidth", "tx", "txe", "u", "uc", "ud", "ul",
    "ulc", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulnone", "ulth", "ulthd",
    "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave", "up", "upr",
    "useltbaln", "version", "viewscale", "viewzk", "widctlpar", "widowctrl", "wmetafile", "wrttarg",
    "wrttargrelto", "wrttargtype", "xe", "yr", "yxe", "zoomtofitpage",
};
// clang-format on

// The words that can open a destination, with or without "{\*".
// clang-format off
static constexpr int16_t DestinationWords[] = {
    RtfWord::Aftncn, RtfWord::Aftnsep, RtfWord::Aftnsepc, RtfWord::Annotation, RtfWord::Atnauthor,
    RtfWord::Atnicn, RtfWord::Atnid, RtfWord::Atnref, RtfWord::Atntime, RtfWord::Atrfend, RtfWord::Atrfstart,
    RtfWord::Author, RtfWord::Autosavedorigfmt, RtfWord::Autosavedorigname, RtfWord::Bkmkend,
    RtfWord::Bkmkstart, RtfWord::Buptim, RtfWord::Category, RtfWord::Colortbl, RtfWord::Comment,
    RtfWord::Company, RtfWord::Creatim, RtfWord::Datafield, RtfWord::Do, RtfWord::Doccomm,
    RtfWord::Dptxbxtext, RtfWord::Falt, RtfWord::Field, RtfWord::File, RtfWord::Filetbl, RtfWord::Fldinst,
    RtfWord::Fldrslt, RtfWord::Fnetwork, RtfWord::Fontemb, RtfWord::Fontfile, RtfWord::Fonttbl,
    RtfWord::Footer, RtfWord::Footerf, RtfWord::Footerl, RtfWord::Footerr, RtfWord::Footnote, RtfWord::Ftncn,
    RtfWord::Ftnsep, RtfWord::Ftnsepc, RtfWord::Generator, RtfWord::Header, RtfWord::Headerf,
    RtfWord::Headerl, RtfWord::Headerr, RtfWord::Info, RtfWord::Jpegdata, RtfWord::Keywords,
    RtfWord::Levelnumbers, RtfWord::Leveltext, RtfWord::Lfolevel, RtfWord::List, RtfWord::Listlevel,
    RtfWord::Listoverride, RtfWord::Listoverridetable, RtfWord::Listpicture, RtfWord::Listtable,
    RtfWord::Listtext, RtfWord::Manager, RtfWord::Nextfile, RtfWord::Nonshppict, RtfWord::Objalias,
    RtfWord::Objclass, RtfWord::Objdata, RtfWord::Object, RtfWord::Objname, RtfWord::Objsect,
    RtfWord::Objtime, RtfWord::Operator, RtfWord::Picprop, RtfWord::Pict, RtfWord::Pn, RtfWord::Pnseclvl,
    RtfWord::Pntext, RtfWord::Pntxta, RtfWord::Pntxtb, RtfWord::Printim, RtfWord::Private1, RtfWord::Result,
    RtfWord::Revtbl, RtfWord::Revtim, RtfWord::Rxe, RtfWord::Shp, RtfWord::Shpinst, RtfWord::Shppict,
    RtfWord::Shprslt, RtfWord::Shptxt, RtfWord::Sn, RtfWord::Sp, RtfWord::Stylesheet, RtfWord::Subject,
    RtfWord::Sv, RtfWord::Svgdata, RtfWord::Tc, RtfWord::Template, RtfWord::Title, RtfWord::Txe, RtfWord::Ud,
    RtfWord::Upr, RtfWord::Xe,
};
// clang-format on

const char* RtfKeywordText(int id)
{
    // The range is tested before the array is read, and a bad id gives an empty string instead of
    // a null pointer, so a caller can measure or compare the result without a test of its own. Id
    // 0 gives "aenddoc" and id 28 gives "b", while -1 and RtfWord::Count both give "". The words
    // are string literals: the pointer stays valid for the whole run and is not to be freed. Words
    // takes its size from RtfWord::Count, so a word removed here without lowering Count leaves a
    // null entry at the end, on which BuildIndex would call strlen.
    return id >= 0 && id < RtfWord::Count ? Words[id] : "";
}

// The list names its ids through the RtfWord constants, so it follows when ids shift. Words does
// not: a word added in the middle moves the id of every later word, and the constant must go in at
// the same place. IsRtfDestinationWord uses each entry as an array index without a range test, so
// an entry has to lie in 0 to RtfWord::Count - 1. That function does not depend on the order of
// the list, and a duplicate would only set the same flag twice.
std::span<const int16_t> RtfDestinationWords()
{
    // The array converts to a span that carries its length, so loops over it need no end marker
    // and pick up an added word by themselves. The span owns nothing and points into a static
    // array, which keeps it valid after the return and cheap to copy. A position in the span is
    // not an id: the list begins with ids 2, 11, 12 and 16 (aftncn, aftnsep, aftnsepc,
    // annotation), so a caller must read the value.
    return DestinationWords;
}

} // namespace files
