#pragma once
// The capture is written under a name of its own beside the file asked for
// ("lorvane.mp4.part") and only takes that file's name once it is finished,
// so a capture that fails or is killed never leaves a file that looks
// complete, nor destroys an earlier one of the same name.
#include <string>

namespace capture {

class PartialFile {
public:
    explicit PartialFile(std::string finalPath);

    // Makes sure the file can be written, before anything slow starts:
    // creates the partial file (empty). False with the reason otherwise.
    bool create(std::string& error);
    // The finished file takes the final name.
    bool keep(std::string& error);
    // The file is removed.
    void discard();

    const std::string& path() const { return partial_; }
    const std::string& finalPath() const { return final_; }

private:
    std::string final_;
    std::string partial_;
};

} // namespace capture
