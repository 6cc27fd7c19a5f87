#include "Doubles/MisbehavingServer.h"

#include <sys/socket.h>

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace fcp::test {

namespace {

// Made for this server alone and signed by itself, so that no client trusts it.
constexpr std::string_view selfSignedIdentity = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgO2Gc0zcFuPwtdi9T
bRkN4vX8r3necl1S62zMcYjOJ1OhRANCAATs6+dhDzycrJ8DLqozhendAM7VawCi
QN6UmLjpwxWs1zesdaidnbxW6sSEUMkO9PE+8ceWRwRvw5nKVMOwFgGx
-----END PRIVATE KEY-----
-----BEGIN CERTIFICATE-----
MIIBfzCCASWgAwIBAgIUeCAivhuGNTRDPpqTl/G6mecMOJEwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTI2MTEyMTA4MjUzM1oYDzIxMjYxMDI4
MDgyNTMzWjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATs6+dhDzycrJ8DLqozhendAM7VawCiQN6UmLjpwxWs1zesdaidnbxW
6sSEUMkO9PE+8ceWRwRvw5nKVMOwFgGxo1MwUTAdBgNVHQ4EFgQU0t5JXcSuEjLv
G+s2IYmPjaasgygwHwYDVR0jBBgwFoAU0t5JXcSuEjLvG+s2IYmPjaasgygwDwYD
VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBFAiEApaH1EAtWRm4hN4KAt79i
e3aNEIkhgGX5z+GcrW8+BUUCIGkjBd0Sr5q3i2Sl57gisPfbnOK3jrtBD8qcNJxE
7ymY
-----END CERTIFICATE-----
)";

void resetOnClose(GSocket* socket) {
    linger const atOnce{.l_onoff = 1, .l_linger = 0};
    setsockopt(g_socket_get_fd(socket), SOL_SOCKET, SO_LINGER, &atOnce, sizeof atOnce);
}

// Empty when the client goes before the end of its header.
std::string readHeader(GInputStream* input, GCancellable* cancellable) {
    std::string header;
    std::array<char, 4096> buffer{};
    while (header.find("\r\n\r\n") == std::string::npos) {
        auto const count = g_input_stream_read(input, buffer.data(), buffer.size(), cancellable, nullptr);
        if (count <= 0)
            return {};
        header.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return header;
}

std::string pathOf(std::string const& header) {
    auto const begin = header.find(' ') + 1;
    return header.substr(begin, header.find(' ', begin) - begin);
}

} // namespace

ServerAnswer pageAnswer(std::string const& body, std::string const& status, std::string const& headers) {
    return {"HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body};
}

ServerAnswer cutAnswer(std::string const& body, ServerAnswer::Then then) {
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                std::to_string(body.size() + 100'000) + "\r\nConnection: close\r\n\r\n" + body,
            then};
}

ServerAnswer redirectAnswer(std::string const& location) {
    return pageAnswer("", "302 Found", "Location: " + location + "\r\n");
}

MisbehavingServer::MisbehavingServer(Transport newTransport)
    : transport(newTransport)
    , service(GRef<GSocketService>::adopt(g_threaded_socket_service_new(64)))
    , stopping(GRef<GCancellable>::adopt(g_cancellable_new())) {
    auto const loopback = GRef<GInetAddress>::adopt(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    auto const wanted = GRef<GSocketAddress>::adopt(g_inet_socket_address_new(loopback.get(), 0));
    GSocketAddress* bound = nullptr;
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service.get()), wanted.get(), G_SOCKET_TYPE_STREAM,
                                       G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr))
        throw std::runtime_error("the loopback interface gave no port");
    boundPort =
        g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(GRef<GSocketAddress>::adopt(bound).get()));
    // Counted on the accepting thread, so that the destructor misses no connection whose thread is still to
    // start.
    g_signal_connect(service.get(), "incoming", G_CALLBACK(&MisbehavingServer::accept), this);
    g_signal_connect(service.get(), "run", G_CALLBACK(&MisbehavingServer::run), this);
}

