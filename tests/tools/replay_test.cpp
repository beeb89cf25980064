/*
 * Checks the replay tool from its parts up to whole sessions. Script text and argument lists are
 * parsed in memory, and the parsed values or the error text are compared. The run tests then fill
 * an Options by hand, let run() play a short session in a temporary folder, and read back the
 * trace, dump, picture or timing table it wrote. They depend on run()'s exit code: 0 for success,
 * 2 for a path that cannot be opened. The tests share no state, since each run test has its own
 * folder.
 */
#include "replay/replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "storage/temp_dir.h"

namespace gp::replay {
namespace {

TEST(ReplayScript, ParsesEveryVerbAndNamesTheBadLine) {
  std::istringstream good(
      "# a comment\n"
      "\n"
      "10 down 42 38\n"
      "11 move 50.5 40 2\n"
      "12 up 51 41 2\n"
      "13 cancel 1 2\n"
      "14 key back down\n"
      "15 alert 2\n"
      "16 alert dismiss\n");
  std::vector<ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(parseScript(good, ev, err)) << err;
  // Nine lines give seven events: the comment and the blank line produce none.
  ASSERT_EQ(ev.size(), 7u);
  EXPECT_EQ(ev[1].verb, "move");
  EXPECT_EQ(ev[1].x, 50.5);
  EXPECT_EQ(ev[1].id, 2);
  EXPECT_EQ(ev[4].key, "back");
  EXPECT_EQ(ev[4].phase, "down");
  EXPECT_EQ(ev[5].button, 2);
  // "alert dismiss" is stored as button 0, while "alert 2" above keeps its number.
  EXPECT_EQ(ev[6].button, 0);

  // One fault per line: bad numbers, missing fields, unknown words and values out of range.
  // 4294967297 is 2^32 + 1, which would turn into a plausible 1 if it were narrowed to 32 bits
  // before the range check; 2147483648 is one more than a 32-bit int holds.
  for (const char* bad : {"x down 1 2", "5 down 1", "5 down a b", "5 key back sideways", "5 alert 4",
                          "5 jump 1 2", "-1 up 1 2", "5", "5 down nan 2", "5 down 1 inf", "5 down 1e300 2",
                          "5 down 1 -100001", "5 up 1 2 -1", "5 up 1 2 4294967297", "9999999999999999999 up 1 2",
                          "2147483648 up 1 2", "5 alert 4294967297"}) {
    SCOPED_TRACE(bad);
    std::istringstream in(std::string("# ok\n") + bad + "\n");
    std::vector<ScriptEvent> out;
    std::string e;
    EXPECT_FALSE(parseScript(in, out, e));
    EXPECT_EQ(e.rfind("line 2: ", 0), 0u) << e;
    EXPECT_EQ(e.find('\n'), std::string::npos) << e;
  }

  // The message names the field and cuts an echoed line short, escaped.
  const std::pair<std::string, std::string> named[] = {
      {"5 down nan 2", "line 1: x: "},
      {"5 down 1 -inf", "line 1: y: "},
      {"5 move 1 2 99999999999", "line 1: id: "},
      {"99999999999 move 1 2", "line 1: frame: "},
      {"5 hop\xff " + std::string(3000, 'z'), "line 1: verb: "},
  };
  for (const auto& [line, start] : named) {
    std::istringstream in(line + "\n");
    std::vector<ScriptEvent> out;
    std::string e;
    EXPECT_FALSE(parseScript(in, out, e));
    EXPECT_EQ(e.rfind(start, 0), 0u) << e;
    // The last case echoes a verb of over 3000 bytes, so the limit of 300 holds only if the echo
    // is cut; the raw 0xFF byte must not come through either.
    EXPECT_LT(e.size(), 300u) << e;
    EXPECT_EQ(e.find('\xff'), std::string::npos) << e;
  }
}

TEST(ReplayArgs, RejectsMalformedOptions) {
  // The words are taken by value because argv needs writable char pointers, and they must stay
  // alive until parseArgs returns. What the caller checks in the Options afterwards must therefore
  // not point into them.
  auto parse = [](std::vector<std::string> words, Options& o, std::string& err) {
    std::vector<char*> argv{const_cast<char*>("gravelpup-replay")};
    for (auto& w : words) argv.push_back(w.data());
    return parseArgs(int(argv.size()), argv.data(), o, err);
  };
  Options o;
  std::string err;
  ASSERT_TRUE(parse({"--frames", "20", "--size", "960x640", "--store-flag", "otherapp", "--store-flag",
                     "googleplus", "--dump", "5:a.json", "--shot", "6:b.png", "--seed", "9", "--switch-pace", "3"},
                    o, err))
      << err;
  EXPECT_EQ(o.frames, 20);
  EXPECT_EQ(o.width, 960);
  // A repeated option adds to the list in command-line order instead of replacing the earlier
  // value.
  EXPECT_EQ(o.storeFlags, (std::vector<std::string>{"otherapp", "googleplus"}));
  EXPECT_EQ(o.dumps[0], (std::pair<int, std::string>{5, "a.json"}));
  EXPECT_EQ(o.seed, 9u);
  EXPECT_EQ(o.switchPace, 3);
  // 4294967296 is 2^32 and would become 0 if cut to 32 bits. For the pace, 3 is accepted above
  // while 0 and 4 are refused here.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--frames", "-3"}, {"--size", "12"}, {"--dump", "nofile"}, {"--shot", "x:y.png"},
           {"--bogus", "1"}, {"--frames"}, {"--frames", "99999999999"}, {"--frames", "4294967296"},
           {"--dump", "4294967296:a.json"}, {"--seed", "-1"}, {"--seed", "4294967296"}, {"--threads", "0"}, {"--threads", "9"},
           {"--frame-times", ""}, {"--switch-pace", "0"}, {"--switch-pace", "4"}, {"--switch-pace", "1.5"}}) {
    Options b;
    std::string e;
    EXPECT_FALSE(parse(bad, b, e)) << bad[0];
    EXPECT_FALSE(e.empty());
  }
}

