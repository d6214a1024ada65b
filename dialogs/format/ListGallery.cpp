/*
 * Keeps the list gallery as a hidden document whose lists are grouped by kind, and ties it to the
 * program's settings. Load() has to fill it first, from the user's stored RTF or else from the
 * built-in resource with picture bullets added. The kind lists are pointers into that document and
 * the defaults are indexes into the kind lists, so a change must keep all three in step. A change
 * also marks the gallery as customised, without which Collect() writes nothing back. A second
 * document, loaded apart, supplies the level templates.
 */
#include "dialogs/format/ListGallery.h"

#include "editing/ShapePictures.h"
#include "files/Save.h"
#include "graphics/Resources.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TShape.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace dialogs {

namespace {

// Looked up among the Number values of the built-in gallery's lists in LevelTemplates(), so they
// must match what the resource holds.
constexpr int32_t BulletTemplateId = 65552, NumberTemplateId = 65551;
/// Indents are 16-bit twips in the files: a picture bullet never pushes one past this.
constexpr int32_t IndentLimit = 31680;
/// How many pictures of the bullet folder become lists at most.
constexpr size_t MaxPictureBullets = 64;

const std::vector<model::TAutoList*> NoLists;

// Mutes message boxes for a scope and then restores the earlier state, so a guard inside another
// does not unmute too soon and an early return needs no clean-up.
class TMutedBoxes {
public:
    TMutedBoxes() : m_was(platform::MessageBoxesMuted()) { platform::SetMessageBoxesMuted(true); }
    ~TMutedBoxes() { platform::SetMessageBoxesMuted(m_was); }

private:
    bool m_was;
};

/// RTF bytes loaded into a new windowless document, without a word to the user; nullptr when they
/// do not load.
model::TDoc* LoadGalleryBytes(const void* bytes, size_t length)
{
    if (length == 0)
        return nullptr;
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, bytes, length);
    const TMutedBoxes muted;
    // A document that fails to load is destroyed here; one that loads belongs to the caller, who
    // must destroy it.
    if (!model::Services().Files().LoadDocument(*doc, options)) {
        model::DestroyDocument(doc);
        return nullptr;
    }
    return doc;
}

model::TDoc* LoadBuiltInBytes()
{
    const std::span<const uint8_t> builtin = graphics::FindResource("LSTGAL", "RTF");
    return LoadGalleryBytes(builtin.data(), builtin.size());
}

bool HasEveryKind(const model::TDoc& doc)
{
    std::array<bool, GalleryKinds> seen{};
    for (const auto& list : doc.Lists())
        seen[size_t(list->GetKind())] = true;
    return seen[0] && seen[1] && seen[2];
}

int32_t& StoredDefault(int32_t kind)
{
    platform::TGeneralOptions& options = platform::GeneralOptions();
    return kind == 0 ? options.DefBulList : kind == 1 ? options.DefNumList : options.DefOutlList;
}

void SetCustomised(bool on)
{
    uint32_t& flags = platform::GeneralOptions().Flags;
    flags = on ? flags | platform::GeneralFlags::WriteListGallery
               : flags & ~platform::GeneralFlags::WriteListGallery;
}

/// The picture files of the bullet folder, by name; links are not followed.
std::vector<std::filesystem::path> BulletPictureFiles()
{
    std::vector<std::filesystem::path> files;
    const std::u16string& root = platform::ClipLibraryOptions().ClipFolder;
    if (root.empty())
        return files;
    std::u16string folder = root;
    if (folder.back() != u'/')
        folder += u'/';
    folder += BulletPicturesFolder;
    std::error_code error;
    const std::filesystem::path path(host::Utf16ToUtf8(folder));
    // symlink_status() looks at the folder itself, so a folder that is a link gives no files.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
        return files;
    // The error-code forms do not throw; a failing step ends the loop and the files found so far
    // are kept.
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error) &&
            it->path().filename().string().front() != '.')
            files.push_back(it->path());
        // Bounds the work in a huge folder: at most 256 files are collected, then sorted, and the
        // first 64 kept.
        if (files.size() >= 4 * MaxPictureBullets)
            break;
    }
    std::sort(files.begin(), files.end());
    if (files.size() > MaxPictureBullets)
        files.resize(MaxPictureBullets);
    return files;
}

} // namespace

const char* GalleryKindName(int32_t kind)
{
    static constexpr const char* Names[GalleryKinds] = {"simple à puces", "simple numérotée", "hiérarchisée"};
    return kind >= 0 && kind < GalleryKinds ? Names[kind] : "";
}

TListGalleryStore::TListGalleryStore() = default;

