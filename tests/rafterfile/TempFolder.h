/*
 * Gives file tests a folder of their own on disk and whole-file byte helpers. Constructing the
 * folder object creates the directory, paths are built from it with the slash operator, and its
 * destructor deletes the tree.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh folder for one test, removed with everything in it afterwards.
class TTempFolder
{
public:
    TTempFolder()
    {
        std::string pattern = testing::TempDir() + "morvalet-test-XXXXXX";
        // mkdtemp replaces the X's in place, so after success pattern holds the real folder name.
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        else
            ADD_FAILURE() << "no temporary folder in " << testing::TempDir();
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        // A test may have taken away the owner's write bit, without which an ordinary user could
        // not delete the entries.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder a second time.
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

inline void WriteBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
