#include "platform/firebird/TerminationSignals.h"

#include "platform/firebird/Status.h"

namespace fb {

namespace {

// Asked before the library shuts down; a non-zero answer keeps it running.
int refuseSignalShutdown(const int reason, const int, void*)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

}  // namespace

bool leaveTerminationSignalsToProgram()
{
    detail::Status st;
    fb_shutdown_callback(st.vec(), refuseSignalShutdown, fb_shut_confirmation, nullptr);
    return !st.failed();
}

}  // namespace fb
