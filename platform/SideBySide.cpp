#include "platform/SideBySide.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace tessarel {

int SideBySide::currentProcessor()
{
#if defined(__linux__)
    return ::sched_getcpu();
#else
    return -1;
#endif
}

void SideBySide::keepOff(std::thread::native_handle_type thread, int processor)
{
#if defined(__linux__)
    cpu_set_t allowed;
    if (processor < 0 || processor >= CPU_SETSIZE || ::pthread_getaffinity_np(thread, sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(processor, &allowed);
    (void)::pthread_setaffinity_np(thread, sizeof allowed, &allowed);
#else
    (void)thread;
    (void)processor;
#endif
}

}  // namespace tessarel
