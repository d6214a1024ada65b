/*
 * Saves a document as an HTML page and produces the HTML of a copied selection. Both entry points
 * fill the program-wide page record that the HTML writer reads, then go through one shared step
 * that names the pictures before the file is written, because the writer looks a shape's name up
 * in that record. The record is reset before and after each run, so nothing carries over from one
 * save to the next. The menu command wraps the document save in a file dialog and an options
 * dialog.
 */
#include "packages/html/WebPage.h"

#include "packages/html/HtmlWriter.h"
#include "platform/ui/ModalRun.h"
#include "packages/html/WebPageDialog.h"

#include "files/SaveCommands.h"
#include "files/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/TempFiles.h"

#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "model/TContentCursor.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace packages {

using namespace model;

TSaveAsWebOptions WebPageOptions()
{
    // The option record's type has the same name as this namespace's struct, so it is qualified
    // and its fields are copied one by one.
    const platform::TSaveAsWebOptions& record = platform::SaveAsWebOptions();
    TSaveAsWebOptions options;
    options.SeparateFolder = record.SepFldr;
    options.BackgroundColor = record.BkClr;
    options.BackgroundPicture = record.BkImg;
    return options;
}

void StoreWebPageOptions(const TSaveAsWebOptions& options)
{
    platform::TSaveAsWebOptions& record = platform::SaveAsWebOptions();
    record.SepFldr = options.SeparateFolder;
    record.BkClr = options.BackgroundColor;
    record.BkImg = options.BackgroundPicture;
}