TEST(ReplayRun, WritesTraceDumpAndShot) {
  gp::testing::TempDir dir;
  const auto p = dir.path();
  {
    // The inner block closes the stream, so the script is on disk before run() reads it.
    std::ofstream script(p / "s.txt");
    script << "136 alert 1\n";  // answer the manager's alert after the hand-over
  }
  Options o;
  o.frames = 140;
  o.scene = "nosuchscene";  // the hand-over ends in the manager's alert
  o.width = 480;
  o.height = 320;
  o.assetDir = GP_ASSET_DIR;
  o.settingsDir = (p / "settings").string();
  o.scriptFile = (p / "s.txt").string();
  o.traceFile = (p / "t.jsonl").string();
  o.dumps = {{60, (p / "d.json").string()}};
  o.shots = {{60, (p / "f.png").string()}};
  ASSERT_EQ(run(o), 0);

  std::ifstream trace(o.traceFile);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(trace, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) {
    EXPECT_TRUE(l.contains("frame") && l.contains("ms") && l.contains("event")) << l;
    // The time follows from the frame number at 30 frames a second, rounded to three decimals, not
    // from a clock: frame 136 gives 4533.333 ms.
    EXPECT_DOUBLE_EQ(l["ms"].get<double>(), std::round(l["frame"].get<double>() * 1000.0 / 30 * 1000) / 1000);
  }
  // The error must fall in frame 136, the very frame in which the script presses the alert's
  // button.
  bool errorAfterOk = false;
  for (const auto& l : lines) errorAfterOk |= l["event"] == "error" && l["frame"] == 136;
  EXPECT_TRUE(errorAfterOk);

  std::ifstream dump(p / "d.json");
  const auto tree = nlohmann::json::parse(dump);
  ASSERT_NE(findInDump(tree, "splasheyes.png"), nullptr);
  EXPECT_TRUE(std::filesystem::file_size(p / "f.png") > 1000);

  Options missing = o;
  missing.scriptFile = (p / "nope.txt").string();
  EXPECT_EQ(run(missing), 2);
}

