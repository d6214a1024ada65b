/*
 * Holds the rules of the list dialog apart from its form. The editor keeps one private working
 * copy per list kind and its setters change the current one, so switching kinds loses no edits.
 * Two side arrays keep a bullet and a number version of each level, which SetLevelBullets() swaps
 * in and out. TakeResult() ends the work: it gives one copy away, or writes it into the chosen
 * style list. The free functions copy a list with the indents in use, ask for a bullet symbol or
 * picture through replaceable askers, and propose a picture size.
 */
#include "dialogs/format/ListFormat.h"

#include "dialogs/format/ListForm.h"
#include "dialogs/format/ListGallery.h"
#include "editing/lists/Lists.h"
#include "editing/ShapePictures.h"
#include "layout/FontManager.h"
#include "model/Handles.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TParFormat.h"
#include "model/TStyle.h"
#include "model/Units.h"
#include "model/Words.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <filesystem>

namespace dialogs {

namespace {

constexpr char16_t NoPlaceholder = 0xFFFF;

// In a level text, a character whose code is 0 to 8 stands for the number of that level, so such a
// code is never read as literal text.
bool IsPlaceholder(char16_t c)
{
    return c <= 8;
}

int16_t IndentOrZero(int16_t value)
{
    return value == model::UnsetWord ? int16_t(0) : value;
}

std::unique_ptr<model::TAutoList> CopyOf(const model::TAutoList& list, model::TDoc& doc)
{
    auto copy = std::make_unique<model::TAutoList>(&doc);
    copy->AssignToDocument(list, doc);
    return copy;
}

} // namespace

std::vector<std::pair<std::u16string, int32_t>> NumberFormatItems(model::TLanguageId language)
{
    std::vector<std::pair<std::u16string, int32_t>> items = {
        {u"Aucun(e)", model::NumberFormat::None},
        {u"1, 2, 3, ...", model::NumberFormat::Decimal},
        {u"I, II, III, ...", model::NumberFormat::UpperRoman},
        {u"i, ii, iii, ...", model::NumberFormat::LowerRoman},
        {u"A, B, C, ...", model::NumberFormat::UpperLetter},
        {u"a, b, c, ...", model::NumberFormat::LowerLetter},
    };
    // These three depend on the language, so their labels are built from the real texts of 1, 2
    // and 3. Each text brings its own comma and space, and the closing dots complete the series.
    for (const int32_t code : {model::NumberFormat::OrdinalFigures, model::NumberFormat::CardinalWords,
                               model::NumberFormat::OrdinalWords}) {
        std::u16string text;
        for (int32_t n = 1; n <= 3; ++n)
            text += editing::ListNumberToText(n, code, language) + u", ";
        items.emplace_back(text + u"...", code);
    }
    items.emplace_back(u"01, 02, 03, ...", model::NumberFormat::LeadingZero);
    return items;
}

uint32_t LevelPlaceholderColor(int32_t level)
{
    static constexpr std::array<uint32_t, 9> Colors = {0xC0C0C0, 0xFFFF, 0xFF00, 0xFF80FF, 0xFF99CC,
                                                       0xFFCC99, 0xA6FF, 0xCC99, 0x99CCFF};
    return Colors[size_t(std::clamp(level, 0, 8))];
}

// ---- the editor

TListFormatEditor::TListFormatEditor(model::TDoc& doc, const TListChoice& given, int32_t level,
                                     uint32_t flags)
    : m_doc(doc), m_flags(flags)
{
    TListGalleryStore& gallery = ListGallery();
    // Must come before DefaultList(), which reads the kind lists that Load() fills.
    gallery.Load();
    m_several = given.Several;
    const model::TAutoList* list = given.Several ? nullptr : given.List;
    if (!list || given.Several)
        m_flags &= ~uint32_t(ListDialogFlag::Scope);
    m_level = std::clamp(level, 0, 8);
    const int32_t givenKind = list ? int32_t(list->GetKind()) : -1;
    // Every kind gets a working list here, so SetKind() only has to change an index. Given a
    // simple numbered list, slot 1 copies that list and slots 0 and 2 copy the gallery's defaults.
    for (int32_t kind = 0; kind < GalleryKinds; ++kind) {
        const model::TAutoList* source = kind == givenKind ? list : gallery.DefaultList(kind);
        if (source)
            m_working[size_t(kind)] = CopyOf(*source, doc);
        else
            m_working[size_t(kind)] = std::make_unique<model::TAutoList>(&doc);
        if (kind < 2 && !source)
            m_working[size_t(kind)]->SimpleList = 1;
    }
    m_kind = givenKind;
    // The levels' bullet and number versions: the templates, then the multilevel list's own.
    const auto templates = gallery.LevelTemplates();
    for (int32_t l = 0; l < 9; ++l) {
        if (templates[0])
            m_bulletLevels[size_t(l)] = templates[0]->Levels[size_t(l)];
        if (templates[1])
            m_numberLevels[size_t(l)] = templates[1]->Levels[size_t(l)];
    }
    // Runs after the templates, so the given multilevel list's own levels win over them.
    if (m_kind == 2)
        KeepVersions(*m_working[2]);
}

TListFormatEditor::~TListFormatEditor() = default;

void TListFormatEditor::KeepVersions(const model::TAutoList& list)
{
    for (int32_t l = 0; l < 9; ++l) {
        const model::TListLevel& level = list.Levels[size_t(l)];
        (model::IsBulletFormat(level.NumberFormat) ? m_bulletLevels : m_numberLevels)[size_t(l)] = level;
    }
}

model::TAutoList* TListFormatEditor::Current() const
{
    return m_kind < 0 ? nullptr : m_working[size_t(m_kind)].get();
}

int32_t TListFormatEditor::Level() const
{
    // m_level is kept while a simple list is current, so a return to the multilevel list finds the
    // same level.
    return m_kind == 2 ? m_level : 0;
}

model::TListLevel& TListFormatEditor::EditedLevel()
{
    model::TAutoList* list = Current();
    return list ? list->Levels[size_t(Level())] : m_numberLevels[0];
}

void TListFormatEditor::SetKind(int32_t kind)
{
    m_kind = std::clamp(kind, -1, 2);
    // Choosing a kind settles a selection over several lists; -1 leaves that state as it was.
    if (m_kind >= 0)
        m_several = false;
}

void TListFormatEditor::SetLevel(int32_t level)
{
    m_level = std::clamp(level, 0, 8);
}

// Swaps the level with its stored other version. A numbered level 2 goes into m_numberLevels[2]
// with its edits and m_bulletLevels[2] takes its place; the next switch brings the numbers back as
// they were.
void TListFormatEditor::SetLevelBullets(bool bullets)
{
    model::TAutoList* list = Current();
    if (!list)
        return;
    const size_t l = size_t(Level());
    model::TListLevel& level = list->Levels[l];
    // Asked for the version already shown, the swap would file a bullet level under the number
    // versions, or the reverse, and replace the user's edits with an older version.
    if (model::IsBulletFormat(level.NumberFormat) == bullets)
        return;
    (bullets ? m_numberLevels : m_bulletLevels)[l] = level;
    level = (bullets ? m_bulletLevels : m_numberLevels)[l];
    if (level.PictureBullet && level.PictureBullet->Owner() != &m_doc)
        level.PictureBullet = nullptr; // a template's picture stays with the gallery
}

void TListFormatEditor::SetNumberFormat(int32_t code)
{
    model::TListLevel& level = EditedLevel();
    level.NumberFormat = code;
    const char16_t own = char16_t(Level());
    std::u16string& text = level.LevelText;
    if (code == model::NumberFormat::None) {
        std::erase(text, own);
        return;
    }
    if (text.find(own) != std::u16string::npos)
        return;
    // The placeholder goes at the end, or before a closing delimiter that is alone or follows
    // another delimiter.
    size_t at = text.size();
    // On level 1, a text of level 0's placeholder and a full stop gets the new number after the
    // stop, as in 1.1, because a placeholder does not count as a delimiter before it. Where
    // parentheses count as delimiters, an empty pair gets the number inside: (1).
    if (!text.empty() && !IsPlaceholder(text.back()) && model::IsWordDelimiter(text.back())) {
        const bool single = text.size() == 1;
        const bool afterDelimiter = text.size() >= 2 && !IsPlaceholder(text[text.size() - 2]) &&
                                    model::IsWordDelimiter(text[text.size() - 2]);
        if (single || afterDelimiter)
            at = text.size() - 1;
    }
    text.insert(at, 1, own);
    level.StartValue = std::max(level.StartValue, StartMinimum());
}

int32_t TListFormatEditor::StartMinimum() const
{
    const model::TAutoList* list = Current();
    if (!list)
        return 0;
    const int32_t format = list->Levels[size_t(m_kind == 2 ? m_level : 0)].NumberFormat;
    // Relies on the codes from UpperRoman to OrdinalWords lying side by side; a format outside
    // that range may start at 0.
    return format >= model::NumberFormat::UpperRoman && format <= model::NumberFormat::OrdinalWords ? 1 : 0;
}

void TListFormatEditor::SetStartValue(int32_t value)
{
    EditedLevel().StartValue = std::clamp(value, StartMinimum(), 32767);
}

void TListFormatEditor::SetLevelText(const std::u16string& text)
{
    model::TListLevel& level = EditedLevel();
    // Cut before the search below, so a placeholder beyond the first 255 characters counts as
    // missing.
    level.LevelText = text.substr(0, 255);
    if (level.LevelText.find(char16_t(Level())) == std::u16string::npos &&
        level.NumberFormat != model::NumberFormat::None && !model::IsBulletFormat(level.NumberFormat))
        level.NumberFormat = model::NumberFormat::None;
}

size_t TListFormatEditor::InsertLevelNumber(int32_t number, size_t caret)
{
    model::TListLevel& level = EditedLevel();
    std::u16string& text = level.LevelText;
    const char16_t placeholder = char16_t(std::clamp(number, 0, 8));
    // The number moves instead of appearing twice, and a removal before the caret shifts it. With
    // the placeholder at 1 and the caret at 4, the caret falls to 3, the number goes in at 3 and 4
    // is returned.
    if (const size_t at = text.find(placeholder); at != std::u16string::npos) {
        text.erase(at, 1);
        if (at < caret)
            --caret;
    }
    caret = std::min(caret, text.size());
    // The same limit of 255 as in SetLevelText(). Tested after the removal, so a move inside a
    // full text still succeeds, while a new number is refused and the caret comes back unchanged.
    if (text.size() >= 255)
        return caret;
    text.insert(caret, 1, placeholder);
    if (number == Level() && level.NumberFormat == model::NumberFormat::None) {
        level.NumberFormat = model::NumberFormat::Decimal;
        level.StartValue = std::max(level.StartValue, 0);
    }
    return caret + 1;
}

int32_t TListFormatEditor::TextIndent() const
{
    const model::TAutoList* list = Current();
    return list ? IndentOrZero(list->Levels[size_t(Level())].LevelParFormat.LeftIndent) : 0;
}

int32_t TListFormatEditor::LabelPosition() const
{
    const model::TAutoList* list = Current();
    if (!list)
        return 0;
    const model::TParFormat& format = list->Levels[size_t(Level())].LevelParFormat;
    // The first-line indent is relative to the left one: 720 and -360 put the label at 360.
    return IndentOrZero(format.LeftIndent) + IndentOrZero(format.FirstIndent);
}

bool TListFormatEditor::SetTextIndent(int32_t twips)
{
    if (!Current())
        return false;
    // Read before anything is written, since the label must stay put. With left 720 and first line
    // -360 the label is at 360; a text indent of 1080 then needs a first-line indent of -720.
    const int32_t position = LabelPosition();
    const int32_t first = position - twips;
    // Both indents are 16-bit in the files: a label kept in place can need a first-line indent
    // twice the range.
    if (std::abs(twips) > ListIndentLimit || std::abs(first) > ListIndentLimit)
        return false;
    model::TParFormat& format = EditedLevel().LevelParFormat;
    format.LeftIndent = int16_t(twips);
    format.FirstIndent = int16_t(first);
    return true;
}

bool TListFormatEditor::SetLabelPosition(int32_t twips)
{
    if (!Current())
        return false;
    // The text stays where it is and the first-line indent takes the difference: with the text at
    // 720, a label at 0 needs -720.
    const int32_t first = twips - TextIndent();
    if (std::abs(twips) > ListIndentLimit || std::abs(first) > ListIndentLimit)
        return false;
    model::TParFormat& format = EditedLevel().LevelParFormat;
    format.LeftIndent = int16_t(TextIndent());
    format.FirstIndent = int16_t(first);
    return true;
}

void TListFormatEditor::LoadFormat(const model::TAutoList* format)
{
    if (!format) {
        m_kind = -1;
        m_several = false;
        return;
    }
    const int32_t kind = int32_t(format->GetKind());
    // Replaces the working list of that kind together with its edits and frees it, so a pointer
    // taken from Current() before is dead. Later edits go to the copy and not to the list passed
    // in.
    m_working[size_t(kind)] = CopyOf(*format, m_doc);
    m_kind = kind;
    m_several = false;
    if (kind == 2)
        KeepVersions(*m_working[2]);
}

void TListFormatEditor::CollectStyleLists(const TListPreviewOptions& options)
{
    m_styleLists.clear();
    m_chosenStyleList = nullptr;
    if (!options.Style || options.StyleList || !options.Style->Owner)
        return;
    const model::TStyleList& styles = *options.Style->Owner;
    const model::TAutoList* own = nullptr;
    if (const model::TListHandle handle = model::ListOf(options.Style->ParFormat);
        handle != model::TListHandle::None)
        own = model::TAutoList::FromHandle(handle);
    for (int32_t s = 0; s < styles.Count(); ++s) {
        const model::TStyle& style = styles.At(s);
        // The edited style itself is passed over, so its list is offered only when another style
        // uses it too.
        if (&style == options.Style)
            continue;
        const model::TListHandle handle = model::ListOf(style.ParFormat);
        model::TAutoList* list =
            handle == model::TListHandle::None ? nullptr : model::TAutoList::FromHandle(handle);
        if (list && std::find(m_styleLists.begin(), m_styleLists.end(), list) == m_styleLists.end())
            m_styleLists.push_back(list);
    }
    if (own)
        for (model::TAutoList* list : m_styleLists)
            if (list == own)
                m_chosenStyleList = list;
}

void TListFormatEditor::ChooseStyleList(model::TAutoList* list)
{
    m_chosenStyleList = list;
    if (!list)
        return;
    const int32_t kind = int32_t(list->GetKind());
    // Only the working copy takes the levels. The style's list itself is not written before
    // TakeResult(), so a cancelled dialog leaves it as it was.
    m_working[size_t(kind)]->Assign(*list);
    m_kind = kind;
    m_several = false;
    if (kind == 2)
        KeepVersions(*m_working[2]);
}

TListChoice TListFormatEditor::TakeResult(int32_t& level)
{
    TListChoice out;
    out.Several = m_several && m_kind < 0;
    level = m_kind == 2 ? m_level : 0;
    if (m_kind < 0)
        return out;
    if (m_chosenStyleList) {
        // The document's list is overwritten in place, so the styles tied to it keep their link;
        // the working copy stays with the editor.
        m_chosenStyleList->Assign(*m_working[size_t(m_kind)]);
        out.List = m_chosenStyleList;
        return out;
    }
    // Ownership passes to the caller and the slot is empty afterwards, so this can be called only
    // once.
    out.List = m_working[size_t(m_kind)].release();
    return out;
}

std::unique_ptr<model::TAutoList> CopyWithIndentsInUse(model::TDoc& doc, const model::TAutoList& list)
{
    auto copy = std::make_unique<model::TAutoList>(&doc);
    copy->Assign(list);
    std::array<bool, 9> found{};
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        const model::TParFormat& format = doc.Paragraph(p)->Format();
        // A paragraph with either indent unset is passed over without marking its level, so a
        // later one can still supply the pair.
        if (model::ListOf(format) != list.Handle() || format.FirstIndent == model::UnsetWord ||
            format.LeftIndent == model::UnsetWord)
            continue;
        const int32_t level = list.IsSimple() || format.ListLevel == model::UnsetByte
                                  ? 0
                                  : std::clamp<int32_t>(format.ListLevel, 0, 8);
        if (found[size_t(level)])
            continue;
        found[size_t(level)] = true;
        model::TParFormat& levelFormat = copy->Levels[size_t(level)].LevelParFormat;
        levelFormat.FirstIndent = format.FirstIndent;
        levelFormat.LeftIndent = format.LeftIndent;
    }
    return copy;
}

