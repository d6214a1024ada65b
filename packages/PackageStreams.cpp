/*
 * Appends content to paragraphs under construction, either by replaying a stored stream of codes
 * and characters or by splitting text at its special characters.
 */
#include "packages/PackageStreams.h"

#include "files/LoaderSteps.h"

#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/TPar.h"

#include <string>

namespace packages {

using namespace model;

void AppendStreamElements(TPar& paragraph, const host::TMemory& stream)
{
    for (const TContentItem& item : TContentCursor(stream)) {
        // A truncated item ends the copy; what came before it stays appended.
        if (item.Kind == TContentKind::Truncated)
            break;
        if (item.IsCode()) {
            paragraph.AppendCode(item.Type, item.Value);
            continue;
        }
        std::u16string text(item.CharCount(), u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = item.CharAt(i);
        paragraph.AppendText(text);
    }
}

void AppendReadText(files::TLoadContext& context, std::u16string_view text)
{
    // The first character not yet appended. With "a", a tab and "b", the tab at 1 sends "a" and
    // its own code and moves this to 2; the call after the loop sends "b".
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
