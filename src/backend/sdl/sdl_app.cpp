#include "backend/sdl/sdl_app.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>


#include <SDL.h>

#include "backend/desktop/cores.h"
#include "backend/desktop/fontconfig_fonts.h"
#include "backend/desktop/mapped_pixels.h"
#include "backend/desktop/single_instance.h"
#include "backend/sdl/sdl_pictures.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_pad.h"
#include "backend/sdl/sdl_platform.h"
#include "backend/sdl/sdl_memory.h"
#include "backend/sdl/sdl_renderer.h"
#include "backend/sdl/sdl_touches.h"
#include "backend/raster/decode_ahead.h"
#include "backend/raster/soft_raster.h"
#include "engine/engine.h"

namespace gp {
namespace {

constexpr double kMinLoopMs = 4.0;    // guards against a vsync that does not block
// 240 x 160 content units at 1x; the window's units are points on a HiDPI screen.
constexpr int kMinWindowW = 240, kMinWindowH = 160;

// The GL_RENDERER string of the OpenGL renderer just made (its context is
// current); empty for a renderer that is no OpenGL.
std::string glRendererString(const SDL_RendererInfo& info) {
  if (SDL_strncmp(info.name, "opengl", 6) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return {};
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* s = getString(kGlRenderer);
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

// The process's resident memory (Linux's VmRSS), -1 where it is not known.
double residentMiB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  double kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtod(line + 6, nullptr);
  std::fclose(f);
  return kb < 0 ? -1 : kb / 1024;
}

double nowMs() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string exeFolder() {
  std::string dir;
  if (char* base = SDL_GetBasePath()) {
    dir = base;
    SDL_free(base);
  }
  return dir;
}

// Video on a real display: the driver SDL_VIDEODRIVER names, else the first
// of SDL's drivers that opens, leaving out those that draw nowhere (offscreen,
// dummy). False with the drivers tried and SDL's last word in `error`.
bool openVideo(std::string& error) {
  if (const char* told = SDL_getenv("SDL_VIDEODRIVER"); told && *told) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = std::string("video driver ") + told + ": " + SDL_GetError();
    return false;
  }
  std::string tried;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
    // Wayland finds its socket only through these (and its library says so on
    // stderr when it cannot).
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (driver == "wayland" && !(runtime && *runtime) && !(wayland && *wayland == '/')) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    tried += (tried.empty() ? "" : ", ") + driver;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  error = "tried " + (tried.empty() ? std::string("none") : tried) + "; set DISPLAY or WAYLAND_DISPLAY";
  return false;
}

// Which display the game is on, as a file-name part: "x11-_0", "wayland-wayland-0".
std::string displayKey() {
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string key = driver ? driver : "video";
  const char* display = nullptr;
  if (key == "x11") display = SDL_getenv("DISPLAY");
  if (key == "wayland") display = SDL_getenv("WAYLAND_DISPLAY");
  std::string d = display && *display ? display : "";
  if (key == "wayland" && d.empty()) d = "wayland-0";
  if (key == "x11") {  // ":0" and ":0.0" are one display
    const size_t colon = d.rfind(':'), dot = d.rfind('.');
    if (colon != std::string::npos && dot != std::string::npos && dot > colon) d.resize(dot);
  }
  if (!d.empty()) key += "-" + d;
  for (char& c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
  if (key.size() > 60) key.resize(60);
  return key;
}

class App {
 public:
  App(const AppOptions& o, std::string assetDir) : opts_(o), assetDir_(std::move(assetDir)) {}
  ~App();
  int run();

 private:
  // -1 to go on, else the exit code.
  int init();
  void handle(const SDL_Event& e);
  void refit();
  void present();
  void toggleFullscreen();
  void keepMinimumSize();
  void setMinimised(bool m);
  void sendKey(const SDL_KeyboardEvent& k);
  void setIcon();
  void raiseIfAsked();

  AppOptions opts_;
  std::string assetDir_;
  std::unique_ptr<SingleInstance> instance_;  // null: not guarded
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;  // null: drawing into the window surface
  bool vsync_ = false;
  FontconfigFonts fonts_;  // outlives the renderer that asks it
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<SdlAudio> audio_;
  SdlPlatform platform_;
  bool closeRefused_ = false;  // a window close seen in kiosk mode: its quit is ignored
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<void> game_;

  bool quit_ = false;
  PadKeys pads_;  // gamepads, opened as they are plugged in
  SdlTouches touches_{[this](const TouchEvent& e) { engine_->queueTouch(e); },
                      [] { return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0; }};
  std::set<SDL_Scancode> windowKeys_;     // held keys the window took for itself
};

App::~App() {
  // The game goes first: its settings box is written whole as it changes, so
  // nothing is left to save. Sound is stopped but its device left open, and
  // SDL is not shut down: closing the device waits for the audio thread (up to
  // a buffer's time), so that, the window system's connection and every other
  // thing SDL holds are left to the process's exit, which follows (runApp).
  game_.reset();
  engine_.reset();
  if (audio_) audio_->stopAll();
  (void)audio_.release();
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
}

int App::init() {
  useSdlLargeBlocks();
  useMappedPixelMemory();  // pictures of 2 MiB and more on huge pages, companions mapped
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The window's class (X11) and app id (Wayland) are the menu entry's id,
  // so the desktop finds its entry and icon; a class set outside stays.
  if (!opts_.appId.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", opts_.appId.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", opts_.appId.c_str(), 0);
  }
  std::string error;
  if (SDL_Init(SDL_INIT_EVENTS) != 0 || !openVideo(error)) {
    std::fprintf(stderr, "gravelpup: no display to open a window on (%s)\n",
                 error.empty() ? SDL_GetError() : error.c_str());
    return 1;
  }
  // One game per user and display, held only once a display is open. Test
  // runs (a set number of frames) are not guarded.
  if (opts_.exitAfterFrames == 0) {
    instance_ = std::make_unique<SingleInstance>(SingleInstance::defaultDir(), displayKey());
    // Unguarded, the game still runs; the box files have a lock of their own.
    if (!instance_->problem().empty())
      std::fprintf(stderr, "gravelpup: cannot make sure only one game runs (%s); going on\n",
                   instance_->problem().c_str());
    if (instance_->role() == SingleInstance::Role::Second) {
      if (!instance_->delivered()) {
        std::fprintf(stderr, "gravelpup: already running on this display, but it did not answer\n");
        return 1;
      }
      std::string unsent;
      for (const std::string& o : opts_.notPassedOn) unsent += (unsent.empty() ? "" : ", ") + o;
      std::printf("gravelpup: already running on this display; brought its window to the front%s\n",
                  unsent.empty() ? "" : (" (could not pass on " + unsent + ")").c_str());
      return 0;
    }
  }
  // Hidden until its size hints and full screen are set, so that a window
  // manager (or a bare X display) sees them from the first map on.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow("Gravelpup", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts_.width,
                             opts_.height, flags);
  if (!window_) {
    std::fprintf(stderr, "gravelpup: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  // Accelerated with vsync, else accelerated, else our rasteriser on the
  // window surface (SDL_RENDER_DRIVER=software or the soft mode ask for that
  // directly; so does an OpenGL drawn on the CPU, unless the mode is gl), else
  // SDL's software renderer.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  std::string turnedAway;
  if (opts_.renderer != RendererMode::Soft && (!driver || SDL_strcasecmp(driver, "software") != 0)) {
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0) {
      const std::string gl = glRendererString(info);
      if (!keepAcceleratedRenderer(opts_.renderer, gl, (info.flags & SDL_RENDERER_SOFTWARE) != 0)) {
        turnedAway = std::string(info.name) + " on " + gl;
        SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
      } else if (opts_.sayRenderer) {
        std::fprintf(stderr, "gravelpup: drawing with SDL's %s renderer%s%s\n", info.name,
                     gl.empty() ? "" : " on ", gl.c_str());
      }
    }
  }
  if (!sdl_) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (pixelTargetOf(surface).valid()) {
      renderer_ = std::make_unique<SdlRenderer>(surface, std::min(usableCores(), 8));
      if (opts_.sayRenderer)
        std::fprintf(stderr, "gravelpup: drawing with our rasteriser on %d thread(s)%s%s\n",
                     std::min(usableCores(), 8), turnedAway.empty() ? "" : "; the software OpenGL left: ",
                     turnedAway.c_str());
    } else {
      sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (!sdl_) {
        std::fprintf(stderr, "gravelpup: cannot create a renderer: %s\n", SDL_GetError());
        return 1;
      }
    }
  }
  if (sdl_) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    renderer_ = std::make_unique<SdlRenderer>(sdl_);
  }
  renderer_->decodeAhead(opts_.decodeAhead ? std::min(usableCores(), kMaxDecodeWorkers) : 0);
  // After the renderer: an OpenGL one may have made the window anew, without
  // the size hints of the first.
  SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
  platform_.setWindow(window_);
  if (opts_.fullscreen) platform_.setFullscreen(true);
  SDL_ShowWindow(window_);
  // Sound opens once the first frame is on screen (run); the splash's first
  // sound is seconds away.
  audio_ = std::make_unique<SdlAudio>(SdlAudio::Open::Later);

