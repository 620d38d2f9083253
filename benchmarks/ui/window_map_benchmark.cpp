// How long a program takes from exec to its first window on the X display,
// for several programs side by side:
//
//   window_map_benchmark [--runs N] PROGRAM [ARG...] [-- PROGRAM [ARG...]]...
//
// Each round starts every program once, in turn. The clock starts just
// before the program is spawned and is read twice: when the X server reports
// the map of a new top-level window (a MapNotify on the root window, which
// needs no window manager), and when the program first draws into that
// window (the first DamageNotify of the window after its map: the first
// frame a person sees). The program is then ended with SIGTERM. Prints, for
// each of the two, per program, the median, the mean and the fastest run in
// milliseconds, and the ratio of its median to the first program's. Needs
// DISPLAY (run it under xvfb-run) with the DAMAGE extension; the programs
// inherit the environment.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
  std::vector<char*> argv;     // ends with nullptr
  std::vector<double> mapped;  // milliseconds from exec, per run
  std::vector<double> drawn;
};

struct ConnectionCloser {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

// Waits up to `timeout` for an event that `wanted` takes, dropping the
// others. Returns whether one came, and sets `when` to the time it was read.
template <typename Wanted>
bool WaitForEvent(xcb_connection_t* connection, Clock::duration timeout, Clock::time_point& when,
                  const Wanted& wanted) {
  const Clock::time_point deadline = Clock::now() + timeout;
  pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
  while (true) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const bool taken = wanted(*event);
      std::free(event);
      if (taken) {
        when = Clock::now();
        return true;
      }
    }
    if (xcb_connection_has_error(connection) != 0) {
      return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return false;
    }
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

// Waits for the map of a top-level window that is not override-redirect,
// and sets `window` to it.
bool WaitForMap(xcb_connection_t* connection, xcb_window_t root, Clock::time_point& mapped,
                xcb_window_t& window) {
  return WaitForEvent(connection, std::chrono::seconds(30), mapped,
                      [&](const xcb_generic_event_t& event) {
                        if ((event.response_type & 0x7f) != XCB_MAP_NOTIFY) {
                          return false;
                        }
                        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
                        window = map.window;
                        return map.event == root && map.override_redirect == 0;
                      });
}

// Waits for the first drawing into `window`. A damage object made on a
// window that is mapped reports the whole window at once; that report is
// read and dropped by a round trip, which ends long before a program can
// answer the map's expose with a frame.
bool WaitForFirstDrawing(xcb_connection_t* connection, std::uint8_t damage_event,
                         xcb_window_t window, Clock::time_point& drawn) {
  const xcb_damage_damage_t damage = xcb_generate_id(connection);
  xcb_damage_create(connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection)) {
    std::free(event);
  }
  const bool ok = WaitForEvent(
      connection, std::chrono::seconds(30), drawn, [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) != damage_event) {
          return false;
        }
        return reinterpret_cast<const xcb_damage_notify_event_t&>(event).drawable == window;
      });
  xcb_damage_destroy(connection, damage);
  xcb_flush(connection);
  return ok;
}

// Drops the events that are queued (the unmap and destroy of the last run).
void DrainEvents(xcb_connection_t* connection) {
  xcb_flush(connection);
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
    std::free(event);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  int first = 1;
  if (argc > 2 && std::string_view(argv[1]) == "--runs") {
    runs = std::atoi(argv[2]);
    first = 3;
  }
  std::vector<Program> programs(1);
  for (int i = first; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--") {
      programs.emplace_back();
    } else {
      programs.back().argv.push_back(argv[i]);
    }
  }
  for (Program& program : programs) {
    if (program.argv.empty() || runs < 1) {
      std::fprintf(
          stderr,
          "usage: window_map_benchmark [--runs N] PROGRAM [ARG...] [-- PROGRAM [ARG...]]...\n");
      return 2;
    }
    program.argv.push_back(nullptr);
  }

  Connection connection(xcb_connect(nullptr, nullptr));
  if (xcb_connection_has_error(connection.get()) != 0) {
    std::fprintf(stderr, "window_map_benchmark: cannot open the display (DISPLAY=%s)\n",
                 std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &mask);
  const xcb_query_extension_reply_t* damage =
      xcb_get_extension_data(connection.get(), &xcb_damage_id);
  if (damage == nullptr || damage->present == 0) {
    std::fprintf(stderr, "window_map_benchmark: the display has no DAMAGE extension\n");
    return 2;
  }
  // The extension is used only once its version has been asked for.
  std::free(xcb_damage_query_version_reply(
      connection.get(),
      xcb_damage_query_version(connection.get(), XCB_DAMAGE_MAJOR_VERSION,
                               XCB_DAMAGE_MINOR_VERSION),
      nullptr));
  const auto damage_event = static_cast<std::uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
  xcb_flush(connection.get());

  for (int round = 0; round < runs; ++round) {
    for (Program& program : programs) {
      DrainEvents(connection.get());
      pid_t pid = 0;
      const Clock::time_point start = Clock::now();
      if (posix_spawnp(&pid, program.argv[0], nullptr, nullptr, program.argv.data(), environ) !=
          0) {
        std::fprintf(stderr, "window_map_benchmark: cannot start %s\n", program.argv[0]);
        return 2;
      }
      Clock::time_point mapped;
      Clock::time_point drawn;
      xcb_window_t window = XCB_WINDOW_NONE;
      const bool was_mapped = WaitForMap(connection.get(), root, mapped, window);
      const bool was_drawn =
          was_mapped && WaitForFirstDrawing(connection.get(), damage_event, window, drawn);
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      if (!was_drawn) {
        std::fprintf(stderr, "window_map_benchmark: %s %s\n", program.argv[0],
                     was_mapped ? "drew nothing into its window" : "mapped no window");
        return 1;
      }
      program.mapped.push_back(std::chrono::duration<double, std::milli>(mapped - start).count());
      program.drawn.push_back(std::chrono::duration<double, std::milli>(drawn - start).count());
      // Lets the server and the file caches settle between runs.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  for (const auto& [title, times] : {std::pair{"exec to the window mapped", &Program::mapped},
                                     std::pair{"exec to its first frame drawn", &Program::drawn}}) {
    const double reference = Median(programs.front().*times);
    std::printf("%s\n%-10s %-10s %-10s %-8s program\n", title, "median ms", "mean ms", "min ms",
                "ratio");
    for (const Program& program : programs) {
      const std::vector<double>& ms = program.*times;
      const double median = Median(ms);
      const double mean =
          std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
      std::string command;
      for (char* const* word = program.argv.data(); *word != nullptr; ++word) {
        if (!command.empty()) {
          command += ' ';
        }
        command += *word;
      }
      std::printf("%-10.2f %-10.2f %-10.2f %-8.3f %s\n", median, mean,
                  *std::min_element(ms.begin(), ms.end()), median / reference, command.c_str());
    }
  }
  return 0;
}
