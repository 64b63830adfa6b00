// The content folder on Windows: every path through the wide-character API,
// so a folder named in any script works whatever the system's code page.
#include <string>

#include "platform/win32/win32_window.h"

#include "platform/content_folder.h"
#include "platform/platform.h"
#include "platform/win32/win32_text.h"

namespace platform {

namespace {

// The program's full path; the buffer grows for paths past MAX_PATH.
std::wstring programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool isFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

ContentFolder useContentFolder(const char* markerPath)
{
    const std::wstring marker = joinPath(L"", widenUtf8(markerPath));
    const std::wstring programFolder = folderOf(programPath());
    const bool inWorking = isFile(marker);
    const bool inProgram = !programFolder.empty() && isFile(joinPath(programFolder, marker));
    const ContentFolder choice = chooseContentFolder(inWorking, inProgram);
    if (choice == ContentFolder::Program && !SetCurrentDirectoryW(programFolder.c_str()))
        return ContentFolder::Missing;
    return choice;
}

} // namespace platform
