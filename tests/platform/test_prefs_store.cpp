/*
 * Checks hs::PrefsStore from plain memory use through files that are saved, damaged, linked or hit
 * by disk failures. A typical test sets values, calls save() or save_soon(), ends the store, and
 * opens a second store on the same path, because the first one also answers with changes that have
 * not reached the disk. The fixtures give each test a new folder and an emptied debug log, and the
 * log is shared state from which the tests count error lines. The parameterized suites run a
 * damage function on the file before a store opens it, then check what was kept, moved and
 * reported.
 */
#include "platform/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/common/power_trials.h"
#include "tests/common/powercut_vfs.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so comparing a missing copy with non-empty
// original bytes fails as it should. The stream buffer iterators skip no whitespace and do not
// stop at NUL bytes.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The temporary stream is destroyed at the end of the statement,
// which flushes and closes the file before the next step reads it.
void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Runs SQL on a file with a connection of its own, as another program would.
void run_sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message belongs to SQLite, so it is copied before being freed. The check on rc waits
    // until the connection is closed, because a failing ASSERT returns at once and would leave it
    // open.
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Picks out the Error level alone, so notes such as skipped keys can be logged without upsetting
// tests that expect no error or exactly one.
std::vector<std::string> error_lines() {
    std::vector<std::string> out;
    for (const auto& line : hs::debug_log().lines())
        if (line.level == hs::LogLevel::Error) out.push_back(line.text);
    return out;
}

class PrefsStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/hs-prefs-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_file = m_dir / "prefs.db";
        // The log outlives a single test, so lines from earlier tests would spoil the error
        // counts.
        hs::debug_log().clear();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::vector<std::string> dir_entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_dir)) out.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so sorting is what makes the result comparable
        // with a literal list.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path m_dir;
    // Just a path after SetUp: nothing exists there until a store or a damage function creates it.
    fs::path m_file;
};

}  // namespace

TEST(PrefsStore, TypedReadsDefaultsAndTypeChanges) {
    hs::PrefsStore prefs;
    EXPECT_FALSE(prefs.is_persistent());
    EXPECT_EQ(prefs.get_int("Coins"), 0);
    EXPECT_EQ(prefs.get_int("Coins", 7), 7);
    EXPECT_EQ(prefs.get_float("Volume", 0.5f), 0.5f);
    EXPECT_EQ(prefs.get_string("Name", "none"), "none");
    EXPECT_FALSE(prefs.get("Coins").has_value());

    prefs.set_int("Coins", 250);
    prefs.set_float("Volume", 0.25f);
    prefs.set_string("Name", "Ann");

    // A read with the wrong type gives the default, never a conversion.
    EXPECT_EQ(prefs.get_int("Coins", -1), 250);
    EXPECT_EQ(prefs.get_float("Coins", -1.f), -1.f);
    EXPECT_EQ(prefs.get_string("Coins", "d"), "d");
    EXPECT_EQ(prefs.get_int("Volume", -1), -1);
    EXPECT_EQ(prefs.get_float("Volume"), 0.25f);
    EXPECT_EQ(prefs.get_int("Name", -1), -1);
    EXPECT_EQ(prefs.get_string("Name"), "Ann");

    // Keys are exact.
    EXPECT_FALSE(prefs.has_key("coins"));
    EXPECT_FALSE(prefs.has_key("Coins "));
    // The keys were set as Coins, Volume, Name, so this also fixes that keys() returns them sorted
    // and not in order of insertion.
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"Coins", "Name", "Volume"}));

    // Setting with another type replaces the type.
    prefs.set_string("Coins", "many");
    EXPECT_EQ(prefs.type_of("Coins"), hs::PrefType::String);
    EXPECT_EQ(prefs.get_int("Coins", -1), -1);
    EXPECT_EQ(prefs.get("Coins"), hs::PrefValue(std::string("many")));

    prefs.delete_key("Coins");
    EXPECT_FALSE(prefs.has_key("Coins"));
    EXPECT_EQ(prefs.size(), 2u);
    prefs.delete_all();
    EXPECT_TRUE(prefs.keys().empty());
    // With no file behind the store, save() still reports success, so callers need no special case
    // for memory-only use.
    EXPECT_TRUE(prefs.save());
}

