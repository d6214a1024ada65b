/*
 * Writes selections and pictures to files and builds the numbered names they need. SavePictures
 * asks for one name, derives a naming from it and counts on from there for the other pictures;
 * that naming lives in PictureNaming and carries over to the next call. SaveSelectionToFile writes
 * either one range of the document itself or a temporary clip bank, and changes the document's
 * text settings only while it runs. FreeInsertName keeps no state and searches from 1 at each
 * call.
 */
#include "files/SaveSelection.h"

#include "files/Save.h"
#include "files/Services.h"
#include "files/PictureWriter.h"

#include "graphics/PictureFormats.h"
#include "host/base/Utf.h"
#include "model/DocTypes.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"

#include <climits>
#include <sys/stat.h>

namespace files {

using namespace model;

TPictureNaming& PictureNaming()
{
    static TPictureNaming naming;
    return naming;
}

// A folder of that name counts as well. A path that stat cannot read counts as free.
static bool Exists(const std::u16string& path)
{
    struct stat info;
    return ::stat(host::Utf16ToUtf8(path).c_str(), &info) == 0;
}

// Only the first two "%s" are filled. Other "%" signs pass unchanged, so the stem "50%" gives the
// pattern "50%%s%s" and a name such as "50%2.png".
static std::u16string Fill(std::u16string_view pattern, std::u16string_view first, std::u16string_view second)
{
    std::u16string out;
    int used = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' && used < 2) {
            out += used++ == 0 ? first : second;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::u16string NextPictureName(TPictureNaming& naming, std::u16string_view extension)
{
    // The limit is tested before the addition, so the counter cannot overflow. A negative counter
    // also starts again at 1.
    naming.Counter = naming.Counter >= INT32_MAX || naming.Counter < 0 ? 1 : naming.Counter + 1;
    std::u16string number = host::Utf8ToUtf16(std::to_string(naming.Counter));
    // Digits is a minimum width: with 3, the counter 8 gives "008" and 1000 stays "1000".
    while (int32_t(number.size()) < naming.Digits)
        number.insert(number.begin(), u'0');
    return Fill(naming.Pattern, number, extension);
}

// For several pictures or one, "/p/Plage007.jpg" gives the stem "Plage007", the counter 7, 3
// digits and the pattern "Plage%s%s". NextPictureName advances before it writes, so the following
// name is "Plage008" with its extension.
void TakeNamingFromChosenName(TPictureNaming& naming, std::u16string_view chosen, bool singleShape)
{
    // The pattern names files in the chosen folder: it keeps the name only.
    std::u16string_view stem = chosen;
    if (const size_t slash = stem.rfind(u'/'); slash != std::u16string_view::npos)
        stem = stem.substr(slash + 1);
    // A dot in first place starts a hidden name, not an extension, so ".photo" stays whole.
    if (const size_t dot = stem.rfind(u'.'); dot != std::u16string_view::npos && dot > 0)
        stem = stem.substr(0, dot);
    size_t digits = 0;
    // At most nine digits are taken, so that the value, 999999999 at the largest, fits the counter
    // and stoi cannot overflow. Further digits to the left stay in the pattern.
    while (digits < stem.size() && digits < 9 && stem[stem.size() - 1 - digits] >= u'0' &&
           stem[stem.size() - 1 - digits] <= u'9')
        ++digits;
    if (digits > 0) {
        naming.Counter = std::stoi(host::Utf16ToUtf8(stem.substr(stem.size() - digits)));
        naming.Digits = int32_t(digits);
        naming.Pattern = std::u16string(stem.substr(0, stem.size() - digits)) + u"%s%s";
        return;
    }
    // The chosen file counts as number 1, so "Plage.png" is followed by "Plage2.png". When one
    // picture is saved, a name without digits is not kept and the naming returns to "Image".
    naming.Counter = 1;
    naming.Digits = 1;
    if (singleShape || stem.empty())
        naming.Pattern = u"Image%s%s";
    else
        naming.Pattern = std::u16string(stem) + u"%s%s";
}

std::u16string PictureExtension(int32_t format)
{
    const graphics::TPictureFormat* written = graphics::PictureFormatOf(SaveDialogPictureKind(format));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
    // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
    return u"." + std::u16string(written ? written->Extensions.front() : u"png");
#pragma GCC diagnostic pop
}

int32_t SavePictures(TDoc& doc, const std::vector<TShape*>& pictures)
{
    if (pictures.empty())
        return 0;
    TPictureNaming& naming = PictureNaming();
    TSaveDialogRequest request;
    request.Title = u"Enregistrer";
    request.PictureFormats = true;
    request.PictureFormat = 5;
    // This advances the shared counter, even if the dialog is then cancelled.
    request.FileName = NextPictureName(naming, PictureExtension(request.PictureFormat));
    if (!Services().Dialogs().AskSaveFileName(doc, request))
        return 0;
    // Must precede the loop, whose names continue from the one just chosen.
    TakeNamingFromChosenName(naming, request.FileName, pictures.size() == 1);
    std::u16string folder;
    if (const size_t slash = request.FileName.rfind(u'/'); slash != std::u16string::npos)
        folder = request.FileName.substr(0, slash + 1);
    int32_t written = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::u16string name = request.FileName;
        // The first picture takes the dialog's name as it stands. With "a1.png" chosen and
        // "a2.png" on the disk, the second picture becomes "a3.png".
        if (i > 0) {
            // Names that exist already are passed over.
            do
                name = folder + NextPictureName(naming, PictureExtension(request.PictureFormat));
            while (Exists(name));
        }
        if (!SavePictureAs(*pictures[i], name, request.PictureFormat)) {
            platform::ShowError("Erreur lors de l'écriture du fichier \"" + host::Utf16ToUtf8(name) + "\".");
            // Pictures written before the failure stay on the disk and are counted in the result.
            break;
        }
        ++written;
    }
    return written;
}

bool SaveSelectionToFile(TDoc& doc, const std::u16string& fileName, DocFormat format)
{
    const int32_t oldEncoding = doc.PlainTextEncoding;
    const uint8_t oldLineEnds = doc.PlainTextOption;
    // This test relies on the order of the DocFormat enumerators: the text formats must stand from
    // PlainText up to, but not including, Detect.
    if (format >= DocFormat::PlainText && format < DocFormat::Detect) {
        int32_t encoding = doc.PlainTextEncoding;
        uint8_t lineEnds = doc.PlainTextOption;
        // A cancelled choice returns before the document is changed, so there is nothing to
        // restore. The callers see it as a failed save.
        if (!Services().Dialogs().ChooseTextEncoding(doc, encoding, lineEnds))
            return false;
        doc.PlainTextEncoding = encoding;
        doc.PlainTextOption = lineEnds;
    }
    // A selection of several ranges, or of shapes, is copied into a clip bank
    // whose document is written whole.
    const bool shapes = !doc.Select().SelectedShapes().empty();
    TDoc* bank = nullptr;
    if (shapes || (doc.Select().HasSelection() && doc.Select().Ranges().GetCount() > 1)) {
        bank = Services().ClipBanks().CopySelection(doc);
        if (!bank) {
            doc.PlainTextEncoding = oldEncoding;
            doc.PlainTextOption = oldLineEnds;
            return false;
        }
        // The bank is a document of its own, so it needs the text settings and the key of the
        // source to be written in the same way.
        bank->PlainTextEncoding = doc.PlainTextEncoding;
        bank->PlainTextOption = doc.PlainTextOption;
        (void)bank->EncryptionKey.Assign(doc.EncryptionKey.View());
    }
    TDoc& writing = bank ? *bank : doc;
    TDocSavingOptions options;
    InitFileSavingOptions(writing, options);
    // The test on the offset keeps it from falling below zero.
    if (bank) {
        // The bank's last paragraph mark is the bank's own, not the selection's.
        if (!shapes && options.RangeEnd.Offset > 0)
            --options.RangeEnd.Offset;
    } else if (doc.Select().HasSelection() && doc.Select().Ranges().GetCount() > 0) {
        // Several ranges have gone to the bank, so the first range is here the only one.
        const TDocRange& range = doc.Select().Ranges().GetRange(0);
        options.RangeStart = range.Start;
        options.RangeEnd = range.End;
    }
    options.Format = format;
    options.Flags = SavingFlag::Copy;
    options.CodePage = doc.PlainTextEncoding;
    options.LineEndStyle = doc.PlainTextOption;
    // The document bears the target's name only during the save; afterwards it must have its own
    // again.
    const std::u16string oldName = writing.FileName;
    // The target is written whole or not at all: an existing file of that name
    // stays as it was after a failure.
    writing.FileName = fileName;
    options.FileName = fileName;
    const bool saved = SaveDocument(writing, options).IsOk();
    writing.FileName = oldName;
    // The key's copy is cleared before the bank is given back. After Free, `writing` must not be
    // used, since it refers to the bank.
    if (bank) {
        bank->EncryptionKey.Clear();
        Services().ClipBanks().Free(bank);
    }
    doc.PlainTextEncoding = oldEncoding;
    doc.PlainTextOption = oldLineEnds;
    return saved;
}

// The pattern must contain "%d"; otherwise each turn tests the same name. If "Insert 1.rtf" and
// "Insert 2.rtf" exist, "Insert %d.rtf" gives "Insert 3.rtf".
std::u16string FreeInsertName(std::u16string_view pattern)
{
    for (int32_t n = 1;; ++n) {
        std::u16string name;
        const std::u16string number = host::Utf8ToUtf16(std::to_string(n));
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u'd') {
                name += number;
                ++i;
            } else {
                name += pattern[i];
            }
        }
        // At the largest number the name is returned even if it is taken, which ends the search
        // before n overflows.
        if (!Exists(name) || n == INT32_MAX)
            return name;
    }
}

} // namespace files
