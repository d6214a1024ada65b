#pragma once

// The interface texts that several places share or that come in sets indexed by a code. Every table
// is reached by its own name and indexed by its meaning; nothing looks a text up by its wording.
// Tables the document model or the editing layer hold (colours, paper sizes, styles, undo
// operations) are reached through them, not copied. All texts are French, UTF-8.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

/// A read-only table of texts, indexed by meaning.
using TTextTable = std::span<const char* const>;

// ---- message boxes and dialogs

/// The caption of a message-box kind 0..3 ("Avertissement" ...); empty for the plain kind and others.
std::string_view MessageKindCaption(int kind);
constexpr int MessageButtonCount = 11;
/// The caption of message-box button `index` (0 "&Oui" ... 10 "&Aide"). This is the one writable
/// table: a caller may relabel a button for one box and put the old caption back afterwards.
std::string& MessageButtonCaption(int index);
/// Puts every button caption back to its own wording.
void ResetMessageButtonCaptions();
/// The check box of an optional message: "Ne plus &afficher ce message à l'avenir" for an OK-only
/// message, else "Ne &plus poser la question".
std::string_view OptionalMessageCheckCaption(bool okOnly);
/// The pattern that joins `count` (2..6) bold button names; empty for other counts.
std::string_view ButtonNameJoinPattern(int count);
/// The explanation shown under a ticked "Ne plus poser la question"; both "%s" take the joined names.
std::string_view OptionalMessageExplanation();
/// The information shown once an OK-only optional message is switched off.
std::string_view OptionalMessageOffNotice();
/// The red, green and blue labels of the interface-colour picker: "R", "V", "B".
TTextTable ColorMarkLetters();
std::string_view ProgramTitle();
/// File-type names of the associations: document, encrypted document, document project.
TTextTable FileTypeNames();
/// The maker's pages: home, news, social page (placeholders until the program has its own).
TTextTable MakerWebAddresses();

// ---- menus and links

/// The name of a key in shortcut texts (8 "Ret.arr.", 9 "Tab", 13 "Entrée", 27 "Esc", 32 to 40, 45
/// "Inser", 46 "Suppr"); empty for a key the table does not name.
std::string_view ShortcutKeyNameText(uint32_t key);
/// The modifier prefixes of shortcut texts, by shift bit: Shift "Maj+", Ctrl "Ctrl+", Alt "Alt+".
TTextTable ShortcutPrefixes();
/// The pattern of a numeric keypad key's name: "%s (pavé num.)".
std::string_view KeypadKeyPattern();
/// The messages of opening a link; "%s" takes the target, the path or the address.
enum class TLinkMessage : uint8_t { CannotOpen, ProgramRefused, OpenQuestion, NoBrowser, NoMailer };
std::string_view LinkMessageText(TLinkMessage message);

// ---- documents and files

/// Document format names and default extensions by format code 0..6.
TTextTable DocumentFormatNames();
TTextTable DocumentFormatExtensions();
/// Plain-text encodings by encoding code 0..11, and the prompts of the opening and saving choices.
TTextTable TextEncodingNames();
std::string_view OpenEncodingPrompt();
std::string_view SaveEncodingPrompt();
/// "Normal.rtf" and "Brouillon.rtf".
TTextTable DefaultTemplateNames();
/// The two special buttons of the file-conflict dialog.
TTextTable FileConflictButtons();
TTextTable ClipboardFormatNames();
/// Picture format names and their filter extensions, in the same order.
TTextTable PictureFormatNames();
TTextTable PictureFormatExtensions();

// ---- measurement and layout

/// By unit: centimetres, inches, points, picas, millimetres.
TTextTable UnitNames();
TTextTable ZoomPresetNames();
TTextTable BreakNames();
TTextTable HeaderFooterNames();
TTextTable MarginLabels();
TTextTable BorderWidthNames();
TTextTable PagesPerSheetNames();

// ---- paper sizes and colours

/// The name of a paper size within 20 twips either way round, the marks removed; in landscape
/// (width above height) the two dimensions change places. No match gives "Taille personnalisée".
std::string PaperSizeName(int32_t widthTw, int32_t heightTw);
/// The name of paper size `index` (0 to 35) with the marks removed, its dimensions swapped in
/// landscape; empty outside the table.
std::string PaperSizeNameAt(int32_t index, bool landscape);
/// The French name of a named colour (COLORREF); empty when the colour has no name here.
std::string NamedColorName(uint32_t color);
/// The interface colour items, in the order of the colour-scheme strings.
TTextTable InterfaceColorItems();

// ---- document model vocabulary

/// The French display name of built-in style `id` (0..91); empty out of range.
std::string BuiltInStyleDisplayName(int id);
/// "&Annuler" and "&Rétablir".
TTextTable UndoRedoCaptions();
/// The name of undo kind `kind` (0..67); empty out of range.
std::string UndoOperationName(int kind);
/// Tab-stop descriptions by alignment kind; "%s" takes the position.
TTextTable TabStopDescriptions();

/// The French names of the Unicode blocks of the basic multilingual plane, in code order (the
/// ranges are the font layer's blocks); and the subset of the codes in no block.
TTextTable UnicodeBlockNames();
std::string_view SpecialCharactersSubsetName();

// ---- commands and the shell

/// Why a command is unavailable, by reason code 0..109; completes the sentence of the hint.
TTextTable CommandUnavailableReasons();

// ---- search, panels and language tools

/// Captions of the find and replace window's special characters, in the order of their codes.
TTextTable FindSpecialCharacterNames();
/// Names of the symbol dialog's special characters, in its row order.
TTextTable InsertSpecialCharacterNames();
/// Names of the automatic corrections by rule 0..16; rules 12 to 15 take theirs elsewhere (empty).
TTextTable AutocorrectRuleNames();
/// The quote styles of the quote correction.
TTextTable QuoteStyleNames();
/// The language-specific correction switches of a primary language id (12 French, 10 Spanish);
/// empty for other languages.
TTextTable LanguageCorrectionOptions(int32_t primaryLanguage);
/// The apply-to choices of the formatting dialogs.
TTextTable ApplyToNames();
/// The drop-cap positions.
TTextTable DropCapPositionNames();

} // namespace platform
