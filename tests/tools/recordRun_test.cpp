// Whole runs of the real wormfall-record binary: repeatable outputs for a fixed time of day and
// key script, and the exit statuses with their one-line messages.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/scratch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wormfall {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Json traceIn(const fs::path& dir) {
    return Json::parse(slurp(dir / "trace.json"), nullptr, false);
}

fs::path scratch(const std::string& name) {
    return scratchDir("run-" + name);
}

// Runs the recorder with these arguments, no shell between.
Ran record(const std::vector<std::string>& args, const fs::path& dir) {
    const fs::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
    std::vector<char*> argv{const_cast<char*>(WORMFALL_RECORD)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Ran ran;
    int raw = 0;
    if (child > 0 && waitpid(child, &raw, 0) == child && WIFEXITED(raw))
        ran.status = WEXITSTATUS(raw);
    ran.out = slurp(outFile);
    ran.err = slurp(errFile);
    return ran;
}

std::vector<std::string> fullRun(const fs::path& out) {
    return {"--time-of-day", "43210.57",
            "--key",         "crawl:30=?",
            "--key",         "wait=x",
            "--snap",        "figure",
            "--snap",        "crawl:1",
            "--snap",        "crawl:30",
            "--snap",        "credit",
            "--snap",        "hop",
            "--snap",        "fall:3",
            "--snap",        "rise:5",
            "--snap",        "end",
            "--out",         out.string(),
            "--wav",         (out / "tone.wav").string()};
}

TEST(RecordRun, aFixedTimeOfDayAndScriptRepeatsEveryFileExactly) {
    const fs::path dir = scratch("repeat");
    const Ran first = record(fullRun(dir / "first"), dir);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const Ran second = record(fullRun(dir / "second/nested"), dir); // --out is created
    ASSERT_EQ(second.status, 0) << second.err;

    const std::vector<std::string> names{"figure.png", "crawl-1.png", "crawl-30.png", "credit.png",
                                         "hop.png",    "fall-3.png",  "rise-5.png",   "end.png",
                                         "trace.json", "tone.wav"};
    for (const std::string& name : names) {
        const std::string a = slurp(dir / "first" / name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == slurp(dir / "second/nested" / name)) << name;
    }
    // Snapshots of different moments differ: the files are the screens, not one picture.
    EXPECT_NE(slurp(dir / "first/crawl-1.png"), slurp(dir / "first/crawl-30.png"));

    const Json trace = traceIn(dir / "first");
    EXPECT_EQ(trace["crawlFrames"], 30);
    EXPECT_EQ(trace["polledKey"], "?");
    EXPECT_EQ(trace["landedCount"], 50);
    EXPECT_EQ(trace["placements"], 391);
    EXPECT_EQ(trace["end"], "cleared");
    EXPECT_EQ(trace["status"], 0);
    // The singles the run read and made, in their shortest text.
    EXPECT_EQ(trace["timeOfDay"].get<double>(), 43210.57);
    EXPECT_EQ(static_cast<float>(trace["turnAngle"].get<double>()), 2.49999881f);
    EXPECT_EQ(trace["tones"][0]["frequency"], 100);
    // 44 header bytes, then about 11 ms of 16-bit samples at 48 kHz.
    EXPECT_NEAR(static_cast<double>(slurp(dir / "first/tone.wav").size()), 44 + 2 * 527, 2);

    const Ran otherTime = record({"--time-of-day", "43210.58", "--key", "crawl:30=?", "--key",
                                  "wait=x", "--out", (dir / "other").string()},
                                 dir);
    ASSERT_EQ(otherTime.status, 0);
    EXPECT_NE(traceIn(dir / "other"), trace);
}

TEST(RecordRun, howARunEndsIsItsStatusAndTrace) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* end;
        const char* field;
        int value;
        const char* onStderr;
    } cases[] = {
        {{"--max-frames", "20"},
         3,
         "script ended",
         "crawlFrames",
         20,
         "wormfall-record: no key in 20 crawl frames\n"},
        {{"--key", "crawl:3=?"},
         3,
         "script ended",
         "crawlFrames",
         3,
         "wormfall-record: no key for waitKey on the credit path\n"},
        {{"--key", "crawl:5=break"}, 0, "break", "crawlFrames", 5, ""},
        {{"--key", "crawl:2=a", "--key", "fall:3=break"}, 0, "break", "fallSweeps", 3, ""},
        {{"--key", "crawl:2=up", "--key", "rise:10=b"},
         0,
         "key during the rise",
         "placements",
         9,
         ""},
        {{"--key", "crawl:2=a", "--key", "hop=b"}, 0, "key during the rise", "placements", 0, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path dir = scratch("end-" + std::to_string(++n));
        std::vector<std::string> args{"--time-of-day", "100", "--out", (dir / "out").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ran ran = record(args, dir);
        EXPECT_EQ(ran.status, c.status) << c.args[1] << ran.err;
        EXPECT_EQ(ran.err, c.onStderr) << c.args[1];
        const Json trace = traceIn(dir / "out");
        EXPECT_EQ(trace["end"], c.end) << c.args[1];
        EXPECT_EQ(trace[c.field], c.value) << c.args[1];
    }
}

TEST(RecordRun, aMalformedOptionIsOneLineNamingItAndStatusTwo) {
    const fs::path dir = scratch("malformed");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--key", "crawl:0=a"},
          {"--snap", "fall:x", "--out", (dir / "d").string()},
          {"--time-of-day", "later"},
          {"--max-frames"},
          {"--colour", "4"}}) {
        const Ran ran = record(args, dir);
        EXPECT_EQ(ran.status, 2) << args[0];
        EXPECT_EQ(ran.err.rfind("wormfall-record: " + args[0], 0), 0u) << ran.err;
        EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
        EXPECT_FALSE(fs::exists(dir / "d")); // nothing is written for a refused command line
    }
    const Ran help = record({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--time-of-day", "--key", "--snap", "--out", "--wav", "--max-frames", "--help"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(RecordRun, anUnwritableOutputIsReportedWithItsOwnStatus) {
    const fs::path dir = scratch("unwritable");
    std::ofstream(dir / "file") << "x";
    const Ran ran = record(
        {"--time-of-day", "100", "--key", "crawl:1=a", "--out", (dir / "file").string()}, dir);
    EXPECT_EQ(ran.status, 4);
    EXPECT_EQ(ran.err.rfind("wormfall-record: cannot write " + (dir / "file").string(), 0), 0u)
        << ran.err;
}

} // namespace
} // namespace wormfall
