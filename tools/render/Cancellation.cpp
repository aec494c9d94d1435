#include "Cancellation.h"

#include <csignal>

namespace
{
std::atomic<int> requested { 0 };
static_assert (std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free atomic");

extern "C" void noteSignal (int signal) { requested.store (signal); }
} // namespace

void installCancelHandlers()
{
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART; // file reads and writes carry on; the render loop looks at the flag
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
}

const std::atomic<int>& cancelRequest() { return requested; }

int cancelledExitCode() { return 128 + requested.load(); }