TListGalleryStore::~TListGalleryStore()
{
    Reset();
}

void TListGalleryStore::Reset()
{
    // The kind lists point into the gallery document, so they are emptied with it. The settings
    // are not written, so the next Load() starts from them again.
    model::DestroyDocument(m_doc);
    model::DestroyDocument(m_builtIn);
    m_doc = nullptr;
    m_builtIn = nullptr;
    for (auto& kind : m_kinds)
        kind.clear();
    m_defaults = {};
    m_keepStored = false;
}

model::TDoc& TListGalleryStore::Load(bool forceBuiltIn)
{
    // A loaded gallery is returned even when the built-in one is asked for; Restore() has to drop
    // the document first for that reason.
    if (m_doc)
        return *m_doc;
    if (!forceBuiltIn) {
        const std::string& stored = platform::GeneralOptions().ListGallery;
        m_doc = LoadGalleryBytes(stored.data(), stored.size());
        // A gallery without every kind counts as unreadable, like one that does not load.
        if (m_doc && !HasEveryKind(*m_doc)) {
            model::DestroyDocument(m_doc);
            m_doc = nullptr;
        }
        if (m_doc) {
            SetCustomised(true);
        } else if (!stored.empty()) {
            // The user's gallery stays in the settings until the user changes the gallery.
            m_keepStored = true;
            platform::QueueMessageBox("La Listothèque enregistrée dans les réglages est illisible : la "
                                      "Listothèque d'origine de Corvalen la remplace pour cette session.",
                                      platform::TMessageKind::Warning, platform::MessageButtons::Ok);
        }
    }
    if (!m_doc)
        LoadBuiltIn();
    RebuildKindLists();
    for (int32_t kind = 0; kind < GalleryKinds; ++kind) {
        const int32_t stored = StoredDefault(kind);
        // A stored index past the end falls back to 0, as 7 does among five lists. StoreDefaults()
        // then writes the corrected value to the settings.
        m_defaults[size_t(kind)] = stored >= 0 && stored < int32_t(m_kinds[size_t(kind)].size()) ? stored : 0;
    }
    StoreDefaults();
    return *m_doc;
}

void TListGalleryStore::LoadBuiltIn()
{
    m_doc = LoadBuiltInBytes();
    if (!m_doc)
        m_doc = model::CreateDocWithoutWindow(); // a program without its data: an empty gallery
    AddPictureBullets();
    // While an unreadable gallery is still held in the settings the flag is left alone; otherwise
    // the built-in gallery counts as not customised.
    if (!m_keepStored)
        SetCustomised(false);
}

void TListGalleryStore::AddPictureBullets()
{
    const std::vector<std::filesystem::path> files = BulletPictureFiles();
    if (files.empty() || m_doc->Lists().empty())
        return;
    // Finds the place behind the last simple bulleted list: with such lists at 0 to 6, the
    // pictures start at 7.
    size_t insertAt = 0;
    for (size_t i = 1; i < m_doc->Lists().size(); ++i)
        if (m_doc->Lists()[i]->GetKind() == model::ListKind::SimpleBullets)
            insertAt = i + 1;
    const model::TAutoList& first = *m_doc->Lists().front();
    for (const std::filesystem::path& file : files) {
        model::TShape* shape = editing::CreateShapeFromPictureFile(*m_doc, host::Utf8ToUtf16(file.string()),
                                                                   editing::DetectPictureKind,
                                                                   editing::PictureFileOption::NoMessage);
        if (!shape)
            continue;
        model::TAutoList* list = model::CloneAutoList(*m_doc, first);
        model::TListLevel& level = list->Levels[0];
        level.PictureBullet = shape;
        model::TParFormat& format = level.LevelParFormat;
        if (format.FirstIndent == model::UnsetWord)
            format.FirstIndent = 0;
        if (format.LeftIndent == model::UnsetWord)
            format.LeftIndent = 0;
        // The hanging indent must cover the picture and 5 % more. A width of 600 needs 630, so a
        // first-line indent of -360 takes three steps of 90 to reach -630. The left indent grows
        // by the same 270, which keeps the label in place, and the limit stops both before 16 bits
        // overflow.
        const int64_t needed = int64_t(shape->Props().NaturalWidth) * 105 / 100;
        while (-int64_t(format.FirstIndent) < needed && format.LeftIndent + 90 <= IndentLimit &&
               format.FirstIndent - 90 >= -IndentLimit) {
            format.FirstIndent = int16_t(format.FirstIndent - 90);
            format.LeftIndent = int16_t(format.LeftIndent + 90);
        }
        m_doc->MoveList(list, insertAt++);
    }
}

