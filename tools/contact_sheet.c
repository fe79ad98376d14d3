/* Tiles screenshots into one labelled contact sheet, with the game's own SDL2 libraries.
 *
 *   contact_sheet OUT.png COLUMNS TILE_WIDTH FONT.ttf LABEL=FILE.png [LABEL=FILE.png ...]
 *
 * Each tile is the picture scaled to TILE_WIDTH (keeping its shape) with its label in a bar
 * under it. A picture that cannot be read becomes a grey tile that says so, so one missing
 * scene does not hide the others. Used by tools/contact_sheet.sh. */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The text starts 8 pixels in from the bar's left edge and is centred on its height. When the text
// cannot be rendered, the bar stays blank and the sheet goes on.
static void label(SDL_Surface* sheet, TTF_Font* font, const char* text, int x, int y, int w,
                  int h) {
    SDL_Rect bar = {x, y, w, h};
    SDL_FillRect(sheet, &bar, SDL_MapRGB(sheet->format, 0x3B, 0x2F, 0x4A));
    SDL_Color white = {0xFF, 0xFF, 0xFF, 0xFF};
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, text, white);
    if (!line) return;
    SDL_Rect at = {x + 8, y + (h - line->h) / 2, line->w, line->h};
    SDL_BlitSurface(line, NULL, sheet, &at);
    SDL_FreeSurface(line);
}

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(
            stderr,
            "usage: %s OUT.png COLUMNS TILE_WIDTH FONT.ttf LABEL=FILE.png [LABEL=FILE.png ...]\n",
            argv[0]);
        return 2;
    }
    const char* out = argv[1];
    const int columns = atoi(argv[2]), tileW = atoi(argv[3]);
    // atoi gives 0 for text that is not a number, so that is refused here too; columns is a
    // divisor further down.
    if (columns < 1 || tileW < 16) {
        fprintf(stderr, "contact_sheet: COLUMNS must be at least 1 and TILE_WIDTH at least 16\n");
        return 2;
    }
    const int count = argc - 5;
    // No SDL subsystem is asked for: all the drawing is between surfaces in memory, so no display
    // is needed.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        fprintf(stderr, "contact_sheet: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Font* font = TTF_OpenFont(argv[4], 18);
    if (!font) {
        fprintf(stderr, "contact_sheet: %s: %s\n", argv[4], TTF_GetError());
        return 1;
    }

    // Zeroed, because an entry still NULL after the loading loop is what marks a picture for a
    // grey tile.
    SDL_Surface** shots = calloc((size_t)count, sizeof *shots);
    int tileH = 0;  // the tallest picture, scaled to the tile width
    for (int i = 0; i < count; ++i) {
        // The first '=' splits the argument, so a path may contain one but a label may not.
        const char* eq = strchr(argv[5 + i], '=');
        if (!eq) {
            fprintf(stderr, "contact_sheet: argument %d (%s) is not LABEL=FILE.png\n", 5 + i,
                    argv[5 + i]);
            return 2;
        }
        SDL_Surface* raw = IMG_Load(eq + 1);
        if (!raw) {
            fprintf(stderr, "contact_sheet: %s: %s (a grey tile instead)\n", eq + 1,
                    IMG_GetError());
            continue;
        }
        shots[i] = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        // Multiplies before dividing to keep the shape in whole numbers: 1920x1080 at a tile width
        // of 320 gives 1080 * 320 / 1920 = 180.
        const int h = (int)((long)shots[i]->h * tileW / shots[i]->w);
        if (h > tileH) tileH = h;
    }
    // With no picture loaded there is no height to go by, so the grey tiles are made 16:9.
    if (tileH == 0) tileH = tileW * 9 / 16;
    const int barH = 30, gap = 6;
    // Rounds up so that a part-filled last row counts: 7 pictures in 3 columns make (7 + 2) / 3 =
    // 3 rows.
    const int rows = (count + columns - 1) / columns;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, columns * (tileW + gap) + gap,
                                                        rows * (tileH + barH + gap) + gap, 32,
                                                        SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, NULL, SDL_MapRGB(sheet->format, 0xF6, 0xDF, 0xC0));
    for (int i = 0; i < count; ++i) {
        const int x = gap + (i % columns) * (tileW + gap);
        const int y = gap + (i / columns) * (tileH + barH + gap);
        char text[256];
        // Copies only what stands before the '='. The loading loop has already ended the program
        // for an argument without one, so strchr finds it here.
        snprintf(text, sizeof text, "%.*s", (int)(strchr(argv[5 + i], '=') - argv[5 + i]),
                 argv[5 + i]);
        if (shots[i]) {
            SDL_Rect to = {x, y, tileW, (int)((long)shots[i]->h * tileW / shots[i]->w)};
            // Copies the pixels with their alpha instead of blending them over the sheet's
            // background.
            SDL_SetSurfaceBlendMode(shots[i], SDL_BLENDMODE_NONE);
            SDL_BlitScaled(shots[i], NULL, sheet, &to);
            SDL_FreeSurface(shots[i]);
        } else {
            SDL_Rect to = {x, y, tileW, tileH};
            SDL_FillRect(sheet, &to, SDL_MapRGB(sheet->format, 0x98, 0xA3, 0xB3));
            strncat(text, "  (no picture)", sizeof text - strlen(text) - 1);
        }
        // Placed below the row's full tile height, not the picture's own, so labels line up across
        // a row.
        label(sheet, font, text, x, y + tileH, tileW, barH);
    }
    free(shots);
    // Kept until after the clean-up for the exit code; only a failed save counts here, not a grey
    // tile.
    const int ok = IMG_SavePNG(sheet, out) == 0;
    if (!ok) fprintf(stderr, "contact_sheet: %s: %s\n", out, IMG_GetError());
    SDL_FreeSurface(sheet);
    TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
