/* The floor for the game's start: a plain C program that opens a window with
 * SDL, presents one frame and says so, as the game does with
 * GP_EXIT_AFTER_FIRST_FRAME=1. BM_FirstFrame/floor_dummy times it. */
#include <SDL.h>
#include <stdio.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
  if (!w) return 1;
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (!s) return 1;
  SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0, 0, 0));
  SDL_UpdateWindowSurface(w);
  printf("floor: first frame\n");
  fflush(stdout);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
