#pragma once
// The one way the tests make temporary files: a folder of their own under
// the system's temporary folder, named by mkdtemp so that the test programs of
// two builds running at once never share one, removed with its contents when
// the object goes.
#include <filesystem>
#include <string>

namespace lorvane::test {

class TempFolder {
public:
    // The name goes into the folder's name, to tell a leftover's test.
    explicit TempFolder(const std::string& name = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path path;
};

} // namespace lorvane::test
