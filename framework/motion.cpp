#include "framework/motion.h"

namespace tonkerel {

bool Motion::reduced_ = false;

}  // namespace tonkerel
