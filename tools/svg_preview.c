/*
 * svg_preview: rasterize SVG art the same way the game does (SDL2_image,
 * built-in nanosvg) and save the result as PNG, so the art can be checked
 * by eye.
 *
 * Build:
 *   gcc tools/svg_preview.c $(pkg-config --cflags --libs sdl2 SDL2_image) \
 *       -o /tmp/svg_preview
 *
 * Usage:
 *   svg_preview [-s SCALE] [-c] IN.svg OUT.png
 *       Render one SVG at SCALE times its width/height (default 1).
 *       -c puts the image on a grey checkerboard so transparency is visible.
 *
 *   svg_preview [-s SCALE] [-c] OUT.png BASE.svg LAYER.svg@X,Y[,S[,A]] ...
 *       Compose: BASE gives the canvas; each LAYER is drawn with its
 *       centre at (X, Y) in BASE user units, scaled by S (default 1) and
 *       with opacity A (0..1, default 1), like a sprite's tint alpha.
 *       Layers are drawn in order, so later layers are on top.
 *
 * Exit status is non-zero if any file fails to load or save.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static SDL_Surface* load_svg(const char* path, double scale) {
    SDL_Surface* natural = IMG_Load(path);
    if (!natural) {
        fprintf(stderr, "svg_preview: cannot load %s: %s\n", path, IMG_GetError());
        return NULL;
    }
    SDL_Surface* out = natural;
    if (scale != 1.0) {
        int w = (int)(natural->w * scale + 0.5);
        int h = (int)(natural->h * scale + 0.5);
        SDL_FreeSurface(natural);
        SDL_RWops* rw = SDL_RWFromFile(path, "rb");
        if (!rw) {
            fprintf(stderr, "svg_preview: cannot open %s: %s\n", path, SDL_GetError());
            return NULL;
        }
        out = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        if (!out) {
            fprintf(stderr, "svg_preview: cannot rasterize %s at %dx%d: %s\n", path, w, h,
                    IMG_GetError());
            return NULL;
        }
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(out, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(out);
    if (rgba) SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
    return rgba;
}

static SDL_Surface* new_canvas(int w, int h, int checker) {
    SDL_Surface* c = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!c) return NULL;
    if (checker) {
        const int cell = 16;
        for (int y = 0; y < h; y += cell)
            for (int x = 0; x < w; x += cell) {
                SDL_Rect r = {x, y, cell, cell};
                int dark = ((x / cell) + (y / cell)) & 1;
                SDL_FillRect(c, &r,
                             dark ? SDL_MapRGB(c->format, 150, 150, 150)
                                  : SDL_MapRGB(c->format, 205, 205, 205));
            }
    } else {
        SDL_FillRect(c, NULL, SDL_MapRGBA(c->format, 0, 0, 0, 0));
    }
    return c;
}

/* "path@x,y[,s[,a]]" -> path (modified in place), x, y, s, a. Returns 0 on bad syntax. */
static int parse_layer(char* arg, double* x, double* y, double* s, double* a) {
    char* at = strrchr(arg, '@');
    if (!at) return 0;
    *at = '\0';
    *s = 1.0;
    *a = 1.0;
    int n = sscanf(at + 1, "%lf,%lf,%lf,%lf", x, y, s, a);
    return n >= 2 && *s > 0.0 && *a >= 0.0 && *a <= 1.0;
}

int main(int argc, char** argv) {
    double scale = 1.0;
    int checker = 0;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (strcmp(argv[i], "-s") == 0 && i + 1 < argc)
            scale = atof(argv[++i]);
        else if (strcmp(argv[i], "-c") == 0)
            checker = 1;
        else
            break;
    }
    int rest = argc - i;
    if (rest < 2 || scale <= 0.0) {
        fprintf(stderr,
                "usage: %s [-s SCALE] [-c] IN.svg OUT.png\n"
                "       %s [-s SCALE] [-c] OUT.png BASE.svg LAYER.svg@X,Y[,S[,A]] ...\n",
                argv[0], argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        fprintf(stderr, "svg_preview: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);

    int status = 0;
    const char* out_path;
    SDL_Surface* canvas = NULL;
    size_t len = strlen(argv[i]);
    int single = len > 4 && strcmp(argv[i] + len - 4, ".svg") == 0;

    if (single) {
        out_path = argv[i + 1];
        SDL_Surface* img = load_svg(argv[i], scale);
        if (!img) {
            status = 1;
            goto done;
        }
        canvas = new_canvas(img->w, img->h, checker);
        SDL_BlitSurface(img, NULL, canvas, NULL);
        printf("%s: %dx%d\n", argv[i], img->w, img->h);
        SDL_FreeSurface(img);
    } else {
        out_path = argv[i];
        SDL_Surface* base = load_svg(argv[i + 1], scale);
        if (!base) {
            status = 1;
            goto done;
        }
        canvas = new_canvas(base->w, base->h, checker);
        SDL_BlitSurface(base, NULL, canvas, NULL);
        SDL_FreeSurface(base);
        for (int k = i + 2; k < argc; ++k) {
            double x, y, s, a;
            if (!parse_layer(argv[k], &x, &y, &s, &a)) {
                fprintf(stderr, "svg_preview: bad layer '%s' (want file.svg@x,y[,s[,a]])\n",
                        argv[k]);
                status = 2;
                goto done;
            }
            SDL_Surface* layer = load_svg(argv[k], scale * s);
            if (!layer) {
                status = 1;
                goto done;
            }
            SDL_SetSurfaceAlphaMod(layer, (Uint8)(a * 255.0 + 0.5));
            SDL_Rect dst = {(int)(x * scale - layer->w / 2.0 + 0.5),
                            (int)(y * scale - layer->h / 2.0 + 0.5), layer->w, layer->h};
            SDL_BlitSurface(layer, NULL, canvas, &dst);
            SDL_FreeSurface(layer);
        }
    }
    if (IMG_SavePNG(canvas, out_path) != 0) {
        fprintf(stderr, "svg_preview: cannot save %s: %s\n", out_path, IMG_GetError());
        status = 1;
    }

done:
    if (canvas) SDL_FreeSurface(canvas);
    IMG_Quit();
    SDL_Quit();
    return status;
}
