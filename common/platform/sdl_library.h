// SDL2, loaded the first time a window or the sound device is opened.
// Runs that never open either (--decode, --headless, --help, the tools'
// uses of the platform) then do without the library and the many it
// brings along, whose loading was most of the program's start-up time.
#pragma once

#include <SDL.h>

#include <string>

namespace kv::sdl {

// The SDL functions the window and the speaker call.
struct Library {
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&::SDL_CreateRenderer) CreateRenderer = nullptr;
  decltype(&::SDL_CreateTexture) CreateTexture = nullptr;
  decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&::SDL_DestroyRenderer) DestroyRenderer = nullptr;
  decltype(&::SDL_DestroyTexture) DestroyTexture = nullptr;
  decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
  decltype(&::SDL_GetDisplayUsableBounds) GetDisplayUsableBounds = nullptr;
  decltype(&::SDL_GetError) GetError = nullptr;
  decltype(&::SDL_GetRendererOutputSize) GetRendererOutputSize = nullptr;
  decltype(&::SDL_GetTicks) GetTicks = nullptr;
  decltype(&::SDL_GetWindowFlags) GetWindowFlags = nullptr;
  decltype(&::SDL_GetWindowSize) GetWindowSize = nullptr;
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_LockTexture) LockTexture = nullptr;
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&::SDL_PollEvent) PollEvent = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_RenderClear) RenderClear = nullptr;
  decltype(&::SDL_RenderCopy) RenderCopy = nullptr;
  decltype(&::SDL_RenderPresent) RenderPresent = nullptr;
  decltype(&::SDL_SetHint) SetHint = nullptr;
  decltype(&::SDL_SetRenderDrawColor) SetRenderDrawColor = nullptr;
  decltype(&::SDL_SetTextureScaleMode) SetTextureScaleMode = nullptr;
  decltype(&::SDL_SetWindowFullscreen) SetWindowFullscreen = nullptr;
  decltype(&::SDL_SetWindowMinimumSize) SetWindowMinimumSize = nullptr;
  decltype(&::SDL_SetWindowSize) SetWindowSize = nullptr;
  decltype(&::SDL_StartTextInput) StartTextInput = nullptr;
  decltype(&::SDL_UnlockTexture) UnlockTexture = nullptr;
  decltype(&::SDL_WarpMouseInWindow) WarpMouseInWindow = nullptr;
};

// The library, loaded on the first call; nullptr when it cannot be, with
// the reason in *error.
const Library* Load(std::string* error);

}  // namespace kv::sdl
