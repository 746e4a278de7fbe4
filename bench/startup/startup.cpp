// Start-up of Kestrune against two anchor windows, measured from outside on
// the X server the program draws on.
//
// Each round starts every program once, in an order that turns from round to
// round, one at a time, and measures for each:
//   mapped    its first top-level window mapped (X MapNotify), from the start;
//   painted   the first drawing into that window (X Damage), from the start;
//   filled    Kestrune only: its start-up mark "all tabs filled" on stderr
//             (logging category kestrune.startup), from the start;
//   cpu       on-CPU time of the main thread when the window was mapped;
//   rss       resident memory once the program has gone idle.
// Prints the medians, and the ratios to the label window of the same run.
//
// Usage: bench_startup [--rounds N] [--title TEXT] [--other KESTRUNE]
//                      KESTRUNE EMPTY-WINDOW LABEL-WINDOW
// --other measures another build of Kestrune in the same rounds (an older
// one, to compare), reported beside it.
// DISPLAY names the X server (one without a window manager); the programs
// inherit the environment, so the caller decides about the session bus.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The mark is searched for in all stderr text collected so far, so it is still found when it
// arrives split across two reads.
constexpr const char* kFilledMark = "all tabs filled";
// A program that is not done within 15 s of its start gets no memory reading and a message; its
// sample keeps whatever times were seen.
constexpr double kRunLimitMs = 15000;
// A process counts as idle once it uses less than 1 ms of CPU in a 400 ms window; the 5 s limit
// below caps that wait, after which memory is read anyway.
constexpr double kIdleWindowMs = 400;
constexpr double kIdleLimitMs = 5000;

// Uses the monotonic clock, so changes to the wall clock do not bend intervals; 2 s and
// 500,000,000 ns give 2500 ms.
double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void sleepMs(double ms) {
    // Splits milliseconds into whole seconds and nanoseconds: 1250.5 ms becomes 1 s and
    // 250,500,000 ns.
    timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(std::fmod(ms, 1000.0) * 1e6)};
    nanosleep(&pause, nullptr);
}

// On-CPU time of one thread in milliseconds, from the scheduler's own count.
std::optional<double> threadCpuMs(pid_t pid, const std::string& task) {
    // The first field of schedstat is the thread's time on CPU in nanoseconds; an unreadable file,
    // such as that of a thread already gone, gives no value.
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + task + "/schedstat");
    unsigned long long ns = 0;
    if (!(in >> ns)) return std::nullopt;
    return ns / 1e6;
}

// Sums all threads of the process; a thread that ends during the walk adds 0, and a missing task
// folder sets the error code instead of throwing, giving 0.
double processCpuMs(pid_t pid) {
    double total = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error))
        total += threadCpuMs(pid, entry.path().filename().string()).value_or(0);
    return total;
}

std::optional<double> residentMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // rfind at position 0 is a prefix test; a line "VmRSS:   12345 kB" gives 12345 / 1024,
        // about 12.06 MB.
        if (line.rfind("VmRSS:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        double kb = 0;
        fields >> kb;
        return kb / 1024.0;
    }
    return std::nullopt;
}

// The 1, 5 and 15 minute averages, printed before and after the rounds to show how busy the
// machine was.
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// A measure left empty was not observed; medians skip it and the table shows "-".
struct Sample {
    std::optional<double> mapped, painted, filled, cpu, rss;
};

// marksFilled makes run wait for the fill mark and makes report print a table for this program;
// samples gets one entry per round.
struct Program {
    std::string name;
    std::string path;
    bool marksFilled;
    std::vector<Sample> samples;
};

