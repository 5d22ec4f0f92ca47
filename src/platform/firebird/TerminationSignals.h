#pragma once
// The client library's own reaction to SIGINT and SIGTERM: once loaded it
// catches both (chained to the program's own handlers) and, from a thread of
// its own, ends every attachment of the process at once, while the program's
// UI thread may still be using them ("connection shutdown" errors, now and
// then a crash). A program that ends in order on these signals itself calls
// leaveTerminationSignalsToProgram() once; the library then keeps its
// attachments, and the program closes them on its usual way out. Its
// shutdown at exit() stays as it is.

namespace fb {

// Returns false when the library refuses (its reaction then stays).
bool leaveTerminationSignalsToProgram();

}  // namespace fb
