// Runs the fuzz targets without libFuzzer, for the test suite and for machines without clang:
// every file of a target's seed corpus, then random mutations of them for a while. It finds
// less than coverage-guided fuzzing, but it keeps the seeds and the shallow mistakes covered on
// every build. A crash or sanitizer report ends the process with a failure.
//
//   blastlane_fuzz_replay CORPUS_DIR [SECONDS_PER_TARGET] [TARGET]

#include "FuzzTargets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadCorpus(const fs::path& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file()) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());  // the same order, so a run can be repeated
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files.push_back(text.str());
    }
    return files;
}

// Tokens that reach the edges of number and text handling.
const char* const kTokens[] = {"1e999", "-1e999", "1e39",  "-1",   "0",      "2147483648",
                               "NaN",   "null",   "true",  "\"\"", "[]",     "{}",
                               "1e-45", "-0",     "99999", "\\u0000", "<size=1e38%>", "<sprite="};

std::string Mutate(const std::vector<std::string>& corpus, std::mt19937& rng) {
    std::string s = corpus.empty() ? std::string() : corpus[rng() % corpus.size()];
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
            case 0:  // flip a byte
                if (!s.empty()) s[std::min(at, s.size() - 1)] ^= static_cast<char>(1 + rng() % 255);
                break;
            case 1:  // cut a piece out
                if (!s.empty()) s.erase(std::min(at, s.size() - 1), 1 + rng() % 16);
                break;
            case 2:  // put a token in
                s.insert(at, kTokens[rng() % (sizeof kTokens / sizeof *kTokens)]);
                break;
            case 3:  // replace a number with a token
            {
                const std::size_t d = s.find_first_of("0123456789", at);
                if (d != std::string::npos) {
                    const std::size_t end = s.find_first_not_of("0123456789.eE+-", d);
                    s.replace(d, (end == std::string::npos ? s.size() : end) - d,
                              kTokens[rng() % 6]);
                }
                break;
            }
            default:  // splice in part of another seed
                if (!corpus.empty()) {
                    const std::string& other = corpus[rng() % corpus.size()];
                    if (!other.empty()) {
                        const std::size_t from = rng() % other.size();
                        s.insert(at, other.substr(from, 1 + rng() % 64));
                    }
                }
                break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [SECONDS_PER_TARGET] [TARGET]\n", argv[0]);
        return 2;
    }
    const fs::path corpusRoot = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
    const char* only = argc > 3 ? argv[3] : nullptr;
    int ran = 0;
    for (const fuzz::Target& target : fuzz::kTargets) {
        if (only && std::strcmp(only, target.name) != 0) continue;
        const std::vector<std::string> corpus = ReadCorpus(corpusRoot / target.name);
        if (corpus.empty()) {
            std::fprintf(stderr, "%s: no seed files in %s\n", target.name,
                         (corpusRoot / target.name).c_str());
            return 1;
        }
        long executions = 0;
        for (const std::string& seed : corpus) {
            target.run(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
            ++executions;
        }
        std::mt19937 rng(12345u + static_cast<unsigned>(ran));
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            const std::string input = Mutate(corpus, rng);
            target.run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
            ++executions;
        }
        std::printf("%s: %ld runs (%zu seeds), no crash\n", target.name, executions, corpus.size());
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "no fuzz target named %s\n", only ? only : "");
        return 2;
    }
    return 0;
}
