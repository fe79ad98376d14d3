/* The floor to compare start-up with: a bare SDL2 program doing the game's first steps.
 *   peer_sdl --headless       starts SDL with no subsystem and exits
 *   peer_sdl WxH              opens the window and a renderer, clears it once, prints when the
 *                             picture was presented ("window shown: N ms after start") and exits
 *   peer_sdl --texture WxH S  the floor for a round of play: the same window drawing one
 *                             full-screen texture (made from a surface, as a picture would be)
 *                             every frame at 60 frames a second for S seconds, with linear
 *                             sampling, following the window's size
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

/* One full-screen texture drawn every frame, paced as the game paces its frames. */
static int drawTexture(SDL_Renderer* r, int w, int h, double seconds) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return 1;
    for (int y = 0; y < h; ++y) {
        Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = 0xFF000000u | (Uint32)(x * 255 / w) << 8 | (Uint32)(y * 255 / h);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (!t) return 1;
    const double begin = nowMs();
    for (double frame = begin; frame - begin < seconds * 1000.0; frame += 1000.0 / 60.0) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) seconds = 0;
        SDL_RenderCopy(r, t, NULL, NULL);
        SDL_RenderPresent(r);
        const double left = frame + 1000.0 / 60.0 - nowMs();
        if (left > 0)
            SDL_Delay((Uint32)left);
        else
            frame = nowMs() - 1000.0 / 60.0; /* late: no catching up */
    }
    SDL_DestroyTexture(t);
    return 0;
}

int main(int argc, char** argv) {
    const double start = startMs();
    double seconds = -1;
    if (argc > 3 && strcmp(argv[1], "--texture") == 0) {
        seconds = strtod(argv[3], NULL);
        argv[1] = argv[2];
    }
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
    const int failed = seconds >= 0 ? drawTexture(r, w, h, seconds) : 0;
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return failed;
}
