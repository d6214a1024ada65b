#include "packages/PackageStreams.h"

#include "files/LoaderSteps.h"

#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/TPar.h"

#include <string>

namespace packages {

using namespace model;

void AppendStreamElements(TPar& paragraph, const host::TMemory& stream)
{
    const uint8_t* bytes = stream.Data();
    for (size_t p = 0; p < stream.Size();) {
        if (p + CodeBytes <= stream.Size() && IsCodeAt(bytes + p)) {
            paragraph.AppendCode(CodeTypeAt(bytes + p), CodeValueAt(bytes + p));
            p += CodeBytes;
            continue;
        }
        const size_t run = CharRunBytes(bytes, p, stream.Size());
        if (run == 0)
            break;
        std::u16string text(run / CharBytes, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char16_t(ReadWord(bytes + p + i * CharBytes));
        paragraph.AppendText(text);
        p += run;
    }
}

void AppendReadText(files::TLoadContext& context, std::u16string_view text)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Printable characters below U+00A0 are never special.
        if (text[i] >= 0x20 && text[i] < 0xA0)
            continue;
        const int32_t kind = files::SpecialKindOfChar(text[i]);
        if (kind == 0)
            continue;
        files::LoaderAppendText(context, text.substr(start, i - start));
        files::LoaderAppendParEnd(context, kind);
        start = i + 1;
    }
    files::LoaderAppendText(context, text.substr(start));
}

} // namespace packages
