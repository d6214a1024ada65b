#pragma once

// The program's options edited on a working copy: every control of the eight pages is a row of one
// table, read and changed through the editor; OK copies the working set back and applies it, Annuler
// puts back what was shown live (colours, text rendering).

#include "dialogs/tools/OptionsShell.h"

#include "platform/settings/OptionRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// The kinds of control of the option pages.
enum class TOptionKind : uint8_t {
    Check,  ///< a bit of a flag set
    Choice, ///< a list of captions, one chosen
    Number, ///< a number in a range
    Text,   ///< a line of text
    Color,  ///< a colour box
    Button  ///< runs something
};

/// The flag sets a check box may stand for.
enum class TOptionFlags : uint8_t {
    General,
    GeneralOn,
    GeneralOff,
    View,
    Edit,
    LoadSave,
    Spelling,
    FullScreen,
    None
};

/// One control of an option page: its name in the layout, its page, its caption and for a check box
/// the bit it stands for (`Inverted`: checked means the bit is clear).
struct TOptionControl {
    const char* Name;
    int8_t Page;
    TOptionKind Kind;
    const char* Caption;
    TOptionFlags Flags = TOptionFlags::None;
    int8_t Bit = -1;
    bool Inverted = false;
};

/// Every control of the pages, page by page in the order shown.
const std::vector<TOptionControl>& OptionControls();
const TOptionControl* FindOptionControl(std::string_view name);
/// The captions of the category list, by page.
const std::vector<std::string>& OptionPageCaptions();
constexpr int OptionPageCount = 8;

/// The editor without its widgets. It takes a working copy of the live options when made and leaves
/// the live options alone until `Accept`.
class TOptionsEditor {
public:
    TOptionsEditor(TOptionsShell& shell, int page);
    ~TOptionsEditor();
    TOptionsEditor(const TOptionsEditor&) = delete;
    TOptionsEditor& operator=(const TOptionsEditor&) = delete;

    int Page() const { return m_page; }
    void SetPage(int page);
    int HelpContext() const { return 24000 + m_page; }
    /// The page the next editor opens at by default.
    static int LastPage();

    /// The working set (its records are the editor's own).
    platform::TGlobalDynamicOptions& Working();

    // Check boxes.
    bool Checked(std::string_view name) const;
    void SetChecked(std::string_view name, bool checked);
    bool Enabled(std::string_view name) const;

    // Lists of captions: the items, the chosen one (-1 none), choosing.
    std::vector<std::string> Items(std::string_view name) const;
    int Choice(std::string_view name) const;
    void Choose(std::string_view name, int index);

    // Numbers: the value shown (nullopt: the edit shows nothing), its range, a valid typed value.
    std::optional<int32_t> Number(std::string_view name) const;
    void SetNumber(std::string_view name, int32_t value);
    /// A number edit's range (twips for the end-of-line signal).
    static void NumberRange(std::string_view name, int32_t& min, int32_t& max);
    /// Tells an edit holds no valid number; OK and export are refused while one does.
    void SetNumberInvalid(std::string_view name, bool invalid);
    bool NumberInvalid(std::string_view name) const;
    /// The name of the first edit holding no valid number, else empty.
    std::string InvalidNumber() const;

    std::u16string Text(std::string_view name) const;
    void SetText(std::string_view name, std::u16string text);

    /// "Copier en tant que :": formats 0..3 RTF, HTML, plain text, bitmap.
    bool CopiesFormat(int format) const;
    void SetCopiesFormat(int format, bool copied);

    // Colours: the hyperlink colour of the working set; the others act on the live colour modes at once.
    uint32_t ColorValue(std::string_view name) const;
    void SetColorValue(std::string_view name, uint32_t color);
    uint32_t InterfaceColor() const;
    void SetInterfaceColor(uint32_t color);
    /// The interface-colour picker set the live colour and had it applied: Annuler puts it back.
    void InterfaceColorApplied() { m_colorsChanged = true; }
    /// The item of the document colours whose colour the colour box shows.
    int ColorItem() const { return m_colorItem; }
    void SetColorItem(int item);
    /// The colour stored for an item of the list (TColorScheme::DefaultColor: the item's own default).
    uint32_t ItemColor(int item) const;
    /// The entry of the colour scheme an item of the list stands for.
    static int ColorEntry(int item);
    void SetItemColor(uint32_t color);
    bool CanResetColors() const;
    void ResetColors();
    bool ColorsChanged() const { return m_colorsChanged; }

    // Folders and lists.
    const std::u16string& UserFolder() const { return m_userFolder; }
    /// A folder chosen in the browser; false, after saying so, for one that is not allowed. An empty
    /// path or the default folder chooses the default.
    bool ChooseUserFolder(const std::u16string& path);
    const std::vector<std::u16string>& FavoriteFonts() const { return m_favFonts; }
    void SetFavoriteFonts(std::vector<std::u16string> fonts);
    std::vector<int32_t>& FontSizes() { return Working().General->FontSizes; }
    void FontSizesChanged() { m_fontListsChanged = true; }

    /// Runs a page's button ("Formats et &modèles...", the template buttons and so on).
    void Press(std::string_view name);

    /// Writes the working set as a whole settings file; false when a number is not valid or writing
    /// failed (said to the user).
    bool Export(const std::u16string& fileName);
    /// Asks, then puts the file in place of the settings file and restarts. A file that is no
    /// settings file, or one that cannot be put in place, is refused with a message; nothing restarts.
    /// True when the program is to restart (the dialog then closes as cancelled).
    bool Import(const std::u16string& fileName);

    /// OK: false (nothing applied) while a number is not valid.
    bool Accept();
    /// Annuler: the live colours and rendering back, the working copy dropped.
    void Cancel();

private:
    bool Bit(TOptionFlags flags, int bit) const;
    void SetBit(TOptionFlags flags, int bit, bool on);
    void ApplyRestart();
    void Finish(bool ok);
    void ColorsModified();

    TOptionsShell& m_shell;
    int m_page = 0;
    uint8_t m_liveRender = 0;
    uint8_t m_liveFullScreen = 0;
    int m_liveZoom = 100;
    int m_zoom = 100;
    std::u16string m_liveUserFolder;
    std::u16string m_userFolder;
    std::vector<std::u16string> m_favFonts;
    bool m_fontListsChanged = false;
    bool m_colorsChanged = false;
    bool m_templatesOpened = false;
    int m_colorItem = 0;
    /// The view options shown are those of plain text files, not of formatted documents.
    bool m_plainTextView = false;
    int m_templateKind = 0;
    std::vector<std::string> m_invalid;
    bool m_finished = false;
};

} // namespace dialogs