// Each check of has_unsaved_changes() needs a save() before the step it judges; otherwise an
// earlier pending change would hide the answer.
TEST(PrefsStore, SettingTheSameValueIsNoChange) {
    hs::PrefsStore prefs;
    prefs.set_int("A", 1);
    prefs.set_float("F", 0.f);
    ASSERT_TRUE(prefs.save());
    prefs.set_int("A", 1);
    EXPECT_FALSE(prefs.has_unsaved_changes());
    prefs.set_float("F", -0.f);  // a different float, even though it compares equal
    EXPECT_TRUE(prefs.has_unsaved_changes());
    prefs.delete_key("Missing");
    ASSERT_TRUE(prefs.save());
    // The same deletion ran above while F was pending, where it could not show anything. Here the
    // store has just been saved, so a deletion of an absent key that counted as a change would be
    // seen.
    prefs.delete_key("Missing");
    EXPECT_FALSE(prefs.has_unsaved_changes());
}

TEST_F(PrefsStoreFile, SavedValuesSurviveReopenExactly) {
    // The values sit at the edges of their types. 1.0e-45f rounds to the smallest float above
    // zero, about 1.4e-45, and is lost if subnormals are flushed. WithNul passes its length of 3,
    // since a plain C string would end after "a".
    const std::vector<std::pair<std::string, hs::PrefValue>> cases = {
        {"IntMin", INT_MIN},
        {"IntMax", INT_MAX},
        {"Tenth", 0.1f},
        {"Huge", 3.0e38f},
        {"Tiny", 1.0e-45f},
        {"NegZero", -0.0f},
        {"Empty", std::string()},
        {"Text", std::string("Grandma's \"cake\" \xC3\xA9\n")},
        {"WithNul", std::string("a\0b", 3)},
        {"", 5},  // the empty key is a key like any other
        // Keys are bound, never spliced into SQL.
        {"x'); DROP TABLE prefs; --", std::string("still here")},
    };
    {
        // The inner block destroys this store before the file is reopened, so the values checked
        // below must come from the disk.
        hs::PrefsStore prefs(m_file);
        ASSERT_TRUE(prefs.is_persistent());
        for (const auto& [key, value] : cases) {
            // A variant holds one alternative at a time, so two of these three pointers are null
            // and one setter runs per case.
            if (auto* i = std::get_if<int>(&value)) prefs.set_int(key, *i);
            if (auto* f = std::get_if<float>(&value)) prefs.set_float(key, *f);
            if (auto* s = std::get_if<std::string>(&value)) prefs.set_string(key, *s);
        }
        ASSERT_TRUE(prefs.save());
    }
    hs::PrefsStore reopened(m_file);
    EXPECT_EQ(reopened.size(), cases.size());
    for (const auto& [key, value] : cases) {
        auto got = reopened.get(key);
        ASSERT_TRUE(got.has_value()) << key;
        EXPECT_EQ(got->index(), value.index()) << key;
        // -0.0f == 0.0f is true, so the equality check below would pass even if the sign were
        // lost. The sign bit is compared separately for that reason.
        if (auto* f = std::get_if<float>(&value)) {
            EXPECT_EQ(std::signbit(std::get<float>(*got)), std::signbit(*f)) << key;
        }
        EXPECT_EQ(*got, value) << key;
    }
    EXPECT_TRUE(error_lines().empty());
}

TEST_F(PrefsStoreFile, CrashLosesExactlyTheUnsavedChanges) {
    // Both ways a process can go without saving: the runner's simulated
    // crash, and plain destruction (the destructor does not save).
    const std::vector<std::pair<const char*, std::function<void(std::optional<hs::PrefsStore>&)>>> ends = {
        {"abandon", [](std::optional<hs::PrefsStore>& p) { p->abandon(); }},
        {"destroy", [](std::optional<hs::PrefsStore>& p) { p.reset(); }},
    };
    for (const auto& [how, end] : ends) {
        SCOPED_TRACE(how);
        // The second round must start without a file, or the values saved by the first round could
        // make it pass.
        fs::remove(m_file);
        // The optional lets one ending destroy the store through reset(), while the other leaves
        // an abandoned object alive as the file is opened again.
        std::optional<hs::PrefsStore> prefs(std::in_place, m_file);
        prefs->set_int("Coins", 100);
        prefs->set_string("Name", "Ann");
        prefs->set_float("Volume", 0.5f);
        ASSERT_TRUE(prefs->save());

        prefs->set_int("Coins", 999);  // changed
        prefs->delete_key("Name");     // deleted
        prefs->set_int("Level", 3);    // added
        end(prefs);

        hs::PrefsStore after(m_file);
        EXPECT_EQ(after.get_int("Coins"), 100);
        EXPECT_EQ(after.get_string("Name"), "Ann");
        EXPECT_EQ(after.get_float("Volume"), 0.5f);
        EXPECT_FALSE(after.has_key("Level"));
        // Three is Coins, Name and Volume: the deleted key is still there and the added one is
        // not.
        EXPECT_EQ(after.size(), 3u);
    }
}

