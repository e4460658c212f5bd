// The work of one compile done without the driver, on POSIX: sh -c, and posix_spawnp.
#include "by_hand.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace bench {

namespace {

void SpawnAndWait(std::vector<std::string> words, const std::string& errorFile = {}) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0666);
    }
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        waitpid(child, nullptr, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

void PutPmarsw95OnPath() {
    const std::string path =
        std::string(REDCODE_TOOLS_FOLDER) + ":" + std::getenv("PATH") + ":/usr/games";
    setenv("PATH", path.c_str(), 1);
}

const char* ByHandName() {
    return "shell by hand";
}

void CompileByHand(const std::string& in, const std::string& out, const std::string& err) {
    SpawnAndWait({"sh", "-c",
                  "rm -f '" + out + "' '" + err + "'; pmarsw95 '" + in + "' -W '" + out + "' 2> '" +
                      err + "'"});
}

void BareSpawn(const std::string& in, const std::string& out, const std::string& err) {
    SpawnAndWait({"pmarsw95", in, "-W", out}, err);
}

} // namespace bench
