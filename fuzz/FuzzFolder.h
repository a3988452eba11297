// A private working folder for a fuzz target: the engine opens its data files relative to the
// working directory, so a target that writes them works in a temporary folder of its own.
//
// The folder is the working directory only while an input runs. Between inputs libFuzzer reads
// and writes the paths it was given (corpus folders, merge control files, dictionaries, files to
// run) and starts argv[0] again for -fork, -jobs and -merge, all relative to where it was started,
// and argv[0] may not be rewritten. Artifacts are the exception: a crash, timeout or out-of-memory
// input is written while an input runs (from a signal handler or the memory watch thread), so the
// artifact paths are made absolute before libFuzzer reads its arguments.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Common/Types.h"

namespace fuzzfolder {

struct State {
    std::string folder;
    int folderFd = -1;
    int outerFd = -1;
    std::vector<std::string> args;
    std::vector<char*> argv;
};

inline State& Get()
{
    static State state;
    return state;
}

inline void Remove()
{
    std::error_code error;
    std::filesystem::remove_all(Get().folder, error);
}

} // namespace fuzzfolder

// Called from LLVMFuzzerInitialize. The folder is unique to the process: the workers of -fork and
// -jobs each write their own files.
inline void SetUpFuzzFolder(const char* name, int* argc, char*** argv)
{
    fuzzfolder::State& state = fuzzfolder::Get();
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string("palvic-") + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        perror("fuzz folder");
        abort();
    }
    state.folder = pattern;
    state.folderFd = open(state.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    state.outerFd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (state.folderFd < 0 || state.outerFd < 0) {
        perror("fuzz folder");
        abort();
    }
    atexit(fuzzfolder::Remove);

    // libFuzzer's default prefix is "./", which would be the folder when a crash is written.
    const std::string outer = std::filesystem::current_path().string() + "/";
    const auto absolute = [&](const std::string& path) { return path[0] == '/' ? path : outer + path; };
    bool hasPrefix = false;
    bool flags = true;
    state.args.assign(*argv, *argv + *argc);
    for (size_t i = 1; i < state.args.size() && flags; ++i) {
        std::string& arg = state.args[i];
        static const char prefix[] = "-artifact_prefix=", exact[] = "-exact_artifact_path=";
        static const char rest[] = "-ignore_remaining_args=";
        if (arg.rfind(prefix, 0) == 0) {
            arg = prefix + absolute(arg.substr(sizeof prefix - 1));
            hasPrefix = true;
        } else if (arg.rfind(exact, 0) == 0 && arg.size() > sizeof exact - 1) {
            arg = exact + absolute(arg.substr(sizeof exact - 1));
        } else if (arg.rfind(rest, 0) == 0 && atol(arg.c_str() + sizeof rest - 1) != 0) {
            flags = false; // what follows is the target's, not libFuzzer's
        }
    }
    if (!hasPrefix)
        state.args.insert(state.args.begin() + 1, "-artifact_prefix=" + outer);
    for (std::string& arg : state.args)
        state.argv.push_back(arg.data());
    state.argv.push_back(nullptr);
    *argc = (int)state.args.size();
    *argv = state.argv.data();
}

// The folder is the working directory while one of these lives: one for each input.
struct InFuzzFolder {
    InFuzzFolder()
    {
        if (fchdir(fuzzfolder::Get().folderFd) != 0)
            abort(); // SetUpFuzzFolder was not called
    }
    ~InFuzzFolder()
    {
        if (fchdir(fuzzfolder::Get().outerFd) != 0)
            abort();
    }
    InFuzzFolder(const InFuzzFolder&) = delete;
    InFuzzFolder& operator=(const InFuzzFolder&) = delete;
};

inline bool WriteFuzzFile(const char* path, const u8* data, size_t size, size_t zeroTail = 0)
{
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    FILE* file = fopen(path, "wb");
    if (!file)
        return false;
    bool ok = fwrite(data, 1, size, file) == size;
    static const u8 zeros[4096] = {};
    for (size_t left = zeroTail; left && ok;) {
        const size_t count = left < sizeof(zeros) ? left : sizeof(zeros);
        ok = fwrite(zeros, 1, count, file) == count;
        left -= count;
    }
    return fclose(file) == 0 && ok;
}
