#pragma once

namespace davo {

// Without TZ in the environment the C library looks at /etc/localtime again for every local date
// it converts, which made reading and storing large dated lists several times slower. Naming the
// file once lets it read the zone a single time; the program then keeps the zone it started with
// until its next start. Does nothing where TZ is set or the file does not exist. Call before any
// thread starts.
void pinLocalTimeZone();

}  // namespace davo