// ---- bullet symbol and picture

std::function<bool(std::u16string& font, char16_t& code)>& BulletSymbolAsker()
{
    static std::function<bool(std::u16string&, char16_t&)> asker = AskBulletSymbolWithForm;
    return asker;
}

std::function<std::u16string(const std::u16string& name, const std::u16string& folder)>& BulletPictureAsker()
{
    static std::function<std::u16string(const std::u16string&, const std::u16string&)> asker =
        AskBulletPictureWithDialog;
    return asker;
}

bool ChooseBulletSymbol(model::TListLevel& level)
{
    std::u16string font;
    const int32_t handle = level.NumberCharFormat[model::CharAttr::Font];
    if (handle != model::Unset && handle != 0)
        font = model::FontNameOf(model::TFontHandle(uint32_t(handle)));
    layout::TFontManager* fonts = layout::TFontManager::Instance();
    if (font.empty())
        font = fonts ? fonts->FallbackFontName() : u"Arial";
    char16_t code = level.LevelText.empty() ? u' ' : level.LevelText.front();
    // An empty std::function would throw when called, so it counts as a cancel. The level is
    // changed only after this point.
    if (!BulletSymbolAsker() || !BulletSymbolAsker()(font, code))
        return false;
    level.LevelText = std::u16string(1, code);
    if (layout::TRegFont* registered = fonts ? fonts->FindFont(font, 1) : nullptr)
        level.NumberCharFormat[model::CharAttr::Font] = int32_t(registered->Handle);
    level.PictureBullet = nullptr;
    return true;
}

