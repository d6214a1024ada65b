#pragma once

// "À propos de Corvalen": the program's name, version and credits beside its picture.

#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>
#include <string>

namespace graphics {
class TBitmap;
}

namespace dialogs {

class TAboutForm : public platform::TFormEx {
public:
    explicit TAboutForm(platform::TComponent* owner);
    ~TAboutForm() override;
    const char* ClassName() const override { return "TAboutForm"; }
    /// The label's text.
    static std::string AboutText();
    /// The picture drawn at the top left (nullptr when the resource could not be read).
    graphics::TBitmap* Picture() const { return m_picture.get(); }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::unique_ptr<graphics::TBitmap> m_picture;
};

void ShowAboutBox();

} // namespace dialogs
