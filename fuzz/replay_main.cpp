// Runs a fuzz target without libFuzzer: every seed file of the corpus folder, then a fixed number of
// deterministic mutations of them, so the ordinary sanitizer build exercises each decoder on bad input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

struct ReplayTarget {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

// Every target's renamed entry point and its name (written by fuzz/CMakeLists.txt).
#include "replay_targets.inc"

namespace {

constexpr int kMutationsPerSeed = 400;

std::vector<std::vector<uint8_t>> LoadSeeds(const char* folder) {
  std::vector<std::vector<uint8_t>> seeds;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (seeds.empty()) seeds.emplace_back();
  return seeds;
}

std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random) {
  int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits; ++i) {
    switch (random() % 4) {
      case 0:  // flip a byte
        if (!bytes.empty()) bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        break;
      case 1:  // cut the tail
        if (!bytes.empty()) bytes.resize(random() % bytes.size());
        break;
      case 2:  // insert a random byte
        bytes.insert(bytes.begin() + (bytes.empty() ? 0 : random() % (bytes.size() + 1)),
                     static_cast<uint8_t>(random()));
        break;
      default:  // overwrite four bytes with an extreme value
        if (bytes.size() >= 4) {
          static const uint32_t extremes[] = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFu};
          uint32_t value = extremes[random() % 5];
          size_t at = random() % (bytes.size() - 3);
          for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<uint8_t>(value >> (8 * b));
        }
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const ReplayTarget* target = nullptr;
  for (const ReplayTarget& each : kReplayTargets)
    if (argc == 3 && std::strcmp(each.name, argv[1]) == 0) target = &each;
  if (!target) {
    std::fprintf(stderr, "usage: %s TARGET CORPUS_FOLDER (TARGET: a fuzz/<name>_fuzz.cpp's <name>_fuzz)\n",
                 argv[0]);
    return 2;
  }
  std::vector<std::vector<uint8_t>> seeds = LoadSeeds(argv[2]);
  std::mt19937 random(12345);
  size_t runs = 0;
  for (const auto& seed : seeds) {
    target->run(seed.data(), seed.size());
    ++runs;
    for (int i = 0; i < kMutationsPerSeed; ++i) {
      std::vector<uint8_t> input = Mutate(seed, random);
      target->run(input.data(), input.size());
      ++runs;
    }
  }
  std::printf("replayed %zu inputs from %zu seeds\n", runs, seeds.size());
  return 0;
}