// After abandon() the store is empty and memory-only. Its later save() succeeds without writing,
// so the file keeps 1 and not 2.
TEST_F(PrefsStoreFile, AbandonedStoreNoLongerTouchesTheFile) {
    hs::PrefsStore prefs(m_file);
    prefs.set_int("Coins", 1);
    ASSERT_TRUE(prefs.save());
    prefs.abandon();
    EXPECT_FALSE(prefs.is_persistent());
    EXPECT_FALSE(prefs.has_key("Coins"));
    prefs.set_int("Coins", 2);
    EXPECT_TRUE(prefs.save());
    EXPECT_EQ(hs::PrefsStore(m_file).get_int("Coins"), 1);
}

TEST_F(PrefsStoreFile, SaveWritesDeletionsAndDeleteAll) {
    {
        hs::PrefsStore prefs(m_file);
        for (const char* k : {"A", "B", "C"}) prefs.set_int(k, 1);
        ASSERT_TRUE(prefs.save());
        // B is already in the file from the first save, so the second save has to remove a stored
        // row and not just drop a pending change.
        prefs.delete_key("B");
        ASSERT_TRUE(prefs.save());
    }
    EXPECT_EQ(hs::PrefsStore(m_file).keys(), (std::vector<std::string>{"A", "C"}));
    {
        hs::PrefsStore prefs(m_file);
        // The wipe and the new key go out in one save. The wipe has to be applied first, or D
        // would be deleted along with A and C.
        prefs.delete_all();
        prefs.set_string("D", "new");
        ASSERT_TRUE(prefs.save());
    }
    hs::PrefsStore after(m_file);
    EXPECT_EQ(after.keys(), std::vector<std::string>{"D"});
    EXPECT_EQ(after.get_string("D"), "new");
}

TEST_F(PrefsStoreFile, StockSqliteCliReadsTheSavedFile) {
    // The path is one this test made with mkdtemp: letters, digits and '/'.
    const std::string cmd = "/usr/bin/sqlite3 -separator '|' '" + m_file.string() +
                            "' 'select key, type, typeof(value), value from prefs order by key' 2>&1";
    // Runs the tool afresh on each call, once with the store open and once after it has closed.
    // The command sends error output to the same pipe, so a failure of the tool shows up in the
    // comparison.
    auto cli = [&] {
        std::string out;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return std::string("popen failed");
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
        return out;
    };
    // The second column is the store's own type name and the third is SQLite's storage class, so a
    // float must be stored as a real and not as text.
    const std::string expected = "Coins|int|integer|250\nName|string|text|Ann\nVolume|float|real|0.5\n";
    {
        hs::PrefsStore prefs(m_file);
        prefs.set_int("Coins", 250);
        prefs.set_string("Name", "Ann");
        prefs.set_float("Volume", 0.5f);
        ASSERT_TRUE(prefs.save());
        prefs.set_int("Coins", 1);  // not saved: the file must not show it
        EXPECT_EQ(cli(), expected);
    }
    EXPECT_EQ(cli(), expected);
    EXPECT_EQ(dir_entries(), std::vector<std::string>{"prefs.db"});  // no journal left behind
}

