// The content folder on Linux: the program's folder is SDL's base path.
#include <filesystem>
#include <system_error>

#include <SDL2/SDL.h>

#include "platform/content_folder.h"
#include "platform/platform.h"

namespace platform {

ContentFolder useContentFolder(const char* markerPath)
{
    std::error_code error;
    // The error_code overload returns false for a missing or unreadable marker instead of
    // throwing.
    const bool inWorking = std::filesystem::is_regular_file(markerPath, error);
    std::filesystem::path programFolder;
    // SDL allocates this string, so it is copied and then freed; a null result leaves
    // programFolder empty, which makes inProgram false.
    if (char* base = SDL_GetBasePath()) {
        programFolder = base;
        SDL_free(base);
    }
    const bool inProgram =
        !programFolder.empty() && std::filesystem::is_regular_file(programFolder / markerPath, error);
    const ContentFolder choice = chooseContentFolder(inWorking, inProgram);
    if (choice == ContentFolder::Program) {
        // A failed change of folder counts as Missing, since relative asset paths would still not
        // resolve.
        std::filesystem::current_path(programFolder, error);
        if (error)
            return ContentFolder::Missing;
    }
    return choice;
}

} // namespace platform
