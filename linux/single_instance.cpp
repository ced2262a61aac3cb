/*
 * Lets a later start of the program reach the first one over a Unix domain socket. Both sides turn
 * the key into the same path, so signal_existing_instance connects to what start_instance_listener
 * has bound there. One worker thread polls that socket and a pipe, and calls the handler when a
 * client sends the word. stop_instance_listener writes to the pipe, joins the thread and then
 * releases the descriptors and the socket file, in that order.
 */
#include "linux/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/worker_thread.h"

namespace crv::linux_platform {

namespace {

constexpr std::string_view kMessage = "raise\n";
constexpr std::size_t kReadLimit = 255;
// Clients are served one at a time, so this bounds how long a silent one can hold up the others
// and a stop.
constexpr int kClientReadTimeoutMs = 1000;

bool is_key_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
}

// A directory only this user can enter, so no one else can take our socket
// name or listen in our place.
bool is_private_directory(const std::string& path) {
    // lstat does not follow links, so a symbolic link to a directory fails S_ISDIR. The mask 077
    // covers the group and other bits: mode 0700 leaves 0 and passes, 0755 leaves 055 and is
    // refused.
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

std::optional<std::string> runtime_directory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime != '\0' && is_private_directory(runtime)) {
        return std::string(runtime);
    }
    const std::string fallback = "/tmp/velinor-desktop-" + std::to_string(getuid());
    // The result is ignored because the directory may exist already; the check below judges
    // whatever is there.
    mkdir(fallback.c_str(), 0700);
    if (is_private_directory(fallback)) {
        return fallback;
    }
    return std::nullopt;
}

struct SocketAddress {
    sockaddr_un address{};
    bool valid = false;
};

SocketAddress socket_address(std::string_view key) {
    SocketAddress result;
    const std::optional<std::string> path = instance_socket_path(key);
    // The path needs room for its terminating zero, hence >= here and size() + 1 in the copy. On
    // Linux sun_path has 108 bytes: /run/user/1000 with a 64-character key makes 14 + 17 + 64 + 5
    // = 100 and fits.
    if (!path || path->size() >= sizeof(result.address.sun_path)) {
        return result;
    }
    result.address.sun_family = AF_UNIX;
    std::memcpy(result.address.sun_path, path->c_str(), path->size() + 1);
    result.valid = true;
    return result;
}

int connect_to(const SocketAddress& target) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target.address), sizeof(target.address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Listener state, touched only by start and stop on the start-up thread and
// read by the listener thread through its captured copies.
struct Listener {
    std::atomic<bool> running{false};
    std::mutex mutex;  // guards the fields below
    WorkerThread thread;
    int listen_fd = -1;
    int stop_pipe[2] = {-1, -1};
    std::string socket_path;
};

// Never destroyed: a listener that runs until the process exits must not be
// joined by a static destructor.
Listener& listener() {
    static auto* instance = new Listener();
    return *instance;
}

void serve_client(int client, const platform_abi::InstanceHandler& handler) {
    pollfd readable{client, POLLIN, 0};
    if (poll(&readable, 1, kClientReadTimeoutMs) <= 0) {
        return;
    }
    char buffer[kReadLimit + 1] = {};
    const ssize_t got = read(client, buffer, kReadLimit);
    if (got > 0 && std::string_view(buffer, static_cast<std::size_t>(got)).find("raise") !=
                       std::string_view::npos) {
        handler();
    }
}

void listen_loop(int listen_fd, int stop_fd, const platform_abi::InstanceHandler& handler) {
    while (true) {
        pollfd fds[2] = {{listen_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The stop pipe is looked at first, so a stop wins over a connection that is waiting at
        // the same moment.
        if (fds[1].revents != 0) {
            return;
        }
        const int client = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        serve_client(client, handler);
        close(client);
    }
}

int bind_listener(const SocketAddress& target) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const auto* address = reinterpret_cast<const sockaddr*>(&target.address);
    // A bind that fails for another reason goes on to listen, which refuses an unbound socket, so
    // that case ends in -1 too.
    if (bind(fd, address, sizeof(target.address)) != 0 && errno == EADDRINUSE) {
        // A socket file left by an instance that died: nobody answers on it.
        const int probe = connect_to(target);
        if (probe >= 0) {
            close(probe);
            close(fd);
            return -1;
        }
        unlink(target.address.sun_path);
        if (bind(fd, address, sizeof(target.address)) != 0) {
            close(fd);
            return -1;
        }
    }
    if (listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<std::string> instance_socket_path(std::string_view key) {
    if (key.empty() || key.size() > 64) {
        return std::nullopt;
    }
    for (const char c : key) {
        if (!is_key_character(c)) {
            return std::nullopt;
        }
    }
    const std::optional<std::string> directory = runtime_directory();
    if (!directory) {
        return std::nullopt;
    }
    return *directory + "/velinor-desktop-" + std::string(key) + ".sock";
}

bool signal_existing_instance(std::string_view key) {
    const SocketAddress target = socket_address(key);
    if (!target.valid) {
        return false;
    }
    const int fd = connect_to(target);
    if (fd < 0) {
        return false;
    }
    // The answer is true even if this fails, because the connection already showed that an
    // instance listens. MSG_NOSIGNAL keeps a peer that has closed meanwhile from ending this
    // process with SIGPIPE.
    [[maybe_unused]] const ssize_t written = send(fd, kMessage.data(), kMessage.size(), MSG_NOSIGNAL);
    close(fd);
    return true;
}

bool start_instance_listener(std::string_view key, platform_abi::InstanceHandler handler) {
    Listener& state = listener();
    std::lock_guard lock(state.mutex);
    if (state.running.load()) {
        return true;
    }
    const SocketAddress target = socket_address(key);
    if (!target.valid) {
        return false;
    }
    const int listen_fd = bind_listener(target);
    if (listen_fd < 0) {
        return false;
    }
    if (pipe2(state.stop_pipe, O_CLOEXEC) != 0) {
        close(listen_fd);
        unlink(target.address.sun_path);
        return false;
    }
    state.listen_fd = listen_fd;
    state.socket_path = target.address.sun_path;
    state.running = true;
    // The thread gets the descriptors and the handler by value, so it needs no lock and stop can
    // hold the mutex while it joins. The handler runs on this thread and must not call start or
    // stop.
    state.thread = WorkerThread("crv-instance", [listen_fd, stop_fd = state.stop_pipe[0],
                                                 handler = std::move(handler)] {
        listen_loop(listen_fd, stop_fd, handler);
    });
    return true;
}

void stop_instance_listener(std::string_view /*key*/) {
    Listener& state = listener();
    std::lock_guard lock(state.mutex);
    if (!state.running.exchange(false)) {
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(state.stop_pipe[1], &byte, 1);
    // The join comes before the closes: a descriptor number closed under a polling thread could be
    // reused for something else. A client being served is finished first.
    if (const std::optional<std::string> error = state.thread.join()) {
        std::fprintf(stderr, "[single-instance] listener thread panicked: %s\n", error->c_str());
    }
    close(state.listen_fd);
    close(state.stop_pipe[0]);
    close(state.stop_pipe[1]);
    unlink(state.socket_path.c_str());
    state.listen_fd = -1;
}

}  // namespace crv::linux_platform
