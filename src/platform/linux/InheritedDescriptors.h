#pragma once

namespace qb {

// Marks every descriptor above standard error close-on-exec. Whatever started the program may
// have left some open (a pipe, a socket); without this each program the bar starts would hold
// them too, keeping pipes from ever reporting their end. Call first thing in main, before
// anything else opens descriptors of its own.
void CloseInheritedDescriptorsOnExec();

} // namespace qb
