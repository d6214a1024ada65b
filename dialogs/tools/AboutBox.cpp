/*
 * Shows the modal window with the program's name, version and credits. The constructor loads the
 * stored layout, fills the label and reads the picture, which the paint handler then draws. A
 * picture that cannot be read leaves the window usable without it, and the layout's outcome is
 * kept in LayoutStatus.
 */
#include "dialogs/tools/AboutBox.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/PngImage.h"
#include "graphics/Resources.h"
#include "model/Units.h"
#include "platform/controls/TLabel.h"
#include "platform/system/SystemHelpers.h"

#include <string>

namespace dialogs {

TAboutForm::TAboutForm(platform::TComponent* owner)
    : TFormEx(owner), m_picture(std::make_unique<graphics::TPNGImage>())
{
    // Registration comes before loading, and Find has controls to return only once the layout is
    // loaded.
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    SetColor(graphics::SystemColor(5));
    if (auto* label = Find<platform::TLabel>("Lbl"))
        label->SetCaption(AboutText());
    // Null is what the paint handler tests and what Picture() then returns.
    if (!graphics::LoadPngResource("ABOUT", *m_picture).IsOk())
        m_picture.reset();
    OnPaint = [this](platform::TComponent*) {
        if (!m_picture)
            return;
        // The picture at the control margin, scaled with the interface font.
        const int32_t margin = model::ScaleByUIFont(8);
        const host::TRect area{margin, margin, margin + model::ScaleByUIFont(m_picture->Width()),
                               margin + model::ScaleByUIFont(m_picture->Height())};
        Canvas().StretchDraw(area, m_picture.get());
    };
}

TAboutForm::~TAboutForm() = default;

std::string TAboutForm::AboutText()
{
    // One number packs four parts, the last three holding two, two and three digits: 12034567
    // reads as 1.20.34.567.
    const int32_t v = platform::ProgramVersionNumber;
    const std::string version = std::to_string(v / 10000000) + "." + std::to_string(v / 100000 % 100) + "." +
                                std::to_string(v / 1000 % 100) + "." + std::to_string(v % 1000);
    return "Corvalen\rTraitement de texte\rVersion " + version +
           "\r\rÉcrit pour les auteurs de langue française : il ouvre leurs fichiers, les met en page "
           "fidèlement et ne perd jamais leur travail.\r\r© 2026 les développeurs de Corvalen.\r\r"
           "Corvalen s'appuie sur Qt, zlib, libjpeg, libpng, FreeType, HarfBuzz, fontconfig, ICU et "
           "Hunspell, "
           "chacun sous sa propre licence.";
}

void ShowAboutBox()
{
    TAboutForm form(nullptr);
    platform::RunModalAccepted(form);
}

} // namespace dialogs
