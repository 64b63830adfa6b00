// DirectSound output: one secondary buffer as long as the whole stream,
// played once. The stream is pulled into it a little ahead of the play cursor
// by a thread of the output's own, the way a device pulls it elsewhere, so the
// caller sees the same callback on every system. Each write locks just the
// part it fills and unlocks it at once, as DirectSound asks: a driver may
// hand out a copy of the buffer that it takes back only on unlock. A device
// that goes away under the stream (sound_feed.h) is repaired or replaced, and
// the song goes on where the time says it is.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/win32/win32_window.h"

#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

#include "platform/audio.h"
#include "platform/win32/sound_buffer_layout.h"
#include "platform/win32/sound_feed.h"

static_assert(sizeof(DSBUFFERDESC) == 40, "the 64-bit buffer description, with its 3D algorithm GUID");

namespace platform {

struct AudioOutput {
    HMODULE library = nullptr;
    IDirectSound* sound = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    SoundBufferLayout layout;
    uint64_t frames = 0;
    uint64_t leadFrames = 0;
    uint64_t fedFrames = 0; // the callback has filled the buffer up to here
    AudioFill fill = nullptr;
    void* user = nullptr;
    HANDLE feeder = nullptr;
    std::atomic<bool> stopRequested{false};
    float scratch[kStreamChannels * 1024]; // where pulls past the end go
};

namespace {

using DirectSoundCreateFunction = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);

// A quarter of a second ahead of the play cursor: far more than the feeder's
// sleep, so a late wake-up never lets the cursor reach unfilled memory.
constexpr uint32_t kLeadDivisor = 4;
constexpr DWORD kFeedPeriodMs = 10;
constexpr uint32_t kScratchFrames = sizeof(AudioOutput::scratch) / (kStreamChannels * sizeof(float));

void releaseDevice(AudioOutput& output)
{
    if (output.buffer) {
        output.buffer->Stop();
        output.buffer->Release();
        output.buffer = nullptr;
    }
    if (output.sound) {
        output.sound->Release();
        output.sound = nullptr;
    }
}

void release(AudioOutput* output)
{
    releaseDevice(*output);
    if (output->library)
        FreeLibrary(output->library);
    delete output;
}

// A buffer in hardware memory can be lost to another application; Restore
// gives its memory back (what was fed before is gone, the feed goes on).
HRESULT lockPart(IDirectSoundBuffer* buffer, DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                 DWORD* secondBytes, DWORD flags)
{
    HRESULT result = buffer->Lock(offset, bytes, first, firstBytes, second, secondBytes, flags);
    if (result == DSERR_BUFFERLOST && SUCCEEDED(buffer->Restore()))
        result = buffer->Lock(offset, bytes, first, firstBytes, second, secondBytes, flags);
    return result;
}

void fillPart(AudioOutput& output, void* memory, DWORD bytes)
{
    if (memory && bytes >= kStreamFrameBytes)
        output.fill(output.user, static_cast<float*>(memory), uint32_t(bytes / kStreamFrameBytes));
}

void feedUpTo(AudioOutput& output, uint64_t target)
{
    if (!output.buffer || target <= output.fedFrames)
        return;
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // The stream never wraps (the buffer is as long as it), so the second
    // part stays empty; it is filled and given back all the same.
    if (FAILED(lockPart(output.buffer, DWORD(output.fedFrames * kStreamFrameBytes),
                        DWORD((target - output.fedFrames) * kStreamFrameBytes), &first, &firstBytes, &second,
                        &secondBytes, 0)))
        return; // tried again on the feeder's next round
    fillPart(output, first, firstBytes);
    fillPart(output, second, secondBytes);
    output.buffer->Unlock(first, firstBytes, second, secondBytes);
    output.fedFrames += (firstBytes + secondBytes) / kStreamFrameBytes;
}

// Frames from..to of the buffer become silence.
void silence(AudioOutput& output, uint64_t from, uint64_t to)
{
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    if (to <= from ||
        FAILED(lockPart(output.buffer, DWORD(from * kStreamFrameBytes), DWORD((to - from) * kStreamFrameBytes), &first,
                        &firstBytes, &second, &secondBytes, 0)))
        return;
    std::memset(first, 0, firstBytes);
    if (second)
        std::memset(second, 0, secondBytes);
    output.buffer->Unlock(first, firstBytes, second, secondBytes);
}

// Pulls the stream up to frame `to` without playing it.
void skipTo(AudioOutput& output, uint64_t to)
{
    while (output.fedFrames < to) {
        const uint64_t count = to - output.fedFrames;
        const uint32_t pulled = count < kScratchFrames ? uint32_t(count) : kScratchFrames;
        output.fill(output.user, output.scratch, pulled);
        output.fedFrames += pulled;
    }
}

// The buffer has played to its end: what was never fed is pulled through
// scratch memory, then one pull past the end per round, as a device keeps
// asking after the last frame, so the caller sees that the stream is over.
void pullPastTheEnd(AudioOutput& output)
{
    skipTo(output, output.frames);
    output.fill(output.user, output.scratch, kScratchFrames);
}

// After an upset the song goes on where the time says it is, so it keeps in
// step with the picture: what was fed ahead and lost becomes silence, and a
// longer gap is skipped.
void playOnFrom(AudioOutput& output, uint64_t position)
{
    if (!output.buffer)
        return;
    output.buffer->Stop();
    if (position < output.fedFrames)
        silence(output, position, output.fedFrames);
    else
        skipTo(output, position);
    output.buffer->SetCurrentPosition(DWORD(position * kStreamFrameBytes));
    feedUpTo(output, feedTarget(uint32_t(position * kStreamFrameBytes), output.frames, output.leadFrames));
    output.buffer->Play(0, 0, 0);
}

SoundLook lookAt(IDirectSoundBuffer* buffer)
{
    SoundLook look;
    if (!buffer) {
        look.read = SoundRead::Failed;
        return look;
    }
    DWORD status = 0;
    DWORD cursor = 0;
    HRESULT result = buffer->GetStatus(&status);
    if (SUCCEEDED(result) && (status & DSBSTATUS_BUFFERLOST))
        result = DSERR_BUFFERLOST;
    if (SUCCEEDED(result))
        result = buffer->GetCurrentPosition(&cursor, nullptr);
    if (FAILED(result)) {
        look.read = result == DSERR_BUFFERLOST ? SoundRead::BufferLost : SoundRead::Failed;
        return look;
    }
    look.playing = (status & DSBSTATUS_PLAYING) != 0;
    look.cursorBytes = cursor;
    return look;
}

HRESULT openDevice(AudioOutput& output, const char** what);

DWORD WINAPI feedWhilePlaying(void* parameter)
{
    AudioOutput& output = *static_cast<AudioOutput*>(parameter);
    const uint64_t bufferBytes = output.frames * kStreamFrameBytes;
    // A second: far more than the cursor moves between two looks.
    const uint32_t endMarginBytes = output.layout.averageBytesPerSecond;
    FeedState state;
    ULONGLONG lastGoodLook = GetTickCount64();
    // Where the song is now: the last good cursor plus the time since.
    auto songPosition = [&] {
        const uint64_t played = state.lastCursorBytes / kStreamFrameBytes +
                                (GetTickCount64() - lastGoodLook) * output.layout.samplesPerSecond / 1000;
        return played < output.frames ? played : output.frames;
    };
    bool over = false;
    while (!output.stopRequested.load(std::memory_order_relaxed)) {
        if (!over) {
            const SoundLook look = lookAt(output.buffer);
            switch (nextFeedAction(state, look, bufferBytes, endMarginBytes)) {
            case FeedAction::Feed:
                lastGoodLook = GetTickCount64();
                feedUpTo(output, feedTarget(look.cursorBytes, output.frames, output.leadFrames));
                break;
            case FeedAction::Wait:
                break;
            case FeedAction::Restore:
                if (SUCCEEDED(output.buffer->Restore()))
                    playOnFrom(output, songPosition());
                break;
            case FeedAction::Resume:
                playOnFrom(output, songPosition());
                break;
            case FeedAction::Reopen: {
                const char* what = nullptr;
                releaseDevice(output);
                if (SUCCEEDED(openDevice(output, &what)))
                    playOnFrom(output, songPosition());
                else
                    releaseDevice(output);
                break;
            }
            case FeedAction::Finished:
                over = true;
                break;
            case FeedAction::GiveUp:
                std::fprintf(stderr, "DirectSound: no sound device answers any more; the show plays on silent\n");
                releaseDevice(output);
                over = true;
                break;
            }
        }
        if (over)
            pullPastTheEnd(output);
        Sleep(kFeedPeriodMs);
    }
    return 0;
}

// The default device (the one Windows uses now), its cooperative level and
// the buffer, silent. On failure `what` names the step.
HRESULT openDevice(AudioOutput& output, const char** what)
{
    *what = "finding DirectSoundCreate";
    auto directSoundCreate = reinterpret_cast<DirectSoundCreateFunction>(
        reinterpret_cast<void*>(GetProcAddress(output.library, "DirectSoundCreate")));
    if (!directSoundCreate)
        return HRESULT_FROM_WIN32(GetLastError());

    // The cooperative level belongs to the show's own window. Without one
    // (a test of the sound alone) the foreground window, else the desktop.
    HWND window = showWindowHandle();
    if (!window)
        window = GetForegroundWindow();
    if (!window)
        window = GetDesktopWindow();

    *what = "DirectSoundCreate";
    HRESULT result = directSoundCreate(nullptr, &output.sound, nullptr);
    if (FAILED(result))
        return result;
    *what = "SetCooperativeLevel";
    result = output.sound->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (FAILED(result))
        return result;

    const SoundBufferLayout& layout = output.layout;
    WAVEFORMATEX format{};
    format.wFormatTag = layout.formatTag;
    format.nChannels = layout.channels;
    format.nSamplesPerSec = layout.samplesPerSecond;
    format.nAvgBytesPerSec = layout.averageBytesPerSecond;
    format.nBlockAlign = layout.blockAlign;
    format.wBitsPerSample = layout.bitsPerSample;
    format.cbSize = 0;

    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = layout.flags;
    description.dwBufferBytes = DWORD(layout.bufferBytes);
    description.lpwfxFormat = &format;
    *what = "CreateSoundBuffer";
    result = output.sound->CreateSoundBuffer(&description, &output.buffer, nullptr);
    if (FAILED(result))
        return result;

    // Silence wherever the feed has not reached yet.
    void* memory = nullptr;
    DWORD memoryBytes = 0;
    *what = "Lock";
    result = lockPart(output.buffer, 0, 0, &memory, &memoryBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    if (FAILED(result))
        return result;
    std::memset(memory, 0, memoryBytes);
    output.buffer->Unlock(memory, memoryBytes, nullptr, 0);
    return S_OK;
}

AudioOutput* failed(AudioOutput* output, char* error, size_t errorSize, const char* what, HRESULT result)
{
    std::snprintf(error, errorSize, "DirectSound: %s failed (0x%08lx)", what, static_cast<unsigned long>(result));
    release(output);
    return nullptr;
}

} // namespace

bool initAudioSystem(char*, size_t)
{
    return true;
}

void quitAudioSystem() {}

AudioOutput* openAudioOutput(uint32_t sampleRate, uint64_t frameCount, AudioFill fill, void* user, char* error,
                             size_t errorSize)
{
    const SoundBufferLayout layout = soundBufferLayout(sampleRate, frameCount);
    if (layout.bufferBytes == 0) {
        std::snprintf(error, errorSize, "a stream of %llu frames does not fit one DirectSound buffer",
                      static_cast<unsigned long long>(frameCount));
        return nullptr;
    }

    auto* output = new AudioOutput;
    output->layout = layout;
    output->frames = frameCount;
    output->leadFrames = sampleRate / kLeadDivisor;
    output->fill = fill;
    output->user = user;

    // Loaded at run time, and DirectSoundCreate looked up by its name (the
    // export every version of dsound.dll documents): a system without
    // DirectSound still plays the show, silently.
    output->library = LoadLibraryA("dsound.dll");
    if (!output->library)
        return failed(output, error, errorSize, "loading dsound.dll", HRESULT(GetLastError()));
    const char* what = nullptr;
    const HRESULT result = openDevice(*output, &what);
    if (FAILED(result))
        return failed(output, error, errorSize, what, result);
    return output;
}

void startAudioOutput(AudioOutput* output)
{
    feedUpTo(*output, feedTarget(0, output->frames, output->leadFrames));
    // A buffer that does not play is taken for a device in trouble by the
    // feeder, which tries it again and then a fresh device.
    const HRESULT result = output->buffer->Play(0, 0, 0);
    if (FAILED(result))
        std::fprintf(stderr, "DirectSound: Play failed (0x%08lx)\n", static_cast<unsigned long>(result));
    output->feeder = CreateThread(nullptr, 0, feedWhilePlaying, output, 0, nullptr);
    if (!output->feeder) {
        output->buffer->Stop();
        std::fprintf(stderr, "DirectSound: the feeding thread did not start, no sound\n");
    }
}

void closeAudioOutput(AudioOutput* output)
{
    output->stopRequested.store(true);
    if (output->feeder) {
        WaitForSingleObject(output->feeder, INFINITE);
        CloseHandle(output->feeder);
    }
    release(output);
}

} // namespace platform
