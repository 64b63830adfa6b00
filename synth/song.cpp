// "Lorvane" — the show's music. A minor, i-VI-III-VII (Am F C G), one chord per
// bar, with a VI-VII-v-i turn (F G Em Am) for contrast. A row is a sixteenth
// note at 100 BPM, a pattern is one bar (2.4 s).
//
// Sections follow the picture (bar: start time):
//    0  0.0 s  fog and titles: the pad alone
//    4  9.6 s  cold blue light: the progression starts; bass at 6, arpeggio at 8,
//              hats at 10, a snare roll at 13
//   14 33.6 s  lamps and light tubes: the beat enters
//   22 52.8 s  red sunset: the drums drop out, the melody sings
//   27 64.8 s  daylight, the main part: full groove, melody and arpeggio
//   43        a four-bar breather before the second half: F G Em Am,
//              which comes back in the middle of the finale (bar 70)
//   62 148.8 s finale: sixteenth hats, the melody an octave up
//   86 206.4 s closing credits: the lead leaves, then bass, snare, kick;
//              the pad's last chord fades out at 235.8 s
#include "synth/song.h"

#include "synth/song_checks.h"
#include "synth/song_format.h"

namespace synth {

namespace {

using namespace format;

// --- Instruments (one per voice) -------------------------------------------

// Voice 0: plucked bass. The envelope opens the low-pass filter.
constexpr Instrument kBass = {
    envelope({.attack = 16, .decay = 68, .sustain = 48, .release = 48, .gain = 128}),
    modulate({.amount = 80, .unit = 7, .param = param::frequency, .pop = false}),
    oscillator({.wave = Wave::Saw, .color = 0, .gain = 64}),
    oscillator({.wave = Wave::Pulse, .detune = 72, .phase = 64, .color = 64, .gain = 48}),
    add(),
    multiply(),
    filter({.frequency = 24, .resonance = 96, .outputs = kFilterLow}), // unit 7
    pan(64),
    busOut(88, 16),
};

// Voice 1: lead. Square plus a saw an octave up, a bright filter pluck and a
// stereo echo of one (right) and two (left) eighth notes.
constexpr Instrument kLead = {
    envelope({.attack = 24, .decay = 72, .sustain = 24, .release = 60, .gain = 128}),
    modulate({.amount = 96, .unit = 7, .param = param::frequency, .pop = false}),
    oscillator({.wave = Wave::Pulse, .color = 64, .gain = 56}),
    oscillator({.wave = Wave::Saw, .transpose = 76, .detune = 66, .color = 0, .gain = 32}),
    add(),
    multiply(),
    filter({.frequency = 40, .resonance = 80, .outputs = kFilterLow}), // unit 7
    pan(72),
    delay({.inputGain = 80, .dry = 128, .feedback = 56, .damping = 64, .firstTime = 0, .count = 1, .stereo = true}),
    busOut(40, 36),
};

// Voice 2: kick. A sine whose pitch falls two octaves in the first 30 ms.
constexpr Instrument kKick = {
    envelope({.attack = 0, .decay = 70, .sustain = 0, .release = 64, .gain = 128}),
    envelope({.attack = 0, .decay = 56, .sustain = 0, .release = 56, .gain = 128}),
    modulate({.amount = 76, .unit = 4, .param = param::transpose}),
    oscillator({.wave = Wave::Sine, .color = 128, .gain = 128}), // unit 4
    multiply(),
    distort(72),
    pan(64),
    busOut(78, 0),
};

// Voice 3: snare. Noise and a short tone, high- and band-passed.
constexpr Instrument kSnare = {
    envelope({.attack = 0, .decay = 64, .sustain = 0, .release = 56, .gain = 128}),
    noise(64, 96),
    oscillator({.wave = Wave::Sine, .color = 128, .gain = 64}),
    add(),
    multiply(),
    filter({.frequency = 64, .resonance = 110, .outputs = kFilterHigh | kFilterBand}),
    pan(58),
    busOut(40, 36),
};

// Voice 4: closed hi-hat. Short high-passed noise.
constexpr Instrument kHats = {
    envelope({.attack = 0, .decay = 56, .sustain = 0, .release = 48, .gain = 128}),
    noise(64, 128),
    filter({.frequency = 112, .resonance = 96, .outputs = kFilterHigh}),
    multiply(),
    pan(84),
    busOut(14, 10),
};

// Voice 5: pad. Root, fifth and octave saws through a low-pass filter that a
// slow LFO (about four seconds per sweep) opens and closes.
constexpr Instrument kPad = {
    envelope({.attack = 78, .decay = 90, .sustain = 100, .release = 70, .gain = 128}),
    oscillator({.wave = Wave::Saw, .color = 0, .gain = 40}),
    oscillator({.wave = Wave::Saw, .transpose = 71, .detune = 67, .color = 0, .gain = 32}),
    add(),
    oscillator({.wave = Wave::Saw, .transpose = 76, .detune = 60, .color = 0, .gain = 28}),
    add(),
    oscillator({.wave = Wave::Sine, .transpose = 30, .color = 128, .gain = 128, .lowFrequency = true}),
    modulate({.amount = 72, .unit = 10, .param = param::frequency}),
    multiply(),
    filter({.frequency = 36, .resonance = 100, .outputs = kFilterLow}), // unit 10
    pan(56),
    busOut(64, 64),
};

// Voice 6: reverb. Reads what the instruments send to the auxiliary bus
// (slots 2 and 3) through eight damped combs per channel.
constexpr Instrument kReverb = {
    busIn(2, true),
    delay({.inputGain = 48, .dry = 0, .feedback = 110, .damping = 80, .firstTime = 2, .count = 15, .stereo = true}),
    masterOut(56),
};

constexpr std::array<Instrument, kVoices> kInstruments = {kBass, kLead, kKick, kSnare, kHats, kPad, kReverb};

// --- Patterns -----------------------------------------------------------

enum PatternName : uint8_t {
    Rest, Hold,
    PadAmStart, PadEnd, PadFade, PadAm, PadF, PadC, PadG, PadEm,
    BassAm, BassF, BassC, BassG, BassEm,
    BassLongAm, BassLongF, BassLongC, BassLongG, BassLongEm,
    ArpAm, ArpF, ArpC, ArpG, ArpEm,
    MelAm, MelF, MelC, MelG,
    HiAm, HiF, HiC, HiG,
    Kick, KickFill, KickHalf,
    Snare, SnareFill, SnareRoll,
    Hats4, Hats8, Hats16,
    PatternCount
};

constexpr std::array<Pattern, PatternCount> kPatterns = [] {
    std::array<Pattern, PatternCount> p{};
    p[Rest]       = pattern("=== ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");
    p[Hold]       = pattern("... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");

    // The pad releases two rows before the next chord, so a new note never
    // cuts a sounding one.
    p[PadAmStart] = pattern("A-2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");
    p[PadEnd]     = pattern("... ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[PadFade]    = pattern("... ... ... ... === ... ... ... ... ... ... ... ... ... ... ...");
    p[PadAm]      = pattern("A-2 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[PadF]       = pattern("F-2 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[PadC]       = pattern("C-3 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[PadG]       = pattern("G-2 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[PadEm]      = pattern("E-2 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");

    p[BassAm]     = pattern("A-1 ... === A-1 === A-2 === A-1 ... === A-1 === A-2 === A-1 ===");
    p[BassF]      = pattern("F-1 ... === F-1 === F-2 === F-1 ... === F-1 === F-2 === F-1 ===");
    p[BassC]      = pattern("C-2 ... === C-2 === C-3 === C-2 ... === C-2 === C-3 === C-2 ===");
    p[BassG]      = pattern("G-1 ... === G-1 === G-2 === G-1 ... === G-1 === G-2 === G-1 ===");
    p[BassEm]     = pattern("E-1 ... === E-1 === E-2 === E-1 ... === E-1 === E-2 === E-1 ===");
    p[BassLongAm] = pattern("A-1 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[BassLongF]  = pattern("F-1 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[BassLongC]  = pattern("C-2 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[BassLongG]  = pattern("G-1 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[BassLongEm] = pattern("E-1 ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");

    p[ArpAm]      = pattern("A-4 === E-5 === C-5 === E-5 === A-5 === E-5 === C-5 === E-5 ===");
    p[ArpF]       = pattern("F-4 === C-5 === A-4 === C-5 === F-5 === C-5 === A-4 === C-5 ===");
    p[ArpC]       = pattern("C-5 === G-5 === E-5 === G-5 === C-6 === G-5 === E-5 === G-5 ===");
    p[ArpG]       = pattern("G-4 === D-5 === B-4 === D-5 === G-5 === D-5 === B-4 === D-5 ===");
    p[ArpEm]      = pattern("E-4 === B-4 === G-4 === B-4 === E-5 === B-4 === G-4 === B-4 ===");

    p[MelAm]      = pattern("E-5 ... ... === D-5 === C-5 ... ... === B-4 === C-5 === A-4 ===");
    p[MelF]       = pattern("A-4 ... ... ... ... === C-5 === F-5 ... ... === E-5 === C-5 ===");
    p[MelC]       = pattern("G-5 ... ... === E-5 ... ... === C-5 === D-5 === E-5 === G-5 ===");
    p[MelG]       = pattern("D-5 ... ... ... ... === B-4 === G-4 === A-4 === B-4 === D-5 ===");
    p[HiAm]       = pattern("A-5 ... ... === G-5 === E-5 ... ... === D-5 === E-5 === C-5 ===");
    p[HiF]        = pattern("C-6 ... ... === A-5 === F-5 ... ... === G-5 === A-5 === C-6 ===");
    p[HiC]        = pattern("G-5 ... ... === E-5 ... ... === G-5 === C-6 === B-5 === G-5 ===");
    p[HiG]        = pattern("B-5 ... ... === A-5 === G-5 ... ... === D-5 === G-5 === B-5 ===");

    p[Kick]       = pattern("A-1 ... ... ... A-1 ... ... ... A-1 ... ... ... A-1 ... ... ...");
    p[KickFill]   = pattern("A-1 ... ... ... A-1 ... ... ... A-1 ... ... A-1 A-1 ... A-1 A-1");
    p[KickHalf]   = pattern("A-1 ... ... ... ... ... ... ... A-1 ... ... ... ... ... ... ...");

    p[Snare]      = pattern("... ... ... ... F#3 ... ... ... ... ... ... ... F#3 ... ... ...");
    p[SnareFill]  = pattern("... ... ... ... F#3 ... ... ... ... ... F#3 ... F#3 ... F#3 F#3");
    p[SnareRoll]  = pattern("F#3 ... F#3 ... F#3 ... F#3 ... F#3 F#3 F#3 F#3 F#3 F#3 F#3 F#3");

    p[Hats4]      = pattern("C-6 ... ... ... C-6 ... ... ... C-6 ... ... ... C-6 ... ... ...");
    p[Hats8]      = pattern("... ... C-6 ... ... ... C-6 ... ... ... C-6 ... ... ... C-6 ...");
    p[Hats16]     = pattern("C-6 C-6 C-6 C-6 C-6 C-6 C-6 C-6 C-6 C-6 C-6 C-6 C-6 C-6 C-6 C-6");
    return p;
}();

// --- Order lists (one entry per bar; comments give the first bar) ---------

using Order = std::array<uint8_t, kOrderLength>;

constexpr Order kBassOrder = orderList<kOrderLength>({
    {{Rest}, 6},                                          //  0 fog, first build bars
    {{BassLongC, BassLongG}, 2},                          //  6
    {{BassLongAm, BassLongF, BassLongC, BassLongG}, 4},   //  8
    {{BassLongF}, 1}, {{BassLongG}, 1},                   // 12
    {{BassAm, BassF, BassC, BassG}, 8},                   // 14 the beat
    {{BassLongAm, BassLongF, BassLongC, BassLongG}, 4},   // 22 sunset
    {{BassLongG}, 1},                                     // 26
    {{BassAm, BassF, BassC, BassG}, 16},                  // 27 main part
    {{BassLongF, BassLongG, BassLongEm, BassLongAm}, 4},  // 43 breather
    {{BassAm, BassF, BassC, BassG}, 12},                  // 47
    {{BassF}, 1}, {{BassG}, 2},                           // 59
    {{BassAm, BassF, BassC, BassG}, 8},                   // 62 finale
    {{BassF, BassG, BassEm, BassAm}, 4},                  // 70
    {{BassAm, BassF, BassC, BassG}, 12},                  // 74
    {{BassAm, BassF, BassC, BassG}, 4},                   // 86 credits
    {{BassLongAm, BassLongF, BassLongC, BassLongG}, 4},   // 90
    {{Rest}, 6},                                          // 94
});

constexpr Order kLeadOrder = orderList<kOrderLength>({
    {{Rest}, 8},                                          //  0
    {{ArpAm, ArpF, ArpC, ArpG}, 4},                       //  8
    {{ArpF}, 1}, {{ArpG}, 1},                             // 12
    {{ArpAm, ArpF, ArpC, ArpG}, 8},                       // 14
    {{MelAm, MelF, MelC, MelG}, 4},                       // 22
    {{ArpG}, 1},                                          // 26
    {{MelAm, MelF, MelC, MelG}, 8},                       // 27
    {{ArpAm, ArpF, ArpC, ArpG}, 4},                       // 35
    {{MelAm, MelF, MelC, MelG}, 4},                       // 39
    {{ArpF, ArpG, ArpEm, ArpAm}, 4},                      // 43
    {{MelAm, MelF, MelC, MelG}, 4},                       // 47
    {{HiAm, HiF, HiC, HiG}, 4},                           // 51
    {{MelAm, MelF, MelC, MelG}, 4},                       // 55
    {{ArpF}, 1}, {{ArpG}, 2},                             // 59
    {{HiAm, HiF, HiC, HiG}, 8},                           // 62
    {{ArpF, ArpG, ArpEm, ArpAm}, 4},                      // 70
    {{MelAm, MelF, MelC, MelG}, 4},                       // 74
    {{HiAm, HiF, HiC, HiG}, 8},                           // 78
    {{ArpAm, ArpF, ArpC, ArpG}, 4},                       // 86
    {{Rest}, 10},                                         // 90
});

constexpr Order kKickOrder = orderList<kOrderLength>({
    {{Rest}, 14},                                         //  0
    {{Kick}, 7}, {{KickFill}, 1},                         // 14
    {{Rest}, 4},                                          // 22
    {{KickHalf}, 1},                                      // 26
    {{Kick, Kick, Kick, KickFill}, 16},                   // 27
    {{KickHalf}, 4},                                      // 43
    {{Kick, Kick, Kick, KickFill}, 12},                   // 47
    {{Kick}, 2}, {{KickFill}, 1},                         // 59
    {{Kick, Kick, Kick, KickFill}, 24},                   // 62
    {{Kick}, 8},                                          // 86
    {{KickHalf}, 2},                                      // 94
    {{Rest}, 4},                                          // 96
});

constexpr Order kSnareOrder = orderList<kOrderLength>({
    {{Rest}, 13},                                         //  0
    {{SnareRoll}, 1},                                     // 13
    {{Snare, Snare, Snare, SnareFill}, 8},                // 14
    {{Rest}, 4},                                          // 22
    {{SnareRoll}, 1},                                     // 26
    {{Snare, Snare, Snare, SnareFill}, 16},               // 27
    {{Snare}, 3}, {{SnareRoll}, 1},                       // 43
    {{Snare, Snare, Snare, SnareFill}, 12},               // 47
    {{Snare}, 2}, {{SnareRoll}, 1},                       // 59
    {{Snare, Snare, Snare, SnareFill}, 24},               // 62
    {{Snare}, 4},                                         // 86
    {{Rest}, 10},                                         // 90
});

constexpr Order kHatsOrder = orderList<kOrderLength>({
    {{Rest}, 10},                                         //  0
    {{Hats4}, 2}, {{Hats8}, 2},                           // 10
    {{Hats8}, 8},                                         // 14
    {{Rest}, 4}, {{Hats16}, 1},                           // 22
    {{Hats8}, 16},                                        // 27
    {{Hats4}, 4},                                         // 43
    {{Hats8}, 12},                                        // 47
    {{Hats16}, 3},                                        // 59
    {{Hats16}, 24},                                       // 62
    {{Hats8}, 4},                                         // 86
    {{Hats4}, 4},                                         // 90
    {{Rest}, 6},                                          // 94
});

constexpr Order kPadOrder = orderList<kOrderLength>({
    {{PadAmStart}, 1}, {{Hold}, 2}, {{PadEnd}, 1},        //  0 one long chord in the fog
    {{PadAm, PadF, PadC, PadG}, 8},                       //  4
    {{PadF}, 1}, {{PadG}, 1},                             // 12
    {{PadAm, PadF, PadC, PadG}, 8},                       // 14
    {{PadAm, PadF, PadC, PadG}, 4}, {{PadG}, 1},          // 22
    {{PadAm, PadF, PadC, PadG}, 16},                      // 27
    {{PadF, PadG, PadEm, PadAm}, 4},                      // 43
    {{PadAm, PadF, PadC, PadG}, 12},                      // 47
    {{PadF}, 1}, {{PadG}, 2},                             // 59
    {{PadAm, PadF, PadC, PadG}, 8},                       // 62
    {{PadF, PadG, PadEm, PadAm}, 4},                      // 70
    {{PadAm, PadF, PadC, PadG}, 12},                      // 74
    {{PadAm, PadF, PadC, PadG}, 8},                       // 86
    {{PadAm, PadF}, 2},                                   // 94
    {{PadAmStart}, 1}, {{Hold}, 1}, {{PadFade}, 1},       // 96 last chord
    {{Rest}, 1},                                          // 99
});

constexpr std::array<Order, kTracks> kOrders = {kBassOrder, kLeadOrder, kKickOrder,
                                               kSnareOrder, kHatsOrder, kPadOrder};

static_assert(everyInstrument(kInstruments, stackStaysInBounds), "a program over- or underflows the value stack");
static_assert(everyInstrument(kInstruments, parametersInRange), "a parameter byte is past 128");
constexpr Streams kStreams = assemble(kInstruments);

// Flattened so the song hands out one pointer per table.
template <size_t Rows, size_t Columns>
constexpr std::array<uint8_t, Rows * Columns> flatten(const std::array<std::array<uint8_t, Columns>, Rows>& table)
{
    std::array<uint8_t, Rows * Columns> bytes{};
    for (size_t r = 0; r < Rows; ++r)
        for (size_t c = 0; c < Columns; ++c)
            bytes[r * Columns + c] = table[r][c];
    return bytes;
}

constexpr auto kPatternBytes = flatten(kPatterns);
constexpr auto kOrderBytes = flatten(kOrders);

constexpr Song kSong = {
    kStreams.program.data(), uint32_t(kStreams.programSize),
    kStreams.params.data(),  uint32_t(kStreams.paramsSize),
    kPatternBytes.data(),    uint32_t(kPatterns.size()),
    kOrderBytes.data(),      kOrderLength,
};

} // namespace

const Song& builtInSong() { return kSong; }

} // namespace synth
