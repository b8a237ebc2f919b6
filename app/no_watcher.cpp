/*
 * Hands main one shared Watcher whose hooks keep their defaults.
 */
#include "app/watcher.h"

namespace app {

Watcher& watcher() {
  static Watcher none;
  return none;
}

}  // namespace app
