// Keyboard layouts through xkbcommon: the X server's keymap (its groups are
// the installed layouts), or a keymap compiled from pinned layout names.

#include "host/locale/KeyboardLayouts.h"

#include "host/locale/Language.h"

#include <xcb/xcb.h>
// The XKB protocol header names a member "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace host {

namespace keyboard_detail {

// Context and keymap are reference counted by xkbcommon, so this drops the one reference that the
// unique_ptr holds.
struct TContextDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct TKeymapDeleter {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct TConnectionDeleter {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

/// The process's keymap: pinned names, or the X server's, read again on
/// each refresh.
struct TKeymapState {
    // Empty means the X server decides. A list such as "us,fr" replaces it as the source, and the
    // Caps Lock calls then return false without asking the server.
    std::string Pinned;
    // Changed by ActivateKeyboardLayout only while names are pinned, and set back to 0 by each
    // pinning, so without a pin it stays 0 and serves as the "unknown" answer.
    int PinnedActive = 0;
    std::unique_ptr<xkb_context, TContextDeleter> Context;
    // Null means nothing is compiled for the current source; Ready takes that as the signal to
    // refresh.
    std::unique_ptr<xkb_keymap, TKeymapDeleter> Keymap;
    std::unique_ptr<xcb_connection_t, TConnectionDeleter> Connection;
    // The XKB id of the core keyboard. It is valid whenever Connection is set, because ConnectToX
    // drops the connection if the id cannot be had.
    int32_t Device = -1;
    // Remembers a first attempt even if it failed, so that a process without a display does not
    // try to connect again on each query.
    bool XTried = false;
    // One entry per keymap group in group order, so an index into this list is also the group
    // number sent to the server.
    std::vector<TKeyboardLayout> Layouts;
};

TKeymapState& State()
{
    static TKeymapState state;
    return state;
}

// Empty fields are kept so that positions go on matching keymap groups: "us,,fr" gives three
// names, and an empty text gives one empty name.
std::vector<std::string> SplitNames(std::string_view text)
{
    std::vector<std::string> names;
    size_t start = 0;
    // The bound is inclusive so that a trailing comma still yields its empty last name: for "us,"
    // the second round starts at 3, which equals the size.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string_view::npos ? text.size() : comma;
        names.emplace_back(text.substr(start, end - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return names;
}

xkb_context* Context(TKeymapState& s)
{
    // Created at first use and kept. The flag makes xkbcommon ignore the XKB_DEFAULT_* variables,
    // so pinned names compile the same way in each environment.
    if (!s.Context)
        s.Context.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    return s.Context.get();
}

// Replaces the keymap and its layout list from comma-separated names. On failure the old layout
// list is left in place, and Refresh then supplies another one.
bool CompileFromNames(TKeymapState& s, const std::string& layouts)
{
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    // The pointer is borrowed from the argument, which outlives the compile call below.
    names.layout = layouts.c_str();
    if (!Context(s))
        return false;
    s.Keymap.reset(xkb_keymap_new_from_names(Context(s), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!s.Keymap)
        return false;
    s.Layouts.clear();
    const std::vector<std::string> list = SplitNames(layouts);
    const xkb_layout_index_t count = xkb_keymap_num_layouts(s.Keymap.get());
    for (xkb_layout_index_t i = 0; i < count; ++i) {
        // The compiled keymap decides how many layouts there are: names beyond its groups are
        // dropped, and a group without a name is called "us".
        const std::string name = i < list.size() ? list[i] : std::string("us");
        s.Layouts.push_back({name, LanguageOfKeyboardLayout(name)});
    }
    return true;
}

// Opens the connection once and keeps it. On success both Connection and Device are usable; on
// each failure path Connection is null again.
bool ConnectToX(TKeymapState& s)
{
    if (s.Connection)
        return true;
    if (s.XTried)
        return false;
    s.XTried = true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    s.Connection.reset(xcb_connect(nullptr, nullptr));
    // xcb reports a failed connect through an error state on the object it returns, and that
    // object must still be disconnected, which reset does.
    if (!s.Connection || xcb_connection_has_error(s.Connection.get())) {
        s.Connection.reset();
        return false;
    }
    // The extension has to be negotiated on this connection before the device id, keymap or state
    // can be asked for. The call returns 0 on failure.
    if (!xkb_x11_setup_xkb_extension(s.Connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION,
                                     XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
                                     nullptr, nullptr, nullptr, nullptr)) {
        s.Connection.reset();
        return false;
    }
    s.Device = xkb_x11_get_core_keyboard_device_id(s.Connection.get());
    if (s.Device < 0)
        s.Connection.reset();
    return s.Device >= 0;
}

/// The layout names the server's keymap was built from (the root window's
/// "_XKB_RULES_NAMES": rules, model, layouts, variants, options).
std::vector<std::string> ServerLayoutNames(xcb_connection_t* c)
{
    static constexpr char atomName[] = "_XKB_RULES_NAMES";
    // The 1 asks for the atom only if it already exists, so a server where nobody set the property
    // answers XCB_ATOM_NONE instead of creating it.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(atomName)), atomName), nullptr);
    if (!atom)
        return {};
    const xcb_atom_t property = atom->atom;
    std::free(atom);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || property == XCB_ATOM_NONE)
        return {};
    // The length is counted in 32-bit units, so up to 4096 bytes are read.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, property, XCB_ATOM_STRING, 0, 1024), nullptr);
    if (!reply)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    // Copied by length, since the value contains NULs, and before the reply that owns the bytes is
    // freed.
    const std::string value(bytes, size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    // Fields are separated by NUL; the third is the layout list.
    size_t start = 0;
    // Skips rules and model. With "evdev", "pc105" and "us,fr" the NULs at 5 and 11 move the start
    // to 6 and then 12, where the layouts begin.
    for (int field = 0; field < 2; ++field) {
        const size_t nul = value.find('\0', start);
        if (nul == std::string::npos)
            return {};
        start = nul + 1;
    }
    const size_t end = value.find('\0', start);
    return SplitNames(std::string_view(value).substr(start, end == std::string::npos ? end : end - start));
}

bool ReadFromServer(TKeymapState& s)
{
    if (!ConnectToX(s) || !Context(s))
        return false;
    // The keymap gives the groups and the root window property only their names, so a missing
    // property still leaves a working keymap with groups called "us".
    s.Keymap.reset(xkb_x11_keymap_new_from_device(Context(s), s.Connection.get(), s.Device,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!s.Keymap)
        return false;
    const std::vector<std::string> names = ServerLayoutNames(s.Connection.get());
    s.Layouts.clear();
    const xkb_layout_index_t count = xkb_keymap_num_layouts(s.Keymap.get());
    for (xkb_layout_index_t i = 0; i < count; ++i) {
        const std::string name = i < names.size() ? names[i] : std::string("us");
        s.Layouts.push_back({name, LanguageOfKeyboardLayout(name)});
    }
    return true;
}

// Chooses the source. Pinned names that do not compile fall back to "us" and not to the X server,
// so a pin never lets the desktop's layouts through.
void Refresh(TKeymapState& s)
{
    if (!s.Pinned.empty() && CompileFromNames(s, s.Pinned))
        return;
    if (s.Pinned.empty() && ReadFromServer(s))
        return;
    if (!CompileFromNames(s, "us")) {
        // Even "us" did not compile. One layout is still listed, but with no keymap characters are
        // translated to themselves, and the next Ready tries again.
        s.Keymap.reset();
        s.Layouts = {{"us", 0x0409}};
    }
}

TKeymapState& Ready()
{
    TKeymapState& s = State();
    // An existing keymap is reused as it is; a change of the server's layouts shows after the next
    // InstalledKeyboardLayouts call, which refreshes unconditionally.
    if (!s.Keymap)
        Refresh(s);
    return s;
}

/// The key and level (0 or 1: without or with Shift) typing a character in a layout.
bool FindKey(xkb_keymap* keymap, xkb_layout_index_t layout, char32_t c, xkb_keycode_t& key,
             xkb_level_index_t& level)
{
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap); k <= last; ++k) {
        // The level count is checked per key and layout, since a key may have one level or none in
        // this layout.
        for (xkb_level_index_t l = 0; l < 2 && l < xkb_keymap_num_levels_for_key(keymap, k, layout); ++l) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, k, layout, l, &syms);
            // Keys that give several symbols at once are passed over. The first match in keycode
            // order wins when more than one key types the character.
            if (count == 1 && xkb_keysym_to_utf32(syms[0]) == c) {
                key = k;
                level = l;
                return true;
            }
        }
    }
    return false;
}

} // namespace keyboard_detail

std::vector<TKeyboardLayout> InstalledKeyboardLayouts()
{
    keyboard_detail::TKeymapState& s = keyboard_detail::State();
    keyboard_detail::Refresh(s);
    return s.Layouts;
}

int ActiveKeyboardLayout()
{
    keyboard_detail::TKeymapState& s = keyboard_detail::Ready();
    if (!s.Pinned.empty() || !s.Connection || !s.Keymap)
        return s.PinnedActive;
    // A new state is fetched on each call, because the group may be switched outside this process
    // at any moment.
    xkb_state* state = xkb_x11_state_new_from_device(s.Keymap.get(), s.Connection.get(), s.Device);
    if (!state)
        return 0;
    const int layout = int(xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
    xkb_state_unref(state);
    return layout;
}

bool ActivateKeyboardLayout(int index)
{
    keyboard_detail::TKeymapState& s = keyboard_detail::Ready();
    // The index is checked against the list last read, which also keeps it within the groups of
    // the current keymap.
    if (index < 0 || index >= int(s.Layouts.size()))
        return false;
    if (!s.Pinned.empty()) {
        s.PinnedActive = index;
        return true;
    }
    if (!s.Connection)
        return false;
    // The 1 and the index lock the group; the zero masks leave modifier locks, modifier latches
    // and the latched group alone.
    const xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(
        s.Connection.get(), xcb_xkb_device_spec_t(s.Device), 0, 0, 1, uint8_t(index), 0, 0, 0);
    // Waits for the server's answer, so the new group is in force when true is returned.
    xcb_generic_error_t* error = xcb_request_check(s.Connection.get(), cookie);
    if (error) {
        std::free(error);
        return false;
    }
    return true;
}

char16_t TranslateKeyboardChar(char16_t c, int from, int to)
{
    keyboard_detail::TKeymapState& s = keyboard_detail::Ready();
    const int count = int(s.Layouts.size());
    if (!s.Keymap || from < 0 || to < 0 || from >= count || to >= count)
        return c;
    xkb_keycode_t key = 0;
    xkb_level_index_t level = 0;
    // Finds the physical key first, then reads the same key and level in the target. With "us,fr",
    // 'q' from 0 to 1 gives 'a', and 'Q' gives 'A' through level 1.
    if (!keyboard_detail::FindKey(s.Keymap.get(), xkb_layout_index_t(from), c, key, level))
        return c;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(s.Keymap.get(), key, xkb_layout_index_t(to), level, &syms) != 1)
        return c;
    const uint32_t out = xkb_keysym_to_utf32(syms[0]);
    // Zero means the symbol is no character (a dead key, for example); values above 0xFFFF or in
    // the surrogate range do not fit one char16_t.
    if (out == 0 || out > 0xFFFF || (out >= 0xD800 && out <= 0xDFFF))
        return c;
    return char16_t(out);
}

uint16_t LanguageOfKeyboardLayout(std::string_view name)
{
    // Layout names are mostly countries; those that are not a language's tag.
    static constexpr struct {
        const char* Name;
        uint16_t Id;
    } countries[] = {
        {"us", 0x0409}, {"gb", 0x0809}, {"be", 0x080C},    {"ch", 0x0807},  {"ca", 0x0C0C}, {"br", 0x0416},
        {"pt", 0x0816}, {"at", 0x0C07}, {"se", 0x041D},    {"dk", 0x0406},  {"no", 0x0414}, {"cz", 0x0405},
        {"gr", 0x0408}, {"ua", 0x0422}, {"il", 0x040D},    {"ara", 0x0401}, {"jp", 0x0411}, {"kr", 0x0412},
        {"cn", 0x0804}, {"ie", 0x1809}, {"latam", 0x580A}, {"ee", 0x0425},  {"si", 0x0424}, {"ir", 0x0429},
        {"in", 0x0439}, {"vn", 0x042A}, {"by", 0x0423},    {"rs", 0x0C1A},  {"pl", 0x0415}, {"nl", 0x0413},
    };
    // Must come before the tag lookup, because several country names are also language codes: "be"
    // would become Belarusian, "ca" Catalan and "se" Northern Sami.
    for (const auto& country : countries)
        if (name == country.Name)
            return country.Id;
    if (const TLanguageInfo* info = FindLanguageByTag(name))
        return info->LanguageId;
    return 0x0409;
}

void PinKeyboardLayouts(std::string_view layouts)
{
    keyboard_detail::TKeymapState& s = keyboard_detail::State();
    s.Pinned = std::string(layouts);
    s.PinnedActive = 0;
    // Dropping the keymap forces the next Ready to build from the new source. The X connection is
    // kept for the time the pin is lifted.
    s.Keymap.reset();
    s.Layouts.clear();
}

bool CapsLockOn()
{
    keyboard_detail::TKeymapState& s = keyboard_detail::State();
    if (!s.Pinned.empty() || !keyboard_detail::ConnectToX(s))
        return false;
    xcb_xkb_get_state_reply_t* reply = xcb_xkb_get_state_reply(
        s.Connection.get(), xcb_xkb_get_state(s.Connection.get(), xcb_xkb_device_spec_t(s.Device)), nullptr);
    if (!reply)
        return false;
    // Looks at locked modifiers and not at the effective ones, so merely holding the key down does
    // not count.
    const bool on = (reply->lockedMods & XCB_MOD_MASK_LOCK) != 0;
    std::free(reply);
    return on;
}

bool ClearCapsLock()
{
    keyboard_detail::TKeymapState& s = keyboard_detail::State();
    if (!s.Pinned.empty() || !keyboard_detail::ConnectToX(s))
        return false;
    // The mask names Lock and the value beside it is 0, so that one lock is released; others such
    // as Num Lock, and the group, stay as they are.
    const xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(
        s.Connection.get(), xcb_xkb_device_spec_t(s.Device), XCB_MOD_MASK_LOCK, 0, 0, 0, 0, 0, 0);
    xcb_generic_error_t* error = xcb_request_check(s.Connection.get(), cookie);
    if (error) {
        std::free(error);
        return false;
    }
    return true;
}

} // namespace host
