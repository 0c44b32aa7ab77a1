// A network share that answers slowly, or not at all, for the tests of a slow catalogue: a FUSE
// file system of one file, Shoes.Txt, whose every read waits a while before it answers, or never
// answers ("hang"), or whose connection goes after the first BYTES ("fail-after:BYTES": every
// read from there on fails with EIO). Each read of the program reaches it, as over a share that
// caches nothing.
//   slow-share MOUNT_POINT CONTENT_FILE MILLISECONDS|hang|fail-after:BYTES
// It runs in the foreground until it is ended (SIGTERM), and unmounts as it ends. A hung read
// gives up when its reader is killed, as a share mounted to allow that does: otherwise the killed
// reader could not end until the share answered.
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <fuse_lowlevel.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr const char *FileName = "/Shoes.Txt";
std::string content;
int delayMs = 0;       // below zero: never answer
off_t failsAfter = -1; // from this offset on every read fails; below zero: none

int getAttributes(const char *path, struct stat *info, fuse_file_info *)
{
    *info = {};
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
    } else if (std::strcmp(path, FileName) == 0) {
        info->st_mode = S_IFREG | 0444;
        info->st_nlink = 1;
        info->st_size = off_t(content.size());
    } else {
        return -ENOENT;
    }
    return 0;
}

int readDirectory(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *,
                  fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, FileName + 1, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

int openFile(const char *path, fuse_file_info *file)
{
    if (std::strcmp(path, FileName) != 0)
        return -ENOENT;
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EACCES;
    file->direct_io = 1; // no page cache: every read of the program comes here
    return 0;
}

int readFile(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *)
{
    if (delayMs < 0) {
        // Hung: until the reader is killed (the kernel then interrupts the read) or the file
        // system is ended.
        fuse_session *session = fuse_get_session(fuse_get_context()->fuse);
        while (!fuse_interrupted() && !fuse_session_exited(session))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return -EINTR;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (failsAfter >= 0 && offset >= failsAfter)
        return -EIO;
    if (offset >= off_t(content.size()))
        return 0;
    const size_t count = std::min(size, content.size() - size_t(offset));
    std::memcpy(buffer, content.data() + offset, count);
    return int(count);
}

void ignoreInterruptSignal(int) {}

// The kernel's word that a reader was killed reaches a hung read only if the file system asks for
// interrupts (libfuse 3.17 passes none otherwise): the library then sends the signal to the
// thread of the read, which must not end the process and only wakes its sleep.
void *initialise(fuse_conn_info *, fuse_config *config)
{
    config->intr = 1;
    struct sigaction action = {};
    action.sa_handler = ignoreInterruptSignal;
    sigemptyset(&action.sa_mask);
    sigaction(config->intr_signal, &action, nullptr);
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(
            stderr,
            "usage: slow-share MOUNT_POINT CONTENT_FILE MILLISECONDS|hang|fail-after:BYTES\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "slow-share: cannot read %s\n", argv[2]);
        return 2;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (std::strncmp(argv[3], "fail-after:", 11) == 0)
        failsAfter = std::stoll(argv[3] + 11);
    else
        delayMs = std::strcmp(argv[3], "hang") == 0 ? -1 : std::stoi(argv[3]);

    fuse_operations operations{};
    operations.init = initialise;
    operations.getattr = getAttributes;
    operations.readdir = readDirectory;
    operations.open = openFile;
    operations.read = readFile;
    // In the foreground; several requests at a time, so that the kernel's word that a hung
    // read's reader was killed gets through while the read hangs.
    char name[] = "slow-share";
    char foreground[] = "-f";
    char option[] = "-o";
    char options[] = "fsname=slow-share";
    char *fuseArgs[] = {name, foreground, option, options, argv[1], nullptr};
    return fuse_main(5, fuseArgs, &operations, nullptr);
}
