// Buffer-swap counter for side-by-side frame-rate runs: preloaded (LD_PRELOAD) into any program
// that presents through SDL 2, SDL 1.2 or GLUT, it counts the swaps between two signals, so two
// different programs are measured by the same code at the same place in their frame.
//
//   SIGUSR1  start counting (again)
//   SIGUSR2  stop; the next swap appends "frames seconds fps" to $SWAP_COUNTER_OUT
//
// The swap itself is the program's own: each hook only forwards to the next definition.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static atomic_long frames;
static atomic_int startAsked, stopAsked;
static long startFrames;
static double startSeconds;
static int counting;
// SDL 1.2 may be a layer over SDL 2 in the same process: count the outermost swap only.
static _Thread_local int depth;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void onSignal(int number) {
    if (number == SIGUSR1) {
        atomic_store(&startAsked, 1);
    } else {
        atomic_store(&stopAsked, 1);
    }
}

__attribute__((constructor)) static void install(void) {
    struct sigaction action = {0};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, NULL);
    sigaction(SIGUSR2, &action, NULL);
}

static void counted(void) {
    const long count = atomic_fetch_add(&frames, 1) + 1;
    if (atomic_exchange(&startAsked, 0)) {
        startFrames = count;
        startSeconds = now();
        counting = 1;
    }
    if (atomic_exchange(&stopAsked, 0) && counting) {
        counting = 0;
        const double seconds = now() - startSeconds;
        const long done = count - startFrames;
        const char* path = getenv("SWAP_COUNTER_OUT");
        FILE* out = path != NULL ? fopen(path, "a") : stderr;
        if (out != NULL) {
            fprintf(out, "%ld %.3f %.2f\n", done, seconds, seconds > 0.0 ? done / seconds : 0.0);
            if (out != stderr) {
                fclose(out);
            }
        }
    }
}

#define FORWARD(result, name, params, args)                                   \
    result name params {                                                      \
        static result(*next) params;                                          \
        if (next == NULL) {                                                   \
            *(void**)&next = dlsym(RTLD_NEXT, #name);                         \
        }                                                                     \
        if (depth++ == 0) {                                                   \
            counted();                                                        \
        }                                                                     \
        next args;                                                            \
        --depth;                                                              \
    }

FORWARD(void, SDL_GL_SwapWindow, (void* window), (window))
FORWARD(void, SDL_GL_SwapBuffers, (void), ())
FORWARD(void, glutSwapBuffers, (void), ())
