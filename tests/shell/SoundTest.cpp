/*
 * Tests the sound events, the manager that plays them, its saved settings and the settings dialog,
 * on an audio output that records its voices. Helpers build the wave and scheme files that the
 * manager reads. `TFixture` holds a manager until a test moves it into the program-wide slot with
 * `SetSoundManager`; the output belongs to that manager, so it can be read only while the manager
 * lives. `Advance` lets the recorded sounds play on and `Refill` then drops those that have ended,
 * so tests call them in that order before they count what is still playing.
 */
#include "shell/sound/SoundDialog.h"
#include "shell/sound/SoundEvents.h"
#include "shell/sound/SoundManager.h"
#include "shell/sound/SoundScheme.h"

#include "docwindow/Services.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "files/Services.h"
#include "platform/Services.h"
#include "platform/ui/TApp.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/mainwindow/ShellOptionsPeer.h"

#include "host/base/Utf.h"
#include "host/base/Zlib.h"

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "editing/SoundIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

namespace {

using editing::TSoundId;

namespace fs = std::filesystem;

// Appends the lowest byte first, whatever the byte order of the machine: 8000, which is 0x1F40,
// becomes 40 1F 00 00.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char(v >> (8 * i)));
}

// A mono 8-bit wave at 8 kHz of `bytes` samples.
std::string Wave(size_t bytes, char fill = 'w')
{
    std::string s = "RIFF";
    // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data header, then the samples. 100 samples give 136.
    Put32(s, uint32_t(36 + bytes));
    s += "WAVEfmt ";
    Put32(s, 16);
    // The length is passed because the literal holds zero bytes; without it the string would end
    // at the first of them.
    s += std::string("\x01\x00\x01\x00", 4);
    // Sample rate, then bytes per second. Both are 8000 because one mono 8-bit sample takes one
    // byte.
    Put32(s, 8000);
    Put32(s, 8000);
    s += std::string("\x01\x00\x08\x00", 4);
    s += "data";
    Put32(s, uint32_t(bytes));
    return s + std::string(bytes, fill);
}

// Builds one record of a scheme: a 32-bit length, a zero byte, the length of the name in one byte,
// the name, the payload. The length counts everything after itself, so "EVENT" with "START" gives
// 2 + 5 + 5 = 12 in a record of 16 bytes. A name has to fit in 255 characters. Records nest by
// passing one as the payload of another.
std::string Element(const std::string& name, const std::string& payload)
{
    std::string s;
    Put32(s, uint32_t(2 + name.size() + payload.size()));
    s.push_back('\0');
    s.push_back(char(name.size()));
    return s + name + payload;
}

// Writes a scheme to the temporary folder and returns its path. Each pair becomes a "SOUND" record
// holding the event name and the zlib-compressed wave. Order and duplicates are kept, so a test
// can give one event two samples.
std::u16string WriteScheme(const std::string& file,
                           const std::vector<std::pair<std::string, std::string>>& sounds)
{
    std::string bytes = "\x04\x4C\xE5\xAF";
    for (const auto& [event, wave] : sounds)
        bytes += Element("SOUND", Element("EVENT", event) + Element("WAVE", host::DeflateZlib(wave)));
    const fs::path path = fs::temp_directory_path() / file;
    std::ofstream(path, std::ios::binary) << bytes;
    return host::Utf8ToUtf16(path.string());
}

// A file of the same name is overwritten, so tests that use a fixed name replace what an earlier
// run left there.
std::u16string WriteWaveFile(const std::string& file, size_t bytes)
{
    const fs::path path = fs::temp_directory_path() / file;
    std::ofstream(path, std::ios::binary) << Wave(bytes);
    return host::Utf8ToUtf16(path.string());
}

// A manager on a recording output, with its bell calls collected in `Bells`. After a test has
// moved `Manager` out, the pointer here is null and the manager has to be reached through
// `GetSoundManager` or a reference taken earlier.
struct TFixture {
    host::TRecordingAudioOutput* Output = nullptr;
    std::vector<int32_t> Bells;
    std::unique_ptr<shell::TSoundManager> Manager;

