#include "backend/raster/decode_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backend/raster/raster_renderer.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

// A decode that waits at a gate for "slow" and says which thread made what.
struct GatedDecode {
  std::mutex m;
  std::condition_variable cv;
  bool open = false, slowStarted = false;
  std::vector<std::pair<std::string, std::thread::id>> made;

  DecodeAhead::Decode fn() {
    return [this](const std::string& path, std::string& error) -> DecodeAhead::Result {
      std::unique_lock lock(m);
      made.emplace_back(path, std::this_thread::get_id());
      if (path == "slow") {
        slowStarted = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
      }
      if (path == "bad") {
        error = "bad is not a picture";
        return nullptr;
      }
      return std::make_shared<std::string>("pixels of " + path);
    };
  }
  void waitForSlow() {
    std::unique_lock lock(m);
    cv.wait(lock, [this] { return slowStarted; });
  }
  void release() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
};

std::string text(const DecodeAhead::Result& r) { return r ? *static_cast<std::string*>(r.get()) : "(null)"; }

// A load takes what the worker made, waiting for it and meanwhile decoding
// what is queued; a picture no worker has started is decoded by the load
// itself, and nothing is decoded twice.
TEST(DecodeAhead, LoadsTakeWhatIsMadeOrMakeWhatIsNotStarted) {
  GatedDecode d;
  DecodeAhead ahead(1, d.fn());
  ahead.prepare("slow");
  d.waitForSlow();
  ahead.prepare("queued");
  ahead.prepare("bad");
  ahead.prepare("queued");  // once is enough
  EXPECT_EQ(ahead.held(), 3u);

  DecodeAhead::Result r;
  std::string error;
  ASSERT_TRUE(ahead.take("queued", r, error));  // the one worker is busy: made here
  EXPECT_EQ(text(r), "pixels of queued");
  ASSERT_TRUE(ahead.take("bad", r, error));
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(error, "bad is not a picture");

  ahead.prepare("later");
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    d.release();
  });
  ASSERT_TRUE(ahead.take("slow", r, error));  // waits for the worker
  opener.join();
  EXPECT_EQ(text(r), "pixels of slow");
  EXPECT_EQ(ahead.held(), 1u);  // "later", made while waiting
  ASSERT_TRUE(ahead.take("later", r, error));
  EXPECT_EQ(text(r), "pixels of later");
  EXPECT_FALSE(ahead.take("slow", r, error));  // taken: no longer held
  EXPECT_FALSE(ahead.take("never", r, error));
  EXPECT_EQ(ahead.held(), 0u);

  std::lock_guard lock(d.m);
  ASSERT_EQ(d.made.size(), 4u);
  for (const auto& [path, thread] : d.made)
    EXPECT_EQ(thread == std::this_thread::get_id(), path != "slow") << path;
}

// Dropping lets go of everything, a picture being decoded included: its
// result is thrown away when done, and preparing it again makes it anew.
TEST(DecodeAhead, DropLetsGoEvenOfAPictureBeingDecoded) {
  GatedDecode d;
  DecodeAhead ahead(1, d.fn());
  ahead.prepare("slow");
  ahead.prepare("other");
  d.waitForSlow();
  ahead.drop();
  EXPECT_EQ(ahead.held(), 0u);
  DecodeAhead::Result r;
  std::string error;
  EXPECT_FALSE(ahead.take("slow", r, error));
  d.release();
  ahead.prepare("slow");
  ASSERT_TRUE(ahead.take("slow", r, error));
  EXPECT_EQ(text(r), "pixels of slow");
  std::lock_guard lock(d.m);
  EXPECT_EQ(std::count_if(d.made.begin(), d.made.end(), [](const auto& m) { return m.first == "other"; }), 0);
}

TEST(DecodeAhead, WithoutWorkersNothingIsPrepared) {
  GatedDecode d;
  DecodeAhead ahead(0, d.fn());
  ahead.prepare("queued");
  DecodeAhead::Result r;
  std::string error;
  EXPECT_EQ(ahead.held(), 0u);
  EXPECT_FALSE(ahead.take("queued", r, error));
}

struct Frame {
  std::vector<uint32_t> px = std::vector<uint32_t>(64 * 64);
  PixelTarget target{px.data(), 64, 64, 64 * 4, PixelFormat::Argb8888};
};

// The renderer gives the very texture, or the very failure, whether a picture
// was prepared or not.
TEST(DecodeAhead, PreparedPicturesLoadExactlyAsOthers) {
  const fs::path dir = fs::temp_directory_path() / ("gp-decode-ahead-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path good = fs::path(GP_ASSET_DIR) / "back.png";
  const fs::path cut = dir / "cut.png";
  {
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir / "text.png") << "not a picture";
  }
  Frame f1, f2;
  RasterRenderer plain(f1.target, 1), ahead(f2.target, 1);
  ahead.decodeAhead(2);
  const std::vector<fs::path> files{good, cut, dir / "text.png", dir / "missing.png"};
  for (const fs::path& p : files) ahead.prepareTexture(p.string());
  for (const fs::path& p : files) {
    SCOPED_TRACE(p.string());
    std::string e1, e2;
    TexturePtr t1 = plain.loadTexture(p.string(), e1), t2 = ahead.loadTexture(p.string(), e2);
    EXPECT_EQ(e1, e2);
    ASSERT_EQ(t1 == nullptr, t2 == nullptr);
    if (!t1) continue;
    EXPECT_EQ(t1->width, t2->width);
    EXPECT_EQ(t1->height, t2->height);
    // Drawn over the same frame, the two give the same pixels.
    for (auto* r : {&plain, &ahead}) {
      r->beginFrame({0.2, 0.4, 0.6, 1});
      const Quad q{Vec2{0, 0}, Vec2{64, 0}, Vec2{64, 64}, Vec2{0, 64}};
      r->drawTexture(r == &plain ? *t1 : *t2, {0, 0, double(t1->width), double(t1->height)}, q, {1, 1, 1, 1},
                     BlendMode::Normal);
      r->endFrame();
    }
    EXPECT_EQ(f1.px, f2.px);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gp
