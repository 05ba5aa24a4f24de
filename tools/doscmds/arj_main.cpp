/*
 * Starts the ARJ command by giving ArchiverMain its name and translator.
 */
#include "archiver_main.h"

int main(int argc, char** argv) {
  return lark::doscmds::ArchiverMain("ARJ", lark::doscmds::TranslateArj, argc, argv);
}
