// Starts a program and prints how many microseconds pass from exec until
// it maps its first top-level window on the X display, then ends it.
//
//   map_timer PROGRAM [ARG...]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "map_timer: cannot open the X display\n");
    return 2;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // Selected on the root window, this reports changes to its direct children, which top-level
  // windows are.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  // xcb only queues requests; flushing before the fork sends this one before the child can map
  // anything.
  xcb_flush(connection);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    // Reached only when execvp fails; _exit skips the exit handlers and stdio buffers inherited
    // from the parent.
    _exit(127);
  }

  // Stays 1 if the connection breaks before a window is mapped, as xcb_wait_for_event then returns
  // null.
  int status = 1;
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
    // The top bit marks events sent by SendEvent: 0x93 masks to 0x13, a MapNotify.
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
    if (map->override_redirect != 0) continue;  // tooltips and popups
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
    status = 0;
    break;
  }
  kill(child, SIGTERM);
  // Waits until the child has really ended and reaps it.
  waitpid(child, nullptr, 0);
  xcb_disconnect(connection);
  return status;
}
