#pragma once

#include "host/base/Geometry.h"
#include "host/base/ServiceRegistry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

class TPar;
class TLine;

/// The part of a paragraph's content stream still to be fitted into lines.
struct TStreamCursor {
    const uint8_t* Pointer = nullptr;
    size_t BytesLeft = 0;
};

/// The floating shapes a paragraph's lines flow around, owned by the flow engine,
/// and the row of pieces being filled. Rectangles and points in twips.
///
/// Before fitting a piece the paragraph code appends a segment at (X, Y) of zero
/// width to Segments. Line fitting widens the last segment as the piece fills,
/// gives every segment of the row the row's height, and when the piece meets an
/// exclusion or the right limit it moves X to where the next piece may start
/// (NoRoom: nothing more fits on this row).
struct TWrapRecord {
    static constexpr int32_t NoRoom = 0x7FFFFFFF;

    std::vector<host::TRect> Exclusions;
    int32_t X = 0; // where the next piece starts
    int32_t Y = 0; // top of the current row
    int32_t RightLimit = 0;
    int32_t MinPieceWidth = 1;
    int32_t RowHeight = 0;             // height of the current row so far
    int32_t FilledWidth = 0;           // width filled in the last segment
    std::vector<host::TRect> Segments; // the current row's pieces, the last being filled
};

/// Line fitting as the paragraph code calls it. The layout library provides it;
/// the program installs it at start-up and tests install fakes.
class TLineFitting {
public:
    virtual ~TLineFitting();

    /// Makes the paragraph's tab table current, converts the running character
    /// format's size and kerning threshold to layout units and selects its screen
    /// font. False when the paragraph cannot be fitted: it then keeps its lines.
    virtual bool BeginParagraphFitting(TPar& paragraph) = 0;
    /// Fits one line from the cursor and advances it past the line's elements.
    /// `text` is the paragraph's plain text. With a wrap record the line is the
    /// last segment of the record's row.
    virtual void FitLine(TLine& line, TStreamCursor& cursor, const char16_t* text, TWrapRecord* wrap) = 0;
    /// Aligns or justifies the line and computes its height once breaking is done.
    virtual void FinishLine(TLine& line, const char16_t* text) = 0;
};

/// What paragraphs read of the spell-check manager to keep their check state.
class TSpellcheckFacts {
public:
    virtual ~TSpellcheckFacts();

    /// Raised each time the checkers' word lists are reset; older states are stale.
    virtual uint32_t Generation() const = 0;
    /// Number of dictionaries; paragraphs keep one word per dictionary.
    virtual int32_t DictionaryCount() const = 0;
};

class TModelOptions;
class TPlatformServices;
class TDocWindowFactory;
class TShellServices;
class TControlBoardServices;
class TFormatDialogs;
class TViewServices;
class TDocEditingServices;
class TFileServices;
class TLanguageFacts;
class TFontFacts;
class TPaletteGraphics;
class TPictureServices;

/// Everything the model calls in the layers above it, one slot per interface
/// (the interfaces are declared in DocServices.h, Handles.h, Colors.h and here).
/// The program installs the real ones at start-up in one place; tests install
/// fakes. An interface nobody installed answers through its null object, which
/// does nothing, returns the documented default and reports the call
/// (host/base/ServiceRegistry.h). Installed objects are not owned.
class TModelRegistry final : public host::TServiceRegistry {
public:
    TModelRegistry();
    ~TModelRegistry();

    /// Option values (the options holder).
    TModelOptions& Options() const { return m_options.Get(); }
    /// The platform layer: message boxes, keys, folders, system data, switches.
    TPlatformServices& Platform() const { return m_platform.Get(); }
    /// Makes the window of an editing document (the document window layer).
    TDocWindowFactory& DocWindows() const { return m_docWindows.Get(); }
    TShellServices& Shell() const { return m_shell.Get(); }
    TControlBoardServices& ControlBoard() const { return m_controlBoard.Get(); }
    TFormatDialogs& FormatDialogs() const { return m_formatDialogs.Get(); }
    /// Document-level layout: pages, arrangement, repainting, the box tree.
    TViewServices& View() const { return m_view.Get(); }
    /// Document-level editing: operations, fields, lists, sections.
    TDocEditingServices& Editing() const { return m_editing.Get(); }
    TFileServices& Files() const { return m_files.Get(); }
    /// The language tools' word lists.
    TLanguageFacts& Language() const { return m_language.Get(); }
    TLineFitting& LineFitting() const { return m_lineFitting.Get(); }
    const TSpellcheckFacts& Spellcheck() const { return m_spellcheck.Get(); }
    /// What the font manager knows of registered fonts.
    const TFontFacts& Fonts() const { return m_fonts.Get(); }
    /// System colours and brushes of the graphics layer.
    TPaletteGraphics& Palette() const { return m_palette.Get(); }
    /// Decoding the pictures of shapes (the graphics layer).
    TPictureServices& Pictures() const { return m_pictures.Get(); }

