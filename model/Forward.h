/*
 * Names the document model's types so that pointers and references to them compile in headers that
 * stay cheap to include. A class or struct is incomplete here, so reading a member, taking the
 * size or deriving from it needs the defining header.
 */
#pragma once

#include <cstdint>

namespace model {

// Types of the document model that other folders name without including their headers.

struct TDocPosition;
struct TDocRange;
struct TDocSpan;
class TCompoundFragment;
class TPostActions;
struct TCharFormat;
struct TParFormat;
class TCharFormatTable;
class TPar;
class TLine;
class TPaginatedLineInfo;
class TDoc;
class TField;
class TSection;
class TShape;
class TStyle;
class TStyleList;
class TAutoList;
struct TListLevel;
class TTableRow;
struct TTableRowRecord;
struct TPageParams;
struct TSectionFormat;
struct TNoteMarkFormats;
struct TBorder;
struct TBorderSet;
class TTabManager;
class TColorManager;
class TStyleManager;
struct TImportStylesInfo;
struct TTOC_Options;
struct TXEOptions;
struct TIndexOptions;
class TModelOptions;
class TPlatformServices;
class TDocWindow;
class TDocWindowFactory;
class TShellServices;
class TControlBoardServices;
class TFormatDialogs;
class TViewServices;
class TDocEditingServices;
class TFileServices;
class TLayoutBox;
class TLanguageFacts;
struct TStreamCursor;
struct TWrapRecord;
class TLineFitting;
class TSpellcheckFacts;
class TFontFacts;
class TPaletteGraphics;
class TModelRegistry;

// The fixed underlying type makes these enums complete even without their enumerators, so they can
// be stored and passed by value. Each definition must repeat the same type, or it will not compile
// beside this declaration.
enum class TStory : int32_t;
enum class TViewMode : uint8_t;
enum class TZoomMode : uint8_t;
enum class TStateFlag : uint8_t;
enum class TOperationKind : int32_t;
enum class TApplyTo : int32_t;
enum class TBreakKind : int32_t;

} // namespace model
