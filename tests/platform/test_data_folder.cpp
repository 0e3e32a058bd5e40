/*
 * Checks that DataFolder stores text whole under absolute or relative paths and keeps access
 * inside its root. The fixture makes a temporary folder for each test and removes it afterwards; a
 * test that makes a second one removes it itself. Three outcomes are kept apart: a missing file
 * reads as nullopt, a path outside the root throws invalid_argument, and a failing file operation
 * throws runtime_error.
 */
#include "platform/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so the folder does not stay behind.
    void TearDown() override { m_folder.remove_all(); }

    // Lists files and folders at every depth, relative to dir. Directory order is unspecified, so
    // the names are sorted to compare with a fixed list.
    std::vector<std::string> entries(const fs::path& dir) const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            out.push_back(fs::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    hs::DataFolder m_folder = hs::DataFolder::make_temporary();
};

}  // namespace

TEST_F(DataFolderTest, PathIsAbsoluteWithoutTrailingSeparator) {
    // The "." and the last slash are normalized away, giving "/Game/Data", and the missing folders
    // are created by the constructor.
    hs::DataFolder sub(m_folder.persistent_data_path() + "/Game/./Data/");
    EXPECT_TRUE(fs::is_directory(sub.path()));
    EXPECT_EQ(sub.persistent_data_path(), m_folder.persistent_data_path() + "/Game/Data");
    EXPECT_TRUE(sub.path().is_absolute());
    EXPECT_NE(m_folder.persistent_data_path().back(), '/');
}

TEST_F(DataFolderTest, AbsoluteAndRelativePathsNameTheSameFile) {
    const std::string file = m_folder.persistent_data_path() + "/Data.json";
    EXPECT_FALSE(m_folder.exists(file));
    // nullopt means no such file; an existing empty file reads as "" instead.
    EXPECT_EQ(m_folder.read_text("Data.json"), std::nullopt);

    m_folder.write_text(file, "{\"Day\":16}");
    EXPECT_TRUE(m_folder.exists("Data.json"));
    EXPECT_EQ(m_folder.read_text("Data.json"), "{\"Day\":16}");
    EXPECT_EQ(m_folder.read_text(file), "{\"Day\":16}");
}

TEST_F(DataFolderTest, WriteReplacesWholeContentAndLeavesNoTemporaryFile) {
    m_folder.write_text("Data.json", std::string(100000, 'x'));
    // 5 characters over 100000: content left from the first write would show in the read below.
    m_folder.write_text("Data.json", "short");
    EXPECT_EQ(m_folder.read_text("Data.json"), "short");

    // Binary-safe, empty content, and folders inside the data folder on demand.
    const std::string bytes("a\0b\xff", 4);
    // The bytes are a, zero, b and 0xff. The explicit length 4 keeps the zero from ending the
    // string, and writing creates the Saves folder.
    m_folder.write_text("Saves/slot1.bin", bytes);
    m_folder.write_text("Empty.txt", "");
    EXPECT_EQ(m_folder.read_text("Saves/slot1.bin"), bytes);
    EXPECT_EQ(m_folder.read_text("Empty.txt"), "");

    // An exact list, so a temporary file left by one of the four writes would show as an extra
    // entry.
    EXPECT_EQ(entries(m_folder.path()),
              (std::vector<std::string>{"Data.json", "Empty.txt", "Saves", "Saves/slot1.bin"}));
}

