#pragma once

#include <memory>

// Inside the drawing module only.

namespace tesselin {

// What drawing needs for the length of a rendering: the fonts of the
// system, through a QGuiApplication made here when the program has none.
// Outside Windows that one always uses the offscreen platform, whatever
// QT_QPA_PLATFORM says, so no display is needed. Qt's own warnings (a missing
// XDG_RUNTIME_DIR, for instance) are not printed while it lives. Create one
// before rendering and keep it until the rendering has returned; one at a
// time.
class DrawingSession {
 public:
  DrawingSession();
  ~DrawingSession();
  DrawingSession(const DrawingSession&) = delete;
  DrawingSession& operator=(const DrawingSession&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tesselin