bool ChooseBulletPicture(model::TListLevel& level, model::TDoc& doc)
{
    std::u16string name = platform::GeneralOptions().LastBulPic;
    std::error_code error;
    // A remembered picture that is gone is forgotten, which lets the bullet folder be proposed
    // below. The error code keeps an unreadable path from throwing.
    if (!name.empty() && !std::filesystem::exists(std::filesystem::path(std::u16string(name)), error))
        name.clear();
    std::u16string folder;
    if (name.empty()) {
        const std::u16string& root = platform::ClipLibraryOptions().ClipFolder;
        if (!root.empty()) {
            const std::filesystem::path bullets =
                std::filesystem::path(root) / std::filesystem::path(std::u16string(BulletPicturesFolder));
            // Proposes the folder only if it has an entry: the iterator of an empty or unreadable
            // folder equals the end iterator.
            if (std::filesystem::is_directory(bullets, error) &&
                std::filesystem::directory_iterator(bullets, error) != std::filesystem::directory_iterator())
                folder = bullets.u16string();
        }
    }
    if (!BulletPictureAsker())
        return false;
    const std::u16string chosen = BulletPictureAsker()(name, folder);
    if (chosen.empty())
        return false;
    platform::GeneralOptions().LastBulPic = chosen;
    model::TShape* shape = editing::CreateShapeFromPictureFile(doc, chosen, editing::DetectPictureKind,
                                                               editing::PictureFileOption::NoMessage);
    if (!shape) {
        platform::ShowInformationFmtW("Impossible d'ouvrir l'image \"%s\".", chosen);
        return false;
    }
    level.PictureBullet = shape;
    return true;
}

int32_t ProposedBulletPictureSize(int32_t pictureTwips)
{
    const int32_t picturePixels = model::TwipsToPixels(pictureTwips);
    for (int32_t size = 2; size <= 2000; ++size) {
        // Twice the points are half-points, and 85 % of them is rounded to the nearest: size 10
        // gives 1750 / 100 = 17 half-points.
        const int32_t halfPoints = int32_t((int64_t(2 * size) * 85 + 50) / 100);
        if (std::abs(model::HalfPointsToFontHeight(halfPoints)) >= picturePixels)
            return size;
    }
    // Twenty twips make a point, so a picture of 60,000 twips gives 3,000.
    return pictureTwips / 20;
}

} // namespace dialogs