    TFixture()
    {
        auto output = std::make_unique<host::TRecordingAudioOutput>();
        // The plain pointer is taken before ownership moves to the manager. It dangles as soon as
        // the manager is destroyed.
        Output = output.get();
        // The bell callback captures this fixture, so a manager moved into the program-wide slot
        // has to be dropped before the fixture goes. The tests that move it end with
        // `SetSoundManager(nullptr)` for this.
        Manager = std::make_unique<shell::TSoundManager>(std::move(output),
                                                         [this](int32_t id) { Bells.push_back(id); });
    }
    // Counts the voices the output has recorded. A closed voice stays in the list, as the tests
    // that read `Closed` show, so a rise means that a new sound was started.
    size_t Voices() const { return Output->Voices().size(); }
};

TEST(SoundEvents, EveryKeyNameIsFoundExactly)
{
    const auto& names = shell::SoundEventKeyNames();
    // Guards the size of the table; an event added or removed has to change this number too.
    EXPECT_EQ(names.size(), 107u);
    for (const auto& [name, id] : names)
        EXPECT_EQ(shell::EventIdOfName(name), id) << name;
    EXPECT_EQ(shell::EventIdOfName("VAZORUZED"), Id(TSoundId::TypingAssistance));
    EXPECT_EQ(shell::EventIdOfName("PRINTDOC"), Id(TSoundId::PrintDocument));
    EXPECT_EQ(shell::EventIdOfName("TYPE_KEY_Q"), Id(TSoundId::KeyQ));
    // The match is exact: lower case, a prefix without its letter and an empty name all give -1.
    EXPECT_EQ(shell::EventIdOfName("type_key_a"), -1);
    EXPECT_EQ(shell::EventIdOfName("TYPE_KEY_"), -1);
    EXPECT_EQ(shell::EventIdOfName(""), -1);

    const auto display = shell::SoundEventDisplayNames();
    // The list with display names is shorter than the table of key names, 67 against 107. The
    // dialog tests below count on the same 67.
    ASSERT_EQ(display.size(), 67u);
    EXPECT_EQ(display.front(),
              std::make_pair(Id(TSoundId::ProgramStart), std::string("Lancement de Corvalen")));
    EXPECT_EQ(display.back(),
              std::make_pair(Id(TSoundId::WritingGoalReached), std::string("Objectif d'écriture atteint")));
}

TEST(SoundManager, SixPlayingLeaveRoomOnlyForWarnings)
{
    TFixture f;
    // The wave is long enough to keep playing through the first half of the test, where `Advance`
    // is not called, so the count only grows.
    const std::u16string wave = WriteWaveFile("click.wav", 4000);
    for (int32_t id : {Id(TSoundId::MouseClick), Id(TSoundId::NewDocument), Id(TSoundId::OpenDocument),
                       Id(TSoundId::CloseDocument), Id(TSoundId::SaveDocument), Id(TSoundId::PrintDocument)})
        f.Manager->Settings().Overrides.emplace_back(id, wave);
    f.Manager->Settings().Overrides.emplace_back(Id(TSoundId::PossibleMisspelling), wave);
    for (int32_t id : {Id(TSoundId::NewDocument), Id(TSoundId::OpenDocument), Id(TSoundId::CloseDocument),
                       Id(TSoundId::SaveDocument), Id(TSoundId::MouseClick)})
        f.Manager->PlayEvent(id);
    EXPECT_EQ(f.Manager->PlayingCount(), 5u);
    f.Manager->PlayEvent(Id(TSoundId::MouseClick)); // the sixth starts
    EXPECT_EQ(f.Manager->PlayingCount(), 6u);
    // With six playing, a seventh click is dropped. The misspelling warning below still gets
    // through and brings the count to 7.
    f.Manager->PlayEvent(Id(TSoundId::MouseClick));
    EXPECT_EQ(f.Manager->PlayingCount(), 6u);
    f.Manager->PlayEvent(Id(TSoundId::PossibleMisspelling));
    EXPECT_EQ(f.Manager->PlayingCount(), 7u);

    // Once played, the sounds are dropped and the clicks sound again.
    f.Output->Advance(4000);
    // `Refill` is what takes ended sounds out of the count, so it has to follow `Advance` before
    // the count is read.
    f.Manager->Refill();
    EXPECT_EQ(f.Manager->PlayingCount(), 0u);
    f.Manager->PlayEvent(Id(TSoundId::MouseClick));
    EXPECT_EQ(f.Manager->PlayingCount(), 1u);
}