TEST_F(PrefsStoreFile, RowsThatDoNotMatchTheirTypeAreSkipped) {
    {
        // Lets the store create the table, so the inserts below meet its real schema.
        hs::PrefsStore create(m_file);
        create.set_int("Good", 5);
        ASSERT_TRUE(create.save());
    }
    // Three rows have a value that does not fit the declared type: text as int, 5000000000 above
    // INT_MAX (2147483647), and a blob as string. WholeFloat holds the integer 2, which converts
    // to a float without loss and is accepted.
    run_sql(m_file,
            "INSERT INTO prefs VALUES('TextAsInt', 'int', 'abc');"
            "INSERT INTO prefs VALUES('TooBig', 'int', 5000000000);"
            "INSERT INTO prefs VALUES('BlobAsString', 'string', x'00ff');"
            "INSERT INTO prefs VALUES('WholeFloat', 'float', 2);");
    hs::PrefsStore prefs(m_file);
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"Good", "WholeFloat"}));
    EXPECT_EQ(prefs.get_float("WholeFloat"), 2.f);
    // A bad row costs that row alone: it is logged below Error level and the file is not treated
    // as damaged.
    EXPECT_TRUE(error_lines().empty());
    EXPECT_TRUE(hs::debug_log().contains("skipped key \"TextAsInt\""));
    EXPECT_TRUE(hs::debug_log().contains("skipped key \"TooBig\""));
    EXPECT_TRUE(hs::debug_log().contains("skipped key \"BlobAsString\""));
}

struct DamageCase {
    // Also becomes the end of the test's name, so it must be unique within the suite and keep to
    // characters GoogleTest accepts there.
    const char* name;
    // Called twice on the same path, the second time over a working store file. Each case
    // therefore removes the old file first; without that, CREATE TABLE prefs would fail on the
    // existing table.
    std::function<void(const fs::path&)> damage;
    // Text that must occur within the error line, so it may be just a part of the full reason.
    const char* reason;
};

// Test lists show the case by its name, not its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PrefsStoreDamagedFile : public PrefsStoreFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsStoreDamagedFile, IsMovedAsideWithOneErrorLineAndStartsFromDefaults) {
    const DamageCase& c = GetParam();
    c.damage(m_file);
    // Read before any store opens the file, because opening moves it away.
    const std::string original = read_bytes(m_file);

    {
        hs::PrefsStore prefs(m_file);
        EXPECT_TRUE(prefs.is_persistent());
        EXPECT_TRUE(prefs.keys().empty());
        EXPECT_EQ(prefs.get_int("Coins", 7), 7);
        prefs.set_int("Coins", 3);
        EXPECT_TRUE(prefs.save());
    }
    const fs::path aside = m_dir / "prefs.db.damaged";
    EXPECT_EQ(read_bytes(aside), original);  // nothing lost: the old file is kept whole

    auto errors = error_lines();
    // Opening, setting and saving together give one line, and that line must name the file, the
    // reason, the new place and the outcome.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(m_file.string() + " is damaged"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("moved it to " + aside.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("started from defaults"), std::string::npos) << errors[0];

    // The fresh file works, and a second damage does not overwrite the first.
    EXPECT_EQ(hs::PrefsStore(m_file).get_int("Coins"), 3);
    c.damage(m_file);
    hs::PrefsStore again(m_file);
    // The name ending in .damaged is taken by the first copy, so the second one gets a number.
    EXPECT_TRUE(fs::exists(m_dir / "prefs.db.damaged-1"));
    EXPECT_EQ(read_bytes(aside), original);
}

INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreDamagedFile,
    ::testing::Values(
        DamageCase{"Garbage",
                   [](const fs::path& f) {
                       fs::remove(f);
                       std::string junk;
                       // A fixed pattern, so each run sees the same bytes: 11, 48, 85 and so on.
                       // An SQLite file starts with the letter S (83), so the first byte already
                       // rules it out.
                       for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37 + 11) & 0xff);
                       write_bytes(f, junk);
                   },
                   "file is not a database"},
        DamageCase{"ShortText",
                   [](const fs::path& f) {
                       fs::remove(f);
                       // Eight bytes, far shorter than the 100-byte header of an SQLite database.
                       write_bytes(f, "Coins=3\n");
                   },
                   "file is not a database"},
        DamageCase{"OtherProgramsDatabase",
                   [](const fs::path& f) {
                       fs::remove(f);
                       // This is a sound database, so the header and the page structure give no
                       // reason to refuse it. The missing prefs table does.
                       run_sql(f, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
                   },
                   "wrong schema: no prefs table, only scores"},
        DamageCase{"PrefsTableWithOtherColumns",
                   [](const fs::path& f) {
                       fs::remove(f);
                       // The table name matches here, so the column names have to be checked as
                       // well.
                       run_sql(f, "CREATE TABLE prefs(name TEXT, v); INSERT INTO prefs VALUES('Coins', 3);");
                   },
                   "wrong schema: prefs has columns name, v"},
        DamageCase{"KeyNotUnique",
                   [](const fs::path& f) {
                       fs::remove(f);
                       // The column names are right, but without a primary key or unique
                       // constraint two rows could hold the same key.
                       run_sql(f, "CREATE TABLE prefs(key TEXT, type TEXT, value);");
                   },
                   "wrong schema"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreFile, UnusablePathKeepsMemoryOnlyAndMovesNothing) {
    // Unlike a damaged file, a folder at this path is left where it is, and the store goes on
    // without a file.
    fs::create_directory(m_file);  // a folder where the file should be
    hs::PrefsStore prefs(m_file);
    EXPECT_FALSE(prefs.is_persistent());
    prefs.set_int("Coins", 3);
    EXPECT_TRUE(prefs.save());
    EXPECT_EQ(prefs.get_int("Coins"), 3);
    EXPECT_TRUE(fs::is_directory(m_file));
    EXPECT_FALSE(fs::exists(m_dir / "prefs.db.damaged"));
    auto errors = error_lines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(m_file.string()), std::string::npos);
    EXPECT_NE(errors[0].find("memory only"), std::string::npos);
}

TEST_F(PrefsStoreFile, CreatesMissingParentFolders) {
    const fs::path nested = m_dir / "a" / "b" / "prefs.db";
    {
        hs::PrefsStore prefs(nested);
        ASSERT_TRUE(prefs.is_persistent());
        prefs.set_int("X", 1);
        ASSERT_TRUE(prefs.save());
    }
    EXPECT_EQ(hs::PrefsStore(nested).get_int("X"), 1);
}

// ---- saved as earned: the writer thread ------------------------------------

TEST_F(PrefsStoreFile, HandedOverChangesReachTheFileAndACrashLosesOnlyTheLastFrame) {
    {
        hs::PrefsStore prefs(m_file);
        // Many handovers may be merged into one commit. Whatever the grouping, the newest value
        // handed over, 500, must win.
        for (int i = 1; i <= 500; ++i) {  // a frame each, far faster than commits
            prefs.set_int("Coins", i);
            prefs.save_soon();
        }
        prefs.set_string("Name", "Ann");
        prefs.set_int("Gone", 1);
        prefs.save_soon();
        // The set and the deletion of Gone are in separate handovers, so the later one must win
        // even if both are written together.
        prefs.delete_key("Gone");
        prefs.set_int("Level", 3);
        prefs.save_soon();
        prefs.set_int("Coins", -1);  // the frame the crash strikes
        // The -1 was not handed over, so it is dropped. The changes passed to save_soon() before
        // it must still reach the file.
        prefs.abandon();
    }
    hs::PrefsStore after(m_file);
    EXPECT_EQ(after.get_int("Coins"), 500);
    EXPECT_EQ(after.get_string("Name"), "Ann");
    EXPECT_EQ(after.get_int("Level"), 3);
    EXPECT_FALSE(after.has_key("Gone"));
    EXPECT_TRUE(error_lines().empty());
}

TEST_F(PrefsStoreFile, AWipeHandedOverClearsWhatCameBeforeIt) {
    {
        hs::PrefsStore prefs(m_file);
        prefs.set_int("A", 1);
        ASSERT_TRUE(prefs.save());
        prefs.set_int("B", 2);
        prefs.save_soon();
        prefs.delete_all();
        prefs.set_int("C", 3);
        prefs.save_soon();
        // The writer thread may or may not have committed by now, so either answer is right. If
        // nothing is pending any more, C must already be in the file; testing one side alone would
        // depend on timing.
        EXPECT_TRUE(prefs.has_unsaved_changes() || hs::PrefsStore(m_file).has_key("C"));
    }  // destroyed without save(): what was handed over still lands
    // A was in the file and B was handed over before the wipe, so both must be gone.
    EXPECT_EQ(hs::PrefsStore(m_file).keys(), std::vector<std::string>{"C"});
}

