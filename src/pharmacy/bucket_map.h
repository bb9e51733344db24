#pragma once

#include "pharmacy/keyed_list.h"
#include "pharmacy/pharmacy_trends.h"

namespace davo {

using BucketMap = KeyedList<Bucket, &Bucket::key>;

}  // namespace davo
