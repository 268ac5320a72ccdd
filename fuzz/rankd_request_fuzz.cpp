// Feeds arbitrary bytes to the ranking service: to its reader of request bodies, and as whole
// HTTP requests to a running service on loopback (its routes, the checks before anything is
// stored, the answer), with the scores kept in memory.
//
// Besides not crashing: a body the reader takes is a user id of letters, digits and '_', a
// name of 1 to 18 characters without a separator or control character, a plausible score and
// at most five soldier records; the answer built from it reads back in the game's reader as
// the same name, score and heroes. Every HTTP answer is a status line with one of the statuses
// the service gives; a 200 to a ranking script is an answer the game takes.
//
// Input: byte 0 even: the path, a line feed and the body for the reader; odd: the bytes sent
// to the service as they stand.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "challenge/RankingProtocol.h"
#include "server/Protocol.h"
#include "server/RequestLog.h"
#include "server/Service.h"
#include "server/Store.h"
#include "support/FuzzSupport.h"

namespace {

// The best score per mode and user, in memory, at most a few thousand players.
class MemoryStore : public rankd::RankStore {
public:
    rankd::Standing submit(const rankd::Submission& s, int64_t nowMs) override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& board = modes_[s.mode];
        if (board.size() > 2000)
            board.clear();
        Entry& e = board[s.userId];
        if (e.when == 0 || s.score > e.stored.score) {
            std::string heroes;
            for (const std::string& h : s.heroes)
                heroes += (heroes.empty() ? "" : "^") + h;
            e.stored = {s.name, s.country, s.score, heroes};
            e.when = nowMs;
        }
        rankd::Standing standing;
        standing.total = int64_t(board.size());
        standing.rank = 1;
        for (const auto& [id, other] : board)
            if (other.stored.score > e.stored.score)
                ++standing.rank;
        return standing;
    }
    std::vector<rankd::BoardRow> board(int mode, int limit) override {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<rankd::BoardRow> rows;
        for (const auto& [id, e] : modes_[mode]) {
            if (int(rows.size()) == limit)
                break;
            rows.push_back({e.stored.country, e.stored.name, e.stored.score, e.stored.heroes});
        }
        return rows;
    }
    int64_t playerCount(int mode) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return int64_t(modes_[mode].size());
    }
    std::optional<rankd::StoredScore> find(int mode, const std::string& userId) override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = modes_[mode].find(userId);
        if (it == modes_[mode].end())
            return std::nullopt;
        return it->second.stored;
    }
    const char* backendName() const override { return "memory"; }

private:
    struct Entry {
        rankd::StoredScore stored;
        int64_t when = 0;
    };
    std::mutex mutex_;
    std::map<int, std::map<std::string, Entry>> modes_;
};

MemoryStore* store = nullptr;
rankd::RequestLog* requestLog = nullptr;
rankd::RankService* service = nullptr;
int port = 0;

bool validUserId(const std::string& id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '_'))
            return false;
    return true;
}

void readBody(fuzz::Input& in, uint8_t choice) {
    const std::string path(in.until('\n'));
    const std::string_view body = in.rest();
    int mode = rankd::modeForPath(path);
    if (mode == 0)
        mode = 1 + (choice >> 1) % rankd::kModeCount;
    const rankd::ParsedBody parsed = rankd::parseBody(mode, body);
    if (parsed.kind != rankd::ParsedBody::Kind::Submit)
        return;
    const rankd::Submission& s = parsed.submission;
    const std::optional<size_t> chars = rankd::characterCount(s.name);
    if (!validUserId(s.userId))
        fuzz::fail("a bad user id was taken", s.userId);
    if (!chars || *chars < 1 || *chars > rankd::kMaxNameCharacters ||
        s.name.find_first_of("-^|&/") != std::string::npos)
        fuzz::fail("a bad name was taken", s.name);
    if (s.score < 0 || s.score > rankd::maxScoreForMode(mode))
        fuzz::fail("an implausible score was taken");
    if (s.heroes.size() > rankd::kMaxHeroes)
        fuzz::fail("more than five heroes were taken");

    // The row the service would list for it, read by the game.
    std::string heroes;
    for (const std::string& h : s.heroes)
        heroes += (heroes.empty() ? "" : "^") + h;
    const std::string answer =
        rankd::answerText(rankd::Standing{1, 1}, {{"KR", s.name, s.score, heroes}});
    const ranking::Answer read = ranking::parseAnswer(answer);
    if (read.rows.size() != 1 || read.ownRank != 1)
        fuzz::fail("the game does not read the service's answer", answer);
    const ranking::Row row = ranking::parseRow(read.rows[0]);
    if (row.score != std::to_string(s.score) || row.heroes.size() != s.heroes.size() ||
        row.country != "kr")
        fuzz::fail("the game reads another row than the service wrote", answer);
    if (s.name[0] != ' ' && s.name.size() <= ranking::kNameBytes && row.name != s.name)
        fuzz::fail("the game shows another name than the service wrote", answer);
}

// A connection to the service, or -1 with errno set.
int connectToService() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Closed with a reset once the answer is in: hundreds of thousands of connections would
    // otherwise wait out TIME_WAIT and use up the loopback's ports.
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// Sends the bytes on a connection of their own and answers what came back.
std::string exchange(std::string_view request) {
    int fd = -1;
    for (int tries = 0; (fd = connectToService()) < 0; ++tries) {
        if (tries == 200)
            fuzz::fail("the service does not take connections", std::strerror(errno));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;  // the service may close early (a request it refused)
        sent += size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, size_t(n));
    ::close(fd);
    return answer;
}

void sendRequest(std::string_view request) {
    std::string answer = exchange(request);
    // A client that asked to be told it may send its body hears so first.
    static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    while (answer.rfind(kContinue, 0) == 0)
        answer.erase(0, kContinue.size());
    if (answer.empty())
        return;  // nothing a server could read as a request: closed without a word
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12)
        fuzz::fail("an answer that is no HTTP status line", answer.substr(0, 80));
    static const std::string kStatuses[] = {"200", "400", "404", "405", "413", "414", "429"};
    const std::string status = answer.substr(9, 3);
    bool known = false;
    for (const std::string& s : kStatuses)
        known = known || s == status;
    if (!known)
        fuzz::fail("a status the service should not give", answer.substr(0, 80));
    const size_t bodyAt = answer.find("\r\n\r\n");
    if (status == "200" && bodyAt != std::string::npos &&
        answer.find("vardelune-rankd&&&&&", bodyAt) == bodyAt + 4) {
        const std::string_view body = std::string_view(answer).substr(bodyAt + 4);
        if (ranking::classify(true, 200, body) != ranking::Reply::Answer)
            fuzz::fail("the game refuses an answer of the service", answer.substr(0, 200));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    store = new MemoryStore();
    requestLog = new rankd::RequestLog("/dev/null");
    rankd::Options options;
    options.threads = 4;
    options.rateLimit = 0;
    options.submitLimit = 0;
    options.readTimeout = 2;
    options.countryHeader = "CF-IPCountry";
    options.trustForwardedFor = true;
    service = new rankd::RankService(*store, options, *requestLog);
    port = service->bind("127.0.0.1", 0);
    if (port <= 0)
        fuzz::fail("the service cannot listen on loopback");
    std::thread([] { service->serve(); }).detach();
    std::atomic<bool> never{false};
    service->waitUntilServing(never);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choice = in.byte();
    if (choice % 2 == 0)
        readBody(in, choice);
    else
        sendRequest(in.rest());
    return 0;
}
