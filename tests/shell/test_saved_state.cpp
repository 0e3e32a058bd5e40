// What the game keeps: the first-run defaults of every key, the date file and
// what happens when it is damaged, and the class-level fields.
#include <gmock/gmock.h>

#include "menus/menus_types.h"
#include "platform/services.h"
#include "shell/ClassFields.h"
#include "shell/saved_state.h"
#include "tests/common/logged.h"
#include "tests/shell/game_fixture.h"

using namespace hs;
using ::testing::HasSubstr;

namespace {

using test::logged;

// register_extra is filled in the constructor because the fixture calls it from register_types(),
// between the platform and the shell registrations; set any later it would miss the set-up.
class SavedState : public test::GameFixture {
protected:
    // The menu's class-level fields belong to the menu's own scripts.
    SavedState() { register_extra = register_menus_types; }
};

// Uses an empty scene and a fresh data folder, so each value read here comes from the key's own
// default and not from a store left by an earlier run.
TEST_F(SavedState, FirstRunDefaultsOfEveryKey) {
    launch();
    struct Case {
        const char* key;
        int value;
    };
    const Case ints[] = {
        {"Coins", saved::Coins.get()},
        {"UnlockMode0", saved::UnlockMode.get(0)},
        {"UnlockFamilyLevel", saved::UnlockFamilyLevel.get()},
        {"UnlockFootballLevel", saved::UnlockFootballLevel.get()},
        {"CompletedFamily", saved::CompletedFamily.get()},
        {"CompletedFootball", saved::CompletedFootball.get()},
        {"CurrentLevel", saved::CurrentLevel.get()},
        {"Level1", saved::Level.get(1)},
        {"CompletedM3", saved::CompletedM3.get()},
        {"SelectedMother", saved::SelectedMother.get()},
        {"UnlokedMom2", saved::UnlokedMom.get(2)},
        {"SelectedCar", saved::SelectedCar.get()},
        {"UnlokedCar1", saved::UnlokedCar.get(1)},
        {"Character3", saved::Character.get(3)},
        {"Spins", saved::Spins.get()},
        {"ShowAdsNow", saved::ShowAdsNow.get()},
    };
    // Matched by position with the rows above: -1 belongs to CompletedFamily, CompletedFootball
    // and CompletedM3, and 1 to Spins. A key added above needs its default at the same place here,
    // or later rows are compared with the wrong number and the loop reads past the end.
    const int expected[] = {0, 0, 0, 0, -1, -1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0};
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(ints[i].value, expected[i]) << ints[i].key;
    EXPECT_EQ(saved::Sound.get(), 0.0f);
    EXPECT_EQ(saved::Music.get(), 0.0f);
    EXPECT_EQ(saved::Mode.get(), "");
    EXPECT_EQ(saved::WatchVideoKey.get(), "");
    // An absent text key and a stored empty text both read as "", so presence has to be asked for
    // separately.
    EXPECT_FALSE(saved::WatchVideoKey.present());
    EXPECT_EQ(services().prefs.size(), 0u) << "reading a default writes nothing";
}

TEST_F(SavedState, KeysAreTheStoredNames) {
    launch();
    // An indexed key is the base name with the number appended without padding, so index 12 gives
    // "Level12".
    EXPECT_EQ(saved::UnlockMode.key(0), "UnlockMode0");
    EXPECT_EQ(saved::Level.key(12), "Level12");
    EXPECT_EQ(saved::UnlokedMom.key(3), "UnlokedMom3");
    EXPECT_EQ(saved::UnlockFamilyLevel.key, PlayerPrefKeys::UnlockFamilyLevelKey);
    EXPECT_EQ(PlayerPrefKeys::UnlockFootballLevelKey, "UnlockFootballLevel");

    // The typed key and the name-based helper work on the same stored entry: 500 - 200 + 50 = 350.
    // "Gems" has no entry yet, so adding 3 starts from zero.
    saved::Coins.add(500);
    saved::Coins.add(-200);
    saved::AddToRewardKey("Coins", 50);
    saved::AddToRewardKey("Gems", 3);
    EXPECT_EQ(services().prefs.get_int("Coins"), 350);
    EXPECT_EQ(services().prefs.get_int("Gems"), 3);
}

// ---- the date file ----

class SavedDateFile : public test::GameFixture {
protected:
    // The same spelling is expected in dataPath and in the log lines, which is why the path is
    // joined as text with a slash.
    std::string file() const { return data->path().string() + "/Data.json"; }
    std::string text(const std::string& name = "Data.json") const { return data->read_text(name).value_or("<none>"); }
};

// The fixture's device date is 17 May 2024, so the record holds day 16. Constructing the keeper is
// what writes the file when there is none; PrevDay -1 means no day has been claimed.
TEST_F(SavedDateFile, FirstRunRecordIsYesterdayWithNoDayClaimed) {
    launch();
    SaveLoadTimeData keeper;
    EXPECT_EQ(SaveLoadTimeData::dataPath, file());
    EXPECT_EQ(text(), R"({"Day":16,"Month":5,"Year":2024,"PrevDay":-1})");
    // The log shows the device's own date, month first, and not the day before it that goes into
    // the file.
    EXPECT_TRUE(debug_log().contains("info : 5/17/2024"));
    EXPECT_TRUE(debug_log().contains(R"(Saving Data {"Day":16,"Month":5,"Year":2024,"PrevDay":-1})"));
    EXPECT_TRUE(debug_log().contains(file()));
    EXPECT_EQ(debug_log().count_errors(), 0u);

    auto rec = keeper.LoadData();
    ASSERT_TRUE(rec);
    EXPECT_EQ(*rec, (DailyRewardsData{16, 5, 2024, -1}));
    EXPECT_TRUE(debug_log().contains("Loaded Data "));
}

// One is taken from the day number alone: 1 June gives day 0 of month 6, not 31 May. Code that
// reads the record has to accept a day of 0.
TEST_F(SavedDateFile, OnTheFirstOfAMonthTheStoredDayIsZero) {
    host->fake_device()->set_date(LocalDate{2024, 6, 1});
    launch();
    SaveLoadTimeData keeper;
    EXPECT_EQ(keeper.LoadData(), (DailyRewardsData{0, 6, 2024, -1}));
}

TEST_F(SavedDateFile, AnExistingRecordIsKeptAndEveryReadSeesTheFile) {
    // Written before the keeper exists, so its constructor finds a record and must not replace it
    // with the first-run one.
    data->write_text("Data.json", R"({"Day":3,"Month":2,"Year":2023,"PrevDay":4})");
    launch();
    SaveLoadTimeData keeper;
    EXPECT_EQ(keeper.LoadData(), (DailyRewardsData{3, 2, 2023, 4}));
    keeper.SaveData(17, 5, 2024, 5);
    EXPECT_EQ(text(), R"({"Day":17,"Month":5,"Year":2024,"PrevDay":5})");
    // Changes the file behind the keeper's back; a remembered copy of the record would still
    // answer 17 and 5.
    data->write_text("Data.json", R"({"Day":18,"Month":5,"Year":2024,"PrevDay":6})");
    EXPECT_EQ(keeper.LoadData(), (DailyRewardsData{18, 5, 2024, 6})) << "no cache";
    data->remove("Data.json");
    EXPECT_FALSE(keeper.LoadData()) << "deleted after start-up: no record";
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

// A damaged file is kept aside whole and reported; at construction the game
// then starts from the first-run record.
TEST_F(SavedDateFile, ADamagedFileAtStartIsKeptAsideReportedAndReplaced) {
    // Each text fails in its own way: no JSON, nothing at all, an array instead of an object, text
    // where a number belongs, a missing closing brace, 1e12, which is beyond a 32-bit int, and
    // 1e400, which is beyond a double.
    const char* damaged[] = {"not json", "", R"([16, 5, 2024, -1])", R"({"Day":"16","Month":5})",
                             R"({"Day":16,"Month":5,"Year":2024,"PrevDay":-1)", R"({"Day":1e12})",
                             R"({"Day":16,"Month":5,"Year":1e400,"PrevDay":-1})"};
    launch();
    for (const char* content : damaged) {
        SCOPED_TRACE(content);
        // Without this the next round's copy would get a numbered name, and the check of
        // "Data.json.damaged" would read the previous content.
        data->remove("Data.json.damaged");
        // The error count below is per round, so the lines of the round before must go.
        debug_log().clear();
        data->write_text("Data.json", content);
        SaveLoadTimeData keeper;
        EXPECT_EQ(text("Data.json.damaged"), content);
        EXPECT_EQ(text(), R"({"Day":16,"Month":5,"Year":2024,"PrevDay":-1})");
        // A count of one together with the two checks below means that a single error line carries
        // both the reason and the name of the copy.
        EXPECT_EQ(debug_log().count_errors(), 1u);
        EXPECT_TRUE(logged(LogLevel::Error, file() + ": not a daily-reward date record"));
        EXPECT_TRUE(logged(LogLevel::Error, "kept as " + file() + ".damaged"));
    }
}

TEST_F(SavedDateFile, ADamagedFileAtALaterReadGivesNoRecordAndOlderCopiesSurvive) {
    launch();
    SaveLoadTimeData keeper;
    // The damage comes after construction, so LoadData() meets it: it moves the file aside and
    // returns no record, but unlike the constructor writes no new one.
    data->write_text("Data.json", "first damage");
    EXPECT_FALSE(keeper.LoadData());
    data->write_text("Data.json", "second damage");
    EXPECT_FALSE(keeper.LoadData());
    // The first copy takes the plain name and the next one the suffix .2, so there is no
    // ".damaged.1".
    EXPECT_EQ(text("Data.json.damaged"), "first damage");
    EXPECT_EQ(text("Data.json.damaged.2"), "second damage");
    EXPECT_FALSE(data->exists("Data.json")) << "a later read writes nothing";
    EXPECT_EQ(debug_log().count_errors(), 2u);
}

TEST_F(SavedDateFile, AThousandEarlierCopiesAreAllKept) {
    launch();
    SaveLoadTimeData keeper;
    data->write_text("Data.json.damaged", "copy 1");
    // Fills the names without a gap, from the plain one through .2 to .1000, so the first free
    // name is .1001. A search that gave up at some fixed number would lose or overwrite a copy.
    for (int n = 2; n <= 1000; ++n) data->write_text("Data.json.damaged." + std::to_string(n), "copy " + std::to_string(n));
    data->write_text("Data.json", "new damage");
    EXPECT_FALSE(keeper.LoadData());
    EXPECT_EQ(text("Data.json.damaged.1001"), "new damage");
    EXPECT_EQ(text("Data.json.damaged.999"), "copy 999");
    EXPECT_EQ(text("Data.json.damaged.1000"), "copy 1000");
    EXPECT_TRUE(logged(LogLevel::Error, "kept as " + file() + ".damaged.1001"));
}

TEST_F(SavedDateFile, AFileThatCannotBeOpenedIsLeftAlone) {
    // Made before the launch, so both the keeper's constructor and the later LoadData() meet the
    // unreadable path.
    std::filesystem::create_directories(data->path() / "Data.json");  // exists, cannot be read
    launch();
    SaveLoadTimeData keeper;
    EXPECT_FALSE(keeper.LoadData());
    EXPECT_TRUE(std::filesystem::is_directory(data->path() / "Data.json")) << "nothing written over it";
    EXPECT_FALSE(data->exists("Data.json.damaged"));
    EXPECT_TRUE(logged(LogLevel::Error, file()));
}

// ---- class-level fields ----

TEST_F(SavedState, ClassLevelFieldsAnswerToTheirOwnersNamesAndStartAfreshEachRun) {
    launch();
    struct Case {
        const char* owner;
        const char* field;
        Value initial;
        Value changed;
    };
    // The changed value differs from the initial one in each row; if they were equal, the
    // comparison after the second launch could not show a reset.
    const Case cases[] = {
        {"MainMenu", "familyMode", Value::of_bool(false), Value::of_bool(true)},
        {"MainMenu", "NextLevel", Value::of_bool(false), Value::of_bool(true)},
        {"MainMenu", "IsSoundOff", Value::of_bool(false), Value::of_bool(true)},
        {"MainMenu", "IsMusicOff", Value::of_bool(false), Value::of_bool(true)},
        {"LevelSelectionHandler", "Level_No", Value::of_int(19), Value::of_int(4)},
        {"Character_Selection", "c_no", Value::of_int(0), Value::of_int(2)},
        {"GlobalScripts", "CurrLevelIndex", Value::of_int(0), Value::of_int(1)},
        {"GlobalScripts", "GameStarted", Value::of_bool(false), Value::of_bool(true)},
        {"GlobalScripts", "timeOver", Value::of_bool(false), Value::of_bool(true)},
    };
    // These pointers are used again after the second launch, so the test relies on the registered
    // field records staying where they are between runs.
    std::vector<const FieldInfo*> fields;
    for (const Case& c : cases) {
        const TypeInfo* t = TypeRegistry::get().find(c.owner);
        ASSERT_TRUE(t) << c.owner;
        const FieldInfo* f = t->find_static_field(c.field);
        ASSERT_TRUE(f) << c.owner << "." << c.field;
        EXPECT_TRUE(values_equal(f->codec->get(f->static_address), c.initial)) << c.owner << "." << c.field;
        EXPECT_TRUE(f->codec->set(f->static_address, c.changed));
        fields.push_back(f);
    }
    // Writing through the registry by owner and field name must land in the real C++ statics, not
    // in a copy.
    EXPECT_EQ(saved::LevelSelectionHandler::Level_No, 4);
    EXPECT_TRUE(saved::MainMenu::familyMode);

    // Both runs share one process, where statics would keep their changed values; the start of a
    // run has to put the initial ones back.
    host->quit();
    launch();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(values_equal(fields[i]->codec->get(fields[i]->static_address), cases[i].initial))
            << cases[i].owner << "." << cases[i].field;
}

TEST_F(SavedDateFile, DataPathIsComputedOncePerRun) {
    launch();
    { SaveLoadTimeData keeper; }
    // The keeper is already destroyed here; dataPath is static and outlives it within the run.
    const FieldInfo* f = TypeRegistry::get().find("SaveLoadTimeData")->find_static_field("dataPath");
    ASSERT_TRUE(f);
    EXPECT_TRUE(values_equal(f->codec->get(f->static_address), Value::of_text(file())));
    host->quit();
    launch();
    // The new run clears the path, and it stays empty because this scene builds no keeper.
    EXPECT_EQ(SaveLoadTimeData::dataPath, "");
}

class HolderOwner : public Script {};

// Both registrations use one name. The component comes first, and the class fields registered
// after it must not take the name over, so the lookup still yields the component's type.
TEST(ShellClassFieldsHolder, StepsAsideForTheRealOwnerClass) {
    register_component<HolderOwner>("HolderOwnerClass");
    register_class_fields<saved::MainMenu>("HolderOwnerClass");
    EXPECT_EQ(TypeRegistry::get().find("HolderOwnerClass"), &type_of<HolderOwner>());
}

}  // namespace
