// Reads any bytes as instructions of fields that the field, index entry, entries and index dialogs
// load from a document (UTF-16, little-endian): each choice is read from them, built again with
// every name escaped, and the built instruction read back. The first byte picks the field code.

#include "dialogs/format/FieldChoice.h"
#include "dialogs/format/IndexEntryForm.h"
#include "dialogs/format/TocIndexChoice.h"
#include "model/FieldInstructions.h"
#include "model/TStyle.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t code = data[0];
    std::u16string instruction((size - 1) / 2, u'\0');
    if (!instruction.empty())
        std::memcpy(instruction.data(), data + 1, instruction.size() * 2);

    dialogs::TFieldDialogSources sources;
    sources.DateFormats = {{u"dd/MM/yyyy", 4}, {u"'le' d MMMM yyyy", 10}};
    sources.TimeFormats = {{u"HH:mm", 28}};
    sources.Styles = {u"Normal", u"Titre 1"};
    sources.Bookmarks = {u"A"};
    dialogs::TFieldChoice choice(sources);
    const std::vector<std::u16string> instructions{instruction, u"X " + instruction};
    choice.LoadInstructions(code, instructions);
    for (const std::u16string& built : choice.BuildInstructions(instructions, nullptr)) {
        dialogs::TFieldChoice again(sources);
        again.LoadInstructions(choice.CurrentEntry().Code, {u"X " + built});
    }
    (void)dialogs::ExpandLocaleDateFormat(instruction.substr(0, 200), model::LanguageIdOf(0x040C));

    const dialogs::TXEChoice entry = dialogs::TXEChoice::FromInstruction(instruction);
    (void)dialogs::CheckXEChoice(entry, code % 2 == 0, sources.Bookmarks);
    (void)dialogs::TXEChoice::FromInstruction(entry.BuildInstruction());

    const dialogs::TIndexChoice index(instruction, code % 2 == 0, model::FrenchFrance);
    (void)dialogs::TIndexChoice(index.BuildInstruction(dialogs::TIndexInstructionUse::Index), true,
                                model::FrenchFrance);
    int32_t columns = 0;
    (void)dialogs::ParseIndexColumns(instruction, columns);

    model::TTOC_Options options;
    model::ParseTocInstruction(instruction, options);
    const dialogs::TTocEntriesChoice entries(options, model::StyleManager().BuiltIns());
    int32_t focus = 0;
    (void)entries.Refusal(sources.Bookmarks, focus);
    entries.Apply(options);
    model::ParseTocInstruction(model::BuildTocInstruction(options), options);
    return 0;
}
