// assetgen <assets folder> <font file>
// Makes the show's run-time content: sky faces, scene, video frames, font.
#include <exception>
#include <iostream>

#include "tools/assetgen/asset_groups.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: assetgen <assets folder> <font file>\n";
        return 2;
    }
    try {
        assetgen::generateAll(argv[1], argv[2], std::cout);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
