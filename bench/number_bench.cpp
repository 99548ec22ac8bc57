// The answer reader and the number writer beside raw std::from_chars and
// std::to_chars on the same texts and values.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "console/text/number.h"

namespace {

// The same six girths as text and as doubles, so each reader pair and each writer pair handles
// equal values per iteration.
const std::vector<std::string> girths = {"85", "75", "70.5", "90.5", "103.25", "68"};
const std::vector<double> values = {85, 75, 70.5, 90.5, 103.25, 68};
// A mantissa of over two thousand digits, timing the readers on an answer far longer than any
// typed girth.
const std::string longtext = "75." + std::string(2000, '0') + "1";

void parse(benchmark::State& state) {
  for (auto _ : state) {
    // num::parse first folds Unicode digits and spaces and drops underscores before its own
    // from_chars, so the gap to the next benchmark is that extra work.
    for (const auto& g : girths) benchmark::DoNotOptimize(num::parse(g));
  }
}

void from_chars(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& g : girths) {
      double v = 0;
      std::from_chars(g.data(), g.data() + g.size(), v);
      benchmark::DoNotOptimize(v);
    }
  }
}

void parse_long(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(num::parse(longtext));
}

void from_chars_long(benchmark::State& state) {
  for (auto _ : state) {
    double v = 0;
    std::from_chars(longtext.data(), longtext.data() + longtext.size(), v);
    benchmark::DoNotOptimize(v);
  }
}

void format(benchmark::State& state) {
  for (auto _ : state) {
    // num::format adds the plain or scientific layout on top of to_chars, which the to_chars
    // benchmark skips.
    for (const double v : values) benchmark::DoNotOptimize(num::format(v));
  }
}

void to_chars(benchmark::State& state) {
  for (auto _ : state) {
    for (const double v : values) {
      char buf[32];
      // Passing buf as well keeps the written digits from being thrown away.
      benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof buf, v));
      benchmark::DoNotOptimize(buf);
    }
  }
}

}  // namespace

BENCHMARK(parse);
BENCHMARK(from_chars);
BENCHMARK(parse_long);
BENCHMARK(from_chars_long);
BENCHMARK(format);
BENCHMARK(to_chars);
BENCHMARK_MAIN();
