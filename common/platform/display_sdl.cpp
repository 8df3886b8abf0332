// The window: an SDL2 window showing the screen's shown page, opened at a
// whole scale that fits the desktop, resizable, maximisable and full screen
// (F11) with the picture's aspect kept, and feeding its keys and mouse to
// the program.

#include <algorithm>
#include <cstdlib>

#include "common/platform/display.h"
#include "common/platform/display_sdl_keys.h"
#include "common/platform/keyboard.h"
#include "common/platform/mouse.h"
#include "common/platform/picture_fit.h"
#include "common/platform/screen.h"
#include "common/platform/sdl_library.h"

namespace kv {

namespace {

// Pixel rows the picture takes on the desktop before scaling: the 200-line
// modes are shown at double height so the picture keeps its 4:3 shape.
int PictureHeight(int screenHeight) { return screenHeight == 200 ? 400 : screenHeight; }

// Why no window could be opened on the desktop the environment names.
std::string DesktopUnreachable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string named;
  if (x11 && *x11) named = std::string("DISPLAY=") + x11;
  if (wayland && *wayland) named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
  return "cannot reach the display (" + named + "); run with --headless";
}

class WindowDisplay : public Display {
 public:
  ~WindowDisplay() override {
    if (!sdl_) return;
    if (texture_) sdl_->DestroyTexture(texture_);
    if (renderer_) sdl_->DestroyRenderer(renderer_);
    if (window_) sdl_->DestroyWindow(window_);
    if (initialised_) sdl_->QuitSubSystem(SDL_INIT_VIDEO);
  }