// The last argument of `PlaySoundEvent` is the guard. With false, two calls overlap and give 2.
// With true, a call is dropped while the same event still plays, so the count stays at 2, and
// after the sounds have run out two guarded calls give 1.
TEST(SoundManager, RepeatGuardKeepsOneInstance)
{
    TFixture f;
    f.Manager->Settings().Overrides.emplace_back(Id(TSoundId::DeleteItem), WriteWaveFile("delete.wav", 4000));
    // The free function `PlaySoundEvent` plays on the program's manager, so the fixture's manager
    // has to be put there first.
    shell::SetSoundManager(std::move(f.Manager));
    shell::PlaySoundEvent(TSoundId::DeleteItem, false);
    shell::PlaySoundEvent(TSoundId::DeleteItem, false);
    EXPECT_EQ(shell::GetSoundManager()->PlayingCount(), 2u);
    shell::PlaySoundEvent(TSoundId::DeleteItem, true);
    EXPECT_EQ(shell::GetSoundManager()->PlayingCount(), 2u);
    f.Output->Advance(4000);
    shell::GetSoundManager()->Refill();
    shell::PlaySoundEvent(TSoundId::DeleteItem, true);
    shell::PlaySoundEvent(TSoundId::DeleteItem, true);
    EXPECT_EQ(shell::GetSoundManager()->PlayingCount(), 1u);
    shell::SetSoundManager(nullptr);
}

TEST(SoundManager, OverridesMapTypingAndDoubleClicks)
{
    TFixture f;
    auto& settings = f.Manager->Settings();
    settings.Overrides.emplace_back(Id(TSoundId::KeyPress), WriteWaveFile("key.wav", 100));
    settings.Overrides.emplace_back(Id(TSoundId::MouseClick), WriteWaveFile("mouse.wav", 100));
    struct Case {
        int32_t id;
        bool sounds;
    };
    using enum TSoundId;
    // One wave can stand for related events: the key press wave sounds for Q and the space key but
    // not for the lock key or the end of line, and the click wave sounds for a double click.
    // `OpenDocument` has no wave and stays silent.
    const Case cases[] = {{Id(KeyQ), true},       {Id(SpaceKey), true},         {Id(LockKey), false},
                          {Id(EndOfLine), false}, {Id(MouseDoubleClick), true}, {Id(OpenDocument), false}};
    for (const auto& c : cases) {
        const size_t before = f.Voices();
        f.Manager->PlayEvent(c.id);
        EXPECT_EQ(f.Voices() > before, c.sounds) << c.id;
    }

    // Switching the key press off silences the typing; the A key off silences only that key.
    settings.Disabled = {Id(TSoundId::KeyA)};
    // The answer follows the `KeyPress` event as a whole; switching off a single key leaves it
    // true.
    EXPECT_TRUE(f.Manager->IsTypingSoundEnabled());
    size_t before = f.Voices();
    f.Manager->PlayEvent(Id(TSoundId::KeyA));
    f.Manager->PlayEvent(Id(TSoundId::KeyB));
    // Of the two keys played only B opens a voice, hence one more than before.
    EXPECT_EQ(f.Voices(), before + 1);
    settings.Disabled = {Id(TSoundId::KeyPress)};
    EXPECT_FALSE(f.Manager->IsTypingSoundEnabled());

    // Suspended: nothing plays, and the scheme is not even read.
    settings.Disabled.clear();
    before = f.Voices();
    f.Manager->Suspend();
    f.Manager->PlayEvent(Id(TSoundId::KeyQ));
    f.Manager->Resume();
    EXPECT_EQ(f.Voices(), before);
}