// Gives the lower-case extension with its dot, or an empty string: "Photo.JPG" gives ".jpg",
// "a.tar.gz" gives ".gz", and "x." gives nothing.
static std::u16string ExtensionOf(const std::u16string& file)
{
    const size_t slash = file.rfind(u'/');
    // A dot before the last slash belongs to a folder, so "my.pics/logo" has no extension.
    const size_t dot = file.rfind(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
        return {};
    std::u16string extension = u".";
    for (char16_t c : file.substr(dot + 1)) {
        // Letters and digits only: a name never carries a separator or a quote.
        if (c >= u'A' && c <= u'Z')
            extension.push_back(char16_t(c - u'A' + u'a'));
        else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            extension.push_back(c);
    }
    return extension.size() > 1 ? extension : std::u16string();
}

std::u16string NextPictureName(THtmlPage& page, const std::u16string& pageFolder, const TShape* shape,
                               const std::u16string& pictureFile)
{
    // The picture file's extension wins over the shape's kind; whatever yields none, including
    // other picture kinds, ends as ".png".
    std::u16string extension;
    if (!pictureFile.empty())
        extension = ExtensionOf(pictureFile);
    else if (shape && shape->Picture().Kind() == TPictureKind::Jpeg)
        extension = u".jpg";
    else if (shape && shape->Picture().Kind() == TPictureKind::Svg)
        extension = u".svg";
    if (extension.empty())
        extension = u".png";
    for (;;) {
        char number[40];
        // The counter moves on even when the name turns out to be taken, so each pass tries a new
        // number. A counter of 1 gives "Image000001.png"; on the clipboard with Ticks 5000 it
        // gives "Image5000000001.png".
        std::snprintf(number, sizeof number, "%.6d", int(page.PictureCounter++));
        std::string digits = number;
        if (page.Clipboard)
            digits = std::to_string(page.Ticks) + digits;
        const std::u16string name = page.PicturesFolder + u"Image" + host::Utf8ToUtf16(digits) + extension;
        std::error_code error;
        // The check needs the page's folder in front, but the name is returned relative to the
        // page. If the lookup itself fails, exists gives false and the name counts as free.
        if (!std::filesystem::exists(host::Utf16ToUtf8(pageFolder + name), error))
            return name;
        // Ends the search: once number 999999 has been tried, its name is returned even if a file
        // has it.
        if (page.PictureCounter > 999999)
            return name;
    }
}

void AssignPictureNames(TDoc& doc, THtmlPage& page, const std::u16string& pageFolder)
{
    page.PictureNames.clear();
    page.ShapeNames.clear();
    page.PictureCounter = 1;
    std::error_code error;
    if (!page.BackgroundPicture.empty() &&
        std::filesystem::is_regular_file(host::Utf16ToUtf8(page.BackgroundPicture), error))
        page.PictureNames.push_back(NextPictureName(page, pageFolder, nullptr, page.BackgroundPicture));
    int32_t first = 0;
    // Paragraphs are numbered across the stories, so the default range runs from paragraph 0 to
    // the end of the endnotes.
    int32_t last = doc.LastParagraphOfStory(TStory::Endnotes);
    if (page.Clipboard && doc.Select().HasSelection()) {
        // Takes whole paragraphs from the start of the first range to the end of the last,
        // including those lying between separate ranges.
        first = doc.Select().Ranges().GetRange(0).Start.Paragraph;
        last = doc.Select().Ranges().GetRange(doc.Select().Ranges().GetCount() - 1).End.Paragraph;
    }
    // Bullets already named; a picture bullet shared by many list paragraphs gets one name.
    std::vector<const TShape*> bullets;
    auto name = [&](TShape* shape) {
        // The size is read before the push, so it is the index of the name added next: with a
        // background picture at entry 0, the first shape maps to 1.
        page.ShapeNames[shape] = page.PictureNames.size();
        page.PictureNames.push_back(NextPictureName(page, pageFolder, shape, u""));
    };
    for (int32_t index = std::max(first, 0); index <= last && index < doc.ParagraphCount(); ++index) {
        TPar& par = *doc.Paragraph(index);
        if (const TAutoList* list = TAutoList::FromHandle(ListOf(par.Format()))) {
            TShape* bullet = list->Level(std::clamp<int>(par.Format().ListLevel, 0, 8)).PictureBullet;
            if (bullet && std::find(bullets.begin(), bullets.end(), bullet) == bullets.end()) {
                bullets.push_back(bullet);
                name(bullet);
            }
        }
        for (const TContentItem& item : TContentCursor(par)) {
            if (item.Kind == TContentKind::InlineShape) {
                // Horizontal rules get no picture name, here or for anchored shapes below.
                if (TShape* shape = TShape::FromHandle(item.Shape());
                    shape && shape->Owner() == &doc && !shape->IsHorizontalRule())
                    name(shape);
            } else if (item.Kind == TContentKind::ObjectOpen) {
                TField* field = TField::FromHandle(item.Field());
                if (field && field->Kind == ObjectKind::ShapeAnchor && field->Shape &&
                    !field->Shape->IsHorizontalRule())
                    name(field->Shape);
            }
        }
    }
}

// Keeps the trailing slash, so a name can be appended directly; a bare file name gives an empty
// folder.
static std::u16string FolderOf(const std::u16string& file)
{
    const size_t slash = file.rfind(u'/');
    return slash == std::u16string::npos ? std::u16string() : file.substr(0, slash + 1);
}

static host::TStatus WritePage(TDoc& doc, const std::u16string& fileName, THtmlPage& page,
                               bool separateFolder)
{
    const std::u16string folder = FolderOf(fileName);
    page.PicturesFolder.clear();
    if (separateFolder) {
        std::u16string stem = fileName.substr(folder.size());
        const size_t dot = stem.rfind(u'.');
        // Only the last extension goes: "report.v2.htm" gives "report.v2_fichiers/". A leading dot
        // is kept as part of the name.
        if (dot != std::u16string::npos && dot > 0)
            stem.resize(dot);
        page.PicturesFolder = stem + u"_fichiers/";
        // Must come before the naming: pictures left from an earlier save would otherwise count as
        // taken and push the numbers up.
        platform::DeleteFolderTree(folder + page.PicturesFolder);
    }
    AssignPictureNames(doc, page, folder);
    host::TStatus result = files::WriteToFile(doc, fileName, 1);
    // The map is keyed by raw shape pointers, so it is not kept past the write.
    page.PictureNames.clear();
    page.ShapeNames.clear();
    return result;
}

host::TStatus SaveWebPage(TDoc& doc, const std::u16string& fileName, const TSaveAsWebOptions& options)
{
    THtmlPage& page = CurrentHtmlPage();
    page = THtmlPage{};
    page.BackgroundColor = options.BackgroundColor;
    page.BackgroundPicture = options.BackgroundPicture;
    const TSaveAsWebInfo& info = doc.WebInfo;
    // The three fields come from the same source: once the web information is set, an empty title
    // there stays empty and does not fall back to the properties.
    page.Title = info.IsSet() ? info.Title : doc.Properties.Title;
    page.Keywords = info.IsSet() ? info.Keywords : doc.Properties.Keywords;
    page.Author = info.IsSet() ? info.Author : doc.Properties.Author;
    host::TStatus result = WritePage(doc, fileName, page, options.SeparateFolder);
    page = THtmlPage{};
    return result;
}

bool SaveAsWebPageCommand(TDoc& doc)
{
    files::TSaveDialogRequest request;
    request.Title = u"Enregistrer comme Page Web...";
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
    request.FileName = files::WithExtension(doc.FileName.substr(doc.FileName.rfind(u'/') + 1), u".htm");
    request.Format = model::DocFormat::Html;
    if (!files::Services().Dialogs().AskSaveFileName(doc, request) || request.FileName.empty())
        return false;
    const TSaveAsWebInfo keptInfo = doc.WebInfo;
    TSaveAsWebForm form(nullptr);
    form.Options = WebPageOptions();
    form.FileName = request.FileName;
    form.InitControls(doc);
    if (!platform::RunModalAccepted(form)) {
        doc.WebInfo = keptInfo;
        return false;
    }
    // Stored only after the dialog is accepted but before the page is written, so the choices
    // persist even when the save fails.
    StoreWebPageOptions(form.Options);
    return form.SavePage(request.FileName).IsOk();
}

std::string CopyAsHtml(TDoc& selection)
{
    const std::u16string folder = platform::GetTempFolder() + u"CrvClip/";
    platform::DeleteFolderTree(folder);
    std::error_code error;
    std::filesystem::create_directories(host::Utf16ToUtf8(folder), error);
    THtmlPage& page = CurrentHtmlPage();
    page = THtmlPage{};
    page.Clipboard = true;
    // Keeps 31 bits, so the prefix is at most 2147483647, ten digits.
    page.Ticks = host::TickCount64() & 0x7FFFFFFF;
    const std::u16string file = folder + u"clip.htm";
    const host::TStatus result = WritePage(selection, file, page, false);
    // Reset before the result is tested, so a failed write also leaves the record empty.
    page = THtmlPage{};
    if (!result)
        return {};
    // Binary mode keeps the bytes as written, with no line-end translation that would shift byte
    // offsets.
    std::ifstream in(host::Utf16ToUtf8(file), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace packages