  // desktopOnly: refuse the back-ends that show nothing on a desktop (SDL
  // falls back to them when the desktop named by DISPLAY cannot be reached).
  bool Open(int scale, const std::string& title, bool desktopOnly, std::string* error, std::string* note) {
    sdl_ = sdl::Load(error);
    if (!sdl_) return false;
    sdl_->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // sharp pixels
    // Ctrl-C and SIGTERM are the program's own (SignalProcess), not a quit
    // event of the window's.
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl_->InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error) *error = sdl_->GetError();
      return false;
    }
    initialised_ = true;
    const char* driver = sdl_->GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (desktopOnly && name != "x11" && name != "wayland") {
      if (error) *error = DesktopUnreachable();
      return false;
    }
    const int fitting = FittingScale();
    scale_ = scale > 0 ? scale : std::max(fitting, 1);
    if (fitting > 0 && scale_ > fitting) {
      if (note) {
        *note = "--scale " + std::to_string(scale_) + " does not fit the desktop; using " + std::to_string(fitting);
      }
      scale_ = fitting;
    }
    window_ = sdl_->CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale_, PictureHeight(350) * scale_,
                               SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = sdl_->CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      if (error) *error = sdl_->GetError();
      return false;
    }
    // Smaller than a quarter of the picture, nothing can be read.
    sdl_->SetWindowMinimumSize(window_, kScreenWidth / 2, PictureHeight(350) / 2);
    sdl_->StartTextInput();
    return true;
  }

  void Idle(Screen& screen, Keyboard& keys, FedMouse& mouse) override {
    SDL_Event e;
    buttons_.Tick(sdl_->GetTicks());
    FollowProgramPointer(screen, mouse);
    bool mouseEvent = false;
    // Closing the last window sends a window close and then a quit: one
    // request, not two.
    bool windowClosed = false;
    while (sdl_->PollEvent(&e)) {
      if (e.type != SDL_KEYDOWN && e.type != SDL_TEXTINPUT) keyEvents_.Other();
      switch (e.type) {
        case SDL_QUIT:
          if (!windowClosed) ++closes_;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            ++closes_;
            windowClosed = true;
          }
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            dirty_ = true;
          // Sized by the operator or the window manager: a change of mode
          // keeps that size instead of going back to the whole scale.
          if (e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
            sizedByUser_ = true;
          break;
        case SDL_KEYDOWN: {
          // F11 is the desktop's full-screen key; the program has no F11.
          if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
            fullScreen_ = !fullScreen_;
            sdl_->SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            dirty_ = true;
            break;
          }
          std::string k = keyEvents_.Down(e.key.keysym.sym, e.key.keysym.mod);
          if (!k.empty()) keys.Push(std::move(k));
          break;
        }
        case SDL_TEXTINPUT:
          for (char c : keyEvents_.Text(e.text.text)) keys.Push(std::string(1, c));
          break;
        case SDL_MOUSEMOTION:
          PointerAt(screen, e.motion.x, e.motion.y);
          mouseEvent = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          PointerAt(screen, e.button.x, e.button.y);
          mouseEvent = true;
          const int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
          if (bit && e.type == SDL_MOUSEBUTTONDOWN) buttons_.Press(bit, e.button.timestamp);
          if (bit && e.type == SDL_MOUSEBUTTONUP) buttons_.Release(bit, e.button.timestamp);
          break;
        }
        default:
          break;
      }
    }
    const int buttons = buttons_.Shown();
    if (mouseEvent || buttons != fedButtons_) {
      MouseState m = mouse.Read();  // keeps a position the program set
      if (mouseEvent) {
        m.x = pointerX_;
        m.y = pointerY_;
      }
      m.buttons = buttons;
      mouse.Feed(m);
      fedButtons_ = buttons;
      fedX_ = m.x;
      fedY_ = m.y;
    }
    Present(screen);
  }

  int CloseRequests() const override { return closes_; }

 private:
  // The largest whole scale at which the picture of every mode (the
  // 200-line ones at double height are the tallest) fits the usable
  // desktop; 1 when even that is too big, 0 when the desktop is unknown.
  int FittingScale() const {
    SDL_Rect usable;
    if (sdl_->GetDisplayUsableBounds(0, &usable) != 0) return 0;
    // Leave room for the window frame.
    const int w = usable.w - 16, h = usable.h - 48;
    return std::max(1, std::min(w / kScreenWidth, h / PictureHeight(200)));
  }

  // Where the picture lands in the window.
  PictureFit Fit(int screenHeight) const {
    int ow = 0, oh = 0;
    sdl_->GetRendererOutputSize(renderer_, &ow, &oh);
    return FitPicture(ow, oh, kScreenWidth, PictureHeight(screenHeight));
  }
  SDL_Rect Target(int screenHeight) const {
    const PictureFit f = Fit(screenHeight);
    return SDL_Rect{f.x, f.y, std::max(f.w, 1), std::max(f.h, 1)};
  }

  // The program moved the mouse (as after a zoom click, back to the
  // centre): the pointer on the desktop goes there too, so the next motion
  // starts from where the program put it.
  void FollowProgramPointer(const Screen& screen, FedMouse& mouse) {
    const MouseState m = mouse.Read();
    if (m.x == fedX_ && m.y == fedY_) return;
    fedX_ = pointerX_ = m.x;
    fedY_ = pointerY_ = m.y;
    if (!(sdl_->GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS)) return;
    int ww = 1, wh = 1, ow = 1, oh = 1;
    sdl_->GetWindowSize(window_, &ww, &wh);
    sdl_->GetRendererOutputSize(renderer_, &ow, &oh);
    const SDL_Rect t = Target(screen.Height());
    const double px = t.x + (m.x + 0.5) * t.w / kScreenWidth, py = t.y + (m.y + 0.5) * t.h / screen.Height();
    sdl_->WarpMouseInWindow(window_, int(px * ww / std::max(ow, 1)), int(py * wh / std::max(oh, 1)));
  }

  // The pointer in screen pixels of the current mode.
  void PointerAt(const Screen& screen, int wx, int wy) {
    // Window coordinates are in points; the renderer may use more pixels.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    sdl_->GetWindowSize(window_, &ww, &wh);
    sdl_->GetRendererOutputSize(renderer_, &ow, &oh);
    const double px = double(wx) * ow / std::max(ww, 1), py = double(wy) * oh / std::max(wh, 1);
    const SDL_Rect t = Target(screen.Height());
    pointerX_ = std::clamp(int((px - t.x) * kScreenWidth / t.w), 0, kScreenWidth - 1);
    pointerY_ = std::clamp(int((py - t.y) * screen.Height() / t.h), 0, screen.Height() - 1);
  }

  void Present(const Screen& screen) {
    const int h = screen.Height();
    if (!dirty_ && screen.Generation() == shownGeneration_ && h == textureHeight_) return;
    if (h != textureHeight_) {
      if (texture_) sdl_->DestroyTexture(texture_);
      texture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, h);
      if (!texture_) return;
      textureHeight_ = h;
      if (!sizedByUser_ && !fullScreen_) sdl_->SetWindowSize(window_, kScreenWidth * scale_, PictureHeight(h) * scale_);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (sdl_->LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    const std::vector<uint8_t>& page = screen.Page(screen.ShownPage());
    for (int y = 0; y < h; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + size_t(y) * pitch);
      const uint8_t* src = &page[size_t(y) * kScreenWidth];
      for (int x = 0; x < kScreenWidth; ++x) row[x] = 0xFF000000u | PaletteRgb(src[x]);
    }
    sdl_->UnlockTexture(texture_);
    sdl_->SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_->RenderClear(renderer_);
    const PictureFit fit = Fit(h);
    sdl_->SetTextureScaleMode(texture_, fit.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const SDL_Rect t{fit.x, fit.y, std::max(fit.w, 1), std::max(fit.h, 1)};
    sdl_->RenderCopy(renderer_, texture_, nullptr, &t);
    sdl_->RenderPresent(renderer_);
    shownGeneration_ = screen.Generation();
    dirty_ = false;
  }

  const sdl::Library* sdl_ = nullptr;
  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  sdlkeys::KeyEvents keyEvents_;
  sdlkeys::ButtonHold buttons_;
  int fedButtons_ = 0;
  int fedX_ = 0;  // the position last fed to the program's mouse
  int fedY_ = 0;
  int pointerX_ = 0;
  int pointerY_ = 0;
  int textureHeight_ = 0;
  int scale_ = 1;
  uint64_t shownGeneration_ = 0;
  bool dirty_ = true;
  int closes_ = 0;
  bool sizedByUser_ = false;
  bool fullScreen_ = false;
};

}  // namespace

std::unique_ptr<Display> MakeWindowDisplay(int scale, const std::string& title, std::string* error,
                                           std::string* note) {
  // Without a desktop SDL would try other video back-ends (the console's
  // framebuffer among them); say plainly that there is no display instead.
  // SDL_VIDEODRIVER, when set, chooses the back-end explicitly.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  auto unset = [](const char* v) { return !v || !*v; };
  if (unset(driver) && unset(x11) && unset(wayland)) {
    if (error) *error = "no display to open a window on (DISPLAY is not set); run with --headless";
    return nullptr;
  }
  auto display = std::make_unique<WindowDisplay>();
  if (!display->Open(scale, title, unset(driver), error, note)) return nullptr;
  return display;
}

}  // namespace kv