TEST(SoundManager, UserWavesAreRegularFilesOnly)
{
    TFixture f;
    auto& settings = f.Manager->Settings();
    // A device file is the dangerous case: "/dev/zero" can be opened but has no end, so reading it
    // whole would not finish. The folder and the missing path complete the set, and none of them
    // may open a voice.
    settings.Overrides.emplace_back(Id(TSoundId::NewDocument), u"/dev/zero");
    settings.Overrides.emplace_back(Id(TSoundId::OpenDocument),
                                    host::Utf8ToUtf16(fs::temp_directory_path().string()));
    settings.Overrides.emplace_back(Id(TSoundId::CloseDocument), u"/nonexistent/file.wav");
    for (int32_t id : {Id(TSoundId::NewDocument), Id(TSoundId::OpenDocument), Id(TSoundId::CloseDocument)})
        f.Manager->PlayEvent(id);
    EXPECT_EQ(f.Voices(), 0u);
}

TEST(SoundManager, SchemeSamplesPlayAndStopWhenTheSchemeGoes)
{
    TFixture f;
    // Lengths and fill bytes differ so that the test can tell which sample was played. The
    // lower-case "type_key_a" matches no event, because names are compared exactly, and so the A
    // key has no sound below.
    f.Manager->Settings().SchemePath = WriteScheme(
        "scheme.cvn", {{"OPENDOC", Wave(50, 'a')}, {"type_key_a", Wave(50)}, {"OPENDOC", Wave(60, 'b')}});
    f.Manager->PlayEvent(Id(TSoundId::OpenDocument));
    ASSERT_EQ(f.Voices(), 1u);
    // The later of two samples for one event wins.
    EXPECT_EQ(f.Output->Voices()[0]->Written, std::string(60, 'b'));
    EXPECT_FALSE(f.Manager->HasEventSound(Id(TSoundId::KeyA)));

    // The message-box events ring the bell when the scheme has no sample for them.
    f.Manager->PlayEvent(Id(TSoundId::ErrorMessage));
    EXPECT_EQ(f.Bells, std::vector<int32_t>{Id(TSoundId::ErrorMessage)});

    // Unloading stops the sound that plays the scheme's sample before the sample goes.
    f.Manager->UnloadScheme();
    EXPECT_TRUE(f.Output->Voices()[0]->Closed);
    EXPECT_EQ(f.Manager->PlayingCount(), 0u);
    // Runs once more after the unload, when the scheme's sample is gone and no sound may still
    // refer to it.
    f.Manager->Refill();
}

