// Frame cost and start-up time.
//
//   BM_FrameOf500Pictures/N/R: one logic frame plus a software render at
//     1280 x 720 of a tree of 500 pictures of N x N content units (a 64 x 64
//     PNG with soft alpha; half of them rotated, a quarter mirrored), with
//     R = 0: SDL's software renderer, 1: our rasteriser on one thread,
//     2: our rasteriser on one thread per core (at most 8; the headless default).
//   BM_GlFrameOf500Pictures/N: the same tree drawn and presented through SDL's
//     OpenGL renderer in a window (DISPLAY needed; Xvfb gives Mesa's llvmpipe),
//     paired frame by frame with a plain SDL loop drawing the same quads (the
//     floor); counters ours_ms, floor_ms and ratio are medians.
//   BM_FirstFrame/dummy|x11: spawns `gravelpup` with GP_EXIT_AFTER_FIRST_FRAME=1
//     and times process start to the first presented frame (the line it prints).
//   BM_FirstFrame/floor_dummy: the same for `gravelpup-floor`, a C program that
//     opens a window and presents one frame: the floor for the start-up.
//   BM_Exit/dummy: from the first frame's line to the end of the process that
//     then leaves, with SDL's dummy audio device open (its thread running).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "backend/sdl/sdl_renderer.h"
#include "engine/engine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A 64 x 64 soft-edged orange disc in a temporary folder, removed at exit.
struct BenchPicture {
  fs::path dir;
  BenchPicture() {
    char tmpl[] = "/tmp/gp-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const double r = std::hypot(x - 31.5, y - 31.5) / 32.0;
        const auto a = static_cast<Uint32>(std::clamp((1.0 - r) * 2, 0.0, 1.0) * 255);
        px[y * s->pitch / 4 + x] = a << 24 | 0xff8020u;
      }
    IMG_SavePNG(s, (dir / "disc.png").c_str());
    SDL_FreeSurface(s);
  }
  ~BenchPicture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const fs::path& benchPicture() {
  static const BenchPicture picture;
  return picture.dir;
}

// 500 pictures of `size` units in ten groups, moving and turning every logic frame.
std::unique_ptr<gp::Engine> pictureTree(gp::Renderer* renderer, double size) {
  gp::EngineServices services;
  services.renderer = renderer;
  services.assetDir = benchPicture().string();
  services.outputW = 1280;
  services.outputH = 720;
  auto engine = std::make_unique<gp::Engine>(services);
  auto pics = std::make_shared<std::vector<gp::Picture*>>();
  gp::Random& rng = engine->random();
  for (int g = 0; g < 10; ++g) {
    gp::Group* group = engine->stage().insert(engine->newGroup());
    for (int i = 0; i < 50; ++i) {
      gp::Picture* p = group->insert(engine->newImage("disc.png", size, size));
      p->x = -40 + rng.fraction() * 560;
      p->y = rng.fraction() * 320;
      if (i % 2) p->rotation = rng.fraction() * 360;
      if (i % 4 == 1) p->xScale = -1;
      p->alpha = 0.75 + 0.25 * rng.fraction();
      pics->push_back(p);
    }
  }
  engine->addFrameListener([pics] {
    for (gp::Picture* p : *pics) {
      p->rotation += 1;
      p->x = p->x > 520 ? -40 : p->x + 0.5;
    }
  });
  return engine;
}

void BM_FrameOf500Pictures(benchmark::State& state) {
  const double size = static_cast<double>(state.range(0));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = state.range(1) == 0 ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  std::unique_ptr<gp::SdlRenderer> renderer =
      sdl ? std::make_unique<gp::SdlRenderer>(sdl)
          : std::make_unique<gp::SdlRenderer>(surface, state.range(1) == 1 ? 1 : 0);
  std::unique_ptr<gp::Engine> engine = pictureTree(renderer.get(), size);
  for (auto _ : state) {
    engine->step();
    engine->render();
  }
  state.counters["pictures"] = 500;
  engine.reset();
  renderer.reset();
  if (sdl) SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrameOf500Pictures)
    ->ArgsProduct({{16, 32, 64}, {0, 1, 2}})
    ->ArgNames({"units", "raster"})
    ->Unit(benchmark::kMillisecond);

