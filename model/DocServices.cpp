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

#define CORVALEN_SERVICE(Type, Install, Get)                                                                  \
    static Type*& Slot##Get()                                                                                  \
    {                                                                                                          \
        static Type* slot = nullptr;                                                                           \
        return slot;                                                                                           \
    }                                                                                                          \
    void Install(Type* p) { Slot##Get() = p; }                                                                 \
    Type* Get() { return Slot##Get(); }

CORVALEN_SERVICE(TModelOptions, InstallModelOptions, ModelOptions)
CORVALEN_SERVICE(TPlatformServices, InstallPlatformServices, PlatformServices)
CORVALEN_SERVICE(TDocWindowFactory, InstallDocWindowFactory, DocWindowFactory)
CORVALEN_SERVICE(TShellServices, InstallShellServices, ShellServices)
CORVALEN_SERVICE(TControlBoardServices, InstallControlBoardServices, ControlBoardServices)
CORVALEN_SERVICE(TFormatDialogs, InstallFormatDialogs, FormatDialogs)
CORVALEN_SERVICE(TViewServices, InstallViewServices, ViewServices)
CORVALEN_SERVICE(TDocEditingServices, InstallDocEditingServices, DocEditingServices)
CORVALEN_SERVICE(TFileServices, InstallFileServices, FileServices)

#undef CORVALEN_SERVICE

} // namespace model
