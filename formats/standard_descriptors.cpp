#include "formats/standard_descriptors.h"

#include <fcntl.h>
#include <poll.h>

namespace ferrovane {

void OpenClosedStandardDescriptors() {
  // One call tells all three: a closed descriptor polls as POLLNVAL.
  pollfd standard[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  if (poll(standard, 3, 0) < 0) return;
  // A new descriptor takes the lowest number free: in order, each fills
  // the place of the closed one, those below it being open by then.
  for (const pollfd& descriptor : standard) {
    if ((descriptor.revents & POLLNVAL) == 0) continue;
    if (open("/dev/null", descriptor.fd == 0 ? O_WRONLY : O_RDONLY) != descriptor.fd) return;
  }
}

}  // namespace ferrovane
