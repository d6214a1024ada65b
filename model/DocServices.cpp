#include "model/DocServices.h"

namespace model {

TModelOptions::~TModelOptions() = default;
TPlatformServices::~TPlatformServices() = default;
TDocWindow::~TDocWindow() = default;
TDocWindowFactory::~TDocWindowFactory() = default;
TShellServices::~TShellServices() = default;
TControlBoardServices::~TControlBoardServices() = default;
TFormatDialogs::~TFormatDialogs() = default;
TViewServices::~TViewServices() = default;
TDocEditingServices::~TDocEditingServices() = default;
TFileServices::~TFileServices() = default;
TLanguageFacts::~TLanguageFacts() = default;

} // namespace model
