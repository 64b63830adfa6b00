// "Lorvane" — the show's music. A minor, i-VI-III-VII (Am F C G), one chord per
// bar; a breakdown over VI-VII-v-i (F G Em Am); a second progression,
// iv-VI-III-V (Dm F C E), with its own melody; a build that ends on F#, the
// dominant of the finale's B minor. A row is a sixteenth note at 100 BPM, a
// bar 2.4 s.
//
// The picture changes at fixed times that mostly fall inside a bar, so the
// music is written one row late: bar b starts at 2.4 b + 0.15 s, which puts
// the changes at 89, 149 and 209 s on a downbeat and most others on an eighth.
// Every change is a hit on its row and a new texture from there on; the hits
// differ (a crash of another pitch, a stop before the hit, a snare run into it,
// a silent bar before it).
//
// The arc: the body (24-89 and 109-149 s) plays at one working level; the
// breakdown lies more than 3 dB under it, the finale more than 1.5 dB over it,
// and the bar before the finale is near silence.
//
// Sections (bar.row of the hit: time):
//    0      0 s  fog, a single light: one dark Am chord on the pad alone,
//                swelling and dying away
//    4.2   10 s  cold blue light: the pad strikes Am again on the kick and
//                crash; the progression starts with long bass notes and
//                ticking quarter hats
//    9.15  24 s  the glowing quad: a hit on the last sixteenth, then a glassy
//                arpeggio and eighth hats; the bass rests until the beat
//   14.2   34 s  coloured lamps: the beat enters, the bass plays its groove
//   18.4   44 s  white lights and tubes: the melody replaces the arpeggio,
//                sixteenth hats
//   22.7   54 s  red sunset: the drums drop out, the melody sings over long
//                bass notes
//   26.10  64 s  daylight: the full groove with the melody
//   32.14  79 s  the sun from below: arpeggio, sixteenth hats, octave bass;
//                the band stops a sixteenth before 89 s (36.14)
//   37.0   89 s  the breakdown, F G Em Am: no kick and no bass; a crash over
//                the new chord, short pad chords and the melody; eighth hats
//                from 41.0
//   45.6  109 s  a snare run from 45.0 into the second progression, Dm F C E,
//                and its melody; kick, a brighter crash, the groove
//   49.8  119 s  the video: kick and a darker crash; arpeggio, then the second
//                melody, over the octave bass and sixteenth hats
//   57.14 139 s  the build over F G F#: no kick; the hats come back in
//                quarters then sixteenths, the snare goes from quarters to a
//                roll, the bass from a long note to pumping, the lead from
//                arpeggios to a run up F# major (60.0)
//   61.0  146.6 s the held breath: everything stops; a held hat hisses faintly
//                under the reverb of the roll
//   62.0  149 s  finale in B minor: four to the floor with crashes, a bass
//                struck every sixteenth, the melody in octaves, the pad's
//                counter-melody in half notes; the turn (G A F#m Bm, 70.0) in
//                octave arpeggios, then the octaves without a breath; G leads
//                back to A minor
//   87.0  209 s  credits: kick and snare leave on the hit, the hats and the
//                arpeggio after four bars, the bass after eight; the pad's
//                last chord fades out by itself before 240 s
#include "synth/song.h"

#include "synth/song_checks.h"
#include "synth/song_format.h"