void TListGalleryStore::RebuildKindLists()
{
    for (auto& kind : m_kinds)
        kind.clear();
    for (const auto& list : m_doc->Lists())
        m_kinds[size_t(list->GetKind())].push_back(list.get());
}

void TListGalleryStore::StoreDefaults()
{
    for (int32_t kind = 0; kind < GalleryKinds; ++kind)
        StoredDefault(kind) = m_defaults[size_t(kind)];
}

const std::vector<model::TAutoList*>& TListGalleryStore::KindList(int32_t kind) const
{
    return kind >= 0 && kind < GalleryKinds ? m_kinds[size_t(kind)] : NoLists;
}

int32_t TListGalleryStore::DefaultIndex(int32_t kind) const
{
    return kind >= 0 && kind < GalleryKinds ? m_defaults[size_t(kind)] : 0;
}

model::TAutoList* TListGalleryStore::DefaultList(int32_t kind) const
{
    const std::vector<model::TAutoList*>& lists = KindList(kind);
    const int32_t index = DefaultIndex(kind);
    return index < int32_t(lists.size()) ? lists[size_t(index)] : nullptr;
}

bool TListGalleryStore::IsDefault(const model::TAutoList& list) const
{
    return DefaultList(int32_t(list.GetKind())) == &list;
}

int32_t TListGalleryStore::Find(const model::TAutoList& list) const
{
    if (!m_doc)
        return -1;
    // Compares levels and not addresses, so a list of another document can be found. The index
    // counts all the gallery's lists, whatever their kind; the first match wins.
    for (size_t i = 0; i < m_doc->Lists().size(); ++i)
        if (m_doc->Lists()[i]->SameLevels(list, 0))
            return int32_t(i);
    return -1;
}

bool TListGalleryStore::Customised() const
{
    return (platform::GeneralOptions().Flags & platform::GeneralFlags::WriteListGallery) != 0;
}

void TListGalleryStore::MarkChanged()
{
    // From the first change on, the gallery in use replaces an unreadable one in the settings, so
    // Collect() may write again.
    m_keepStored = false;
    SetCustomised(true);
}

model::TAutoList* TListGalleryStore::Add(const model::TAutoList& source)
{
    model::TDoc& doc = Load();
    const int32_t kind = int32_t(source.GetKind());
    model::TAutoList* list = doc.NewList();
    list->AssignToDocument(source, doc);
    // The new list stands last, so the loop leaves it out. It goes behind the last list of its own
    // or a lower kind: among kinds 0, 0, 1, 2 a new 1 gets place 3, which matches the push_back()
    // below.
    size_t at = 0;
    for (size_t i = 0; i + 1 < doc.Lists().size(); ++i)
        if (int32_t(doc.Lists()[i]->GetKind()) <= kind)
            at = i + 1;
    doc.MoveList(list, at);
    m_kinds[size_t(kind)].push_back(list);
    MarkChanged();
    return list;
}

void TListGalleryStore::Modify(model::TAutoList& list, const model::TAutoList& levels)
{
    // The dialog keeps the kind; should it change, the kind lists follow and defaults stay in range.
    list.AssignToDocument(levels, Load());
    RebuildKindLists();
    // The inner maximum keeps the upper bound at 0 for a kind left without lists; std::clamp()
    // needs its bounds in order.
    for (int32_t kind = 0; kind < GalleryKinds; ++kind)
        m_defaults[size_t(kind)] =
            std::clamp(m_defaults[size_t(kind)], 0, std::max(0, int32_t(m_kinds[size_t(kind)].size()) - 1));
    StoreDefaults();
    MarkChanged();
}

TGalleryChange TListGalleryStore::Remove(model::TAutoList& list)
{
    const int32_t kind = int32_t(list.GetKind());
    std::vector<model::TAutoList*>& lists = m_kinds[size_t(kind)];
    const auto it = std::find(lists.begin(), lists.end(), &list);
    // The default cannot go, so removing lists never empties a kind.
    if (it == lists.end() || IsDefault(list))
        return TGalleryChange::Refused;
    const int32_t index = int32_t(it - lists.begin());
    lists.erase(it);
    // The default stays the same list: with default 3, removing 1 makes it 2.
    if (index < m_defaults[size_t(kind)])
        --m_defaults[size_t(kind)];
    m_doc->DeleteList(&list);
    StoreDefaults();
    MarkChanged();
    return TGalleryChange::Done;
}

