// A scratch folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#ifdef _WIN32
#include <random>
#endif

class TempDir {
public:
    TempDir() {
#ifdef _WIN32
        // No mkdtemp: a random name, taken only when no folder has it yet.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("tavrin-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) m_path = candidate;
        }
        if (m_path.empty()) std::abort();
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
#endif
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Lets every user read the folder and what it holds now, for a child
    // that runs as another user: mkdtemp makes the folder its owner's alone,
    // and the owner's umask may have done the same to the files.
    void LetEveryoneRead() const {
        namespace fs = std::filesystem;
        const fs::perms folder = fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec;
        fs::permissions(m_path, folder, fs::perm_options::add);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_path)) {
            if (entry.is_symlink()) continue;
            fs::permissions(entry.path(),
                            entry.is_directory() ? folder : fs::perms::group_read | fs::perms::others_read,
                            fs::perm_options::add);
        }
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_path;
};