// Passes every call on to `inner` and keeps the frame's draws, for the floor to
// draw the very same quads.
class RecordingRenderer : public gp::Renderer {
 public:
  struct Draw {
    gp::Quad dst;
    float uv[8];
    gp::Color tint;
    bool textured;
  };
  explicit RecordingRenderer(gp::Renderer& inner) : inner_(inner) {}
  gp::TexturePtr loadTexture(const std::string& path, std::string& error) override {
    return inner_.loadTexture(path, error);
  }
  gp::TexturePtr renderText(const std::string& utf8, const gp::TextStyle& style, std::string& error) override {
    return inner_.renderText(utf8, style, error);
  }
  void beginFrame(gp::Color clear) override {
    draws.clear();
    clearColor = clear;
    inner_.beginFrame(clear);
  }
  void drawTexture(const gp::Texture& tex, const gp::SrcRect& src, const gp::Quad& dst, gp::Color tint,
                   gp::BlendMode blend) override {
    const auto u0 = static_cast<float>(src.x / tex.width), v0 = static_cast<float>(src.y / tex.height);
    const auto u1 = static_cast<float>((src.x + src.w) / tex.width), v1 = static_cast<float>((src.y + src.h) / tex.height);
    draws.push_back({dst, {u0, v0, u1, v0, u1, v1, u0, v1}, tint, true});
    inner_.drawTexture(tex, src, dst, tint, blend);
  }
  void fillQuad(const gp::Quad& dst, gp::Color color, gp::BlendMode blend) override {
    draws.push_back({dst, {}, color, false});
    inner_.fillQuad(dst, color, blend);
  }
  void endFrame() override { inner_.endFrame(); }
  void dropFrameCaches() override { inner_.dropFrameCaches(); }
  int outputWidth() const override { return inner_.outputWidth(); }
  int outputHeight() const override { return inner_.outputHeight(); }

  std::vector<Draw> draws;
  gp::Color clearColor{0, 0, 0, 1};

 private:
  gp::Renderer& inner_;
};

// A 1280 x 720 window with SDL's OpenGL renderer (vsync off), or why there is none.
struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  void (*finish)() = nullptr;  // glFinish: a frame is timed until the driver has drawn it
  std::string error;
  bool video = false;

  GlWindow() {
    if (!std::getenv("DISPLAY")) {
      error = "no DISPLAY (run under Xvfb)";
      return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("no video: ") + SDL_GetError();
      return;
    }
    video = true;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    window = SDL_CreateWindow("gravelpup-bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                              SDL_WINDOW_OPENGL);
    if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0 || std::string(info.name) != "opengl") {
      error = std::string("no OpenGL renderer: ") + SDL_GetError();
      return;
    }
    finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (!finish) error = "no glFinish";
  }
  ~GlWindow() {
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
  }
  void present() const {
    SDL_RenderPresent(sdl);
    finish();
  }
};

