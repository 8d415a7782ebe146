// The entry of the program proper, pendulumware-desktop.so, which the `pendulumware` launcher
// loads and calls once it has found that the command line asks for a plain start.

// app/main.cpp's main, built into the module under this name.
int pendulumwareMain();

extern "C" __attribute__((visibility("default"))) int pendulumware_run_program() {
  return pendulumwareMain();
}
