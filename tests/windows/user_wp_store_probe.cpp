// Writes user waypoint stores on behalf of the store tests, in conditions a
// test process cannot put itself in: as an unprivileged user, with a limit
// on file sizes, or killed in the middle of saving.
//
//   user_wp_store_probe PATH COUNT [--unprivileged] [--file-size-limit BYTES] [--loop]
//
// Writes COUNT waypoints to PATH and exits 0, or prints the error and exits 1.
// With --loop it writes stores of COUNT and COUNT + 1 waypoints in turn
// until killed, printing "ready" after the first.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "user_wp_store_samples.h"
#include "windows/user_wp_store.h"

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    bool loop = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--loop") == 0) {
            loop = true;
        } else if (std::strcmp(argv[i], "--unprivileged") == 0) {
            // The super-user may write anywhere: run as "nobody" instead.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 3;
        } else if (std::strcmp(argv[i], "--file-size-limit") == 0 && i + 1 < argc) {
            // Writes beyond the limit fail with EFBIG, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = std::strtoull(argv[++i], nullptr, 10);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 3;
        }
    }
    for (int round = 0;; ++round) {
        const auto result = windows::WriteUserWpStore(path, storetest::SampleWaypoints(count + round % 2));
        if (!result.Ok) {
            std::fprintf(stderr, "%s\n", result.Error.toLocal8Bit().constData());
            return 1;
        }
        if (!loop)
            return 0;
        if (round == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}
