/*
 * Hands the command line to RunMain and returns its result as exit code.
 */
#include "app/GameApp.h"

int main(int argc, char** argv) {
  return RunMain(argc, argv);
}
