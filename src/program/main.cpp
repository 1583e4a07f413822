// vztolva: the process entry point. Runs the app's start (app_start.h), which reads the program options,
// then runs the application loop with the application delegate, which makes the entry object and with it
// the whole app.
#include "app_start.h"

int main(int argc, char** argv) {
  return VZRunApp(argc, argv);
}