  EngineServices services;
  services.renderer = renderer_.get();
  services.audio = audio_.get();
  services.platform = &platform_;
  services.boxFiles = opts_.boxFiles;
  services.system = querySystemInfo(window_, opts_.lang);
  services.system.appVersion = opts_.appVersion;
  services.assetDir = assetDir_;
  services.outputW = renderer_->outputWidth();
  services.outputH = renderer_->outputHeight();
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  services.epochSeconds = std::chrono::duration<double>(wall).count();
  services.seed = static_cast<uint32_t>(std::time(nullptr));
  engine_ = std::make_unique<Engine>(services);
  fonts_.setReport([e = engine_.get()](const std::string& m) { e->reportError(m); });
  renderer_->setFontResolver(&fonts_);
  if (opts_.start) game_ = opts_.start(*engine_);
  return -1;
}

void App::setIcon() {
  const std::string file = (std::filesystem::path(assetDir_) / "icons" / "64.png").string();
  std::string error;  // no icon is no reason to stop
  if (SDL_Surface* icon = loadPictureSurface(file, error)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
}

// A second start asked for this window: bring it back and to the front.
void App::raiseIfAsked() {
  if (!instance_ || !instance_->raiseRequested()) return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

void App::refit() {
  if (!sdl_) renderer_->retarget(SDL_GetWindowSurface(window_));
  engine_->setOutputSize(renderer_->outputWidth(), renderer_->outputHeight());
}

void App::present() {
  if (sdl_)
    SDL_RenderPresent(sdl_);
  else
    SDL_UpdateWindowSurface(window_);
}

void App::toggleFullscreen() {
  platform_.setFullscreen(!platform_.fullscreen());
  if (!platform_.fullscreen()) SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
  refit();
}

// Only a window manager keeps to the size hints: on a bare display a client
// may make the window smaller, and it grows back.
void App::keepMinimumSize() {
  if (platform_.fullscreen()) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w < kMinWindowW || h < kMinWindowH) SDL_SetWindowSize(window_, std::max(w, kMinWindowW), std::max(h, kMinWindowH));
}

void App::setMinimised(bool m) {
  if (m == engine_->frameClock().hidden()) return;
  if (m) touches_.cancelAll();
  engine_->setHidden(m);  // no logic, sound paused, the time away not caught up
}

void App::sendKey(const SDL_KeyboardEvent& k) {
  if (k.repeat) return;
  const bool down = k.type == SDL_KEYDOWN;
  // F11 and Alt+Enter belong to the window; the game sees neither press nor release.
  if (down && (k.keysym.sym == SDLK_F11 || (k.keysym.sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT)))) {
    windowKeys_.insert(k.keysym.scancode);
    if (!platform_.kioskMode()) toggleFullscreen();  // kiosk mode stays full screen
    return;
  }
  if (!down && windowKeys_.erase(k.keysym.scancode)) return;
  std::string name;
  if (k.keysym.sym == SDLK_ESCAPE || k.keysym.scancode == SDL_SCANCODE_AC_BACK) {
    name = "back";
  } else if (k.keysym.sym == SDLK_KP_ENTER) {
    name = "return";  // a switch interface may send either Enter
  } else {
    name = SDL_GetKeyName(k.keysym.sym);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (name.empty()) return;
  engine_->queueKey({name, down ? "down" : "up"});
}

void App::handle(const SDL_Event& e) {
  int winW = 1, winH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  // Mouse coordinates are in window units; the letterbox is in output pixels.
  const double sx = double(renderer_->outputWidth()) / std::max(1, winW);
  const double sy = double(renderer_->outputHeight()) / std::max(1, winH);
  SdlTouches::Fit fit{engine_->letterbox(), sx, sy, renderer_->outputWidth(), renderer_->outputHeight()};
  touches_.handle(e, fit);
  for (const KeyEvent& k : pads_.handle(e)) engine_->queueKey(k);
  switch (e.type) {
    case SDL_QUIT:
      // In kiosk mode closing the window does not end the game (a signal still does).
      if (!closeRefused_) quit_ = true;
      closeRefused_ = false;
      break;
    case SDL_APP_WILLENTERBACKGROUND: setMinimised(true); break;
    case SDL_APP_DIDENTERFOREGROUND: setMinimised(false); break;
    case SDL_WINDOWEVENT:
      // Whatever happened to the window, its next frame is drawn and shown in full.
      renderer_->invalidate();
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          keepMinimumSize();
          refit();
          break;
        case SDL_WINDOWEVENT_CLOSE: closeRefused_ = platform_.kioskMode(); break;
        case SDL_WINDOWEVENT_MINIMIZED: setMinimised(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: setMinimised(false); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: sendKey(e.key); break;
    default: break;
  }
}

int App::run() {
  if (const int rc = init(); rc >= 0) return rc;
  refit();
  int rendered = 0;
  // The engine's frame clock runs the logic; the first pass runs one frame before drawing.
  engine_->frameClock().setOrigin(engine_->frame(), nowMs() - FrameClock::kStepMs);
  std::FILE* times = opts_.frameTimesFile.empty() ? nullptr : std::fopen(opts_.frameTimesFile.c_str(), "w");
  if (!opts_.frameTimesFile.empty() && !times)
    std::fprintf(stderr, "gravelpup: cannot write frame times to %s\n", opts_.frameTimesFile.c_str());
  if (times) {
    std::fputs("frame\tscene\tstep_ms\tdraw_ms\tdrawn\trss_mib\n", times);
    engine_->setDrawOnTick(false);  // drawn below, on its own clock
  }
  struct CloseTimes {
    std::FILE* f;
    ~CloseTimes() {
      if (f) std::fclose(f);
    }
  } closeTimes{times};
  while (!quit_ && !engine_->exitRequested()) {
    const double loopStart = nowMs();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (quit_) break;
    raiseIfAsked();
    if (engine_->frameClock().hidden()) {
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }
    // A frame equal to the one on screen is neither drawn nor presented.
    const double tickStart = nowMs();
    const TickResult ticked = engine_->tick(tickStart);
    if (times) {
      const double drawStart = nowMs();
      engine_->render();
      const double drawEnd = nowMs();
      if (ticked.steps > 0 || renderer_->frameChanged())
        std::fprintf(times, "%lld\t%s\t%.3f\t%.3f\t%d\t%.1f\n", static_cast<long long>(engine_->frame()),
                     opts_.sceneName ? opts_.sceneName().c_str() : "-", drawStart - tickStart, drawEnd - drawStart,
                     renderer_->frameChanged() ? 1 : 0, residentMiB());
    }
    const bool shown = renderer_->frameChanged();
    if (shown) present();
    if (++rendered == 1 && opts_.exitAfterFrames > 0) {
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opts_.processStart).count();
      std::printf("gravelpup: first frame after %.1f ms\n", ms);
      std::fflush(stdout);
    }
    if (rendered == 1 && opts_.firstFrameShown) opts_.firstFrameShown();
    if (opts_.exitAfterFrames > 0 && rendered >= opts_.exitAfterFrames) break;
    if (rendered == 1) {
      setIcon();  // the icon too can wait for the first frame
      // Gamepads too: those plugged in already arrive as added devices.
      if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "gravelpup: no gamepads (%s)\n", SDL_GetError());
      if (!opts_.nosound) audio_->open();
      engine_->frameClock().skipGap();  // the time that took is not logic time to catch up on
    }
    // Without vsync (or without a present that waits for it), sleep until the
    // next logic frame is due.
    const double now = nowMs();
    const double wait =
        vsync_ && shown ? kMinLoopMs - (now - loopStart) : engine_->frameClock().msUntil(engine_->frame() + 1, now);
    if (wait >= 1) SDL_Delay(static_cast<Uint32>(wait));
  }
  return 0;
}

}  // namespace

std::vector<std::string> assetFolderCandidates(const std::string& exeDir, const char* envDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> dirs;
  if (!exeDir.empty()) {
    dirs.push_back((fs::path(exeDir) / "assets").string());
    dirs.push_back((fs::path(exeDir) / GP_BIN_TO_DATA).lexically_normal().string());
  }
  dirs.push_back(GP_INSTALL_DATA_DIR);
  if (envDir && *envDir) dirs.push_back(envDir);
  return dirs;
}

std::string findAssetFolder(const std::vector<std::string>& candidates) {
  for (const std::string& d : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(d) / "translations.json", ec)) return d;
  }
  return {};
}

int runApp(const AppOptions& options) {
  const std::vector<std::string> candidates = assetFolderCandidates(exeFolder(), std::getenv("GP_ASSET_DIR"));
  const std::string assets = findAssetFolder(candidates);
  if (assets.empty()) {
    std::string list;
    for (const std::string& d : candidates) list += (list.empty() ? "" : ", ") + d;
    std::fprintf(stderr, "gravelpup: no game assets found (looked in %s); reinstall the game or set GP_ASSET_DIR\n",
                 list.c_str());
    return 1;
  }
  App app(options, assets);
  return app.run();
}

}  // namespace gp