// The editing layer, the file layer, the document windows and the message boxes raise their
// events through the shell's services: each reaches the program's sound manager.
TEST(SoundManager, EventsOfTheLowerLayersReachTheProgramsSounds)
{
    app::InstallShellServices();
    TFixture f;
    // Taken, like `manager` below, before the manager moves into the program-wide slot; both
    // references stay good until `SetSoundManager(nullptr)`.
    host::TRecordingAudioOutput& output = *f.Output;
    const std::string wave = "layers-" + std::to_string(::getpid()) + ".wav";
    const std::u16string path = WriteWaveFile(wave, 100);
    for (int32_t id : {Id(TSoundId::ShowStatistics), Id(TSoundId::SaveDocument), Id(TSoundId::KeyPress)})
        f.Manager->Settings().Overrides.emplace_back(id, path);
    shell::TSoundManager& manager = *f.Manager;
    shell::SetSoundManager(std::move(f.Manager));
    docwindow::TDocWindowShell& windows = docwindow::Services().Shell();

    struct Case {
        const char* what;
        std::function<void()> raise;
        bool sounds;
    };
    // Each row raises its event through another layer's services. "no sample" and "muted typing"
    // have to open no voice, the others exactly one.
    const Case cases[] = {
        {"editing", [] { editing::Services().Sounds().PlaySoundEvent(TSoundId::ShowStatistics); }, true},
        {"files", [] { files::Services().Shell().PlaySoundEvent(TSoundId::SaveDocument); }, true},
        {"typing Q", [&] { windows.PlaySound(Id(TSoundId::KeyQ), false); }, true},
        {"no sample", [&] { windows.PlaySound(TSoundId::OpenDocument, false); }, false},
        {"muted typing",
         [&] {
             windows.MuteSounds(true);
             windows.PlaySound(TSoundId::KeyPress, false);
             // Sound is switched on again inside the same row, or the next row would be silent as
             // well.
             windows.MuteSounds(false);
         },
         false},
        {"held key",
         [&] {
             // Two plays, yet one voice is expected: once the event is marked as repeating, the
             // second play is dropped while the first still sounds.
             windows.PlaySound(TSoundId::KeyPress, false);
             windows.MarkSoundRepeat(Id(TSoundId::KeyPress));
             windows.PlaySound(TSoundId::KeyPress, false);
         },
         true},
    };
    for (const Case& c : cases) {
        // Lets the 100-sample waves of the row before run out, so that no sound still playing can
        // hold back the next one.
        output.Advance(1000);
        manager.Refill();
        const size_t before = output.Voices().size();
        c.raise();
        EXPECT_EQ(output.Voices().size() - before, c.sounds ? 1u : 0u) << c.what;
    }
    EXPECT_TRUE(windows.HasSound(Id(TSoundId::KeyQ)));
    EXPECT_FALSE(windows.HasSound(Id(TSoundId::OpenDocument)));
    EXPECT_TRUE(windows.Options().KeySounds);
    // The option is read from the live settings of the manager, so disabling `KeyPress` shows at
    // once through the document window's services.
    manager.Settings().Disabled = {Id(TSoundId::KeyPress)};
    EXPECT_FALSE(windows.Options().KeySounds);

    // A message box without a sample of its kind rings the bell.
    platform::Services().ShellHooks().PlaySoundEvent(TSoundId::ConfirmationMessage);
    EXPECT_EQ(f.Bells, std::vector<int32_t>{Id(TSoundId::ConfirmationMessage)});

    // Ends the manager, and with it the output, while `f` is still there for the bell callback.
    // `manager` and `output` may not be used after this line.
    shell::SetSoundManager(nullptr);
    fs::remove(fs::temp_directory_path() / wave);
}

TEST(SoundSettings, SaveThenLoadAndDamagedLists)
{
    shell::TSoundSettings settings;
    settings.SchemePath = u"/opt/sons/classique.cvn";
    settings.Disabled = {Id(TSoundId::KeyPress), Id(TSoundId::OpenDocument)};
    settings.Overrides = {{Id(TSoundId::MouseClick), u"/opt/sons/clic.wav"},
                          {Id(TSoundId::SaveDocument), u"/opt/sons/enr.wav"}};
    platform::TIniFile out(u"", true, platform::TIniFile::TMode::Write);
    settings.Save(out);
    // The round trip stays in memory: the text that was written is parsed directly, without a file
    // between.
    auto in = platform::TIniFile::FromText(out.WrittenText(), true);
    shell::TSoundSettings read;
    read.Load(*in);
    EXPECT_EQ(read.SchemePath, settings.SchemePath);
    EXPECT_EQ(read.Disabled, settings.Disabled);
    EXPECT_EQ(read.Overrides, settings.Overrides);

    // Only sound entries are kept. Of three disabled ids one survives. Of the overrides, number 0
    // has an empty wave and number 3 comes after a gap in the numbering, and again one is left.
    auto damaged =
        platform::TIniFile::FromText("[Sounds\\Disabled Events]\n0=4000\n1=-5\n2=4001\n"
                                     "[Sounds\\Overrides]\n0=2000\nWav0=\n1=2020\nWav1=/a.wav\n3=2040\n"
                                     "Wav3=/b.wav\n",
                                     true);
    // Loads into the object that still holds the lists from the round trip; the single entries
    // below prove that loading replaces lists and does not add to them.
    read.Load(*damaged);
    EXPECT_EQ(read.Disabled, std::vector<int32_t>{Id(TSoundId::AlignLeft)});
    ASSERT_EQ(read.Overrides.size(), 1u);
    EXPECT_EQ(read.Overrides[0].first, Id(TSoundId::OpenDocument));
}

