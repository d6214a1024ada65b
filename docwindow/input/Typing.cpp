// The path of a typed character into the document: sounds, typing over several ranges, the
// insertion as one undo step, autocorrection, checking as you type and the typing pop-ups;
// characters entered by their code; characters of input methods.

#include "docwindow/TDocForm.h"

#include "docwindow/Services.h"
#include "docwindow/TDocFormWindow.h"
#include "docwindow/input/EditCalls.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Insertion.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "host/locale/KeyboardLayouts.h"
#include "host/locale/Language.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "layout/Caret.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "model/TCharFormat.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/ModelHelpers.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/Words.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cwctype>
#include <optional>

namespace docwindow {

using model::TDoc;
using platform::TMessage;

// The key sound of a key code: the space bar, digits, letters; 0 for none.
static int32_t KeySoundEvent(int32_t code)
{
    if (code == 32)
        return Id(TSoundId::SpaceKey);
    if (code >= '0' && code <= '9')
        return Id(TSoundId::Key0) + (code - '0');
    // The letter and digit events are reached by offset, so their sound ids must stay consecutive.
    // 'C' here and 'c' below both give KeyA + 2.
    if (code >= 'A' && code <= 'Z')
        return Id(TSoundId::KeyA) + (code - 'A');
    if (code == 96)
        return Id(TSoundId::Key0);
    if (code >= 'a' && code <= 'z')
        return Id(TSoundId::KeyA) + (code - 'a');
    return 0;
}

static std::u16string CodePointText(uint32_t character)
{
    std::u16string text;
    // Beyond U+FFFF the text is a surrogate pair: U+1F600 leaves v = 0xF600 and gives D83D DE00.
    // TypeCharacter relies on a size of 1 to tell that the character fits in one unit.
    if (character > 0xFFFF) {
        const uint32_t v = character - 0x10000;
        text.push_back(char16_t(0xD800 + (v >> 10)));
        text.push_back(char16_t(0xDC00 + (v & 0x3FF)));
    } else {
        text.push_back(char16_t(character));
    }
    return text;
}

// The temporary marks that typing over several ranges leaves, one a range.
static std::vector<model::TField*> MultiTypingMarks(TDoc& doc)
{
    std::vector<model::TField*> marks;
    // The marks are ordinary bookmarks in the field list, told apart by Flags 6 and a name
    // beginning with U+0001. TypeCharacter recreates them with the same flag and name, which is
    // how the next character finds them again.
    editing::RefreshFieldPositions(doc);
    for (model::TField* field : editing::FieldList(doc))
        if (field->Kind == model::ObjectKind::Bookmark && field->Flags == 6 && !field->Text.empty() &&
            field->Text[0] == u'\u0001')
            marks.push_back(field);
    return marks;
}

// The sounds before the character: the lock-key warning or the end-of-line bell, muting the others
// when the sound manager plays one sound at a time. True when it muted them.
static bool WarningSound(TDocForm& form, TDoc& doc, uint32_t character)
{
    TDocWindowShell& shell = Services().Shell();
    // These ModeWord bits are cleared by TypeCharacter once this function has read them, so the
    // warning does not repeat until they are set again.
    const bool capsLock = (form.ModeWord & mm::CapsLockToggled) && character >= 32;
    const bool numLock = (form.ModeWord & mm::NumLockToggled) && character >= '0' && character <= '9';
    int32_t event = 0;
    if ((capsLock || numLock) && shell.HasSound(TSoundId::LockKey)) {
        // The lock-key warning takes precedence: the end of the line is not examined when it
        // applies.
        event = Id(TSoundId::LockKey);
    } else if (!doc.Select().HasSelection() && shell.HasSound(TSoundId::EndOfLine)) {
        const int32_t bell = shell.Options().EndOfLineBell;
        model::TPar* par = doc.Paragraph(doc.Select().Caret.Paragraph);
        const model::ParAlign alignment = par->Format().Alignment;
        if (bell > 0 && (alignment == model::ParAlign::Left || alignment == model::ParAlign::Justify) &&
            par->GetLineCount() > 0) {
            model::TLine& line =
                *par->GetLine(std::clamp(doc.Select().Caret.Line, 0, par->GetLineCount() - 1));
            // The position just after the character about to be typed, counted from the start of
            // the line and kept within it.
            const int32_t next = std::clamp(doc.Select().Caret.Offset - line.First + 1, 0, line.Count);
            // Twips become pixels at 96 to the inch: a line of 9000 twips is 600 pixels wide, and
            // a bell distance of 720 is 48, so the bell rings once the position reaches 552.
            const int32_t right = line.Width * 96 / 1440;
            if (right - layout::LineXAtPosition(line, next) <= bell * 96 / 1440)
                event = Id(TSoundId::EndOfLine);
        }
    }
    if (event == 0)
        return false;
    shell.PlaySound(event, false);
    if (shell.CanMixSounds())
        return false;
    // Muting comes after the warning has been started, so it silences the key sound that follows
    // and not the warning. Returning true obliges the caller to lift it.
    shell.MuteSounds(true);
    return true;
}

// Enters one whole code point at the caret or, while typing over several ranges, at each of their
// marks. The warning sound comes first, then for each place the insertion, the key sound,
// autocorrection and the spelling check. A null result means that no key message lies behind the
// character; otherwise it is set to 1 once the character has been processed. Keys().KeyCode is
// left at 0 for the next character.
void TDocForm::TypeCharacter(uint32_t character, host::TLResult* result)
{
    if (!IsReady())
        return;
    TDoc& doc = *m_doc;
    TDocWindowShell& shell = Services().Shell();
    TLanguageTools& language = Services().Language();
    // A character without a key of its own (a code, an input method, a dead key) sounds as itself,
    // or as A beyond the first 128.
    if (!result || Keys().KeyCode < 32)
        Keys().KeyCode = character > 127 ? 65 : int32_t(character);
    if (Keys().KeyCode < 32 || Keys().KeyCode > 255) {
        Keys().KeyCode = 0;
        return;
    }
    // Half a surrogate pair is refused: a character beyond U+FFFF has to arrive as one code point.
    if (character >= 0xD800 && character <= 0xDFFF) {
        Keys().KeyCode = 0;
        return;
    }
    Keys().GoalColumn = int32_t(0x80000000);
    const bool muted = WarningSound(*this, doc, character);
    const std::u16string text = CodePointText(character);
    const bool delimiter = text.size() == 1 && model::IsWordDelimiter(text[0]);
    const bool apostrophe = character == 39;

    // Typing over several ranges: each is emptied and marked; the character goes into each.
    bool chain = false;
    if (doc.Select().Ranges().GetCount() > 1 ||
        (doc.Select().HasSelection() && doc.IsCellSelection(doc.Select().Ranges()) &&
         doc.Select().Ranges().GetCount() > 1)) {
        // The document types over the marks from now on, until a movement key ends it.
        if (edits::OvertypeMultiSelection(doc))
            doc.SetStateFlag(model::TStateFlag::TypingOverMultipleSelection, true);
        // With chain already set, the edits at the marks join the undo step that emptied the
        // ranges.
        chain = true;
    }
    std::vector<model::TField*> marks;
    std::optional<model::TStateFlagScope> multiFlags;
    if (doc.GetStateFlag(model::TStateFlag::TypingOverMultipleSelection)) {
        // The state lasts from one character to the next, so the marks are looked up anew each
        // time. If none are left, the state is dropped and the character is typed once, at the
        // caret.
        marks = MultiTypingMarks(doc);
        if (marks.empty()) {
            doc.SetStateFlag(model::TStateFlag::TypingOverMultipleSelection, false);
        } else {
            // The scope is held in an optional so that it covers the whole loop and can be ended
            // by hand before the final scroll and repaint.
            multiFlags.emplace(doc);
            multiFlags->Push(model::TStateFlag::NoPostActionRepaint);
            multiFlags->Push(model::TStateFlag::NoCaretScrolling);
        }
    }
    const bool multi = !marks.empty();
    bool corrected = false;
    const size_t passes = multi ? marks.size() : 1;
    for (size_t pass = 0; pass < passes; ++pass) {
        // The marks are taken from the end of the list: with three, the passes use marks[2],
        // marks[1] and marks[0]. The caret therefore finishes at the first mark, which is the
        // place scrolled into view afterwards.
        model::TField* mark = multi ? marks[passes - 1 - pass] : nullptr;
        ModeWord &= ~(mm::CapsLockToggled | mm::NumLockToggled);
        std::u16string markName;
        if (mark) {
            // The name is copied before the mark is deleted, because the mark is made again under
            // that name after the typed character. The next character then goes in behind this
            // one.
            markName = mark->Text;
            doc.Select().Caret = editing::GetFieldStart(doc, *mark);
            doc.Select().ClearSelection(1);
            // On a later character chain is still false in the first pass, so deleting the first
            // mark opens the step that the other edits join.
            edits::TChain chained(doc, chain);
            edits::DeleteFields(doc, {mark});
            chain = true;
        }
        bool changed = false;
        {
            model::TStateFlagScope typing(doc, model::TStateFlag::Typing);
            // Anything but a letter keeps the typing language: a digit, a sign, and also a
            // surrogate pair, whose two units are not tested as a letter.
            if (!(text.size() == 1 && std::iswalpha(wint_t(text[0]))))
                typing.Push(model::TStateFlag::KeepTypingLanguage);
            edits::TChain chained(doc, chain && multi);
            const int32_t before = edits::LastStepId(doc);
            changed = edits::InsertTyped(doc, text);
            // A step is marked when the insertion has changed the last step's id, with 2 for a
            // space and 1 for other characters. If the id is the same, the mark it already has is
            // kept.
            if (changed && edits::LastStepId(doc) != before)
                edits::MarkLastStep(doc, Keys().KeyCode == 32 ? 2 : 1);
        }
        chain = chain || changed;
        // Counted once a pass, so one character typed over three ranges adds three.
        doc.TypedCharacters++;
        // One key press sounds once, however many ranges receive the character.
        if (pass == 0) {
            // The key sound: the key's own event, overtype's, or the plain key press.
            int32_t event = KeySoundEvent(Keys().KeyCode);
            const TDocFormOptions options = shell.Options();
            if (options.Overtype && !doc.Select().HasSelection() &&
                doc.Select().Caret.Offset < doc.ParagraphLength(doc.Select().Caret.Paragraph) - 1 &&
                shell.HasSound(TSoundId::OvertypeKey))
                event = Id(TSoundId::OvertypeKey);
            // The overtype sound is heard even with key sounds switched off. Other keys need that
            // option, and fall back to the plain key press when they have no event or no sound of
            // their own.
            if (event == TSoundId::OvertypeKey || options.KeySounds) {
                if (event != TSoundId::OvertypeKey && (event == 0 || !shell.HasSound(event)))
                    event = Id(TSoundId::KeyPress);
                // LastSoundedKey still holds the previous key here, so a repeat is marked for a
                // key held down and not for a new one.
                if (Keys().KeyRepeatCount > 1 && Keys().KeyCode == Keys().LastSoundedKey)
                    shell.MarkSoundRepeat(event);
                shell.PlaySound(event, false);
            }
            Keys().LastSoundedKey = Keys().KeyCode;
        }
        // The muting by the warning ends here, after the key sound and before the autocorrection
        // sound, which can then be heard.
        if (muted && pass == 0)
            shell.MuteSounds(false);
        // A correction waits for the end of a word or an apostrophe. Both are single units, so the
        // cast to char16_t below loses nothing.
        if (changed && shell.Options().Autocorrect && (delimiter || apostrophe)) {
            edits::TChain chained(doc, multi);
            if (language.AutocorrectTyped(doc, char16_t(character))) {
                corrected = true;
                if (pass == 0)
                    shell.PlaySound(TSoundId::AutoCorrect, false);
            }
        }
        // Inside a word, the word at the caret is checked as it grows. A delimiter has ended it,
        // so the word left pending is checked instead.
        if (!delimiter) {
            language.CheckWordAtCaret(doc, true);
        } else {
            model::TDocRange pending;
            if (language.PendingMisspelledWord(doc, pending)) {
                model::TStateFlagScope checking(doc, model::TStateFlag::NoSpellRestart);
                language.CheckPendingWord(doc);
            }
        }
        if (mark) {
            model::TField* fresh = model::NewBookmark(doc, markName);
            fresh->Flags = 6;
            // Always chained: putting the mark back belongs to the undo step of the character.
            edits::TChain chained(doc, true);
            edits::InsertFieldObject(doc, *fresh);
        } else {
            shell.RefreshTypingPopups(doc, corrected);
        }
    }
    if (multi) {
        // The scope has to end first, since its flags hold back the very scrolling and repainting
        // done next.
        multiFlags.reset();
        layout::ScrollCaretIntoView(doc, 0);
        model::Services().View().RepaintView(doc);
    }
    if (result)
        *result = 1;
    Keys().KeyCode = 0;
}

void TDocForm::CharNotify(TMessage& message)
{
    Keys().DeadKeyCode = 0;
    // Cleared before dispatching, so that a nonzero result afterwards means the base form has
    // consumed the character and it must not be typed as well.
    message.Result = 0;
    platform::TCommandForm::Dispatch(message);
    if (!IsReady() || Services().Shell().IsCustomizingToolbars() || message.Result != 0 ||
        message.WParam < 32)
        return;
    TypeCharacter(uint32_t(message.WParam), &message.Result);
    Keys().KeyCode = 0;
}

// ---------------------------------------------------------------------------------------------
// Characters by their code

/// The glyphs code page 437 shows for the control codes 1 to 31.
static constexpr char16_t ControlGlyphs[31] = {0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8,
                                               0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA,
                                               0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191,
                                               0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

/// The OEM code page of the user's language (French and the other Western languages: 850).
static uint16_t OemCodePage()
{
    // The OEM page follows from the language's ANSI page, for example 1250 to 852.
    const uint16_t ansi = host::AnsiCodePageOf(host::UserDefaultLanguageId());
    switch (ansi) {
    case 1250:
        return 852;
    case 1251:
        return 866;
    case 1253:
        return 737;
    case 1254:
        return 857;
    case 1255:
        return 862;
    case 1256:
        return 720;
    case 1257:
        return 775;
    // The remaining languages share one ANSI page but not one OEM page: primary language 9,
    // English, takes 437 and the others 850.
    default:
        return host::PrimaryLanguage(host::UserDefaultLanguageId()) == 9 ? 437 : 850;
    }
}

/// The ANSI code page of the keyboard layout's language.
static uint16_t KeyboardCodePage()
{
    const std::vector<host::TKeyboardLayout> layouts = host::InstalledKeyboardLayouts();
    const int active = host::ActiveKeyboardLayout();
    // Without a usable active layout, such as an index of -1 or one past the list, the Western
    // page 1252 is used.
    if (active >= 0 && size_t(active) < layouts.size())
        return host::AnsiCodePageOf(layouts[size_t(active)].LanguageId);
    return 1252;
}

// The value of hexadecimal or decimal digits, read in 64 bits; false for any other character or a
// value past the characters.
static bool ReadCode(std::string_view digits, bool hexadecimal, uint64_t& value)
{
    value = 0;
    if (digits.empty())
        return false;
    for (char c : digits) {
        uint64_t d;
        if (c >= '0' && c <= '9')
            d = uint64_t(c - '0');
        else if (hexadecimal && std::isxdigit(uint8_t(c)))
            d = uint64_t(std::tolower(uint8_t(c)) - 'a' + 10);
        else
            return false;
        // "41" gives 65 in hexadecimal and 41 in decimal. Stopping as soon as the value passes
        // 0x10FFFF keeps a long run of digits from overflowing. On failure value holds a partial
        // number, so it may be used only after true.
        value = value * (hexadecimal ? 16 : 10) + d;
        if (value > 0x10FFFF)
            return false;
    }
    return true;
}

// A font of the document (the typing font first, then the fallbacks) has a glyph for the code point.
static bool FontCanShow(TDoc& doc, uint32_t character)
{
    // These are accepted without asking a font; 160, 173 and 8209 are the no-break space, the soft
    // hyphen and the non-breaking hyphen.
    if (character == 16 || character == 160 || character == 173 || character == 8209)
        return true;
    layout::TFontManager* manager = layout::TFontManager::Instance();
    // With no font manager nothing can be tested, and the character is let through.
    if (!manager)
        return true;
    const int32_t font = doc.Select().TypingFormat[model::CharAttr::Font];
    const model::TFontHandle current =
        font == model::Unset ? manager->DefaultFormatFont() : model::TFontHandle(uint32_t(font));
    // Characters of one unit go through the editing code's own font search. Those beyond U+FFFF
    // are tried font by font below, where families that are not installed are skipped.
    if (character <= 0xFFFF) {
        char16_t c = char16_t(character);
        std::u16string name;
        return editing::FindFontForChar(doc, c, current, name);
    }
    std::vector<model::TFontHandle> fonts{current, manager->DefaultFormatFont(), manager->ArialFont()};
    for (const char16_t* family : {u"DejaVu Sans", u"Noto Color Emoji", u"Symbola"})
        if (const layout::TRegFont* reg = manager->FindFont(family, 1); reg && reg->Installed)
            fonts.push_back(reg->Handle);
    for (model::TFontHandle handle : fonts) {
        // Works on a copy, so the font and size tried here do not reach the selection's typing
        // format.
        model::TCharFormat format = doc.Select().TypingFormat;
        format[model::CharAttr::Font] = int32_t(uint32_t(handle));
        if (format[model::CharAttr::Size] == model::Unset)
            format[model::CharAttr::Size] = 24;
        layout::TSharedFont* shared = manager->SelectSharedFont(
            format, doc.View().FontHeightToPixels(format[model::CharAttr::Size]), false, nullptr);
        if (shared && shared->HasGlyph(character))
            return true;
    }
    return false;
}

// "X" alone: the hexadecimal digits before the caret become their character, or the character
// before the caret becomes its code.
static void ConvertInPlace(TDocForm& form, TDoc& doc)
{
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    if (selection.GetCount() > 1)
        return;
    model::TDocRange range{};
    std::u16string text;
    if (doc.Select().HasSelection()) {
        range = selection.GetRange(0);
        if (range.Start.Paragraph != range.End.Paragraph)
            return;
        text = doc.GetRangeText(range, 0);
    } else {
        if (doc.Select().Caret.Offset == 0)
            return;
        const model::TPar* par = doc.Paragraph(doc.Select().Caret.Paragraph);
        int32_t start = doc.Select().Caret.Offset;
        // Goes back over at most four hexadecimal digits, so with "abc12F4" before the caret it
        // takes "12F4". The test below 128 keeps out wide characters that the locale might also
        // count as digits.
        while (start > 0 && doc.Select().Caret.Offset - start < 4 &&
               std::iswxdigit(wint_t(par->GetCharAt(start - 1))) && par->GetCharAt(start - 1) < 128)
            --start;
        model::MakeRangeInParagraph(doc.Select().Caret.Paragraph, start, doc.Select().Caret.Offset, range);
        text = doc.GetRangeText(range, 0);
    }
    uint64_t value = 0;
    const std::string digits = host::Utf16ToUtf8(text);
    // Equal lengths in UTF-8 and UTF-16 prove the text is plain ASCII. At least two digits are
    // needed: "41" becomes "A", while a lone "7" goes on to the other direction and becomes
    // "0037".
    if (digits.size() >= 2 && digits.size() == text.size() && ReadCode(digits, true, value) && value >= 32 &&
        value <= 0xFFFF) {
        // The digits, padded to begin with "00", are entered again: the character replaces them.
        std::string padded = digits;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 takes this insert for an overlapping copy of 2^63 bytes or more
        // (-Wstringop-overflow, -Wrestrict, inside libstdc++); it adds one character at a time.
        while (padded.size() < 2 || padded.compare(0, 2, "00") != 0)
            padded.insert(0, "0");
#pragma GCC diagnostic pop
        // Selecting the digits makes the new character replace them. The leading "00" makes
        // EnterCharacterCode read a Unicode value; without it a code below 256 would go through a
        // code page.
        doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                  range.End.Offset, 1);
        form.EnterCharacterCode("X" + padded);
        return;
    }
    // The character before the caret (or the one selected) becomes its code, never half a pair.
    model::TDocRange character;
    const model::TPar* par = doc.Paragraph(doc.Select().Caret.Paragraph);
    if (doc.Select().HasSelection()) {
        character = range;
        if (range.End.Offset - range.Start.Offset < 1 || range.End.Offset - range.Start.Offset > 2)
            return;
    } else {
        // The caret is past offset 0 here, as the start of a paragraph returned earlier. When a
        // low surrogate follows a high one, the range is widened to take both.
        int32_t start = doc.Select().Caret.Offset - 1;
        if (start > 0 && par->GetCharAt(start) >= 0xDC00 && par->GetCharAt(start) <= 0xDFFF &&
            par->GetCharAt(start - 1) >= 0xD800 && par->GetCharAt(start - 1) <= 0xDBFF)
            --start;
        model::MakeRangeInParagraph(doc.Select().Caret.Paragraph, start, doc.Select().Caret.Offset,
                                    character);
    }
    const std::u16string chars = doc.GetRangeText(character, 0);
    if (chars.empty() || chars[0] < 32)
        return;
    uint32_t code = chars[0];
    // The reverse of CodePointText: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Two
    // characters that are not a pair are left unchanged.
    if (chars.size() == 2 && chars[0] >= 0xD800 && chars[0] <= 0xDBFF && chars[1] >= 0xDC00 &&
        chars[1] <= 0xDFFF)
        code = 0x10000 + ((uint32_t(chars[0]) - 0xD800) << 10) + (uint32_t(chars[1]) - 0xDC00);
    else if (chars.size() != 1)
        return;
    char buffer[16];
    // At least four digits are written, so "A" becomes "0041", which a second "X" turns back into
    // "A".
    std::snprintf(buffer, sizeof(buffer), code > 0xFFFF ? "%x" : "%.4x", code);
    edits::ReplaceRange(doc, character, host::Utf8ToUtf16(buffer));
}

// Reads a code typed as text: an optional X for hexadecimal, then zeros that choose the character
// set. No zero means the OEM page, one the keyboard's ANSI page, two Unicode. With pages 850 and
// 1252, "130", "0233" and "00233" all give U+00E9. The character then goes through TypeCharacter
// like any other.
void TDocForm::EnterCharacterCode(std::string_view code)
{
    if (!IsReady())
        return;
    TDoc& doc = *m_doc;
    std::string_view rest = code;
    const bool hexadecimal = !rest.empty() && (rest[0] == 'X' || rest[0] == 'x');
    if (hexadecimal)
        rest.remove_prefix(1);
    int mode = 0;
    if (!rest.empty() && rest[0] == '0') {
        mode = 1;
        rest.remove_prefix(1);
        if (!rest.empty() && rest[0] == '0') {
            mode = 2;
            rest.remove_prefix(1);
        }
    }
    // Zeros with no digits after them, as in "X0", do not count as "X" alone; ReadCode then
    // refuses the empty rest.
    if (hexadecimal && rest.empty() && mode == 0) {
        ConvertInPlace(*this, doc);
        return;
    }
    uint64_t value = 0;
    if (!ReadCode(rest, hexadecimal, value))
        return;
    // A value over 255 cannot be a byte of a code page, so it is read as Unicode whatever its
    // prefix: "8364" gives U+20AC.
    if (value >= 256)
        mode = 2;
    const bool inRange = mode == 2 ? value <= 0x10FFFF && value != 0xFFFE && value != 0xFFFF : value < 256;
    // Codes 1 to 31 pass without a leading zero, where they stand for glyphs. Zero and surrogate
    // halves are refused in all modes.
    if (!inRange || !(value >= 32 || (mode == 0 && value > 0)) || (value >= 0xD800 && value <= 0xDFFF))
        return;
    // FontCanShow reads the typing format, so it is brought up to date for the caret first.
    doc.Select().UpdateTypingFormat(doc.Select().Caret, false);
    uint32_t character = uint32_t(value);
    if (mode == 0) {
        // The table starts at code 1, hence the offset: "1" gives U+263A.
        if (value < 32)
            character = ControlGlyphs[value - 1];
        else {
            const std::string byte(1, char(uint8_t(value)));
            const std::u16string decoded = host::DecodeCodePage(byte, OemCodePage());
            // If the byte does not decode to exactly one unit, its own value is taken as the
            // character.
            character = decoded.size() == 1 ? decoded[0] : uint32_t(value);
        }
        if (character == 173)
            character = 31;
    } else if (mode == 1) {
        const std::string byte(1, char(uint8_t(value)));
        const std::u16string decoded = host::DecodeCodePage(byte, KeyboardCodePage());
        character = decoded.size() == 1 ? decoded[0] : uint32_t(value);
    }
    if (!FontCanShow(doc, character == 31 ? 173 : character)) {
        platform::ShowInformationFmt(
            "Désolé, mais aucune police installée sur votre système ne comprend de caractère de code %s.",
            std::string(code));
        return;
    }
    TDocWindowShell& shell = Services().Shell();
    // Sounds stay muted around the call because no key was pressed for this character.
    shell.MuteSounds(true);
    TypeCharacter(character, nullptr);
    shell.MuteSounds(false);
}

// ---------------------------------------------------------------------------------------------
// Input methods

void TDocForm::ImeMessage(TMessage& message)
{
    using namespace host;
    TDocWindowShell& shell = Services().Shell();
    // While a search is running the message is dropped: it does not reach the base form and its
    // result is not set.
    if (shell.IsFindRunning())
        return;
    // Here the base form handles the message instead, and no composition is started or changed.
    if (!IsReady() || shell.IsCustomizingToolbars()) {
        platform::TCommandForm::Dispatch(message);
        return;
    }
    switch (message.Msg) {
    case WM_IME_STARTCOMPOSITION:
        Composition().Start();
        message.Result = 1;
        return;
    case WM_IME_COMPOSITION: {
        Composition().Update();
        Caret().NoteVisibility();
        m_window->Repaint();
        message.Result = 1;
        return;
    }
    case WM_IME_ENDCOMPOSITION:
        Composition().End();
        m_window->Repaint();
        Caret().NoteVisibility();
        message.Result = 1;
        return;
    case WM_IME_CHAR: {
        // The character itself (a pair beyond U+FFFF comes whole), entered by its Unicode code.
        const uint32_t character = uint32_t(message.WParam);
        // The "00" forces the Unicode reading: 233 is sent as "00233", where a bare "233" would be
        // decoded through the OEM page. This route also applies the font test and the muting of
        // EnterCharacterCode.
        EnterCharacterCode("00" + std::to_string(character));
        message.Result = 1;
        return;
    }
    default:
        platform::TCommandForm::Dispatch(message);
        return;
    }
}

} // namespace docwindow
