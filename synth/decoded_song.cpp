/*
 * Walks the program and parameter streams side by side, voice after voice; neither cursor is reset
 * between voices, so one byte too many or too few shifts everything decoded after it.
 */
#include "synth/decoded_song.h"

namespace synth {

namespace {

struct ByteReader {
    const uint8_t* cursor;
    const uint8_t* end;

    uint8_t next() { return cursor < end ? *cursor++ : 0; }
};

} // namespace

void decodeSong(const Song& song, DecodedSong& decoded)
{
    ByteReader program{song.program, song.program + song.programSize};
    ByteReader params{song.params, song.params + song.paramsSize};
    for (DecodedVoice& voice : decoded.voices) {
        voice.count = 0;
        for (uint32_t slot = 1;; ++slot) {
            const uint8_t byte = program.next();
            // The low bit is the stereo flag: byte 7 is op 3 in stereo, and 1 ends the voice just
            // as 0 does.
            const uint32_t opNumber = byte >> 1;
            if (opNumber == 0)
                break;
            const bool known = opNumber < kOpCount;
            // An unknown opcode takes no parameter bytes.
            const OpLayout layout = known ? kOpLayouts[opNumber] : OpLayout{0, 0};
            DecodedUnit unit{known ? SynthOp(opNumber) : SynthOp::End, bool(byte & 1), layout.paramCount, {}, {}};
            for (uint32_t i = 0; i < layout.paramCount; ++i)
                unit.base[i] = float(params.next()) / 128.0f;
            for (uint32_t i = 0; i < layout.extraBytes && i < sizeof unit.extra; ++i)
                unit.extra[i] = params.next();
            if (slot <= kUnitSlots)
                voice.units[voice.count++] = unit;
        }
    }
}

} // namespace synth
