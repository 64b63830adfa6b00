// The notes a track starts in a span of time, read from a small song whose
// rows are known: a row is 0.15 s, a pattern 2.4 s.
#include <gtest/gtest.h>

#include "tests/synth/tiny_song.h"
#include "tools/song/song_notes.h"

namespace lorvane::test {
namespace {

TEST(SongNotes, NotesStartedInASpan)
{
    const std::array<Instrument, 1> silent = {Instrument{}};
    // Track 0: a note at row 0 held; then notes at rows 19 and 23 (2.85 and
    // 3.45 s), a release at row 21 and holds.
    const Pattern second = pattern("... ... ... C-4 ... === ... D-4 ... ... ... ... ... ... ... ...");
    const TinySong tiny = tinySong(silent, {kNoteA3, second});
    const Song song = tiny.song();

    struct Case {
        const char* name;
        uint32_t track;
        song_tool::Span span;
        size_t notes;
    };
    const Case cases[] = {
        {"the whole song", 0, {0.0, 4.8}, 3},
        {"the first row: its start counts", 0, {0.0, 0.15}, 1},
        {"holds and releases are no notes", 0, {0.15, 2.85}, 0},
        {"the end is not in the span", 0, {2.85, 3.45}, 1},
        {"a span inside a row", 0, {2.86, 2.99}, 0},
        {"a track that only holds", 1, {0.0, 4.8}, 0},
        {"no such track", kTracks, {0.0, 4.8}, 0},
        {"past the song's end", 0, {4.8, 100.0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(song_tool::notesStarted(song, c.track, c.span), c.notes);
    }
}

} // namespace
} // namespace lorvane::test
