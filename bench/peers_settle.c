/* Watches the X screen until it settles:
 *   peers_settle START_EPOCH QUIET_MS TIMEOUT_MS [X Y W H [AVOID[,AVOID...] [GX GY GW GH]]]
 * Grabs the area over and over and prints settle_ms=<n>, the time from START_EPOCH (seconds since the epoch,
 * as `date +%s.%N` prints it) to the first grab of the picture that then stayed unchanged for QUIET_MS, and
 * frames=<n>. A screen that is still blank (one colour) never counts as settled, nor does any AVOID picture
 * (hashes printed by "peers_settle hash X Y W H"; 0 for none): a window too busy to paint looks settled, and
 * a list still empty after a click must not count as shown. With a guard, the area GX GY GW GH must also stay
 * blank meanwhile (the part of a status bar where "Building summary file..." is written and a short "Done" is
 * not). Exits 1 on timeout. PEERS_SETTLE_TRACE set: each change of the picture on stderr. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

/* FNV-1a over the pixels; also says whether the picture is of one colour. */
static uint64_t hash(XImage* im, int* blank)
{
    uint64_t h = 1469598103934665603ull;
    unsigned long first = XGetPixel(im, 0, 0);
    *blank = 1;
    for (int y = 0; y < im->height; y += 1) {
        const unsigned char* row = (const unsigned char*)im->data + (size_t)y * im->bytes_per_line;
        for (int x = 0; x < im->bytes_per_line; ++x)
            h = (h ^ row[x]) * 1099511628211ull;
        if (*blank)
            for (int x = 0; x < im->width; x += 7)
                if (XGetPixel(im, x, y) != first) {
                    *blank = 0;
                    break;
                }
    }
    return h;
}

int main(int argc, char** argv)
{
    const int hashOnly = argc == 6 && strcmp(argv[1], "hash") == 0;
    if (!hashOnly && argc != 4 && argc != 8 && argc != 9 && argc != 13) {
        fprintf(stderr, "usage: peers_settle START_EPOCH QUIET_MS TIMEOUT_MS [X Y W H [AVOID[,AVOID...] "
                        "[GX GY GW GH]]] | hash X Y W H\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    XWindowAttributes wa;
    XGetWindowAttributes(d, root, &wa);
    int x = 0, y = 0, w = wa.width, hgt = wa.height;
    if (hashOnly) {
        XImage* im = XGetImage(d, root, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), AllPlanes,
                               ZPixmap);
        int blank = 1;
        if (!im) return 1;
        printf("%llu\n", (unsigned long long)hash(im, &blank));
        return 0;
    }
    const double start = atof(argv[1]);
    const double quiet = atof(argv[2]) / 1000.0, timeout = atof(argv[3]) / 1000.0;
    if (argc >= 8) x = atoi(argv[4]), y = atoi(argv[5]), w = atoi(argv[6]), hgt = atoi(argv[7]);
    uint64_t avoid[16];
    int avoids = 0;
    for (const char* p = argc >= 9 ? argv[8] : ""; *p && avoids < 16;) {
        char* end;
        const uint64_t a = strtoull(p, &end, 10);
        if (end == p) break;
        if (a) avoid[avoids++] = a;
        p = *end == ',' ? end + 1 : end;
    }
    const int guarded = argc == 13;
    const int trace = getenv("PEERS_SETTLE_TRACE") != NULL; /* each change, on stderr */
    uint64_t last = 0;
    double since = -1;
    long frames = 0;
    for (;;) {
        const double t = now();
        XImage* im = XGetImage(d, root, x, y, w, hgt, AllPlanes, ZPixmap);
        int blank = 1;
        const uint64_t h = im ? hash(im, &blank) : 0;
        if (im) XDestroyImage(im);
        ++frames;
        int shown = !blank;
        for (int i = 0; i < avoids && shown; ++i)
            if (h == avoid[i]) shown = 0;
        if (shown && guarded) {
            XImage* g = XGetImage(d, root, atoi(argv[9]), atoi(argv[10]), atoi(argv[11]), atoi(argv[12]),
                                  AllPlanes, ZPixmap);
            int gblank = 1;
            if (g) hash(g, &gblank);
            if (!gblank) shown = 0;
            if (g) XDestroyImage(g);
        }
        if (!shown || h != last || since < 0) {
            if (trace && (h != last || shown != (since >= 0)))
                fprintf(stderr, "%.0f ms: %s %llu\n", (t - start) * 1000.0, shown ? "shown" : "not shown",
                        (unsigned long long)h);
            last = h;
            since = shown ? t : -1;
        } else if (since > 0 && t - since >= quiet) {
            printf("settle_ms=%.0f\nframes=%ld\n", (since - start) * 1000.0, frames);
            return 0;
        }
        if (t - start > timeout) {
            printf("settle_ms=-1\nframes=%ld\n", frames);
            return 1;
        }
        struct timespec nap = {0, 10 * 1000 * 1000};
        nanosleep(&nap, NULL);
    }
}