// The floor: a plain SDL program drawing the recorded quads, one
// SDL_RenderGeometry call each, with the same picture, tints and blending.
void drawRaw(SDL_Renderer* sdl, SDL_Texture* tex, const RecordingRenderer& rec) {
  auto byte = [](double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  SDL_SetRenderDrawColor(sdl, byte(rec.clearColor.r), byte(rec.clearColor.g), byte(rec.clearColor.b), 255);
  SDL_RenderClear(sdl);
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  for (const auto& d : rec.draws) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
      v[i].position = {static_cast<float>(d.dst[i].x), static_cast<float>(d.dst[i].y)};
      v[i].color = {byte(d.tint.r), byte(d.tint.g), byte(d.tint.b), byte(d.tint.a)};
      v[i].tex_coord = {d.uv[2 * i], d.uv[2 * i + 1]};
    }
    SDL_RenderGeometry(sdl, d.textured ? tex : nullptr, v, 4, kIndices, 6);
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Our GL path against the floor, frame for frame, in one window and context:
// each iteration draws and presents one frame of the tree through SdlRenderer
// (the logic step is not timed) and the same quads through drawRaw, the two in
// alternating order. Time: our frames; counters: medians of both and of the
// per-frame ratios.
void BM_GlFrameOf500Pictures(benchmark::State& state) {
  GlWindow gl;
  if (!gl.error.empty()) {
    state.SkipWithError(gl.error.c_str());
    return;
  }
  SDL_Texture* disc = IMG_LoadTexture(gl.sdl, (benchPicture() / "disc.png").c_str());
  if (!disc) {
    state.SkipWithError("cannot load the picture");
    return;
  }
  SDL_SetTextureBlendMode(disc, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(disc, SDL_ScaleModeLinear);
  {
    gp::SdlRenderer ours(gl.sdl);
    RecordingRenderer rec(ours);
    std::unique_ptr<gp::Engine> engine = pictureTree(&rec, static_cast<double>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    auto oursFrame = [&] {
      engine->step();
      const auto t0 = Clock::now();
      engine->render();
      gl.present();
      return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto floorFrame = [&] {
      const auto t0 = Clock::now();
      drawRaw(gl.sdl, disc, rec);
      gl.present();
      return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (int i = 0; i < 5; ++i) oursFrame(), floorFrame();  // warm the driver up
    std::vector<double> game, floor, ratio;
    for (auto _ : state) {
      double g = 0, f = 0;
      if (game.size() % 2) {
        f = floorFrame();
        g = oursFrame();
      } else {
        g = oursFrame();
        f = floorFrame();
      }
      state.SetIterationTime(g);
      game.push_back(g);
      floor.push_back(f);
      ratio.push_back(g / f);
    }
    state.counters["ours_ms"] = median(game) * 1e3;
    state.counters["floor_ms"] = median(floor) * 1e3;
    state.counters["ratio"] = median(ratio);
    state.counters["quads"] = static_cast<double>(rec.draws.size());
    engine.reset();
  }
  SDL_DestroyTexture(disc);
}
BENCHMARK(BM_GlFrameOf500Pictures)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->ArgName("units")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

fs::path gameBinary(const char* name = "gravelpup") {
  if (const char* env = std::getenv("GP_GRAVELPUP"); env && *env && std::string(name) == "gravelpup") return env;
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path() / name;
}

// Spawns `bin` once; returns the wall time to its first-frame line, or a
// negative value. `exitSeconds`, if given, gets the time from that line to
// the process's end.
double spawnToFirstFrame(const fs::path& bin, const std::vector<std::string>& extraEnv, double& reported,
                         std::string& error, double* exitSeconds = nullptr) {
  if (!fs::exists(bin)) {
    error = "no game binary at " + bin.string() + " (set GP_GRAVELPUP)";
    return -1;
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.emplace_back("GP_EXIT_AFTER_FIRST_FRAME=1");
  env.emplace_back(std::string("GP_ASSET_DIR=") + GP_ASSET_DIR);
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) {
    error = "pipe failed";
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string path = bin.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    error = "cannot spawn " + path;
    return -1;
  }
  std::string out;
  char buf[256];
  double elapsed = -1;
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
    out.append(buf, static_cast<size_t>(n));
    if (out.find('\n') != std::string::npos) {
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      break;
    }
  }
  const auto line = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(pid, &status, 0);
  if (exitSeconds) *exitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - line).count();
  close(fds[0]);
  if (elapsed < 0) {
    error = "the game exited without presenting a frame: " + out;
    return -1;
  }
  if (std::sscanf(out.c_str(), "gravelpup: first frame after %lf ms", &reported) != 1) reported = -1;
  return elapsed;
}

void BM_FirstFrame(benchmark::State& state, bool x11, const char* binary) {
  std::vector<std::string> env;
  if (x11) {
    if (!std::getenv("DISPLAY")) {
      state.SkipWithError("no DISPLAY (run under Xvfb)");
      return;
    }
  } else {
    env.emplace_back("SDL_VIDEODRIVER=dummy");
  }
  double reportedSum = 0;
  for (auto _ : state) {
    double reported = 0;
    std::string error;
    const double s = spawnToFirstFrame(gameBinary(binary), env, reported, error);
    if (s < 0) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(s);
    reportedSum += reported;
  }
  state.counters["in_process_ms"] = reportedSum / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_FirstFrame, dummy, false, "gravelpup")->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, floor_dummy, false, "gravelpup-floor")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, x11, true, "gravelpup")->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Exit(benchmark::State& state) {
  const std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  for (auto _ : state) {
    double reported = 0, exitSeconds = 0;
    std::string error;
    if (spawnToFirstFrame(gameBinary(), env, reported, error, &exitSeconds) < 0) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(exitSeconds);
  }
}
BENCHMARK(BM_Exit)->Name("BM_Exit/dummy")->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
