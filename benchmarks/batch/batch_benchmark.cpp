// Measures `tesselin-cli batch` end to end, from an input file to an output
// file (CSV, or with --format xlsx a workbook, which is read back before it
// is put in place), on generated candidate files: wall time, rows per second
// and the peak resident memory of the converting process (from wait4's
// rusage). The process runs alone, so the figures are those of one core.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Writes a candidate file of `rows` rows after a header: a seat number or a
// name, then five raw scores, whole or with a half or a quarter, as teachers
// type them.
void WriteCandidates(const std::filesystem::path& path, long rows) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::mt19937_64 random(42);
  std::uniform_int_distribution<int> quarter(0, 400);
  std::string buffer = "座號,國文,英文,數學,專一,專二\n";
  static const char* const kFractions[] = {"", ".25", ".5", ".75"};
  for (long row = 0; row < rows; ++row) {
    buffer += row % 10 == 0 ? "王小明" : "S";
    buffer += std::to_string(row);
    for (int k = 0; k < 5; ++k) {
      const int q = quarter(random);
      buffer += ',';
      buffer += std::to_string(q / 4);
      buffer += kFractions[q % 4];
    }
    buffer += '\n';
    if (buffer.size() > (1 << 20)) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

struct Run {
  int status = -1;
  double seconds = 0;
  long peak_kib = 0;
  double user_seconds = 0;
};

Run RunBatch(const std::string& cli, const std::filesystem::path& input,
             const std::filesystem::path& output) {
  Run run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string in = input.string();
    const std::string out = output.string();
    std::vector<const char*> argv = {cli.c_str(), "batch",     "--group",  "範例群",
                                     "--last",    "114",       "--this",   "115",
                                     "-o",        out.c_str(), in.c_str(), nullptr};
    execv(cli.c_str(), const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_kib = usage.ru_maxrss;
  run.user_seconds = static_cast<double>(usage.ru_utime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec) / 1e6 +
                     static_cast<double>(usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
  return run;
}

long CountLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  long lines = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      lines += buffer[static_cast<std::size_t>(i)] == '\n';
    }
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cli = TESSELIN_CLI_BINARY;
  std::filesystem::path work = std::filesystem::temp_directory_path() / "tesselin-batch-benchmark";
  std::vector<long> sizes;
  int repeats = 3;
  std::string format = "csv";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--rows") {
      sizes.push_back(std::atol(argv[i + 1]));
    } else if (flag == "--work") {
      work = argv[i + 1];
    } else if (flag == "--cli") {
      cli = argv[i + 1];
    } else if (flag == "--repeats") {
      repeats = std::atoi(argv[i + 1]);
    } else if (flag == "--format") {
      format = argv[i + 1];
    }
  }
  if (sizes.empty()) {
    sizes = {10'000, 100'000, 1'000'000};
  }
  std::filesystem::create_directories(work);
  std::printf("%10s %10s %10s %12s %12s %10s\n", "rows", "in MB", "best s", "rows/s", "cpu s",
              "peak MiB");
  int failures = 0;
  for (const long rows : sizes) {
    const std::filesystem::path input = work / ("in-" + std::to_string(rows) + ".csv");
    const std::filesystem::path output = work / ("out-" + std::to_string(rows) + "." + format);
    WriteCandidates(input, rows);
    Run best;
    for (int r = 0; r < repeats; ++r) {
      const Run run = RunBatch(cli, input, output);
      if (run.status != 0) {
        std::fprintf(stderr, "batch exited with %d on %ld rows\n", run.status, rows);
        ++failures;
        break;
      }
      if (r == 0 || run.seconds < best.seconds) {
        best = run;
      }
    }
    if (format == "csv" && CountLines(output) != rows + 1) {
      std::fprintf(stderr, "output of %ld rows has %ld lines\n", rows, CountLines(output));
      ++failures;
    }
    std::printf("%10ld %10.1f %10.3f %12.0f %12.3f %10.1f\n", rows,
                static_cast<double>(std::filesystem::file_size(input)) / 1e6, best.seconds,
                static_cast<double>(rows) / best.seconds, best.user_seconds,
                static_cast<double>(best.peak_kib) / 1024.0);
    std::filesystem::remove(input);
    std::filesystem::remove(output);
  }
  return failures == 0 ? 0 : 1;
}
