#pragma once

#include "host/window/Messages.h"
#include "host/window/WindowTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The desktop's standard controls: window classes that answer their class's messages and tell their
// parent what the user did in the desktop's order. Buttons, fields, scroll bars, tab strips, track bars
// and progress bars show Qt widgets; statics, lists, combo boxes, up-down arrows and owner-drawn
// buttons are drawn by the window layer itself.

namespace host {

/// Registers the standard classes (once; InitWindowing calls it).
void RegisterStandardControls();
/// The size a button of the BUTTON class needs to show its whole text in its font: a push button's
/// text with its frame and margins, a check box's or radio button's text (wrapped to its width when
/// it is multi-line) with its mark; nothing for any other window.
TSize ButtonSizeNeeded(THwnd hwnd);
/// The width a check box (or a radio button) adds to its caption: the mark, the spacing beside it
/// and the focus frame, in the interface's style.
int32_t CheckMarkRoom(bool radio);

/// Class names.
constexpr char16_t ButtonClass[] = u"BUTTON", EditClass[] = u"EDIT", StaticClass[] = u"STATIC",
                   ListBoxClass[] = u"LISTBOX", ComboBoxClass[] = u"COMBOBOX",
                   ComboListClass[] = u"ComboLBox", ScrollBarClass[] = u"SCROLLBAR",
                   TabControlClass[] = u"SysTabControl32", TrackBarClass[] = u"msctls_trackbar32",
                   ProgressClass[] = u"msctls_progress32", UpDownClass[] = u"msctls_updown32";

/// WM_GETDLGCODE answers.
constexpr uint32_t DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_WANTMESSAGE = 0x4,
                   DLGC_HASSETSEL = 0x8, DLGC_DEFPUSHBUTTON = 0x10, DLGC_UNDEFPUSHBUTTON = 0x20,
                   DLGC_RADIOBUTTON = 0x40, DLGC_WANTCHARS = 0x80, DLGC_STATIC = 0x100, DLGC_BUTTON = 0x2000;

/// Owner drawing: control kinds, actions and states of WM_DRAWITEM.
constexpr uint32_t ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5;
constexpr uint32_t ODA_DRAWENTIRE = 0x1, ODA_SELECT = 0x2, ODA_FOCUS = 0x4;
constexpr uint32_t ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8,
                   ODS_FOCUS = 0x10, ODS_DEFAULT = 0x20, ODS_HOTLIGHT = 0x40, ODS_NOACCEL = 0x100,
                   ODS_NOFOCUSRECT = 0x200, ODS_COMBOBOXEDIT = 0x1000;

// --- BUTTON -----------------------------------------------------------------------------------
constexpr uint32_t BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                   BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7,
                   BS_AUTORADIOBUTTON = 0x9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF, BS_LEFTTEXT = 0x20,
                   BS_LEFT = 0x100, BS_RIGHT = 0x200, BS_CENTER = 0x300, BS_TOP = 0x400, BS_BOTTOM = 0x800,
                   BS_VCENTER = 0xC00, BS_PUSHLIKE = 0x1000, BS_MULTILINE = 0x2000, BS_NOTIFY = 0x4000,
                   BS_FLAT = 0x8000;
constexpr uint32_t BM_GETCHECK = 0xF0, BM_SETCHECK = 0xF1, BM_GETSTATE = 0xF2, BM_SETSTATE = 0xF3,
                   BM_SETSTYLE = 0xF4, BM_CLICK = 0xF5;
constexpr uint32_t BST_UNCHECKED = 0x0, BST_CHECKED = 0x1, BST_INDETERMINATE = 0x2, BST_PUSHED = 0x4,
                   BST_FOCUS = 0x8;
constexpr uint32_t BN_CLICKED = 0, BN_DOUBLECLICKED = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7;

// --- STATIC -----------------------------------------------------------------------------------
constexpr uint32_t SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80,
                   SS_NOTIFY = 0x100, SS_ENDELLIPSIS = 0x4000, SS_PATHELLIPSIS = 0x8000,
                   SS_WORDELLIPSIS = 0xC000;
constexpr uint32_t STN_CLICKED = 0, STN_DBLCLK = 1;

// --- EDIT -------------------------------------------------------------------------------------
constexpr uint32_t ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_UPPERCASE = 0x8,
                   ES_LOWERCASE = 0x10, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                   ES_NOHIDESEL = 0x100, ES_READONLY = 0x800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
constexpr uint32_t EM_GETSEL = 0xB0, EM_SETSEL = 0xB1, EM_GETRECT = 0xB2, EM_SCROLLCARET = 0xB7,
                   EM_GETMODIFY = 0xB8, EM_SETMODIFY = 0xB9, EM_GETLINECOUNT = 0xBA, EM_LINEINDEX = 0xBB,
                   EM_LINELENGTH = 0xC1, EM_REPLACESEL = 0xC2, EM_GETLINE = 0xC4, EM_LIMITTEXT = 0xC5,
                   EM_CANUNDO = 0xC6, EM_UNDO = 0xC7, EM_LINEFROMCHAR = 0xC9, EM_SETPASSWORDCHAR = 0xCC,
                   EM_EMPTYUNDOBUFFER = 0xCD, EM_GETFIRSTVISIBLELINE = 0xCE, EM_SETREADONLY = 0xCF,
                   EM_GETPASSWORDCHAR = 0xD2, EM_SETMARGINS = 0xD3, EM_GETMARGINS = 0xD4,
                   EM_GETLIMITTEXT = 0xD5;
constexpr uint32_t EC_LEFTMARGIN = 0x1, EC_RIGHTMARGIN = 0x2;
constexpr uint32_t EN_SETFOCUS = 0x100, EN_KILLFOCUS = 0x200, EN_CHANGE = 0x300, EN_UPDATE = 0x400,
                   EN_MAXTEXT = 0x501;

// --- LISTBOX ----------------------------------------------------------------------------------
constexpr uint32_t LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_NOREDRAW = 0x4, LBS_MULTIPLESEL = 0x8,
                   LBS_OWNERDRAWFIXED = 0x10, LBS_OWNERDRAWVARIABLE = 0x20, LBS_HASSTRINGS = 0x40,
                   LBS_USETABSTOPS = 0x80, LBS_NOINTEGRALHEIGHT = 0x100, LBS_MULTICOLUMN = 0x200,
                   LBS_WANTKEYBOARDINPUT = 0x400, LBS_EXTENDEDSEL = 0x800, LBS_DISABLENOSCROLL = 0x1000,
                   LBS_NODATA = 0x2000, LBS_NOSEL = 0x4000, LBS_COMBOBOX = 0x8000;
constexpr uint32_t LB_ADDSTRING = 0x180, LB_INSERTSTRING = 0x181, LB_DELETESTRING = 0x182,
                   LB_SELITEMRANGEEX = 0x183, LB_RESETCONTENT = 0x184, LB_SETSEL = 0x185,
                   LB_SETCURSEL = 0x186, LB_GETSEL = 0x187, LB_GETCURSEL = 0x188, LB_GETTEXT = 0x189,
                   LB_GETTEXTLEN = 0x18A, LB_GETCOUNT = 0x18B, LB_SELECTSTRING = 0x18C,
                   LB_GETTOPINDEX = 0x18E, LB_FINDSTRING = 0x18F, LB_GETSELCOUNT = 0x190,
                   LB_GETSELITEMS = 0x191, LB_SETTABSTOPS = 0x192, LB_GETHORIZONTALEXTENT = 0x193,
                   LB_SETHORIZONTALEXTENT = 0x194, LB_SETCOLUMNWIDTH = 0x195, LB_SETTOPINDEX = 0x197,
                   LB_GETITEMRECT = 0x198, LB_GETITEMDATA = 0x199, LB_SETITEMDATA = 0x19A,
                   LB_SELITEMRANGE = 0x19B, LB_SETANCHORINDEX = 0x19C, LB_GETANCHORINDEX = 0x19D,
                   LB_SETCARETINDEX = 0x19E, LB_GETCARETINDEX = 0x19F, LB_SETITEMHEIGHT = 0x1A0,
                   LB_GETITEMHEIGHT = 0x1A1, LB_FINDSTRINGEXACT = 0x1A2, LB_ITEMFROMPOINT = 0x1A9;
constexpr int32_t LB_ERR = -1, LB_ERRSPACE = -2;
constexpr uint32_t LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;

// --- COMBOBOX ---------------------------------------------------------------------------------
constexpr uint32_t CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_OWNERDRAWFIXED = 0x10,
                   CBS_OWNERDRAWVARIABLE = 0x20, CBS_AUTOHSCROLL = 0x40, CBS_OEMCONVERT = 0x80,
                   CBS_SORT = 0x100, CBS_HASSTRINGS = 0x200, CBS_NOINTEGRALHEIGHT = 0x400,
                   CBS_DISABLENOSCROLL = 0x800;
constexpr uint32_t CB_GETEDITSEL = 0x140, CB_LIMITTEXT = 0x141, CB_SETEDITSEL = 0x142, CB_ADDSTRING = 0x143,
                   CB_DELETESTRING = 0x144, CB_GETCOUNT = 0x146, CB_GETCURSEL = 0x147, CB_GETLBTEXT = 0x148,
                   CB_GETLBTEXTLEN = 0x149, CB_INSERTSTRING = 0x14A, CB_RESETCONTENT = 0x14B,
                   CB_FINDSTRING = 0x14C, CB_SELECTSTRING = 0x14D, CB_SETCURSEL = 0x14E,
                   CB_SHOWDROPDOWN = 0x14F, CB_GETITEMDATA = 0x150, CB_SETITEMDATA = 0x151,
                   CB_GETDROPPEDCONTROLRECT = 0x152, CB_SETITEMHEIGHT = 0x153, CB_GETITEMHEIGHT = 0x154,
                   CB_GETDROPPEDSTATE = 0x157, CB_FINDSTRINGEXACT = 0x158, CB_GETTOPINDEX = 0x15B,
                   CB_SETTOPINDEX = 0x15C, CB_GETDROPPEDWIDTH = 0x15F, CB_SETDROPPEDWIDTH = 0x160,
                   CB_GETCOMBOBOXINFO = 0x164, CB_SETMINVISIBLE = 0x1701, CB_GETMINVISIBLE = 0x1702;
constexpr int32_t CB_ERR = -1;
constexpr uint32_t CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
                   CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9,
                   CBN_SELENDCANCEL = 10;
/// CB_GETCOMBOBOXINFO's record.
struct TComboBoxInfo {
    TRect ItemRect;   ///< the selection field, client coordinates
    TRect ButtonRect; ///< the drop-down button (empty for CBS_SIMPLE)
    uint32_t ButtonState = 0;
    THwnd Combo{};
    THwnd Edit{}; ///< the edit part (CBS_DROPDOWN, CBS_SIMPLE), else the combo box itself
    THwnd List{}; ///< the list part
};

// --- SCROLLBAR --------------------------------------------------------------------------------
constexpr uint32_t SBS_HORZ = 0x0, SBS_VERT = 0x1;
constexpr uint32_t SBM_SETPOS = 0xE0, SBM_GETPOS = 0xE1, SBM_SETRANGE = 0xE2, SBM_GETRANGE = 0xE3,
                   SBM_ENABLE_ARROWS = 0xE4, SBM_SETRANGEREDRAW = 0xE6, SBM_SETSCROLLINFO = 0xE9,
                   SBM_GETSCROLLINFO = 0xEA;

// --- SysTabControl32 ---------------------------------------------------------------------------
constexpr uint32_t TCS_MULTILINE = 0x200, TCS_HOTTRACK = 0x40, TCS_FOCUSNEVER = 0x8000, TCS_BUTTONS = 0x100;
constexpr uint32_t TCM_FIRST = 0x1300, TCM_GETITEMCOUNT = 0x1304, TCM_DELETEITEM = 0x1308,
                   TCM_DELETEALLITEMS = 0x1309, TCM_GETITEMRECT = 0x130A, TCM_GETCURSEL = 0x130B,
                   TCM_SETCURSEL = 0x130C, TCM_HITTEST = 0x130D, TCM_ADJUSTRECT = 0x1328,
                   TCM_GETROWCOUNT = 0x132C, TCM_GETCURFOCUS = 0x132F, TCM_SETCURFOCUS = 0x1330,
                   TCM_GETITEMW = 0x133C, TCM_SETITEMW = 0x133D, TCM_INSERTITEMW = 0x133E;
constexpr uint32_t TCIF_TEXT = 0x1, TCIF_IMAGE = 0x2, TCIF_PARAM = 0x8;
/// The record of TCM_GETITEMW, TCM_SETITEMW and TCM_INSERTITEMW. Reading the text copies at most
/// TextMax - 1 units into Text (zero-ended) when Text is given, and always fills WholeText.
struct TTabItem {
    uint32_t Mask = 0;
    char16_t* Text = nullptr;
    int32_t TextMax = 0;
    intptr_t Param = 0;
    std::u16string WholeText;
};
constexpr int32_t TCN_SELCHANGE = -551, TCN_SELCHANGING = -552;

// --- msctls_trackbar32 -------------------------------------------------------------------------
constexpr uint32_t TBS_AUTOTICKS = 0x1, TBS_VERT = 0x2, TBS_HORZ = 0x0, TBS_ENABLESELRANGE = 0x20,
                   TBS_NOTICKS = 0x10;
constexpr uint32_t TBM_GETPOS = 0x400, TBM_GETRANGEMIN = 0x401, TBM_GETRANGEMAX = 0x402, TBM_SETPOS = 0x405,
                   TBM_SETRANGE = 0x406, TBM_SETRANGEMIN = 0x407, TBM_SETRANGEMAX = 0x408,
                   TBM_SETTICFREQ = 0x414, TBM_SETPAGESIZE = 0x415, TBM_GETPAGESIZE = 0x416,
                   TBM_SETLINESIZE = 0x417, TBM_GETLINESIZE = 0x418;
constexpr uint32_t TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4,
                   TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;

// --- msctls_progress32 -------------------------------------------------------------------------
constexpr uint32_t PBM_SETRANGE = 0x401, PBM_SETPOS = 0x402, PBM_DELTAPOS = 0x403, PBM_SETSTEP = 0x404,
                   PBM_STEPIT = 0x405, PBM_SETRANGE32 = 0x406, PBM_GETRANGE = 0x407, PBM_GETPOS = 0x408;

// --- msctls_updown32 ---------------------------------------------------------------------------
constexpr uint32_t UDS_WRAP = 0x1, UDS_SETBUDDYINT = 0x2, UDS_ALIGNRIGHT = 0x4, UDS_ARROWKEYS = 0x20,
                   UDS_HORZ = 0x40;
constexpr uint32_t UDM_SETRANGE = 0x465, UDM_GETRANGE = 0x466, UDM_SETPOS = 0x467, UDM_GETPOS = 0x468,
                   UDM_SETBUDDY = 0x469, UDM_GETBUDDY = 0x46A, UDM_SETRANGE32 = 0x46F, UDM_GETRANGE32 = 0x470,
                   UDM_SETPOS32 = 0x471, UDM_GETPOS32 = 0x472;
constexpr int32_t UDN_DELTAPOS = -722;
/// UDN_DELTAPOS's record: a nonzero answer refuses the change.
struct TUpDownNotify {
    TNotifyHeader Header;
    int32_t Pos = 0;
    int32_t Delta = 0;
};

// --- Accessibility -----------------------------------------------------------------------------

/// What assistive technology is told a window or a part of it is.
enum class TAccRole : uint8_t {
    None,
    Window,
    Dialog,
    Client,
    Pane,
    Grouping,
    StaticText,
    PushButton,
    CheckBox,
    RadioButton,
    EditableText,
    List,
    ListItem,
    ComboBox,
    ScrollBar,
    Slider,
    ProgressBar,
    PageTabList,
    PageTab,
    SpinBox,
    Graphic,
    Separator,
    ToolTip,
    HotkeyField,
    Tree,
    TreeItem
};
namespace accstate {
constexpr uint32_t Checked = 0x1, Mixed = 0x2, Pressed = 0x4, Selected = 0x8, Focused = 0x10,
                   Focusable = 0x20, ReadOnly = 0x40, Unavailable = 0x80, Invisible = 0x100,
                   DefaultButton = 0x200, Expanded = 0x400, Collapsed = 0x800, MultiSelectable = 0x1000,
                   Selectable = 0x2000, Protected = 0x4000, Checkable = 0x8000;
}
/// One accessible object: a window or a part of it without a window of its own.
struct TAccItem {
    TAccRole Role = TAccRole::None;
    std::u16string Name;
    std::u16string Value;
    uint32_t State = 0;
    TRect Rect; ///< client coordinates of the window that lists it
};
/// WM_GETOBJECT kinds: wParam, with lParam the address of a TAccItem to complete (describe) or of a
/// std::vector<TAccItem> to fill (parts). Windows answer 1 when they did something.
constexpr TWParam AccDescribe = 1, AccParts = 2;
/// Tells assistive technology that a window's description or parts changed.
void NotifyAccessibleChange(THwnd hwnd);

} // namespace host
