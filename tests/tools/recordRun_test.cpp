// Whole runs of the real wormfall-record binary: repeatable outputs for a fixed time of day and
// key script, and every way a command can end, with its status, its lines and its files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/scratch.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace wormfall {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// What one command left behind. A default-built Ran keeps status -1, which no expected status in
// the tables equals, so a command that could not be started or waited for fails its test instead
// of passing as a clean exit.
struct Ran {
    int status = -1; // as a shell shows it: 128 + the number for a signal
    std::string out, err;
    long peakKib = 0; // the most memory the command held at once (its resident set)
};

// A file that cannot be opened reads as an empty string, because the stream iterator is at its end
// from the start. A test that compares two files must therefore first check that one of them is
// not empty, or two missing files would count as equal.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The last argument turns parse exceptions off: a missing or malformed trace comes back as a
// discarded value. Looking up a field by name in that value throws, so a test that reads fields
// still fails when the trace is not there.
Json traceIn(const fs::path& dir) {
    return Json::parse(slurp(dir / "trace.json"), nullptr, false);
}

// The temporary files left under dir.
std::vector<std::string> temporaries(const fs::path& dir) {
    std::vector<std::string> found;
    std::error_code error;
    // With the error_code overload a folder that cannot be opened gives an empty walk rather than
    // an exception. The suffix .tmp is what marks a file as temporary here, so it must match the
    // names the recorder gives its unfinished files.
    for (const auto& entry : fs::recursive_directory_iterator(dir, error))
        if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
    return found;
}

// One command and the conditions it runs under. The case tables fill it by position, as in
// {command, 0, SIGTERM}, so the order of the members is part of its use.
struct Shell {
    std::string command;    // for sh -c; $R is the recorder, $D the folder for its files
    long fileSizeLimit = 0; // bytes, 0 for none; a write past it fails (SIGXFSZ is ignored)
    int signal = 0;         // sent to the command once a temporary file shows up under $D
};