class PrefsStoreFailingDisk : public PrefsStoreFile {
protected:
    void TearDown() override {
        // The VFS object is shared beyond this test, so it is put back before the folder goes and
        // before another test can use it.
        vfs.restore();
        PrefsStoreFile::TearDown();
    }
    // Calls save_soon() until `done` holds, at most five seconds.
    static bool soon_until(hs::PrefsStore& prefs, const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            prefs.save_soon();
            if (done()) return true;
            ::usleep(10'000);
        }
        return false;
    }
    hs::test::PowerCutVfs& vfs = hs::test::PowerCutVfs::get();
};

TEST_F(PrefsStoreFailingDisk, SaveReportsTheFailureKeepsTheChangesAndWritesThemOnceTheDiskIsBack) {
    // Naming the VFS sends this store's file access through it. The stores opened later to check
    // the file do not name it and read through the default one.
    hs::PrefsStore prefs(m_file, {hs::test::PowerCutVfs::k_name});
    prefs.set_int("Coins", 1);
    ASSERT_TRUE(prefs.save());
    vfs.set_failing(true);
    prefs.set_int("Coins", 2);
    prefs.delete_key("Missing");
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(prefs.has_unsaved_changes());
    // A failed save takes nothing back in memory: the new value stays readable and pending, which
    // lets the later save() write it without another set.
    EXPECT_EQ(prefs.get_int("Coins"), 2);
    auto errors = error_lines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("could not save to " + m_file.string()), std::string::npos) << errors[0];

    vfs.set_failing(false);
    EXPECT_TRUE(prefs.save());
    EXPECT_FALSE(prefs.has_unsaved_changes());
    EXPECT_EQ(hs::PrefsStore(m_file).get_int("Coins"), 2);
}

TEST_F(PrefsStoreFailingDisk, BackgroundFailuresGiveOneLinePerRunAndAreRetried) {
    hs::PrefsStore prefs(m_file, {hs::test::PowerCutVfs::k_name});
    vfs.set_failing(true);
    prefs.set_int("Coins", 10);
    // Waits for the first report, so the loop that follows runs wholly within one run of failures.
    ASSERT_TRUE(soon_until(prefs, [] { return !error_lines().empty(); }));
    // More frames with more changes while the disk still fails: retried,
    // never reported again.
    for (int i = 0; i < 100; ++i) {
        prefs.set_int("Coins", 11 + i);
        prefs.save_soon();
        ::usleep(10'000);
    }
    EXPECT_EQ(error_lines().size(), 1u);

    vfs.set_failing(false);
    ASSERT_TRUE(soon_until(prefs, [&] { return !prefs.has_unsaved_changes(); }));
    // The last pass of the loop set 11 + 99 = 110, so the retry must write the newest value and
    // not the 10 that failed first.
    EXPECT_EQ(hs::PrefsStore(m_file).get_int("Coins"), 110);

    vfs.set_failing(true);  // a new run of failures is a new line
    prefs.set_int("Coins", 0);
    // The successful write in between ended the first run of failures, so this one is reported
    // again and the total becomes two.
    ASSERT_TRUE(soon_until(prefs, [] { return error_lines().size() == 2; }));
}

TEST_F(PrefsStoreFile, PowerCutsKeepEveryReturnedSaveAndNeverDamageTheFile) {
    auto t = hs::test::run_power_trials(m_dir / "trials", 60, 20240601);
    std::string problems;
    for (const auto& p : t.problems) problems += p + "\n";
    EXPECT_EQ(t.failures, 0) << problems;
    // Guards against an empty success: with few cuts landing during a save, zero failures would
    // prove little.
    EXPECT_GT(t.cuts, t.trials / 3) << "most cuts should strike a save";
}

// ---- damage the quick check misses, and what can be read back -------------

namespace {

// The SQLite header keeps the page size at offsets 16 and 17, high byte first: 0x10 0x00 gives 16
// * 256 = 4096. The value 65536 does not fit in two bytes and is stored as 1. The casts keep bytes
// from 0x80 up from turning negative. The file must have at least 18 bytes.
int page_size_of(const fs::path& f) {
    const std::string b = read_bytes(f);
    int size = (static_cast<unsigned char>(b[16]) << 8) | static_cast<unsigned char>(b[17]);
    return size == 1 ? 65536 : size;
}

// Looks up the page where a table or index starts, or gives 0 if the name is not in the schema.
int root_page(const fs::path& file, const std::string& name) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT rootpage FROM sqlite_schema WHERE name = '" + name + "'").c_str(), -1, &s,
                       nullptr);
    int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    // The statement goes first, since sqlite3_close() refuses to close a connection that still has
    // one.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return page;
}

