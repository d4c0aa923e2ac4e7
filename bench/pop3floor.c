/* The floor for bench/receive: the least a POP3 reader can do over the same STARTTLS connection. Connects,
 * STLS (the certificate checked against QV_CA_FILE for "localhost"), USER/PASS, STAT, then RETR 1..N with
 * several commands always on their way, each message read to its end line and dropped; then the same DELE
 * as our receive run (every message, in pipelined groups of 64) and QUIT. Reads the test servers' variables:
 * QV_POP3_HOST, QV_POP3_PORT, QV_MAIL_USER, QV_MAIL_PASSWORD, QV_CA_FILE. Prints "retrieved=<n> bytes=<b>".
 * POP3FLOOR_KEEP=1 sends no DELE. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

enum { kAhead = 8, kDeleGroup = 64 };

static SSL* tls;
static int sock = -1;
static char buf[1 << 16];
static size_t have, at;

static void die(const char* what)
{
    fprintf(stderr, "pop3floor: %s\n", what);
    ERR_print_errors_fp(stderr);
    exit(1);
}

static size_t readSome(char* into, size_t room)
{
    if (tls) {
        const int n = SSL_read(tls, into, (int)room);
        if (n <= 0) die("connection lost");
        return (size_t)n;
    }
    const ssize_t n = read(sock, into, room);
    if (n <= 0) die("connection lost");
    return (size_t)n;
}

/* One line into line (cut at its room); returns its length with the line end. */
static size_t readLine(char* line, size_t room)
{
    size_t len = 0;
    for (;;) {
        if (at == have) {
            have = readSome(buf, sizeof buf);
            at = 0;
        }
        const char* nl = memchr(buf + at, '\n', have - at);
        const size_t take = nl ? (size_t)(nl - (buf + at)) + 1 : have - at;
        const size_t keep = take < room - 1 - len ? take : room - 1 - len;
        memcpy(line + len, buf + at, keep);
        len += keep;
        at += take;
        if (nl) break;
    }
    line[len] = 0;
    return len;
}

static void sendText(const char* text, size_t len)
{
    while (len > 0) {
        const int n = tls ? SSL_write(tls, text, (int)len) : (int)write(sock, text, len);
        if (n <= 0) die("write failed");
        text += n;
        len -= (size_t)n;
    }
}

static void sendf(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    sendText(line, (size_t)n);
}

static void expectOk(const char* what)
{
    char line[1024];
    readLine(line, sizeof line);
    if (strncmp(line, "+OK", 3) != 0) {
        fprintf(stderr, "pop3floor: %s: %s", what, line);
        exit(1);
    }
}

/* A listing's lines up to its end line; returns the bytes of the lines. */
static long long readListing(void)
{
    long long bytes = 0;
    for (;;) {
        /* Find the line end in the buffer without copying the line. */
        size_t len = 0;
        int first = 1, dotOnly = 0;
        for (;;) {
            if (at == have) {
                have = readSome(buf, sizeof buf);
                at = 0;
            }
            const char* nl = memchr(buf + at, '\n', have - at);
            const size_t take = nl ? (size_t)(nl - (buf + at)) + 1 : have - at;
            if (first) dotOnly = buf[at] == '.';
            if (dotOnly && !(take == 1 || (take == 2 && buf[at + 1] == '\n') ||
                             (take == 3 && buf[at + 1] == '\r' && buf[at + 2] == '\n')))
                dotOnly = 0;
            first = 0;
            len += take;
            at += take;
            if (nl) break;
        }
        if (dotOnly && len <= 3) return bytes;
        bytes += (long long)len;
    }
}

static const char* env(const char* name)
{
    const char* v = getenv(name);
    if (!v || !*v) {
        fprintf(stderr, "pop3floor: %s not set\n", name);
        exit(1);
    }
    return v;
}

int main(void)
{
    const char* host = getenv("QV_POP3_HOST") ? getenv("QV_POP3_HOST") : "127.0.0.1";
    const int port = atoi(env("QV_POP3_PORT"));
    const int keep = getenv("POP3FLOOR_KEEP") && atoi(getenv("POP3FLOOR_KEEP")) == 1;
    char line[1024];

    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons((unsigned short)port);
    if (inet_pton(AF_INET, host, &a.sin_addr) != 1) die("QV_POP3_HOST is no IPv4 address");
    sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0 || connect(sock, (struct sockaddr*)&a, sizeof a) != 0) die("cannot connect");
    const int one = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    expectOk("greeting");
    sendf("STLS\r\n");
    expectOk("STLS");
    if (at != have) die("bytes after the STLS answer");
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx || !SSL_CTX_load_verify_locations(ctx, env("QV_CA_FILE"), NULL)) die("cannot load the CA file");
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, NULL);
    tls = SSL_new(ctx);
    SSL_set_fd(tls, sock);
    SSL_set_tlsext_host_name(tls, "localhost");
    SSL_set1_host(tls, "localhost");
    if (SSL_connect(tls) != 1) die("TLS handshake failed");

    sendf("USER %s\r\n", env("QV_MAIL_USER"));
    expectOk("USER");
    sendf("PASS %s\r\n", env("QV_MAIL_PASSWORD"));
    expectOk("PASS");
    sendf("STAT\r\n");
    readLine(line, sizeof line);
    int count = 0;
    if (sscanf(line, "+OK %d", &count) != 1) die("STAT");

    long long bytes = 0;
    int sent = 0;
    for (int i = 1; i <= count; ++i) {
        while (sent < count && sent < i - 1 + kAhead) {
            sendf("RETR %d\r\n", ++sent);
        }
        expectOk("RETR");
        bytes += readListing();
    }
    for (int from = 1; !keep && from <= count; from += kDeleGroup) {
        const int to = from + kDeleGroup - 1 < count ? from + kDeleGroup - 1 : count;
        char group[kDeleGroup * 24];
        size_t len = 0;
        for (int i = from; i <= to; ++i)
            len += (size_t)snprintf(group + len, sizeof group - len, "DELE %d\r\n", i);
        sendText(group, len);
        for (int i = from; i <= to; ++i)
            expectOk("DELE");
    }
    sendf("QUIT\r\n");
    expectOk("QUIT");
    SSL_shutdown(tls);
    close(sock);
    printf("retrieved=%d bytes=%lld\n", count, bytes);
    return 0;
}
