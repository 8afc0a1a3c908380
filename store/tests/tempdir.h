// A fresh folder under the test's temporary directory, removed with everything in it at the end.
// Its paths are the store's: UTF-8 on Windows, whatever the separator that follows.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

// std::filesystem takes a plain string in the ANSI code page on Windows; the store's are UTF-8.
inline std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path p =
                PathOf(::testing::TempDir()) / ("wm_store_" + std::to_string(random() % 100000000));
            if (std::filesystem::create_directory(p)) path_ = Utf8Of(p);
        }
        if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
    }
    ~TempFolder()
    {
        std::error_code ec;
        const std::filesystem::path p = PathOf(path_);
        std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(p, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // With the trailing separator, as the program's folder is passed.
    std::string Dir() const { return path_ + "/"; }
    std::string Path(const std::string& name) const { return Dir() + name; }

    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream f(PathOf(Path(name)), std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f) throw std::runtime_error("cannot write test file " + name);
    }
    std::string Get(const std::string& name) const
    {
        std::ifstream f(PathOf(Path(name)), std::ios::binary);
        if (!f) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    std::set<std::string> Names(const std::string& sub = "") const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(PathOf(sub.empty() ? path_ : Path(sub))))
            names.insert(Utf8Of(e.path().filename()));
        return names;
    }

private:
    std::string path_;
};
