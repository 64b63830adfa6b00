#pragma once
#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh folder under the system's temporary folder, removed with its
// contents when the test is done. The process id keeps parallel test
// processes apart.
struct TempFolder {
    std::filesystem::path path;

    explicit TempFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("lorvane-assets-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};
