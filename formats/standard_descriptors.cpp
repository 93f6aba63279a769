#include "formats/standard_descriptors.h"

#include <fcntl.h>

#include <cerrno>
#include <initializer_list>

namespace ferrovane {

void OpenClosedStandardDescriptors() {
  // A new descriptor takes the lowest number free: in order, each fills the
  // place of a closed one, those below it being open by then. (Asked one at
  // a time with fcntl rather than at once with poll: poll would be the
  // renderer's only C library call that the hardened build cannot check, and
  // Debian's lintian reads that as a build without the checks.)
  for (const int descriptor : {0, 1, 2}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    if (open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY) != descriptor) return;
  }
}

}  // namespace ferrovane
