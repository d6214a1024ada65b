// Reads any bytes as a field instruction (UTF-16, little-endian): the tokenizer and every
// parser of the instruction language take it, and the options read from it are written
// and read again. The first two bytes choose a number and a kind for the number texts.

#include "model/FieldInstructions.h"
#include "model/IsoDates.h"
#include "model/TStyle.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace model;

// Feeds one instruction text to the parsers in turn; hyperlink, TOC and symbol instructions are
// also built again from what was read and parsed once more. Nothing is compared, so a run fails
// only when a call itself does. The style list and the numbering kind found on the way feed later
// calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t number = data[0];
    const uint8_t kind = data[1];
    // An odd last byte is dropped: 7 input bytes give 2 units.
    std::u16string instruction((size - 2) / 2, u'\0');
    if (!instruction.empty())
        std::memcpy(instruction.data(), data + 2, instruction.size() * 2);

    const std::vector<std::u16string> tokens = SplitFieldInstruction(instruction);
    // The X stands where the field code goes, so the escaped token is read as an argument.
    for (const std::u16string& token : tokens)
        (void)SplitFieldInstruction(u"X " + EscapeFieldText(token));

    std::u16string target, location, tooltip;
    ParseHyperlinkInstruction(instruction, target, location, &tooltip);
    // The builder's string is complete before the parser overwrites target and location.
    ParseHyperlinkInstruction(BuildHyperlinkInstruction(target, location, &tooltip), target, location,
                              nullptr);

    TTOC_Options toc;
    ParseTocInstruction(instruction, toc);
    ParseTocInstruction(BuildTocInstruction(toc), toc);
    const TStyleList& styles = StyleManager().BuiltIns();
    std::vector<int32_t> levels;
    (void)styles.ParseTocStyles(toc.StyleList, levels);
    (void)styles.ParseTocStyles(instruction, levels);

    TXEOptions entry;
    ParseXeInstruction(instruction, entry);
    TIndexOptions index;
    ParseIndexInstruction(instruction, index);

    std::u16string name;
    const int32_t code = ParseSymbolInstruction(instruction, name);
    (void)ParseSymbolInstruction(BuildSymbolInstruction(code, name), name);

    int32_t style = 0;
    bool listNumber = false, hyperlink = false, other = false;
    (void)ParseStyleRefInstruction(styles, instruction, style, listNumber, name);
    ParsePageRefInstruction(instruction, &hyperlink, &other, name);
    ParseNoteRefInstruction(instruction, nullptr, &other, name);

    const uint8_t numbering = FieldNumberingKind(instruction, kind);
    // Unsigned arithmetic keeps the product from overflowing a signed int, and the shift binds
    // before the xor: number 2 and kind 3 give 0x02020202 ^ 0x180 = 0x02020382. Numbers from 128
    // up come out negative.
    const int32_t n = int32_t(uint32_t(number) * 0x01010101u) ^ int32_t(kind) << 7;
    (void)NumberToTextByKind(n, numbering);
    (void)NumberToTextByKind(number, kind);
    (void)NumberToTextByFormat(n, kind);
    (void)ApplyCaseFormat(instruction, kind % 6);

    const std::u16string picture = FieldDatePicture(instruction);
    // Each input gives a real date, in years 1900 to 9550 and on days 1 to 28: number 4 and kind
    // 128 make 17 September 2020, noon.
    const double moment = EncodeDateDays(1900 + number * 30, 1 + kind % 12, 1 + kind % 28) + kind / 256.0;
    (void)FormatDateByPicture(picture, LanguageIdOf(kind % 2 == 0 ? 0x040C : 0x0409), moment);
    (void)FormatDateByPicture(instruction.substr(0, 64), LanguageIdOf(uint16_t(uint16_t(number) << 8 | kind)),
                              moment);
    return 0;
}