TEST(SoundSettings, WrittenWithTheOptionsAtExit)
{
    // A null output is enough here, because only the settings of the manager are used and nothing
    // is played.
    shell::SetSoundManager(std::make_unique<shell::TSoundManager>(nullptr, [](int32_t) {}));
    shell::GetSoundManager()->Settings().SchemePath = u"/opt/sons/classique.cvn";
    shell::GetSoundManager()->Settings().Disabled = {Id(TSoundId::OpenDocument)};
    // The peer is installed for the time of the write only, since the services are shared by the
    // whole process.
    platform::Services().Install(&shell::ShellOptionsPeer());
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("corvalen-sound-options-" + std::to_string(::getpid()) + ".ini");
    // The sound manager has to be in its slot until this call returns, as its settings are
    // expected in the file.
    ASSERT_TRUE(platform::GetOptionsHolder().WriteOptionsFile(platform::LiveOptions(),
                                                              host::Utf8ToUtf16(file.string())));
    platform::Services().Uninstall(&shell::ShellOptionsPeer());
    shell::SetSoundManager(nullptr);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    auto read = platform::TIniFile::FromText(text, true);
    shell::TSoundSettings settings;
    settings.Load(*read);
    EXPECT_EQ(settings.SchemePath, u"/opt/sons/classique.cvn");
    EXPECT_EQ(settings.Disabled, std::vector<int32_t>{Id(TSoundId::OpenDocument)});
    // The hot keys go in the general section with the options.
    EXPECT_LT(text.find("HotKeyOverridesEx_fr="), text.find("[Sounds\\General Settings]"));
}

// The dialog "Effets sonores" on a manager of its own, which records what it plays.
class SoundDialog : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_prefix = "sound-dialog-" + std::to_string(::getpid()) + "-";
    }
    void TearDown() override
    {
        // Removes the names handed out by `Name`. One that was asked for twice is listed twice,
        // and the second removal simply finds no file.
        for (const std::string& name : m_files)
            fs::remove(fs::temp_directory_path() / name);
        UiTest::TearDown();
    }
    // Makes a name unique to this process and notes it for removal in `TearDown`; the file itself
    // is not created. The same argument gives the same name again, which a test uses to ask for
    // the path a second time.
    std::string Name(const std::string& file)
    {
        m_files.push_back(m_prefix + file);
        return m_files.back();
    }
    shell::TSoundSettingsForm& Open()
    {
        // The form is handed to `m_owner` and not deleted by the tests.
        auto* form = new shell::TSoundSettingsForm(m_owner.get(), *f.Manager);
        EXPECT_TRUE(form->LayoutStatus.IsOk());
        // Collects the warnings in a list, so a test can compare their texts.
        form->Warn = [this](const std::string& text) {
            Warnings.push_back(text);
        };
        return *form;
    }
    // Turns an event id into its position in the form's list, which is what `SelectEvent` takes.
    // An id that is not listed gives the size of the list, one past the last position.
    size_t Index(int32_t event, shell::TSoundSettingsForm& form)
    {
        const auto& events = form.Events();
        return size_t(std::find(events.begin(), events.end(), event) - events.begin());
    }

    TFixture f;
    // Questions get No unless a test scripts another answer; the test of the damaged scheme
    // depends on it.
    shell::TBoxLog Boxes{platform::ModalResult::No};
    std::vector<std::string> Warnings;
    std::string m_prefix;
    std::vector<std::string> m_files;
};