TGalleryChange TListGalleryStore::Move(model::TAutoList& list, int32_t direction)
{
    const int32_t kind = int32_t(list.GetKind());
    std::vector<model::TAutoList*>& lists = m_kinds[size_t(kind)];
    const auto it = std::find(lists.begin(), lists.end(), &list);
    if (it == lists.end() || (direction != -1 && direction != 1))
        return TGalleryChange::Refused;
    const int32_t index = int32_t(it - lists.begin());
    const int32_t other = index + direction;
    if (other < 0 || other >= int32_t(lists.size()))
        return TGalleryChange::Refused;
    model::TAutoList* neighbour = lists[size_t(other)];
    std::swap(lists[size_t(index)], lists[size_t(other)]);
    // The same two places in the gallery.
    size_t mine = 0, theirs = 0;
    // Both places are read before either list moves. Lists of other kinds may lie between: A, x, B
    // becomes B, x, A.
    for (size_t i = 0; i < m_doc->Lists().size(); ++i) {
        if (m_doc->Lists()[i].get() == &list)
            mine = i;
        if (m_doc->Lists()[i].get() == neighbour)
            theirs = i;
    }
    m_doc->MoveList(&list, theirs);
    m_doc->MoveList(neighbour, mine);
    // The default follows its list and not its place, on either side of the swap.
    int32_t& def = m_defaults[size_t(kind)];
    if (def == index)
        def = other;
    else if (def == other)
        def = index;
    StoreDefaults();
    MarkChanged();
    return TGalleryChange::Done;
}

void TListGalleryStore::SetDefault(const model::TAutoList& list)
{
    const int32_t kind = int32_t(list.GetKind());
    const std::vector<model::TAutoList*>& lists = m_kinds[size_t(kind)];
    const auto it = std::find(lists.begin(), lists.end(), &list);
    if (it == lists.end())
        return;
    m_defaults[size_t(kind)] = int32_t(it - lists.begin());
    StoreDefaults();
    MarkChanged();
}

void TListGalleryStore::Restore()
{
    model::DestroyDocument(m_doc);
    m_doc = nullptr;
    m_keepStored = false;
    // Done before Load(), which reads these indexes. The document had to go first too, or Load()
    // would return it unchanged.
    for (int32_t kind = 0; kind < GalleryKinds; ++kind)
        StoredDefault(kind) = 0;
    Load(true);
}

std::string TListGalleryStore::SaveAsRtf() const
{
    if (!m_doc)
        return {};
    host::TMemory memory;
    files::TDocSavingOptions saving;
    files::InitFileSavingOptions(*m_doc, saving);
    saving.Target = files::TSaveTarget::Memory;
    saving.Format = model::DocFormat::Rtf;
    saving.Flags = files::SavingFlag::Copy | files::SavingFlag::NoInfo | files::SavingFlag::AllLists;
    saving.Memory = &memory;
    {
        const TMutedBoxes muted;
        if (!files::SaveDocument(*m_doc, saving).IsOk())
            return {};
    }
    std::string text(reinterpret_cast<const char*>(memory.Data()), memory.Size());
    // One line in the settings: a backslash before a line end is a paragraph mark.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) {
            out += "\\par ";
            ++i;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        // Without the space, \b at a line's end followed by text would run into another control
        // word; after a brace none is needed.
        if (c == '\r' || c == '\n') {
            // A line end ends a control word: a space does that on one line.
            if (!out.empty() && std::isalnum(static_cast<unsigned char>(out.back())))
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

void TListGalleryStore::Collect()
{
    // Nothing is written for a gallery that is not loaded, not customised, or in use while an
    // unreadable one is kept in the settings.
    if (!m_doc || !Customised() || m_keepStored)
        return;
    std::string rtf = SaveAsRtf();
    if (!rtf.empty())
        platform::GeneralOptions().ListGallery = std::move(rtf);
}

std::array<const model::TAutoList*, 2> TListGalleryStore::LevelTemplates()
{
    // Loaded apart from m_doc, whose lists the user may have changed, and kept until Reset(),
    // which ends the life of the pointers given out. A template not found stays nullptr.
    if (!m_builtIn)
        m_builtIn = LoadBuiltInBytes();
    std::array<const model::TAutoList*, 2> out{};
    if (!m_builtIn)
        return out;
    for (const auto& list : m_builtIn->Lists()) {
        if (list->Number == BulletTemplateId)
            out[0] = list.get();
        if (list->Number == NumberTemplateId)
            out[1] = list.get();
    }
    return out;
}

TListGalleryStore& ListGallery()
{
    // Never deleted, so its destructor does not destroy documents while the program's statics go
    // down.
    static auto* store = new TListGalleryStore;
    return *store;
}

} // namespace dialogs
