// Bridges that misbehave, for the now-playing query's tests. Each build
// exports qm_media_remote as the real bridge does and, chosen by
// ODD_BRIDGE:
//   1  never answers and never ends
//   2  the same, deaf to the terminate signal
//   3  prints its environment, one variable a line, and ends with 0

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

extern char **environ;

__attribute__((visibility("default"))) void qm_media_remote(void *interpreter, void *routine)
{
    (void)interpreter;
    (void)routine;
#if ODD_BRIDGE == 2
    signal(SIGTERM, SIG_IGN);
#endif
#if ODD_BRIDGE == 3
    for (char **variable = environ; *variable; ++variable)
        printf("%s\n", *variable);
    fflush(stdout);
    exit(0);
#else
    for (;;)
        pause();
#endif
}
