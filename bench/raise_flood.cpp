// SPDX-License-Identifier: MIT
// Later starts' requests as fast as one client can make them: connects to
// the running program's socket, says "raise", closes, for SECONDS or until
// COUNT requests have been heard (raise_flood.sh). Prints how many.
// Usage: raise_flood SOCKET SECONDS [COUNT]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path)
        return 2;
    std::strcpy(address.sun_path, argv[1]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
    const long count = argc > 3 ? std::atol(argv[3]) : 0;
    long heard = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (count > 0 && heard >= count) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && ::send(fd, "raise\n", 6, MSG_NOSIGNAL) == 6)
            ++heard;
        ::close(fd);
    }
    std::printf("%ld\n", heard);
    return 0;
}
