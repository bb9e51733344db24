#pragma once

// runInBackground and the other ways to run work off the window's thread live with the lanes.
#include "utils/work_lanes.h"
