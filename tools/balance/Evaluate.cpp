#include "Evaluate.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace balance {

namespace {

static_assert(std::is_trivially_copyable_v<BattleOutcome>);

struct Wire {
    size_t index;
    BattleOutcome outcome;
};

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

void playShare(const std::vector<Task>& tasks, const std::vector<SaveState>& states, int jobs,
               int share, int fd, std::vector<BattleOutcome>* local, const std::string& stageDir) {
    Arena arena(stageDir);
    if (!arena.ready())
        return;
    for (size_t i = size_t(share); i < tasks.size(); i += size_t(jobs)) {
        const Task& t = tasks[i];
        arena.load(states[t.state]);
        Wire w{i, arena.play(t.stage, t.seed, t.kind, t.frameLimit)};
        if (local)
            (*local)[i] = w.outcome;
        else if (!writeAll(fd, &w, sizeof w))
            return;
    }
}

}  // namespace

std::vector<BattleOutcome> runTasks(const std::vector<Task>& tasks,
                                    const std::vector<SaveState>& states, int jobs,
                                    const std::string& stageDir) {
    std::vector<BattleOutcome> out(tasks.size());
    if (jobs <= 1) {
        playShare(tasks, states, 1, 0, -1, &out, stageDir);
        return out;
    }
    std::fflush(nullptr);
    std::vector<pid_t> children;
    std::vector<pollfd> pipes;
    for (int c = 0; c < jobs; ++c) {
        int fds[2];
        if (::pipe(fds) != 0)
            break;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            playShare(tasks, states, jobs, c, fds[1], nullptr, stageDir);
            ::close(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            break;
        }
        children.push_back(pid);
        pipes.push_back({fds[0], POLLIN, 0});
    }
    // Gather the outcomes as they come (a full pipe would stall its worker).
    std::vector<std::vector<char>> buffers(pipes.size());
    size_t open = pipes.size();
    while (open > 0) {
        if (::poll(pipes.data(), pipes.size(), -1) < 0)
            break;
        for (size_t c = 0; c < pipes.size(); ++c) {
            if (pipes[c].fd < 0 || !(pipes[c].revents & (POLLIN | POLLHUP)))
                continue;
            char chunk[4096];
            const ssize_t n = ::read(pipes[c].fd, chunk, sizeof chunk);
            if (n <= 0) {
                ::close(pipes[c].fd);
                pipes[c].fd = -1;
                --open;
                continue;
            }
            std::vector<char>& b = buffers[c];
            b.insert(b.end(), chunk, chunk + n);
            size_t used = 0;
            while (b.size() - used >= sizeof(Wire)) {
                Wire w;
                std::memcpy(&w, b.data() + used, sizeof w);
                if (w.index < out.size())
                    out[w.index] = w.outcome;
                used += sizeof w;
            }
            b.erase(b.begin(), b.begin() + long(used));
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return out;
}

}  // namespace balance
