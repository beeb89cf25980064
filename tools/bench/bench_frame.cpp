// Frame cost and start-up time.
//
//   BM_FrameOf500Pictures/N/R: one logic frame plus a software render at
//     1280 x 720 of a tree of 500 pictures of N x N content units (a 64 x 64
//     PNG with soft alpha; half of them rotated, a quarter mirrored), with
//     R = 0: SDL's software renderer, 1: our rasteriser on one thread,
//     2: our rasteriser on one thread per core (at most 8; the headless default).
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

void BM_FrameOf500Pictures(benchmark::State& state) {
  const double size = static_cast<double>(state.range(0));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = state.range(1) == 0 ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  std::unique_ptr<gp::SdlRenderer> renderer =
      sdl ? std::make_unique<gp::SdlRenderer>(sdl)
          : std::make_unique<gp::SdlRenderer>(surface, state.range(1) == 1 ? 1 : 0);
  gp::EngineServices services;
  services.renderer = renderer.get();
  services.assetDir = benchPicture().string();
  services.outputW = 1280;
  services.outputH = 720;
  auto owned = std::make_unique<gp::Engine>(services);
  gp::Engine& engine = *owned;

  std::vector<gp::Picture*> pics;
  gp::Random& rng = engine.random();
  for (int g = 0; g < 10; ++g) {
    gp::Group* group = engine.stage().insert(engine.newGroup());
    for (int i = 0; i < 50; ++i) {
      gp::Picture* p = group->insert(engine.newImage("disc.png", size, size));
      p->x = -40 + rng.fraction() * 560;
      p->y = rng.fraction() * 320;
      if (i % 2) p->rotation = rng.fraction() * 360;
      if (i % 4 == 1) p->xScale = -1;
      p->alpha = 0.75 + 0.25 * rng.fraction();
      pics.push_back(p);
    }
  }
  engine.addFrameListener([&] {
    for (gp::Picture* p : pics) {
      p->rotation += 1;
      p->x = p->x > 520 ? -40 : p->x + 0.5;
    }
  });
  for (auto _ : state) {
    engine.step();
    engine.render();
  }
  state.counters["pictures"] = static_cast<double>(pics.size());
  owned.reset();
  renderer.reset();
  if (sdl) SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrameOf500Pictures)
    ->ArgsProduct({{16, 32, 64}, {0, 1, 2}})
    ->ArgNames({"units", "raster"})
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
