// Where the content is looked for: the working folder, else the program's
// own, and the paths built on the way (Windows' wide strings: a folder named
// in any script must come through unchanged).
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/content_folder.h"

namespace {

using platform::ContentFolder;

TEST(ContentFolder, WorkingFolderFirstThenTheProgramsOwn)
{
    struct Case {
        bool inWorking, inProgram;
        ContentFolder chosen;
    };
    const Case cases[] = {
        {true, true, ContentFolder::Working},   // started in its folder, as always
        {true, false, ContentFolder::Working},  // a copied program, content where it was started
        {false, true, ContentFolder::Program},  // a shortcut whose "Start in" is elsewhere
        {false, false, ContentFolder::Missing}, // only the program, out of the zip
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::chooseContentFolder(c.inWorking, c.inProgram), c.chosen)
            << "working " << c.inWorking << ", program " << c.inProgram;
}

struct FolderCase {
    const char* what;
    std::wstring path;
    std::wstring folder;
};

void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.what;
}

class FolderOfProgram : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfProgram, IsThePathWithoutTheFileName)
{
    EXPECT_TRUE(platform::folderOf(GetParam().path) == GetParam().folder) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderOfProgram,
    testing::Values(FolderCase{"a plain folder", L"C:\\Games\\Lorvane\\lorvane-800x600.exe", L"C:\\Games\\Lorvane"},
                    FolderCase{"accents", L"C:\\Users\\Zo\u00eb\\T\u00e9l\u00e9chargements\\lorvane.exe",
                               L"C:\\Users\\Zo\u00eb\\T\u00e9l\u00e9chargements"},
                    FolderCase{"CJK", L"D:\\\u30c7\u30e2\\\u6f14\u793a\\lorvane.exe",
                               L"D:\\\u30c7\u30e2\\\u6f14\u793a"},
                    FolderCase{"outside the basic plane", L"E:\\\U0001F3B5\\lorvane.exe", L"E:\\\U0001F3B5"},
                    // "C:" alone would be the drive's current folder, not its root.
                    FolderCase{"a drive's root", L"C:\\lorvane.exe", L"C:\\"},
                    FolderCase{"a network share", L"\\\\nas\\shows\\lorvane.exe", L"\\\\nas\\shows"},
                    FolderCase{"a long path", L"\\\\?\\C:\\very\\deep\\lorvane.exe", L"\\\\?\\C:\\very\\deep"},
                    FolderCase{"forward slashes", L"C:/Games/lorvane.exe", L"C:/Games"},
                    FolderCase{"no folder at all", L"lorvane.exe", L""}));

TEST(ContentFolder, MarkerJoinsWithWindowsSeparators)
{
    EXPECT_TRUE(platform::joinPath(L"C:\\Games\\\u6f14\u793a", L"assets/scene/lorvane.gltf") ==
                L"C:\\Games\\\u6f14\u793a\\assets\\scene\\lorvane.gltf");
    EXPECT_TRUE(platform::joinPath(L"C:\\", L"assets/scene/lorvane.gltf") == L"C:\\assets\\scene\\lorvane.gltf");
    // Relative to the working folder.
    EXPECT_TRUE(platform::joinPath(L"", L"assets/scene/lorvane.gltf") == L"assets\\scene\\lorvane.gltf");
}

} // namespace
