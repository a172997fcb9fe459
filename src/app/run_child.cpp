#include "app/run_child.h"

namespace app {

// The PC's keyboard and screen belong to the child for the whole run; the system's own
// key handling resumes when it ends.
bool RunChild(App& app, std::string_view programPath, std::string_view tail) {
  return app.ui.pc.Exec(programPath, tail);
}

}  // namespace app
