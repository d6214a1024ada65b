#pragma once

namespace platform {

// The window and control framework's types, for headers that only name them.

class TComponent;
class TControl;
class TWinControl;
class TGraphicControl;
class TCustomControl;
class TControlCanvas;
class TScrollingWinControl;
class TControlScrollBar;
class TScrollBox;
class TForm;
class TApp;
class TThemeServices;
class TLayoutReader;
struct TLayoutValue;
struct TMessage;

} // namespace platform
