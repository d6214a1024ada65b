#pragma once

// "Enveloppes": one envelope for one recipient, or one per address chosen, printed from a hidden
// document or attached at the end of the active one; the envelope options and the two address styles.

#include "dialogs/tools/AddressBooks.h"
#include "docwindow/print/PrintDocument.h"
#include "editing/StructureServices.h"
#include "host/base/Geometry.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {
class TCanvas;
}
namespace model {
class TDoc;
struct TPageLineBox;
} // namespace model
namespace platform {
struct TEnvelopeOptions;
}

namespace dialogs {

/// One envelope size of the list: its name with the long side first, width the longer side (twips).
struct TEnvelopeSize {
    const char* Name;
    int32_t Width, Height;
};
const std::vector<TEnvelopeSize>& EnvelopeSizes();
/// The row whose dimensions agree within 20 twips, either way round; -1 for none.
int32_t FindEnvelopeSize(int32_t width, int32_t height);

/// A size row chosen: width the longer and height the shorter of its sides.
void ChooseEnvelopeSize(platform::TEnvelopeOptions& options, int32_t row);

/// The label after a position box: "de la largeur (%s)" or "de la hauteur (%s)" with the position
/// (hundredths of a percent) of the dimension (twips) as a length in the display unit.
std::u16string EnvelopePositionText(int32_t dimension, int32_t position, bool across);

/// Puts every value of the options outside its range back to its default, as damaged settings.
void RepairEnvelopeOptions(platform::TEnvelopeOptions& options);
/// The options as the envelope action takes them.
editing::TEnvelopeSettings EnvelopeSettingsFromOptions();
/// A windowless document holding the two address styles: "AddrFont" when it loads and holds both,
/// else the built-in ones (Arial 12 and 10 points), the stored string then cleared. The caller frees it.
model::TDoc* LoadEnvelopeStyleDocument();

/// Where an envelope lies on the printer's page for a feed kind (0..5): the print job's placement.
using docwindow::EnvelopeFeedOffset;

/// The picture of a feed kind (0..5) among the envelope feed pictures: face up first, then face down.
constexpr int32_t EnvelopeFeedPicture(int32_t feed, bool faceUp)
{
    return 1000000030 + (faceUp ? 0 : 6) + feed;
}

/// Envelopes already in a document that "Imprimer la ou les enveloppes sélectionnées" prints: the pages
/// of the selection (one range) or of the caret's page, when they hold an envelope address.
struct TEnvelopePrintRange {
    bool Found = false;
    int32_t FirstPage = -1, LastPage = -1;
};
/// Looks on the document's laid-out pages. With no selection and no envelope on the caret's page,
/// envelope pages at the document's end move the caret to the end of the main text, and they are found
/// there.
TEnvelopePrintRange FindEnvelopesToPrint(model::TDoc& doc);
/// The same over given pages: `boxes` as the view lists them, `pages` laid out, the caret on `caretPage`.
TEnvelopePrintRange FindEnvelopesToPrint(model::TDoc& doc, const std::vector<model::TPageLineBox>& boxes,
                                         int32_t pages, int32_t caretPage);

/// What the dialog holds besides the options.
struct TEnvelopeRequest {
    int32_t Mode = 1; ///< 1 one recipient, 2 the addresses chosen, 3 envelopes already in the document
    std::u16string Recipient;
    TEnvAddressList Addresses;
    std::u16string Sender;
    bool OmitSender = false;
};

/// Checks before printing or attaching: the message and the control it concerns; empty when fine.
struct TEnvelopeCheck {
    std::string Message;
    const char* Control = "";
};
TEnvelopeCheck CheckEnvelope(const TEnvelopeRequest& request);

/// Adds the envelopes at the caret of `doc` (at the end of its main text first): one per recipient,
/// the sender unless omitted; one undo removes them all. `separate`: a hidden document of its own.
void BuildEnvelopes(model::TDoc& doc, const TEnvelopeRequest& request, bool separate);

/// How envelopes print: their pages (every page when FirstPage is -1) and how they enter the printer.
struct TEnvelopePrint {
    int32_t FirstPage = -1, LastPage = -1;
    int32_t Feed = 5;
    bool FaceUp = false;
};

/// What the dialog needs of the program around it.
struct TEnvelopeShell {
    /// Prints envelopes: a document made for the job, or the active one's envelope pages; true when
    /// printed.
    std::function<bool(model::TDoc& doc, const TEnvelopePrint& print)> Print;
    /// The document envelopes are attached to: the active one, else a new one (nullptr: none).
    std::function<model::TDoc*()> AttachTarget;
    /// The active document, where envelopes already made are looked for (nullptr: none).
    std::function<model::TDoc*()> ActiveDocument;
    /// Paints a command picture (the feed pictures); without it the boxes show their frames only.
    std::function<void(graphics::TCanvas& canvas, const host::TRect& rect, int32_t picture)> PaintPicture;
};

/// The form on its stored layout over a request.
class TEnvelopeForm : public platform::TStdDlgForm {
public:
    TEnvelopeForm(platform::TComponent* owner, TEnvelopeRequest& request, const TEnvelopeShell& shell);
    ~TEnvelopeForm() override;
    const char* ClassName() const override { return "TEnvelopeForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    void ShowState();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
    /// The three buttons: "I&mprimer", "&Joindre au document", "Fermer".
    void OKBtnClick(platform::TComponent* sender);

    /// What mode 3 would print (found when the form opened).
    const TEnvelopePrintRange& EnvelopesFound() const { return m_found; }
    /// "&Police..." and "Pol&ice...": the font dialog on the recipient's (36) or the sender's (37)
    /// address style; on OK both styles are kept as "AddrFont".
    void EditAddressFont(int32_t styleId);
    /// The zoom button and a click on the preview: one envelope laid out at 100 % in a window of its
    /// own, once the checks pass.
    void ShowZoomedPreview();

private:
    void ReadControls();
    /// A size or position box changed: its value, when valid, goes to the options.
    void NumberChanged(platform::TComponent* sender);
    void PaintFeed(int32_t feed);
    void PaintPreview();
    /// The six number boxes, each checked with its own warning; false at the first invalid one.
    bool ValidateNumbers();
    /// Mode 3's compact arrangement around the feed panel, or the design-time one.
    void Arrange(bool compact);
    TEnvelopeRequest& m_request;
    const TEnvelopeShell& m_shell;
    TEnvelopePrintRange m_found;
    model::TDoc* m_active = nullptr;
    bool m_filling = false;
    bool m_compact = false;
    /// The design-time places of the controls the compact arrangement moves, and the form's height.
    std::vector<std::pair<platform::TControl*, host::TRect>> m_designPlaces;
    int32_t m_designHeight = 0;
};

/// Command "Enveloppes".
void ShowEnvelopes(const TEnvelopeShell& shell);

} // namespace dialogs
