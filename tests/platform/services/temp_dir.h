/*
 * Gives a test its own folder, named after the process and the running test, plus helpers that
 * write and read files byte for byte.
 */
#pragma once
// A fresh folder under the system temp folder for one test, removed after.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <unistd.h>

namespace hs::test {

class TempDir {
public:
    TempDir() {
        // Null when no test is running; the name then has the process id alone.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "hs-services-" + std::to_string(::getpid());
        if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
        // Parameterized tests have slashes in their names, which would otherwise make nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        m_path = std::filesystem::temp_directory_path() / name;
        // Clears what a crashed run with the same process id may have left.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        // With an error code remove_all reports failure instead of throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // Two copies would both remove the folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace hs::test
