#pragma once

#include <cstdint>

namespace platform {

/// Bits of the general flag word ("Flags" of "General").
namespace GeneralFlags {
constexpr uint32_t Loaded = 1u << 0;
constexpr uint32_t WriteListGallery = 1u << 9;
/// Two documents compared side by side scroll together; they stand one above the other.
constexpr uint32_t SynchronousScrolling = 1u << 12;
constexpr uint32_t SideBySideOneAboveTheOther = 1u << 19;
constexpr uint32_t MarkedByProgram = 1u << 21;
constexpr uint32_t StartWithNewDocument = 1u << 24;
constexpr uint32_t OfferTemplates = 1u << 25;
constexpr uint32_t KeepNewDocumentCounter = 1u << 26;
constexpr uint32_t ShowFullPaths = 1u << 27;
constexpr uint32_t OnlyFavouriteFonts = 1u << 28;
constexpr uint32_t UpdateFieldsWhenPrinting = 1u << 29;
} // namespace GeneralFlags

/// Bits of "FlagsDOn", the options that are on by default.
namespace FlagsDOn {
constexpr uint32_t JustifyNoBreakSpaces = 1u << 0;
constexpr uint32_t JustifyLineBreakLines = 1u << 1;
constexpr uint32_t RememberViewMode = 1u << 4;
constexpr uint32_t RememberPlainTextViewMode = 1u << 5;
constexpr uint32_t CentrePageLayout = 1u << 6;
constexpr uint32_t DimInactiveStory = 1u << 7;
constexpr uint32_t TitlePageAlone = 1u << 8;
constexpr uint32_t SizeInsertedPictures = 1u << 16;
} // namespace FlagsDOn

/// Bits of "FlagsDOff", the options that are off by default.
namespace FlagsDOff {
constexpr uint32_t ApostrophesDelimitWords = 1u << 0;
constexpr uint32_t OnePagePerRow = 1u << 1;
constexpr uint32_t DropMissingFromHistories = 1u << 8;
constexpr uint32_t ForgetFileHistories = 1u << 9;
constexpr uint32_t ForgetFolderHistories = 1u << 10;
constexpr uint32_t ForgetSearchHistories = 1u << 11;
constexpr uint32_t EmptyClipboardAtExit = 1u << 12;
} // namespace FlagsDOff

/// Bits of the view, edit and load-save flag words that the holder acts on.
namespace ViewFlags {
constexpr uint32_t PicturePlaceholders = 1u << 0;
constexpr uint32_t CentreDraft = 1u << 1;
constexpr uint32_t HideWhiteSpace = 1u << 3;
constexpr uint32_t ShowPageLayout = 1u << 4;
constexpr uint32_t WideScreenLayout = 1u << 12;
} // namespace ViewFlags
namespace EditFlags {
constexpr uint32_t DragAndDrop = 1u << 0;
/// Spaces are adjusted around words that are inserted, dropped, cut, deleted or duplicated.
constexpr uint32_t SmartSpacing = 1u << 5;
constexpr uint32_t AddressesAsWords = 1u << 8;
/// The clip collector keeps what it takes as plain text.
constexpr uint32_t CollectorPlainText = 1u << 9;
constexpr uint32_t ClipboardHistory = 1u << 11;
/// Word completion (the typing assistant) offers learnt words while typing.
constexpr uint32_t TypingAssistant = 1u << 12;
/// The typing assistant went off together with checking as you type (it comes back with it).
constexpr uint32_t TypingAssistantOffWithSpelling = 1u << 13;
} // namespace EditFlags
namespace LoadSaveFlags {
constexpr uint32_t ReopenDocuments = 1u << 6;
/// Pictures of pasted HTML given by web addresses are downloaded.
constexpr uint32_t PicturesFromInternet = 1u << 9;
/// Documents and pictures that a link names open in the program rather than with their application.
constexpr uint32_t OpenLinkedFilesInProgram = 1u << 8;
} // namespace LoadSaveFlags

} // namespace platform