MisbehavingServer::~MisbehavingServer() {
    g_socket_service_stop(service.get());
    g_socket_listener_close(G_SOCKET_LISTENER(service.get()));
    g_cancellable_cancel(stopping.get());
    std::unique_lock lock(mutex);
    changed.notify_all();
    changed.wait(lock, [this] { return running == 0; });
}

void MisbehavingServer::answer(std::string const& path, ServerAnswer newAnswer) {
    std::lock_guard const lock(mutex);
    answers[path] = std::move(newAnswer);
}

std::string MisbehavingServer::url(std::string const& path, std::string const& host) const {
    auto const* scheme = transport == Transport::SelfSignedTls ? "https://" : "http://";
    return scheme + host + ":" + std::to_string(boundPort) + path;
}

std::vector<std::string> MisbehavingServer::requests() const {
    std::lock_guard const lock(mutex);
    return paths;
}

std::size_t MisbehavingServer::stalled() const {
    std::lock_guard const lock(mutex);
    return waiting;
}

void MisbehavingServer::feedStalled(std::string const& bytes) {
    giveOrder({bytes, ServerAnswer::Then::Stall});
}

void MisbehavingServer::endStalled(ServerAnswer::Then how) {
    giveOrder({"", how});
}

void MisbehavingServer::giveOrder(ServerAnswer newOrder) {
    std::lock_guard const lock(mutex);
    order = std::move(newOrder);
    ++round;
    waiting = 0;
    changed.notify_all();
}

std::uint16_t MisbehavingServer::closedPort() {
    return MisbehavingServer().port();
}

gboolean MisbehavingServer::accept(GSocketService*, GSocketConnection*, GObject*, gpointer self) {
    auto& server = *static_cast<MisbehavingServer*>(self);
    std::lock_guard const lock(server.mutex);
    ++server.running;
    return FALSE;
}

gboolean MisbehavingServer::run(GThreadedSocketService*, GSocketConnection* connection, GObject*,
                                gpointer self) {
    static_cast<MisbehavingServer*>(self)->serve(connection);
    return TRUE;
}

void MisbehavingServer::serve(GSocketConnection* connection) {
    auto const stream = secured(connection);
    converse(stream.get(), g_socket_connection_get_socket(connection));
    g_io_stream_close(stream.get(), nullptr, nullptr);
    std::lock_guard const lock(mutex);
    --running;
    changed.notify_all();
}

void MisbehavingServer::converse(GIOStream* stream, GSocket* socket) {
    auto const header = readHeader(g_io_stream_get_input_stream(stream), stopping.get());
    if (header.empty())
        return;
    auto answer = answerTo(header);
    for (;; answer = waitForOrder()) {
        g_output_stream_write_all(g_io_stream_get_output_stream(stream), answer.bytes.data(),
                                  answer.bytes.size(), nullptr, stopping.get(), nullptr);
        if (answer.then != ServerAnswer::Then::Stall)
            break;
    }
    if (answer.then == ServerAnswer::Then::Reset)
        resetOnClose(socket);
}

ServerAnswer MisbehavingServer::answerTo(std::string const& request) {
    auto const path = pathOf(request);
    std::lock_guard const lock(mutex);
    paths.push_back(path);
    g_main_context_wakeup(nullptr);
    auto const found = answers.find(path.substr(0, path.find('?')));
    return found == answers.end() ? pageAnswer("nothing", "404 Not Found") : found->second;
}

ServerAnswer MisbehavingServer::waitForOrder() {
    std::unique_lock lock(mutex);
    auto const own = round;
    ++waiting;
    g_main_context_wakeup(nullptr);
    changed.wait(lock, [&] { return round != own || g_cancellable_is_cancelled(stopping.get()); });
    return round != own ? order : ServerAnswer{};
}

GRef<GIOStream> MisbehavingServer::secured(GSocketConnection* connection) const {
    if (transport == Transport::Plain)
        return GRef<GIOStream>::retain(G_IO_STREAM(connection));
    auto const identity = GRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(
        selfSignedIdentity.data(), static_cast<gssize>(selfSignedIdentity.size()), nullptr));
    return GRef<GIOStream>::adopt(
        g_tls_server_connection_new(G_IO_STREAM(connection), identity.get(), nullptr));
}

} // namespace fcp::test
