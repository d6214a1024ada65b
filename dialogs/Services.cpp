// The dialogs' registry and the null object of every interface it holds.

#include "dialogs/Services.h"

namespace dialogs {

TDialogClipboard::~TDialogClipboard() = default;
TCommandPictures::~TCommandPictures() = default;
TListPreviewHost::~TListPreviewHost() = default;

namespace {

/// Nothing is copied.
class TNullDialogClipboard final : public TDialogClipboard {
public:
    bool CopySelection(model::TDoc&) override
    {
        host::ReportUninstalledCall("dialogs::TDialogClipboard::CopySelection");
        return false;
    }
};

/// No command has a picture: buttons show their glyphs.
class TNullCommandPictures final : public TCommandPictures {
public:
    bool Paint(graphics::TCanvas&, const host::TRect&, int32_t, bool) override { return false; }
};

/// No full preview is offered.
class TNullListPreviewHost final : public TListPreviewHost {
public:
    void Register(TListPreviewPlace&) override {}
    void Unregister(TListPreviewPlace&) override {}
};

struct TNulls {
    TNullDialogClipboard Clipboard;
    TNullCommandPictures Pictures;
    TNullListPreviewHost ListPreviews;
};

TNulls& Nulls()
{
    static TNulls nulls;
    return nulls;
}

} // namespace

TDialogsRegistry::TDialogsRegistry()
    : m_clipboard(*this, "dialogs::Services().Clipboard()", Nulls().Clipboard),
      m_pictures(*this, "dialogs::Services().Pictures()", Nulls().Pictures),
      m_listPreviews(*this, "dialogs::Services().ListPreviews()", Nulls().ListPreviews)
{
}
TDialogsRegistry::~TDialogsRegistry() = default;

void TDialogsRegistry::Reset()
{
    m_clipboard.Reset();
    m_pictures.Reset();
    m_listPreviews.Reset();
}

TDialogsRegistry& Services()
{
    static auto* registry = new TDialogsRegistry();
    return *registry;
}

} // namespace dialogs