// Every frame drawn for its time changes nothing the game does.
TEST(ReplayRun, FrameTimesDrawEveryFrameAndKeepTheTrace) {
  gp::testing::TempDir dir;
  const auto p = dir.path();
  Options o;
  o.frames = 45;
  o.width = 480;
  o.height = 320;
  o.assetDir = GP_ASSET_DIR;
  o.settingsDir = (p / "a").string();
  o.traceFile = (p / "plain.jsonl").string();
  ASSERT_EQ(run(o), 0);
  // A fresh settings folder keeps the second run from starting with anything the first one saved,
  // which could make the traces differ.
  o.settingsDir = (p / "b").string();
  o.traceFile = (p / "timed.jsonl").string();
  o.frameTimesFile = (p / "times.tsv").string();
  o.rasterThreads = 2;
  ASSERT_EQ(run(o), 0);
  auto read = [](const std::filesystem::path& f) {
    std::ifstream in(f);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(p / "plain.jsonl"), read(p / "timed.jsonl"));

  std::ifstream times(o.frameTimesFile);
  std::string line;
  std::getline(times, line);
  EXPECT_EQ(line, "frame\tscene\tstep_ms\tdraw_ms\tdrawn\trss_mib");
  int frames = 0, drawn = 0;
  while (std::getline(times, line)) {
    std::istringstream row(line);
    int frame = 0, isDrawn = 0;
    std::string scene;
    // A row that ends early leaves the remaining values at -1, which the checks below reject.
    double step = -1, draw = -1, rss = -1;
    row >> frame >> scene >> step >> draw >> isDrawn >> rss;
    // Rows must be numbered from 1 without gaps or repeats.
    EXPECT_EQ(frame, ++frames) << line;
    EXPECT_TRUE(step >= 0 && draw >= 0) << line;
    EXPECT_GT(rss, 1) << line;
    drawn += isDrawn;
    if (frame == 1) {
      EXPECT_EQ(isDrawn, 1);
    }
  }
  EXPECT_EQ(frames, 45);
  EXPECT_GT(drawn, 1);

  // Reusing the options is fine here, as both traces have already been compared.
  o.frameTimesFile = p.string();  // a folder
  EXPECT_EQ(run(o), 2);
}

TEST(ReplayRun, RefusesBadPathsAndFailsOnAFailedWrite) {
  gp::testing::TempDir dir;
  const auto p = dir.path();
  Options o;
  o.frames = 3;
  o.width = 480;
  o.height = 320;
  o.assetDir = GP_ASSET_DIR;
  o.settingsDir = (p / "settings").string();

  Options scriptDir = o;
  scriptDir.scriptFile = p.string();
  EXPECT_EQ(run(scriptDir), 2);
  Options traceDir = o;
  traceDir.traceFile = p.string();
  EXPECT_EQ(run(traceDir), 2);
  Options traceNowhere = o;
  traceNowhere.traceFile = (p / "no" / "such" / "t.jsonl").string();
  EXPECT_EQ(run(traceNowhere), 2);

  Options dump = o;
  // Frame 2 lies within the three-frame run, so the write is really attempted. Only a non-zero
  // result is required, not a particular code.
  dump.dumps = {{2, (p / "no" / "d.json").string()}};
  EXPECT_NE(run(dump), 0);
  Options shot = o;
  shot.shots = {{2, (p / "no" / "f.png").string()}};
  EXPECT_NE(run(shot), 0);
}

TEST(ReplayRun, TextThatIsNotUtf8IsEscapedInTheTrace) {
  gp::testing::TempDir dir;
  const auto p = dir.path();
  std::filesystem::create_directories(p / "settings");
  // The text is broken twice: 0xFF and 0xFE never occur in UTF-8, and the object is not closed.
  gp::testing::writeFile(p / "settings" / "settings.json", "{\"k\xff\xfe\": 1");
  Options o;
  o.frames = 3;
  o.width = 480;
  o.height = 320;
  o.assetDir = GP_ASSET_DIR;
  // 0xC3 opens a two-byte sequence, but the "n" after it cannot continue one.
  o.platform = "Li\xc3nux\xff";
  o.settingsDir = (p / "settings").string();
  o.traceFile = (p / "t.jsonl").string();
  ASSERT_EQ(run(o), 0);
  std::ifstream trace(o.traceFile);
  int lines = 0;
  bool sawError = false;
  for (std::string line; std::getline(trace, line); ++lines) {
    const auto j = nlohmann::json::parse(line);  // throws on bad UTF-8
    sawError |= j["event"] == "error";
  }
  EXPECT_GT(lines, 0);
  EXPECT_TRUE(sawError);
}

}  // namespace
}  // namespace gp::replay