// One X connection serves every run; it watches the root window for new and mapped top-level
// windows.
class Display {
  public:
    Display() {
        // A null display name makes xcb use DISPLAY.
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) fail("cannot open the display named by DISPLAY");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present) fail("the X server has no DAMAGE extension");
        // DAMAGE events are numbered from the extension's first event, so the number is computed
        // once here to match events in handleEvents.
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The version is negotiated before any damage object is created; the reply itself is
        // discarded.
        free(xcb_damage_query_version_reply(connection_,
                                            xcb_damage_query_version(connection_, 1, 1), nullptr));
        // Substructure notification on the root reports the creation and mapping of every
        // top-level window, which is how the child's windows are found without knowing their ids.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t select =
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t* error = xcb_request_check(connection_, select)) {
            free(error);
            fail("cannot watch the root window");
        }
    }
    ~Display() { xcb_disconnect(connection_); }

    // Polled in run beside the stderr pipe.
    int fd() const { return xcb_get_file_descriptor(connection_); }

    // A new top-level window is watched for drawing from its creation on;
    // the first one mapped is the program's window.
    void handleEvents(Sample& sample, double started, pid_t pid) {
        // Drains every queued event without blocking; times are taken when an event is handled
        // here, not when the server sent it.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const double at = nowMs() - started;
            // The top bit marks events sent by another client, so it is masked off before the type
            // is compared.
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                // A damage object is made at creation, before mapping, so the first drawing after
                // the map cannot be missed; override-redirect windows such as menus are skipped.
                if (created->parent == root_ && !created->override_redirect) {
                    const xcb_damage_damage_t damage = xcb_generate_id(connection_);
                    xcb_damage_create(connection_, damage, created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    damages_.push_back(damage);
                    xcb_flush(connection_);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // The first ordinary map wins; the main thread's CPU is read at once, its task id
                // being the process id.
                if (!sample.mapped && !mapped->override_redirect) {
                    sample.mapped = at;
                    sample.cpu = threadCpuMs(pid, std::to_string(pid));
                    window_ = mapped->window;
                }
            } else if (type == damageNotify_) {
                auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                // Drawing counts only after the map and only into the mapped window.
                if (sample.mapped && !sample.painted && damaged->drawable == window_)
                    sample.painted = at;
            }
            free(event);
        }
    }

    // Forgets the windows of the program that has ended.
    void reset() {
        // Damage objects are destroyed and pending events discarded so that the next program's run
        // sees nothing of this one.
        for (xcb_damage_damage_t damage : damages_) xcb_damage_destroy(connection_, damage);
        damages_.clear();
        window_ = XCB_NONE;
        xcb_flush(connection_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) free(event);
    }

    // Exits with code 2, the same as usage errors.
    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "bench_startup: %s\n", why);
        std::exit(2);
    }

  private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    uint8_t damageNotify_ = 0;
    std::vector<xcb_damage_damage_t> damages_;
    xcb_window_t window_ = XCB_NONE;
};

// The child gets the pipe as stderr and /dev/null as stdout, and no arguments beyond its path; the
// duplicate on descriptor 2 does not carry close-on-exec, so the pipe reaches the program only
// there.
pid_t spawn(const std::string& path, int stderrPipe) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stderrPipe, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno.
    const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "bench_startup: cannot start %s: %s\n", path.c_str(),
                     std::strerror(error));
        std::exit(2);
    }
    return pid;
}

// Reads what the program wrote to stderr; true once the fill mark is seen.
bool readMarks(int fd, std::string& pending) {
    char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking, so the loop ends when the pipe is empty (-1) or closed
        // (0).
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
    return pending.find(kFilledMark) != std::string::npos;
}

// Waits until the process has used no CPU for a while, then reads its memory.
std::optional<double> idleResident(pid_t pid) {
    // With CPU readings of 900, 950 and 950.4 ms the first window used 50 ms and the wait goes on;
    // the second used 0.4 ms and it stops.
    const double until = nowMs() + kIdleLimitMs;
    double before = processCpuMs(pid);
    while (nowMs() < until) {
        sleepMs(kIdleWindowMs);
        const double after = processCpuMs(pid);
        if (after - before < 1.0) break;
        before = after;
    }
    return residentMb(pid);
}

Sample run(Display& display, const Program& program) {
    int pipeFds[2];
    // Close-on-exec keeps the read end out of the child.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) Display::fail("no pipe");
    // A non-blocking read end lets readMarks return once it has drained the pipe.
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    Sample sample;
    std::string output;
    // The clock starts before the spawn, so every time includes creating the process.
    const double started = nowMs();
    const pid_t pid = spawn(program.path, pipeFds[1]);
    // The parent's write end is closed here, so only the child holds it.
    close(pipeFds[1]);
    const auto done = [&] {
        return sample.mapped && sample.painted && (!program.marksFilled || sample.filled);
    };
    while (!done() && nowMs() - started < kRunLimitMs) {
        pollfd fds[2] = {{display.fd(), POLLIN, 0}, {pipeFds[0], POLLIN, 0}};
        // Waits at most 50 ms, so the early-exit check below runs even when nothing arrives.
        poll(fds, 2, 50);
        display.handleEvents(sample, started, pid);
        // The fill time is taken when the mark is read, and only the first time.
        if (fds[1].revents & POLLIN && readMarks(pipeFds[0], output) && !sample.filled)
            sample.filled = nowMs() - started;
        int status = 0;
        // A program that ends before it is done stops the whole benchmark, with its captured
        // stderr.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "bench_startup: %s ended early\n%s", program.name.c_str(),
                         output.c_str());
            std::exit(2);
        }
    }
    // Memory is read only for a program that finished starting.
    if (done())
        sample.rss = idleResident(pid);
    else
        std::fprintf(stderr, "bench_startup: %s did not finish starting in time\n%s",
                     program.name.c_str(), output.c_str());
    kill(pid, SIGTERM);
    // The child is reaped before the display forgets its windows.
    waitpid(pid, nullptr, 0);
    close(pipeFds[0]);
    display.reset();
    return sample;
}

