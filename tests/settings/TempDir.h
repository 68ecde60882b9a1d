// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder of its own for one test, removed with everything in it when the test ends.
// (QTemporaryDir is not available in the plain C++ tests.)
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

// Gives a test a private folder whose lifetime is that of the object: the constructor creates it
// on disk and the destructor deletes the whole tree. Tests build file names inside it through the
// accessors and pass them to the two free functions, which write and read whole files as raw
// bytes. Construction either yields a folder that did not exist before or throws, so a live object
// has a usable path.
class TempDir {
public:
    TempDir()
    {
        namespace fs = std::filesystem;
        // Shared by all objects in the process, and raised on each attempt, so a retry tries a new
        // name.
        static std::atomic<unsigned> counter{0};
        std::random_device rd;
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path p = fs::temp_directory_path()
                / ("vq-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-"
                   + std::to_string(rd()));
            std::error_code ec;
            // True only if this call made the folder. An existing one gives false, so two tests
            // cannot end up sharing it.
            if (fs::create_directory(p, ec)) {
                path_ = p;
                return;
            }
        }
        throw std::runtime_error("TempDir: could not create a folder");
    }
    ~TempDir()
    {
        namespace fs = std::filesystem;
        // Error codes instead of exceptions: a throw out of a destructor would end the test
        // program.
        std::error_code ec;
        // A test may have taken the write bits away; give them back so removal works.
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // is_directory() follows symlinks, so links are left out to keep the permissions of
            // folders outside the tree unchanged.
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        // The iterator does not yield its starting folder, so that one is handled here.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, or while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("WriteBytes failed: " + path);
}

// A file that cannot be opened gives an empty string, just like an empty file.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
