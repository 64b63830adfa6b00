/*
 * Draws one still card of the finale onto the canvas. drawCard turns the card number into the
 * second of the finale at which that card shows, then walks the part starts in rising order to
 * pick the layout: countdown, title, names, greetings or thanks. The starts are summed from the
 * table sizes and the seconds per entry, so changing a table shifts the parts after it. Nothing is
 * kept between calls, so cards can be drawn in any order.
 */
#include "tools/assetgen/video_cards.h"

#include <array>
#include <cmath>
#include <string>

#include "tools/assetgen/video.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
// The card on screen when the finale starts; the others follow it, looping.
constexpr int kFirstCardSeen = kFirstCardShown - kCardFirstFrame;

const Colour kGroundTop{0.06f, 0.03f, 0.11f}, kGroundBottom{0.02f, 0.01f, 0.05f};
const Colour kHeading{1.0f, 0.36f, 0.56f}, kLine{1.0f, 0.88f, 0.66f}, kAccent{0.17f, 0.55f, 1.0f};

constexpr std::array<const char*, 4> kNames = {"MIRA QUENDEL", "PELL OSTRIN", "DACE LUMBERT", "VELK"};
constexpr int kSecondsPerName = 4;
constexpr std::array<const char*, 14> kGreetings = {
    "HALCYON NINE",    "VOLT FOLK",        "ORBITAL MOTH",          "COPPER LAGOON", "GLASS HARBOUR",
    "PAPER SATELLITE", "LOW TIDE CREW",    "TAPE DECK CLUB",        "AMBER RELAY",   "SLOW COMET",
    "VELVET CIRCUIT",  "NORTH OF NOWHERE", "ALL WHO CODE AT NIGHT", "EVERYONE HERE"};
constexpr int kSecondsPerGreeting = 2;
constexpr std::array<const char*, 5> kTitleLines = {"THE FINALE", "ONE SCENE", "ONE SONG", "IN REAL TIME", "ENJOY"};

// Seconds into the finale at which each part begins.
constexpr int kCountdownSeconds = 5;
constexpr int kTitleStart = kCountdownSeconds;
constexpr int kNamesStart = kTitleStart + int(kTitleLines.size());
constexpr int kGreetingsStart = kNamesStart + int(kNames.size()) * kSecondsPerName;
constexpr int kThanksStart = kGreetingsStart + int(kGreetings.size()) * kSecondsPerGreeting;
// The parts before the thanks add up to 5 + 5 + 4 * 4 + 14 * 2 = 54 seconds, and the thanks take
// the one left over. One more greeting would make the total 57 and stop the build until kCardCount
// agrees.
static_assert(kThanksStart + 1 == kCardCount, "every card has its part");

// A bar under the main line that fills as the part goes on.
void progressBar(VideoCanvas& canvas, float fraction)
{
    const float left = 96.0f, right = 416.0f, top = 262.0f, bottom = 274.0f;
    canvas.rectangle(left, top, right, bottom, {0.12f, 0.07f, 0.2f});
    canvas.rectangle(left, top, left + (right - left) * fraction, bottom, kAccent);
}

void headedCard(VideoCanvas& canvas, const TrueTypeFont& font, const char* heading, const std::string& line,
                float fraction)
{
    canvas.text(font, heading, 256.0f, 120.0f, 38.0f, 440.0f, kHeading);
    canvas.text(font, line, 256.0f, 226.0f, 78.0f, 452.0f, kLine);
    progressBar(canvas, fraction);
}

void countdownCard(VideoCanvas& canvas, const TrueTypeFont& font, int count)
{
    const float cx = 256.0f, cy = 192.0f;
    canvas.glow(cx, cy, 200.0f, kAccent, 0.18f);
    canvas.ring(cx, cy, 150.0f, 24.0f, {0.12f, 0.07f, 0.2f});
    // The lit arc covers `count` fifths of a turn over the dark full ring: 3 ends at 3.77 radians,
    // 5 closes the circle.
    canvas.ring(cx, cy, 150.0f, 24.0f, kAccent, 1.0f, 0.0001f, 2.0f * kPi * float(count) / float(kCountdownSeconds));
    canvas.text(font, std::to_string(count), cx, cy + 88.0f, 250.0f, 300.0f, kLine);
}

} // namespace

void drawCard(VideoCanvas& canvas, const TrueTypeFont& font, int card)
{
    canvas.fillVertical(kGroundTop, kGroundBottom);
    // Adding kCardCount keeps the remainder from going negative for cards before the first one
    // seen. With that card at 45, card 3 gives 13, a name, and card 44 gives 54, the thanks.
    const int second = (card - kFirstCardSeen + kCardCount) % kCardCount;
    if (second < kTitleStart) {
        countdownCard(canvas, font, kCountdownSeconds - second);
    } else if (second < kNamesStart) {
        const int step = second - kTitleStart;
        canvas.glow(256.0f, 180.0f, 260.0f, kHeading, 0.12f);
        canvas.text(font, "LORVANE", 256.0f, 196.0f, 104.0f, 460.0f, kLine);
        canvas.text(font, kTitleLines[size_t(step)], 256.0f, 268.0f, 40.0f, 420.0f, kHeading);
    } else if (second < kGreetingsStart) {
        const int step = second - kNamesStart;
        // Whole division picks the name and the remainder fills the bar, which starts at a quarter
        // and is full in the name's last second: step 7 gives entry 1 and 4 / 4.
        headedCard(canvas, font, "MADE BY", kNames[size_t(step / kSecondsPerName)],
                   float(step % kSecondsPerName + 1) / float(kSecondsPerName));
    } else if (second < kThanksStart) {
        const int step = second - kGreetingsStart;
        headedCard(canvas, font, "GREETINGS TO", kGreetings[size_t(step / kSecondsPerGreeting)],
                   float(step % kSecondsPerGreeting + 1) / float(kSecondsPerGreeting));
    } else {
        canvas.glow(256.0f, 190.0f, 240.0f, kAccent, 0.15f);
        canvas.text(font, "THANK YOU", 256.0f, 214.0f, 84.0f, 452.0f, kLine);
    }
}

} // namespace assetgen