TEST_F(SoundDialog, OpeningAndEveryChangeStopTheSchemesSoundsBeforeItIsReadAgain)
{
    // "START" gives a sample to the event the form selects first, which is why `CanPlay` is true
    // right after opening.
    const std::u16string scheme =
        WriteScheme(Name("a.cvn"), {{"OPENDOC", Wave(4000)}, {"START", Wave(4000)}});
    f.Manager->Settings().SchemePath = scheme;
    f.Manager->PlayEvent(Id(TSoundId::OpenDocument));
    ASSERT_EQ(f.Manager->PlayingCount(), 1u);

    shell::TSoundSettingsForm& form = Open();
    // Opening the form has already closed the voice that played the scheme's sample, before any
    // button is used.
    EXPECT_TRUE(f.Output->Voices()[0]->Closed);
    EXPECT_EQ(f.Manager->PlayingCount(), 0u);
    EXPECT_EQ(form.Events().size(), 67u);
    EXPECT_EQ(form.SelectedEvent(), Id(TSoundId::ProgramStart));
    EXPECT_EQ(form.SchemeText(), host::Utf8ToUtf16(Name("a.cvn")));
    EXPECT_TRUE(form.CanPlay());
    EXPECT_TRUE(form.IsEnabledChecked());

    // Listening plays the scheme's sample; removing the scheme stops it before the scheme goes.
    form.Play();
    ASSERT_EQ(f.Manager->PlayingCount(), 1u);
    form.RemoveScheme();
    EXPECT_TRUE(f.Output->Voices().back()->Closed);
    EXPECT_EQ(f.Manager->PlayingCount(), 0u);
    EXPECT_EQ(form.SchemeText(), u"Aucun(e)");
    EXPECT_FALSE(form.CanPlay());

    // Cancel reads the earlier scheme again, after stopping what plays.
    form.ChooseFile = [&](bool isScheme, std::u16string& path) {
        EXPECT_TRUE(isScheme);
        path = scheme;
        return true;
    };
    form.Browse();
    form.Play();
    ASSERT_EQ(f.Manager->PlayingCount(), 1u);
    // Goes back to the settings the form found when it was opened, and has to stop the sound just
    // started by `Play` as well.
    form.Restore();
    EXPECT_EQ(f.Manager->PlayingCount(), 0u);
    EXPECT_EQ(f.Manager->Settings().SchemePath, scheme);
    EXPECT_TRUE(f.Manager->HasEventSound(Id(TSoundId::OpenDocument)));
}

TEST_F(SoundDialog, CancelAfterDisablingEverythingBringsEachEventBack)
{
    f.Manager->Settings().Disabled = {Id(TSoundId::OpenDocument)};
    f.Manager->Settings().Overrides = {{Id(TSoundId::CloseDocument), u"/nulle/part.wav"}};
    shell::TSoundSettingsForm& form = Open();
    form.SelectEvent(int32_t(Index(Id(TSoundId::OpenDocument), form)));
    EXPECT_FALSE(form.IsEnabledChecked());
    // The state combines the switch and the sound. This event has neither scheme sample nor wave:
    // 0 while disabled, -1 once enabled. The event with its own wave shows 4 while disabled and 3
    // while enabled.
    EXPECT_EQ(form.EventState(Id(TSoundId::OpenDocument)), 0);
    form.ToggleEnabled();
    EXPECT_TRUE(form.IsEnabledChecked());
    EXPECT_EQ(form.EventState(Id(TSoundId::OpenDocument)), -1);
    form.DisableAll();
    // The list holds each of the 67 events once.
    EXPECT_EQ(f.Manager->Settings().Disabled.size(), 67u);
    // A disabled event with its own wave shows state 4; one with nothing shows state 0.
    EXPECT_EQ(form.EventState(Id(TSoundId::CloseDocument)), 4);
    EXPECT_EQ(form.EventState(Id(TSoundId::ProgramStart)), 0);
    form.EnableAll();
    EXPECT_TRUE(f.Manager->Settings().Disabled.empty());
    EXPECT_EQ(form.EventState(Id(TSoundId::CloseDocument)), 3);
    form.DisableAll();
    // Returns to the state at opening, one disabled event and one override, and not to the state
    // before the last `DisableAll`, when nothing was disabled.
    form.Restore();
    EXPECT_EQ(f.Manager->Settings().Disabled, std::vector<int32_t>{Id(TSoundId::OpenDocument)});
    EXPECT_EQ(f.Manager->Settings().GetOverride(Id(TSoundId::CloseDocument)), u"/nulle/part.wav");
}

