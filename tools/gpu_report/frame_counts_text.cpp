/*
 * Writes counted frames as tab-separated lines and reads such lines back into FrameCounts. The
 * reader goes through the stream once and carries state: the size and attachments met so far are
 * copied into each frame line that follows, while lights and draw lines go to the latest frame.
 * The order of lines therefore matters: size and attachments first, then each frame line with its
 * own lights and draws after it. Formats and load and store operations travel as integers, so
 * writer and reader must keep the same field order.
 */
#include "tools/gpu_report/frame_counts_text.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace tools {

namespace {

// An empty line gives no fields, and a tab at the very end adds no empty field; "a\t\tb" still
// gives three, the middle one empty.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        out.push_back(field);
    return out;
}

bool readNumber(const std::string& text, uint64_t& value)
{
    // Digits only: stoull by itself would also take leading spaces or a sign and would stop
    // quietly at trailing text such as "12px".
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoull(text);
    return true;
}

} // namespace

std::string attachmentLine(const AttachmentUse& a)
{
    std::ostringstream out;
    out << "attachment\t" << a.pass << '\t' << int(a.format) << '\t' << a.samples << '\t' << int(a.load) << '\t'
        << int(a.store) << '\t' << a.width << '\t' << a.height << '\n';
    return out.str();
}

std::string frameLines(const FrameCounts& frame)
{
    std::ostringstream out;
    // The time is cut to whole milliseconds because the reader takes digits only; 1500.0 goes out
    // as 1500.
    out << "frame\t" << frame.section << '\t' << frame.sectionName << '\t' << uint64_t(frame.timeMs) << '\n';
    const FrameLights& l = frame.lights;
    out << "lights\t" << l.directional << '\t' << l.spot << '\t' << l.spotShadowed << '\t' << l.point << '\t'
        << l.pointShadowed << '\t' << l.tube << '\t' << l.tubeShadowed << '\t' << l.quad << '\t' << l.quadShadowed
        << '\n';
    for (const DrawCounts& d : frame.draws)
        out << "draw\t" << d.pass << '\t' << d.pipeline << '\t' << d.vertexInvocations << '\t' << d.primitives << '\t'
            << d.fragmentInvocations << '\n';
    return out.str();
}

std::optional<std::vector<FrameCounts>> readFrameCounts(std::istream& in, std::string* why)
{
    std::vector<FrameCounts> frames;
    std::vector<AttachmentUse> attachments;
    uint64_t width = 0, height = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        const std::vector<std::string> f = fields(line);
        // Has one slot per field, so n[i] is the number in f[i]; slots of names stay 0.
        std::vector<uint64_t> n(f.size());
        auto numbers = [&](std::initializer_list<size_t> at) {
            for (size_t i : at)
                if (i >= f.size() || !readNumber(f[i], n[i]))
                    return false;
            return true;
        };
        bool ok = false;
        static const char* const kKinds[] = {"size", "attachment", "frame", "lights", "draw"};
        // A line is passed over by its first field alone. One that starts with a known kind but
        // has the wrong number of fields, or text where a number belongs, matches no branch below,
        // leaves ok false and ends the whole read.
        if (f.empty() || std::find(std::begin(kKinds), std::end(kKinds), f[0]) == std::end(kKinds)) {
            ok = true; // the show's own messages on the same output
        } else if (f[0] == "size" && f.size() == 3 && numbers({1, 2})) {
            width = n[1];
            height = n[2];
            ok = true;
        } else if (f[0] == "attachment" && f.size() == 8 && numbers({1, 2, 3, 4, 5, 6, 7})) {
            attachments.push_back({uint32_t(n[1]), VkFormat(n[2]), uint32_t(n[3]), VkAttachmentLoadOp(n[4]),
                                   VkAttachmentStoreOp(n[5]), uint32_t(n[6]), uint32_t(n[7])});
            ok = true;
        } else if (f[0] == "frame" && f.size() == 4 && numbers({1, 3})) {
            FrameCounts frame;
            frame.section = int(n[1]);
            frame.sectionName = f[2];
            frame.timeMs = double(n[3]);
            frame.width = uint32_t(width);
            frame.height = uint32_t(height);
            // A copy of what has been read up to here: attachment lines that come later do not
            // reach this frame.
            frame.attachments = attachments;
            frames.push_back(frame);
            ok = true;
        } else if (f[0] == "lights" && f.size() == 10 && !frames.empty() && numbers({1, 2, 3, 4, 5, 6, 7, 8, 9})) {
            // The branch is entered only once a frame exists, so back() is valid; lights before
            // the first frame line count as unreadable.
            frames.back().lights = {uint32_t(n[1]), uint32_t(n[2]), uint32_t(n[3]), uint32_t(n[4]), uint32_t(n[5]),
                                    uint32_t(n[6]), uint32_t(n[7]), uint32_t(n[8]), uint32_t(n[9])};
            ok = true;
        } else if (f[0] == "draw" && f.size() == 6 && !frames.empty() && numbers({1, 3, 4, 5})) {
            frames.back().draws.push_back({uint32_t(n[1]), f[2], n[3], n[4], n[5]});
            ok = true;
        }
        if (!ok) {
            if (why)
                *why = "line " + std::to_string(number) + " does not read: \"" + line + "\"";
            return std::nullopt;
        }
    }
    return frames;
}

} // namespace tools