    /// Installs an interface (nullptr puts the null object back).
    void Install(TModelOptions* service) { m_options.Install(service); }
    void Install(TPlatformServices* service) { m_platform.Install(service); }
    void Install(TDocWindowFactory* service) { m_docWindows.Install(service); }
    void Install(TShellServices* service) { m_shell.Install(service); }
    void Install(TControlBoardServices* service) { m_controlBoard.Install(service); }
    void Install(TFormatDialogs* service) { m_formatDialogs.Install(service); }
    void Install(TViewServices* service) { m_view.Install(service); }
    void Install(TDocEditingServices* service) { m_editing.Install(service); }
    void Install(TFileServices* service) { m_files.Install(service); }
    void Install(TLanguageFacts* service) { m_language.Install(service); }
    void Install(TLineFitting* service) { m_lineFitting.Install(service); }
    void Install(const TSpellcheckFacts* service) { m_spellcheck.Install(service); }
    void Install(const TFontFacts* service) { m_fonts.Install(service); }
    void Install(TPaletteGraphics* service) { m_palette.Install(service); }
    void Install(TPictureServices* service) { m_pictures.Install(service); }
    /// Puts the null object back when `service` is the one installed.
    void Uninstall(const TModelOptions* service) { m_options.Uninstall(service); }
    void Uninstall(const TPlatformServices* service) { m_platform.Uninstall(service); }
    void Uninstall(const TDocWindowFactory* service) { m_docWindows.Uninstall(service); }
    void Uninstall(const TShellServices* service) { m_shell.Uninstall(service); }
    void Uninstall(const TControlBoardServices* service) { m_controlBoard.Uninstall(service); }
    void Uninstall(const TFormatDialogs* service) { m_formatDialogs.Uninstall(service); }
    void Uninstall(const TViewServices* service) { m_view.Uninstall(service); }
    void Uninstall(const TDocEditingServices* service) { m_editing.Uninstall(service); }
    void Uninstall(const TFileServices* service) { m_files.Uninstall(service); }
    void Uninstall(const TLanguageFacts* service) { m_language.Uninstall(service); }
    void Uninstall(const TLineFitting* service) { m_lineFitting.Uninstall(service); }
    void Uninstall(const TSpellcheckFacts* service) { m_spellcheck.Uninstall(service); }
    void Uninstall(const TFontFacts* service) { m_fonts.Uninstall(service); }
    void Uninstall(const TPaletteGraphics* service) { m_palette.Uninstall(service); }
    void Uninstall(const TPictureServices* service) { m_pictures.Uninstall(service); }

    void Reset() override;

private:
    host::TServiceSlot<TModelOptions> m_options;
    host::TServiceSlot<TPlatformServices> m_platform;
    host::TServiceSlot<TDocWindowFactory> m_docWindows;
    host::TServiceSlot<TShellServices> m_shell;
    host::TServiceSlot<TControlBoardServices> m_controlBoard;
    host::TServiceSlot<TFormatDialogs> m_formatDialogs;
    host::TServiceSlot<TViewServices> m_view;
    host::TServiceSlot<TDocEditingServices> m_editing;
    host::TServiceSlot<TFileServices> m_files;
    host::TServiceSlot<TLanguageFacts> m_language;
    host::TServiceSlot<TLineFitting> m_lineFitting;
    host::TServiceSlot<const TSpellcheckFacts> m_spellcheck;
    host::TServiceSlot<const TFontFacts> m_fonts;
    host::TServiceSlot<TPaletteGraphics> m_palette;
    host::TServiceSlot<TPictureServices> m_pictures;
};

/// The model's registry of the program.
TModelRegistry& Services();

} // namespace model
