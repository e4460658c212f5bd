// A pmarsw95.exe of the tests' own: copies IN to OUT behind a header and reports its arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// FAKE_PMARSW95_EXIT sets the exit status; FAKE_PMARSW95_NO_OUTPUT leaves OUT unwritten.
int main(int argc, char** argv) {
    std::fprintf(stderr, "fake pmarsw95");
    for (int i = 1; i < argc; ++i) {
        std::fprintf(stderr, "|%s", argv[i]);
    }
    std::fprintf(stderr, "\n");
    if (argc == 4 && std::strcmp(argv[2], "-W") == 0 && !std::getenv("FAKE_PMARSW95_NO_OUTPUT")) {
        std::ifstream in(argv[1], std::ios::binary);
        const std::string source{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
        std::ofstream(argv[3], std::ios::binary) << "listing of:" << source;
    }
    const char* status = std::getenv("FAKE_PMARSW95_EXIT");
    return status != nullptr ? std::atoi(status) : 0;
}
