#pragma once

// What layout asks of the layers above it, and the services it provides to the
// model's registry.

#include "host/base/ServiceRegistry.h"

namespace model {
class TFontFacts;
class TLineFitting;
class TViewServices;
} // namespace model

namespace layout {

class TFontChangeListener;
class TFontNameQuestions;
class THyphManager;
class TSpellingChecks;
class TPrinterMargins;
class TOverlaySource;

/// Everything layout calls in the layers above it, one slot per interface. The
/// program installs the real ones at start-up; tests install fakes. An interface
/// nobody installed answers through its null object, which does nothing,
/// returns the documented default and reports the call. Not owned.
class TLayoutRegistry final : public host::TServiceRegistry {
public:
    TLayoutRegistry();
    ~TLayoutRegistry();

    /// Hyphenation points by language (the language tools).
    THyphManager& Hyphenation() const { return m_hyphenation.Get(); }
    /// The font manager's questions to the user (the platform layer's message boxes).
    TFontNameQuestions& FontQuestions() const { return m_fontQuestions.Get(); }
    /// Told when the installed fonts changed (documents and the symbol dialog).
    TFontChangeListener& FontChanges() const { return m_fontChanges.Get(); }
    /// Checking lines before they are painted (the spell checker).
    TSpellingChecks& Spelling() const { return m_spelling.Get(); }
    /// The default printer's unprintable margins (printing), for print preview.
    TPrinterMargins& Printer() const { return m_printer.Get(); }
    /// The ranges highlighted like a selection in their own colours (the panels).
    TOverlaySource& Overlays() const { return m_overlays.Get(); }

    void Install(THyphManager* service) { m_hyphenation.Install(service); }
    void Install(TFontNameQuestions* service) { m_fontQuestions.Install(service); }
    void Install(TFontChangeListener* service) { m_fontChanges.Install(service); }
    void Install(TSpellingChecks* service) { m_spelling.Install(service); }
    void Install(TPrinterMargins* service) { m_printer.Install(service); }
    void Install(TOverlaySource* service) { m_overlays.Install(service); }
    void Uninstall(const THyphManager* service) { m_hyphenation.Uninstall(service); }
    void Uninstall(const TFontNameQuestions* service) { m_fontQuestions.Uninstall(service); }
    void Uninstall(const TFontChangeListener* service) { m_fontChanges.Uninstall(service); }
    void Uninstall(const TSpellingChecks* service) { m_spelling.Uninstall(service); }
    void Uninstall(const TPrinterMargins* service) { m_printer.Uninstall(service); }
    void Uninstall(const TOverlaySource* service) { m_overlays.Uninstall(service); }

    void Reset() override;

private:
    host::TServiceSlot<THyphManager> m_hyphenation;
    host::TServiceSlot<TFontNameQuestions> m_fontQuestions;
    host::TServiceSlot<TFontChangeListener> m_fontChanges;
    host::TServiceSlot<TSpellingChecks> m_spelling;
    host::TServiceSlot<TPrinterMargins> m_printer;
    host::TServiceSlot<TOverlaySource> m_overlays;
};

/// Layout's registry of the program.
TLayoutRegistry& Services();

/// Line fitting for the paragraph code, for the model's registry.
model::TLineFitting& LineFittingService();
/// What the font manager knows of registered fonts, for the model's registry: it
/// answers through the font manager while one lives, and as a null object
/// (reported) otherwise.
const model::TFontFacts& FontFactsService();
/// Pages, the box tree and the view, for the model's registry (installed at
/// start-up after line fitting).
model::TViewServices& ViewServices();

/// Installs into the model's registry what layout provides it: line fitting,
/// the font facts, the pictures of shapes and the view services.
void InstallDefaultServices();

} // namespace layout
