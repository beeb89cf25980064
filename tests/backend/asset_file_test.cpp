// Asset files that are not what they seem, and asset names that lead out of
// the asset folder.
#include "engine/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "backend/raster/asset_files.h"
#include "backend/headless/headless.h"
#include "backend/sdl/wav_check.h"
#include "backend/raster/picture_file.h"
#include "engine/engine.h"
#include "storage/temp_dir.h"
#include "text/translations.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

class Errors : public TraceSink {
 public:
  void write(const nlohmann::json& e) override {
    if (e["event"] == "error") list.push_back(e["message"]);
  }
  std::vector<std::string> list;
};

// Opens `fifo` for writing after a while, so that a reader stuck in open()
// gets free, and says whether it had to.
class Rescue {
 public:
  explicit Rescue(fs::path fifo)
      : thread_([this, fifo] {
          // Up to 300 waits of 10 ms, about 3 seconds, ending early once done_ is set.
          for (int i = 0; i < 300 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          if (done_) return;
          // Set before open(), which for a FIFO waits until there is a reader.
          rescued_ = true;
          const int fd = ::open(fifo.c_str(), O_WRONLY);
          // A folder cannot be opened for writing, so fd is -1 if the path is one.
          if (fd >= 0) ::close(fd);
        }) {}
  bool finish() {
    // The join makes rescued_ final before it is read. It is also needed because destroying a
    // joinable std::thread ends the program, so each Rescue must be finished.
    done_ = true;
    thread_.join();
    return rescued_;
  }

 private:
  // Declared before thread_ because members are initialised in this order and the thread reads the
  // flags as soon as it runs.
  std::atomic<bool> done_{false}, rescued_{false};
  std::thread thread_;
};

TEST(AssetFiles, AFifoOrAFolderInTheAssetFolderIsRefusedAtOnce) {
  testing::TempDir tmp;
  fs::create_directories(tmp / "sheets");
  // Each entry adapts one loader to the same shape: it returns whether the load worked and puts
  // the reason in e.
  const std::vector<std::pair<std::string, std::function<bool(const std::string&, std::string&)>>> loaders = {
      {"picture.png",
       [](const std::string& p, std::string& e) {
         SoftImage img;
         return loadPicture(p, img, e);
       }},
      {"sound.wav", [](const std::string& p, std::string& e) { return checkWavFile(p, e); }},
      {"translations.json",
       [](const std::string& p, std::string& e) {
         text::Translations t;
         auto r = t.loadFile(p);
         e = r.error;
         return r.ok;
       }},
      {"sheets/s.json",
       [&tmp](const std::string&, std::string& e) {
         // Ignores the path it is given: the engine builds its own from the asset folder and the
         // sheet name, so "s" here must match sheets/s.json.
         EngineServices services;
         services.assetDir = tmp.path().string();
         Engine engine(services);
         Errors errors;
         engine.setTrace(&errors);
         const bool ok = engine.loadSheet("s") != nullptr;
         e = errors.list.empty() ? "" : errors.list[0];
         return ok;
       }},
  };
  for (const bool folder : {false, true}) {
    for (const auto& [name, load] : loaders) {
      SCOPED_TRACE(name + (folder ? " as a folder" : " as a FIFO"));
      const fs::path path = tmp / name;
      // The FIFO of the first pass is still there under this name in the second.
      fs::remove_all(path);
      if (folder)
        fs::create_directory(path);
      else
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      std::string error;
      // Started before the load, or nothing could free a loader that blocks.
      Rescue rescue(path);
      EXPECT_FALSE(load(path.string(), error));
      EXPECT_FALSE(rescue.finish()) << "blocked in open()";
      EXPECT_NE(error.find(folder ? "a folder" : "not a regular file"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
}

TEST(AssetFiles, NamesReadFromDataStayInsideTheAssetFolder) {
  // Two dots are refused as a whole path part, not inside a file name: a..b.png passes and a/..
  // does not. The last name has its length given so that it keeps the NUL, where a C call would
  // stop reading after the a.
  for (const auto& [name, inside] : std::vector<std::pair<std::string, bool>>{
           {"claw.png", true}, {"sheets/x.json", true}, {"a..b.png", true}, {"..png", true},
           {"", false}, {"/etc/passwd", false}, {"../x.png", false}, {"a/../../x.png", false},
           {"a/..", false}, {"..", false}, {std::string("a\0b.png", 7), false}})
    EXPECT_EQ(assetNameInside(name), inside) << name;

  // A sheet whose atlas leads out is refused with its reason; a picture or
  // sound asked for by such a name is not opened, and said so once.
  const std::string frames = R"("frames": [{"name": "f", "x": 0, "y": 0, "width": 1, "height": 1, "offsetX": 0, "offsetY": 0, "canvasWidth": 1, "canvasHeight": 1}])";
  for (const char* atlas : {"x.png", "/tmp/x.png", "../../x.png"}) {
    std::string error;
    const std::string json = std::string(R"({"name": "s", "atlas": ")") + atlas +
                             R"(", "atlasWidth": 4, "atlasHeight": 4, )" + frames + "}";
    const bool inside = std::string(atlas) == "x.png";
    EXPECT_EQ(SheetData::fromJson(json, error) != nullptr, inside) << atlas << ": " << error;
    if (!inside) {
      EXPECT_NE(error.find("atlas"), std::string::npos) << error;
    }
  }
  testing::TempDir tmp;
  EngineServices services;
  // This folder is not created here, so the messages must come from the check of the name and not
  // from an attempt to open.
  services.assetDir = (tmp / "assets").string();
  Engine engine(services);
  Errors errors;
  engine.setTrace(&errors);
  EXPECT_EQ(engine.loadTexture("../secret.png"), nullptr);
  EXPECT_EQ(engine.loadTexture("../secret.png"), nullptr);
  EXPECT_EQ(engine.loadSheet("../../etc/s"), nullptr);
  engine.loadSound("/dev/zero");
  // Four calls but three errors, because the texture name asked for twice is reported once.
  ASSERT_EQ(errors.list.size(), 3u);
  for (const auto& e : errors.list) EXPECT_NE(e.find("outside the asset folder"), std::string::npos) << e;
}

}  // namespace
}  // namespace gp
