// Every tool answers as a command-line program is expected to: help on
// standard output with exit 0, one line naming a bad option or a missing
// value plus the usage on standard error with exit 2, and no file written
// under an option's name (lorvane-song once wrote an 84 MB WAV file called
// "--help").
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace {

using lorvane::test::readFile;
using lorvane::test::run;
using lorvane::test::TempFolder;

// Runs the command-line tools as real processes and compares what they say with a table of
// expected answers. For each row, ask() runs one tool through the shell inside an empty folder,
// catches both output streams and the exit code in an Answer, and deletes its own capture files.
// The test then looks at the code, the first line on the expected stream, the silence of the other
// one and the folder, which must still be empty. The folder is made anew after each row, since the
// rows share it.
struct Answer {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the tool in an empty folder of its own, so that any file it writes
// there is seen.
Answer ask(const std::string& tool, const std::string& arguments, const std::string& folder)
{
    // The folder and the tool's path are in single quotes, so spaces in them do no harm. The
    // arguments are left bare for the shell to split: "--dt 5 --every" arrives as three, and an
    // empty string as none. The redirections apply to the tool alone and are relative to the
    // folder just entered. The semicolon lets echo run after a failure too, so the exit code is
    // all that the command prints.
    const std::string command =
        "cd '" + folder + "' && '" LORVANE_BUILD_DIR "/" + tool + "' " + arguments + " >.out 2>.err; echo $?";
    Answer answer;
    // The newline after the number is ignored by stoi, but output that does not start with a
    // number makes it throw.
    answer.code = std::stoi(run(command));
    answer.out = readFile(folder + "/.out");
    answer.err = readFile(folder + "/.err");
    // The capture files lie in the folder that must turn out empty, so they are removed once read.
    // What is left there was written by the tool.
    std::filesystem::remove(folder + "/.out");
    std::filesystem::remove(folder + "/.err");
    return answer;
}

std::string firstLine(const std::string& text)
{
    // Without a newline, find() gives npos and substr() returns the whole text, so an empty answer
    // gives an empty line.
    return text.substr(0, text.find('\n'));
}

TEST(ToolConventions, HelpAndRefusalsOfEveryTool)
{
    enum Stream { Out, Err };
    struct Case {
        const char* tool;
        // A value that is missing because another option follows is covered as well: in "--out
        // --fps 30" the second option must not be taken as the file's name. Some refusals repeat
        // defaults, as "--to 240" is answered with "0 to 240". The last capture case asks for 0.01
        // s at 10 fps, where frames are 0.1 s apart, so none falls between 1 and 1.01 s.
        const char* arguments;
        int code;
        Stream stream;         // where the answer goes; the other stream stays empty
        // Compared in full, so a changed wording or a new option in a tool's first usage line
        // needs a change in this table.
        const char* firstLine; // of that stream
    } cases[] = {
        {"lorvane-song", "--help", 0, Out, "usage: lorvane-song OUT.wav [SECONDS]"},
        {"lorvane-song", "-h", 0, Out, "usage: lorvane-song OUT.wav [SECONDS]"},
        {"lorvane-song", "--loud out.wav", 2, Err, "lorvane-song: --loud: unknown option"},
        {"lorvane-song", "out.wav -5x", 2, Err, "lorvane-song: -5x: unknown option"},
        {"lorvane-song", "--sections", 2, Err, "lorvane-song: needs the name of the WAV file to write"},
        {"lorvane-song", "out.wav 0", 2, Err, "lorvane-song: SECONDS must be a positive number, not \"0\""},
        {"lorvane-scene-info", "--help", 0, Out, "usage: lorvane-scene-info PATH.gltf"},
        {"lorvane-scene-info", "-h", 0, Out, "usage: lorvane-scene-info PATH.gltf"},
        {"lorvane-scene-info", "--verbose a.gltf", 2, Err, "lorvane-scene-info: --verbose: unknown option"},
        {"lorvane-scene-info", "", 2, Err, "lorvane-scene-info: needs the glTF file to import"},
        {"lorvane-trace", "--help", 0, Out, "usage: lorvane-trace [--dt MS] [--until MS] [--every N]"},
        {"lorvane-trace", "-h", 0, Out, "usage: lorvane-trace [--dt MS] [--until MS] [--every N]"},
        {"lorvane-trace", "--speed 2", 2, Err, "lorvane-trace: --speed: unknown option"},
        {"lorvane-trace", "--dt 5 --every", 2, Err, "lorvane-trace: --every: needs a value"},
        {"lorvane-snapshot", "--help", 0, Out,
         "usage: lorvane-snapshot [--at MS,MS,...] [--dt MS] [--out DIR] [--overlay] [--sheet FILE] [--measure MS]"},
        {"lorvane-snapshot", "-h", 0, Out,
         "usage: lorvane-snapshot [--at MS,MS,...] [--dt MS] [--out DIR] [--overlay] [--sheet FILE] [--measure MS]"},
        {"lorvane-snapshot", "--colour red", 2, Err, "lorvane-snapshot: --colour: unknown option"},
        {"lorvane-snapshot", "--out --at 1000", 2, Err, "lorvane-snapshot: --out: needs a value"},
        {"lorvane-snapshot", "--at 1000,x", 2, Err,
         "lorvane-snapshot: --at: needs demo times in milliseconds, 0 or more, separated by commas, not \"1000,x\""},
        {"lorvane-capture", "--help", 0, Out,
         "usage: lorvane-capture [--fps N] [--from SECONDS] [--to SECONDS] [--out FILE.mp4]"},
        {"lorvane-capture", "-h", 0, Out,
         "usage: lorvane-capture [--fps N] [--from SECONDS] [--to SECONDS] [--out FILE.mp4]"},
        {"lorvane-capture", "--size 1920x1080", 2, Err, "lorvane-capture: --size: unknown option"},
        {"lorvane-capture", "--fps 30 --out", 2, Err, "lorvane-capture: --out: needs a value"},
        {"lorvane-capture", "--out --fps 30", 2, Err, "lorvane-capture: --out: needs a value"},
        {"lorvane-capture", "out.mp4", 2, Err,
         "lorvane-capture: takes no file names (the output is --out FILE.mp4): \"out.mp4\""},
        {"lorvane-capture", "--fps 0", 2, Err, "lorvane-capture: --fps: needs a rate above 0 and at most 240, not 0"},
        {"lorvane-capture", "--from 11 --to 9", 2, Err,
         "lorvane-capture: --from and --to: need 0 <= from < to <= 238, not 11 to 9"},
        {"lorvane-capture", "--to 240", 2, Err,
         "lorvane-capture: --from and --to: need 0 <= from < to <= 238, not 0 to 240"},
        {"lorvane-capture", "--from 1 --to 1.01 --fps 10", 2, Err,
         "lorvane-capture: --from and --to: 1 to 1.01 s holds no frame at 10 fps"},
        {"lorvane-look", "--help", 0, Out, "usage: lorvane-look FRAME.png..."},
        {"lorvane-look", "-h", 0, Out, "usage: lorvane-look FRAME.png..."},
        {"lorvane-look", "--size 2 a.png", 2, Err, "lorvane-look: --size: unknown option"},
        {"lorvane-look", "", 2, Err, "lorvane-look: needs at least one frame"},
        {"lorvane-gpu-report", "--help", 0, Out, "usage: lorvane-gpu-report [--family NAME]..."},
        {"lorvane-gpu-report", "-h", 0, Out, "usage: lorvane-gpu-report [--family NAME]..."},
        {"lorvane-gpu-report", "--gpu navi21", 2, Err, "lorvane-gpu-report: --gpu: unknown option"},
        {"lorvane-gpu-report", "--family", 2, Err, "lorvane-gpu-report: --family: needs a value"},
        {"lorvane-gpu-report", "navi21", 2, Err, "lorvane-gpu-report: takes no operands, not \"navi21\""},
        {"lorvane-gpu-report", "--frames --size 1024x768", 2, Err,
         "lorvane-gpu-report: --size: the show is built at 1920x1080 and 800x600, not \"1024x768\""},
        {"lorvane-gpu-report", "--frames --family navi21", 2, Err,
         "lorvane-gpu-report: --family: the pipeline table's option, not one of --frames"},
        {"lorvane-gpu-report", "--section Title", 2, Err, "lorvane-gpu-report: --section: only with --frames"},
        {"lorvane-gpu-frames", "--help", 0, Out, "usage: lorvane-gpu-frames [--section NAME]..."},
        {"lorvane-gpu-frames", "--size 800x600", 2, Err, "lorvane-gpu-frames: --size: unknown option"},
        {"lorvane-gpu-frames", "--section Intermission", 2, Err,
         "lorvane-gpu-frames: --section: no section is called \"Intermission\""},
    };
    const TempFolder temp("tools");
    const std::string folder = temp.path.string();
    for (const Case& c : cases) {
        // Names the tool and its arguments in each failure, as all the rows share the same checks.
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
        const Answer answer = ask(c.tool, c.arguments, folder);
        EXPECT_EQ(answer.code, c.code);
        // Help belongs on standard output and a refusal on standard error. The stream not chosen
        // must stay empty, so an answer sent to both fails too.
        const std::string& said = c.stream == Out ? answer.out : answer.err;
        const std::string& quiet = c.stream == Out ? answer.err : answer.out;
        EXPECT_EQ(firstLine(said), c.firstLine) << said;
        EXPECT_EQ(quiet, "");
        // A refusal repeats the usage after its one line.
        if (c.stream == Err) {
            // The newline before the word means that the usage has to start a line of its own
            // after the message, not open the output.
            EXPECT_NE(said.find("\nusage: "), std::string::npos) << said;
        }
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the tool wrote a file";
        // Clears whatever a tool wrote and makes the folder again, so that one tool's stray file
        // is not blamed on the next. The folder has to exist before the next ask(), which changes
        // into it.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
    }
}

} // namespace
