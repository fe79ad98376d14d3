/* The floor to compare start-up with: a bare SDL2 program doing the game's first steps.
 *   peer_sdl --headless       starts SDL with no subsystem and exits
 *   peer_sdl WxH              opens the window and a renderer, clears it once, prints when the
 *                             picture was presented ("window shown: N ms after start") and exits
 * Built by bench/startup.sh: cc bench/peer_sdl.c $(pkg-config --cflags --libs sdl2) */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

/* When the launcher put its clock reading in TW_LAUNCHED_AT (Unix time in ns), times count from
 * then, so that loading the program and its libraries is counted too. */
static double startMs(void) {
    const char* launched = getenv("TW_LAUNCHED_AT");
    struct timespec real;
    clock_gettime(CLOCK_REALTIME, &real);
    const double now = nowMs();
    if (!launched) return now;
    const double ago =
        ((double)real.tv_sec * 1e9 + (double)real.tv_nsec - strtod(launched, NULL)) / 1e6;
    return ago >= 0 && ago < 60000 ? now - ago : now;
}

int main(int argc, char** argv) {
    const double start = startMs();
    if (argc > 1 && strcmp(argv[1], "--headless") == 0) {
        if (SDL_Init(0) != 0) return 1;
        SDL_Quit();
        return 0;
    }
    int w = 1280, h = 720;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &w, &h) != 2) return 2;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                          h, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = window ? SDL_CreateRenderer(
                                   window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                             : NULL;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 0xF6, 0xDF, 0xC0, 0xFF);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    fprintf(stderr, "window shown: %.3f ms after start\n", nowMs() - start);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
