// Reading a version record must cost the same for a 100 KB and a 100 MB file:
// the reader fetches headers, section table, resource tree and record only.
// Both files are the same fixture with its resource section moved behind
// padding to the far end of the file. Prints the cost ratio (goal: under 2)
// and, as a reference, the same ratio for Python's pefile.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/VersionInfo.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t get32(const std::vector<char>& b, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, &b[at], 4);
    return value;
}

// The fixture grown to `size` bytes, its ".rsrc" section stored last.
void writePadded(const std::vector<char>& pe, std::size_t size, const fs::path& out) {
    std::vector<char> image = pe;
    const std::size_t header = get32(image, 0x3C);
    const std::size_t sections =
        header + 24 + static_cast<std::uint16_t>(get32(image, header + 20));
    const std::size_t count = static_cast<std::uint16_t>(get32(image, header + 6));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = sections + i * 40;
        if (std::strncmp(&image[entry], ".rsrc", 8) != 0) continue;
        const std::uint32_t rawSize = get32(image, entry + 16);
        const std::uint32_t rawPointer = get32(image, entry + 20);
        const std::uint32_t moved =
            static_cast<std::uint32_t>((size - rawSize) & ~std::size_t{0x1FF});
        const std::vector<char> data(pe.begin() + rawPointer, pe.begin() + rawPointer + rawSize);
        image.resize(moved, 0);
        image.insert(image.end(), data.begin(), data.end());
        std::memcpy(&image[entry + 20], &moved, 4);
    }
    std::ofstream(out, std::ios::binary)
        .write(image.data(), static_cast<std::streamsize>(image.size()));
}

// Mean time of one read, best of five rounds.
double secondsPerRead(const std::string& path, int reads) {
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < reads; ++i) {
            const auto record = kestrune::platform::readVersionRecord(path);
            if (record.fileVersion.empty()) std::abort();
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / reads);
    }
    return best;
}

double pefileSeconds(const std::string& path) {
    const std::string command =
        "/usr/bin/python3 -c \"import sys, time, pefile\n"
        "best = 1e9\n"
        "for _ in range(3):\n"
        "    t = time.perf_counter(); pefile.PE(sys.argv[1]); best = min(best, time.perf_counter() "
        "- t)\n"
        "print(best)\" '" +
        path + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    double seconds = -1;
    if (pipe && std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    if (pipe) ::pclose(pipe);
    return seconds;
}

}  // namespace

// The fixture comes from the source tree beside this file, or from argv[1].
int main(int argc, char** argv) {
    const fs::path fixture = argc > 1 ? fs::path(argv[1])
                                      : fs::path(__FILE__).parent_path().parent_path() /
                                            "tests/fixtures/pe/all-fields/orbisk.exe";
    const fs::path dir =
        fs::temp_directory_path() / ("kestrune-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<char> pe = readFile(fixture);
    const std::string small = (dir / "small.exe").string();
    const std::string large = (dir / "large.exe").string();
    writePadded(pe, 100 * 1024, small);
    writePadded(pe, 100 * 1024 * 1024, large);

    const int reads = 20000;
    const double smallCost = secondsPerRead(small, reads);
    const double largeCost = secondsPerRead(large, reads);
    const double ratio = largeCost / smallCost;
    std::printf("version record, 100 KB file: %.2f us per read\n", smallCost * 1e6);
    std::printf("version record, 100 MB file: %.2f us per read\n", largeCost * 1e6);
    std::printf("ratio 100 MB / 100 KB: %.2f (goal: under 2) %s\n", ratio,
                ratio < 2 ? "OK" : "TOO SLOW");

    const double pefileSmall = pefileSeconds(small);
    const double pefileLarge = pefileSeconds(large);
    if (pefileSmall > 0 && pefileLarge > 0)
        std::printf("reference, pefile: %.0f us and %.0f us, ratio %.2f\n", pefileSmall * 1e6,
                    pefileLarge * 1e6, pefileLarge / pefileSmall);

    fs::remove_all(dir);
    return ratio < 2 ? 0 : 1;
}