// Stores keys + 2 values, the base for the recovery minimums: 0 gives 2, 3 gives 5 and 2000 gives
// 2002. The store is destroyed on return, so the damage functions edit a closed file. The 50 equal
// characters let a test spot a row read back wrongly.
void fill_store(const fs::path& f, int keys) {
    hs::PrefsStore p(f);
    for (int i = 0; i < keys; ++i) p.set_string("Key" + std::to_string(i), std::string(50, 'x'));
    p.set_int("Coins", 500);
    p.set_int("Gems", 7);
    ASSERT_TRUE(p.save());
}

}  // namespace

struct RecoveryCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
    // Must follow directly after "is damaged (" in the error line. An empty string accepts
    // whatever reason is given there.
    const char* reason;
    // A lower bound, because how many rows survive depends on how they were laid out over the
    // pages.
    std::size_t at_least;  // values read back
};

void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }

class PrefsStoreRecovery : public PrefsStoreFile, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(PrefsStoreRecovery, ReadableRowsGoIntoAFreshStoreAndTheDamagedCopyIsKept) {
    const RecoveryCase& c = GetParam();
    c.damage(m_file);
    // The damage functions run a store of their own to fill the file, so the log is emptied to
    // count just the lines from opening the damaged one.
    hs::debug_log().clear();
    const std::string original = read_bytes(m_file);
    {
        hs::PrefsStore prefs(m_file);
        ASSERT_TRUE(prefs.is_persistent());
        EXPECT_GE(prefs.size(), c.at_least);
        for (const auto& k : prefs.keys()) {
            // Coins and Gems hold numbers, so the check of contents is limited to keys that start
            // with Key.
            if (k.rfind("Key", 0) != 0) continue;
            EXPECT_EQ(prefs.get_string(k), std::string(50, 'x')) << k;
        }
        auto errors = error_lines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(m_file.string() + " is damaged (" + c.reason), std::string::npos) << errors[0];
        // The size is compared before Coins is set below, since that would add a key if Coins had
        // not been recovered.
        EXPECT_NE(errors[0].find("recovered " + std::to_string(prefs.size()) + " values"), std::string::npos)
            << errors[0];
        prefs.set_int("Coins", 600);
        ASSERT_TRUE(prefs.save());
    }
    EXPECT_EQ(read_bytes(m_dir / "prefs.db.damaged"), original);
    // The second opening is judged alone: the fresh file must load without any error.
    hs::debug_log().clear();
    hs::PrefsStore again(m_file);
    EXPECT_TRUE(error_lines().empty());
    EXPECT_EQ(again.get_int("Coins"), 600);
}

INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreRecovery,
    ::testing::Values(
        // The key index points "Coins" at the row of "Gems" and back (its
        // page comes from a file where they were added the other way
        // round): the quick check passes it, and a save of Coins would land
        // on Gems' row.
        RecoveryCase{"KeyIndexOutOfStep",
                     [](const fs::path& f) {
                         fill_store(f, 0);  // Coins is row 1, Gems row 2
                         const fs::path other = f.parent_path() / "other.db";
                         run_sql(other,
                                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
                                 "INSERT INTO prefs VALUES('Gems', 'int', 7);"
                                 "INSERT INTO prefs VALUES('Coins', 'int', 500);");
                         const int page = root_page(f, "sqlite_autoindex_prefs_1");
                         // The page is copied to the same position in the other file, so the index
                         // must start at the same page number in both.
                         ASSERT_EQ(page, root_page(other, "sqlite_autoindex_prefs_1"));
                         // Pages are counted from 1, so with 4096-byte pages page 3 starts at (3 -
                         // 1) * 4096 = 8192.
                         const std::size_t size = page_size_of(f), at = (page - 1) * size;
                         std::string b = read_bytes(f);
                         // In the other file Gems is row 1 and Coins row 2, the reverse of this
                         // one. The table rows stay untouched, so both values can still be read
                         // from them.
                         b.replace(at, size, read_bytes(other).substr(at, size));
                         fs::remove(other);
                         write_bytes(f, b);
                     },
                     "integrity check failed", 2},
        // Found by fuzzing: a write-format byte past what SQLite writes
        // opens the file read-only, and every save failed after.
        RecoveryCase{"ANewerWriteFormat",
                     [](const fs::path& f) {
                         fill_store(f, 3);
                         std::string b = read_bytes(f);
                         // Offset 18 is the write version in the SQLite header, where 1 and 2 are
                         // the known values. The read version at offset 19 is unchanged, so all
                         // five values stay readable.
                         b[18] = 3;
                         fs::remove(f);
                         write_bytes(f, b);
                     },
                     "it opens read-only", 5},
        RecoveryCase{"TruncatedToHalf",
                     [](const fs::path& f) {
                         fill_store(f, 2000);
                         std::string b = read_bytes(f);
                         // Pages in the first half still point to pages beyond the new end, so
                         // just part of the 2002 values can be expected back.
                         b.resize(b.size() / 2);
                         fs::remove(f);
                         write_bytes(f, b);
                     },
                     "", 100},
        // A table page in the middle turned to garbage: the rows on both
        // sides of it are read back.
        RecoveryCase{"GarbagePageInTheMiddle",
                     [](const fs::path& f) {
                         // A row takes at least 60 bytes for its key, type and value, so losing
                         // one 4096-byte page costs fewer than 70 of the 2002 values. The minimum
                         // of 1800 leaves room for that.
                         fill_store(f, 2000);
                         const int size = page_size_of(f);
                         std::string b = read_bytes(f);
                         const std::size_t pages = b.size() / size;
                         // Starting halfway also keeps clear of the first page, which begins with
                         // the database header and not with a page type byte.
                         for (std::size_t p = pages / 2; p < pages; ++p)
                             if (b[p * size] == 0x0d) {  // a table leaf
                                 // The first byte becomes 7, which is not among SQLite's b-tree
                                 // page types (2, 5, 10 and 13), so the page cannot pass as a
                                 // leaf.
                                 for (int i = 0; i < size; ++i) b[p * size + i] = static_cast<char>(i * 131 + 7);
                                 break;
                             }
                         write_bytes(f, b);
                     },
                     "", 1800}),
    [](const ::testing::TestParamInfo<RecoveryCase>& info) { return std::string(info.param.name); });

// ---- links -----------------------------------------------------------------

TEST_F(PrefsStoreFile, ALinkAtTheStorePathIsNeverWrittenThrough) {
    // Outside means away from the store's path. The folder still lies in the test's own directory,
    // so TearDown removes it too.
    const fs::path outside = m_dir / "outside";
    fs::create_directories(outside);
    {
        hs::PrefsStore other(outside / "real.db");
        other.set_int("Coins", 5);
        ASSERT_TRUE(other.save());
    }
    write_bytes(outside / "notes.txt", "keep me");
    const std::string real_before = read_bytes(outside / "real.db");
    fs::create_symlink(outside / "real.db", m_file);
    // SQLite puts its rollback journal beside the database under this name, so a link here could
    // send journal writes into notes.txt.
    fs::create_symlink(outside / "notes.txt", m_dir / "prefs.db-journal");
    {
        hs::PrefsStore prefs(m_file);
        ASSERT_TRUE(prefs.is_persistent());
        // The link's target holds Coins = 5, so finding the key would mean that the store had read
        // through the link.
        EXPECT_FALSE(prefs.has_key("Coins"));
        prefs.set_int("Coins", 1);
        ASSERT_TRUE(prefs.save());
    }
    EXPECT_EQ(read_bytes(outside / "real.db"), real_before);
    EXPECT_EQ(read_bytes(outside / "notes.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(m_dir / "prefs.db.link"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "prefs.db-journal.link"));
    // symlink_status() looks at the entry itself. Asking about the plain path would follow a link
    // and accept one that points to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_file)));
    auto errors = error_lines();
    // Two links were moved, but the one at the store path is the one reported as an error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("is a symbolic link"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("moved the link to " + (m_dir / "prefs.db.link").string()), std::string::npos);
    EXPECT_EQ(hs::PrefsStore(m_file).get_int("Coins"), 1);
}
