#include <cstdio>

#include <SDL2/SDL.h>

#include "platform/audio.h"

namespace platform {

struct AudioOutput {
    SDL_AudioDeviceID device = 0;
    AudioFill fill = nullptr;
    void* user = nullptr;
};

namespace {

void SDLCALL pullFrames(void* userdata, Uint8* stream, int length)
{
    auto* output = static_cast<AudioOutput*>(userdata);
    output->fill(output->user, reinterpret_cast<float*>(stream), uint32_t(length) / (2 * sizeof(float)));
}

} // namespace

bool initAudioSystem(char* error, size_t errorSize)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::snprintf(error, errorSize, "audio system unavailable: %s", SDL_GetError());
        return false;
    }
    return true;
}

void quitAudioSystem()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL streams through a short device buffer: the stream's length plays no part.
AudioOutput* openAudioOutput(uint32_t sampleRate, uint64_t, AudioFill fill, void* user, char* error, size_t errorSize)
{
    auto* output = new AudioOutput{0, fill, user};

    SDL_AudioSpec wanted{};
    wanted.freq = int(sampleRate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024; // about 23 ms: short enough to start promptly
    wanted.callback = pullFrames;
    wanted.userdata = output;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really takes.
    output->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->device == 0) {
        std::snprintf(error, errorSize, "no audio output: %s", SDL_GetError());
        delete output;
        return nullptr;
    }
    return output;
}

void startAudioOutput(AudioOutput* output)
{
    SDL_PauseAudioDevice(output->device, 0);
}

void closeAudioOutput(AudioOutput* output)
{
    SDL_CloseAudioDevice(output->device); // waits for a running callback
    delete output;
}

} // namespace platform