// Everything the other end writes into the pipe, until it closes it.
std::string drain(int fd) {
    // Meant to run on a thread of its own, one per pipe. It takes over the descriptor and closes
    // it when done, so the caller must not close the read end as well.
    std::string text;
    char chunk[4096];
    // A read of 0 is the end of the pipe, which comes when every copy of the write end is closed.
    // An interrupted read is tried again; another error ends the loop and returns what had
    // arrived.
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        // Appending by length keeps zero bytes, which matters when a command writes a GIF to
        // standard output.
        text.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

// Runs the command with $D set to `files`. Its output comes through pipes, which the file-size
// limit does not cut.
Ran run(const Shell& shell, const fs::path& files) {
    // The steps depend on their order: make the pipes, fork, close the parent's write ends, start
    // both readers, signal if asked, reap the child, then collect the text. Reading has to start
    // before the wait, since a pipe holds a limited amount and a command blocked on a full one
    // would not exit.
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        // The child leaves through _exit, so it neither flushes stdio buffers copied from the test
        // process nor runs that process's exit handlers. 126 and 127 below follow the shell's own
        // numbers for a command that could not be run.
        if (dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
        // Descriptors 1 and 2 now hold the pipes. The four originals would be inherited through
        // exec, so a command that closes its standard output with >&- would still have the pipe
        // open under another number.
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        if (shell.fileSizeLimit > 0) {
            // The hard limit is lowered along with the soft one, so an unprivileged command cannot
            // raise it again.
            const rlimit limit{static_cast<rlim_t>(shell.fileSizeLimit),
                               static_cast<rlim_t>(shell.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
            // By default SIGXFSZ would kill the command at the limit. Ignored, it lets the write
            // fail with EFBIG, which is the "File too large" in the expected lines. An ignored
            // signal stays ignored through exec, so setting it here reaches the recorder.
            std::signal(SIGXFSZ, SIG_IGN);
        }
        // Set in the child after the fork, so the test process keeps its own environment. The case
        // tables can then name the recorder and its folder as $R and $D, without knowing either
        // path.
        setenv("R", WORMFALL_RECORD, 1);
        setenv("D", files.c_str(), 1);
        // Every command in the tables ends by calling exec on the recorder, which therefore takes
        // over the shell's process id. The signal, the exit status and the memory figure below
        // thus belong to the recorder itself and not to a shell waiting for it. The cast matters
        // because the end of a variadic list must be passed as a pointer.
        execl("/bin/sh", "sh", "-c", shell.command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held these write ends open, the readers would not see the end of the pipes
    // and the get() calls below would block for good.
    close(out[1]);
    close(err[1]);
    // One thread for each stream, so that a command filling one pipe is not held up while the
    // other is being read.
    auto outText = std::async(std::launch::async, drain, out[0]);
    auto errText = std::async(std::launch::async, drain, err[0]);
    Ran ran;
    int raw = 0;
    if (shell.signal != 0) {
        // The signal must arrive while an output is half-written, and a temporary file appearing
        // is the sign of that. The deadline keeps a command that makes no such file from hanging
        // the test: after 30 seconds the signal is sent anyway.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // If the command ends by itself first, this waitpid reaps it. The wait4 below then finds
        // no child, the status stays -1 and the case fails, as it should when the signal did not
        // interrupt anything.
        while (temporaries(files).empty() && waitpid(child, &raw, WNOHANG) == 0 &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        kill(child, shell.signal);
    }
    rusage usage{};
    // wait4 rather than waitpid, because it also reports the resources of this one child. The peak
    // is taken from ru_maxrss, which Linux counts in KiB.
    if (child > 0 && wait4(child, &raw, 0, &usage) == child) {
        // WEXITSTATUS means something only for a normal exit, so death by signal is tested first.
        // SIGTERM is 15 and gives 143, SIGINT 130 and SIGHUP 129, the three numbers the --help
        // case expects to see listed.
        ran.status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
        ran.peakKib = usage.ru_maxrss;
    }
    ran.out = outText.get();
    ran.err = errText.get();
    return ran;
}

// Tests that run many cases add a running number to the name, so that what one case wrote is not
// taken for the output of another.
fs::path filesFor(const std::string& name) {
    const fs::path files = scratchDir("run-" + name) / "d";
    fs::create_directories(files);
    return files;
}

// The recorder with these arguments, each passed as it is.
Ran record(const std::vector<std::string>& args, const fs::path& files) {
    // Puts each argument in single quotes, so the shell leaves characters such as ? and $ alone. A
    // quote inside an argument closes the string, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    std::string command = "exec \"$R\"";
    for (const std::string& a : args) {
        command += " '";
        for (char c : a)
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "'";
    }
    // The size limit and the signal stay 0, so a run started this way goes to its own end.
    return run({command}, files);
}

// One script that reaches every moment it snaps: a key at crawl frame 30, then one for the wait
// that follows. Only the output paths depend on the argument, so two calls with different folders
// ask for the same run.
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
    const fs::path dir = filesFor("repeat");
    // Both runs share one scratch folder but write to separate subfolders, so the second cannot
    // overwrite what it is compared with.
    const Ran first = record(fullRun(dir / "first"), dir);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const Ran second = record(fullRun(dir / "second/nested"), dir); // --out is created
    ASSERT_EQ(second.status, 0) << second.err;

    // A snapshot's file is named after its moment with the colon turned into a hyphen: crawl:30 is
    // written as crawl-30.png.
    const std::vector<std::string> names{"figure.png", "crawl-1.png", "crawl-30.png", "credit.png",
                                         "hop.png",    "fall-3.png",  "rise-5.png",   "end.png",
                                         "trace.json", "tone.wav"};
    for (const std::string& name : names) {
        // The check for an empty file comes first because slurp gives the same empty string for
        // two missing files. Comparing inside EXPECT_TRUE keeps a mismatch from printing whole
        // binary files; the name is enough to find them.
        const std::string a = slurp(dir / "first" / name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == slurp(dir / "second/nested" / name)) << name;
    }
    // Snapshots of different moments differ: the files are the screens, not one picture.
    EXPECT_NE(slurp(dir / "first/crawl-1.png"), slurp(dir / "first/crawl-30.png"));

    const Json trace = traceIn(dir / "first");
    // Frame 30 is where the script types its ?, so the count and the key follow from the
    // arguments. The landed and placement counts are fixed results of this time of day and change
    // if the run's arithmetic or order of steps does.
    EXPECT_EQ(trace["crawlFrames"], 30);
    EXPECT_EQ(trace["polledKey"], "?");
    EXPECT_EQ(trace["landedCount"], 50);
    EXPECT_EQ(trace["placements"], 391);
    EXPECT_EQ(trace["end"], "cleared");
    EXPECT_EQ(trace["status"], 0);
    // The singles the run read and made, in their shortest text.
    EXPECT_EQ(trace["timeOfDay"].get<double>(), 43210.57);
    // The text names a single, so it is narrowed before comparing. The time of day above needs no
    // narrowing: its shortest text, 43210.57, parses to the same double as the literal, whereas
    // the single itself widened to a double is 43210.5703125 and would not match.
    EXPECT_EQ(static_cast<float>(trace["turnAngle"].get<double>()), 2.49999881f);
    EXPECT_EQ(trace["tones"][0]["frequency"], 100);
    // 44 header bytes, then about 11 ms of 16-bit samples at 48 kHz.
    EXPECT_NEAR(static_cast<double>(slurp(dir / "first/tone.wav").size()), 44 + 2 * 527, 2);

    // The same script a hundredth of a second later. Singles near 43210 lie 1/256, about 0.0039,
    // apart, so 43210.57 and 43210.58 are still two different inputs once rounded.
    const Ran otherTime = record({"--time-of-day", "43210.58", "--key", "crawl:30=?", "--key",
                                  "wait=x", "--out", (dir / "other").string()},
                                 dir);
    ASSERT_EQ(otherTime.status, 0);
    EXPECT_NE(traceIn(dir / "other"), trace);
}

TEST(RecordRun, howARunEndsIsItsStatusAndTrace) {
    // Each row names its script, then how the run must end. The field and value pin how far it
    // got, for example crawlFrames 5 for a break typed at crawl frame 5. The first option's value,
    // args[1], labels a failure, so every row needs at least two arguments.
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
        // "Hit any key to return to system" after a break waits for a key as the credit does.
        {{"--key", "crawl:5=break"},
         3,
         "script ended",
         "crawlFrames",
         5,
         "wormfall-record: no key for waitKey after the break\n"},
        {{"--key", "crawl:5=break", "--key", "wait=x"}, 0, "break", "crawlFrames", 5, ""},
        {{"--key", "crawl:2=a", "--key", "fall:3=break", "--key", "wait=x"},
         0,
         "break",
         "fallSweeps",
         3,
         ""},
        // On the credit path the credit's wait takes the break and its key, then the break's
        // wait takes the next.
        {{"--key", "crawl:3=?", "--key", "wait=break", "--key", "wait=x"},
         3,
         "script ended",
         "crawlFrames",
         3,
         "wormfall-record: no key for waitKey after the break\n"},
        {{"--key", "crawl:3=?", "--key", "wait=break", "--key", "wait=x", "--key", "wait=y"},
         0,
         "break",
         "crawlFrames",
         3,
         ""},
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
        const fs::path dir = filesFor("end-" + std::to_string(++n));
        // The fixed time makes counts such as the 9 placements repeatable. The row's own options
        // are added after these.
        std::vector<std::string> args{"--time-of-day", "100", "--out", (dir / "out").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ran ran = record(args, dir);
        EXPECT_EQ(ran.status, c.status) << c.args[1] << ran.err;
        EXPECT_EQ(ran.err, c.onStderr) << c.args[1];
        // The trace is expected for status 3 too: a run whose script ran out still writes how far
        // it came.
        const Json trace = traceIn(dir / "out");
        EXPECT_EQ(trace["end"], c.end) << c.args[1];
        EXPECT_EQ(trace[c.field], c.value) << c.args[1];
    }
}

// Every hostile or failing command: its status, its lines on standard error, and that no file is
// half-written or lost. "before" files are made first and must still hold what they held.
TEST(RecordRun, everyCommandEndsWithItsDocumentedStatusAndLines) {
    // With "crawl:1=" in front the value has 100008 characters, the number in the expected
    // message. The whole command goes to sh as one argument, and Linux limits a single argument to
    // 128 KiB, so this string has little room to grow.
    const std::string longKey(100000, '0');
    // Rows stop after the last member they need; the defaults switch the remaining checks off.
    // Members are filled by position, so a new one belongs at the end.
    const struct {
        const char* what;
        // The size limits are there to stop an output partway, and a limit applies to each file
        // the command writes, not to their sum. The signal rows allow 2000000000 frames and type
        // no key, so the run is still going when the signal comes.
        Shell shell;
        // When several things go wrong, one status wins. With --max-frames 20 and a 300-byte limit
        // the script runs out, which is 3, and the trace cannot be written, which is 4: the
        // command ends with 4, yet both lines appear on standard error.
        int status;
        // The order of lines counts as well: first the script running out or the keys never typed,
        // then the moments not reached, then the outputs that could not be written.
        std::string err; // exactly, with $D for the files' folder
        // These share their names with outputs of the command. The row with SIGTERM after two
        // snapshots shows the rule: though both moments may have passed, the old files must stay
        // until the run completes.
        std::vector<std::string> before = {};
        std::vector<std::string> written = {}; // there and not empty
        std::vector<std::string> absent = {};
        // A JSON object whose fields are looked up in the trace. It needs a command that writes to
        // $D/out; null skips the check.
        const char* traceHas = nullptr; // fields the trace in $D/out holds
        // Pieces to find anywhere in standard output, so the help text may change around them.
        std::vector<std::string> outHas = {};
    } cases[] = {
        // Nothing half-written: a full disk or a signal leaves what was there before.
        {"a GIF that does not fit keeps the GIF before it",
         {R"(exec "$R" --time-of-day 43200 --key crawl:120='?' --key wait=x --gif "$D/run.gif")",
          100000},
         4,
         "wormfall-record: cannot write $D/run.gif: Write failed (disk full?)\n",
         {"run.gif"}},
        {"snapshots and trace that do not fit keep the files before them",
         {R"(exec "$R" --time-of-day 100 --key crawl:5=x --snap end --out "$D/out")", 300},
         4,
         "wormfall-record: cannot write $D/out/end.png: File too large\n"
         "wormfall-record: cannot write $D/out/trace.json: File too large\n",
         {"out/end.png", "out/trace.json"}},
        {"a WAV that does not fit keeps the WAV before it",
         {R"(exec "$R" --time-of-day 100 --key crawl:5=x --wav "$D/tone.wav")", 1000},
         4,
         "wormfall-record: cannot write $D/tone.wav: File too large\n",
         {"tone.wav"}},
        {"SIGTERM while the GIF is written",
         {R"(exec "$R" --time-of-day 100 --max-frames 2000000000 --gif "$D/run.gif")", 0, SIGTERM},
         128 + SIGTERM,
         "",
         {"run.gif"}},
        {"SIGINT while the GIF is written",
         {R"(exec "$R" --time-of-day 100 --max-frames 2000000000 --gif "$D/run.gif")", 0, SIGINT},
         128 + SIGINT,
         "",
         {"run.gif"}},
        {"SIGHUP while the GIF is written",
         {R"(exec "$R" --time-of-day 100 --max-frames 2000000000 --gif "$D/run.gif")", 0, SIGHUP},
         128 + SIGHUP,
         "",
         {"run.gif"}},
        {"SIGTERM after snapshots were taken keeps the snapshots before them",
         {R"(exec "$R" --time-of-day 100 --max-frames 2000000000 --snap crawl:1 --snap crawl:2 )"
          R"(--out "$D/out")",
          0, SIGTERM},
         128 + SIGTERM,
         "",
         {"out/crawl-1.png", "out/crawl-2.png"}},
        {"a new --out folder is made before the GIF in it is started",
         {R"(exec "$R" --time-of-day 100 --key crawl:5=x --out "$D/new/out" )"
          R"(--gif "$D/new/out/run.gif")"},
         0,
         "",
         {},
         {"new/out/run.gif", "new/out/trace.json"}},
        {"an output folder that is a file",
         {R"(exec "$R" --time-of-day 100 --key crawl:1=a --out "$D/out/trace.json")"},
         4,
         "wormfall-record: cannot write $D/out/trace.json: Not a directory\n",
         {"out/trace.json"}},
        // A failure is a failure; a key never typed is told of.
        {"a snapshot the run never reached, after everything else is written",
         {R"(exec "$R" --time-of-day 100 --key crawl:5=x --snap credit --snap end --out "$D/out")"},
         5,
         "wormfall-record: no snapshot at credit: the run did not get there\n",
         {},
         {"out/end.png", "out/trace.json"},
         {"out/credit.png"}},
        {"a GIF end the run never reached",
         {R"(exec "$R" --time-of-day 100 --key crawl:5=x --gif "$D/run.gif" --gif-until credit)"},
         5,
         "wormfall-record: the GIF holds the whole run: it did not get to credit\n",
         {},
         {"run.gif"}},
        {"keys never typed are warned of, the status is the run's",
         {R"(exec "$R" --time-of-day 100 --key crawl:5=x --key crawl:9=y --key wait=z)"},
         0,
         "wormfall-record: warning: --key crawl:9=y was never typed: the run did not get there\n"
         "wormfall-record: warning: --key wait=z was never typed: the run did not get there\n"},
        {"the script running out wins over a snapshot missed",
         {R"(exec "$R" --time-of-day 100 --key crawl:3=? --snap end --out "$D/out")"},
         3,
         "wormfall-record: no key for waitKey on the credit path\n"
         "wormfall-record: no snapshot at end: the run did not get there\n",
         {},
         {"out/trace.json"}},
        {"an output not written wins over the script running out",
         {R"(exec "$R" --time-of-day 100 --max-frames 20 --out "$D/out")", 300},
         4,
         "wormfall-record: no key in 20 crawl frames\n"
         "wormfall-record: cannot write $D/out/trace.json: File too large\n"},
        {"an output not written wins over a snapshot missed and a key never typed",
         {R"(exec "$R" --time-of-day 100 --key crawl:5=x --key crawl:6=y --snap credit )"
          R"(--snap end --out "$D/out")",
          300},
         4,
         "wormfall-record: warning: --key crawl:6=y was never typed: the run did not get there\n"
         "wormfall-record: no snapshot at credit: the run did not get there\n"
         "wormfall-record: cannot write $D/out/end.png: File too large\n"
         "wormfall-record: cannot write $D/out/trace.json: File too large\n"},
        // Options through CLI11, numbers plain decimals, one line and status 2 for a bad one.
        {"--name=value",
         {R"(exec "$R" --time-of-day=100 --key=crawl:5=x "--out=$D/out")"},
         0,
         "",
         {},
         {"out/trace.json"},
         {},
         R"({"timeOfDay": 100, "crawlFrames": 5, "polledKey": "x"})"},
        {"a count with a leading zero is a decimal",
         {R"(exec "$R" --time-of-day 100 --max-frames 010 --out "$D/out")"},
         3,
         "wormfall-record: no key in 10 crawl frames\n",
         {},
         {},
         {},
         R"({"crawlFrames": 10})"},
        {"a hexadecimal count",
         {R"(exec "$R" --max-frames 0x10 --out "$D/out")"},
         2,
         "wormfall-record: --max-frames: malformed value '0x10' (a whole number from 1 to "
         "2000000000)\n",
         {},
         {},
         {"out"}},
        {"a count past the limit",
         {R"(exec "$R" --max-frames 2000000001)"},
         2,
         "wormfall-record: --max-frames: malformed value '2000000001' (a whole number from 1 to "
         "2000000000)\n"},
        {"a crawl frame past the limit",
         {R"(exec "$R" --key crawl:2000000001=a)"},
         2,
         "wormfall-record: --key: malformed value 'crawl:2000000001=a' (N of crawl:N is a whole "
         "number from 1 to 2000000000)\n"},
        {"a hexadecimal crawl frame",
         {R"(exec "$R" --key crawl:0x10=a)"},
         2,
         "wormfall-record: --key: malformed value 'crawl:0x10=a' (N of crawl:N is a whole number "
         "from 1 to 2000000000)\n"},
        {"a hexadecimal time of day",
         {R"(exec "$R" --time-of-day 0x10)"},
         2,
         "wormfall-record: --time-of-day: malformed value '0x10' (seconds since midnight, a "
         "plain decimal from 0 to below 86400)\n"},
        {"a time of day after a space",
         {R"(exec "$R" --time-of-day ' 12')"},
         2,
         "wormfall-record: --time-of-day: malformed value ' 12' (seconds since midnight, a "
         "plain decimal from 0 to below 86400)\n"},
        {"an endless time of day",
         {R"(exec "$R" --time-of-day inf)"},
         2,
         "wormfall-record: --time-of-day: malformed value 'inf' (seconds since midnight, a "
         "plain decimal from 0 to below 86400)\n"},
        {"a count after a space",
         {R"(exec "$R" --max-frames ' 12')"},
         2,
         "wormfall-record: --max-frames: malformed value ' 12' (a whole number from 1 to "
         "2000000000)\n"},
        {"a 100,000-character key is echoed cut",
         {R"(exec "$R" --key "crawl:1=)" + longKey + "\""},
         2,
         "wormfall-record: --key: malformed value 'crawl:1=00000000000000000000000000000000'... "
         "(100008 characters) (KEY is one character or a key name; see --help)\n"},
        {"an unknown option",
         {R"(exec "$R" --colour 4)"},
         2,
         "wormfall-record: --colour: unknown option (see --help)\n"},
        {"an argument that is no option",
         {R"(exec "$R" extra)"},
         2,
         "wormfall-record: extra: not an option (see --help)\n"},
        {"a value missing at the end",
         {R"(exec "$R" --max-frames)"},
         2,
         "wormfall-record: --max-frames: 1 required N missing\n"},
        {"a value missing before the next option, nothing written",
         {R"(cd "$D" && exec "$R" --out --snap end)"},
         2,
         "wormfall-record: --out: a value is missing ('--snap' is taken for an option)\n",
         {},
         {},
         {"--snap"}},
        {"a malformed snapshot moment, nothing written",
         {R"(exec "$R" --snap fall:x --out "$D/out")"},
         2,
         "wormfall-record: --snap: malformed value 'fall:x' (N of fall:N is a whole number from "
         "1 to 2000000000)\n",
         {},
         {},
         {"out"}},
        {"a snapshot with nowhere to go",
         {R"(exec "$R" --snap end)"},
         2,
         "wormfall-record: --snap: needs --out DIR to write to\n"},
        {"--version",
         {R"(exec "$R" --version)"},
         0,
         "",
         {},
         {},
         {},
         nullptr,
         {"wormfall-record " WORMFALL_VERSION "\n"}},
        {"--help states the limits and the statuses",
         {R"(exec "$R" --help)"},
         0,
         "",
         {},
         {},
         {},
         nullptr,
         {"--max-frames N", "(N from 1 to 2000000000;", "--version",
          "crawl:N   just before the poll of crawl frame N, N from 1 to 2000000000",
          "4 when an output could not be written", "5 when a --snap or --gif-until moment",
          "(130, 143, 129)", "the first\nof these wins: the signal, 4, the run's own 1 or 3, 5."}},
        {"--help that cannot be written",
         {R"(exec "$R" --help >/dev/full)"},
         4,
         "wormfall-record: cannot write to standard output: No space left on device\n"},
        {"--version that cannot be written",
         {R"(exec "$R" --version >/dev/full)"},
         4,
         "wormfall-record: cannot write to standard output: No space left on device\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The number is the row's position in the table, which leads from a folder left by a
        // failure back to its case.
        const fs::path files = filesFor("case-" + std::to_string(++n));
        for (const std::string& name : c.before) {
            fs::create_directories((files / name).parent_path());
            // The unnamed stream is closed at the end of this statement, so the text is on disk
            // before the command starts.
            std::ofstream(files / name) << "before";
        }
        const Ran ran = run(c.shell, files);
        EXPECT_EQ(ran.status, c.status);
        std::string err = c.err;
        // Replaces every $D, since some rows name two files. Each search begins at the front
        // again, so the loop ends only if the scratch path itself does not contain "$D".
        for (std::size_t at; (at = err.find("$D")) != std::string::npos;)
            err.replace(at, 2, files.string());
        EXPECT_EQ(ran.err, err);
        // Checked for every row, those ended by a signal included: the recorder must remove its
        // unfinished files before it goes. Comparing with an empty list makes a failure print the
        // paths left behind.
        EXPECT_EQ(temporaries(files), std::vector<std::string>{});
        for (const std::string& name : c.before)
            EXPECT_EQ(slurp(files / name), "before") << name;
        // file_size throws for a missing file, so existence is tested first and a missing file
        // counts as 0 bytes, which fails with its name.
        for (const std::string& name : c.written)
            EXPECT_GT(fs::exists(files / name) ? fs::file_size(files / name) : 0, 0u) << name;
        for (const std::string& name : c.absent)
            EXPECT_FALSE(fs::exists(files / name)) << name;
        if (c.traceHas) {
            const Json trace = traceIn(files / "out");
            const Json wanted = Json::parse(c.traceHas);
            // Compares just the fields the row names; others in the trace are ignored. JSON
            // numbers compare by value, so 100 here also matches a trace that holds 100.0.
            for (const auto& [field, value] : wanted.items())
                EXPECT_EQ(trace[field], value) << field;
        }
        for (const std::string& text : c.outHas)
            EXPECT_NE(ran.out.find(text), std::string::npos) << text;
    }
}

// A path that is a symbolic link: followed to the file it leads to, which is replaced, or to a
// device, which is written; refused when it leads to nothing there. The link is never replaced
// and no file is made beside it or where it leads.
TEST(RecordRun, aLinkIsFollowedOrRefusedNeverReplaced) {
    const struct {
        const char* what;
        // Stored in the link as written, so a relative target is resolved from $D, where the link
        // lies. /proc/self/fd/1 is looked up by the process that opens it and so means the
        // recorder's own standard output.
        std::string leadsTo;
        std::string command; // run in $D; the link is "link"
        int status;
        std::string err;
        bool fileReplaced = false; // $D/file, "before" until then, holds the GIF
        // For the rows that close standard output first with >&-, nothing may arrive here. A newly
        // opened file takes the lowest free descriptor, which is then 1, so the link could lead
        // into another output of the same run; the row with several outputs covers that.
        bool gifOnStdout = false;
    } cases[] = {
        {"to a file", "file", R"(exec "$R" --time-of-day 100 --key crawl:5=x --gif link)", 0, "",
         true},
        {"to a file through a link to its folder", "./here/file",
         R"(ln -s . here && exec "$R" --time-of-day 100 --key crawl:5=x --gif link)", 0, "", true},
        {"to nothing", "nowhere/run.gif",
         R"(exec "$R" --time-of-day 100 --key crawl:5=x --gif link)", 4,
         "wormfall-record: cannot write link: a symbolic link to 'nowhere/run.gif', which is not "
         "there (a link is followed, never replaced)\n"},
        {"to a file not there", "absent.wav",
         R"(exec "$R" --time-of-day 100 --key crawl:5=x --wav link)", 4,
         "wormfall-record: cannot write link: a symbolic link to 'absent.wav', which is not "
         "there (a link is followed, never replaced)\n"},
        {"to standard output, closed", "/proc/self/fd/1",
         R"(exec "$R" --time-of-day 100 --key crawl:5=x --gif link >&-)", 4,
         "wormfall-record: cannot write link: it leads to standard output, which is closed\n"},
        {"to standard output, closed, with other outputs opened first", "/proc/self/fd/1",
         R"(exec "$R" --time-of-day 100 --key crawl:5=x --snap end --out o --gif o/run.gif )"
         R"(--wav link >&-)",
         4, "wormfall-record: cannot write link: it leads to standard output, which is closed\n"},
        {"to standard output, a pipe", "/proc/self/fd/1",
         R"(exec "$R" --time-of-day 100 --key crawl:5=x --gif link)", 0, "", false, true},
        {"to a device that takes nothing", "/dev/full",
         R"(exec "$R" --time-of-day 100 --key crawl:5=x --wav link)", 4,
         "wormfall-record: cannot write link: No space left on device\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path files = filesFor("link-" + std::to_string(++n));
        // Present in every row, also where the link leads elsewhere, so that each row shows
        // whether an unrelated file was touched.
        std::ofstream(files / "file") << "before";
        fs::create_symlink(c.leadsTo, files / "link");
        // Running inside $D lets the commands use bare names, and the messages then quote "link"
        // as typed, with no folder to fill in.
        const Ran ran = run({"cd \"$D\" && " + c.command}, files);
        EXPECT_EQ(ran.status, c.status);
        EXPECT_EQ(ran.err, c.err);
        // is_symlink and read_symlink look at the link itself. A recorder that renamed its
        // finished file over the link would leave a regular file here and fail.
        EXPECT_TRUE(fs::is_symlink(files / "link"));
        EXPECT_EQ(fs::read_symlink(files / "link"), c.leadsTo);
        // "before" and the GIF signature are both six characters long, so one cut serves either
        // outcome. For an empty string the cut is empty too, which is what standard output must be
        // when no GIF goes there.
        EXPECT_EQ(slurp(files / "file").substr(0, 6), c.fileReplaced ? "GIF89a" : "before");
        EXPECT_EQ(ran.out.substr(0, 6), c.gifOnStdout ? "GIF89a" : "");
        // Nothing new beside the link, nor where it leads.
        for (const auto& entry : fs::recursive_directory_iterator(files)) {
            // Two rows add names of their own: "here" is the folder link one command makes, and
            // "o" the output folder of another. The walk does not follow links to folders, so
            // "here", which leads back to $D, does not make it endless.
            const std::string name = entry.path().lexically_relative(files).string();
            EXPECT_TRUE(name == "file" || name == "link" || name == "here" || name == "o" ||
                        name.starts_with("o/"))
                << name;
        }
    }
}

// Two outputs that name one file, however it is spelt, would leave only the one written last:
// refused before anything runs.
TEST(RecordRun, twoOutputsNamingOneFileAreRefused) {
    // Each row spells one file in two ways: with a dot, as an absolute path, through a folder that
    // is not there, through a link to a folder, or as two hard links. Apart from the hard-linked
    // pair the files do not exist yet, so the clash has to be found from the paths.
    const std::pair<const char*, const char*> cases[] = {
        {R"(--gif x --wav x)", "--wav: 'x' is the file --gif writes"},
        {R"(--gif x --wav ./x)", "--wav: './x' is the file --gif writes"},
        {R"(--gif "$D/x" --wav sub/../x)", "--wav: 'sub/../x' is the file --gif writes"},
        {R"(--gif here/x --wav x)", "--wav: 'x' is the file --gif writes"},
        {R"(--gif hard --wav made)", "--wav: 'made' is the file --gif writes"},
        {R"(--out o --snap end --wav o/end.png)",
         "--wav: 'o/end.png' is the file --snap end writes"},
        {R"(--out o --gif ./o/trace.json)", "--gif: './o/trace.json' is the file --out writes"},
    };
    int n = 0;
    for (const auto& [options, complaint] : cases) {
        SCOPED_TRACE(options);
        const fs::path files = filesFor("shared-" + std::to_string(++n));
        std::ofstream(files / "made") << "before";
        // Two names for one existing file, which the paths alone would not show.
        fs::create_hard_link(files / "made", files / "hard");
        fs::create_directory_symlink(".", files / "here");
        const Ran ran =
            run({std::string(R"(cd "$D" && exec "$R" --key crawl:5=x )") + options}, files);
        EXPECT_EQ(ran.status, 2);
        // The complaint quotes the path as it was typed, not the resolved one, and names the
        // option that claimed the file first.
        EXPECT_EQ(ran.err,
                  std::string("wormfall-record: ") + complaint + " (each output needs its own)\n");
        // The refusal has to come before any output is opened and before the --out folder is made,
        // so neither name may exist afterwards.
        EXPECT_FALSE(fs::exists(files / "x"));
        EXPECT_FALSE(fs::exists(files / "o"));
        EXPECT_EQ(slurp(files / "made"), "before");
    }
    // One moment snapped twice is one snapshot.
    const fs::path files = filesFor("shared-snap");
    // Repeating a --snap names one file twice as well, but both mean the same picture, so this is
    // accepted where the rows above are refused. No time of day is given, so the test looks at
    // whether the file exists and not at its content.
    const Ran ran = record(
        {"--key", "crawl:5=x", "--snap", "end", "--snap", "end", "--out", (files / "o").string()},
        files);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(fs::exists(files / "o/end.png"));
}

// Each snapshot is written when it is taken, so that many snapshots hold no more memory than one
// (each screen kept until the end would be 300 KiB).
TEST(RecordRun, manySnapshotsHoldNoMoreMemoryThanOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's quarantine keeps freed memory";
#endif
    // Runs with as many crawl frames as snapshots, one at each frame. No key is typed, so the
    // expected end is status 3. The checks are EXPECT rather than ASSERT because ASSERT cannot be
    // used in a function that returns a value.
    auto peakWith = [](int snaps) {
        const fs::path files = filesFor("snaps-" + std::to_string(snaps));
        std::vector<std::string> args{"--time-of-day",       "100",   "--max-frames",
                                      std::to_string(snaps), "--out", (files / "o").string()};
        for (int frame = 1; frame <= snaps; ++frame)
            args.insert(args.end(), {"--snap", "crawl:" + std::to_string(frame)});
        const Ran ran = record(args, files);
        EXPECT_EQ(ran.status, 3) << ran.err;
        // The picture of the last frame shows that the run got through all of its snapshots, so
        // the peak covers the full number.
        EXPECT_TRUE(fs::exists(files / "o" / ("crawl-" + std::to_string(snaps) + ".png")));
        return ran.peakKib;
    };
    const long one = peakWith(1);
    const long many = peakWith(500);
    // Keeping 499 more screens of 300 KiB would add about 149700 KiB, while the allowance is 20480
    // KiB. That leaves room for ordinary variation between two runs and still catches screens
    // piling up. The difference is signed, so a smaller second peak passes.
    EXPECT_LT(many - one, 20 * 1024) << one << " KiB for one snapshot, " << many << " for 500";
}

} // namespace
} // namespace wormfall
