// SPDX-License-Identifier: MIT
// The main of a fuzz target outside libFuzzer: runs every file named on the
// command line, and every file in the folders named, through the target once.
// A fault shows as a failed check, a crash or a sanitizer report; an input
// that takes longer than TAPISTO_REPLAY_TIMEOUT seconds (default 10) ends
// the run, naming it.
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The input being run and the line that names it, for the alarm's handler.
char timeoutLine[4096];
size_t timeoutLineSize = 0;

void timedOut(int)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, timeoutLine, timeoutLineSize);
    ::_exit(1);
}

unsigned timeoutSeconds()
{
    const char* text = std::getenv("TAPISTO_REPLAY_TIMEOUT");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return seconds > 0 && seconds < 100000 ? unsigned(seconds) : 10;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    files.push_back(e.path());
        } else {
            files.push_back(p);
        }
    }
    const unsigned timeout = timeoutSeconds();
    std::signal(SIGALRM, timedOut);
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
        // A copy of exactly the input's size, as libFuzzer gives it: a read
        // one past the end must reach the sanitizer's red zone, not spare
        // capacity.
        const std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        const int n = std::snprintf(timeoutLine, sizeof timeoutLine, "timed out after %u s: %s\n", timeout, f.c_str());
        timeoutLineSize = n > 0 ? std::min(size_t(n), sizeof timeoutLine - 1) : 0;
        ::alarm(timeout);
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
        ::alarm(0);
    }
    std::printf("%zu inputs passed\n", files.size());
    return files.empty() ? 1 : 0;
}