// Takes the median of one field, chosen by member pointer, over the samples where it was seen:
// {10, 12, 30} gives 12, {10, 12, 14, 30} gives 13.
std::optional<double> median(const std::vector<Sample>& samples,
                             std::optional<double> Sample::*field) {
    std::vector<double> values;
    for (const Sample& sample : samples)
        if (sample.*field) values.push_back(*(sample.*field));
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string cell(std::optional<double> value, int decimals) {
    if (!value) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

// Gives no ratio when either value is missing or the anchor is not positive, so there is never a
// division by zero.
std::optional<double> ratio(std::optional<double> value, std::optional<double> anchor) {
    if (!value || !anchor || *anchor <= 0) return std::nullopt;
    return *value / *anchor;
}

void reportRows(const Program& kestrune, const Program& empty, const Program& label) {
    struct Row {
        const char* name;
        std::optional<double> Sample::*field;
        int decimals;
        std::optional<double> Sample::*anchorField;  // of the label window
        double goal;
    };
    // Each row compares to the label window's median; with mapped at 130 ms against 100 ms the
    // ratio 1.30 meets the goal 1.3, and a goal of 0 prints none.
    const Row rows[] = {
        {"window mapped (ms)", &Sample::mapped, 1, &Sample::mapped, 1.3},
        {"first paint (ms)", &Sample::painted, 1, &Sample::painted, 0},
        {"all tabs filled (ms)", &Sample::filled, 1, &Sample::painted, 1.5},
        {"main-thread CPU until mapped (ms)", &Sample::cpu, 1, &Sample::cpu, 1.5},
        {"resident memory at idle (MB)", &Sample::rss, 1, &Sample::rss, 1.15},
    };
    for (const Row& row : rows) {
        const auto mine = median(kestrune.samples, row.field);
        const auto anchor = median(label.samples, row.anchorField);
        const auto times = ratio(mine, anchor);
        std::string goal = row.goal > 0 ? "<=" + cell(row.goal, 2) : "";
        if (times && row.goal > 0) goal += *times <= row.goal ? " met" : " MISSED";
        std::printf("%-34s %9s %9s %9s %8sx %s\n", row.name, cell(mine, row.decimals).c_str(),
                    cell(median(empty.samples, row.field), row.decimals).c_str(),
                    cell(median(label.samples, row.field), row.decimals).c_str(),
                    cell(times, 2).c_str(), goal.c_str());
    }
}

void report(const std::vector<Program>& programs, const std::string& title, int rounds,
            const std::string& loadBefore, const std::string& loadAfter) {
    std::printf("== %s: %d rounds; load average %s before, %s after ==\n", title.c_str(), rounds,
                loadBefore.c_str(), loadAfter.c_str());
    // Prints one table per program that marks filling; indices 1 and 2 are the empty and label
    // windows because main puts them there.
    for (std::size_t kestrune = 0; kestrune < programs.size(); ++kestrune) {
        if (!programs[kestrune].marksFilled) continue;
        std::printf("%-34s %9s %9s %9s %9s %6s\n",
                    ("measure (median), " + programs[kestrune].name).c_str(), "Kestrune", "empty",
                    "label", "ratio", "goal");
        reportRows(programs[kestrune], programs[1], programs[2]);
    }
    std::printf("(all tabs filled is measured against the label window's first paint)\n\n");
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: bench_startup [--rounds N] [--title TEXT] [--other KESTRUNE] KESTRUNE "
                 "EMPTY-WINDOW LABEL-WINDOW\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
    int rounds = 11;
    std::string title = "start-up";
    std::string other;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag with no value after it falls to the "--" prefix test and so to usage; a
        // non-number for --rounds gives 0, caught below.
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (arg == "--title" && i + 1 < argc)
            title = argv[++i];
        else if (arg == "--other" && i + 1 < argc)
            other = argv[++i];
        else if (arg.rfind("--", 0) == 0)
            usage();
        else
            paths.push_back(arg);
    }
    if (paths.size() != 3 || rounds < 1) usage();
    // The program writes its start-up marks where the harness reads them.
    setenv("QT_LOGGING_RULES", "kestrune.startup.info=true", 1);
    // The category comes first on each line, but readMarks looks only for the mark text anywhere
    // in the output.
    setenv("QT_MESSAGE_PATTERN", "%{category}: %{message}", 1);
    std::vector<Program> programs{{"Kestrune", paths[0], true, {}},
                                  {"empty window", paths[1], false, {}},
                                  {"label window", paths[2], false, {}}};
    // The other build goes last, so the anchors stay at indices 1 and 2.
    if (!other.empty()) programs.push_back({"other Kestrune", other, true, {}});
    Display display;
    const std::string loadBefore = loadAverage();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < programs.size(); ++turn) {
            // The order turns each round: with three programs, round 0 runs 0, 1, 2 and round 1
            // runs 1, 2, 0.
            Program& program = programs[(turn + round) % programs.size()];
            program.samples.push_back(run(display, program));
            sleepMs(200);
        }
        // A carriage return rewrites one progress line on stderr.
        std::fprintf(stderr, "\rround %d of %d", round + 1, rounds);
    }
    std::fprintf(stderr, "\n");
    report(programs, title, rounds, loadBefore, loadAverage());
    return 0;
}