TEST_F(SoundDialog, AnEventsOwnWaveIsChosenListenedToAndCleared)
{
    shell::TSoundSettingsForm& form = Open();
    // No scheme is loaded and the event has no wave yet, so the text is empty and there is nothing
    // to play.
    form.SelectEvent(int32_t(Index(Id(TSoundId::KeyPress), form)));
    EXPECT_EQ(form.CustomSoundText(), u"");
    EXPECT_FALSE(form.CanPlay());

    const std::u16string wave = WriteWaveFile(Name("touche.wav"), 100);
    form.ChooseFile = [&](bool isScheme, std::u16string& path) {
        EXPECT_FALSE(isScheme);
        path = wave;
        return true;
    };
    form.BrowseCustomSound();
    EXPECT_EQ(form.CustomSoundText(), wave);
    form.Play();
    EXPECT_EQ(f.Manager->PlayingCount(), 1u);
    EXPECT_TRUE(Warnings.empty());

    // A wave that is gone is still shown and offered, and says it cannot be read.
    fs::remove(host::Utf16ToUtf8(wave));
    // `CanPlay` goes by the setting and does not look for the file. The missing file shows up in
    // `Play`, which reports it through `Warn`.
    EXPECT_TRUE(form.CanPlay());
    form.Play();
    EXPECT_EQ(Warnings, std::vector<std::string>{"Impossible de lire ce son."});
    form.ClearCustomSound();
    // Clearing removes the whole entry; no override with an empty path stays behind.
    EXPECT_TRUE(f.Manager->Settings().Overrides.empty());
    EXPECT_FALSE(form.CanPlay());
}

TEST_F(SoundDialog, ADamagedSchemeIsReportedAndNonDropsIt)
{
    const fs::path damaged = fs::temp_directory_path() / Name("abime.cvn");
    // Plain text in place of a scheme, so reading it has to fail.
    std::ofstream(damaged, std::ios::binary) << "pas un module";
    shell::TSoundSettingsForm& form = Open();
    form.ChooseFile = [&](bool, std::u16string& path) {
        path = host::Utf8ToUtf16(damaged.string());
        return true;
    };
    form.Browse();
    // Two boxes appear in turn: the report, then the question whether to keep the module. The
    // default answer No drops it, so neither the form nor the settings keep the path.
    ASSERT_EQ(Boxes.Texts.size(), 2u);
    EXPECT_NE(Boxes.Texts[0].find("n'est pas un module additionnel valide"), std::string::npos);
    EXPECT_NE(Boxes.Texts[1].find("Souhaitez-vous conserver ce module"), std::string::npos);
    EXPECT_EQ(form.SchemeText(), u"Aucun(e)");
    EXPECT_TRUE(f.Manager->Settings().SchemePath.empty());
}

TEST_F(SoundDialog, TheCommandRunsTheDialogOnTheProgramsSoundsAndCancelRestoresThem)
{
    // `f.Manager` is null from here on; the dialog finds the manager through the program-wide
    // slot.
    shell::SetSoundManager(std::move(f.Manager));
    shell::TSoundManager& program = *shell::GetSoundManager();
    // Cancel comes first and has to undo `DisableAll`, from 67 back to 0. Ok then keeps all 67.
    for (const platform::ModalResult answer : {platform::ModalResult::Cancel, platform::ModalResult::Ok}) {
        program.Settings().Disabled.clear();
        // The callback acts for the user: it changes the form and returns the button that ends the
        // dialog.
        const bool kept = shell::ShowSoundSettingsDialog([answer](shell::TSoundSettingsForm& form) {
            form.DisableAll();
            return answer;
        });
        EXPECT_EQ(kept, answer == platform::ModalResult::Ok);
        EXPECT_EQ(program.Settings().Disabled.size(), kept ? 67u : 0u);
    }
    // The manager goes before the fixture that its bell callback refers to.
    shell::SetSoundManager(nullptr);
}

} // namespace