namespace synth {

namespace {

using namespace format;

// The song's data is laid out by hand, in rows that read as music (a bar, a
// chord's patterns, an instrument's chain): the formatter leaves it alone.
// clang-format off

// --- Instruments (one per voice) -------------------------------------------

// Voice 0: plucked bass, centred. The envelope opens the low-pass filter; a
// little drive gives it overtones that carry on small speakers.
constexpr Instrument kBass = {
    envelope({.attack = 12, .decay = 72, .sustain = 56, .release = 44, .gain = 128}),
    modulate({.amount = 84, .unit = 7, .param = param::frequency, .pop = false}),
    oscillator({.wave = Wave::Saw, .color = 0, .gain = 60}),
    oscillator({.wave = Wave::Pulse, .detune = 70, .color = 64, .gain = 44}),
    add(),
    multiply(),
    filter({.frequency = 28, .resonance = 90, .outputs = kFilterLow}), // unit 7
    distort(76),
    pan(64),
    busOut(64, 0),
};

// Voice 1: lead. A narrow pulse and two detuned saws (one an octave up) through a
// bright filter pluck, a little right of centre, with a stereo echo of one
// (right) and two (left) eighth notes.
constexpr Instrument kLead = {
    envelope({.attack = 40, .decay = 72, .sustain = 40, .release = 60, .gain = 128}),
    modulate({.amount = 96, .unit = 9, .param = param::frequency, .pop = false}),
    oscillator({.wave = Wave::Pulse, .color = 56, .gain = 44}),
    oscillator({.wave = Wave::Saw, .detune = 67, .color = 0, .gain = 36}),
    add(),
    oscillator({.wave = Wave::Saw, .transpose = 76, .detune = 61, .color = 0, .gain = 24}),
    add(),
    multiply(),
    filter({.frequency = 52, .resonance = 72, .outputs = kFilterLow}), // unit 9
    pan(76),
    delay({.inputGain = 88, .dry = 128, .feedback = 64, .damping = 56, .firstTime = 0, .count = 1, .stereo = true}),
    busOut(60, 40),
};

// Voice 2: kick, centred. A sine whose pitch falls two octaves in the first
// 30 ms, driven into a rounder, louder body. While it sounds it sharpens the
// attack of the snare voice, which runs next: a snare alone comes in soft, a
// crash on a kick cracks.
constexpr uint8_t kNextVoice = 64; // unit numbers from here reach the next voice
constexpr Instrument kKick = {
    envelope({.attack = 0, .decay = 70, .sustain = 0, .release = 64, .gain = 128}),
    modulate({.amount = 0, .unit = kNextVoice + 1, .param = param::attack, .pop = false}),
    envelope({.attack = 0, .decay = 56, .sustain = 0, .release = 56, .gain = 128}),
    modulate({.amount = 76, .unit = 5, .param = param::transpose}),
    oscillator({.wave = Wave::Sine, .color = 128, .gain = 128}), // unit 5
    multiply(),
    distort(80),
    pan(64),
    busOut(76, 0),
};

// Voice 3: snare and crash. Noise and a tone at the note's pitch, high- and
// band-passed, under a squared envelope that takes 1.5 s to die: a snare note
// released after one row is a short gated hit, a held high note is a crash.
constexpr Instrument kSnare = {
    envelope({.attack = 54, .decay = 85, .sustain = 0, .release = 52, .gain = 128}),
    duplicate(),
    multiply(),
    noise(64, 128),
    oscillator({.wave = Wave::Sine, .color = 128, .gain = 56}),
    add(),
    multiply(),
    filter({.frequency = 72, .resonance = 100, .outputs = kFilterHigh | kFilterBand}),
    pan(56),
    busOut(60, 44),
};

// Voice 4: closed hi-hat. Short high-passed noise, drawn separately for each
// channel so the hats spread across the stereo field.
constexpr Instrument kHats = {
    envelope({.attack = 52, .decay = 60, .sustain = 4, .release = 48, .gain = 128}),
    duplicate(),
    noise(64, 128),
    multiply(),
    filter({.frequency = 108, .resonance = 90, .outputs = kFilterHigh}),
    swap(),
    noise(64, 128),
    multiply(),
    filter({.frequency = 108, .resonance = 90, .outputs = kFilterHigh}),
    busOut(20, 12),
};

// Voice 5: pad. A root saw in both channels and a fifth above it detuned
// differently in each, so the chord is wide but keeps a common centre,
// through low-pass filters that a slow LFO (about four seconds per sweep)
// opens and closes. The envelope sets the oscillators' gains: it swells in
// and then dies away over about ten seconds, so a chord breathes within its
// bar and one held for four bars fades out by itself.
constexpr Instrument kPad = {
    envelope({.attack = 72, .decay = 100, .sustain = 0, .release = 64, .gain = 128}),
    modulate({.amount = 84, .unit = 8, .param = param::gain, .pop = false}),
    modulate({.amount = 80, .unit = 10, .param = param::gain, .pop = false}),
    modulate({.amount = 80, .unit = 14, .param = param::gain}),
    oscillator({.wave = Wave::Sine, .transpose = 30, .color = 128, .gain = 128, .lowFrequency = true}),
    modulate({.amount = 72, .unit = 12, .param = param::frequency, .pop = false}),
    modulate({.amount = 72, .unit = 16, .param = param::frequency}),
    oscillator({.wave = Wave::Saw, .color = 0, .gain = 0}), // unit 8
    duplicate(),
    oscillator({.wave = Wave::Saw, .transpose = 71, .detune = 66, .color = 0, .gain = 0}), // unit 10
    add(),
    filter({.frequency = 36, .resonance = 100, .outputs = kFilterLow}), // unit 12
    swap(),
    oscillator({.wave = Wave::Saw, .transpose = 71, .detune = 61, .color = 0, .gain = 0}), // unit 14
    add(),
    filter({.frequency = 36, .resonance = 100, .outputs = kFilterLow}), // unit 16
    busOut(72, 64),
};

// Voice 6: reverb, then the master. The reverb reads what the instruments
// send to the auxiliary bus (slots 2 and 3) through eight damped combs per
// channel. The whole mix then passes a soft saturator: twice the level into
// shape(x, 85/128), whose output never exceeds 2.02, scaled by 55/128, so
// however the parts add up the song stays near or below 0.87. The saturator bends the
// kick's strong first half-wave more than the rest, which leaves a DC offset;
// a delay with no lines sounding is only its DC blocker and removes it.
constexpr Instrument kEffects = {
    busIn(2, true),
    delay({.inputGain = 48, .dry = 0, .feedback = 110, .damping = 80, .firstTime = 2, .count = 15, .stereo = true}),
    masterOut(60),
    busIn(0, true),
    duplicate(), add(),
    distort(85),
    swap(),
    duplicate(), add(),
    distort(85),
    swap(),
    delay({.inputGain = 0, .dry = 128, .feedback = 0, .damping = 0, .firstTime = 0, .count = 1, .stereo = true}),
    masterOut(55),
};

constexpr std::array<Instrument, kVoices> kInstruments = {kBass, kLead, kKick, kSnare, kHats, kPad, kEffects};

// --- Patterns, written in bars --------------------------------------------

enum PatternName : uint8_t {
    Rest, Hold, HoldEnd, Off,
    PadAmLong, PadAm, PadF, PadC, PadG, PadEm, PadDm, PadFs,
    ShortAm, ShortF, ShortG, ShortEm,
    PadBm, PadBG, PadD, PadA, PadFsm,
    CounterBm, CounterBG, CounterD, CounterA,
    BassAm, BassF, BassC, BassG, BassEm, BassDm,
    BassBm, BassBG, BassD, BassA, BassFsm,
    BassLongAm, BassLongF, BassLongC, BassLongG, BassLongEm,
    BounceAm, BounceF, BounceC, BounceG, BounceDm, BounceE,
    PumpF, PumpG, PumpFs,
    DriveAm, DriveF, DriveC, DriveG, DriveBm, DriveBG, DriveD, DriveA,
    ArpAm, ArpF, ArpC, ArpG, ArpEm, ArpDm, ArpE,
    ArpBG, ArpA, ArpFsm, ArpBm,
    MelAm, MelF, MelC, MelG,
    SecondDm, SecondF, SecondC, SecondE,
    HiAm, HiF, HiC, HiG,
    HiBm, HiBG, HiD, HiA,
    RiseFs,
    OctBm, OctBG, OctD, OctA,
    TurnBG, TurnA, TurnFsm, TurnBm,
    RunBm, RunBG, RunD, RunA,
    Kick, KickFill, KickFour, KickFourFill,
    Snare, SnareFill, Snare4, Snare8, SnareRoll, SnareCrash,
    Hats4, Hats8, Hats16, HatsBreath,
    // The bars in which the picture changes, by the time of the change.
    PadAt10, BassAt10, KickAt10, CrashAt10, HatsAt10,
    BassAt24, KickAt24, CrashAt24, HatsAt24,
    BassAt34, KickAt34, CrashAt34,
    LeadAt44, KickAt44, CrashAt44, HatsAt44,
    BassAt54, KickAt54, CrashAt54, HatsAt54,
    BassAt64, KickAt64, CrashAt64, HatsAt64,
    BassAt79, KickAt79, CrashAt79,
    BassTo89, LeadTo89, SnareTo89, HatsTo89, PadTo89, CrashAt89,
    PadAt109, BassAt109, LeadAt109, KickAt109, CrashAt109, HatsAt109,
    BassAt119, LeadAt119, CrashAt119, HatsAt119,
    BassAt139, KickAt139, CrashAt139, HatsAt139,
    CrashAt149,
    KickAt209, CrashAt209,
    PatternCount
};

// `hit` on `row`, held for `length` rows and then released (length 0: the
// rows after it stay as they were).
constexpr Pattern hitAt(Pattern rows, uint32_t row, uint8_t hit, uint32_t length)
{
    rows[row] = hit;
    for (uint32_t r = row + 1; length > 0 && r < row + length && r < kRowsPerPattern; ++r)
        rows[r] = kHold;
    if (length > 0 && row + length < kRowsPerPattern)
        rows[row + length] = kNoteOff;
    return rows;
}

// The melody in octaves on one voice, as a tracker doubles a line on one
// channel: every row a note holds alternates between it and the octave above.
constexpr Pattern inOctaves(const Pattern& melody)
{
    Pattern rows = melody;
    uint8_t sounding = 0;
    bool up = false;
    for (uint8_t& row : rows) {
        if (row == kNoteOff) {
            sounding = 0;
        } else if (row != kHold) {
            sounding = row;
            up = false;
        } else if (sounding != 0) {
            up = !up;
            row = uint8_t(sounding + (up ? 12 : 0));
        }
    }
    return rows;
}

// Every release of `rows` turned into a hold.
constexpr Pattern legato(Pattern rows)
{
    for (uint8_t& row : rows)
        row = row == kNoteOff ? kHold : row;
    return rows;
}

constexpr uint8_t kKickNote = note("A-1");
constexpr uint8_t kCrashNote = note("A-5");
constexpr uint8_t kHatNote = note("C-6");
constexpr int kUpATone = 2;

constexpr std::array<Pattern, PatternCount> kWritten = [] {
    std::array<Pattern, PatternCount> p{};
    p[Rest]       = pattern("=== ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");
    p[Hold]       = pattern("... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");
    p[HoldEnd]    = pattern("... ... ... ... ... ... ... ... ... ... ... ... ... ... === ...");
    p[Off]        = pattern("=== === === === === === === === === === === === === === === ===");

    // The pad releases one row before the next chord, so a new note never
    // cuts a sounding one, and the reverb bridges the breath between them.
    p[PadAmLong]  = pattern("A-2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");
    p[PadAm]      = pattern("A-2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[PadF]       = pattern("F-2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[PadC]       = pattern("C-3 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[PadG]       = pattern("G-2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[PadEm]      = pattern("E-2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[PadDm]      = pattern("D-3 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[PadFs]      = pattern("F#2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    // The breakdown's pad lets each chord go after three eighths: the
    // reverb and the melody carry the rest of the bar.
    p[ShortAm]    = pattern("A-2 ... ... ... ... ... === ... ... ... ... ... ... ... ... ...");
    p[ShortF]     = pattern("F-2 ... ... ... ... ... === ... ... ... ... ... ... ... ... ...");
    p[ShortG]     = pattern("G-2 ... ... ... ... ... === ... ... ... ... ... ... ... ... ...");
    p[ShortEm]    = pattern("E-2 ... ... ... ... ... === ... ... ... ... ... ... ... ... ...");

    p[BassAm]     = pattern("A-1 ... === A-1 === A-2 === A-1 ... === A-1 === A-2 === A-1 ===");
    p[BassF]      = pattern("F-1 ... === F-1 === F-2 === F-1 ... === F-1 === F-2 === F-1 ===");
    p[BassC]      = pattern("C-2 ... === C-2 === C-3 === C-2 ... === C-2 === C-3 === C-2 ===");
    p[BassG]      = pattern("G-1 ... === G-1 === G-2 === G-1 ... === G-1 === G-2 === G-1 ===");
    p[BassEm]     = pattern("E-1 ... === E-1 === E-2 === E-1 ... === E-1 === E-2 === E-1 ===");
    p[BassDm]     = pattern("D-2 ... === D-2 === D-3 === D-2 ... === D-2 === D-3 === D-2 ===");
    p[BassLongAm] = pattern("A-1 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[BassLongF]  = pattern("F-1 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[BassLongC]  = pattern("C-2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[BassLongG]  = pattern("G-1 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[BassLongEm] = pattern("E-1 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");
    p[BounceAm]   = pattern("A-1 === A-2 === A-1 === A-2 === A-1 === A-2 === A-1 === A-2 ===");
    p[BounceF]    = pattern("F-1 === F-2 === F-1 === F-2 === F-1 === F-2 === F-1 === F-2 ===");
    p[BounceC]    = pattern("C-2 === C-3 === C-2 === C-3 === C-2 === C-3 === C-2 === C-3 ===");
    p[BounceG]    = pattern("G-1 === G-2 === G-1 === G-2 === G-1 === G-2 === G-1 === G-2 ===");
    p[BounceDm]   = pattern("D-2 === D-3 === D-2 === D-3 === D-2 === D-3 === D-2 === D-3 ===");
    p[BounceE]    = pattern("E-1 === E-2 === E-1 === E-2 === E-1 === E-2 === E-1 === E-2 ===");
    p[PumpF]      = pattern("F-1 === F-1 === F-1 === F-1 === F-1 === F-1 === F-1 === F-1 ===");
    p[PumpG]      = pattern("G-1 === G-1 === G-1 === G-1 === G-1 === G-1 === G-1 === G-1 ===");
    // The finale's bass: every sixteenth struck, so its envelope and filter
    // never settle.
    p[DriveAm]    = pattern("A-1 A-1 A-2 A-1 A-1 A-1 A-2 A-1 A-1 A-1 A-2 A-1 A-1 A-1 A-2 A-1");
    p[DriveF]     = pattern("F-1 F-1 F-2 F-1 F-1 F-1 F-2 F-1 F-1 F-1 F-2 F-1 F-1 F-1 F-2 F-1");
    p[DriveC]     = pattern("C-2 C-2 C-3 C-2 C-2 C-2 C-3 C-2 C-2 C-2 C-3 C-2 C-2 C-2 C-3 C-2");
    p[DriveG]     = pattern("G-1 G-1 G-2 G-1 G-1 G-1 G-2 G-1 G-1 G-1 G-2 G-1 G-1 G-1 G-2 G-1");
    p[PumpFs]     = pattern("F#1 F#1 F#1 F#1 F#1 F#1 F#1 F#1 F#1 F#1 F#1 F#1 F#1 F#1 F#1 ===");

    p[ArpAm]      = pattern("A-4 === E-5 === C-5 === E-5 === A-5 === E-5 === C-5 === E-5 ===");
    p[ArpF]       = pattern("F-4 === C-5 === A-4 === C-5 === F-5 === C-5 === A-4 === C-5 ===");
    p[ArpC]       = pattern("C-5 === G-5 === E-5 === G-5 === C-6 === G-5 === E-5 === G-5 ===");
    p[ArpG]       = pattern("G-4 === D-5 === B-4 === D-5 === G-5 === D-5 === B-4 === D-5 ===");
    p[ArpEm]      = pattern("E-4 === B-4 === G-4 === B-4 === E-5 === B-4 === G-4 === B-4 ===");
    p[ArpDm]      = pattern("D-5 === A-5 === F-5 === A-5 === D-6 === A-5 === F-5 === A-5 ===");
    p[ArpE]       = pattern("E-4 === B-4 === G#4 === B-4 === E-5 === B-4 === G#4 === B-4 ===");

    p[MelAm]      = pattern("E-5 ... ... === D-5 === C-5 ... ... === B-4 === C-5 === A-4 ===");
    p[MelF]       = pattern("A-4 ... ... ... ... === C-5 === F-5 ... ... === E-5 === C-5 ===");
    p[MelC]       = pattern("G-5 ... ... === E-5 ... ... === C-5 === D-5 === E-5 === G-5 ===");
    p[MelG]       = pattern("D-5 ... ... ... ... === B-4 === G-4 === A-4 === B-4 === D-5 ===");
    // The second progression, Dm F C E (iv VI III V): the V's G# pulls
    // against the key until the finale resolves it.
    p[SecondDm]   = pattern("D-5 ... ... === F-5 === A-5 ... ... === G-5 === F-5 === E-5 ===");
    p[SecondF]    = pattern("C-5 ... ... ... ... === A-4 === C-5 === F-5 ... ... === E-5 ===");
    p[SecondC]    = pattern("E-5 ... ... === G-5 ... ... === C-6 ... ... === B-5 === G-5 ===");
    p[SecondE]    = pattern("G#5 ... ... ... ... === E-5 === B-4 ... ... === D-5 === B-4 ===");
    // The riser before the finale: a run up F# major, two octaves in a bar.
    p[RiseFs]     = pattern("F#4 A#4 C#5 F#5 A#4 C#5 F#5 A#5 C#5 F#5 A#5 C#6 F#5 A#5 C#6 ===");
    p[HiAm]       = pattern("A-5 ... ... === G-5 === E-5 ... ... === D-5 === E-5 === C-5 ===");
    p[HiF]        = pattern("C-6 ... ... === A-5 === F-5 ... ... === G-5 === A-5 === C-6 ===");
    p[HiC]        = pattern("G-5 ... ... === E-5 ... ... === G-5 === C-6 === B-5 === G-5 ===");
    p[HiG]        = pattern("B-5 ... ... === A-5 === G-5 ... ... === D-5 === G-5 === B-5 ===");

    // The finale's key, B minor: Bm G D A and the turn G A F#m Bm.
    p[PadBm] = transpose(p[PadAm], kUpATone);
    p[PadBG] = transpose(p[PadF], kUpATone);
    p[PadD] = transpose(p[PadC], kUpATone);
    p[PadA] = transpose(p[PadG], kUpATone);
    p[PadFsm] = transpose(p[PadEm], kUpATone);
    p[BassBm] = transpose(p[BassAm], kUpATone);
    p[BassBG] = transpose(p[BassF], kUpATone);
    p[BassD] = transpose(p[BassC], kUpATone);
    p[BassA] = transpose(p[BassG], kUpATone);
    p[BassFsm] = transpose(p[BassEm], kUpATone);
    p[ArpBG] = transpose(p[ArpF], kUpATone);
    p[ArpA] = transpose(p[ArpG], kUpATone);
    p[ArpFsm] = transpose(p[ArpEm], kUpATone);
    p[ArpBm] = transpose(p[ArpAm], kUpATone);
    p[HiBm] = transpose(p[HiAm], kUpATone);
    p[OctBm] = inOctaves(transpose(p[MelAm], kUpATone));
    p[OctBG] = inOctaves(transpose(p[MelF], kUpATone));
    p[OctD] = inOctaves(transpose(p[MelC], kUpATone));
    p[OctA] = inOctaves(transpose(p[MelG], kUpATone));
    // After the turn the octaves run on without a breath.
    p[RunBm] = inOctaves(legato(p[OctBm]));
    p[RunBG] = inOctaves(legato(p[OctBG]));
    p[RunD] = inOctaves(legato(p[OctD]));
    p[RunA] = inOctaves(legato(p[OctA]));
    // The turn's arpeggios in sixteenths, each note and its octave.
    p[TurnBG] = inOctaves(legato(p[ArpBG]));
    p[TurnA] = inOctaves(legato(p[ArpA]));
    p[TurnFsm] = inOctaves(legato(p[ArpFsm]));
    p[TurnBm] = inOctaves(legato(p[ArpBm]));
    p[DriveBm] = transpose(p[DriveAm], kUpATone);
    p[DriveBG] = transpose(p[DriveF], kUpATone);
    p[DriveD] = transpose(p[DriveC], kUpATone);
    p[DriveA] = transpose(p[DriveG], kUpATone);
    // The finale's counter-melody: the pad leaves its chords and moves in
    // half notes under the high melody (each note with its fifth).
    p[CounterBm]  = pattern("F#2 ... ... ... ... ... ... === D-3 ... ... ... ... ... ... ===");
    p[CounterBG]  = pattern("D-3 ... ... ... ... ... ... === B-2 ... ... ... ... ... ... ===");
    p[CounterD]   = pattern("A-2 ... ... ... ... ... ... === F#2 ... ... ... ... ... ... ===");
    p[CounterA]   = pattern("C#3 ... ... ... ... ... ... === E-2 ... ... ... ... ... ... ===");
    p[HiBG] = transpose(p[HiF], kUpATone);
    p[HiD] = transpose(p[HiC], kUpATone);
    p[HiA] = transpose(p[HiG], kUpATone);

    // The kick keeps two rows clear of every snare (see the kick).
    p[Kick]       = pattern("A-1 ... ... ... ... ... ... ... A-1 ... A-1 ... ... ... ... ...");
    p[KickFill]   = pattern("A-1 ... ... ... ... ... A-1 ... A-1 ... ... ... ... ... ... ...");
    // The finale's four to the floor does meet the snare: there, it cracks.
    p[KickFour]   = pattern("A-1 ... ... ... A-1 ... ... ... A-1 ... A-1 ... A-1 ... A-1 ...");
    p[KickFourFill] = pattern("A-1 ... ... ... A-1 ... ... ... A-1 ... A-1 ... A-1 ... A-1 A-1");

    // Snare notes are released after one row: the long envelope is the crash's.
    p[Snare]      = pattern("... ... ... ... F#3 === ... ... ... ... ... ... F#3 === ... ...");
    p[SnareFill]  = pattern("... ... ... ... F#3 === ... ... ... ... F#3 === F#3 === F#3 ===");
    p[Snare4]     = pattern("... ... ... ... F#3 === ... ... F#3 === ... ... F#3 === ... ...");
    p[Snare8]     = pattern("F#3 === F#3 === F#3 === F#3 === F#3 === F#3 === F#3 === F#3 ===");
    p[SnareCrash] = hitAt(p[Snare], 0, kCrashNote, 3);
    p[SnareRoll]  = pattern("F#3 === F#3 === F#3 === F#3 === F#3 F#3 F#3 F#3 F#3 F#3 === ...");

    // A hat held is a faint hiss (see the hats), so every tick is released.
    p[Hats4]      = pattern("C-6 === ... ... C-6 === ... ... C-6 === ... ... C-6 === ... ...");
    p[Hats8]      = pattern("=== ... C-6 === ... ... C-6 === ... ... C-6 === ... ... C-6 ===");
    p[Hats16]     = pattern("C-6 C-6 C-6 C-6 === C-6 C-6 C-6 C-6 C-6 C-6 C-6 === C-6 C-6 C-6");
    p[HatsBreath] = pattern("C-6 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ===");

    // 10 s (row 2): out of the fog; the pad strikes its chord again.
    p[PadAt10]   = hitAt(p[Hold], 2, note("A-2"), 13);
    p[BassAt10]  = hitAt(p[Hold], 2, note("A-1"), 13);
    p[KickAt10]  = hitAt(p[Hold], 2, kKickNote, 0);
    p[CrashAt10] = hitAt(p[Hold], 2, kCrashNote, 8);
    p[HatsAt10]  = hitAt(splice(p[Hold], p[Hats4], 2), 2, kHatNote, 1);
    // 24 s (row 15): everything anticipates the Am of the next bar.
    p[BassAt24]  = hitAt(p[BassLongG], 15, note("A-1"), 0);
    p[KickAt24]  = hitAt(p[Hold], 15, kKickNote, 0);
    p[CrashAt24] = hitAt(p[Hold], 15, kCrashNote, 0);
    p[HatsAt24]  = hitAt(p[Hats4], 15, kHatNote, 0);
    // 34 s (row 2): the beat enters.
    p[BassAt34]  = hitAt(splice(p[BassLongAm], p[BassAm], 2), 2, note("A-1"), 0);
    p[KickAt34]  = hitAt(splice(p[Hold], p[Kick], 2), 2, kKickNote, 0);
    p[CrashAt34] = hitAt(splice(p[Hold], p[Snare], 2), 2, kCrashNote, 9);
    // 44 s (row 4): the melody and sixteenth hats.
    p[LeadAt44]  = splice(p[ArpAm], p[MelAm], 4);
    p[KickAt44]  = hitAt(p[Kick], 4, kKickNote, 0);
    p[CrashAt44] = hitAt(p[Snare], 4, kCrashNote, 7);
    p[HatsAt44]  = hitAt(splice(p[Hats8], p[Hats16], 4), 4, kHatNote, 0);
    // 54 s (row 7): the drums stop on the hit.
    p[BassAt54]  = hitAt(splice(p[BassAm], p[Hold], 7), 7, note("A-1"), 7);
    p[KickAt54]  = hitAt(splice(p[Kick], p[Hold], 7), 7, kKickNote, 0);
    p[CrashAt54] = hitAt(splice(p[Snare], p[Hold], 7), 7, kCrashNote, 0);
    p[HatsAt54]  = hitAt(splice(p[Hats16], p[Hold], 7), 7, kHatNote, 1);
    // 64 s (row 10): daylight.
    p[BassAt64]  = hitAt(splice(p[BassLongAm], p[BassAm], 10), 10, note("A-1"), 0);
    p[KickAt64]  = hitAt(splice(p[Hold], p[Kick], 10), 10, kKickNote, 0);
    p[CrashAt64] = hitAt(p[Hold], 10, kCrashNote, 0);
    p[HatsAt64]  = hitAt(splice(p[Rest], p[Hats8], 10), 10, kHatNote, 0);
    // 79 s (row 14): anticipates the next bar's Am.
    p[BassAt79]  = hitAt(p[BassG], 14, note("A-1"), 0);
    p[KickAt79]  = hitAt(p[KickFill], 14, kKickNote, 0);
    p[CrashAt79] = hitAt(p[SnareFill], 14, kCrashNote, 0);
    // 89 s (downbeat): the breakdown. The band stops a sixteenth early; no
    // kick: a crash over the new chord.
    p[BassTo89]  = splice(p[BounceG], p[Off], 14);
    p[LeadTo89]  = splice(p[ArpG], p[Off], 14);
    p[SnareTo89] = splice(p[SnareFill], p[Off], 14);
    p[HatsTo89]  = splice(p[Hats16], p[Off], 14);
    p[PadTo89]   = splice(p[PadG], p[Off], 14);
    p[CrashAt89] = hitAt(p[Hold], 0, kCrashNote, 7);
    // 109 s (row 6): a snare run out of the breakdown, then the second
    // progression from Dm.
    p[PadAt109]  = pattern("A-2 ... ... ... ... === D-3 ... ... ... ... ... ... ... ... ===");
    p[BassAt109] = hitAt(splice(p[BassLongAm], p[BassDm], 6), 6, note("D-2"), 0);
    p[LeadAt109] = pattern("... ... ... ... ... ... D-5 ... ... === F-5 === E-5 === A-4 ===");
    p[KickAt109] = hitAt(splice(p[Hold], p[Kick], 6), 6, kKickNote, 0);
    p[CrashAt109] = hitAt(pattern("F#3 F#3 F#3 F#3 === ... ... ... ... ... ... ... F#3 === ... ..."), 6,
                          note("C-6"), 5);
    p[HatsAt109] = hitAt(splice(p[Hats16], p[Hats8], 6), 6, kHatNote, 0);
    // 119 s (row 8): the video; arpeggio, octave bass, sixteenth hats.
    p[BassAt119] = splice(p[BassDm], p[BounceDm], 8);
    p[LeadAt119] = splice(p[SecondDm], p[ArpDm], 8);
    p[CrashAt119] = hitAt(p[Snare], 8, note("F-5"), 3);
    p[HatsAt119] = hitAt(splice(p[Hats8], p[Hats16], 8), 8, kHatNote, 0);
    // 139 s (row 14): into the build.
    p[BassAt139] = hitAt(p[BounceDm], 14, note("F-1"), 0);
    p[KickAt139] = hitAt(p[Kick], 14, kKickNote, 0);
    p[CrashAt139] = hitAt(p[Snare], 14, kCrashNote, 0);
    p[HatsAt139] = hitAt(p[Hats16], 14, kHatNote, 0);
    // 149 s (downbeat): the finale.
    p[CrashAt149] = p[SnareCrash];
    // 209 s (downbeat): the credits.
    p[KickAt209] = hitAt(p[Hold], 0, kKickNote, 0);
    p[CrashAt209] = hitAt(p[Hold], 0, kCrashNote, 10);
    return p;
}();

// --- Order lists (one entry per bar; comments give the first bar) ---------

using Order = std::array<uint8_t, kOrderLength>;

constexpr Order kBassOrder = orderList<kOrderLength>({
    {{Rest}, 4},                                          //  0 fog
    {{BassAt10}, 1},                                      //  4
    {{BassLongF, BassLongC, BassLongG, BassLongF}, 4},    //  5
    {{BassAt24}, 1},                                      //  9
    {{HoldEnd}, 1}, {{Rest}, 3},                          // 10 glowing quad: no bass until the beat
    {{BassAt34}, 1},                                      // 14 lamps
    {{BassF, BassC, BassG, BassAm}, 4},                   // 15
    {{BassF, BassC, BassG, BassAm}, 3}, {{BassAt54}, 1},  // 19 white lights
    {{BassLongF, BassLongC, BassLongG}, 3},               // 23 sunset
    {{BassAt64}, 1},                                      // 26 daylight
    {{BassF, BassC, BassG, BassAm}, 4}, {{BassF}, 1},     // 27
    {{BassAt79}, 1},                                      // 32
    {{BounceAm, BounceF, BounceC, BounceG}, 3},           // 33 sun from below
    {{BassTo89}, 1},                                      // 36
    {{Rest}, 8},                                          // 37 breakdown: the pad and the melody
    {{BassAt109}, 1},                                     // 45 second progression
    {{BassF, BassC, BassEm}, 3},                          // 46
    {{BassAt119}, 1},                                     // 49 video
    {{BounceF, BounceC, BounceE, BounceDm}, 4},           // 50
    {{BounceF, BounceC, BounceE}, 3},                     // 54
    {{BassAt139}, 1},                                     // 57
    {{BassLongF, PumpG, PumpFs}, 3},                      // 58 build
    {{Rest}, 1},                                          // 61 the held breath
    {{DriveBm, DriveBG, DriveD, DriveA}, 8},              // 62 finale
    {{BassBG, BassA, BassFsm, BassBm}, 4},                // 70
    {{DriveBm, DriveBG, DriveD, DriveA}, 12},             // 74
    {{BassBG}, 1},                                        // 86
    {{BassLongAm, BassLongF, BassLongC, BassLongG}, 8},   // 87 credits
    {{Rest}, 5},                                          // 95
});

constexpr Order kLeadOrder = orderList<kOrderLength>({
    {{Rest}, 10},                                         //  0
    {{ArpAm, ArpF, ArpC, ArpG}, 4},                       // 10 glowing quad
    {{ArpAm, ArpF, ArpC, ArpG}, 4},                       // 14 lamps
    {{LeadAt44}, 1},                                      // 18 white lights
    {{MelF, MelC, MelG, MelAm}, 8},                       // 19 (sunset at 22)
    {{MelF, MelC, MelG, MelAm}, 4}, {{MelF, MelG}, 2},    // 27 daylight
    {{ArpAm, ArpF, ArpC}, 3}, {{LeadTo89}, 1},            // 33 sun from below
    {{MelF, MelG, MelC, MelAm}, 8},                       // 37 breakdown
    {{LeadAt109}, 1},                                     // 45 second progression
    {{SecondF, SecondC, SecondE}, 3},                     // 46
    {{LeadAt119}, 1},                                     // 49 video
    {{ArpF, ArpC, ArpE, ArpDm}, 4},                       // 50
    {{SecondF, SecondC, SecondE, SecondDm}, 4},           // 54
    {{ArpF, ArpG, RiseFs}, 3},                            // 58 build
    {{Rest}, 1},                                          // 61 the held breath
    {{OctBm, OctBG, OctD, OctA}, 8},                      // 62 finale: the melody in octaves
    {{TurnBG, TurnA, TurnFsm, TurnBm}, 4},                // 70
    {{RunBm, RunBG, RunD, RunA}, 12},                     // 74
    {{TurnBG}, 1},                                        // 86
    {{ArpAm, ArpF, ArpC, ArpG}, 4},                       // 87 credits
    {{Rest}, 9},                                          // 91
});

constexpr Order kKickOrder = orderList<kOrderLength>({
    {{Rest}, 4},                                          //  0
    {{KickAt10}, 1},                                      //  4
    {{Hold}, 4},                                          //  5
    {{KickAt24}, 1},                                      //  9
    {{Hold}, 4},                                          // 10
    {{KickAt34}, 1},                                      // 14
    {{Kick, Kick, KickFill}, 3}, {{KickAt44}, 1},         // 15
    {{Kick, Kick, KickFill}, 3}, {{KickAt54}, 1},         // 19
    {{Hold}, 3},                                          // 23
    {{KickAt64}, 1},                                      // 26
    {{Kick, Kick, KickFill, Kick}, 4}, {{Kick}, 1},       // 27
    {{KickAt79}, 1},                                      // 32
    {{Kick, Kick, Kick, KickFill}, 4},                    // 33
    {{Hold}, 8},                                          // 37 breakdown: no kick
    {{KickAt109}, 1},                                     // 45
    {{Kick, Kick, KickFill}, 3},                          // 46
    {{Kick}, 1},                                          // 49
    {{Kick, Kick, Kick, KickFill}, 7},                    // 50
    {{KickAt139}, 1},                                     // 57
    {{Hold}, 4},                                          // 58 build
    {{KickFour, KickFour, KickFour, KickFourFill}, 25},   // 62 finale
    {{KickAt209}, 1},                                     // 87 credits
    {{Hold}, 12},                                         // 88
});

constexpr Order kSnareOrder = orderList<kOrderLength>({
    {{Rest}, 4},                                          //  0
    {{CrashAt10}, 1},                                     //  4
    {{Hold}, 4},                                          //  5
    {{CrashAt24}, 1},                                     //  9
    {{HoldEnd}, 1}, {{Hold}, 3},                          // 10
    {{CrashAt34}, 1},                                     // 14
    {{Snare, Snare, SnareFill}, 3},                       // 15
    {{CrashAt44}, 1},                                     // 18
    {{Snare, Snare, SnareFill}, 3}, {{CrashAt54}, 1},     // 19
    {{Rest}, 3},                                          // 23
    {{CrashAt64}, 1},                                     // 26
    {{Snare, Snare, SnareFill, Snare}, 4}, {{Snare}, 1},  // 27
    {{CrashAt79}, 1},                                     // 32
    {{Snare, Snare, Snare}, 3}, {{SnareTo89}, 1},         // 33
    {{CrashAt89}, 1},                                     // 37 breakdown
    {{Hold}, 3},                                          // 38
    {{Hold}, 4},                                          // 41
    {{CrashAt109}, 1},                                    // 45
    {{Snare, Snare, SnareFill}, 3},                       // 46
    {{CrashAt119}, 1},                                    // 49
    {{Snare, Snare, Snare, SnareFill}, 7},                // 50
    {{CrashAt139}, 1},                                    // 57
    {{Snare4, Snare8, SnareRoll}, 3},                     // 58 build
    {{Hold}, 1},                                          // 61 the held breath
    {{CrashAt149}, 1},                                    // 62 finale
    {{SnareCrash, SnareCrash, SnareFill, SnareCrash}, 23}, // 63
    {{SnareFill}, 1},                                     // 86
    {{CrashAt209}, 1},                                    // 87 credits
    {{Hold}, 12},                                         // 88
});

constexpr Order kHatsOrder = orderList<kOrderLength>({
    {{Rest}, 4},                                          //  0
    {{HatsAt10}, 1},                                      //  4
    {{Hats4}, 4},                                         //  5
    {{HatsAt24}, 1},                                      //  9
    {{Hats8}, 8},                                         // 10
    {{HatsAt44}, 1},                                      // 18
    {{Hats16}, 3}, {{HatsAt54}, 1},                       // 19
    {{Rest}, 3},                                          // 23
    {{HatsAt64}, 1},                                      // 26
    {{Hats8}, 6},                                         // 27
    {{Hats16}, 3}, {{HatsTo89}, 1},                       // 33
    {{Rest}, 4},                                          // 37 breakdown
    {{Hats8}, 4},                                         // 41
    {{HatsAt109}, 1},                                     // 45
    {{Hats8}, 3},                                         // 46
    {{HatsAt119}, 1},                                     // 49
    {{Hats16}, 7},                                        // 50
    {{HatsAt139}, 1},                                     // 57
    {{Rest, Hats4, Hats16, HatsBreath}, 4},               // 58 build, the held breath
    {{Hats16}, 25},                                       // 62 finale
    {{Hats4}, 4},                                         // 87 credits
    {{Rest}, 9},                                          // 91
});

constexpr Order kPadOrder = orderList<kOrderLength>({
    {{PadAmLong}, 1}, {{Hold}, 3}, {{PadAt10}, 1},        //  0 one long chord in the fog
    {{PadF, PadC, PadG, PadF}, 4},                        //  5
    {{PadG}, 1},                                          //  9
    {{PadAm, PadF, PadC, PadG}, 16},                      // 10
    {{PadAm, PadF, PadC, PadG}, 6},                       // 26
    {{PadG}, 1},                                          // 32
    {{PadAm, PadF, PadC}, 3}, {{PadTo89}, 1},             // 33
    {{ShortF, ShortG, ShortEm, ShortAm}, 8},              // 37 breakdown
    {{PadAt109}, 1},                                      // 45 second progression
    {{PadF, PadC, PadEm}, 3},                             // 46
    {{PadDm, PadF, PadC, PadEm}, 8},                      // 49
    {{PadDm}, 1},                                         // 57
    {{PadF, PadG, PadFs, Rest}, 4},                       // 58 build, the held breath
    {{CounterBm, CounterBG, CounterD, CounterA}, 8},      // 62 finale
    {{PadBG, PadA, PadFsm, PadBm}, 4},                    // 70
    {{CounterBm, CounterBG, CounterD, CounterA}, 12},     // 74
    {{PadBG}, 1},                                         // 86
    {{PadAm, PadF, PadC, PadG}, 8},                       // 87 credits
    {{PadAmLong}, 1}, {{Hold}, 4},                        // 95 last chord, fading
});

constexpr std::array<Order, kTracks> kOrders = {kBassOrder, kLeadOrder, kKickOrder,
                                               kSnareOrder, kHatsOrder, kPadOrder};
// clang-format on

// One row late: see the top of the file.
constexpr uint32_t kLateRows = 1;
constexpr auto kStored = storeLate<255>(kWritten, kOrders, kLateRows);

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

constexpr auto kPatternBytes = flatten(kStored.patterns);
constexpr auto kOrderBytes = flatten(kStored.orders);

constexpr Song kSong = {
    kStreams.program.data(), uint32_t(kStreams.programSize), kStreams.params.data(), uint32_t(kStreams.paramsSize),
    kPatternBytes.data(),    uint32_t(kStored.patternCount), kOrderBytes.data(),     kOrderLength,
};

} // namespace

const Song& builtInSong()
{
    return kSong;
}

} // namespace synth
