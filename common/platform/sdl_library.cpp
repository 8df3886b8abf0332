/*
 * Finds SDL's functions at run time through dlopen and dlsym. The first call of Load runs Open,
 * which yields either a complete table of addresses or an error text. That one result is kept in a
 * static, so a failure is remembered as well: later calls report the same text and do not try
 * again.
 */
#include "common/platform/sdl_library.h"

#include <dlfcn.h>

#include <optional>

namespace kv::sdl {

namespace {

// Fn is deduced from the table member, so the cast gives the address the type SDL's header
// declares. Nothing checks that name and member belong together.
template <typename Fn>
bool Bind(void* handle, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(handle, name));
  return fn != nullptr;
}

// Either library is set and error is empty, or library is empty and error says why.
struct Loaded {
  std::optional<Library> library;
  std::string error;
};

Loaded Open() {
  Loaded loaded;
  // The library stays loaded until the program ends: SDL's own threads
  // (the audio callback) may run up to then.
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message when read, so it is called once; a null result must not reach
    // std::string.
    const char* why = dlerror();
    loaded.error = std::string("cannot load SDL2 (") + (why ? why : "unknown reason") + ")";
    return loaded;
  }
  Library lib;
  // The chain stops at the first missing name. A member added to Library needs its own Bind here,
  // or it stays null unnoticed.
  const bool complete =
      Bind(handle, "SDL_CloseAudioDevice", lib.CloseAudioDevice) &&
      Bind(handle, "SDL_CreateRenderer", lib.CreateRenderer) &&
      Bind(handle, "SDL_CreateTexture", lib.CreateTexture) &&
      Bind(handle, "SDL_CreateWindow", lib.CreateWindow) &&
      Bind(handle, "SDL_DestroyRenderer", lib.DestroyRenderer) &&
      Bind(handle, "SDL_DestroyTexture", lib.DestroyTexture) &&
      Bind(handle, "SDL_DestroyWindow", lib.DestroyWindow) &&
      Bind(handle, "SDL_GetCurrentVideoDriver", lib.GetCurrentVideoDriver) &&
      Bind(handle, "SDL_GetDisplayUsableBounds", lib.GetDisplayUsableBounds) &&
      Bind(handle, "SDL_GetError", lib.GetError) &&
      Bind(handle, "SDL_GetRendererOutputSize", lib.GetRendererOutputSize) &&
      Bind(handle, "SDL_GetTicks", lib.GetTicks) &&
      Bind(handle, "SDL_GetWindowFlags", lib.GetWindowFlags) &&
      Bind(handle, "SDL_GetWindowSize", lib.GetWindowSize) &&
      Bind(handle, "SDL_InitSubSystem", lib.InitSubSystem) &&
      Bind(handle, "SDL_LockTexture", lib.LockTexture) &&
      Bind(handle, "SDL_OpenAudioDevice", lib.OpenAudioDevice) &&
      Bind(handle, "SDL_PauseAudioDevice", lib.PauseAudioDevice) &&
      Bind(handle, "SDL_PollEvent", lib.PollEvent) &&
      Bind(handle, "SDL_QuitSubSystem", lib.QuitSubSystem) &&
      Bind(handle, "SDL_RenderClear", lib.RenderClear) &&
      Bind(handle, "SDL_RenderCopy", lib.RenderCopy) &&
      Bind(handle, "SDL_RenderPresent", lib.RenderPresent) &&
      Bind(handle, "SDL_SetHint", lib.SetHint) &&
      Bind(handle, "SDL_SetRenderDrawColor", lib.SetRenderDrawColor) &&
      Bind(handle, "SDL_SetTextureScaleMode", lib.SetTextureScaleMode) &&
      Bind(handle, "SDL_SetWindowFullscreen", lib.SetWindowFullscreen) &&
      Bind(handle, "SDL_SetWindowMinimumSize", lib.SetWindowMinimumSize) &&
      Bind(handle, "SDL_SetWindowSize", lib.SetWindowSize) &&
      Bind(handle, "SDL_StartTextInput", lib.StartTextInput) &&
      Bind(handle, "SDL_UnlockTexture", lib.UnlockTexture) &&
      Bind(handle, "SDL_WarpMouseInWindow", lib.WarpMouseInWindow);
  if (!complete) {
    // No SDL function has been called yet, so unloading is possible here; the partly filled lib is
    // dropped.
    dlclose(handle);
    loaded.error = "the SDL2 library lacks functions this program needs (version 2.0.12 or later is required)";
    return loaded;
  }
  loaded.library = lib;
  return loaded;
}

}  // namespace

const Library* Load(std::string* error) {
  // Loaded once for the whole process, like a linked library; it holds
  // nothing but the functions' addresses.
  static const Loaded loaded = Open();
  if (!loaded.library) {
    // error may be null, and is left untouched on success.
    if (error) *error = loaded.error;
    return nullptr;
  }
  // Points into the static, so callers share one table and must not delete it.
  return &*loaded.library;
}

}  // namespace kv::sdl
