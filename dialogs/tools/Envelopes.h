#pragma once

// "Enveloppes": one envelope for one recipient, or one per address chosen, printed from a hidden
// document or attached at the end of the active one; the envelope options and the two address styles.

#include "dialogs/tools/AddressBooks.h"
#include "editing/StructureServices.h"
#include "host/base/Geometry.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}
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

/// Puts every value of the options outside its range back to its default, as damaged settings.
void RepairEnvelopeOptions(platform::TEnvelopeOptions& options);
/// The options as the envelope action takes them.
editing::TEnvelopeSettings EnvelopeSettingsFromOptions();
/// A windowless document holding the two address styles: "AddrFont" when it loads and holds both,
/// else the built-in ones (Arial 12 and 10 points), the stored string then cleared. The caller frees it.
model::TDoc* LoadEnvelopeStyleDocument();

/// Where an envelope of `envelope` size lies on the printer's page for a feed kind (0..5).
host::TPoint EnvelopeFeedOffset(int32_t feed, bool faceUp, host::TSize page, host::TSize envelope);

/// What the dialog holds besides the options.
struct TEnvelopeRequest {
    int32_t Mode = 1; ///< 1 one recipient, 2 the addresses chosen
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

/// What the dialog needs of the program around it.
struct TEnvelopeShell {
    /// Prints a document made for the job (its pages are envelopes); true when printed.
    std::function<bool(model::TDoc& doc)> Print;
    /// The document envelopes are attached to: the active one, else a new one (nullptr: none).
    std::function<model::TDoc*()> AttachTarget;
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

private:
    void ReadControls();
    TEnvelopeRequest& m_request;
    const TEnvelopeShell& m_shell;
    bool m_filling = false;
};

/// Runs the form modally. Tests replace it.
std::function<void(TEnvelopeForm& form)>& EnvelopeFormRunner();
/// Command "Enveloppes".
void ShowEnvelopes(const TEnvelopeShell& shell);

} // namespace dialogs
