#pragma once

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
class TBox;
struct TStreamCursor;
struct TWrapRecord;
class TLayoutServices;
class TEditingServices;