TEST_F(DataFolderTest, FailedWriteNamesTheFileKeepsOldContentAndCleansUp) {
    fs::create_directory(m_folder.path() / "Data.json");  // rename over a folder fails
    m_folder.write_text("Other.json", "old");
    const std::string target = m_folder.persistent_data_path() + "/Data.json";
    // Written as try and catch because the message is checked as well: it must hold the full path
    // and the system's reason.
    try {
        m_folder.write_text(target, "new");
        FAIL() << "write over a folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
    // Data.json is still the folder made above, and no half-written temporary file is left beside
    // it.
    EXPECT_EQ(entries(m_folder.path()), (std::vector<std::string>{"Data.json", "Other.json"}));
    EXPECT_EQ(m_folder.read_text("Other.json"), "old");
}

TEST_F(DataFolderTest, ReadingAFolderThrowsNamingIt) {
    fs::create_directory(m_folder.path() / "Saves");
    try {
        (void)m_folder.read_text("Saves");
        FAIL() << "read of a folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(m_folder.persistent_data_path() + "/Saves"), std::string::npos)
            << e.what();
    }
}

TEST_F(DataFolderTest, PathsLeadingOutsideTheFolderAreRefused) {
    const std::string root = m_folder.persistent_data_path();
    // "Saves/../../escape.txt" goes down one level and up two. The "-other" path begins with the
    // root's text but is a sibling folder, so comparing plain string prefixes would let it in. The
    // empty path, "." and the root itself name the folder and not a file in it.
    const std::vector<std::string> outside = {
        "../escape.txt", "Saves/../../escape.txt", "/etc/passwd", root + "-other/Data.json",  // shares a prefix
        root + "/../Data.json", "", ".", root,
    };
    for (const auto& p : outside) {
        SCOPED_TRACE(p);
        EXPECT_THROW(m_folder.write_text(p, "x"), std::invalid_argument);
        EXPECT_THROW((void)m_folder.read_text(p), std::invalid_argument);
        EXPECT_THROW((void)m_folder.exists(p), std::invalid_argument);
    }
    // Dots that stay inside are fine.
    m_folder.write_text("Saves/../Data.json", "in");
    EXPECT_EQ(m_folder.read_text(root + "/Data.json"), "in");
}

TEST_F(DataFolderTest, LinksInsideTheFolderCannotLeadOutOfIt) {
    hs::DataFolder elsewhere = hs::DataFolder::make_temporary();
    elsewhere.write_text("secret.txt", "theirs");
    // The two links cover both ways out: a linked folder in the middle of a path, and a link as
    // the file itself.
    fs::create_directory_symlink(elsewhere.path(), m_folder.path() / "Saves");
    fs::create_symlink(elsewhere.path() / "secret.txt", m_folder.path() / "Data.json");
    // An existing file behind the folder link, a new one behind it, and the linked file. These
    // paths hold no "..", so looking at their text alone would not reveal the way out.
    for (const char* p : {"Saves/secret.txt", "Saves/new.txt", "Data.json"}) {
        SCOPED_TRACE(p);
        try {
            m_folder.write_text(p, "ours");
            FAIL() << "the write went through the link";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(p) + " leads outside " + m_folder.persistent_data_path() +
                                                 " through a link"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_THROW((void)m_folder.read_text(p), std::invalid_argument);
        EXPECT_THROW((void)m_folder.remove(p), std::invalid_argument);
    }
    EXPECT_EQ(elsewhere.read_text("secret.txt"), "theirs");
    // The refusal must come before anything is created on the other side.
    EXPECT_FALSE(elsewhere.exists("new.txt"));

    // A link that stays inside is followed.
    m_folder.write_text("Real/Data.json", "in");
    // Alias points to Real within the same root, so links are judged by where they lead and not
    // banned as such.
    fs::create_directory_symlink(m_folder.path() / "Real", m_folder.path() / "Alias");
    EXPECT_EQ(m_folder.read_text("Alias/Data.json"), "in");
    // TearDown removes the fixture's folder and not this one.
    elsewhere.remove_all();
}

TEST_F(DataFolderTest, TemporaryFoldersAreFreshAndRemovable) {
    hs::DataFolder other = hs::DataFolder::make_temporary();
    EXPECT_NE(other.path(), m_folder.path());
    EXPECT_TRUE(entries(other.path()).empty());
    other.write_text("a/b.txt", "x");
    EXPECT_TRUE(other.remove("a/b.txt"));
    // Removing what is already gone returns false and does not throw.
    EXPECT_FALSE(other.remove("a/b.txt"));
    // Takes the emptied "a" folder and the root itself, not just the contents.
    other.remove_all();
    EXPECT_FALSE(fs::exists(other.path()));
}
