#pragma once
// Which folder the show reads its content from. The paths inside are relative
// (assets/...); the folder the program was started in comes first, and when
// that has no content the program's own folder does: a shortcut whose "Start
// in" is elsewhere, a console in another folder or Explorer's "open with"
// all start it somewhere else. Plain decisions and path handling, testable on
// any system; wide strings are the paths Windows speaks (UTF-16 there), so a
// folder named with accents or CJK characters survives.
#include <string>
#include <string_view>

namespace platform {

enum class ContentFolder {
    Working, // the working folder has the content: nothing changes
    Program, // only the program's folder has it: that becomes the working folder
    Missing, // neither: the program cannot play
};

constexpr ContentFolder chooseContentFolder(bool inWorkingFolder, bool inProgramFolder)
{
    if (inWorkingFolder)
        return ContentFolder::Working;
    return inProgramFolder ? ContentFolder::Program : ContentFolder::Missing;
}

// The folder of a file's full path, without the trailing separator except
// for a drive's root ("C:\" — "C:" alone would mean the drive's current
// folder). Empty when the path names no folder.
inline std::wstring folderOf(std::wstring_view path)
{
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring_view::npos)
        return {};
    const bool driveRoot = separator == 2 && path[1] == L':';
    return std::wstring(path.substr(0, driveRoot ? separator + 1 : separator));
}

// folder and a relative path joined with Windows' separator; the relative
// path's own '/' become '\' too.
inline std::wstring joinPath(std::wstring_view folder, std::wstring_view relative)
{
    std::wstring joined(folder);
    if (!joined.empty() && joined.back() != L'\\' && joined.back() != L'/')
        joined += L'\\';
    for (wchar_t c : relative)
        joined += c == L'/' ? L'\\' : c;
    return joined;
}

} // namespace platform
