// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velkaro::testing {

// The user the unprivileged cases run as: the tests' own, or nobody when the
// tests run as root (as in CI), since root may write into any folder.
inline uid_t testUser() {
    if (::geteuid() != 0) {
        return ::geteuid();
    }
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

// Runs `body` in a child process and returns its exit status (128 + signal).
inline int runInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs `body` in a child process as testUser() and returns its exit status.
inline int runAsTestUser(const std::function<int()>& body) {
    return runInChild([&] {
        if (::geteuid() == 0) {
            const uid_t user = testUser();
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) {
                return 100;
            }
        }
        return body();
    });
}

} // namespace velkaro::testing
