// Takes the instance lock at the given path in a process of its own.
// Exit code 0: taken, 2: another copy holds it, 3: cannot be made. With
// "hold" it prints "held" once taken and keeps the lock until killed or its
// input closes.
#include "app/instance_guard.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 64;
    app::InstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    switch (guard.Acquire()) {
        case app::InstanceGuard::Result::AlreadyRunning:
            return 2;
        case app::InstanceGuard::Result::CannotCreate:
            return 3;
        case app::InstanceGuard::Result::Acquired:
            break;
    }
    if (argc > 2 && std::strcmp(argv[2], "hold") == 0) {
        std::puts("held");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
    }
    return 0;
}
